// The supernova countdown: its stages, what stops it, the HUD figure and the console settings.

#include <gtest/gtest.h>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "starfield/supernova.h"
#include "test_util.h"

namespace {

// Drives the supernova countdown with a made-up clock, so that its stages can be checked without
// waiting. advance moves the clock and starts a frame, and supernova_process then moves the stage
// on by the time left. A test therefore has to call both, in that order, before it looks at the
// stage or the time. The game mode and the hit setting are global and are put back after each
// test.
uint64 Fake_now = 0;
uint64 fake_counter()
{
	return Fake_now;
}

class SupernovaTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_now = 1000000;
		// The counter runs at a million ticks a second, so one millisecond is 1000 ticks, as
		// advance assumes.
		timer_set_counter_source(fake_counter, 1000000);
		// The timer is closed and started again so that it takes its starting point from the fake
		// counter.
		timer_close();
		timer_init();
		timestamp_unpause(true);
		advance(1000);
		saved_mode_ = Game_mode;
		Game_mode = GM_NORMAL;
		supernova_level_init();
	}
	void TearDown() override
	{
		supernova_level_init();
		Game_mode = saved_mode_;
		Supernova_hits_at_zero = false;
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}
	static void advance(int ms)
	{
		Fake_now += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}
	static SUPERNOVA_STAGE stage() { return static_cast<SUPERNOVA_STAGE>(supernova_stage()); }

	int saved_mode_ = 0;
};

TEST_F(SupernovaTest, ShortCountdownPassesCloseAndHitInTwoFrames)
{
	supernova_start(4);
	// Four seconds is too short and is refused; five is accepted.
	EXPECT_FALSE(supernova_active());
	EXPECT_EQ(supernova_pct_complete(), -1.0f);

	supernova_start(5);
	ASSERT_EQ(stage(), SUPERNOVA_STAGE::STARTED);
	// The clock does not move between these two calls: each call goes forward one stage at most,
	// even when the time for the next has come.
	supernova_process();
	EXPECT_EQ(stage(), SUPERNOVA_STAGE::CLOSE);
	supernova_process();
	EXPECT_EQ(stage(), SUPERNOVA_STAGE::HIT);
	EXPECT_TRUE(supernova_camera_cut());

	supernova_stop();
	EXPECT_EQ(stage(), SUPERNOVA_STAGE::HIT) << "past the hit it cannot be stopped";

	advance(2100);
	supernova_process();
	EXPECT_EQ(stage(), SUPERNOVA_STAGE::TOOLTIME);
	advance(3000);
	supernova_process();
	EXPECT_EQ(stage(), SUPERNOVA_STAGE::DEAD1);
}

TEST_F(SupernovaTest, StopsBeforeTheHitAndNeverInMultiplayer)
{
	supernova_start(30);
	advance(10000);
	supernova_process();
	// 10 of 30 seconds have passed.
	EXPECT_NEAR(supernova_pct_complete(), 1.0f / 3.0f, 0.01f);
	supernova_stop();
	EXPECT_FALSE(supernova_active());

	Game_mode = GM_MULTIPLAYER;
	supernova_start(30);
	EXPECT_FALSE(supernova_active());
	Game_mode = GM_NORMAL;
	supernova_start(30);
	// The mode changes while the countdown is running, so this shows that stopping is refused too,
	// not just starting.
	Game_mode = GM_MULTIPLAYER;
	supernova_stop();
	EXPECT_TRUE(supernova_active());
}

TEST_F(SupernovaTest, HudCountsToTheHitWhenAsked)
{
	supernova_start(20);
	advance(15000);
	supernova_process();
	EXPECT_NEAR(supernova_hud_time_left(), 5.0f, 0.01f);
	Supernova_hits_at_zero = true;
	// 15 of 20 seconds are gone. The hit comes 5 seconds before the end, so a figure that counts
	// down to the hit is already at zero.
	EXPECT_NEAR(supernova_hud_time_left(), 0.0f, 0.01f);
}

TEST(SupernovaConsole, ValuesAreNeverNegative)
{
	EXPECT_NE(test::run_console_command("sn_dist -5").find("sn_distance set to 0.000000"), std::string::npos);
	EXPECT_NE(test::run_console_command("sn_dist status").find("sn_distance = 0.000000"), std::string::npos);
	test::run_console_command("sn_dist 300");
	EXPECT_NE(test::run_console_command("sn_part 50").find("sn_particles set to 50"), std::string::npos);
	test::run_console_command("sn_part 100");
}

} // namespace
