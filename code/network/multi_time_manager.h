#pragma once

// The multiplayer mission clock in milliseconds, which an in-game joiner moves on to the server's,
// and the newest frame number heard from each player.

#include "io/timer.h"

class multiplayer_timing_info {
  public:
	multiplayer_timing_info();

	// The clock starts at 0 now.
	void set_mission_start_time();
	// Once a frame: the previous reading becomes the last time.
	void update_current_time();
	// Once a mission: the clock runs on from the server's mission time.
	void in_game_set_skip_time(float mission_time);
	// Whether the frame number is newer than any heard from the player (0 to 11); it is kept.
	bool is_most_recent_frame(int player_index, int frame);

	int get_current_time() const { return _current_time; }
	int get_last_time() const { return _last_time; }
	int get_mission_start_time() const { return _start_time.value(); }

  private:
	TIMESTAMP _start_time;
	int _current_time = 0;
	int _last_time = 0;
	int _skipped_time = 0;
	int _proposed_skip_time = 0;
	bool _in_game_time_set = false;
	int _most_recent_frame[12];
};

extern multiplayer_timing_info Multi_Timing_Info;
