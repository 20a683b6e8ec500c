/*
 * Moves a fake microsecond counter by hand and checks what game_set_frametime and the time stop
 * calls leave in the frame globals. Times are 16.16 fixed point, so 65536 ticks make one second.
 * The fixture sets Last_time to 0, so a test that measures a span first makes one call to set the
 * base, then advances the clock and calls again. The globals are shared by the tests, and the
 * fixture resets them before and after each one.
 */
#include "shell_fixture.h"

#include "gamesequence/gamesequence.h"

namespace {

using shelltest::ShellClockTest;

class FrameTimeTest : public ShellClockTest {};

// With Last_time at 0 there is no earlier frame to measure from, so a fixed step is used: 65536 /
// 30 = 2184.53, cut to 2184.
TEST_F(FrameTimeTest, FirstFrameIsAThirtiethWhateverTheClockSays)
{
	Framerate_cap = 0;
	game_set_frametime(GS_STATE_MAIN_MENU);
	EXPECT_EQ(Frametime, 2184);
	EXPECT_FLOAT_EQ(flRealframetime, 2184 / 65536.0f);
	EXPECT_EQ(Last_time, timer_get_fixed_seconds());
}

TEST_F(FrameTimeTest, CapRaisesShortFramesToTheMinimum)
{
	game_set_frametime(GS_STATE_MAIN_MENU);
	// 2 ms is about 131 ticks, well under the 546 that a cap of 120 allows, so the minimum decides
	// the result.
	advance_ms(2);
	game_set_frametime(GS_STATE_MAIN_MENU);
	EXPECT_EQ(Frametime, 546); // 65536 / 120
	EXPECT_FLOAT_EQ(flRealframetime, 546 / 65536.0f);

	Framerate_cap = 15;
	advance_ms(2);
	game_set_frametime(GS_STATE_MAIN_MENU);
	EXPECT_EQ(Frametime, 65536 / 15);
}

TEST_F(FrameTimeTest, NoCapWithTheSwitchOrACapOfZero)
{
	for (int variant = 0; variant < 2; ++variant) {
		// Variant 0 sets the switch and keeps a cap of 120; variant 1 clears the switch and sets
		// the cap to 0. Either one alone has to lift the minimum.
		Cmdline_NoFPSCap = variant == 0;
		Framerate_cap = variant == 0 ? 120 : 0;
		// Makes the next call a first frame again, so the second variant does not measure from the
		// first one's clock.
		Last_time = 0;
		game_set_frametime(GS_STATE_MAIN_MENU);
		const fix before = Last_time;
		advance_ms(2);
		game_set_frametime(GS_STATE_MAIN_MENU);
		EXPECT_EQ(Frametime, Last_time - before) << variant;
		EXPECT_LT(Frametime, 546) << variant;
	}
}

TEST_F(FrameTimeTest, OverlongFrameIsClampedAndLogged)
{
	Framecount = 7;
	game_set_frametime(GS_STATE_MAIN_MENU);
	// 600 ms is past the quarter-second limit, so the frame becomes 65536 / 4 = 16384 ticks, while
	// the log line still gives the measured 0.600.
	advance_ms(600);
	logged([] { game_set_frametime(GS_STATE_MAIN_MENU); });
	EXPECT_FLOAT_EQ(flRealframetime, 0.25f);
	EXPECT_EQ(Frametime, 16384);
	EXPECT_TRUE(log_contains("Frame  7 too long!!: frametime = 0.600 (0.600)"));
}

TEST_F(FrameTimeTest, PreEntryStepsAQuarterSecondOnlyInFlight)
{
	Pre_player_entry = true;
	game_set_frametime(GS_STATE_GAME_PLAY);
	EXPECT_EQ(Frametime, 16384);
	// Taken after the first frame, so the difference below holds one frame's jump and not two.
	const int stamp = timestamp();
	advance_ms(20);
	game_set_frametime(GS_STATE_GAME_PLAY);
	EXPECT_EQ(Frametime, 16384);
	// Game time jumps ahead by the quarter second on top of its own 20 ms.
	EXPECT_GE(timestamp() - stamp, 250 + 20);

	const fix before = Last_time;
	advance_ms(20);
	// Pre_player_entry is still set here; the state alone turns the fixed step off, and the frame
	// is the measured 20 ms, about 1310 ticks.
	game_set_frametime(GS_STATE_BRIEFING);
	EXPECT_EQ(Frametime, Last_time - before);
	EXPECT_NE(Frametime, 16384);
}

} // namespace

namespace {

using shelltest::ShellClockTest;

class TimeCompressionTest : public ShellClockTest {
  protected:
	// Runs uncapped 100 ms frames until the factor settles; returns the frames taken.
	static int run_until_settled(int limit)
	{
		Framerate_cap = 0;
		// The starting factor and the target bound each step, so a ramp that overshoots in either
		// direction fails at the frame where it happens.
		const fix start = Game_time_compression;
		int frames = 0;
		while (Game_time_compression != Desired_time_compression && frames < limit) {
			advance_ms(100);
			game_set_frametime(GS_STATE_GAME_PLAY);
			++frames;
			EXPECT_LE(Game_time_compression, std::max(Desired_time_compression, start));
			EXPECT_GE(Game_time_compression, std::min(Desired_time_compression, start));
		}
		return frames;
	}
};

TEST_F(TimeCompressionTest, RampReachesTheTargetExactly)
{
	Framerate_cap = 0;
	game_set_frametime(GS_STATE_GAME_PLAY);
	// Going from 1.0 to 4.0 in two seconds is 1.5 per second, or 98304 in fixed point. At 100 ms a
	// frame that takes about 20 frames, give or take one for rounding.
	set_time_compression(4.0f, 2.0f);
	EXPECT_EQ(Desired_time_compression, 262144);
	EXPECT_EQ(Time_compression_change_rate, 98304);
	const int frames = run_until_settled(100);
	EXPECT_EQ(Game_time_compression, 262144);
	EXPECT_NEAR(frames, 20, 1);

	set_time_compression(0.5f, 1.0f);
	EXPECT_LT(Time_compression_change_rate, 0);
	run_until_settled(100);
	EXPECT_EQ(Game_time_compression, 32768);
}

TEST_F(TimeCompressionTest, JumpWithoutRampAndScaledFrames)
{
	Framerate_cap = 0;
	game_set_frametime(GS_STATE_GAME_PLAY);
	change_time_compression(2.0f);
	EXPECT_EQ(Desired_time_compression, 131072);
	advance_ms(100);
	game_set_frametime(GS_STATE_GAME_PLAY);
	EXPECT_EQ(Game_time_compression, 131072);
	EXPECT_NEAR(flFrametime, 2 * flRealframetime, 1e-4);

	// A factor of zero would scale the frame to 0 ticks, which is where the lower limit of one
	// tick shows.
	set_time_compression(0.0f, 0.0f);
	advance_ms(100);
	game_set_frametime(GS_STATE_GAME_PLAY);
	EXPECT_EQ(Frametime, 1); // never below one tick

	lock_time_compression(true);
	EXPECT_TRUE(Time_compression_locked);
}

TEST_F(TimeCompressionTest, OverallTotalWrapsBeforeAdding)
{
	// This is 32767 * 65536, which leaves less than one second of room in a signed 32-bit value.
	// Adding 2184 would still fit, so the total has to restart on nearing the limit, not on
	// passing it.
	FrametimeOverall = 2147418112;
	game_set_frametime(GS_STATE_MAIN_MENU);
	EXPECT_EQ(game_get_overall_frametime(), Frametime);
}

TEST_F(TimeCompressionTest, StoppedTimeNeverShowsAsFrameTime)
{
	Framerate_cap = 0;
	game_set_frametime(GS_STATE_GAME_PLAY);
	advance_ms(10);
	game_stop_time(false);
	EXPECT_TRUE(game_time_is_stopped());
	EXPECT_TRUE(timestamp_is_paused());
	advance_ms(5000);
	// A focus resume cannot lift the game's own stop.
	game_start_time(true);
	// A focus stop made while the game's own stop holds adds no second hold: the game's start on
	// the next line gets time running.
	game_stop_time(true);
	game_start_time(false);
	EXPECT_FALSE(timestamp_is_paused());
	advance_ms(10);
	game_set_frametime(GS_STATE_GAME_PLAY);
	// 10 ms before the stop and 10 ms after it make 20 ms; the 5000 ms between them must not
	// count.
	EXPECT_NEAR(flRealframetime, 0.020f, 0.002f);
}

TEST_F(TimeCompressionTest, FocusResumeLeavesTheGamesStopInPlace)
{
	Framerate_cap = 0;
	game_set_frametime(GS_STATE_GAME_PLAY);
	advance_ms(10);
	game_stop_time(false);
	advance_ms(1000);
	// The unfocused poll's own short stop and start while a pause screen holds the time.
	game_stop_time(true);
	game_start_time(true);
	EXPECT_TRUE(game_time_is_stopped());
	advance_ms(3000);
	game_start_time(false);
	EXPECT_FALSE(game_time_is_stopped());
	advance_ms(10);
	game_set_frametime(GS_STATE_GAME_PLAY);
	EXPECT_NEAR(flRealframetime, 0.020f, 0.002f) << "the paused span is not frame time";
}

TEST_F(TimeCompressionTest, LevelInitStopsTimeAndZeroesMissionTime)
{
	Missiontime = 12345;
	game_time_level_init();
	EXPECT_TRUE(game_time_is_stopped());
	EXPECT_EQ(Missiontime, 0);
	game_time_level_close();
	EXPECT_FALSE(game_time_is_stopped());
	advance_ms(500);
	timer_start_frame();
	game_update_missiontime();
	// Half a second is 32768 ticks; the margin of 700 is about 11 ms.
	EXPECT_NEAR(Missiontime, 32768, 700);
}

} // namespace
