#pragma once

// The statistics panel of the debriefing: a label column and a number column for the mission just
// flown, the pilot's totals, or the totals over all campaigns.

#include "globalincs/pstypes.h"

struct scoring_struct;

enum StatsType {
	MISSION_STATS = 0,
	ALL_TIME_CAMPAIGN_STATS = 1,
	// Single player: the totals the pilot file keeps across campaigns; network games: the shown
	// record's totals.
	ALL_TIME_EVER_STATS = 2,
};

// The record shown (not owned) and the pilot file's totals.
extern scoring_struct* Player_stats;
extern scoring_struct All_time_ever_stats;

void show_stats_init();
// Shows the record of network slot pid.
void set_player_stats(int pid);
void show_stats_label(StatsType type, int sx, int sy, int dy);
void show_stats_numbers(StatsType type, int sx, int sy, int dy);
void show_stats_numbers(const scoring_struct& stats, bool use_mission_values, int sx, int sy, int dy);
// The kills of one ship class.
int stats_get_kills(StatsType type, int ship_class);
void show_stats_close();

// One text of a column at its row.
struct stats_line {
	int row;
	TQX_string text;
};
TQX_vector<stats_line> show_stats_label_lines(StatsType type);
TQX_vector<stats_line> show_stats_number_lines(const scoring_struct& stats, bool use_mission_values);
// Hits as a whole percentage of shots, truncated; 0 without shots.
int stats_hit_percent(unsigned int hits, unsigned int shots);
