/*
 * Keeps the mission clock as time since the start stamp plus a skipped amount, and filters frame
 * numbers per player; update_current_time has to run for the stored readings to move.
 */
#include "network/multi_time_manager.h"

#include "globalincs/pstypes.h"

multiplayer_timing_info Multi_Timing_Info;

multiplayer_timing_info::multiplayer_timing_info()
{
	// Below frame 0, so that a player's first frame 0 counts as new.
	for (int& f : _most_recent_frame) {
		f = -1;
	}
}

void multiplayer_timing_info::set_mission_start_time()
{
	_start_time = _timestamp();
	_current_time = 0;
	_last_time = 0;
	_skipped_time = 0;
	_in_game_time_set = false;
}

void multiplayer_timing_info::update_current_time()
{
	_skipped_time += _proposed_skip_time;
	_proposed_skip_time = 0;
	_last_time = _current_time;
	// Before the mission's start only the skip counts.
	_current_time = (_start_time.isFinite() ? timestamp_since(_start_time) : 0) + _skipped_time;
}

void multiplayer_timing_info::in_game_set_skip_time(float mission_time)
{
	if (_in_game_time_set) {
		return;
	}
	// Seconds to milliseconds: 12.5 becomes 12500.
	_skipped_time = static_cast<int>(mission_time * 1000.0f);
	_in_game_time_set = true;
}

bool multiplayer_timing_info::is_most_recent_frame(int player_index, int frame)
{
	if (player_index < 0) {
		nprintf(("General", "MULTI INTERPOLATION most recent frame got a negative index.\n"));
		return false;
	}
	// Equal is refused too: after frame 7, another 7 is old and 8 is new.
	if (player_index >= 12 || frame <= _most_recent_frame[player_index]) {
		return false;
	}
	_most_recent_frame[player_index] = frame;
	return true;
}
