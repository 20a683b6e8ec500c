// The weapons panel and the primary list drawn by the OpenGL ES renderer: which frame pieces a
// number of banks takes, the link marks, "<none>", the reload countdown and the ballistic layout.

#include "graphics/opengl/gl_fixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hudconfig.h"
#include "hud/hudtarget.h"
#include "hud/hudweapons.h"
#include "localization/localize.h"
#include "object/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

using gltest::GlRenderer;

// The tests paint the real gauge with the GL renderer and read single pixels back to learn which
// piece or text was drawn where. Test art makes that possible: frame pieces show only a strip at a
// width of their own, and the font turns each visible character into a solid block. A test calls
// start, then setup_panel, fills the ship's weapons with banks, and calls draw before it probes
// with strip or text_at. The ship, weapon and HUD tables are globals shared with the gauge, so
// SetUp fills them and TearDown empties them.
constexpr int Gx = 200;
constexpr int Gy = 100;
// Each piece is clear but for a two-pixel strip at its right end; the widths tell them apart.
constexpr int Top_w = 100, Middle_w = 110, Last_w = 120, Stop_w = 130, Sentry_w = 140, Bottom_w = 150;
constexpr int Top_h = 20, Row_h = 12, Stop_h = 12, Srow_h = 9;
constexpr int Pname_y = 12, Sname_y = 4;
constexpr int Plink_x = 33, Pname_x = 39, Pammo_x = 28;
constexpr int Sammo_x = 15, Slinked_x = 20, Sunlinked_x = 33, Sname_x = 45, Sreload_x = 85;

// For a width of 100 the columns 98 and 99 are opaque white on each row and the rest is
// transparent. Pieces drawn from the same left edge thus leave marks that do not cover each other.
imgtest::bytes strip_ani(int w, int h)
{
	std::vector<imgtest::apng_frame> frames(1);
	frames[0].img = imgtest::image::solid(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0x00000000u);
	for (int y = 0; y < h; ++y) {
		for (int x = w - 2; x < w; ++x) {
			uint8_t* p = frames[0].img.at(x, y);
			p[0] = p[1] = p[2] = p[3] = 0xFF;
		}
	}
	return imgtest::apng(static_cast<uint32_t>(w), static_cast<uint32_t>(h), frames);
}

std::string solid_font()
{
	graphicstest::qf_file f;
	f.first_ascii = ' ';
	f.nominal_w = 5;
	f.h = 7;
	// The space must come first and the others in ASCII order, because a glyph is found by its
	// distance from first_ascii. Its pixels are clear, while '!' to '~' share one block, so a
	// probe depends on where text lies and not on what it says.
	f.glyphs.push_back({5, 1, std::vector<unsigned char>(7, 0)});
	for (int c = '!'; c <= '~'; ++c) {
		f.glyphs.push_back(graphicstest::solid(5, 4, 7));
	}
	return f.bytes();
}

// Accepts pure green only: red and blue must be zero and green above 40. 0x00FF00 passes and white
// does not, so a white strip counts only once it is drawn in the gauge's green.
bool lit(unsigned px)
{
	return (px & 0xFF00FFu) == 0 && ((px >> 8) & 0xFFu) > 40;
}

// The values index Weapon_info and follow the order of the names given in SetUp.
enum { Laser = 0, Gun = 1, Nolinker = 2, Missile = 3 };

class WeaponsGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		Weapon_info.assign(4, weapon_info());
		const char* names[] = {"Las", "Gun", "Nol", "Mis"};
		for (int i = 0; i < 4; ++i) {
			strcpy_s(Weapon_info[static_cast<size_t>(i)].name, names[i]);
			Weapon_info[static_cast<size_t>(i)].subtype = i == Missile ? WP_MISSILE : WP_LASER;
		}
		// Gun is the weapon that shows ammunition in its row, and Nolinker the one that linked
		// fire leaves out.
		Weapon_info[Gun].wi_flags.set(Weapon::Info_Flags::Ballistic);
		Weapon_info[Nolinker].wi_flags.set(Weapon::Info_Flags::Nolink);
		// With a fire wait of two seconds the countdown depends on the half-second limit and not
		// on the missile's own wait.
		Weapon_info[Missile].fire_wait = 2.0f;
		Ship_info.clear();
		Ship_info.resize(1);
		Objects[0].flags = {};
		Objects[0].type = OBJ_SHIP;
		Objects[0].instance = 0;
		Ships[0] = ship();
		Ships[0].objnum = 0;
		Ships[0].ship_info_index = 0;
		saved_player_ = Player_obj;
		Player_obj = &Objects[0];
		ballistic_hud_index = 0;
		hud_weapons_init();
		lcl_init(0);
	}
	void TearDown() override
	{
		lcl_close();
		Player_obj = saved_player_;
		// The index is global, so the ballistic test's value of 1 would otherwise carry over into
		// later tests.
		ballistic_hud_index = 0;
		Objects[0].type = OBJ_NONE;
		Ships[0] = ship();
		Weapon_info.clear();
		Ship_info.clear();
		font::FontManager::close();
		folder_.reset();
		GlRenderer::TearDown();
	}

	void load_art()
	{
		folder_ = std::make_unique<bmtest::ImageFolder>();
		folder_->put("data/hud/ptop.png", strip_ani(Top_w, Top_h));
		// The ballistic top has the same strip as the normal one, so only its 30-pixel offset
		// tells the two apart on screen.
		folder_->put("data/hud/ptop_b.png", strip_ani(Top_w, Top_h));
		folder_->put("data/hud/pmid.png", strip_ani(Middle_w, Row_h));
		folder_->put("data/hud/plast.png", strip_ani(Last_w, Row_h));
		folder_->put("data/hud/stop.png", strip_ani(Stop_w, Stop_h));
		folder_->put("data/hud/smid.png", strip_ani(Sentry_w, Srow_h));
		folder_->put("data/hud/sbot.png", strip_ani(Bottom_w, 6));
		const std::string qf = solid_font();
		folder_->put("data/fonts/solid.qf", imgtest::bytes(qf.begin(), qf.end()));
		const auto loaded = font::FontManager::loadQFNTFont("solid.qf");
		ASSERT_NE(loaded.first, nullptr);
		loaded.first->computeFontMetrics();
		font::set_font(loaded.second);
	}

	void setup_panel()
	{
		load_art();
		// The base resolution equals the size passed to start, so the offsets below are plain
		// screen pixels and the probes need no scaling.
		panel.initBaseResolution(1024, 768);
		panel.initPosition(Gx, Gy);
		panel.initBitmapsPrimaryTop("ptop", "ptop_b");
		// Where the second name is "none" the piece has no ballistic image, and the normal one
		// serves both layouts.
		panel.initBitmapsPrimaryMiddle("pmid", "none");
		panel.initBitmapsPrimaryLast("plast", "none");
		panel.initBitmapsSecondaryTop("stop", "none");
		panel.initBitmapsSecondaryMiddle("smid", "none");
		panel.initBitmapsSecondaryBottom("sbot", "none");
		panel.initTopOffsetX(0, 30)->initFrameOffsetX(0, 0)->initHeaderOffsets(60, 2, 60, 2);
		panel.initPrimaryWeaponOffsets(Plink_x, Pname_x, Pammo_x);
		panel.initSecondaryWeaponOffsets(Sammo_x, Sname_x, Sreload_x, Slinked_x, Sunlinked_x);
		panel.initStartNameOffsetsY(Pname_y, Sname_y);
		panel.initPrimaryHeights(Top_h, Row_h)->initSecondaryHeights(Stop_h, Srow_h);
		panel.updateColor(0, 255, 0, 255);
		panel.initialize();
		panel.resetTimers();
		// A mission flash that has already run out keeps the text colour steady; the flash test
		// sets a later time to turn it on.
		panel.flash_duration = TIMESTAMP::immediate();
		panel.pageIn();
	}

	// Fills one bank per list element, with 100 rounds for each primary and 4 for each secondary.
	// Both lists hold Weapon_info indices.
	static void banks(std::vector<int> primaries, std::vector<int> secondaries)
	{
		ship_weapon& sw = Ships[0].weapons;
		sw.num_primary_banks = static_cast<int>(primaries.size());
		for (size_t i = 0; i < primaries.size(); ++i) {
			sw.primary_bank_weapons[i] = primaries[i];
			sw.primary_bank_ammo[i] = 100;
		}
		sw.num_secondary_banks = static_cast<int>(secondaries.size());
		for (size_t i = 0; i < secondaries.size(); ++i) {
			sw.secondary_bank_weapons[i] = secondaries[i];
			sw.secondary_bank_ammo[i] = 4;
			// A stamp of 1 is long past, so no reload countdown appears unless a test sets a later
			// one.
			sw.next_secondary_fire_stamp[i] = 1;
		}
		sw.current_primary_bank = 0;
		// Without secondaries there is no valid bank to select, hence -1.
		sw.current_secondary_bank = secondaries.empty() ? -1 : 0;
	}

	void draw()
	{
		// Without the clear, pixels from an earlier draw in the same test could satisfy a probe.
		gr_clear();
		panel.render(0.016f);
	}

	// A glyph's middle at a text position.
	static bool text_at(int x, int y) { return lit(pixel(x + 2, y + 3)); }
	// The top piece is probed at x = 200 + 100 - 1 = 299, the second of its two lit columns.
	static bool strip(int width, int y) { return lit(pixel(Gx + width - 1, y)); }

	std::unique_ptr<bmtest::ImageFolder> folder_;
	HudGaugeWeapons panel;

  private:
	object* saved_player_ = nullptr;
};

TEST_F(WeaponsGl, PrimaryRowsTakeTheMiddlePieceForTheSecondRowAndTheLastPieceAfter)
{
	ASSERT_TRUE(start(1024, 768));
	setup_panel();
	struct row {
		int primaries;
		bool middle, last;
	};
	const row rows[] = {{1, false, false}, {2, true, false}, {3, true, true}};
	for (const row& r : rows) {
		SCOPED_TRACE(testing::Message() << r.primaries << " primary banks");
		banks(std::vector<int>(static_cast<size_t>(r.primaries), Laser), {Missile});
		draw();
		// The top piece already holds the first primary row, so one bank needs neither a middle
		// nor a last piece.
		EXPECT_TRUE(strip(Top_w, Gy + 1));
		EXPECT_EQ(strip(Middle_w, Gy + Top_h + 1), r.middle);
		EXPECT_EQ(strip(Last_w, Gy + Top_h + Row_h + 1), r.last);
		// The secondary section starts where the primary rows end.
		const int stop_y = Gy + Top_h + std::max(0, r.primaries - 1) * Row_h;
		// With three banks the section starts at y = 100 + 20 + 2 × 12 = 144. The probe one pixel
		// above the start shows that it was not drawn higher up.
		EXPECT_TRUE(strip(Stop_w, stop_y + 1));
		EXPECT_FALSE(strip(Stop_w, stop_y - 1));
		EXPECT_TRUE(strip(Bottom_w, stop_y + Stop_h + 1));
	}
}

TEST_F(WeaponsGl, LinkedPrimariesMarkEveryLinkableBankInThePanelAndEveryBankInTheList)
{
	ASSERT_TRUE(start(1024, 768));
	setup_panel();
	banks({Laser, Nolinker, Gun}, {Missile});
	// Row 2 is probed from x = 233 and y = 100 + 12 + 24 = 136. The list below is given the same
	// position and offsets, so this one check serves both gauges.
	const auto marked = [this](int row) { return text_at(Gx + Plink_x, Gy + Pname_y + row * Row_h); };

	// Unlinked, the mark follows the current bank, even onto a weapon that cannot be linked.
	Ships[0].weapons.current_primary_bank = 1;
	draw();
	EXPECT_FALSE(marked(0));
	EXPECT_TRUE(marked(1));
	EXPECT_FALSE(marked(2));
	// The ballistic bank shows its ammunition ending at its column.
	EXPECT_TRUE(text_at(Gx + Pammo_x - 5, Gy + Pname_y + 2 * Row_h));
	EXPECT_FALSE(text_at(Gx + Pammo_x - 5, Gy + Pname_y));

	// Bank 1 is still the current one, yet it loses its mark, because in linked fire the Nolink
	// flag decides.
	Ships[0].flags.set(Ship::Ship_Flags::Primary_linked);
	draw();
	EXPECT_TRUE(marked(0));
	EXPECT_FALSE(marked(1));
	EXPECT_TRUE(marked(2));

	HudGaugePrimaryWeapons list;
	list.initBaseResolution(1024, 768);
	list.initPosition(Gx, Gy);
	list.initPrimaryLinkOffsetX(Plink_x);
	list.initPrimaryNameOffsetX(Pname_x);
	list.initEntryStartY(Pname_y);
	list.initEntryHeight(Row_h);
	list.updateColor(0, 255, 0, 255);
	list.resetTimers();
	list.flash_duration = TIMESTAMP::immediate();
	gr_clear();
	list.render(0.016f);
	EXPECT_TRUE(marked(0));
	EXPECT_TRUE(marked(1));
	EXPECT_TRUE(marked(2));
	// The list has no preview.
	gr_clear();
	list.render(0.016f, true);
	EXPECT_FALSE(marked(0));
}

TEST_F(WeaponsGl, NoSecondaryBanksShowNoneInThePrimaryNameColumn)
{
	ASSERT_TRUE(start(1024, 768));
	setup_panel();
	banks({Laser}, {});
	draw();
	const int name_y = Gy + Top_h + Sname_y;
	EXPECT_TRUE(text_at(Gx + Pname_x, name_y));
	EXPECT_FALSE(text_at(Gx + Sname_x + 5 * 5, name_y));
	banks({Laser}, {Missile});
	draw();
	// A three-letter name from the secondary name column instead.
	EXPECT_FALSE(text_at(Gx + Pname_x, name_y));
	EXPECT_TRUE(text_at(Gx + Sname_x, name_y));
}

TEST_F(WeaponsGl, TheReloadCountdownShowsForTheSelectedBankWhileItsWaitIsLong)
{
	ASSERT_TRUE(start(1024, 768));
	setup_panel();
	banks({Laser}, {Missile, Missile});
	const int name_y = Gy + Top_h + Sname_y;
	struct row {
		int wait_ms;
		int ammo;
		bool shown;
	};
	// 1499 ms counts as one second and shows, 400 ms is under half a second, and an empty bank
	// hides the countdown however long the wait is.
	const row rows[] = {{1499, 4, true}, {400, 4, false}, {1499, 0, false}};
	for (const row& r : rows) {
		SCOPED_TRACE(testing::Message() << r.wait_ms << " ms, ammo " << r.ammo);
		Ships[0].weapons.next_secondary_fire_stamp[0] = timestamp(r.wait_ms);
		Ships[0].weapons.secondary_bank_ammo[0] = r.ammo;
		draw();
		EXPECT_EQ(text_at(Gx + Sreload_x, name_y), r.shown);
		EXPECT_TRUE(text_at(Gx + Sunlinked_x, name_y)) << "the selection mark";
		EXPECT_FALSE(text_at(Gx + Sunlinked_x, name_y + Srow_h));
		EXPECT_FALSE(text_at(Gx + Sreload_x, name_y + Srow_h));
	}
	// Dual fire adds the second mark.
	Ships[0].flags.set(Ship::Ship_Flags::Secondary_dual_fire);
	draw();
	EXPECT_TRUE(text_at(Gx + Slinked_x, name_y));
}

TEST_F(WeaponsGl, ABallisticShipSwitchesEveryPieceToItsBallisticLayout)
{
	ASSERT_TRUE(start(1024, 768));
	setup_panel();
	banks({Laser}, {Missile});
	draw();
	EXPECT_TRUE(strip(Top_w, Gy + 1));
	// Index 1 selects the second value of each normal and ballistic pair. The top strip moves from
	// x = 299 to 329, while the other pieces stay put because both their frame offsets are 0.
	ballistic_hud_index = 1;
	draw();
	EXPECT_FALSE(strip(Top_w, Gy + 1));
	EXPECT_TRUE(strip(Top_w + 30, Gy + 1));
	// The other pieces had no ballistic image and draw their normal one.
	EXPECT_TRUE(strip(Stop_w, Gy + Top_h + 1));
}

TEST_F(WeaponsGl, AMissionFlashBrightensTheFirstRowInOnePhaseAndTheSecondInTheOther)
{
	ASSERT_TRUE(start(1024, 768));
	setup_panel();
	banks({Laser, Laser}, {Missile});
	// Both phases would pass lit, so the green value itself is read and compared.
	const auto green = [](int row) { return (pixel(Gx + Pname_x + 2, Gy + Pname_y + row * Row_h + 3) >> 8) & 0xFF; };
	// The phase holds while its toggle time has not come.
	panel.flash_duration = _timestamp(5000);
	panel.flash_next = _timestamp(5000);
	panel.flash_status = false;
	draw();
	const unsigned row0_dim_phase = green(0);
	const unsigned row1_dim_phase = green(1);
	EXPECT_GT(row0_dim_phase, row1_dim_phase);
	// Row 1 is compared with its own value from the other phase, which shows that the brightening
	// has moved to it.
	panel.flash_status = true;
	draw();
	EXPECT_GT(green(1), row1_dim_phase);
}

TEST_F(WeaponsGl, ThePreviewListsTheLayoutsWeaponsWithSampleCountsAndRegistersItsArea)
{
	ASSERT_TRUE(start(1024, 768));
	setup_panel();
	Weapon_info[Gun].wi_flags.set(Weapon::Info_Flags::Player_allowed);
	Weapon_info[Missile].wi_flags.set(Weapon::Info_Flags::Player_allowed);
	// The configuration screen's state is global and is put back at the end of the test.
	int saved_coords[6];
	std::copy(std::begin(HC_gauge_coordinates), std::end(HC_gauge_coordinates), saved_coords);
	const int saved_mode = HC_resize_mode;
	const int area[6] = {0, 1024, 0, 768, 1024, 768}; // the preview at scale 1 over the screen
	std::copy(std::begin(area), std::end(area), HC_gauge_coordinates);
	HC_resize_mode = GR_RESIZE_NONE;
	HC_gauge_mouse_coords.clear();
	const int saved_hud = HC_chosen_hud;
	// With no HUD chosen the lists under "default" are used. Gun alone gives the one primary row,
	// and the erased secondary entry brings out the four sample rows.
	HC_chosen_hud = -1;
	HC_hud_primary_weapons["default"] = {"Gun"};
	HC_hud_secondary_weapons.erase("default");

	gr_clear();
	panel.render(0.016f, true);
	// The preview draws in the configuration screen's colour of the gauge.
	const auto text_at = [](int x, int y) { return (pixel(x + 2, y + 3) & 0xFFFFFFu) != 0; };
	// These two hide the fixture's helpers of the same name, which accept green only; here a pixel
	// of whatever colour counts as drawn.
	const auto strip = [](int width, int y) { return (pixel(Gx + width - 1, y) & 0xFFFFFFu) != 0; };
	// One primary row, the ballistic one with its sample ammunition; no link mark in the preview.
	EXPECT_TRUE(text_at(Gx + Pammo_x - 5, Gy + Pname_y));
	EXPECT_FALSE(text_at(Gx + Plink_x, Gy + Pname_y));
	// Four secondary rows without a list, the first selected, each with its sample count.
	const int sname_y = Gy + Top_h + Sname_y;
	EXPECT_TRUE(text_at(Gx + Sunlinked_x, sname_y));
	EXPECT_FALSE(text_at(Gx + Sunlinked_x, sname_y + Srow_h));
	for (int row = 0; row < 4; ++row) {
		EXPECT_TRUE(text_at(Gx + Sammo_x - 5, sname_y + row * Srow_h)) << "row " << row;
	}
	// Four rows put the bottom piece at y = 100 + 20 + 12 + 3 × 9 = 159, because the secondary top
	// piece holds the first of them.
	const int bottom_y = Gy + Top_h + Stop_h + 3 * Srow_h;
	EXPECT_TRUE(strip(Bottom_w, bottom_y + 1));
	ASSERT_EQ(HC_gauge_mouse_coords.size(), 1u);
	// The mouse area spans the widest piece, x 200 to 350, and runs down to the end of the
	// six-pixel bottom piece at y = 165.
	EXPECT_EQ(HC_gauge_mouse_coords[0].second, BoundingBox(Gx, Gx + Bottom_w, Gy, bottom_y + 6));

	HC_hud_primary_weapons.erase("default");
	HC_chosen_hud = saved_hud;
	HC_gauge_mouse_coords.clear();
	std::copy(std::begin(saved_coords), std::end(saved_coords), HC_gauge_coordinates);
	HC_resize_mode = saved_mode;
}

} // namespace
