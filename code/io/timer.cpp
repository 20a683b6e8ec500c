/*
 * Two clocks are built here on one tick counter: a real-time clock that runs from timer_init, and
 * a game clock that can be paused, shifted and run at another rate. Game time is raw ticks, the
 * counter less an offset, latched by timer_start_frame and then scaled to microseconds, so
 * readings agree until the next latch. Mission time is game time less a stored start. Both kinds
 * of typed timestamp share one template that differs only in its source of the current
 * millisecond. timer_init must run first, and the state is plain file-level data with no locking.
 */
#include "io/timer.h"

#include "utils/Random.h"
#include "vantor2/vantor2.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// The widest floating-point type here keeps sub-tick precision for counters of many GHz.
using wide_float = long double;

// Largest stamp that stamp_from_delay stores as it is; a larger sum has this value subtracted.
constexpr int Timestamp_wrap = 0x3FFFFFFF;

// Wraps the SDL call in a function of the plain type that Counter_source can point to, whatever
// return type and calling convention SDL declares.
uint64 sdl_counter()
{
	return SDL_GetPerformanceCounter();
}

uint64 (*Counter_source)() = sdl_counter;
// Zero means that timer_init asks SDL for the frequency.
uint64 Counter_source_frequency = 0;

bool Timer_inited = false;
// Survives timer_close, so repeated init and close cycles register the exit handler once.
bool Timer_close_registered = false;
uint64 Timer_perf_counter_freq = 0;
// Counter value at timer_init; subtracting it makes real time start at zero.
uint64 Timer_base_value = 0;
wide_float Timer_to_nanoseconds = 0;
wide_float Timer_to_microseconds = 0;

bool Timestamp_is_paused = false;
// Set by a sudo pause; while it holds, an ordinary timestamp_unpause does nothing.
bool Timestamp_sudo_paused = false;
// Tick count, relative to the base, at which the running pause began; raw game time stays frozen
// there.
uint64 Timestamp_paused_at_counter = 0;
// Ticks to take off the real counter to get raw game time; it grows by the length of each pause.
uint64 Timestamp_offset_from_counter = 0;
// The only raw time that game_microseconds reads, which is why a pause or an adjustment shows up
// only after the next latch.
uint64 Timestamp_latched_raw = 0;

// Fixed point with 65536 as normal speed; kept to detect a change in Game_time_compression.
fix Timestamp_current_time_compression = 65536;
float Timestamp_time_compression_multiplier = 1.0f;
// Game microseconds gathered at earlier rates; the current multiplier applies only to ticks
// counted since the last rate change.
uint64 Timestamp_time_compression_microseconds_offset = 0;

uint64 Timestamp_microseconds_at_mission_start = 0;

uint64 get_performance_counter()
{
	Assertion(Timer_inited, "This function can only be used when the timer system is initialized!");
	return Counter_source() - Timer_base_value;
}

// Result is in ticks, before any time compression.
uint64 get_raw_game_time()
{
	if (Timestamp_is_paused) {
		return Timestamp_paused_at_counter - Timestamp_offset_from_counter;
	}
	return get_performance_counter() - Timestamp_offset_from_counter;
}

// With 2000000 gathered, 10000000 latched ticks at 0.1 microseconds per tick and a multiplier of
// 0.5, the result is 2000000 + 500000 = 2500000.
uint64 game_microseconds()
{
	return Timestamp_time_compression_microseconds_offset +
	       static_cast<uint64>(Timestamp_latched_raw * Timer_to_microseconds * Timestamp_time_compression_multiplier);
}

int game_milliseconds()
{
	return static_cast<int>(game_microseconds() / 1000);
}

// Returns the state as well as asserting it, so callers can fall back to 0 if the assertion does
// not stop the program.
bool check_inited()
{
	Assertion(Timer_inited, "Make sure you call timer_init before anything that uses timer functions!");
	return Timer_inited;
}

// A stamp delta_ms ahead of now; the values 0 and 1 are the never and immediate sentinels.
int stamp_from_delay(int now, int delta_ms)
{
	if (delta_ms < 0) {
		return 0;
	}
	if (delta_ms == 0) {
		return 1;
	}
	// Added in 64 bits, since now plus a large delay could overflow an int.
	int64 t = static_cast<int64>(now) + delta_ms;
	if (t > Timestamp_wrap) {
		t -= Timestamp_wrap;
	}
	// A real deadline must not land on a sentinel: at now 0 a delay of 1 gives 1, which would read
	// as immediate, so it becomes 2.
	if (t < 2) {
		t = 2;
	}
	return static_cast<int>(t);
}

// The typed operations are the same on both clocks apart from "now" and the names in reports.
template <typename Stamp>
struct stamp_ops {
	const char* name;
	int (*now)();

	// Never and invalid stamps come back unchanged, and an immediate one counts from now, since
	// its value 1 is no point in time.
	Stamp delta(Stamp stamp, int delta_ms) const
	{
		if (!stamp.isFinite()) {
			return stamp;
		}
		const int base = stamp.isImmediate() ? now() : stamp.value();
		return Stamp(base + delta_ms);
	}

	bool elapsed(Stamp stamp) const
	{
		if (!stamp.isFinite()) {
			return false;
		}
		return stamp.isImmediate() || now() >= stamp.value();
	}

	// Strictly in the past, unlike elapsed: a stamp of 500 at now 500 has elapsed but gives false
	// here, and gives true from 501 on.
	bool elapsed_last_frame(Stamp stamp) const
	{
		if (!stamp.isFinite()) {
			return false;
		}
		return stamp.isImmediate() || stamp.value() < now();
	}

	bool elapsed_safe(Stamp stamp, int delta_ms) const
	{
		if (!stamp.isFinite()) {
			return false;
		}
		if (stamp.isImmediate()) {
			return true;
		}
		const int t = now();
		// A stamp far ahead of now means the clock jumped back.
		return t >= stamp.value() || static_cast<int64>(t) < static_cast<int64>(stamp.value()) - delta_ms + 100;
	}

	// Negative once the stamp has passed: stamp 1500 at now 2000 gives -500. An immediate stamp
	// gives 0.
	int until(Stamp stamp) const
	{
		Assertion(stamp.isFinite(), "%s_until was called with a%s timestamp!", name,
		          stamp.isNever() ? " Never" : "n invalid");
		if (!stamp.isFinite()) {
			// Past the assertion, a stamp that will not come counts as endlessly far ahead; since
			// uses INT_MIN for the same case.
			return INT_MAX;
		}
		return stamp.isImmediate() ? 0 : stamp.value() - now();
	}

	int since(Stamp stamp) const
	{
		Assertion(stamp.isFinite(), "%s_since was called with a%s timestamp!", name,
		          stamp.isNever() ? " Never" : "n invalid");
		if (!stamp.isFinite()) {
			return INT_MIN;
		}
		return stamp.isImmediate() ? 0 : now() - stamp.value();
	}

	// Orders immediate before every point in time and never after them. An invalid stamp on either
	// side gives 0, the same answer as equal.
	int compare(Stamp t1, Stamp t2) const
	{
		Assertion(t1.isValid(), "%s_compare called with an invalid 't1' timestamp!", name);
		Assertion(t2.isValid(), "%s_compare called with an invalid 't2' timestamp!", name);
		if (!t1.isValid() || !t2.isValid()) {
			return 0;
		}
		// Equality is settled first, so the sentinel tests below can assume that the two stamps
		// differ.
		if (t1 == t2) {
			return 0;
		}
		if (t1.isImmediate() || t2.isNever()) {
			return -1;
		}
		if (t2.isImmediate() || t1.isNever()) {
			return 1;
		}
		return t1.value() < t2.value() ? -1 : 1;
	}

	int get_delta(Stamp before, Stamp after) const
	{
		Assertion(before.isValid(),
		          "%s_get_delta called with an invalid before timestamp%s. This is a coder mistake, please report!", name,
		          after.isValid() ? "" : " and an invalid after timestamp.");
		Assertion(after.isValid(),
		          "%s_get_delta called with an invalid after timestamp. This is a coder mistake, please report!", name);
		if (!before.isValid() || !after.isValid()) {
			return 0;
		}
		// The two sentinels stand at opposite ends of the order, so the gap between them is the
		// widest an int can express.
		if (before.isImmediate() && after.isNever()) {
			return INT_MAX;
		}
		if (before.isNever() && after.isImmediate()) {
			return INT_MIN;
		}
		if (before == after && (before.isImmediate() || before.isNever())) {
			return 0;
		}
		return after.value() - before.value();
	}

	bool in_between(Stamp stamp, Stamp before, Stamp after) const
	{
		const Stamp* stamps[] = {&stamp, &before, &after};
		const char* labels[] = {"stamp", "before", "after"};
		for (int i = 0; i < 3; ++i) {
			Assertion(stamps[i]->isFinite(), "%s_in_between was called with a%s '%s' timestamp!", name,
			          stamps[i]->isNever() ? " Never" : "n invalid", labels[i]);
		}
		if (!stamp.isValid() || !before.isValid() || !after.isValid()) {
			return false;
		}
		// Both ends count as inside: 500 lies between 500 and 900. A before later than after gives
		// false for any point in time.
		return compare(before, stamp) <= 0 && compare(stamp, after) <= 0;
	}
};

int real_milliseconds()
{
	return timer_get_milliseconds();
}

// The game clock stands still between latches, so game stamps tested within one frame agree; the
// UI clock reads the counter at each call and ignores pause and compression.
const stamp_ops<TIMESTAMP> Game_stamps{"timestamp", game_milliseconds};
const stamp_ops<UI_TIMESTAMP> Ui_stamps{"ui_timestamp", real_milliseconds};

} // namespace

// The base value and scale factors are set only in timer_init, which returns at once while the
// timer is running, so timer_close has to come before that init.
void timer_set_counter_source(uint64 (*counter)(), uint64 frequency)
{
	Counter_source = counter != nullptr ? counter : sdl_counter;
	Counter_source_frequency = counter != nullptr ? frequency : 0;
}

void timer_init()
{
	if (Timer_inited) {
		return;
	}

	Timer_perf_counter_freq = Counter_source_frequency != 0 ? Counter_source_frequency : SDL_GetPerformanceFrequency();
	Timer_base_value = Counter_source();
	Timer_to_nanoseconds = static_cast<wide_float>(1000000000) / Timer_perf_counter_freq;
	Timer_to_microseconds = static_cast<wide_float>(1000000) / Timer_perf_counter_freq;

	// The clock state starts over, as it does for the one start of a real run.
	Timestamp_is_paused = false;
	Timestamp_sudo_paused = false;
	Timestamp_paused_at_counter = 0;
	Timestamp_offset_from_counter = 0;
	Timestamp_latched_raw = 0;
	Timestamp_current_time_compression = 65536;
	Timestamp_time_compression_multiplier = 1.0f;
	Timestamp_time_compression_microseconds_offset = 0;
	Timestamp_microseconds_at_mission_start = 0;

	// Must be set before the pause below, because pausing reads the counter and that asserts an
	// initialized timer.
	Timer_inited = true;

	// Starts game time at zero.
	timestamp_pause(true);
	// With the offset still zero, unpausing sets it to the current count, so raw game time starts
	// from there.
	timestamp_unpause(true);

	if (!Timer_close_registered) {
		Timer_close_registered = true;
		std::atexit(timer_close);
	}
}

void timer_close()
{
	Timer_inited = false;
}

uint64 timer_get_microseconds()
{
	return static_cast<uint64>(get_performance_counter() * Timer_to_microseconds);
}

uint64 timer_get_nanoseconds()
{
	return static_cast<uint64>(get_performance_counter() * Timer_to_nanoseconds);
}

int timer_get_milliseconds()
{
	if (!check_inited()) {
		return 0;
	}
	return static_cast<int>(timer_get_microseconds() / 1000);
}

int timer_get_seconds()
{
	if (!check_inited()) {
		return 0;
	}
	return static_cast<int>(timer_get_microseconds() / 1000000);
}

fix timer_get_fixed_seconds()
{
	if (!check_inited()) {
		return 0;
	}
	// Sixteen fraction bits: 1500000 microseconds become 98304, which is 1.5 * 65536. The cast to
	// uint32_t keeps the low 32 bits of a long run.
	return static_cast<fix>(static_cast<uint32_t>((timer_get_microseconds() << 16) / 1000000));
}

fix timer_get_approx_seconds()
{
	return timer_get_fixed_seconds();
}

void timer_start_frame()
{
	Timestamp_latched_raw = get_raw_game_time();
}

void timestamp_pause(bool sudo)
{
	// Comes before the early return, so a sudo pause also takes hold of a clock that is already
	// paused.
	if (sudo) {
		Timestamp_sudo_paused = true;
	}
	// A second pause must not move the recorded start, or the time already spent paused would
	// count as game time.
	if (Timestamp_is_paused) {
		return;
	}
	Timestamp_is_paused = true;
	Timestamp_paused_at_counter = get_performance_counter();
}

void timestamp_unpause(bool sudo)
{
	if (!sudo && Timestamp_sudo_paused) {
		return;
	}
	if (sudo) {
		Timestamp_sudo_paused = false;
	}
	if (!Timestamp_is_paused) {
		return;
	}
	Timestamp_is_paused = false;
	const uint64 now = get_performance_counter();
	if (Timestamp_offset_from_counter == 0) {
		Timestamp_offset_from_counter = now;
	} else {
		// Cuts the pause out of game time: with offset 100, a pause at 500 and a resume at 800,
		// the offset becomes 400 and raw time goes on from 400.
		Timestamp_offset_from_counter += now - Timestamp_paused_at_counter;
	}
}

bool timestamp_is_paused()
{
	return Timestamp_is_paused;
}

void timestamp_update_time_compression()
{
	if (Game_time_compression == Timestamp_current_time_compression) {
		return;
	}
	// Latches first, so that the time since the last frame is still charged at the old rate.
	timer_start_frame();
	const uint64 raw = Timestamp_latched_raw;
	// Game time continues from the same microsecond count at the new rate.
	Timestamp_offset_from_counter += raw;
	Timestamp_paused_at_counter += raw;
	// Must use the old multiplier, so it comes before the new one is stored. On a running clock, 2
	// s at normal speed leave 2000000 here; one real second at double speed then brings game time
	// to 4000000.
	Timestamp_time_compression_microseconds_offset +=
		static_cast<uint64>(raw * Timer_to_microseconds * Timestamp_time_compression_multiplier);
	Timestamp_current_time_compression = Game_time_compression;
	Timestamp_time_compression_multiplier = static_cast<float>(Game_time_compression) / 65536.0f;
	// Latches again against the moved offset; the old raw value would otherwise be counted a
	// second time on top of the gathered microseconds.
	timer_start_frame();
}

void timestamp_adjust_pause_offset(int delta_milliseconds)
{
	Assertion(!Timestamp_is_paused, "This function is not needed if the game is actually paused.");
	Assertion(delta_milliseconds > 0,
	          "Pausing for a negative amount of time doesn't make sense.  Also, negative numbers won't work with uint64_t.");
	if (Timestamp_is_paused || delta_milliseconds <= 0) {
		return;
	}
	if (Timestamp_offset_from_counter == 0) {
		Timestamp_offset_from_counter = get_performance_counter();
	} else {
		// A larger offset holds game time back as a pause of that length would. At 0.1
		// microseconds per tick, 5 ms is 50000 ticks.
		Timestamp_offset_from_counter +=
			static_cast<uint64>(static_cast<wide_float>(delta_milliseconds) * 1000 / Timer_to_microseconds);
	}
}

void timestamp_adjust_microseconds(uint64 delta_microseconds, TIMER_DIRECTION dir)
{
	Assertion(Timer_inited, "Timer should be initialized at this point!");
	Assertion(Timestamp_offset_from_counter != 0 && Timestamp_paused_at_counter != 0,
	          "Warranty void if these variables have not been set!");
	// Counted in ticks before compression, so at double speed the shift in game time is twice
	// delta_microseconds.
	const auto ticks = static_cast<uint64>(static_cast<wide_float>(delta_microseconds) / Timer_to_microseconds);
	if (dir == FORWARD) {
		// On a running clock a smaller offset means more raw time, seen from the next latch on.
		Timestamp_offset_from_counter -= ticks;
		Timestamp_paused_at_counter -= ticks;
	} else {
		Timestamp_offset_from_counter += ticks;
		Timestamp_paused_at_counter += ticks;
	}
}

// The amount must not be negative, since it is converted to an unsigned count; dir carries the
// sign.
void timestamp_adjust_seconds(float delta_seconds, TIMER_DIRECTION dir)
{
	timestamp_adjust_microseconds(static_cast<uint64>(delta_seconds * 1000000), dir);
}

void timestamp_start_mission()
{
	Timestamp_microseconds_at_mission_start = game_microseconds();
}

uint64 timestamp_get_mission_time_in_microseconds()
{
	return game_microseconds() - Timestamp_microseconds_at_mission_start;
}

fix timestamp_get_mission_time()
{
	return static_cast<fix>(static_cast<uint32_t>((timestamp_get_mission_time_in_microseconds() << 16) / 1000000));
}

int timestamp_get_mission_time_in_milliseconds()
{
	return static_cast<int>(timestamp_get_mission_time_in_microseconds() / 1000);
}

void timestamp_offset_mission_time(float seconds)
{
	// An earlier start means a longer mission: game time 10 s with a start at 4 s and an offset of
	// 2.5 s gives 8.5 s. A start pushed below zero wraps, and the unsigned subtraction on reading
	// still gives the right difference.
	Timestamp_microseconds_at_mission_start -= static_cast<uint64>(seconds * 1000000);
}

// Legacy integer timestamps

int timestamp()
{
	return game_milliseconds();
}

int timestamp(int delta_ms)
{
	return stamp_from_delay(game_milliseconds(), delta_ms);
}

// The drawn delay follows the usual rules, so a 0 gives an immediate stamp and a negative one
// gives never.
int timestamp_rand(int a, int b)
{
	return timestamp(util::Random::next(a, b));
}

bool timestamp_elapsed(int stamp)
{
	if (stamp == 0) {
		return false;
	}
	return stamp == 1 || game_milliseconds() >= stamp;
}

bool timestamp_elapsed_safe(int stamp, int delta)
{
	if (stamp == 0) {
		return false;
	}
	if (stamp == 1) {
		return true;
	}
	const int now = game_milliseconds();
	return now >= stamp || static_cast<int64>(now) < static_cast<int64>(stamp) - delta + 100;
}

// Zero and negative stamps give INT_MAX without an assertion, unlike the typed version.
int timestamp_until(int stamp)
{
	if (stamp <= 0) {
		return INT_MAX;
	}
	return stamp == 1 ? 0 : stamp - game_milliseconds();
}

int timestamp_since(int stamp)
{
	if (stamp <= 0) {
		return INT_MIN;
	}
	return stamp == 1 ? 0 : game_milliseconds() - stamp;
}

// Typed timestamps on game time

TIMESTAMP _timestamp()
{
	return TIMESTAMP(game_milliseconds());
}

TIMESTAMP _timestamp(int delta_ms)
{
	return TIMESTAMP(stamp_from_delay(game_milliseconds(), delta_ms));
}

TIMESTAMP _timestamp_rand(int a, int b)
{
	return _timestamp(util::Random::next(a, b));
}

TIMESTAMP timestamp_delta(TIMESTAMP stamp, int delta_ms)
{
	return Game_stamps.delta(stamp, delta_ms);
}

bool timestamp_elapsed(TIMESTAMP stamp)
{
	return Game_stamps.elapsed(stamp);
}

bool timestamp_elapsed_last_frame(TIMESTAMP stamp)
{
	return Game_stamps.elapsed_last_frame(stamp);
}

bool timestamp_elapsed_safe(TIMESTAMP stamp, int delta)
{
	return Game_stamps.elapsed_safe(stamp, delta);
}

int timestamp_until(TIMESTAMP stamp)
{
	return Game_stamps.until(stamp);
}

int timestamp_since(TIMESTAMP stamp)
{
	return Game_stamps.since(stamp);
}

int timestamp_compare(TIMESTAMP t1, TIMESTAMP t2)
{
	return Game_stamps.compare(t1, t2);
}

int timestamp_get_delta(TIMESTAMP before, TIMESTAMP after)
{
	return Game_stamps.get_delta(before, after);
}

bool timestamp_in_between(TIMESTAMP stamp, TIMESTAMP before, TIMESTAMP after)
{
	return Game_stamps.in_between(stamp, before, after);
}

// Typed timestamps on real time

UI_TIMESTAMP ui_timestamp()
{
	return UI_TIMESTAMP(real_milliseconds());
}

UI_TIMESTAMP ui_timestamp(int delta_ms)
{
	return UI_TIMESTAMP(stamp_from_delay(real_milliseconds(), delta_ms));
}

UI_TIMESTAMP ui_timestamp_delta(UI_TIMESTAMP stamp, int delta_ms)
{
	return Ui_stamps.delta(stamp, delta_ms);
}

bool ui_timestamp_elapsed(UI_TIMESTAMP stamp)
{
	return Ui_stamps.elapsed(stamp);
}

bool ui_timestamp_elapsed_last_frame(UI_TIMESTAMP stamp)
{
	return Ui_stamps.elapsed_last_frame(stamp);
}

bool ui_timestamp_elapsed_safe(UI_TIMESTAMP stamp, int delta)
{
	return Ui_stamps.elapsed_safe(stamp, delta);
}

int ui_timestamp_until(UI_TIMESTAMP stamp)
{
	return Ui_stamps.until(stamp);
}

int ui_timestamp_since(UI_TIMESTAMP stamp)
{
	return Ui_stamps.since(stamp);
}

int ui_timestamp_compare(UI_TIMESTAMP t1, UI_TIMESTAMP t2)
{
	return Ui_stamps.compare(t1, t2);
}

int ui_timestamp_get_delta(UI_TIMESTAMP before, UI_TIMESTAMP after)
{
	return Ui_stamps.get_delta(before, after);
}

bool ui_timestamp_in_between(UI_TIMESTAMP stamp, UI_TIMESTAMP before, UI_TIMESTAMP after)
{
	return Ui_stamps.in_between(stamp, before, after);
}
