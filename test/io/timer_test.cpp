/*
 * Checks the real clock, the game-time and real-time stamps, and the pause, compression and
 * mission-time functions against a counter moved by hand. SetUp installs that counter before
 * starting the timer, and advance moves it and begins a frame. Game time is fixed at the start of
 * a frame, so a change to the clock shows only after the next timer_start_frame. TearDown undoes
 * the global state, since the timer and the compression factor are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "io/timer.h"
#include "vantor2/vantor2.h"

namespace {

// One counter tick is one microsecond. A real counter always moves a little between the timer's
// reads at start-up; the base read is one tick early to stand for that.
uint64 Fake_counter = 0;
// One-shot flag, armed just before timer_init: the next read returns one tick less and clears it,
// and later reads return Fake_counter itself.
bool Base_read_pending = false;
uint64 fake_counter()
{
	if (Base_read_pending) {
		Base_read_pending = false;
		return Fake_counter - 1;
	}
	return Fake_counter;
}

class TimerTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_counter = 5000000; // the counter does not start at zero
		timer_set_counter_source(fake_counter, 1000000);
		timer_close();
		Base_read_pending = true;
		timer_init();
		timer_start_frame();
	}
	void TearDown() override
	{
		Game_time_compression = 65536;
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}

	// Moves real time on by ms and starts a frame.
	static void advance(uint64 ms)
	{
		// One millisecond is 1000 ticks; without the new frame, game time would not move.
		Fake_counter += ms * 1000;
		timer_start_frame();
	}

	// Passes only if the call asserts and the text contains the message. A call that returns
	// normally is recorded as a failure, and an exception of another type escapes to the test
	// framework.
	static void expect_assert(const std::function<void()>& call, const char* message)
	{
		try {
			call();
			ADD_FAILURE() << "no assertion: " << message;
		} catch (const os::dialogs::AssertException& e) {
			EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
		}
	}
};

} // namespace

TEST_F(TimerTest, RealClockReadings)
{
	// The early base read puts the clock one microsecond ahead from the start, which the finer
	// readings show and the coarser ones round away.
	EXPECT_EQ(timer_get_microseconds(), 1u);
	Fake_counter += 2750000;
	EXPECT_EQ(timer_get_microseconds(), 2750001u);
	EXPECT_EQ(timer_get_nanoseconds(), 2750001000u);
	EXPECT_EQ(timer_get_milliseconds(), 2750);
	EXPECT_EQ(timer_get_seconds(), 2);
	// Fixed seconds have 16 fraction bits: 2.75 s is 2 * 65536 + 0.75 * 65536, and 0.75 * 65536 =
	// 49152.
	EXPECT_EQ(timer_get_fixed_seconds(), 2 * 65536 + 49152);
	EXPECT_EQ(timer_get_approx_seconds(), timer_get_fixed_seconds());

	timer_close();
	expect_assert([] { timer_get_milliseconds(); },
	              "Make sure you call timer_init before anything that uses timer functions!");
	expect_assert([] { timer_get_microseconds(); },
	              "This function can only be used when the timer system is initialized!");
}

TEST_F(TimerTest, StampsFromDelays)
{
	EXPECT_EQ(timestamp(), 0);
	EXPECT_TRUE(_timestamp(0).isImmediate());
	EXPECT_TRUE(_timestamp(-5).isNever());
	// As raw numbers 0 means never and 1 means immediate. At time 0 a delay of 1 would land on 1,
	// so the stamp is moved up to 2.
	EXPECT_EQ(_timestamp(1).value(), 2);
	EXPECT_EQ(timestamp(0), 1);
	EXPECT_EQ(timestamp(-1), 0);
	EXPECT_EQ(timestamp(1), 2);
	EXPECT_EQ(ui_timestamp(1).value(), 2);

	// Game time is now 1073741000. Adding 2000 passes the largest stamp, 1073741823, which is
	// subtracted: 1073743000 - 1073741823 = 1177.
	advance(1073741823 - 823);
	EXPECT_EQ(_timestamp(2000).value(), 1177);
	EXPECT_EQ(timestamp(2000), 1177);
	EXPECT_EQ(ui_timestamp(2000).value(), 1177);

	const int r = _timestamp_rand(10, 20).value();
	EXPECT_GE(r, 1073741000 + 10);
	EXPECT_LE(r, 1073741000 + 20);
}

TEST_F(TimerTest, ElapsedTests)
{
	advance(5000);
	const TIMESTAMP now = _timestamp();
	EXPECT_EQ(now.value(), 5000);
	EXPECT_TRUE(timestamp_elapsed(now));
	// The last-frame test is strict: a stamp equal to now does not count yet, though the plain
	// test accepts it, while 4999 counts for both.
	EXPECT_FALSE(timestamp_elapsed_last_frame(now));
	EXPECT_TRUE(timestamp_elapsed_last_frame(TIMESTAMP(4999)));
	EXPECT_FALSE(timestamp_elapsed(TIMESTAMP(5001)));

	for (const auto sentinel : {TIMESTAMP::never(), TIMESTAMP::invalid()}) {
		EXPECT_FALSE(timestamp_elapsed(sentinel));
		EXPECT_FALSE(timestamp_elapsed_last_frame(sentinel));
		EXPECT_FALSE(timestamp_elapsed_safe(sentinel, 1000));
	}
	EXPECT_TRUE(timestamp_elapsed(TIMESTAMP::immediate()));
	EXPECT_TRUE(timestamp_elapsed_last_frame(TIMESTAMP::immediate()));
	EXPECT_TRUE(timestamp_elapsed_safe(TIMESTAMP::immediate(), 1000));

	// More than delta - 100 ms ahead of now: the clock must have jumped back.
	EXPECT_FALSE(timestamp_elapsed_safe(TIMESTAMP(5900), 1000));
	// The limit is 5000 + 1000 - 100 = 5900: that stamp is still waited for, and 5901 is taken as
	// elapsed.
	EXPECT_TRUE(timestamp_elapsed_safe(TIMESTAMP(5901), 1000));
	EXPECT_FALSE(timestamp_elapsed_safe(5900, 1000));
	EXPECT_TRUE(timestamp_elapsed_safe(5901, 1000));
	EXPECT_TRUE(timestamp_elapsed_safe(4000, 1000));

	// Raw integers follow the same rules as stamps: 0 never elapses, 1 has always elapsed, and
	// others elapse once now reaches them.
	EXPECT_FALSE(timestamp_elapsed(0));
	EXPECT_TRUE(timestamp_elapsed(1));
	EXPECT_TRUE(timestamp_elapsed(5000));
	EXPECT_FALSE(timestamp_elapsed(5001));
	EXPECT_TRUE(timestamp_valid(2));
	EXPECT_FALSE(timestamp_valid(0));
}

TEST_F(TimerTest, UntilAndSince)
{
	advance(5000);
	// Until is the stamp minus now and turns negative for a past stamp; since is the reverse.
	EXPECT_EQ(timestamp_until(TIMESTAMP(7000)), 2000);
	EXPECT_EQ(timestamp_until(TIMESTAMP(3000)), -2000);
	EXPECT_EQ(timestamp_since(TIMESTAMP(3000)), 2000);
	// An immediate stamp counts as now, giving 0, rather than as the raw value 1, which would give
	// -4999.
	EXPECT_EQ(timestamp_until(TIMESTAMP::immediate()), 0);
	EXPECT_EQ(timestamp_since(TIMESTAMP::immediate()), 0);
	expect_assert([] { timestamp_until(TIMESTAMP::never()); }, "timestamp_until was called with a Never timestamp!");
	expect_assert([] { timestamp_since(TIMESTAMP::invalid()); },
	              "timestamp_since was called with an invalid timestamp!");
	expect_assert([] { ui_timestamp_until(UI_TIMESTAMP::never()); },
	              "ui_timestamp_until was called with a Never timestamp!");

	// The integer forms do not assert on 0 or less: they answer with the extremes, INT_MAX for
	// until and INT_MIN for since.
	EXPECT_EQ(timestamp_until(0), INT_MAX);
	EXPECT_EQ(timestamp_until(-4), INT_MAX);
	EXPECT_EQ(timestamp_until(1), 0);
	EXPECT_EQ(timestamp_until(7000), 2000);
	EXPECT_EQ(timestamp_since(0), INT_MIN);
	EXPECT_EQ(timestamp_since(1), 0);
	EXPECT_EQ(timestamp_since(3000), 2000);
}

TEST_F(TimerTest, DeltaMovesOnlyFiniteStamps)
{
	advance(5000);
	EXPECT_EQ(timestamp_delta(TIMESTAMP(6000), 500).value(), 6500);
	// The result is not clamped, so moving a stamp back past zero gives a negative value.
	EXPECT_EQ(timestamp_delta(TIMESTAMP(6000), -7000).value(), -1000);
	// Immediate is replaced by the current time before the shift, 5000 + 500, while never and
	// invalid pass through unchanged.
	EXPECT_EQ(timestamp_delta(TIMESTAMP::immediate(), 500).value(), 5500);
	EXPECT_TRUE(timestamp_delta(TIMESTAMP::never(), 500).isNever());
	EXPECT_FALSE(timestamp_delta(TIMESTAMP::invalid(), 500).isValid());
}

TEST_F(TimerTest, CompareDeltaAndInBetween)
{
	const auto imm = TIMESTAMP::immediate();
	const auto never = TIMESTAMP::never();
	struct Case {
		TIMESTAMP a, b;
		int compare;
		int delta;
	};
	// Immediate sorts first and never last. The delta is b minus a, with the extremes used only
	// between immediate and never. Otherwise the raw values are subtracted, so immediate to 5000
	// is 5000 - 1 = 4999, and 5000 to never is 0 - 5000 = -5000 although never sorts later.
	const Case cases[] = {
		{imm, never, -1, INT_MAX},
		{never, imm, 1, INT_MIN},
		{never, never, 0, 0},
		{imm, imm, 0, 0},
		{TIMESTAMP(5000), TIMESTAMP(7000), -1, 2000},
		{TIMESTAMP(7000), TIMESTAMP(5000), 1, -2000},
		{imm, TIMESTAMP(5000), -1, 4999},
		{TIMESTAMP(5000), never, -1, -5000},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(timestamp_compare(c.a, c.b), c.compare) << c.a.value() << " " << c.b.value();
		EXPECT_EQ(timestamp_get_delta(c.a, c.b), c.delta) << c.a.value() << " " << c.b.value();
		EXPECT_EQ(ui_timestamp_compare(UI_TIMESTAMP(c.a.value()), UI_TIMESTAMP(c.b.value())), c.compare);
	}

	EXPECT_TRUE(timestamp_in_between(TIMESTAMP(6000), TIMESTAMP(5000), TIMESTAMP(7000)));
	// The lower bound is included, and immediate is accepted as one.
	EXPECT_TRUE(timestamp_in_between(TIMESTAMP(5000), TIMESTAMP(5000), TIMESTAMP(7000)));
	EXPECT_TRUE(timestamp_in_between(TIMESTAMP(5000), imm, TIMESTAMP(7000)));
	EXPECT_FALSE(timestamp_in_between(TIMESTAMP(8000), TIMESTAMP(5000), TIMESTAMP(7000)));

	expect_assert([] { timestamp_compare(TIMESTAMP::invalid(), TIMESTAMP(3)); },
	              "timestamp_compare called with an invalid 't1' timestamp!");
	expect_assert([] { ui_timestamp_compare(UI_TIMESTAMP(3), UI_TIMESTAMP::invalid()); },
	              "ui_timestamp_compare called with an invalid 't2' timestamp!");
	expect_assert([] { timestamp_get_delta(TIMESTAMP::invalid(), TIMESTAMP::invalid()); },
	              "timestamp_get_delta called with an invalid before timestamp and an invalid after timestamp.. "
	              "This is a coder mistake, please report!");
	expect_assert([] { timestamp_get_delta(TIMESTAMP(3), TIMESTAMP::invalid()); },
	              "timestamp_get_delta called with an invalid after timestamp. This is a coder mistake, please report!");
	expect_assert([] { timestamp_in_between(TIMESTAMP(3), TIMESTAMP::never(), TIMESTAMP(5)); },
	              "timestamp_in_between was called with a Never 'before' timestamp!");
}

TEST_F(TimerTest, SystemPauseNeedsSystemResume)
{
	advance(1000);
	// The argument marks a system pause, which only timestamp_unpause(true) lifts; the ordinary
	// resume below must leave it in force.
	timestamp_pause(true);
	EXPECT_TRUE(timestamp_is_paused());
	advance(500);
	timestamp_unpause(false);
	EXPECT_TRUE(timestamp_is_paused());
	advance(500);
	EXPECT_EQ(timestamp(), 1000);
	// Real time keeps running under a pause.
	EXPECT_EQ(ui_timestamp().value(), 2000);

	timestamp_unpause(true);
	EXPECT_FALSE(timestamp_is_paused());
	// The paused 1000 ms are left out of game time, so it continues from 1000 to 1250.
	advance(250);
	EXPECT_EQ(timestamp(), 1250);

	// An ordinary pause is lifted by an ordinary resume.
	timestamp_pause(false);
	advance(300);
	timestamp_unpause(false);
	advance(50);
	// Only the 50 ms after the resume are added to 1250; the 300 paused ones are not.
	EXPECT_EQ(timestamp(), 1300);
}

TEST_F(TimerTest, GameTimeIsLatchedPerFrame)
{
	advance(100);
	// Moves the counter by 40 ms without starting a frame, so the stamp must stay at 100 until the
	// next one begins.
	Fake_counter += 40000;
	EXPECT_EQ(timestamp(), 100);
	timer_start_frame();
	EXPECT_EQ(timestamp(), 140);
}

TEST_F(TimerTest, TimeCompressionKeepsGameTimeContinuous)
{
	advance(3000);
	// The factor is fixed point with 65536 as normal speed, so 131072 doubles it. The update call
	// must follow each change so that time already passed keeps its value: 3000 stays 3000, and
	// the next 10000 ms add 20000.
	Game_time_compression = 131072;
	timestamp_update_time_compression();
	EXPECT_EQ(timestamp(), 3000);
	advance(10000);
	EXPECT_EQ(timestamp(), 23000);

	Game_time_compression = 65536;
	timestamp_update_time_compression();
	EXPECT_EQ(timestamp(), 23000);
	advance(1000);
	EXPECT_EQ(timestamp(), 24000);

	// Pausing under compression still stops game time.
	Game_time_compression = 32768;
	timestamp_update_time_compression();
	advance(1000);
	// At half speed 1000 real milliseconds add 500.
	EXPECT_EQ(timestamp(), 24500);
	timestamp_pause();
	advance(1000);
	EXPECT_EQ(timestamp(), 24500);
	timestamp_unpause();
	advance(1000);
	EXPECT_EQ(timestamp(), 25000);
}

TEST_F(TimerTest, MissionTime)
{
	advance(2000);
	timestamp_start_mission();
	advance(1500);
	EXPECT_EQ(timestamp_get_mission_time_in_microseconds(), 1500000u);
	EXPECT_EQ(timestamp_get_mission_time_in_milliseconds(), 1500);
	// 1.5 s in fixed point is 65536 + 32768.
	EXPECT_EQ(timestamp_get_mission_time(), 65536 + 32768);

	timestamp_offset_mission_time(2.5f);
	// The offset is in seconds and adds to the time run so far: 1500 + 2500 = 4000.
	EXPECT_EQ(timestamp_get_mission_time_in_milliseconds(), 4000);
}

TEST_F(TimerTest, ShiftingGameTime)
{
	advance(2000);
	// Adding to the pause offset takes time away, 2000 - 300 = 1700, and a new frame is needed to
	// see it.
	timestamp_adjust_pause_offset(300);
	timer_start_frame();
	EXPECT_EQ(timestamp(), 1700);
	expect_assert([] { timestamp_adjust_pause_offset(-5); }, "Pausing for a negative amount of time doesn't make sense.");

	// The paused-at counter is only set by a pause.
	timestamp_pause();
	advance(100);
	timestamp_unpause();
	timer_start_frame();
	EXPECT_EQ(timestamp(), 1700);

	// The first call takes seconds and the second microseconds: 1700 + 1500 = 3200, then 3200 -
	// 200 = 3000.
	timestamp_adjust_seconds(1.5f, FORWARD);
	timer_start_frame();
	EXPECT_EQ(timestamp(), 3200);
	timestamp_adjust_microseconds(200000, BACKWARD);
	timer_start_frame();
	EXPECT_EQ(timestamp(), 3000);

	timestamp_pause();
	expect_assert([] { timestamp_adjust_pause_offset(10); }, "This function is not needed if the game is actually paused.");
}

// Game-time and real-time stamps do not mix, and a raw integer is never taken as a stamp unasked.
static_assert(!std::is_convertible_v<int, TIMESTAMP>);
static_assert(!std::is_convertible_v<UI_TIMESTAMP, TIMESTAMP>);
// Convertibility is tested one way at a time, so the two stamp types need a check in each
// direction.
static_assert(!std::is_convertible_v<TIMESTAMP, UI_TIMESTAMP>);
static_assert(!std::is_convertible_v<TIMESTAMP, int>);
