#pragma once

// The statistics totals a pilot file keeps besides the live record: one for single player, one
// for network games.

#include "globalincs/pstypes.h"

#include <cstdint>

// A stored reference to a table row: by name, with the row's index in the loaded table (-1 when
// the table lacks the name).
struct index_list_t {
	TQX_string name;
	int index = -1;
	int val = 0;
};

struct scoring_special_t {
	int score = 0;
	int rank = 0;
	int assists = 0;
	int kill_count = 0;
	int kill_count_ok = 0;
	int bonehead_kills = 0;
	unsigned int p_shots_fired = 0;
	unsigned int p_shots_hit = 0;
	unsigned int p_bonehead_hits = 0;
	unsigned int s_shots_fired = 0;
	unsigned int s_shots_hit = 0;
	unsigned int s_bonehead_hits = 0;
	unsigned int missions_flown = 0;
	unsigned int flight_time = 0;
	int32_t last_flown = 0;
	int32_t last_backup = 0;
	TQX_vector<index_list_t> ship_kills;    // per ship class: credited kills
	TQX_vector<index_list_t> medals_earned; // per medal or badge: times awarded
};
