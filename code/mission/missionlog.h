#pragma once

// The mission log: what happened in the running mission, in order, with the mission time. Mission
// formulas, the AI and the wing code ask it whether and when things happened; the message-log
// screen and scripts show it as coloured, word-wrapped lines.

#include "globalincs/pstypes.h"
#include "math/fix.h"

enum LogType {
	LOG_SHIP_DESTROYED = 1,
	LOG_WING_DESTROYED = 2,
	LOG_SHIP_ARRIVED = 3,
	LOG_WING_ARRIVED = 4,
	LOG_SHIP_DEPARTED = 5,
	LOG_WING_DEPARTED = 6,
	LOG_SHIP_DOCKED = 7,
	LOG_SHIP_SUBSYS_DESTROYED = 8,
	LOG_SHIP_UNDOCKED = 9,
	LOG_SHIP_DISABLED = 10,
	LOG_SHIP_DISARMED = 11,
	LOG_PLAYER_CALLED_FOR_REARM = 12,
	LOG_PLAYER_CALLED_FOR_REINFORCEMENT = 13,
	LOG_GOAL_SATISFIED = 14,
	LOG_GOAL_FAILED = 15,
	LOG_PLAYER_ABORTED_REARM = 16,
	LOG_WAYPOINTS_DONE = 17,
	LOG_CARGO_REVEALED = 18,
	LOG_CAP_SUBSYS_CARGO_REVEALED = 19,
	LOG_SELF_DESTRUCTED = 20,
};
constexpr int LOG_TYPE_FIRST = LOG_SHIP_DESTROYED;
constexpr int LOG_TYPE_LAST = LOG_SELF_DESTRUCTED;

// Kept for queries, never displayed.
#define MLF_HIDDEN (1 << 0)

struct log_entry {
	LogType type = LOG_SHIP_DESTROYED;
	int flags = 0;
	fix timestamp = 0;
	int timer_padding = 0;
	char pname[NAME_LENGTH] = {};
	char sname[NAME_LENGTH] = {};
	int index = -1;
	int primary_team = -1;
	int secondary_team = -1;
	TQX_string pname_display;
	TQX_string sname_display;
};
extern TQX_vector<log_entry> Log_entries;

// ---- Recording --------------------------------------------------------------------------------

// Clears the log (level start).
void mission_log_init();
// Adds an entry at the current mission time; info_index becomes the entry's index (its meaning
// depends on the type). On a multiplayer client it does nothing: the server's entries arrive.
void mission_log_add_entry(LogType type, const char* pname, const char* sname, int info_index = -1, int flags = 0);
// A client's copy of an entry the server sent. Every value is checked: an entry that could not
// have come from a sound log is dropped and reported in the log; false then.
bool mission_log_add_entry_multi(int type, const char* pname, const char* sname, int index, fix timestamp, int flags);

// ---- Queries (oldest first; hidden entries count) --------------------------------------------

// Whether an entry of the type was logged for pname (and sname when given; docking entries need
// both, in either order); time receives the time of the first match.
bool mission_log_get_time(LogType type, const char* pname, const char* sname, fix* time);
// The same for the count-th match (1 the first).
bool mission_log_get_time_indexed(LogType type, const char* pname, const char* sname, int count, fix* time);
// Number of matches; subsystem names compare exactly here (no plural tolerance).
int mission_log_get_count(LogType type, const char* pname, const char* sname);

// ---- Display lines ------------------------------------------------------------------------------

// Colour tags of the display segments: 0 text, 1 bright, 2 normal, 3 + team a team's colour.
inline int mission_log_team_get_color(int team)
{
	return team + 3;
}
inline int mission_log_color_get_team(int tag)
{
	return tag - 3;
}

#define LOG_SEG_GOAL_FAILED 1
#define LOG_SEG_GOAL_SATISFIED 2

struct log_text_seg {
	TQX_string text;
	int color = 0;
	int x = 0;
	int line_offset = 0;
	int flags = 0;
};

struct log_line_complete {
	fix timestamp = 0;
	int timer_padding = 0;
	log_text_seg objective;
	TQX_vector<log_text_seg> segments;
};

// Builds the display lines from the log; with split_string the action text wraps at pw pixels.
void mission_log_init_scrollback(int pw, bool split_string = true);
void mission_log_shutdown_scrollback();
int mission_log_scrollback_num_lines();
// Null when index is out of range.
const log_line_complete* mission_log_scrollback_get_line(int index);
struct color;
const color* log_line_get_color(int tag);
// Draws the display lines from line_offset into the list box, in menu coordinates.
void mission_log_scrollback(int line_offset, int list_x, int list_y, int list_w, int list_h);
