// The energy, ammunition, countermeasure, warhead and automatic mode gauges drawn by the OpenGL ES
// renderer at 1024x768 with a font of solid glyphs (4 lit columns and a gap each): the bars empty
// from the top, the texts appear and turn red when they should, the warhead symbols wrap into rows
// or give way to a number, and the toggles pick their frame.

#include "graphics/opengl/gl_fixture.h"

#include <memory>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/alphacolors.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudenergy.h"
#include "hud/hudhardpoints.h"
#include "hud/hudtarget.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "model/model.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

using gltest::GlRenderer;

// The clock of the tests, in a static that is handed out by reference. Time moves only when code
// writes through that reference, so a flash or a timestamp cannot run out between two draws.
uint64& fake_now()
{
	static uint64 now = 0;
	return now;
}
uint64 counter()
{
	return fake_now();
}

constexpr int X = 100, Y = 100;
constexpr int Bar_w = 10, Bar_h = 40;

// Builds a font in which text can be counted instead of read. The space has no lit column; each
// other glyph lights 4 of its 5 columns over all 7 rows, so any row through a text shows one run
// of lit columns per character. Glyphs are stored in code order from the space on, and none may be
// skipped.
std::string solid_font()
{
	graphicstest::qf_file f;
	f.first_ascii = ' ';
	f.nominal_w = 5;
	f.h = 7;
	f.glyphs.push_back({5, 1, std::vector<unsigned char>(7, 0)});
	// Up to 0xFF: the monospaced one of numbers lies above the printable range.
	for (int c = '!'; c <= 0xFF; ++c) {
		f.glyphs.push_back(graphicstest::solid(5, 4, 7));
	}
	return f.bytes();
}

// Works only on a frame cleared to black, where any channel above zero must come from the gauge.
bool inked(unsigned px)
{
	return px != 0;
}

// Sets up the smallest world the gauges can read: one ship in slot 0, which is the player's, one
// ship class, and two weapons, a laser in primary bank 0 and a missile in secondary bank 0. A test
// first calls start() and make_art(), then places a gauge, changes the ship's state, draws, and
// reads pixels back. The tables and globals replaced here are kept in members and restored in
// TearDown, so a new global changed in SetUp needs its counterpart there.
class HudEnergyGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		fake_now() = 1000000;
		// The counter has to be installed before the timer is closed and initialised again, so
		// that the timer takes its start from the fake clock.
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		// The clock moves on before the first frame starts, so that frame sees time passed since
		// the timer's start.
		fake_now() += 1000000;
		timer_start_frame();
		// Swapping with an empty member puts the loaded table aside without copying its entries.
		// The second swap in TearDown brings it back.
		saved_classes_.swap(Ship_info);
		Ship_info.resize(1);
		saved_weapons_.swap(Weapon_info);
		Weapon_info.resize(2);
		strcpy_s(Weapon_info[0].name, "Laser");
		Weapon_info[0].subtype = WP_LASER;
		strcpy_s(Weapon_info[1].name, "Rockeye");
		Weapon_info[1].subtype = WP_MISSILE;
		Objects[0].flags = {};
		Objects[0].type = OBJ_SHIP;
		Objects[0].instance = 0;
		Ships[0] = ship();
		Ships[0].objnum = 0;
		Ships[0].ship_info_index = 0;
		Ship_info[0].max_weapon_reserve = 100.0f;
		swp().num_primary_banks = 1;
		swp().current_primary_bank = 0;
		swp().primary_bank_weapons[0] = 0;
		swp().num_secondary_banks = 1;
		swp().current_secondary_bank = 0;
		swp().secondary_bank_weapons[0] = 1;
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		Player = &player_;
		saved_red_ = Color_bright_red;
		// Pure red has no green part, which lets the tests tell warning text from the gauges' own
		// green by channel.
		gr_init_alphacolor(&Color_bright_red, 255, 0, 0, 255);
		saved_ballistic_ = Cmdline_ballistic_gauge;
		Cmdline_ballistic_gauge = 0;
		hud_weapons_init();
		lcl_init(0);
	}
	void TearDown() override
	{
		Cmdline_ballistic_gauge = saved_ballistic_;
		Color_bright_red = saved_red_;
		Player_obj = nullptr;
		Player_ship = nullptr;
		Player = nullptr;
		Ships[0] = ship();
		Objects[0].type = OBJ_NONE;
		Ship_info.swap(saved_classes_);
		Weapon_info.swap(saved_weapons_);
		lcl_close();
		// Font and images go while the renderer still exists; the base class is torn down last.
		font::FontManager::close();
		images_.reset();
		timer_close();
		timer_set_counter_source(nullptr, 0);
		GlRenderer::TearDown();
	}
	static ship_weapon& swp() { return Ships[0].weapons; }

	// The images and font of every test: a 4-frame bar whose frames 0 and 2 are clear and 1 and
	// 3 solid, a solid symbol and a solid 4-frame toggle animation of bands.
	void make_art()
	{
		images_ = std::make_unique<bmtest::ImageFolder>();
		std::vector<imgtest::apng_frame> bar(4);
		for (int k = 0; k < 4; ++k) {
			// Odd frames are solid and even ones clear, so a lit pixel in the bar tells which kind
			// of frame it was taken from.
			bar[static_cast<size_t>(k)].img = imgtest::image::solid(Bar_w, Bar_h, k % 2 ? 0xFFFFFFFFu : 0x00000000u);
		}
		images_->put("data/hud/testbar.png", imgtest::apng(Bar_w, Bar_h, bar));
		// A bar taller than its clip height: its lowest rows always come from the full frame.
		std::vector<imgtest::apng_frame> tall(2);
		tall[0].img = imgtest::image::solid(Bar_w, Bar_h + 10, 0x00000000u);
		tall[1].img = imgtest::image::solid(Bar_w, Bar_h + 10, 0xFFFFFFFFu);
		images_->put("data/hud/tallbar.png", imgtest::apng(Bar_w, Bar_h + 10, tall));
		std::vector<imgtest::apng_frame> symbol(1);
		symbol[0].img = imgtest::image::solid(6, 6, 0xFFFFFFFFu);
		images_->put("data/hud/testwarhead.png", imgtest::apng(6, 6, symbol));
		std::vector<imgtest::apng_frame> toggle(4);
		for (int k = 0; k < 4; ++k) {
			imgtest::image img = imgtest::image::solid(32, 8, 0x00000000u);
			for (int y = 0; y < 8; ++y) {
				// Frame k lights only columns k * 8 to k * 8 + 7, for example 16 to 23 in frame 2.
				// One pixel per band is then enough to name the frame on screen.
				for (int x = k * 8; x < (k + 1) * 8; ++x) {
					uint8_t* p = img.at(x, y);
					p[0] = p[1] = p[2] = p[3] = 255;
				}
			}
			toggle[static_cast<size_t>(k)].img = img;
		}
		images_->put("data/hud/testtoggle.png", imgtest::apng(32, 8, toggle));
		const std::string qf = solid_font();
		images_->put("data/fonts/solid.qf", imgtest::bytes(qf.begin(), qf.end()));
		const auto loaded = font::FontManager::loadQFNTFont("solid.qf");
		ASSERT_NE(loaded.first, nullptr);
		loaded.first->computeFontMetrics();
		font::set_font(loaded.second);
	}
	template <typename G>
	static void place(G& gauge)
	{
		// The base resolution equals the screen size, so gauge coordinates are pixel coordinates
		// and the tests can add offsets directly to X and Y.
		gauge.initBaseResolution(1024, 768);
		gauge.initPosition(X, Y);
		gauge.updateColor(0, 255, 0);
	}
	static void draw(HudGauge& gauge)
	{
		// Without clearing, pixels of the previous draw would still count as lit.
		gr_clear();
		gauge.render(0.016f);
	}
	// The glyphs of the solid font in a row between x0 and x1: runs of lit columns.
	static int glyphs_in_row(int y, int x0, int x1)
	{
		// A run is counted where an unlit column is followed by a lit one. "30%" lights columns
		// 0-3, 5-8 and 10-13 and gives 3. A run that is already lit at x0 counts too, so the range
		// should start at or before the text.
		int runs = 0;
		bool in_run = false;
		for (int x = x0; x < x1; ++x) {
			const bool lit = inked(pixel(x, y));
			runs += lit && !in_run ? 1 : 0;
			in_run = lit;
		}
		return runs;
	}

	player player_;

  private:
	std::unique_ptr<bmtest::ImageFolder> images_;
	TQX_vector<ship_info> saved_classes_;
	TQX_vector<weapon_info> saved_weapons_;
	int saved_ballistic_ = 0;
	color saved_red_{};
};

// The text at (+40, +0) beside the bar; the bar itself in columns X to X + Bar_w.
void make_energy(HudGaugeWeaponEnergy& gauge)
{
	gauge.initBitmaps("testbar");
	// The clip height equals the bitmap height, so the energy level decides every row of the bar.
	// The text offset of 40 keeps the text clear of the bar's 10 columns.
	gauge.initEnergyHeight(Bar_h)->initTextOffsets(40, 0);
}

TEST_F(HudEnergyGl, WeaponEnergyTextShowsAtThirtyPercentAndTurnsRedBelowTen)
{
	ASSERT_TRUE(start(1024, 768, true));
	make_art();
	HudGaugeWeaponEnergy gauge;
	place(gauge);
	make_energy(gauge);
	ASSERT_EQ(gauge.Energy_bar.num_frames, 4);

	struct row {
		float energy;
		bool always;
		int glyphs; // 0: no text
		bool red;
	};
	// The reserve is 100, so the energies are also percentages. 30 still shows its text and 31
	// does not, which pins the limit; the glyph count includes the percent sign.
	const row rows[] = {
	    {30.0f, false, 3, false}, // "30%"
	    {31.0f, false, 0, false},
	    {31.0f, true, 3, false},
	    {100.0f, true, 4, false}, // "100%"
	    {5.0f, false, 2, true},   // "5%"
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.energy);
		Ships[0].weapon_energy = r.energy;
		gauge.initAlwaysShowText(r.always);
		draw(gauge);
		EXPECT_EQ(glyphs_in_row(Y + 3, X + 40, X + 80), r.glyphs);
		if (r.glyphs > 0) {
			// Column 41 lies inside the first glyph, which covers 40 to 43, so this reads the text
			// colour and not a gap.
			const unsigned px = pixel(X + 41, Y + 3);
			EXPECT_EQ(((px >> 16) & 0xFF) > 200 && ((px >> 8) & 0xFF) < 60, r.red) << std::hex << px;
		}
	}
}

TEST_F(HudEnergyGl, TheBarsEmptyFromTheTop)
{
	ASSERT_TRUE(start(1024, 768, true));
	make_art();
	HudGaugeWeaponEnergy energy;
	place(energy);
	make_energy(energy);
	// Half of the reserve leaves the upper 20 of the 40 rows to the clear frame. The checks read
	// rows 18 and 22, two to each side of the border, so rounding by a row does not matter.
	Ships[0].weapon_energy = 50.0f;
	draw(energy);
	const int cx = X + Bar_w / 2;
	EXPECT_FALSE(inked(pixel(cx, Y + Bar_h / 2 - 2)));
	EXPECT_TRUE(inked(pixel(cx, Y + Bar_h / 2 + 2)));

	// A weapon line flashing for want of energy brightens the bar in its bright phase only.
	const unsigned normal = (pixel(cx, Y + Bar_h - 2) >> 8) & 0xFF;
	// The fake clock stands still during this test, so the flash stays active over all the draws
	// below and only is_bright and the cause change.
	Weapon_flash_info.flash_duration[0] = timestamp(1000);
	Weapon_flash_info.flash_energy[0] = true;
	Weapon_flash_info.is_bright = 1;
	draw(energy);
	EXPECT_GT((pixel(cx, Y + Bar_h - 2) >> 8) & 0xFF, normal);
	Weapon_flash_info.is_bright = 0;
	draw(energy);
	EXPECT_EQ((pixel(cx, Y + Bar_h - 2) >> 8) & 0xFF, normal);
	Weapon_flash_info.is_bright = 1;
	Weapon_flash_info.flash_energy[0] = false;
	draw(energy);
	EXPECT_EQ((pixel(cx, Y + Bar_h - 2) >> 8) & 0xFF, normal) << "a flash of another cause";
	hud_weapons_init();

	// The text follows the top of the filled part.
	energy.initAlwaysShowText(true)->initMoveText(true);
	draw(energy);
	EXPECT_EQ(glyphs_in_row(Y + 3, X + 40, X + 80), 0);
	// With half the energy gone the filled part starts 20 rows down. The text moves by the same
	// 20, and three rows into it "50%" shows its 3 glyphs.
	EXPECT_EQ(glyphs_in_row(Y + Bar_h / 2 + 3, X + 40, X + 80), 3);

	// A ship class without an energy reserve draws no bar, unless it shows its ammunition.
	Ship_info[0].max_weapon_reserve = 0.01f;
	draw(energy);
	// The ship still holds 50 units of energy here; it is the class's reserve that hides the bar.
	EXPECT_FALSE(inked(pixel(cx, Y + Bar_h - 2)));
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Ballistic);
	energy.initShowBallistics(true);
	swp().primary_bank_ammo[0] = 0;
	// Ammunition over starting ammunition would be 0 / 0. The gauge treats that as full, which
	// also puts the moving text back at the gauge's top row.
	swp().primary_bank_start_ammo[0] = 0;
	draw(energy);
	EXPECT_TRUE(inked(pixel(cx, Y + 2))) << "no starting ammunition shows a full bar";
	EXPECT_EQ(glyphs_in_row(Y + 3, X + 40, X + 80), 1) << "the count \"0\"";
	// More than the bank started with, or a clip height beyond the bitmap, still shows one full bar.
	swp().primary_bank_ammo[0] = 300;
	// 300 of 100 would be three bars high. The fraction has to stop at one, or rows below the
	// bitmap would light up.
	swp().primary_bank_start_ammo[0] = 100;
	draw(energy);
	EXPECT_TRUE(inked(pixel(cx, Y + 2)));
	EXPECT_FALSE(inked(pixel(cx, Y + Bar_h + 2)));
	energy.initShowBallistics(false);
	energy.initEnergyHeight(Bar_h * 3);
	Ship_info[0].max_weapon_reserve = 100.0f;
	// With no energy the whole bitmap comes from the clear frame. The clip height of 120 must not
	// reach past its 40 rows.
	Ships[0].weapon_energy = 0.0f;
	draw(energy);
	EXPECT_FALSE(inked(pixel(cx, Y + 2)));
	EXPECT_FALSE(inked(pixel(cx, Y + Bar_h + 2)));

	// Empty fuel: the clip height's rows come from the empty frame, the rows below from the full one.
	HudGaugeAfterburner burner;
	place(burner);
	burner.initBitmaps("tallbar");
	// The bitmap is 50 rows high and only the first 40 follow the fuel. Row 45 therefore stays lit
	// even with an empty tank.
	burner.initEnergyHeight(Bar_h);
	Ship_info[0].flags.set(Ship::Info_Flags::Afterburner);
	Ship_info[0].afterburner_fuel_capacity = 10.0f;
	Ships[0].afterburner_fuel = 0.0f;
	draw(burner);
	EXPECT_FALSE(inked(pixel(cx, Y + 2)));
	EXPECT_FALSE(inked(pixel(cx, Y + Bar_h - 2)));
	EXPECT_TRUE(inked(pixel(cx, Y + Bar_h + 5)));
	// A class with an afterburner but no tank shows it empty instead of failing.
	Ship_info[0].afterburner_fuel_capacity = 0.0f;
	// Fuel is left while the capacity is zero, so the fraction would have a zero divisor. The
	// expected result is an empty bar.
	Ships[0].afterburner_fuel = 5.0f;
	draw(burner);
	EXPECT_FALSE(inked(pixel(cx, Y + 2)));
	Ship_info[0].flags.set(Ship::Info_Flags::Afterburner, false);
	draw(burner);
	EXPECT_FALSE(inked(pixel(cx, Y + Bar_h + 5))) << "no afterburner, no gauge";
}

TEST_F(HudEnergyGl, ArmedNamesListTheLinkedBanksFromTheGaugesTop)
{
	ASSERT_TRUE(start(1024, 768, true));
	make_art();
	HudGaugeWeaponEnergy gauge;
	place(gauge);
	make_energy(gauge);
	gauge.initArmedOffsets(60, 20, 12, true);
	Ships[0].weapon_energy = 100.0f;
	swp().num_primary_banks = 2;
	// Both banks hold the same laser, so each name has 5 glyphs and only its row tells what was
	// drawn.
	swp().primary_bank_weapons[1] = 0;
	auto names_at = [](int y) { return glyphs_in_row(y + 3, X + 60, X + 120); };

	draw(gauge);
	EXPECT_EQ(names_at(Y), 0);
	EXPECT_EQ(names_at(Y + 20), 5) << "the current bank's \"Laser\" at the offsets";

	Ships[0].flags.set(Ship::Ship_Flags::Primary_linked);
	draw(gauge);
	EXPECT_EQ(names_at(Y), 5) << "the first row at the gauge's own y";
	// The second linked name stands at the y offset plus one line height, 20 + 12. The offset row
	// itself stays empty once the banks are linked.
	EXPECT_EQ(names_at(Y + 20 + 12), 5);
	EXPECT_EQ(names_at(Y + 20), 0);

	// Right alignment ends the names at the offsets.
	gauge.initAlignments(HudAlignment::NONE, HudAlignment::RIGHT);
	draw(gauge);
	EXPECT_EQ(names_at(Y), 0);
	// "Laser" is 5 glyphs of 5 columns, so right aligned at 60 it starts at 35. The range from 30
	// to 60 holds all of it.
	EXPECT_EQ(glyphs_in_row(Y + 3, X + 30, X + 60), 5);
}

TEST_F(HudEnergyGl, TheBallisticDisplayGuardsEmptyStartsAndReserves)
{
	ASSERT_TRUE(start(1024, 768, true));
	make_art();
	Cmdline_ballistic_gauge = 1;
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Ballistic);
	// The reserve and the starting ammunition are both zero, so each bar's fraction would divide
	// by zero. The two cases end differently: no energy fill, but a full ammunition bar.
	Ship_info[0].max_weapon_reserve = 0.0f;
	swp().primary_bank_ammo[0] = 0;
	swp().primary_bank_start_ammo[0] = 0;
	HudGaugeWeaponEnergy gauge;
	place(gauge);
	make_energy(gauge);
	draw(gauge);
	// Rows from the column start (X + 10): "Energy", its bar, the bank's name, its ammunition bar.
	const int line_h = gr_get_font_height() + 1;
	const int energy_bar_y = Y + line_h;
	// From the energy bar to the ammunition bar it is 12 rows plus one text line for the bank's
	// name. A change of the gauge's spacing has to be repeated here.
	const int ammo_bar_y = energy_bar_y + 12 + line_h;
	EXPECT_GT(glyphs_in_row(Y + 3, X + 10, X + 60), 0) << "the \"Energy\" label";
	// The dim background alone where nothing fills a bar, brighter where something does.
	auto green = [](int x, int y) { return (pixel(x, y) >> 8) & 0xFF; };
	const int cx = X + 10;
	EXPECT_GT(green(cx + 50, energy_bar_y + 5), 0u) << "the background";
	// Column 99 is the reference: it shows the background even beside a full bar. Column 2 would
	// be among the first to fill, so equal shades mean an empty bar.
	EXPECT_EQ(green(cx + 2, energy_bar_y + 5), green(cx + 99, energy_bar_y + 5)) << "no energy to show";
	EXPECT_GT(green(cx + 97, ammo_bar_y + 4), green(cx + 99, ammo_bar_y + 4))
	    << "no starting ammunition shows a full bar";
	EXPECT_GT(green(cx + 3, ammo_bar_y + 4), green(cx + 99, ammo_bar_y + 4));
}

TEST_F(HudEnergyGl, WarheadSymbolsWrapIntoRowsOrGiveWayToTheCount)
{
	ASSERT_TRUE(start(1024, 768, true));
	make_art();
	HudGaugeWarheadCount gauge;
	place(gauge);
	gauge.initBitmap("testwarhead");
	// Cells are 10 by 10 and start 20 rows down, while the symbols are only 6 by 6. The gap of 4
	// columns keeps neighbours apart, so symbols can be counted as runs just like glyphs.
	gauge.initNameOffsets(0, 0)->initCountOffsets(0, 20)->initCountSizes(10, 10)->initMaxSymbols(6);
	gauge.initMaxColumns(4)->initTextAlign(HudAlignment::LEFT);
	// Both rows are read three rows below the top of their cells, at 20 + 3 and 30 + 3, inside the
	// 6-row symbols.
	const int row0 = Y + 23, row1 = Y + 33;
	auto symbols = [](int y) { return glyphs_in_row(y, X, X + 100); };

	// Six is the most that still shows as symbols. With 4 columns they split into 4 and 2; one
	// more, below, switches to the number.
	swp().secondary_bank_ammo[0] = 6;
	draw(gauge);
	EXPECT_EQ(symbols(row0), 4);
	EXPECT_EQ(symbols(row1), 2);
	EXPECT_GT(glyphs_in_row(Y + 3, X, X + 100), 0) << "the weapon's name";

	swp().secondary_bank_ammo[0] = 7;
	draw(gauge);
	EXPECT_EQ(glyphs_in_row(Y + 23, X, X + 100), 1) << "\"7\" instead of symbols";
	// The second symbol would cover columns 10 to 15, while the single digit ends at column 3.
	EXPECT_FALSE(inked(pixel(X + 15, row0)));
	EXPECT_EQ(symbols(row1), 0);

	// Right alignment grows to the left of the offsets.
	gauge.initCountOffsets(60, 20)->initTextAlign(HudAlignment::RIGHT);
	swp().secondary_bank_ammo[0] = 3;
	draw(gauge);
	// The three symbols start at 60, 50 and 40, each 6 columns wide. Column 33 would belong to a
	// fourth.
	EXPECT_TRUE(inked(pixel(X + 63, row0)));
	EXPECT_TRUE(inked(pixel(X + 43, row0)));
	EXPECT_FALSE(inked(pixel(X + 33, row0)));

	// No alignment: no texts, each row's symbols on one spot, rows still stepping down.
	gauge.initTextAlign(HudAlignment::NONE)->initMaxColumns(2);
	swp().secondary_bank_ammo[0] = 3;
	draw(gauge);
	EXPECT_EQ(glyphs_in_row(Y + 3, X, X + 100), 0);
	// The first two of the three symbols share one spot and the third starts the next row, so each
	// row shows a single run.
	EXPECT_EQ(symbols(row0), 1);
	EXPECT_EQ(symbols(row1), 1);
	swp().secondary_bank_ammo[0] = 9;
	draw(gauge);
	EXPECT_EQ(glyphs_in_row(Y + 23, X, X + 100), 0) << "no count either";

	swp().secondary_bank_ammo[0] = 0;
	draw(gauge);
	EXPECT_EQ(glyphs_in_row(Y + 3, X, X + 100), 0) << "an empty bank shows nothing";
}

TEST_F(HudEnergyGl, CountermeasuresAndTheTogglesShowTheirState)
{
	ASSERT_TRUE(start(1024, 768, true));
	make_art();
	HudGaugeCmeasures cm;
	place(cm);
	cm.initBitmaps("testwarhead");
	cm.initCountTextOffsets(20, 0)->initCountValueOffsets(60, 0);
	Ship_info[0].cmeasure_type = 0;
	Ships[0].cmeasure_count = 7;
	draw(cm);
	EXPECT_TRUE(inked(pixel(X + 2, Y + 2)));
	EXPECT_EQ(glyphs_in_row(Y + 3, X + 60, X + 100), 2) << "\"07\"";
	Ship_info[0].cmeasure_type = -1;
	draw(cm);
	EXPECT_FALSE(inked(pixel(X + 2, Y + 2))) << "a class without countermeasures";

	HudGaugeAutoTarget target;
	HudGaugeAutoSpeed speed;
	for (HudGauge* g : {static_cast<HudGauge*>(&target), static_cast<HudGauge*>(&speed)}) {
		// Both gauges get the same position, so band() and the text pixel below work for either.
		// Only one of them is on screen at a time, because draw() clears first.
		place(*g);
	}
	target.initBitmaps("testtoggle");
	speed.initBitmaps("testtoggle");
	target.initAutoTextOffsets(0, 20)->initTargetTextOffsets(30, 20)->initOnColor(255, 0, 0, 255);
	// The negative channel means that no off colour is used, so the text of the switched-off gauge
	// keeps the gauge's own green.
	speed.initAutoTextOffsets(0, 20)->initSpeedTextOffsets(30, 20)->initOffColor(-1, 0, 0, 255);
	EXPECT_FALSE(speed.Use_off_color);
	auto band = [](int k) { return inked(pixel(X + k * 8 + 4, Y + 4)); };
	struct row {
		HudGauge* gauge;
		int flags;
		int band;
		bool red_text;
	};
	// The two toggles share one animation: frames 0 and 1 are auto target off and on, 2 and 3 auto
	// speed off and on. The third row gives the speed gauge the other toggle's flag, which must
	// leave it off. Only the target gauge has an on colour, hence the single red text.
	const row rows[] = {
	    {&target, 0, 0, false},
	    {&target, PLAYER_FLAGS_AUTO_TARGETING, 1, true},
	    {&speed, PLAYER_FLAGS_AUTO_TARGETING, 2, false},
	    {&speed, PLAYER_FLAGS_AUTO_MATCH, 3, false},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.band);
		player_.flags = r.flags;
		draw(*r.gauge);
		for (int k = 0; k < 4; ++k) {
			EXPECT_EQ(band(k), k == r.band) << k;
		}
		// Column 31 is inside the first glyph of the second word, which starts at 30 for both
		// gauges.
		const unsigned text = pixel(X + 31, Y + 23);
		EXPECT_TRUE(inked(text));
		EXPECT_EQ(((text >> 8) & 0xFF) < 60, r.red_text) << std::hex << text;
	}
	Ships[0].flags.set(Ship::Ship_Flags::Primitive_sensors);
	draw(target);
	EXPECT_FALSE(band(0) || band(1)) << "primitive sensors hide the toggles";
}

} // namespace

namespace {

// The player's ship as a box of half extent 5, seen from 20 units away.
class HudHardpointsGl : public HudEnergyGl {
  protected:
	void TearDown() override
	{
		Color_bright_white = saved_white_;
		Color_bright_blue = saved_blue_;
		// The models are released before the base class closes the renderer. The pointers stay
		// null when a test stops before installing a model, so both are checked.
		if (missile_ != nullptr) {
			model_unload(missile_->id, 1);
		}
		if (pm_ != nullptr) {
			model_unload(pm_->id, 1);
		}
		HudEnergyGl::TearDown();
	}
	// One bank of the given points, each facing forward.
	static void set_bank(model_shared_array<w_bank>& banks, int* count, const std::vector<vec3d>& points)
	{
		// The array holds exactly one bank, and the count written at the end must agree with it,
		// since the caller passes the model's own bank counter.
		banks.reset(1);
		w_bank& bank = banks[0];
		bank.num_slots = static_cast<int>(points.size());
		bank.pnt = std::make_unique<vec3d[]>(points.size());
		bank.norm = std::make_unique<vec3d[]>(points.size());
		for (size_t i = 0; i < points.size(); ++i) {
			bank.pnt[i] = points[i];
			bank.norm[i] = vm_vec_new(0.0f, 0.0f, 1.0f);
		}
		*count = 1;
	}
	void SetUp() override
	{
		HudEnergyGl::SetUp();
		saved_white_ = Color_bright_white;
		saved_blue_ = Color_bright_blue;
		// Full white and full blue let the missile test look for exact pixel values.
		gr_init_alphacolor(&Color_bright_white, 255, 255, 255, 255);
		gr_init_alphacolor(&Color_bright_blue, 0, 0, 255, 255);
	}
	void make_ship()
	{
		model_load(nullptr);
		pm_ = model_test::install_mesh_model(22, qmf::box(5.0f));
		ASSERT_NE(pm_, nullptr);
		Ship_info[0].model_num = pm_->id;
		Ship_info[0].closeup_pos = vm_vec_new(0.0f, 0.0f, -20.0f);
		Ship_info[0].closeup_zoom = 0.5f;
		Objects[0].orient = vmd_identity_matrix;
		Objects[0].pos = vmd_zero_vector;
	}
	// Counts lit pixels; x1 and y1 lie just outside the window. The tests compare these totals
	// between draws of one view, so any extra pixel means something more was drawn.
	static int lit_in_window(int x0, int y0, int x1, int y1)
	{
		int n = 0;
		for (int y = y0; y < y1; ++y) {
			for (int x = x0; x < x1; ++x) {
				n += inked(pixel(x, y)) ? 1 : 0;
			}
		}
		return n;
	}

	polymodel* pm_ = nullptr;
	polymodel* missile_ = nullptr;
	color saved_white_{};
	color saved_blue_{};
};

TEST_F(HudHardpointsGl, TheShipShowsAsAnOutlineInsideItsWindowAndNothingInThePreview)
{
	ASSERT_TRUE(start(1024, 768, true));
	make_art();
	make_ship();
	HudGaugeHardpoints gauge;
	place(gauge);
	gauge.initSizes(150, 150)->initLineWidth(1.0f)->initViewDir(0)->initDrawOptions(false, true);
	// Without a secondary bank there are no missiles to draw, so each lit pixel belongs to the
	// outline.
	swp().num_secondary_banks = 0;
	draw(gauge);
	const int cx = X + 75, cy = Y + 75;
	EXPECT_FALSE(inked(pixel(cx, cy))) << "the silhouette's inside stays clear";
	EXPECT_GT(lit_in_window(X, Y, X + 150, Y + 150), 0) << "its outline";
	EXPECT_EQ(lit_in_window(X + 160, Y, X + 300, Y + 150), 0) << "nothing beside the window";
	EXPECT_EQ(lit_in_window(X, Y + 160, X + 150, Y + 300), 0) << "nothing below it";

	// draw() cannot be used here because it renders without the second argument, which asks for
	// the preview.
	gr_clear();
	gauge.render(0.016f, true);
	EXPECT_EQ(lit_in_window(X, Y, X + 150, Y + 150), 0) << "no preview";
}

} // namespace

namespace {

TEST_F(HudHardpointsGl, GunPointsWithoutAModelShowAsDotsAndLoadedMissilesAreDrawn)
{
	ASSERT_TRUE(start(1024, 768, true));
	make_art();
	make_ship();
	// Gun points and missile rails beside the hull, on both sides.
	set_bank(pm_->gun_banks, &pm_->n_guns, {vm_vec_new(-7.0f, 0.0f, 0.0f), vm_vec_new(7.0f, 0.0f, 0.0f)});
	set_bank(pm_->missile_banks, &pm_->n_missiles,
	         {vm_vec_new(-6.5f, 0.0f, 0.0f), vm_vec_new(6.5f, 0.0f, 0.0f), vm_vec_new(-6.5f, 0.0f, 3.0f),
	          vm_vec_new(6.5f, 0.0f, 3.0f)});
	missile_ = model_test::install_mesh_model(23, qmf::box(1.0f));
	ASSERT_NE(missile_, nullptr);
	Weapon_info[1].model_num = missile_->id;
	Ship_info[0].draw_secondary_models[0] = true;
	// One bank with 4 points, matching the 4 rails set above, each fully reloaded.
	Ships[0].secondary_point_reload_pct.init(1, 4, 1.0f);
	// An empty bank gives the pixel count of the bare outline, the base for each comparison that
	// follows.
	swp().secondary_bank_ammo[0] = 0;

	HudGaugeHardpoints gauge;
	place(gauge);
	gauge.initSizes(150, 150)->initLineWidth(1.0f)->initDrawOptions(false, true);
	draw(gauge);
	const int outline_only = lit_in_window(X, Y, X + 150, Y + 150);
	ASSERT_GT(outline_only, 0);

	swp().secondary_bank_ammo[0] = 2;
	draw(gauge);
	const int with_missiles = lit_in_window(X, Y, X + 150, Y + 150);
	EXPECT_GT(with_missiles, outline_only) << "the loaded missiles";
	// The next missile to fire is blue, the other white.
	int blue = 0, white = 0;
	for (int y = Y; y < Y + 150; ++y) {
		for (int x = X; x < X + 150; ++x) {
			const unsigned px = pixel(x, y);
			// Only exact matches count, so pixels blended at an edge are left out. One clean pixel
			// of each colour is enough for the checks.
			blue += px == 0x0000FFu ? 1 : 0;
			white += px == 0xFFFFFFu ? 1 : 0;
		}
	}
	EXPECT_GT(blue, 0);
	EXPECT_GT(white, 0);
	Ship_info[0].draw_secondary_models[0] = false;
	draw(gauge);
	// The two missiles are still loaded, so the return to exactly the outline's count comes from
	// the class setting alone.
	EXPECT_EQ(lit_in_window(X, Y, X + 150, Y + 150), outline_only) << "a bank the class does not show";

	// The first option turns on the gun points, the second the missiles. Weapon 0 is given no
	// model in this test, so its bank falls back to dots.
	gauge.initDrawOptions(true, false);
	draw(gauge);
	const int with_dots = lit_in_window(X, Y, X + 150, Y + 150);
	EXPECT_GT(with_dots, outline_only) << "a dot for each gun point of a bank without a model";
	EXPECT_EQ(lit_in_window(X + 160, Y, X + 300, Y + 150), 0);
}

} // namespace
