// The status gauges' texts and state: mission clock, time factor and ping texts, the text warning
// rules, the objective and subspace notices, and the animations gauges draw by time.

#include "ship/ship_instance_fixture.h"

#include <memory>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "hud/hud_status.h"
#include "localization/localize.h"
#include "parse/sexp.h"
#include "playerman/player.h"

namespace {

// Times and factors are passed as 16.16 fixed point, hence the multiplication by 65536.
TEST(HudStatusTexts, ClockFactorAndPing)
{
	struct clock_case {
		double seconds;
		int padding;
		const char* want;
	};
	// Fractions are cut, not rounded: 3599.9 stays at 59:59. Minutes never roll over into hours,
	// so 7322.5 seconds is 122 minutes and 2 seconds. The padding is added in seconds: 59 + 2 = 61
	// gives 01:01.
	for (const clock_case& c : {clock_case{0.0, 0, "00:00"}, clock_case{3599.9, 0, "59:59"},
	                            clock_case{3600.0, 0, "60:00"}, clock_case{59.0, 2, "01:01"},
	                            clock_case{7322.5, 0, "122:02"}}) {
		char out[32];
		hud_mission_time_text(out, static_cast<fix>(c.seconds * 65536.0), c.padding);
		EXPECT_STREQ(out, c.want) << c.seconds;
	}
	struct factor_case {
		float factor;
		const char* want;
	};
	// Factors of one and above are expected as a whole number after an x, those below one with two
	// decimals.
	for (const factor_case& c : {factor_case{1.0f, "x1"}, factor_case{0.5f, "0.50"}, factor_case{4.0f, "x4"},
	                             factor_case{0.25f, "0.25"}}) {
		char out[32];
		hud_time_compression_text(out, static_cast<fix>(c.factor * 65536.0f));
		EXPECT_STREQ(out, c.want) << c.factor;
	}
	char ping[50];
	// The two values sit on either side of the limit: 999 is still written out, 1000 is not.
	hud_ping_text(ping, 999);
	EXPECT_STREQ(ping, "999 ms");
	hud_ping_text(ping, 1000);
	EXPECT_STREQ(ping, "> 1 sec");
}

// Flash text, notices and timers are globals, so the fixture brings them to rest before each test
// and stops the notices again afterwards.
class HudStatusTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// Player points at a member of the fixture, so TearDown has to clear it before the fixture
		// is destroyed.
		Player = &pilot_;
		saved_sounds_ = Snds;
		// Sixty blank entries stand in for the sound table; the copy taken above is put back in
		// TearDown.
		Snds.assign(60, game_snd());
		hud_init_text_flash_gauge();
		hud_objective_message_init();
		hud_stop_objective_notify();
		hud_stop_subspace_notify();
		// A stamp that has already elapsed, so no abort notice from an earlier test is still being
		// held.
		HUD_abort_subspace_timer = TIMESTAMP::immediate();
		Sexp_hud_display_warpout = 0;
	}
	void TearDown() override
	{
		Player = nullptr;
		Snds = saved_sounds_;
		Sexp_hud_display_warpout = 0;
		hud_stop_objective_notify();
		hud_stop_subspace_notify();
		ShipInstanceTest::TearDown();
	}
	player pilot_;
	TQX_vector<game_snd> saved_sounds_;
};

TEST_F(HudStatusTest, AnEmpWarningHoldsAndALaunchWarningNeverReplaces)
{
	hud_start_text_flash(XSTR("Emp", 1670), 1000, 200);
	hud_start_text_flash("Collision", 2000, 200);
	EXPECT_STREQ(Hud_text_flash, "Emp") << "a running EMP warning stays";
	// One millisecond past the warning's 1000, so it no longer blocks a new one.
	advance(1001);
	hud_start_text_flash("Collision", 2000, 200);
	EXPECT_STREQ(Hud_text_flash, "Collision");
	EXPECT_EQ(Hud_text_flash_interval, 200);
	// Collision was started for 2000 ms and no time has passed since, so it is still running.
	// Launch gives way to it, while Blast below replaces it at once.
	hud_start_text_flash("Launch", 500, 100);
	EXPECT_STREQ(Hud_text_flash, "Collision") << "a launch warning never replaces a running one";
	hud_start_text_flash("Blast", 500, 100);
	EXPECT_STREQ(Hud_text_flash, "Blast");

	// Text longer than the buffer is cut to 500 characters instead of being refused.
	const std::string long_text(600, 'w');
	hud_start_text_flash(long_text.c_str(), 500, 100);
	EXPECT_EQ(strlen(Hud_text_flash), 500u);
	// A null text is accepted and leaves the warning empty.
	hud_start_text_flash(nullptr, 0, 0);
	EXPECT_STREQ(Hud_text_flash, "");
}

TEST_F(HudStatusTest, TextWarningFlashesOnItsInterval)
{
	HudGaugeTextWarnings gauge;
	gauge.initialize();
	hud_start_text_flash("Collision", 1000, 200);
	std::vector<bool> phases;
	// Samples are taken at 0, 100, 200, 300 and 400 ms. With an interval of 200 the text is bright
	// for the first two, dim for the next two and bright again at 400.
	for (int t = 0; t < 5; ++t) {
		phases.push_back(gauge.maybeTextFlash());
		advance(100);
	}
	EXPECT_EQ(phases, (std::vector<bool>{true, true, false, false, true}));
}

TEST_F(HudStatusTest, TwoGoalChangesGiveOneNoticeUntilSevenSecondsAfterTheSecond)
{
	hud_add_objective_messsage(0, 1);
	hud_update_objective_message();
	EXPECT_TRUE(hud_objective_notify_active());
	// The second change comes at 3000 ms and restarts the seven seconds. The check at 9900 ms is
	// past the first notice's end but only 6900 after the second; at 10100 ms it is 7100 after,
	// and the notice is gone.
	advance(3000);
	hud_add_objective_messsage(1, 0);
	hud_update_objective_message();
	// There is one display slot, and the later change has taken it over.
	EXPECT_EQ(Objective_display.goal_type, 1);
	advance(6900);
	hud_update_objective_message();
	EXPECT_TRUE(hud_objective_notify_active());
	advance(200);
	hud_update_objective_message();
	EXPECT_FALSE(hud_objective_notify_active());
}

TEST_F(HudStatusTest, WarpOutHidesTheObjectiveAndAnAbortShowsForOneAndAHalfSeconds)
{
	hud_add_objective_messsage(0, 1);
	pilot_.control_mode = PCM_WARPOUT_STAGE2;
	hud_update_objective_message();
	EXPECT_TRUE(hud_subspace_notify_active());
	EXPECT_FALSE(hud_objective_notify_active()) << "no objective notice during the warp-out";

	// Leaving the warp-out mode first makes the abort the only reason for the subspace notice to
	// stay up. It is then probed at 1400 and 1600 ms, around its limit of 1500.
	pilot_.control_mode = 0;
	hud_subspace_notify_abort();
	advance(1400);
	hud_update_objective_message();
	EXPECT_TRUE(hud_subspace_notify_active()) << "still showing the abort";
	advance(200);
	hud_update_objective_message();
	EXPECT_FALSE(hud_subspace_notify_active());
	// The update before this one ended the subspace notice. Some 1600 ms have passed since the
	// goal change, well within the objective's seven seconds.
	hud_update_objective_message();
	EXPECT_TRUE(hud_objective_notify_active()) << "the objective notice gets the rest of its time";

	Sexp_hud_display_warpout = timestamp(500);
	hud_update_objective_message();
	EXPECT_TRUE(hud_subspace_notify_active());
	// The stamp was set 500 ms ahead, so after 600 the update finds it elapsed and resets it to 0,
	// the value for no request.
	advance(600);
	hud_update_objective_message();
	EXPECT_EQ(Sexp_hud_display_warpout, 0) << "the operator's display time ran out";
}

TEST_F(HudStatusTest, LagAndNoticeFlashHelpers)
{
	HudGaugeLag lag;
	EXPECT_FALSE(lag.maybeFlashLag(false)) << "starts elapsed";
	// Flashing runs for 1400 ms. With the argument true the state flips every 100 ms, which gives
	// the alternating pattern below.
	lag.startFlashLag(1400);
	std::vector<bool> fast;
	for (int i = 0; i < 4; ++i) {
		fast.push_back(lag.maybeFlashLag(true));
		advance(100);
	}
	EXPECT_EQ(fast, (std::vector<bool>{true, false, true, false}));
	// Together with the 400 ms spent in the loop this is 1800, past the end of the flash.
	advance(1400);
	EXPECT_FALSE(lag.maybeFlashLag(true));
}

TEST_F(HudStatusTest, AnOverlongAnimationNameIsCutWithAWarning)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	hud_anim ha;
	hud_anim_init(&ha, 3, 4, "an-animation-name-that-is-much-too-long");
	EXPECT_EQ(std::string(ha.filename), std::string("an-animation-name-that-is-much-too-long").substr(0, 31));
	EXPECT_EQ(ha.sx, 3);
	// Initialising only records name and place; no frames are loaded yet.
	EXPECT_EQ(ha.first_frame, -1);
	EXPECT_EQ(warnings.size(), 1u);
}

// Animations over the stub renderer, from a folder of generated files.
class HudAnimTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// The stub renderer overwrites the global screen and its function pointers, so the whole
		// structure is copied and put back in TearDown.
		saved_screen_ = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		folder_ = std::make_unique<bmtest::ImageFolder>();
		os::dialogs::set_warning_recorder(&warnings_);
	}
	void TearDown() override
	{
		// The recorder points at a member of the fixture and must be detached before that goes
		// away.
		os::dialogs::set_warning_recorder(nullptr);
		folder_.reset();
		gr_screen = saved_screen_;
	}
	// Writes an animation of 4 by 2 pixels whose frames differ in their last byte. The palette is
	// all black, which is enough because the tests look at timing and return values, not at
	// pixels.
	void put_ani(const std::string& name, int frames, int fps)
	{
		const imgtest::bytes palette(768, 0);
		std::vector<imgtest::bytes> packed;
		for (int i = 0; i < frames; ++i) {
			packed.push_back(imgtest::bytes{3, 0x80 | 8, static_cast<uint8_t>(i + 1)});
		}
		folder_->put("data/maps/" + name + ".ani", imgtest::ani(4, 2, fps, palette, packed));
	}
	std::unique_ptr<bmtest::ImageFolder> folder_;
	std::vector<std::string> warnings_;
	screen saved_screen_;
};

TEST_F(HudAnimTest, PlaysOnceOrHoldsAndFailsCleanly)
{
	put_ani("blink", 4, 10);
	hud_anim once;
	hud_anim_init(&once, 0, 0, "blink");
	// The first render loads the animation by itself: total_time becomes 4 frames / 10 per second
	// = 0.4.
	EXPECT_EQ(hud_anim_render(&once, 0.1f), 1);
	EXPECT_FLOAT_EQ(once.total_time, 0.4f);
	// Elapsed time adds up over the calls: 0.1, then 0.35, still under 0.4, then 0.45, which is
	// past the end and returns 0.
	EXPECT_EQ(hud_anim_render(&once, 0.25f), 1);
	EXPECT_EQ(hud_anim_render(&once, 0.1f), 0) << "finished";
	// The copy keeps the loaded frames and starts again from time zero. One second is well past
	// 0.4, so only the hold argument keeps it drawing.
	hud_anim held = once;
	held.time_elapsed = 0.0f;
	EXPECT_EQ(hud_anim_render(&held, 1.0f, 0, 0, 1), 1) << "held on its last frame";

	hud_anim missing;
	hud_anim_init(&missing, 0, 0, "nothere");
	EXPECT_EQ(hud_anim_load(&missing), -1);
	// A failed load makes rendering return 0, the same as a finished animation, so callers need no
	// separate check.
	EXPECT_EQ(hud_anim_render(&missing, 0.1f), 0);
	ASSERT_FALSE(warnings_.empty());
	EXPECT_NE(warnings_.back().find("Couldn't load hud animation for file 'nothere'"), std::string::npos);
}

} // namespace
