/*
 * Measures each frame, scales it by the time compression and publishes the result as Frametime, in
 * fixed point and as float seconds. Last_time carries the clock reading from one
 * game_set_frametime call to the next, so a restart after a pause works by shifting it. The
 * compression setters only record a target and a rate, which the next measured frame applies.
 * Level init stops the clock and level close starts it again.
 */
#include <algorithm>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/fix.h"
#include "network/multi.h"
#include "osapi/osapi.h"
#include "vantor2/vantor2.h"

namespace {
bool Time_paused = false;
// The stop came from the game (a pause screen, a menu), not from a focus change: only the game
// lifts it.
bool Time_paused_by_game = false;

constexpr fix F1_0 = 65536;
float f2fl(fix f)
{
	return static_cast<float>(f) / F1_0;
}

// One frame of the first measurement: about 1/30 s.
constexpr fix First_frame_time = 2184;
// Pre-entry frames and the overlong-frame clamp: a quarter second.
constexpr fix Quarter_second = F1_0 / 4;
// This lies 65536, one second, below the largest signed 32-bit value, leaving room to add an
// ordinary frame before the total restarts.
constexpr fix Overall_wrap = 2147418111;
} // namespace

fix Game_time_compression = F1_0;
fix Desired_time_compression = F1_0;
fix Time_compression_change_rate = 0;
bool Time_compression_locked = false;

float flFrametime = 0.0f;
float flRealframetime = 0.0f;
fix FrametimeOverall = 0;
fix Last_time = 0;
fix Last_delta_time = 0;
TIMESTAMP Last_frame_timestamp;
int Framerate_cap = 120;
bool Pre_player_entry = false;


void game_set_frametime(int state)
{
	bool pre_entry_frame = false;

	timer_start_frame();
	fix thistime = timer_get_fixed_seconds();

	fix frame_time = (Last_time == 0) ? First_frame_time : thistime - Last_time;
	const fix raw_frame_time = frame_time;

	if (Pre_player_entry && state == GS_STATE_GAME_PLAY) {
		frame_time = Quarter_second;
		pre_entry_frame = true;
	}

	if (!Cmdline_NoFPSCap && Framerate_cap > 0) {
		// At a cap of 120 the minimum is 65536 / 120 = 546, so a frame of 273 sleeps 4 ms and then
		// counts as 546. The clock is read again afterwards, or the next frame would measure the
		// sleep a second time.
		const fix min_frame_time = F1_0 / Framerate_cap;
		if (frame_time < min_frame_time) {
			const auto sleep_ms = static_cast<unsigned int>(static_cast<float>(min_frame_time - frame_time) / F1_0 * 1000.0f);
			os_sleep(sleep_ms);
			frame_time = min_frame_time;
			timer_start_frame();
			thistime = timer_get_fixed_seconds();
		}
	}

	if ((Game_mode & GM_STANDALONE_SERVER) && multi_options_std_framecap() > 0) {
		const float min_seconds = 1.0f / static_cast<float>(multi_options_std_framecap());
		const float seconds = static_cast<float>(frame_time) / F1_0;
		if (seconds < min_seconds) {
			const float shortfall = min_seconds - seconds;
			os_sleep(static_cast<unsigned int>(shortfall * 1000.0f));
			// The full shortfall is added without a new clock reading, while the sleep is cut to
			// whole milliseconds, so Last_time can end up slightly ahead of the clock.
			thistime += static_cast<fix>(shortfall * F1_0);
			frame_time = thistime - Last_time;
		}
	}

	if (frame_time > Quarter_second) {
		mprintf(("Frame %2i too long!!: frametime = %.3f (%.3f)\n", Framecount, f2fl(frame_time), f2fl(raw_frame_time)));
		// thistime keeps its reading, so time beyond the quarter second is dropped rather than
		// carried into the next frame.
		frame_time = Quarter_second;
	}

	flRealframetime = f2fl(frame_time);

	if (Game_time_compression != Desired_time_compression) {
		if (Time_compression_change_rate == 0) {
			Game_time_compression = Desired_time_compression;
		} else {
			// The direction is taken before the step, because overshooting the target would
			// reverse the comparison. Going from 1.0 to 0.5 over 2 s gives a rate of -16384, and a
			// quarter-second frame then moves 65536 to 61440.
			const bool rising = Desired_time_compression > Game_time_compression;
			Game_time_compression += fixmul(Time_compression_change_rate, frame_time);
			if (rising ? Game_time_compression > Desired_time_compression
			           : Game_time_compression < Desired_time_compression) {
				Game_time_compression = Desired_time_compression;
			}
		}
		timestamp_update_time_compression();
	}

	Frametime = fixmul(frame_time, Game_time_compression);
	// Game time advances by at least one unit, even at zero or negative compression.
	if (Frametime <= 0) {
		Frametime = 1;
	}

	Last_time = thistime;
	Last_frame_timestamp = _timestamp();
	flFrametime = f2fl(Frametime);

	if (pre_entry_frame) {
		timestamp_adjust_seconds(flRealframetime, TIMER_DIRECTION::FORWARD);
	}

	if (FrametimeOverall > Overall_wrap) {
		FrametimeOverall = 0;
	}
	FrametimeOverall += Frametime;
}

fix game_get_overall_frametime()
{
	return FrametimeOverall;
}

void game_update_missiontime()
{
	Missiontime = timestamp_get_mission_time();
}

void set_time_compression(float multiplier, float change_time)
{
	// Past the whole part of a fix the conversions are undefined: the multiplier and the rate stop there.
	constexpr float Max_multiplier = 32767.0f;
	Desired_time_compression = static_cast<fix>(F1_0 * std::clamp(multiplier, -Max_multiplier, Max_multiplier));
	// The negated test also sends NaN here; a zero rate makes the next frame jump straight to the
	// target.
	if (!(change_time > 0.0f)) {
		Time_compression_change_rate = 0;
	} else {
		const float rate =
			(static_cast<float>(Desired_time_compression) - static_cast<float>(Game_time_compression)) / F1_0 / change_time;
		Time_compression_change_rate = static_cast<fix>(std::clamp(rate, -Max_multiplier, Max_multiplier) * F1_0);
	}
}

void change_time_compression(float multiplier)
{
	Desired_time_compression = static_cast<fix>(static_cast<float>(Game_time_compression) / F1_0 * multiplier * F1_0);
	Time_compression_change_rate = 0;
}

void lock_time_compression(bool is_locked)
{
	Time_compression_locked = is_locked;
}

void game_time_level_init()
{
	game_stop_time(false);
	Missiontime = 0;
	timestamp_start_mission();
}

void game_time_level_close()
{
	game_start_time(false);
}

void game_stop_time(bool by_os_focus)
{
	// Only the first of several stops records how much of the frame was used; a later one would
	// count paused time as well.
	if (!Time_paused) {
		const fix now = timer_get_fixed_seconds();
		Last_delta_time = now - Last_time;
		if (Last_delta_time < 0) {
			Last_delta_time = 0;
		}
	}
	Time_paused = true;
	if (!by_os_focus) {
		Time_paused_by_game = true;
	}
	timestamp_pause(!by_os_focus);
}

void game_start_time(bool by_os_focus)
{
	if (by_os_focus && Time_paused_by_game) {
		return;
	}
	if (Time_paused) {
		// With 1000 units used at the stop and a restart at 500000, Last_time becomes 499000: the
		// next frame includes those 1000 and none of the pause.
		Last_time = timer_get_fixed_seconds() - Last_delta_time;
	}
	Time_paused = false;
	Time_paused_by_game = false;
	timestamp_unpause(!by_os_focus);
}

bool game_time_is_stopped()
{
	return Time_paused;
}
