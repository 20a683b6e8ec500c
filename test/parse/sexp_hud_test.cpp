// The HUD operators act on the player's gauges and the HUD's switches; the test reads back what
// the gauges will draw from.

#include "ship_ops_fixture.h"

#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"

namespace shipops {
namespace {

// Replaces the default gauges with three known ones: a custom gauge named "Score", the threat
// gauge and the message gauge. Formulas address them by name, and the tests read the results
// through custom_ and threat_, which point into default_hud_gauges without owning anything.
class SexpHudTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		saved_gauges_ = std::move(default_hud_gauges);
		// A moved-from container has no guaranteed contents, so it is emptied explicitly before
		// the test gauges go in.
		default_hud_gauges.clear();
		auto custom = TQX_polymorphic<HudGauge>::make<HudGauge>(56, 0, false, false, 0, 255, 255, 255);
		custom->custom_gauge = true;
		strcpy_s(custom->custom_name, "Score");
		// Four frames leave room for the frame 3 that hud-set-frame selects later.
		custom->custom_frame.num_frames = 4;
		// The pointer has to be taken before the move, which leaves the local variable without the
		// gauge.
		custom_ = custom.get();
		default_hud_gauges.push_back(std::move(custom));
		// A built-in: the threat gauge (type 33) at its configuration position 19.
		auto threat = TQX_polymorphic<HudGauge>::make<HudGauge>(33, 19, false, false, 0, 255, 255, 255);
		threat_ = threat.get();
		default_hud_gauges.push_back(std::move(threat));
		default_hud_gauges.push_back(TQX_polymorphic<HudGauge>::make<HudGaugeMessages>());
		HUD_init();
	}
	void TearDown() override
	{
		// Putting the saved gauges back drops the test's own, so custom_ and threat_ must not be
		// used from here on. HUD_init follows so that the HUD starts again from the restored list.
		default_hud_gauges = std::move(saved_gauges_);
		HUD_config.gauge_colors.erase("Builtin::ThreatGauge");
		HUD_init();
		HUD_set_coords_screen_base_res = {-1, -1};
		ShipOpsTest::TearDown();
	}
	TQX_vector<TQX_polymorphic<HudGauge>> saved_gauges_;
	HudGauge* custom_ = nullptr;
	HudGauge* threat_ = nullptr;
};

TEST_F(SexpHudTest, SwitchesAndLimits)
{
	run("( hud-disable 1 )");
	EXPECT_TRUE(hud_disabled());
	run("( hud-disable 0 )");
	EXPECT_FALSE(hud_disabled());
	run("( hud-disable-except-messages 1 )");
	EXPECT_TRUE(hud_disabled_except_messages());
	run("( hud-force-sensor-static ( true ) )");
	EXPECT_TRUE(Sensor_static_forced);
	// A negative range ends up as 0 instead of being stored.
	run_warned("( hud-set-max-targeting-range -100 )");
	EXPECT_EQ(Hud_max_targeting_range, 0);
	run("( hud-set-max-targeting-range 2500 )");
	EXPECT_EQ(Hud_max_targeting_range, 2500);

	run(R"(( hud-display-gauge 1 "warpout" ))");
	EXPECT_EQ(Sexp_hud_display_warpout, 1);
	run(R"(( hud-display-gauge 0 "WarpOut" ))");
	EXPECT_EQ(Sexp_hud_display_warpout, 0);
	// The values 0 and 1 are stored as they are, while a larger number becomes a timestamp that
	// many milliseconds ahead. The exact comparison with 5000 relies on the timestamp clock
	// standing still between the run and the reading.
	run(R"(( hud-display-gauge 5000 "warpout" ))");
	EXPECT_EQ(timestamp_until(Sexp_hud_display_warpout), 5000);
	run(R"(( hud-display-gauge 1 "radar" ))");
	EXPECT_NE(Sexp_hud_display_warpout, 1) << "only the warp-out box is handled";
}

TEST_F(SexpHudTest, SwitchesReplayOnClients)
{
	const auto bytes = as_host({"( hud-disable 1 )", "( hud-set-max-targeting-range 700 )",
	                            R"(( hud-display-gauge 1 "warpout" ))", "( hud-disable-except-messages 1 )"});
	// The host run has already changed these switches in the same process. They are reset here so
	// that the values read below come from replaying the bytes.
	HUD_init();
	as_client(bytes);
	EXPECT_TRUE(hud_disabled());
	EXPECT_EQ(Hud_max_targeting_range, 700);
	EXPECT_EQ(Sexp_hud_display_warpout, 1);
	EXPECT_TRUE(hud_disabled_except_messages());
}

TEST_F(SexpHudTest, CustomGaugeTexts)
{
	// The value 12 replaces $score in the message text, giving the "Points: 12" expected below.
	const int score = sexp_add_variable("12", "score", SEXP_VARIABLE_NUMBER);
	ASSERT_GE(score, 0);
	// The mission's messages follow the table's; earlier tests may leave stale entries past them.
	Messages.resize(static_cast<size_t>(Num_messages));
	ASSERT_TRUE(add_message("Brief", "Points: $score", -1, -1));
	struct text_case {
		const char* formula;
		const char* text;
	};
	// "Later" has not arrived, so hits-left yields no number and the gauge shows "NaN". The
	// message is found as "brief" although it was added as "Brief", so its name is matched without
	// regard to case.
	const text_case cases[] = {
	    {R"(( hud-set-text "Score" "Plain" ))", "Plain"},
	    {R"(( hud-set-text-num "Score" 42 ))", "42"},
	    {R"(( hud-set-text-num "Score" ( hits-left "Later" ) ))", "NaN"},
	    {R"(( hud-set-xstr "Score" "Hello" -1 ))", "Hello"},
	    {R"(( hud-set-message "Score" "brief" ))", "Points: 12"},
	    {R"(( hud-set-directive "Score" "Go" ))", "Go"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.formula);
		// Clearing the text first keeps a case from passing on what an earlier one left behind.
		custom_->updateCustomGaugeText("");
		run_warned(c.formula);
		EXPECT_EQ(custom_->getCustomGaugeText(), c.text);
	}
}

TEST_F(SexpHudTest, MissingGaugesAndMessagesWarn)
{
	struct warn_case {
		const char* formula;
		const char* warning;
	};
	const warn_case cases[] = {
	    {R"(( hud-set-text "Nope" "x" ))", "Could not find a custom hud gauge named Nope"},
	    {R"(( hud-set-text-num "Nope" 1 ))", "Could not find a custom hud gauge named Nope"},
	    {R"(( hud-set-message "Nope" "Brief" ))", "Could not find a hud gauge named Nope"},
	    {R"(( hud-set-message "Score" "Nope" ))",
	     "sexp_hud_set_message couldn't find a message by the name of Nope in the mission"},
	    {R"(( hud-set-coords "Nope" 1 2 ))", "Could not find a hud gauge named Nope"},
	    {R"(( hud-set-color "Nope" 1 2 3 ))", "Could not find a hud gauge named Nope"},
	    {R"(( hud-reset-color "Score" ))", "HUD gauge Score does not have a built-in configured color!"},
	    {R"(( flash-hud-gauge "Scripting" ))", "HUD gauge 'Scripting' is not a legacy gauge; flashing is not supported"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.formula);
		// The recorder is emptied for each formula, so the count of one below belongs to that
		// formula alone.
		warnings.clear();
		run_warned(c.formula);
		EXPECT_EQ(warnings_containing(c.warning), 1);
	}
	// Two of the cases do name "Score"; neither the unknown message nor the refused colour reset
	// may leave text in it.
	EXPECT_EQ(custom_->getCustomGaugeText(), "");
}

TEST_F(SexpHudTest, PlaceFrameAndColour)
{
	run(R"(( hud-set-coords "Score" 100 50 ))");
	EXPECT_EQ(custom_->position[0], 100);
	EXPECT_EQ(custom_->position[1], 50);
	const int saved_w = gr_screen.center_w, saved_h = gr_screen.center_h;
	// With a base resolution set, coordinates scale by screen size over base: 2048 / 1024 and 1536
	// / 768 are both 2, so 100, 50 lands at 200, 100. Without one, the first run above used the
	// numbers unchanged.
	gr_screen.center_w = 2048;
	gr_screen.center_h = 1536;
	HUD_set_coords_screen_base_res = {1024, 768};
	run(R"(( hud-set-coords "Score" 100 50 ))");
	gr_screen.center_w = saved_w;
	gr_screen.center_h = saved_h;
	EXPECT_EQ(custom_->position[0], 200);
	EXPECT_EQ(custom_->position[1], 100);

	run(R"(( hud-set-frame "Score" 3 ))");
	EXPECT_EQ(custom_->getGaugeFrame(), 3);

	// Components are limited to 0 through 255: 300 becomes 255, -5 becomes 0 and 128 stays.
	run_warned(R"(( hud-set-color "THREAT_GAUGE" 300 -5 128 ))");
	EXPECT_EQ(threat_->gauge_color.red, 255);
	EXPECT_EQ(threat_->gauge_color.green, 0);
	EXPECT_EQ(threat_->gauge_color.blue, 128);
	// Alpha comes from the HUD setting and not from the formula; a setting of 8 would give (8 + 1)
	// * 16 = 144.
	EXPECT_EQ(threat_->gauge_color.alpha, (HUD_color_alpha + 1) * 16);
	EXPECT_TRUE(threat_->sexp_lock_color);
	// While sexp_lock_color is set, updateColor has no effect on the colour, so red stays 255
	// instead of becoming 1.
	threat_->updateColor(1, 1, 1, 1);
	EXPECT_EQ(threat_->gauge_color.red, 255) << "the mission's colour survives configuration changes";

	color configured{};
	gr_init_alphacolor(&configured, 10, 20, 30, 255);
	// The reset looks up the configured colour under this key. Red and blue are taken from it, but
	// alpha is again derived from HUD_color_alpha, so the 255 given above is not what the gauge
	// ends up with.
	HUD_config.gauge_colors["Builtin::ThreatGauge"] = configured;
	run(R"(( hud-reset-color "THREAT_GAUGE" ))");
	EXPECT_EQ(threat_->gauge_color.red, 10);
	EXPECT_EQ(threat_->gauge_color.blue, 30);
	EXPECT_EQ(threat_->gauge_color.alpha, HUD_color_alpha * 16 + 16);
}

TEST_F(SexpHudTest, ShowingAndHiding)
{
	run(R"(( hud-gauge-set-active "Score" ( false ) ))");
	EXPECT_FALSE(custom_->active);
	run(R"(( hud-set-custom-gauge-active ( true ) "Score" ))");
	EXPECT_TRUE(custom_->active);

	// Gauge types are switched through sexp_override, where true means hidden, whereas the named
	// custom gauges above use active. The custom gauge must stay untouched by a type switch.
	run(R"(( hud-activate-gauge-type "Threat indicator" ( false ) ))");
	EXPECT_TRUE(threat_->sexp_override);
	EXPECT_FALSE(custom_->sexp_override);
	// The unknown type is passed over and the name after it still takes effect.
	run(R"(( hud-set-builtin-gauge-active ( true ) "No such type" "Threat indicator" ))");
	EXPECT_FALSE(threat_->sexp_override);
}

TEST_F(SexpHudTest, ClearMessagesAndFlash)
{
	HUD_printf("Incoming");
	run("( hud-clear-messages )");
	EXPECT_TRUE(hud_last_message().empty());

	run(R"(( flash-hud-gauge "TARGER_MINI_ICON" ))");
	EXPECT_NE(hud_gauge_maybe_flash(23), -1);
	run(R"(( flash-hud-gauge "Threat indicator" ))");
	// 19 is the configuration position given to the threat gauge in SetUp. A result of -1 would
	// mean that no flash is running there.
	EXPECT_NE(hud_gauge_maybe_flash(19), -1);
	EXPECT_FALSE(threat_->flashExpiredSexp());

	const auto bytes = as_host({R"(( flash-hud-gauge "RADAR" ))"});
	HUD_init();
	as_client(bytes);
	EXPECT_NE(hud_gauge_maybe_flash(7), -1);
}

} // namespace
} // namespace shipops
