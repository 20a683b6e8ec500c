// The weapons panel and weapon lists off the drawing path: their table entries, the reload
// countdown rule and the row flashes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "bmpman/image_writers.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "hud/hudgauges.h"
#include "hud/hudparse.h"
#include "hud/hudparse_factory.h"
#include "hud/hudtarget.h"
#include "hud/hudweapons.h"
#include "hud/hudwingmanstatus.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "test_util.h"
#include "text_mutation.h"

namespace {

// The tests feed table text to the HUD parser and compare the members of the gauge it builds, with
// a stub renderer in place of drawing. Text goes through load, parse_gauge_type and load_gauge,
// and the finished gauge lands in the global default_hud_gauges, from where entry hands it out.
// What the reader did not consume and the warnings it raised are checked as well. The reload,
// flash and header rules are called directly, and a last test feeds the parser damaged entries.
imgtest::bytes tiny_ani()
{
	std::vector<imgtest::apng_frame> frames(1);
	frames[0].img = imgtest::image::solid(4, 4, 0xFFFFFFFFu);
	return imgtest::apng(4, 4, frames);
}

class HudWeaponsTableTest : public ParseTest {
  protected:
	void SetUp() override
	{
		saved_screen = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		gr_screen.res = GR_1024;
		gr_screen.max_w = gr_screen.center_w = 1024;
		gr_screen.max_h = gr_screen.center_h = 768;
		folder = std::make_unique<bmtest::ImageFolder>();
		// The gauge list is global, and entry relies on finding exactly one gauge in it.
		default_hud_gauges.clear();
		os::dialogs::set_warning_recorder(&warnings);
		lcl_init(0);
	}

	void TearDown() override
	{
		lcl_close();
		default_hud_gauges.clear();
		// The recorder points at this fixture's vector, so it is withdrawn before the vector goes
		// away.
		os::dialogs::set_warning_recorder(nullptr);
		folder.reset();
		gr_screen = saved_screen;
		ParseTest::TearDown();
	}

	void image(const char* name) { folder->put(std::string("data/hud/") + name + ".png", tiny_ani()); }

	// Builds one gauge from a table entry. The result is null if the text gave no gauge, more than
	// one, or one of another type. The gauge stays owned by default_hud_gauges, so the pointer is
	// good only until the next call, which clears that list.
	template <typename T>
	T* entry(const std::string& text)
	{
		default_hud_gauges.clear();
		load(text);
		const int type = parse_gauge_type();
		gauge_settings settings;
		// The base resolution matches the screen set in SetUp, so table values are compared as
		// they were written.
		settings.base_res[0] = 1024;
		settings.base_res[1] = 768;
		load_gauge(type, &settings);
		if (default_hud_gauges.size() != 1) {
			return nullptr;
		}
		return dynamic_cast<T*>(default_hud_gauges.back().get());
	}

	// Gives the text the reader has not taken, without leading white space. An empty result means
	// that each key of the entry was recognised.
	static std::string left()
	{
		const std::string r = rest();
		const size_t start = r.find_first_not_of(" \t\r\n");
		return start == std::string::npos ? std::string() : r.substr(start);
	}

	screen saved_screen;
	std::unique_ptr<bmtest::ImageFolder> folder;
	std::vector<std::string> warnings;
};

TEST_F(HudWeaponsTableTest, ThePanelReadsItsKeysAndBallisticPartnersOnlyRightBehindTheirKey)
{
	for (const char* n : {"top", "top_b", "weapons1_b", "mid"}) {
		image(n);
	}
	// Partner keys follow the middle background, the header offsets and the text offset, but not
	// the top background or its X-offset. Those two have to keep their ballistic defaults.
	HudGaugeWeapons* g = entry<HudGaugeWeapons>(
	    "+Weapons:\nPrimary List Top Background Filename: top\n"
	    "Primary List Middle Background Filename: mid\nAlt Ballistic Filename: top_b\n"
	    "Header Offsets: (5 6)\nAlt Ballistic Offsets: (7 8)\nTop Primary Background X-offset: 3\n"
	    "Text X-offset: 4\nAlt Ballistic X-offset: 9\nTop Primary Frame Height: 21\nTop Secondary Frame Height: 13\n"
	    "Primary List Start Y-offset: 14\nSecondary List Start Y-offset: 5\nPrimary Weapon Ammo X-offset: 30\n"
	    "Primary Weapon Link X-offset: 31\nPrimary Weapon Name X-offset: 32\nSecondary Weapon Ammo X-offset: 40\n"
	    "Secondary Weapon Unlinked X-offset: 41\nSecondary Weapon Linked X-offset: 42\n"
	    "Secondary Weapon Name X-offset: 43\nSecondary Weapon Reload X-offset: 44\n"
	    "Primary Weapon Entry Height: 15\nSecondary Weapon Entry Height: 16\n");
	ASSERT_NE(g, nullptr);
	EXPECT_TRUE(left().empty()) << left();
	// The top piece without a partner keeps the ballistic default.
	EXPECT_EQ(g->primary_top[0].first_frame, bm_load_animation("top"));
	// The comparison works because loading the same name again gives the handle already in use.
	EXPECT_EQ(g->primary_top[1].first_frame, bm_load_animation("weapons1_b"));
	EXPECT_EQ(g->primary_middle[1].first_frame, bm_load_animation("top_b"));
	EXPECT_EQ(g->Weapon_header_offsets[0][0], 5);
	EXPECT_EQ(g->Weapon_header_offsets[1][1], 8);
	EXPECT_EQ(g->top_offset_x[0], 3);
	// No partner key follows the top offset, so the default of -12 stays, while the text offset
	// below takes the 9 that stands right behind it.
	EXPECT_EQ(g->top_offset_x[1], -12);
	EXPECT_EQ(g->frame_offset_x[0], 4);
	EXPECT_EQ(g->frame_offset_x[1], 9);
	EXPECT_EQ(g->top_primary_h, 21);
	EXPECT_EQ(g->top_secondary_h, 13);
	EXPECT_EQ(g->pname_start_offset_y, 14);
	EXPECT_EQ(g->sname_start_offset_y, 5);
	const int primaries[] = {g->Weapon_pammo_offset_x, g->Weapon_plink_offset_x, g->Weapon_pname_offset_x};
	EXPECT_EQ(std::vector<int>(std::begin(primaries), std::end(primaries)), (std::vector<int>{30, 31, 32}));
	const int secondaries[] = {g->Weapon_sammo_offset_x, g->Weapon_sunlinked_offset_x, g->Weapon_slinked_offset_x,
	                           g->Weapon_sname_offset_x, g->Weapon_sreload_offset_x};
	EXPECT_EQ(std::vector<int>(std::begin(secondaries), std::end(secondaries)),
	          (std::vector<int>{40, 41, 42, 43, 44}));
	EXPECT_EQ(g->primary_text_h, 15);
	EXPECT_EQ(g->secondary_text_h, 16);

	// Before any background key the partner key is not this loader's; the reader is left with it.
	g = entry<HudGaugeWeapons>("+Weapons:\nAlt Ballistic Filename: top_b\n");
	ASSERT_NE(g, nullptr);
	// A match at position 0 means the unread text begins with the partner key, so nothing of it
	// was consumed.
	EXPECT_EQ(left().rfind("Alt Ballistic Filename:", 0), 0u) << left();
}

TEST_F(HudWeaponsTableTest, PanelDefaultsAndMissingImages)
{
	// This is the only image on disk, so the other pieces of the default panel fail to load.
	image("weapons3");
	warnings.clear();
	HudGaugeWeapons* g = entry<HudGaugeWeapons>("+Weapons:\n");
	ASSERT_NE(g, nullptr);
	EXPECT_EQ(g->getObjectType(), 11);
	EXPECT_EQ(g->Weapon_header_offsets[0][0], 21);
	EXPECT_EQ(g->Weapon_header_offsets[1][0], -10);
	EXPECT_EQ(g->frame_offset_x[1], -12);
	EXPECT_EQ(g->Weapon_sreload_offset_x, 118);
	// The icon is the font's special character two places on.
	EXPECT_EQ(g->Weapon_link_icon, lcl_get_font_index(g->getFont()) + 2);
	// A ballistic image that is missing copies the normal one and is not reported.
	EXPECT_GE(g->secondary_top[0].first_frame, 0);
	EXPECT_EQ(g->secondary_top[1].first_frame, g->secondary_top[0].first_frame);
	// Every missing normal piece is reported except the optional last primary piece.
	int reported = 0;
	for (const std::string& w : warnings) {
		if (w.find("Cannot load hud ani") != std::string::npos) {
			++reported;
			EXPECT_EQ(w.find("weapons6"), std::string::npos) << w;
		}
	}
	// The panel has six normal pieces. weapons3 is present and the last primary piece, weapons6,
	// is optional, which leaves four to report.
	EXPECT_EQ(reported, 4);
}

TEST_F(HudWeaponsTableTest, TheListsReadTheirSharedAndOwnKeys)
{
	HudGaugePrimaryWeapons* p = entry<HudGaugePrimaryWeapons>(
	    "+Primary Weapons:\nHeader Offsets: (3 4)\nHeader Text: Guns\nFirst Background Height: 20\n"
	    "Entry Background Height: 11\nLast Background Y-offset: 2\nEntry Height: 9\nList Start Y-offset: 13\n"
	    "Ammo X-offset: 50\nLink X-offset: 51\nName X-offset: 52\n");
	ASSERT_NE(p, nullptr);
	EXPECT_TRUE(left().empty()) << left();
	EXPECT_STREQ(p->header_text, "Guns");
	EXPECT_EQ(p->_header_offsets[1], 4);
	EXPECT_EQ(p->_background_first_h, 20);
	EXPECT_EQ(p->_background_entry_h, 11);
	EXPECT_EQ(p->_bg_last_offset_y, 2);
	EXPECT_EQ(p->_entry_h, 9);
	EXPECT_EQ(p->_entry_start_y, 13);
	EXPECT_EQ(p->_pammo_offset_x, 50);
	EXPECT_EQ(p->_plink_offset_x, 51);
	EXPECT_EQ(p->_pname_offset_x, 52);
	EXPECT_EQ(p->getObjectType(), 54);

	HudGaugeSecondaryWeapons* s = entry<HudGaugeSecondaryWeapons>(
	    "+Secondary Weapons:\nLink X-offset: 1\nName X-offset: 2\nUnlink X-offset: 3\nReload X-offset: 4\n");
	ASSERT_NE(s, nullptr);
	EXPECT_TRUE(left().empty()) << left();
	// This entry gives no header text, ammunition offset or entry height, so the values checked
	// here for those three are the list's defaults.
	EXPECT_STREQ(s->header_text, "Secondary Weapons");
	EXPECT_EQ(s->_sammo_offset_x, 28);
	EXPECT_EQ(s->_slinked_offset_x, 1);
	EXPECT_EQ(s->_sname_offset_x, 2);
	EXPECT_EQ(s->_sunlinked_offset_x, 3);
	EXPECT_EQ(s->_sreload_offset_x, 4);
	EXPECT_EQ(s->getObjectType(), 55);
	EXPECT_EQ(s->_entry_h, 10);
}

// The wingman status entry shares the table fixture.
class WingmanStatusTableTest : public HudWeaponsTableTest {};

TEST_F(WingmanStatusTableTest, TheEntryReachesTheGaugeWithTheNewerKeyNamesWinning)
{
	image("wl2");
	image("wd");
	HudGaugeWingmanStatus* g = entry<HudGaugeWingmanStatus>(
	    "+Wingman Status:\nLeft Background Filename: wl1\nFirst Background Filename: wl2\nDot Filename: wd\n"
	    "Header Offsets: (3 4)\nFixed Header Position: yes\nLeft Background Width: 60\nFirst Background Size: 61\n"
	    "Entry Width: 30\nLast Background Offset: 5\nSingle Wing Offsets: (1 2)\nMultiple Wing Start Offsets: (3 4)\n"
	    "Wing Name Offsets: (5 6)\nDot Offsets: (1 1) (2 2) (3 3) (4 4) (5 5) (6 6)\nExpansion Mode: Down\n"
	    "Wingname Align Mode: Right\nUse Full Wing Names: yes\nUse Expanded Colours: yes\n");
	ASSERT_NE(g, nullptr);
	EXPECT_TRUE(left().empty()) << left();
	EXPECT_EQ(g->getObjectType(), 5);
	// The entry names both wl1 and wl2 for the left background, and the "First Background" key
	// wins. In the same way the size of 61 beats the width of 60 below.
	EXPECT_EQ(g->Wingman_status_left.first_frame, bm_load_animation("wl2"));
	EXPECT_GE(g->Wingman_status_dots.first_frame, 0);
	EXPECT_EQ(g->header_offsets[1], 4);
	EXPECT_TRUE(g->fixed_header_position);
	EXPECT_EQ(g->left_frame_end_x, 61);
	EXPECT_EQ(g->wing_width, 30);
	EXPECT_EQ(g->right_frame_start_offset, 5);
	EXPECT_EQ(g->single_wing_offsets[1], 2);
	EXPECT_EQ(g->multiple_wing_offsets[0], 3);
	EXPECT_EQ(g->wing_name_offsets[1], 6);
	// The six dot offsets are stored in the order written, so the sixth pair, (6 6), is at index
	// 5.
	EXPECT_EQ(g->wingmate_offsets[5][0], 6);
	// "Down" and "Right" are both stored as 2, while the defaults further on, left to right and
	// centred, are 0.
	EXPECT_EQ(g->grow_mode, 2);
	EXPECT_EQ(g->wingname_align_mode, 2);
	EXPECT_TRUE(g->use_full_wingnames);
	EXPECT_TRUE(g->use_expanded_colors);

	// The defaults: the retail dots and placement left to right, names centred and short.
	g = entry<HudGaugeWingmanStatus>("+Wingman Status:\n");
	ASSERT_NE(g, nullptr);
	EXPECT_EQ(g->left_frame_end_x, 71);
	EXPECT_EQ(g->wing_width, 35);
	EXPECT_EQ(g->wingmate_offsets[1][0], 4);
	EXPECT_EQ(g->wingmate_offsets[1][1], 8);
	EXPECT_EQ(g->grow_mode, 0);
	EXPECT_EQ(g->wingname_align_mode, 0);
	EXPECT_FALSE(g->use_expanded_colors);
}

TEST(HudWeaponsReload, TheCountdownShowsFromHalfASecondAndRoundsToTheNearestSecond)
{
	struct row {
		int ms;
		float fire_wait;
		int shown;
	};
	// A result of -1 means that no countdown is drawn. 1499 ms rounds down to 1, 1500 ms up to 2
	// and 2600 ms up to 3. The limit itself counts at half a second, so 500 ms shows 1 for a
	// two-second missile, but a missile with a fire wait of 0.5 needs 501 ms.
	const row rows[] = {
		{1499, 2.0f, 1}, {1500, 2.0f, 2}, {499, 2.0f, -1}, {500, 2.0f, 1}, {2600, 3.0f, 3},
		// A quick missile shows only a wait longer than its own fire wait.
		{500, 0.5f, -1}, {501, 0.5f, 1}, {700, 0.8f, -1}, {900, 0.8f, 1},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(testing::Message() << r.ms << " ms, fire wait " << r.fire_wait);
		EXPECT_EQ(hud_weapons_reload_seconds(r.ms, r.fire_wait), r.shown);
	}
}

TEST(HudWeaponsFlash, ARowFlashesBrightAndDimUntilItsTimeRunsOut)
{
	HudGaugeWeapons g;
	g.updateColor(0, 200, 0, 255);
	// The gauge's own flash is over, so a change of colour below can only come from the row
	// flashes.
	g.flash_duration = TIMESTAMP::immediate();
	// The flash state is global, so a copy is kept and put back at the end.
	const weapon_flash saved = Weapon_flash_info;
	hud_weapons_init();
	Weapon_flash_info.flash_duration[1] = timestamp(1000);
	Weapon_flash_info.flash_duration[2] = timestamp(1000);
	// Only bit 1 is set: row 1 is in its bright phase, and row 2, whose time is running too, is
	// dim. Row 0 has no time running and gives the normal colour to compare with.
	Weapon_flash_info.is_bright = 1 << 1;
	g.maybeFlashWeapon(0);
	const int normal = g.getColor().alpha;
	g.maybeFlashWeapon(1);
	const int bright = g.getColor().alpha;
	g.maybeFlashWeapon(2);
	const int dim = g.getColor().alpha;
	EXPECT_GT(bright, normal);
	EXPECT_LT(dim, normal);
	// Rows past the flash lines change nothing.
	g.maybeFlashWeapon(7);
	// The colour stays as the call for row 2 left it; it does not go back to normal.
	EXPECT_EQ(g.getColor().alpha, dim);
	Weapon_flash_info = saved;
}

TEST(HudWeaponsList, AHeaderTextTooLongForItsBufferIsFatal)
{
	HudGaugePrimaryWeapons g;
	// The buffer has 32 bytes, so 31 characters and the terminator fill it exactly and one more no
	// longer fits.
	g.initHeaderText(std::string(31, 'x').c_str());
	EXPECT_EQ(strlen(g.header_text), 31u);
	EXPECT_THROW(g.initHeaderText(std::string(32, 'x').c_str()), os::dialogs::ErrorException);
}

// A well-formed entry for each of the three gauges, which the fuzz test damages anew in each
// round.
const char* const Fuzz_entries =
    "+Weapons:\nPrimary List Top Background Filename: top\nAlt Ballistic Filename: top_b\n"
    "Header Offsets: (5 6)\nAlt Ballistic Offsets: (7 8)\nText X-offset: 4\nAlt Ballistic X-offset: 9\n"
    "Secondary Weapon Reload X-offset: 44\nSecondary Weapon Entry Height: 16\n"
    "+Primary Weapons:\nHeader Text: Guns\nFirst Background Filename: first\nEntry Height: 9\nName X-offset: 52\n"
    "+Secondary Weapons:\nHeader Offsets: (1 2)\nUnlink X-offset: 3\nReload X-offset: 4\n";

// Besides whole keys these hold single brackets, an open quote, a number too large for an int and
// a byte outside ASCII, to strike the number, string and list readers.
const char* const Fuzz_pieces[] = {"+Weapons:\n", "+Primary Weapons:\n", "+Secondary Weapons:\n",
                                   "Alt Ballistic Filename: ", "Alt Ballistic X-offset: ", "Header Text: ",
                                   "(", ")", "-1", "99999999999", "\n", "\xff", "Header Offsets: ", "\"",
                                   "Origin: ", "Font: "};

TEST_F(HudWeaponsTableTest, FuzzMutatedEntriesNeverCrash)
{
	keep_going();
	std::FILE* saved = stderr;
	// Messages about the damaged text would flood the test output, so stderr goes to the null
	// device until the rounds are over.
	stderr = std::fopen("/dev/null", "w");
	// With a fixed seed the round number in a failure message is enough to reproduce the same
	// text.
	std::mt19937 rng(20261229);
	// Sanitizer builds run much slower, so they get fewer rounds.
	const int rounds = test::sanitizer_build ? 40 : 200;
	for (int round = 0; round < rounds; ++round) {
		default_hud_gauges.clear();
		load(test::mutate_text(Fuzz_entries, rng, Fuzz_pieces));
		try {
			for (int type = parse_gauge_type(); type >= 0; type = parse_gauge_type()) {
				gauge_settings settings;
				settings.base_res[0] = 1024;
				settings.base_res[1] = 768;
				load_gauge(type, &settings);
				// A damaged entry may stop partway, so the reader moves on to the next '$' or '+'
				// before it looks for another gauge.
				skip_to_start_of_string_either("$", "+");
			}
		} catch (const os::dialogs::DialogException&) {
			// A fatal table error ends the read.
		} catch (const parse::ParseException&) {
		}
		// Gauges finished before an exception remain in the list and are checked too.
		for (const auto& g : default_hud_gauges) {
			ASSERT_NE(g.get(), nullptr) << "round " << round;
			const int type = g->getObjectType();
			// The text can only name these three gauges: 11 is the panel, 54 the primary list and
			// 55 the secondary list.
			ASSERT_TRUE(type == 11 || type == 54 || type == 55) << type;
		}
	}
	std::fclose(stderr);
	stderr = saved;
}

} // namespace
