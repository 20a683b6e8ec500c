// The gauge table entries of the energy, countermeasure, warhead and hardpoints gauges: their
// defaults by resolution class and reticle style, their own keys and the keys read only behind
// another; the energy bar's frame count check; which missiles the hardpoints gauge shows; and the
// entries under seeded mutation.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "hud/hudenergy.h"
#include "hud/hudgauges.h"
#include "hud/hudhardpoints.h"
#include "hud/hudparse.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "ship/ship.h"
#include "text_mutation.h"
#include "weapon/weapon.h"

namespace {

// An animation of n small frames under data/hud/.
void put_frames(bmtest::ImageFolder& folder, const std::string& name, int n)
{
	// All frames are the same solid white 4 by 8 picture, since the tests look at how many frames
	// a gauge loads and not at what is drawn on them.
	std::vector<imgtest::apng_frame> frames(static_cast<size_t>(n));
	for (auto& f : frames) {
		f.img = imgtest::image::solid(4, 8, 0xFFFFFFFFu);
	}
	// The table entries name the image without folder or extension, so a test that puts "bar3"
	// here writes "Filename: bar3" in its text.
	folder.put("data/hud/" + name + ".png", imgtest::apng(4, 8, frames));
}

// Each test feeds table text to the parser through entry(), then checks the fields of the gauge it
// gets back, the text the parser did not take, from left(), and the recorded warnings, from
// warnings_with(). The gauge list, the screen and the reticle style are globals, so SetUp and
// TearDown put them in a known state and back again.
class HudEnergyEntryTest : public ParseTest {
  protected:
	void SetUp() override
	{
		// Both globals are saved before the lines below overwrite them; saved any later, TearDown
		// would hand a blank screen on to the next test.
		saved_screen_ = gr_screen;
		saved_style_ = Hud_reticle_style;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		folder = std::make_unique<bmtest::ImageFolder>();
		// The size has to be set after gr_screen was blanked above, because that assignment would
		// wipe it. 1024 is the class a test runs in unless it calls screen_res itself.
		screen_res(GR_1024);
		default_hud_gauges.clear();
		// The recorder keeps a pointer to this fixture's vector, so TearDown must detach it before
		// the fixture and its vector are destroyed.
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		default_hud_gauges.clear();
		os::dialogs::set_warning_recorder(nullptr);
		folder.reset();
		Hud_reticle_style = saved_style_;
		gr_screen = saved_screen_;
		ParseTest::TearDown();
	}
	// GR_640 gives 640 by 480 and any other value 1024 by 768. The centre area is set to the full
	// size, so the two never differ in these tests.
	static void screen_res(int res)
	{
		gr_screen.res = res;
		gr_screen.max_w = gr_screen.center_w = res == GR_640 ? 640 : 1024;
		gr_screen.max_h = gr_screen.center_h = res == GR_640 ? 480 : 768;
	}
	// Reads one entry as the table reader hands it over; the gauge it made, of class T.
	template <typename T>
	T* entry(const std::string& text)
	{
		// The list is emptied first so that a size of 1 below means this very text made the gauge.
		// The list owns its gauges, so a pointer returned by an earlier entry() dangles after the
		// next call; finish the checks on one gauge before loading another.
		default_hud_gauges.clear();
		load(text);
		gauge_settings settings;
		// The base resolution follows the current screen size, so a test that wants another class
		// calls screen_res before it loads the text.
		settings.base_res[0] = gr_screen.max_w;
		settings.base_res[1] = gr_screen.max_h;
		load_gauge(parse_gauge_type(), &settings);
		// No gauge, or more than one, gives null, which the ASSERT_NE after each call turns into a
		// clean stop of the test.
		if (default_hud_gauges.size() != 1) {
			return nullptr;
		}
		// A gauge of another class than T also gives null. With T as HudGauge any gauge passes,
		// which lets a table of mixed rows share one call.
		return dynamic_cast<T*>(default_hud_gauges.back().get());
	}
	// Returns the text still unread after the entry, without its leading white space. An empty
	// string therefore means the parser took each key it was given, even if a last line break
	// remains.
	static std::string left()
	{
		const std::string r = rest();
		const size_t start = r.find_first_not_of(" \t\r\n");
		return start == std::string::npos ? std::string() : r.substr(start);
	}
	// Counts the warnings that contain the text, not how often it occurs in them. entry() does not
	// empty the vector, so the count covers all loads since the test began or last cleared it.
	int warnings_with(const std::string& text) const
	{
		int n = 0;
		for (const auto& w : warnings) {
			n += w.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	std::unique_ptr<bmtest::ImageFolder> folder;
	std::vector<std::string> warnings;

  private:
	screen saved_screen_;
	int saved_style_ = 0;
};

// Loads entries that hold no keys, or nearly none, so that the values checked are the ones the
// gauges choose for themselves.
TEST_F(HudEnergyEntryTest, EachEntryMakesItsGaugeWithTheRetailDefaults)
{
	struct row {
		int res;
		int style;
		const char* text;
		int type;
		const char* bar; // the energy bars' image name the gauge marks high-resolution by
		// Compared with Wenergy_h or Energy_h, depending on which of the two bar classes the row
		// makes.
		int clip_h;
		int offset_x;
	};
	// The 1024 values are the 640 ones times 1.6 (1024 / 640), rounded: 60 becomes 96, 96 becomes
	// 154 (153.6) and -149 becomes -238 (-238.4).
	const row rows[] = {
	    {GR_640, HUD_RETICLE_STYLE_VT1, "+Weapon Energy:\n", 29, "energy2_vt1", 60, 96},
	    {GR_1024, HUD_RETICLE_STYLE_VT1, "+Weapon Energy:\n", 29, "2_energy2_vt1", 96, 154},
	    {GR_640, HUD_RETICLE_STYLE_VT2, "+Afterburner Energy:\n", 28, "energy2", 60, -149},
	    {GR_1024, HUD_RETICLE_STYLE_VT2, "+Afterburner Energy:\n", 28, "2_energy2", 96, -238},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.text);
		screen_res(r.res);
		Hud_reticle_style = r.style;
		load(r.text);
		gauge_settings settings;
		settings.base_res[0] = gr_screen.max_w;
		settings.base_res[1] = gr_screen.max_h;
		load_gauge(parse_gauge_type(), &settings);
		ASSERT_EQ(default_hud_gauges.size(), 1u);
		HudGauge* g = default_hud_gauges.back().get();
		EXPECT_EQ(g->getObjectType(), r.type);
		// High-resolution image names start with "2_", so the first character of the expected name
		// also tells the expected flag.
		EXPECT_EQ(g->isHiRes(), r.bar[0] == '2');
		// The image folder is empty in this test, so the load fails, and the warning reveals which
		// default name the gauge picked for this resolution and style.
		EXPECT_EQ(warnings_with(std::string("Cannot load hud ani: ") + r.bar), 1);
		float ox = 0, oy = 0;
		int offx = 0, offy = 0;
		g->getOriginAndOffset(&ox, &oy, &offx, &offy);
		EXPECT_EQ(offx, r.offset_x);
		// The armed list stays off without its own keys, yet its row height already has the
		// default of 12.
		if (auto* we = dynamic_cast<HudGaugeWeaponEnergy*>(g)) {
			EXPECT_EQ(we->Wenergy_h, r.clip_h);
			EXPECT_FALSE(we->Show_armed);
			EXPECT_EQ(we->Armed_name_h, 12);
		} else if (auto* ab = dynamic_cast<HudGaugeAfterburner*>(g)) {
			EXPECT_EQ(ab->Energy_h, r.clip_h);
		} else {
			ADD_FAILURE() << "not an energy bar";
		}
		default_hud_gauges.clear();
		// Without this the third row would fail: its text "Cannot load hud ani: energy2" is also
		// contained in the first row's warning about energy2_vt1, and the count would be 2.
		warnings.clear();
	}

	// The entries from here on run with what the last row left behind, GR_1024 and
	// HUD_RETICLE_STYLE_VT2. Reordering the rows would change the conditions for these checks.
	auto* cm = entry<HudGaugeCmeasures>("+Countermeasures:\n");
	ASSERT_NE(cm, nullptr);
	EXPECT_EQ(cm->Cm_text_offsets[0], 36);
	EXPECT_EQ(cm->Cm_text_val_offsets[0], 9);
	EXPECT_EQ(warnings_with("Cannot load hud ani: countermeasure1"), 1);

	// Without icon keys every size and count is 0, and no name or count text is drawn.
	auto* wh = entry<HudGaugeWarheadCount>("+Warhead Count:\n");
	ASSERT_NE(wh, nullptr);
	EXPECT_EQ(wh->Warhead_count_size[0], 0);
	EXPECT_EQ(wh->Warhead_count_size[1], 0);
	EXPECT_EQ(wh->Max_symbols, 0);
	EXPECT_EQ(wh->Max_columns, 0);
	EXPECT_EQ(wh->Text_align, HudAlignment::NONE);
	EXPECT_EQ(wh->Warhead_count_offsets[0], 74);
	EXPECT_FALSE(wh->isHiRes());

	// The "on" text is opaque black, the "off" text takes the gauge colour.
	auto* at = entry<HudGaugeAutoTarget>("+Auto Target:\n");
	ASSERT_NE(at, nullptr);
	EXPECT_EQ(at->Target_text_offsets[0], 7);
	EXPECT_EQ(at->Auto_text_offsets[0], 13);
	EXPECT_TRUE(at->Use_on_color);
	EXPECT_EQ(at->On_color.red, 0);
	EXPECT_EQ(at->On_color.alpha, 255);
	EXPECT_FALSE(at->Use_off_color);
	EXPECT_EQ(warnings_with("Cannot load hud ani: toggle1"), 1);
	// Giving the colour key is what switches Use_off_color on; the Auto Target entry above has no
	// such key and leaves it false.
	auto* as = entry<HudGaugeAutoSpeed>("+Auto Speed:\nSpeed Offsets: (3 4)\nOff Text Color: (10 20 30 40)\n");
	ASSERT_NE(as, nullptr);
	EXPECT_EQ(left(), "");
	EXPECT_EQ(as->Speed_text_offsets[1], 4);
	EXPECT_TRUE(as->Use_off_color);
	EXPECT_EQ(as->Off_color.green, 20);

	auto* hp = entry<HudGaugeHardpoints>("+Hardpoints:\n");
	ASSERT_NE(hp, nullptr);
	EXPECT_EQ(hp->_size[0], 150);
	EXPECT_FLOAT_EQ(hp->_line_width, 1.0f);
	// 0 is the direction an entry gets without the key; "Front" gives 1 in the next test.
	EXPECT_EQ(hp->_view_direction, 0);
	EXPECT_FALSE(hp->draw_primary_models);
	EXPECT_TRUE(hp->draw_secondary_models);
}

// Every value given here differs from what the gauge would have without the key, or is checked
// together with an empty left(), so a key that is skipped shows up as a failure.
TEST_F(HudEnergyEntryTest, OwnKeysReachTheSetters)
{
	// Four frames is the one count the weapon energy bar accepts, and the "2_" in the name is what
	// makes the gauges below high-resolution.
	put_frames(*folder, "2_mybar", 4);
	auto* we = entry<HudGaugeWeaponEnergy>(
	    "+Weapon Energy:\nFilename: 2_mybar\nForeground Clip Height: 40\nText Offsets: (5 6)\nText Alignment: "
	    "Right\nAlways Show Text: yes\nText Follows: yes\nShow Ballistic Ammo: yes\nArmed Guns List Offsets: (7 8)\n"
	    "Armed Guns List Alignment: left\nArmed Guns List Entry Height: 14\n");
	ASSERT_NE(we, nullptr);
	EXPECT_EQ(left(), "");
	// A first frame of 0 or more means the image was loaded; a bar without an image holds -1.
	EXPECT_GE(we->Energy_bar.first_frame, 0);
	EXPECT_EQ(we->Energy_bar.num_frames, 4);
	EXPECT_TRUE(we->isHiRes());
	EXPECT_EQ(we->Wenergy_h, 40);
	EXPECT_EQ(we->Wenergy_text_offsets[1], 6);
	EXPECT_EQ(we->Text_alignment, HudAlignment::RIGHT);
	// No key is called Show_armed. It is true here, where the entry has the Armed Guns List
	// Offsets, and false for the entries that lack them.
	EXPECT_TRUE(we->Always_show_text && we->Moving_text && we->Show_ballistic && we->Show_armed);
	EXPECT_EQ(we->Armed_name_offsets[0], 7);
	EXPECT_EQ(we->Armed_alignment, HudAlignment::LEFT);
	EXPECT_EQ(we->Armed_name_h, 14);

	auto* wh = entry<HudGaugeWarheadCount>("+Warhead Count:\nFilename: 2_mybar\nName Offsets: (1 2)\nCount Offsets: "
	                                       "(3 4)\nIcon Width: 9\nIcon Height: 10\nMax Icons: 6\nMax Columns: 4\n"
	                                       "Name Alignment: middle\n");
	ASSERT_NE(wh, nullptr);
	// "middle" is no known alignment, but the word is still consumed, so it does not stand in the
	// way of the next entry in the table.
	EXPECT_EQ(left(), "");
	EXPECT_FALSE(wh->isHiRes()) << "the warhead icon never sets the high-resolution flag";
	EXPECT_EQ(wh->Warhead_count_offsets[1], 4);
	EXPECT_EQ(wh->Warhead_count_size[1], 10);
	EXPECT_EQ(wh->Max_symbols, 6);
	EXPECT_EQ(wh->Max_columns, 4);
	EXPECT_EQ(wh->Text_align, HudAlignment::NONE) << "an unknown word gives no alignment";

	auto* cm = entry<HudGaugeCmeasures>("+Countermeasures:\nFilename: 2_mybar\nText Offsets: (1 2)\nValue Offsets: (3 "
	                                    "4)\n");
	ASSERT_NE(cm, nullptr);
	EXPECT_TRUE(cm->isHiRes());
	EXPECT_EQ(cm->Cm_text_offsets[1], 2);
	EXPECT_EQ(cm->Cm_text_val_offsets[0], 3);

	// Both switches are set against their defaults, which are primary off and secondary on. A
	// parser that ignored either key would be caught.
	auto* hp = entry<HudGaugeHardpoints>("+Hardpoints:\nSize: (80 60)\nLine Width: 2.5\nView Direction: Front\n"
	                                     "Show Primary Weapons: yes\nShow Secondary Weapons: no\n");
	ASSERT_NE(hp, nullptr);
	EXPECT_EQ(left(), "");
	EXPECT_EQ(hp->_size[1], 60);
	EXPECT_FLOAT_EQ(hp->_line_width, 2.5f);
	EXPECT_EQ(hp->_view_direction, 1);
	EXPECT_TRUE(hp->draw_primary_models);
	EXPECT_FALSE(hp->draw_secondary_models);
}

// The parser reads keys in a fixed order and some only after another key was found. A key in the
// wrong place is not an error: the gauge is still made with its defaults and the text stays unread
// from that key on.
TEST_F(HudEnergyEntryTest, KeysThatBelongBehindAnotherAreLeftForTheReader)
{
	struct row {
		const char* text;
		// The start of the text that must remain unread.
		const char* left;
	};
	// The first three keys are accepted in OwnKeysReachTheSetters, where the matching Offsets key
	// comes before them; here it is absent. In the last row the key itself is taken and just the
	// unknown word "Side" remains.
	const row rows[] = {
	    {"+Weapon Energy:\nArmed Guns List Entry Height: 20\n", "Armed Guns List Entry Height:"},
	    {"+Weapon Energy:\nText Alignment: right\n", "Text Alignment:"},
	    {"+Weapon Energy:\nArmed Guns List Alignment: right\n", "Armed Guns List Alignment:"},
	    // Out of the table's order.
	    {"+Weapon Energy:\nShow Ballistic Ammo: yes\nAlways Show Text: yes\n", "Always Show Text:"},
	    {"+Hardpoints:\nView Direction: Side\n", "Side"},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.text);
		HudGauge* g = entry<HudGauge>(r.text);
		ASSERT_NE(g, nullptr);
		// Searching backwards from position 0 can match only at the very start, so this asks
		// whether the remainder begins with the expected text.
		EXPECT_EQ(left().rfind(r.left, 0), 0u) << left();
		if (auto* we = dynamic_cast<HudGaugeWeaponEnergy*>(g)) {
			EXPECT_FALSE(we->Show_armed);
			EXPECT_EQ(we->Armed_name_h, 12);
			EXPECT_EQ(we->Text_alignment, HudAlignment::NONE);
		}
		if (auto* hp = dynamic_cast<HudGaugeHardpoints*>(g)) {
			// The unknown word leaves the direction at its default instead of selecting one.
			EXPECT_EQ(hp->_view_direction, 0);
		}
	}
}

TEST_F(HudEnergyEntryTest, AnEnergyBarOfAnotherFrameCountIsRefused)
{
	// 3 and 5 lie directly on either side of the required 4, so both a bar with too few frames and
	// one with too many are tried.
	for (int frames : {3, 5}) {
		SCOPED_TRACE(frames);
		warnings.clear();
		// Each count gets its own file; bar3 is used once more by the afterburner check at the
		// end.
		const std::string name = "bar" + std::to_string(frames);
		put_frames(*folder, name, frames);
		auto* we = entry<HudGaugeWeaponEnergy>("+Weapon Energy:\nFilename: " + name + "\n");
		ASSERT_NE(we, nullptr);
		// The gauge itself is kept. Only its image is dropped, marked by first frame -1 and a
		// count of 0.
		EXPECT_EQ(we->Energy_bar.first_frame, -1);
		EXPECT_EQ(we->Energy_bar.num_frames, 0);
		EXPECT_EQ(warnings_with("The animation '" + name + "' has " + std::to_string(frames) +
		                        " frames but the energy bar requires 4 frames in the animation! Ignoring animation..."),
		          1);
	}
	// The afterburner bar takes any count.
	auto* ab = entry<HudGaugeAfterburner>("+Afterburner Energy:\nFilename: bar3\n");
	ASSERT_NE(ab, nullptr);
	EXPECT_EQ(ab->Energy_bar.num_frames, 3);
}

// Feeds damaged copies of a full table to the same parsing calls. Beyond surviving, each round
// must leave no null gauge and no weapon energy bar with a frame count other than four.
TEST_F(HudEnergyEntryTest, FuzzMutatedEntriesNeverCrash)
{
	put_frames(*folder, "bar4", 4);
	// Five entries follow one another, so damage in one also tests how the reader finds its way to
	// the next.
	const std::string base =
	    "+Weapon Energy:\nPosition: (10 10)\nFilename: bar4\nForeground Clip Height: 40\nText Offsets: (5 6)\n"
	    "Text Alignment: right\nAlways Show Text: yes\nText Follows: yes\nShow Ballistic Ammo: no\n"
	    "Armed Guns List Offsets: (7 8)\nArmed Guns List Alignment: left\nArmed Guns List Entry Height: 14\n"
	    "+Afterburner Energy:\nFilename: bar4\nForeground Clip Height: 30\n"
	    "+Countermeasures:\nText Offsets: (1 2)\nValue Offsets: (3 4)\n"
	    "+Warhead Count:\nName Offsets: (1 2)\nCount Offsets: (3 4)\nIcon Width: 9\nIcon Height: 10\n"
	    "Max Icons: 6\nMax Columns: 4\nName Alignment: right\n"
	    "+Hardpoints:\nSize: (80 60)\nLine Width: 2.5\nView Direction: Front\nShow Primary Weapons: yes\n"
	    "Show Secondary Weapons: no\n";
	// Fragments for the mutation: keys without values, lone brackets, a negative number, one too
	// large for 32 bits, "nan" and a byte outside ASCII.
	const char* const pieces[] = {"+Weapon Energy:\n", "+Warhead Count:\n", "+Hardpoints:\n", "Filename: ",
	                              "Text Alignment: ", "View Direction: ", "Top", "(", ")", "-1", "99999999999",
	                              "nan", "\n", "\xff", "yes", "Size: ", "Max Icons: ", "Origin: ", "Offset: "};
	keep_going();
	// Whatever 150 rounds of broken text print to stderr goes to /dev/null; the real stream is
	// kept here and put back after the loop.
	std::FILE* saved = stderr;
	stderr = std::fopen("/dev/null", "w");
	// The fixed seed makes each run produce the same texts, so a failing round can be repeated by
	// its number.
	std::mt19937 rng(20261229);
	for (int round = 0; round < 150; ++round) {
		default_hud_gauges.clear();
		load(test::mutate_text(base, rng, pieces));
		try {
			// Each pass handles one entry or skips one line, and the bound of 20 ends the round
			// even if the text never runs out.
			for (int guard = 0; guard < 20; ++guard) {
				const int type = parse_gauge_type();
				if (type < 0) {
					// What an entry left is passed over line by line, as the reader's report does.
					if (*Mp == '\0') {
						break;
					}
					// Going to the end of the line and then over the white space puts the parser
					// at the next line's text. Without both steps it would try the same spot again
					// on each pass.
					advance_to_eoln(nullptr);
					ignore_white_space();
					continue;
				}
				gauge_settings settings;
				settings.base_res[0] = 1024;
				settings.base_res[1] = 768;
				load_gauge(type, &settings);
			}
		} catch (const std::exception&) {
			// A parse failure ends the entry, as it ends the table for a player.
		}
		// Gauges completed before a parse failure are still in the list, so they are checked too.
		for (const auto& g : default_hud_gauges) {
			ASSERT_NE(g.get(), nullptr) << "round " << round;
			if (auto* we = dynamic_cast<HudGaugeWeaponEnergy*>(g.get())) {
				EXPECT_TRUE(we->Energy_bar.first_frame < 0 || we->Energy_bar.num_frames == 4);
			}
		}
	}
	std::fclose(stderr);
	stderr = saved;
}

// ---- Missiles on the hardpoints gauge ------------------------------------------------------------

class HudHardpointMissilesTest : public ::testing::Test {
  protected:
	// One ship gets two secondary banks, bank 0 with weapon class 0 and bank 1 with class 1. Only
	// class 1 refuses to fire in pairs, so a test chooses that behaviour by choosing the bank.
	void SetUp() override
	{
		// The member starts out empty, so the swap sets the real table aside and leaves an empty
		// one to fill; the swap in TearDown brings it back.
		saved_weapons_.swap(Weapon_info);
		Weapon_info.resize(2);
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::No_doublefire);
		shipp_ = std::make_unique<ship>();
		shipp_->weapons.num_secondary_banks = 2;
		shipp_->weapons.current_secondary_bank = 0;
		shipp_->weapons.secondary_bank_weapons[0] = 0;
		shipp_->weapons.secondary_bank_weapons[1] = 1;
		// Two banks of four slots, all fully reloaded at 1.0.
		shipp_->secondary_point_reload_pct.init(2, 4, 1.0f);
	}
	void TearDown() override { Weapon_info.swap(saved_weapons_); }

	// Returns the slot numbers in the order the missiles were given, or just those marked as next
	// to fire.
	static std::vector<int> slots(const TQX_vector<hud_hardpoint_missile>& m, bool only_next = false)
	{
		std::vector<int> out;
		for (const auto& x : m) {
			if (!only_next || x.next) {
				out.push_back(x.slot);
			}
		}
		return out;
	}

	std::unique_ptr<ship> shipp_;

  private:
	TQX_vector<weapon_info> saved_weapons_;
};

TEST_F(HudHardpointMissilesTest, TheFirstLoadedSlotsShowAsManyMissilesAsTheBankHolds)
{
	struct row {
		int ammo;
		int next_slot;
		int reloading_slot; // -1: none
		float reload;
		bool dual;
		int bank;
		std::vector<int> shown;
		std::vector<int> next;
	};
	const row rows[] = {
	    {2, 0, -1, 0.0f, false, 0, {0, 1}, {0}},
	    {4, 2, -1, 0.0f, false, 0, {0, 1, 2, 3}, {2}},
	    // An emptied slot (reload not begun) is passed over.
	    {2, 1, 0, 0.0f, false, 0, {1, 2}, {1}},
	    {0, 0, -1, 0.0f, false, 0, {}, {}},
	    // Dual fire lights the slot after the next too, unless the class refuses to fire in pairs.
	    {4, 1, -1, 0.0f, true, 0, {0, 1, 2, 3}, {1, 2}},
	    {4, 1, -1, 0.0f, true, 1, {0, 1, 2, 3}, {1}},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(testing::Message() << "ammo " << r.ammo << " next " << r.next_slot << " bank " << r.bank);
		// Refilled for each row, because the slot emptied by the third row would otherwise be
		// missing from the later rows that expect slots 0 to 3.
		shipp_->secondary_point_reload_pct.init(2, 4, 1.0f);
		if (r.reloading_slot >= 0) {
			shipp_->secondary_point_reload_pct.set(r.bank, r.reloading_slot, r.reload);
		}
		shipp_->weapons.secondary_bank_ammo[r.bank] = r.ammo;
		shipp_->weapons.secondary_next_slot[r.bank] = r.next_slot;
		// The tested bank is also made the selected one, since a missile is marked as next only
		// there.
		shipp_->weapons.current_secondary_bank = r.bank;
		shipp_->flags.set(Ship::Ship_Flags::Secondary_dual_fire, r.dual);
		const auto m = hud_hardpoint_missiles(shipp_.get(), r.bank, 4, 3.0f);
		EXPECT_EQ(slots(m), r.shown);
		EXPECT_EQ(slots(m, true), r.next);
	}
	// Another bank than the selected one has no next missile.
	shipp_->weapons.current_secondary_bank = 1;
	// The bank holds two missiles, so the empty result comes from the selection and not from a
	// lack of missiles.
	shipp_->weapons.secondary_bank_ammo[0] = 2;
	EXPECT_TRUE(slots(hud_hardpoint_missiles(shipp_.get(), 0, 4, 3.0f), true).empty());
}

// The distance is the radius times the part not yet reloaded. With radius 2, a slot at 0.01 sits
// back 0.99 * 2 = 1.98, one at 0.5 sits back 1, and a full one not at all.
TEST_F(HudHardpointMissilesTest, AReloadingMissileSitsBackByTheUnfilledPartOfItsRadius)
{
	shipp_->weapons.secondary_bank_ammo[0] = 3;
	// Even 1 percent counts as begun, so the slot is shown. At exactly 0 it would be passed over,
	// as the test above checks.
	shipp_->secondary_point_reload_pct.set(0, 1, 0.01f);
	shipp_->secondary_point_reload_pct.set(0, 2, 0.5f);
	const auto m = hud_hardpoint_missiles(shipp_.get(), 0, 4, 2.0f);
	ASSERT_EQ(m.size(), 3u);
	EXPECT_FLOAT_EQ(m[0].slide_back, 0.0f);
	EXPECT_NEAR(m[1].slide_back, 1.98f, 1e-5f);
	EXPECT_FLOAT_EQ(m[2].slide_back, 1.0f);
}

} // namespace
