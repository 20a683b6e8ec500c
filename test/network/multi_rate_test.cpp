// Traffic statistics by kind (records found by name ignoring case, at most 32 a slot, the means
// of the last five one-second and per-frame samples) and the multiplayer mission clock, on a
// clock the test moves.

#include <string>

#include <gtest/gtest.h>

#include "io/timer.h"
#include "network/multi_rate.h"
#include "network/multi_time_manager.h"

namespace {

// Runs the timer on a counter of a million ticks a second, so one tick is one microsecond and no
// test waits for real time. Multi_rate is global, so every slot is reset both before and after a
// test.
class RateTest : public testing::Test {
  protected:
	void SetUp() override
	{
		now() = 1000000;
		// The counter source goes in before the timer is closed and started again, so that
		// timer_init begins on the test's time.
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		timer_start_frame();
		for (int i = 0; i < MAX_RATE_PLAYERS; ++i) {
			multi_rate_reset(i);
		}
	}
	void TearDown() override
	{
		for (int i = 0; i < MAX_RATE_PLAYERS; ++i) {
			multi_rate_reset(i);
		}
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}
	// A static inside a function lets counter, which is passed as a plain function pointer, read
	// the time without a fixture object.
	static uint64& now()
	{
		static uint64 t = 0;
		return t;
	}
	static uint64 counter() { return now(); }
	static void advance(int ms)
	{
		now() += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}
};

TEST_F(RateTest, KindsAreFoundIgnoringCaseAndASlotHoldsThirtyTwo)
{
	EXPECT_EQ(multi_rate_add(3, "udp", 10), 1);
	EXPECT_EQ(multi_rate_add(3, "UDP", 5), 1);
	EXPECT_STREQ(Multi_rate[3][0].type, "udp");
	EXPECT_EQ(Multi_rate[3][0].total_bytes, 15);
	EXPECT_EQ(Multi_rate[3][1].type[0], '\0');
	// "udp" already holds entry 0, so the loop starts at 1 and fills the remaining entries. After
	// that a new kind gets 0, while a known one is still found and counted.
	for (int i = 1; i < MAX_RATE_TYPES; ++i) {
		const std::string kind = "kind" + std::to_string(i);
		EXPECT_EQ(multi_rate_add(3, kind.c_str(), 1), 1) << i;
	}
	EXPECT_EQ(multi_rate_add(3, "thirty-third", 1), 0);
	EXPECT_EQ(multi_rate_add(3, "kind7", 1), 1) << "a known kind still counts";
	for (int slot : {-1, 12}) {
		EXPECT_EQ(multi_rate_add(slot, "udp", 1), 0);
	}
	EXPECT_EQ(multi_rate_add(0, "", 1), 0);
	EXPECT_EQ(multi_rate_add(0, nullptr, 1), 0);
	multi_rate_reset(3);
	EXPECT_EQ(Multi_rate[3][0].type[0], '\0');
	EXPECT_EQ(Multi_rate[3][0].stamp_second, -1);
}

TEST_F(RateTest, TheSecondMeanCoversTheLastFiveSeconds)
{
	multi_rate_add(0, "udp", 0);
	multi_rate_process(); // starts the one-second clock
	// Steps of 1001 ms pass the one-second mark each time, so every round closes one sample. Of
	// the six, the 100 drops out: (200 + 300 + 400 + 500 + 600) / 5 = 400, while the total keeps
	// all 2100 bytes.
	for (int second = 1; second <= 6; ++second) {
		multi_rate_add(0, "udp", 100 * second);
		advance(1001);
		multi_rate_process();
		if (second == 1) {
			EXPECT_FLOAT_EQ(Multi_rate[0][0].avg_second, 100.0f);
		}
	}
	EXPECT_FLOAT_EQ(Multi_rate[0][0].avg_second, 400.0f) << "200 to 600";
	EXPECT_EQ(Multi_rate[0][0].total_bytes, 2100);

	// Per frame: the mean of the last five frames.
	for (int bytes : {10, 20, 30, 40, 50, 60}) {
		multi_rate_add(0, "udp", bytes);
		multi_rate_process();
	}
	EXPECT_FLOAT_EQ(Multi_rate[0][0].avg_frame, 40.0f);
}

TEST_F(RateTest, AJoinersMissionClockRunsOnFromTheServersOnce)
{
	multiplayer_timing_info t;
	advance(10); // game time 0 is no moment
	t.set_mission_start_time();
	t.in_game_set_skip_time(12.5f);
	// The second skip must change nothing: 12.5 s plus the 2000 ms that pass gives 14500, where 99
	// s would give 101000.
	t.in_game_set_skip_time(99.0f);
	advance(2000);
	t.update_current_time();
	EXPECT_EQ(t.get_current_time(), 14500);
	advance(500);
	t.update_current_time();
	EXPECT_EQ(t.get_last_time(), 14500);
	EXPECT_EQ(t.get_current_time(), 15000);

	EXPECT_TRUE(t.is_most_recent_frame(3, 10));
	EXPECT_FALSE(t.is_most_recent_frame(3, 10));
	EXPECT_TRUE(t.is_most_recent_frame(3, 11));
	EXPECT_TRUE(t.is_most_recent_frame(4, 0)) << "each player has its own";
	EXPECT_FALSE(t.is_most_recent_frame(-1, 50));
	EXPECT_FALSE(t.is_most_recent_frame(12, 50));
}

} // namespace
