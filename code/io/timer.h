#pragma once

// The engine's clocks: real time from the performance counter, game time (pausable, compressible,
// latched once per frame), mission time, and the timestamps deadlines are kept in.

#include "globalincs/pstypes.h"
#include "utils/id.h"

// Typed timestamps. -1 invalid, 0 never, 1 immediate (always elapsed), 2 and above a point in
// time in milliseconds. TIMESTAMP is on game time, UI_TIMESTAMP on real time.
struct timestamp_tag {};
struct ui_timestamp_tag {};

class TIMESTAMP : public util::ID<timestamp_tag, int, -1> {
  public:
	using ID::ID;
	TIMESTAMP(const ID& id) : ID(id) {}

	bool isNever() const { return m_val == 0; }
	bool isImmediate() const { return m_val == 1; }
	// Immediate counts as finite.
	bool isFinite() const { return isValid() && !isNever(); }

	static TIMESTAMP invalid() { return TIMESTAMP(); }
	static TIMESTAMP never() { return TIMESTAMP(0); }
	static TIMESTAMP immediate() { return TIMESTAMP(1); }
};

class UI_TIMESTAMP : public util::ID<ui_timestamp_tag, int, -1> {
  public:
	using ID::ID;
	UI_TIMESTAMP(const ID& id) : ID(id) {}

	bool isNever() const { return m_val == 0; }
	bool isImmediate() const { return m_val == 1; }
	// Immediate counts as finite.
	bool isFinite() const { return isValid() && !isNever(); }

	static UI_TIMESTAMP invalid() { return UI_TIMESTAMP(); }
	static UI_TIMESTAMP never() { return UI_TIMESTAMP(0); }
	static UI_TIMESTAMP immediate() { return UI_TIMESTAMP(1); }
};

enum TIMER_DIRECTION { FORWARD = 0, BACKWARD = 1 };

// Real-time clock
void timer_init();
void timer_close();
uint64 timer_get_microseconds();
uint64 timer_get_nanoseconds();
int timer_get_milliseconds();
int timer_get_seconds();
fix timer_get_fixed_seconds();
fix timer_get_approx_seconds();

// Replaces the performance counter and its frequency, so tests can drive the clocks by hand;
// a null counter restores the real one. Takes effect at the next timer_init.
void timer_set_counter_source(uint64 (*counter)(), uint64 frequency);

// Game time
void timer_start_frame();
void timestamp_pause(bool sudo = false);
void timestamp_unpause(bool sudo = false);
bool timestamp_is_paused();
void timestamp_update_time_compression();
void timestamp_adjust_pause_offset(int delta_milliseconds);
void timestamp_adjust_seconds(float delta_seconds, TIMER_DIRECTION dir);
void timestamp_adjust_microseconds(uint64 delta_microseconds, TIMER_DIRECTION dir);

// Mission time
void timestamp_start_mission();
fix timestamp_get_mission_time();
uint64 timestamp_get_mission_time_in_microseconds();
int timestamp_get_mission_time_in_milliseconds();
void timestamp_offset_mission_time(float seconds);

// Legacy integer timestamps on game time: 0 never, 1 immediate
int timestamp();
int timestamp(int delta_ms);
int timestamp_rand(int a, int b);
bool timestamp_elapsed(int stamp);
bool timestamp_elapsed_safe(int stamp, int delta);
int timestamp_until(int stamp);
int timestamp_since(int stamp);
inline bool timestamp_valid(int stamp)
{
	return stamp > 0;
}

// Typed timestamps on game time
TIMESTAMP _timestamp();
TIMESTAMP _timestamp(int delta_ms);
TIMESTAMP _timestamp_rand(int a, int b);
TIMESTAMP timestamp_delta(TIMESTAMP stamp, int delta_ms);
bool timestamp_elapsed(TIMESTAMP stamp);
bool timestamp_elapsed_last_frame(TIMESTAMP stamp);
bool timestamp_elapsed_safe(TIMESTAMP stamp, int delta);
int timestamp_until(TIMESTAMP stamp);
int timestamp_since(TIMESTAMP stamp);
int timestamp_compare(TIMESTAMP t1, TIMESTAMP t2);
int timestamp_get_delta(TIMESTAMP before, TIMESTAMP after);
bool timestamp_in_between(TIMESTAMP stamp, TIMESTAMP before, TIMESTAMP after);

// Typed timestamps on real time
UI_TIMESTAMP ui_timestamp();
UI_TIMESTAMP ui_timestamp(int delta_ms);
UI_TIMESTAMP ui_timestamp_delta(UI_TIMESTAMP stamp, int delta_ms);
bool ui_timestamp_elapsed(UI_TIMESTAMP stamp);
bool ui_timestamp_elapsed_last_frame(UI_TIMESTAMP stamp);
bool ui_timestamp_elapsed_safe(UI_TIMESTAMP stamp, int delta);
int ui_timestamp_until(UI_TIMESTAMP stamp);
int ui_timestamp_since(UI_TIMESTAMP stamp);
int ui_timestamp_compare(UI_TIMESTAMP t1, UI_TIMESTAMP t2);
int ui_timestamp_get_delta(UI_TIMESTAMP before, UI_TIMESTAMP after);
bool ui_timestamp_in_between(UI_TIMESTAMP stamp, UI_TIMESTAMP before, UI_TIMESTAMP after);
