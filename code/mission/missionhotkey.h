#pragma once

// The target hotkey sets of a mission: its default sets, the player's own sets remembered between
// attempts at the same mission, and the screen that lists the friendly and enemy ships and wings
// with the sets each belongs to.

#include "io/timer.h"

#define MAX_LINES 500
#define HOTKEY_SAVE_TIME 15000
// A ship or wing kept off the list until the mission runs.
#define HOTKEY_HIDDEN 8

enum class HotkeyLineType { NONE = 0, HEADING = 1, WING = 2, SHIP = 3, SUBSHIP = 4 };

struct hotkey_line {
	TQX_string label;
	HotkeyLineType type = HotkeyLineType::NONE;
	int index = -1; // a wing for WING, a ship for SHIP and SUBSHIP
	int y = 0;      // from the top of the list
};

extern hotkey_line Hotkey_lines[MAX_LINES];
extern int Num_lines;
extern int Cur_hotkey;
extern int Hotkey_bits[];
extern const int Key_sets[8];

// ---- Mission and flight side ------------------------------------------------------------------

void mission_hotkey_set_defaults(bool restore);
void mission_hotkey_maybe_save_sets();
void mission_hotkey_maybe_restore();
void mission_hotkey_reset_saved();
void mission_hotkey_mf_add(int set, int objnum, int how);
void mission_hotkey_validate();
int mission_hotkey_get_set_num(int key);

// ---- The list ----------------------------------------------------------------------------------

void hotkey_lines_reset_all();
void hotkey_build_listing();
int hotkey_build_team_listing(int enemy_team_mask, int y, bool list_enemies);
int hotkey_line_add(const char* label, HotkeyLineType type, int index, int y);
int hotkey_line_insert(int n, const char* label, HotkeyLineType type, int index);
int hotkey_line_add_sorted(const char* label, HotkeyLineType type, int index, int start);
void hotkey_set_selected_line(int line);
bool hotkey_line_query_visible(int line);
void expand_wing(int line, bool force = false);
int get_wing_hotkeys(int line);
int get_ship_hotkeys(int line);
void reset_hotkeys();
void clear_hotkeys(int line);
void add_hotkey(int hotkey, int line);
void remove_hotkey(int hotkey, int line);
void save_hotkeys();

// ---- The screen ---------------------------------------------------------------------------------

void mission_hotkey_init();
void mission_hotkey_do_frame(float frametime);
void mission_hotkey_close();
void mission_hotkey_exit();
void hotkey_button_pressed(int button);
void hotkey_scroll_screen_up();
void hotkey_scroll_screen_down();
void hotkey_scroll_line_up();
void hotkey_scroll_line_down();
