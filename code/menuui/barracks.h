#pragma once

// The barracks: pilot management on the live current player record, with each pilot's rank,
// statistics, portrait and squad logo.

#include "playerman/managepilot.h"

struct player;
struct scoring_struct;

// The barracks screen.
void barracks_init();
void barracks_do_frame(float frametime);
void barracks_close();

// Fills the statistics lines from a pilot's statistics record.
void barracks_init_stats(const scoring_struct* stats);
// The statistics lines: a label beginning with "*" is a heading, an empty label a blank line.
int barracks_stat_line_count();
const char* barracks_stat_label(int line);
const char* barracks_stat_value(int line);

// Makes the record the current player for the scripted document UI; posts GS_EVENT_MAIN_MENU when
// change_state is set.
void barracks_accept_pilot(player* plr, bool change_state);
