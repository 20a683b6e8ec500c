// The gauge base and the HUD frame without a renderer: construction, the switches that decide
// whether a gauge draws, colour selection, flashing, pop-ups, cockpit binding and lookups by name.

#include "ship/ship_instance_fixture.h"

#include <memory>

#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "mission/missionparse.h"
#include "osapi/dialogs.h"

namespace {

// Stands in for a drawing gauge and counts calls, so a test can tell a gauge that was merely
// prepared from one that was drawn. It inherits the base constructors, so it is built with the
// same arguments as a real gauge.
class CountingGauge : public HudGauge {
  public:
	using HudGauge::HudGauge;
	void render(float, bool) override { ++renders; }
	void preprocess() override { ++preprocessed; }
	int renders = 0;
	int preprocessed = 0;
};

// Gives each test an empty default gauge list, a fresh configuration and known view, detail and
// brightness settings, then puts the caller's list and configuration back.
class HudGaugeTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_config_ = HUD_config;
		// The list owns its gauges, so it is moved aside instead of copied; the clear that follows
		// makes sure the test starts from an empty list.
		saved_gauges_ = std::move(default_hud_gauges);
		default_hud_gauges.clear();
		Viewer_mode = 0;
		Game_detail_flags = 0xFFFFFFFFu;
		HUD_color_alpha = 8;
		HUD_config = HUD_CONFIG_TYPE();
		// Runs last so that it works on the fresh configuration and brightness level 8 set above.
		HUD_init();
	}
	void TearDown() override
	{
		// Replacing the list destroys the gauges a test added, so pointers from add_default must
		// not be used after this.
		default_hud_gauges = std::move(saved_gauges_);
		HUD_config = saved_config_;
		// These switches are not saved in SetUp; they go back to fixed values because several
		// tests change them.
		HUD_high_contrast = false;
		HUD_draw = 1;
		HUD_disable_except_messages = 0;
		Viewer_mode = 0;
		ShipInstanceTest::TearDown();
	}
	// A gauge that draws in every view, switched on.
	static std::unique_ptr<CountingGauge> gauge(int config = 19, bool message = false)
	{
		// The last three arguments are red, green and blue. The colour-lock test relies on green
		// starting at 255.
		auto g = std::make_unique<CountingGauge>(33, config, false, message, 0, 0, 255, 0);
		// A gauge is inactive after construction and would fail canRender for that reason alone.
		g->updateActive(true);
		return g;
	}
	// Adds an active gauge to the default list and returns a pointer that does not own it. The
	// list keeps the gauge alive until it is cleared or TearDown replaces it.
	CountingGauge* add_default(int config = 19, bool message = false)
	{
		auto holder = TQX_polymorphic<HudGauge>::make<CountingGauge>(33, config, false, message, 0, 0, 255, 0);
		holder->updateActive(true);
		auto* g = static_cast<CountingGauge*>(holder.get());
		default_hud_gauges.push_back(std::move(holder));
		return g;
	}
	HUD_CONFIG_TYPE saved_config_;
	TQX_vector<TQX_polymorphic<HudGauge>> saved_gauges_;
};

TEST_F(HudGaugeTest, ConstructionTakesTheBuiltinNumbersProperties)
{
	HudGauge ets(50, 13, false, false, 0, 10, 20, 30);
	EXPECT_EQ(ets.getConfigId(), "Builtin::PowerManagement");
	EXPECT_EQ(ets.getConfigName(), "power management");
	EXPECT_TRUE(ets.getConfigCanPopup());
	EXPECT_FALSE(ets.getConfigUseIffColor());
	EXPECT_EQ(ets.getColor().red, 10);
	// At the fixture's brightness level 8 this is 8 * 16 + 16 = 144.
	EXPECT_EQ(ets.getColor().alpha, 8 * 16 + 16);
	EXPECT_FALSE(ets.isActive()) << "the gauge table switches gauges on";

	// Red 300 is out of range, and the whole colour falls back to 255: green reads 255 too,
	// although the 20 passed for it was valid.
	HudGauge bad_colour(42, 24, false, false, 0, 300, 20, 30);
	EXPECT_EQ(bad_colour.getColor().red, 255);
	EXPECT_EQ(bad_colour.getColor().green, 255);
	EXPECT_TRUE(bad_colour.getConfigUseIffColor());
	EXPECT_FALSE(bad_colour.getConfigUseTagColor());
	HudGauge missile(47, 28, false, false, 0, 1, 2, 3);
	EXPECT_TRUE(missile.getConfigUseTagColor());

	HudGauge3DAnchor anchored(36, 0, true, false, 0, 1, 2, 3);
	anchored.initSlew(true);
	EXPECT_FALSE(anchored.reticle_follow) << "gauges drawn at projected points never slew";
	// The same call on a plain gauge does set the flag, so the false above is not initSlew
	// ignoring its argument.
	HudGauge slewing(33, 19, false, false, 0, 1, 2, 3);
	slewing.initSlew(true);
	EXPECT_TRUE(slewing.reticle_follow);
}

TEST_F(HudGaugeTest, CustomGaugesRegisterWithTheConfiguration)
{
	// The constructor itself enters the gauge in HUD_config under "Custom::" plus its name, with
	// the 7 passed first as its type.
	HudGauge custom(7, false, false, 1, 2, 3, "Speedo", "120", nullptr, 4, 5);
	EXPECT_TRUE(custom.isCustom());
	EXPECT_EQ(custom.getConfigId(), "Custom::Speedo");
	EXPECT_EQ(custom.getConfigName(), "Speedo");
	EXPECT_TRUE(HUD_config.is_gauge_visible("Custom::Speedo"));
	EXPECT_EQ(HUD_config.gauge_types["Custom::Speedo"], 7);
	EXPECT_EQ(custom.disabled_views, 0x7C5);

	// Changes the text at run time, so that initialize has something to undo.
	custom.updateCustomGaugeText("80");
	custom.initialize();
	EXPECT_EQ(custom.getCustomGaugeText(), "120") << "a mission start restores the table's text";

	std::vector<std::string> warnings;
	// The recorder points at a local vector, so it is detached right after the one constructor
	// under test. The count below then covers that constructor's warnings.
	os::dialogs::set_warning_recorder(&warnings);
	const std::string long_name(40, 'x');
	HudGauge longer(7, false, false, 1, 2, 3, long_name.c_str(), nullptr, nullptr, 0, 0);
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(std::string(longer.getCustomGaugeName()), std::string(31, 'x'));
	EXPECT_EQ(warnings.size(), 1u) << "a long table name is cut with a warning instead of ending the game";
}

TEST_F(HudGaugeTest, WhetherAGaugeDraws)
{
	struct row {
		const char* what;
		std::function<void(CountingGauge&)> setup;
		bool message;
		bool draws;
	};
	// Each row changes one condition, or a pair that must act together, on a gauge that would
	// otherwise draw.
	const row rows[] = {
		{"switched on", [](CountingGauge&) {}, false, true},
		{"mission override", [](CountingGauge& g) { g.updateSexpOverride(true); }, false, false},
		{"switched off", [](CountingGauge& g) { g.updateActive(false); }, false, false},
		{"HUD off", [](CountingGauge&) { hud_set_draw(0); }, false, false},
		{"HUD off, message gauge", [](CountingGauge&) { hud_set_draw(0); }, true, false},
		{"messages only", [](CountingGauge&) { hud_disable_except_messages(1); }, false, false},
		{"messages only, message gauge", [](CountingGauge&) { hud_disable_except_messages(1); }, true, true},
		{"HUD off and messages only, message gauge",
		 [](CountingGauge&) {
			 // Hiding the HUD alone also hides message gauges, as an earlier row shows; adding the
			 // messages-only switch brings them back.
			 hud_set_draw(0);
			 hud_disable_except_messages(1);
		 },
		 true, true},
		{"no HUD detail", [](CountingGauge&) { Game_detail_flags &= ~DETAIL_FLAG_HUD; }, false, false},
		{"disabled view",
		 [](CountingGauge& g) {
			 // The gauge's mask names the view and Viewer_mode selects it; the gauge is hidden
			 // because the two meet.
			 g.disabled_views = VM_DEAD_VIEW;
			 Viewer_mode = VM_DEAD_VIEW;
		 },
		 false, false},
		{"chase only outside chase", [](CountingGauge& g) { g.initChase_view_only(true); }, false, false},
		{"chase only in chase",
		 [](CountingGauge& g) {
			 g.initChase_view_only(true);
			 Viewer_mode = VM_CHASE;
		 },
		 false, true},
		{"pop-up not started", [](CountingGauge& g) { g.updatePopUp(true); }, false, false},
		{"pop-up started",
		 [](CountingGauge& g) {
			 // Marking the gauge as a pop-up makes drawing depend on a running timer. The clock
			 // does not move before the check, so the 1000 ms started next are still running.
			 g.updatePopUp(true);
			 g.startPopUp(1000);
		 },
		 false, true},
		{"scripted", [](CountingGauge& g) { g.updateScriptingOverride(true); }, false, false},
	};
	for (const row& r : rows) {
		// Rows change globals as well as their own gauge, so the globals are reset here or one row
		// would leak into the next.
		hud_set_draw(1);
		hud_disable_except_messages(0);
		Game_detail_flags = 0xFFFFFFFFu;
		Viewer_mode = 0;
		auto g = gauge(19, r.message);
		// A new gauge's timers run out a millisecond after it is made.
		advance(2);
		// Setup runs after the construction timers have expired, so a pop-up that counts as
		// running is one the row started itself.
		r.setup(*g);
		EXPECT_EQ(g->canRender(), r.draws) << r.what;
	}
}

TEST_F(HudGaugeTest, ThePowerGaugeIsHiddenOnAShipWithoutEnergyTransfer)
{
	object* objp = create();
	ASSERT_NE(objp, nullptr);
	Player_obj = objp;
	Player_ship = &ship_of_obj(objp);
	auto power = gauge(13);
	auto other = gauge(19);
	EXPECT_TRUE(power->canRender());
	// The flag is set after the gauge was built and shown to draw, so canRender has to read the
	// ship's state at each call. Gauge 19 is the control that must not react.
	Player_ship->flags.set(Ship::Ship_Flags::No_ets);
	EXPECT_FALSE(power->canRender());
	EXPECT_TRUE(other->canRender());
}

TEST_F(HudGaugeTest, BrightnessCodesAndFlashing)
{
	struct row {
		int code;
		bool high;
		int alpha;
	};
	// Negative codes pick named brightnesses, and high contrast raises -4, -3 and -2. Codes from 0
	// up give 15 times the code: 5 gives 75 and 15 gives 225.
	const row rows[] = {{-4, false, 120}, {-4, true, 190}, {-3, false, 220}, {-3, true, 255}, {-2, false, 80},
	                    {-2, true, 130},  {-1, false, 120}, {0, false, 0},    {5, false, 75},   {15, true, 225}};
	for (const row& r : rows) {
		HUD_high_contrast = r.high;
		auto g = gauge();
		advance(2);
		// Sets both the gauge's own colour and the renderer's current colour, hence the two
		// checks.
		g->setGaugeColor(r.code);
		EXPECT_EQ(g->getColor().alpha, r.alpha) << r.code << " " << r.high;
		EXPECT_EQ(gr_screen.current_color.alpha, r.alpha);
	}
	HUD_high_contrast = false;

	auto g = gauge();
	advance(2);
	// The result is -1 when no flash is running, 1 in the bright phase and 0 in the other.
	EXPECT_EQ(g->maybeFlashSexp(), -1);
	g->startFlashSexp();
	advance(1);
	g->setGaugeColor(-4);
	EXPECT_EQ(g->getColor().alpha, 220) << "a flash starts bright";
	// Counted from the start of the flash, the readings fall at 1, 101, 202 and 5102 ms: bright,
	// bright, not bright, and finished.
	advance(100);
	EXPECT_EQ(g->maybeFlashSexp(), 1);
	advance(101);
	EXPECT_EQ(g->maybeFlashSexp(), 0);
	advance(4900);
	EXPECT_EQ(g->maybeFlashSexp(), -1);
	EXPECT_TRUE(g->flashExpiredSexp());
}

TEST_F(HudGaugeTest, BuiltinNumbersFlashOnTheirOwnTimers)
{
	CountingGauge* threat = add_default(19);
	hud_gauge_start_flash(19);
	advance(2);
	EXPECT_EQ(hud_gauge_maybe_flash(19), 1);
	advance(100);
	// Number 7 starts 102 ms after 19. At the last pair of readings 19 is 204 ms into its flash
	// and 7 only 102 ms, so they differ if each keeps its own timer.
	hud_gauge_start_flash(7);
	advance(2);
	EXPECT_EQ(hud_gauge_maybe_flash(7), 1);
	EXPECT_EQ(hud_gauge_maybe_flash(19), 1);
	advance(100);
	EXPECT_EQ(hud_gauge_maybe_flash(19), 0);
	EXPECT_EQ(hud_gauge_maybe_flash(7), 1) << "7 toggled 100 ms later";
	EXPECT_FALSE(threat->flashExpiredSexp()) << "the list's gauges of the number flash too";
	EXPECT_EQ(hud_gauge_maybe_flash(4), -1);

	// The lambda is there because gr_init_alphacolor fills a colour through a pointer, while the
	// setter needs a finished value.
	HUD_config.set_gauge_color("Builtin::Radar", [] {
		color c;
		gr_init_alphacolor(&c, 1, 2, 3, 4);
		return c;
	}());
	// Code -4 would normally give 120; it gives 220 because number 7 is still flashing. The stored
	// alpha of 4 must survive, so the flash affects only the drawing colour.
	hud_set_gauge_color(7, -4);
	EXPECT_EQ(gr_screen.current_color.red, 1);
	EXPECT_EQ(gr_screen.current_color.alpha, 220) << "a number without a gauge still flashes its colour";
	EXPECT_EQ(HUD_config.get_gauge_color("Builtin::Radar").alpha, 4);
}

TEST_F(HudGaugeTest, ColourLocksFramesAndPopUps)
{
	auto g = gauge();
	// Two separate locks block updateColor, one from the configuration and one from the mission.
	// Each is tried alone, so the configuration lock is released before the mission lock is set.
	g->lockConfigColor(true);
	g->updateColor(1, 1, 1, 1);
	EXPECT_EQ(g->getColor().green, 255);
	g->lockConfigColor(false);
	g->sexpLockConfigColor(true);
	g->updateColor(1, 1, 1, 1);
	EXPECT_EQ(g->getColor().green, 255);
	g->initialize();
	g->updateColor(1, 1, 1, 1);
	EXPECT_EQ(g->getColor().green, 1) << "a mission start releases the mission's lock only";

	// With three frames the valid indices are 0 to 2; 3 and -1 are ignored and leave frame 2 in
	// place.
	g->custom_frame.num_frames = 3;
	g->setGaugeFrame(2);
	g->setGaugeFrame(3);
	g->setGaugeFrame(-1);
	EXPECT_EQ(g->getGaugeFrame(), 2);

	CountingGauge* weapons = add_default(16);
	advance(2);
	// The gauge's own pop-up flag is not enough: hud_gauge_popup_start also asks the
	// configuration, so the first start has no effect.
	weapons->updatePopUp(true);
	hud_gauge_popup_start(16, 500);
	EXPECT_FALSE(weapons->popUpActive()) << "not a pop-up gauge in the configuration";
	HUD_config.set_gauge_popup("Builtin::WeaponsDisplay", true);
	EXPECT_TRUE(hud_gauge_is_popup(16));
	hud_gauge_popup_start(16, 500);
	EXPECT_TRUE(weapons->popUpActive());
	advance(501);
	EXPECT_FALSE(weapons->popUpActive());

	HUD_color_alpha = 2;
	// The default colours are built from the brightness level, so they must be rebuilt after each
	// change to it.
	HUD_init_colors();
	gr_set_color_fast(&HUD_color_defaults[9]);
	hud_set_dim_color();
	EXPECT_EQ(gr_screen.current_color.alpha, HUD_color_defaults[9].alpha) << "level 2 or lower keeps the colour";
	HUD_color_alpha = 15;
	HUD_init_colors();
	// Level 15 is brought down to 13. The table's alphas still span 16 at index 0 to 255 at index
	// 15.
	EXPECT_EQ(HUD_color_alpha, 13);
	EXPECT_EQ(HUD_color_defaults[15].alpha, 255);
	EXPECT_EQ(HUD_color_defaults[0].alpha, 16);
}

TEST_F(HudGaugeTest, CockpitDisplayBinding)
{
	auto screen = gauge();
	auto bound = gauge();
	bound->initCockpitTarget("", 1, 2, 3, 4, 5, 6);
	EXPECT_EQ(bound->canvas_w, -1) << "an empty name binds nothing";
	// The arguments after the name are the offset 10, 20, the size 100 by 50 and the canvas size,
	// where 0 means use the target's size.
	bound->initCockpitTarget("mfd", 10, 20, 100, 50, 0, 0);
	EXPECT_EQ(bound->canvas_w, 100) << "no canvas size: the target's";

	cockpit_display other;
	strcpy_s(other.name, "other");
	other.target = 7;
	cockpit_display mfd;
	strcpy_s(mfd.name, "mfd");
	mfd.target = 9;
	mfd.offset[0] = 3;
	mfd.offset[1] = 4;
	// Displays are matched by name, so neither a display with another name nor a null pointer
	// changes the binding.
	bound->setCockpitTarget(&other);
	bound->setCockpitTarget(nullptr);
	EXPECT_EQ(bound->texture_target, -1);
	bound->setCockpitTarget(&mfd);
	EXPECT_EQ(bound->texture_target, 9);
	// The display's own offset is added to the gauge's: 10 + 3 = 13 and 20 + 4 = 24.
	EXPECT_EQ(bound->display_offset_x, 13);
	EXPECT_EQ(bound->display_offset_y, 24);

	// A gauge draws only in the pass for its own target: an unbound one when the target is -1, the
	// bound one when it is 9.
	EXPECT_TRUE(screen->setupRenderCanvas(-1));
	EXPECT_FALSE(screen->setupRenderCanvas(9));
	EXPECT_FALSE(bound->setupRenderCanvas(-1));
	EXPECT_FALSE(bound->setupRenderCanvas(7));
	EXPECT_TRUE(bound->setupRenderCanvas(9));
	bound->resetCockpitTarget();
	EXPECT_FALSE(bound->setupRenderCanvas(9));
}

TEST_F(HudGaugeTest, MissionStartAndTheScreenPass)
{
	CountingGauge* drawn = add_default(19);
	CountingGauge* hidden = add_default(7);
	// Leaves state from an earlier mission on the gauge and the HUD, which the HUD_init below must
	// clear.
	hidden->updateSexpOverride(true);
	hidden->sexpLockConfigColor(true);

	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	hud_set_draw(0);
	Hud_max_targeting_range = 900;
	HUD_init();
	// The mission is global and the fixture does not restore it, so the flag is removed as soon as
	// HUD_init has read it.
	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
	EXPECT_TRUE(HUD_high_contrast) << "full-nebula missions start in high contrast";
	EXPECT_FALSE(hud_disabled());
	EXPECT_EQ(Hud_max_targeting_range, 0);
	EXPECT_FALSE(hidden->sexp_override);
	EXPECT_FALSE(hidden->sexp_lock_color);

	// HUD_init has just lifted the override, so the gauge must be switched off to stay undrawn in
	// the pass below.
	hidden->updateActive(false);
	hud_render_all(0.016f);
	EXPECT_EQ(drawn->renders, 1);
	EXPECT_EQ(drawn->preprocessed, 1);
	EXPECT_EQ(hidden->renders, 0);
	EXPECT_EQ(hidden->preprocessed, 1) << "every gauge of the list prepares, drawn or not";
}

TEST_F(HudGaugeTest, GaugesByName)
{
	CountingGauge* threat = add_default(19);
	auto custom = TQX_polymorphic<HudGauge>::make<HudGauge>(7, false, false, 1, 2, 3, "Score", nullptr, nullptr, 0, 0);
	// Taken before the move into the list, because the holder is empty afterwards.
	HudGauge* score = custom.get();
	default_hud_gauges.push_back(std::move(custom));

	EXPECT_EQ(hud_get_default_gauge_index("THREAT_GAUGE"), 0);
	EXPECT_EQ(hud_get_default_gauge_index("Threat indicator"), 0) << "the gauge type name, without case";
	EXPECT_EQ(hud_get_default_gauge_index("threat_gauge"), -1) << "legacy names compare exactly";
	EXPECT_EQ(hud_get_gauge("THREAT_GAUGE", false), threat);
	EXPECT_EQ(hud_get_gauge("score", false), score);
	EXPECT_EQ(hud_get_custom_gauge("SCORE", false), score);
	EXPECT_EQ(hud_get_gauge("nothing", false), nullptr);
	EXPECT_EQ(hud_alignment_lookup("Left"), 1);
	EXPECT_EQ(hud_alignment_lookup("RIGHT"), 2);
	// An unknown alignment name gives 0 instead of an error.
	EXPECT_EQ(hud_alignment_lookup("middle"), 0);

	// Two gauges of the player's class with one configuration name: the later one is found.
	object* objp = create();
	ASSERT_NE(objp, nullptr);
	Player_ship = &ship_of_obj(objp);
	// This is a reference to the shared list for ship class 0, which the fixture does not save, so
	// the test empties it at the end.
	auto& list = hud_class_gauges(0);
	list.push_back(TQX_polymorphic<HudGauge>::make<CountingGauge>(33, 4, false, false, 0, 1, 2, 3));
	list.push_back(TQX_polymorphic<HudGauge>::make<CountingGauge>(33, 4, false, false, 0, 1, 2, 3));
	EXPECT_EQ(hud_get_gauge("mission time", false), list[1].get());
	Player_ship = nullptr;
	list.clear();
}

} // namespace
