#pragma once

// The main hall screen: the game's main menu, one hall of "mainhall.tbl" with its animations,
// doors, sounds, music, tooltips and regions.

#include "globalincs/pstypes.h"

struct generic_anim;
struct main_hall_defines;

extern main_hall_defines* Main_hall;
extern bool Main_hall_poll_key;
extern TQX_string Enforced_main_hall;
extern TQX_string Main_hall_cheat;
// One animation per misc animation and door of the open hall; the region whose door is handled.
extern TQX_vector<generic_anim> Main_hall_misc_anim;
extern TQX_vector<generic_anim> Main_hall_door_anim;
extern int Main_hall_mouse_region;

// ---- The game state ----
// Opens the main hall of that name; an empty or unknown name opens the first one.
void main_hall_init(const TQX_string& main_hall_name);
void main_hall_do(float frametime);
// (main_hall_close is declared in mainhallmenu.h.)

// ---- Sounds and music ----
void main_hall_start_ambient();
void main_hall_stop_ambient();
void main_hall_start_music();
void main_hall_stop_music(bool fade = false);
void main_hall_pause();
void main_hall_unpause();

// ---- Help, notices, queries ----
void main_hall_toggle_help(bool enable);
int main_hall_get_overlay_id();
int main_hall_get_overlay_resolution_index();
int main_hall_id();
void main_hall_set_notify_string(const char* str);
void main_hall_exit_game();
// Whether the network allows entering multiplayer from the main hall (explains itself when not).
bool main_hall_do_multi_ready();

// ---- The hidden cheats ----
bool main_hall_allows_fish();
void main_hall_start_fishies();
bool main_hall_allows_headz();
void main_hall_set_door_headz(bool init);
// Asks which campaign mission to jump to.
void main_hall_campaign_cheat();

// ---- Animations and doors (driven by the frame) ----
void main_hall_reload_background();
void main_hall_reload_door(int region);
void main_hall_render_misc_anims(float frametime, bool over_doors);
void main_hall_render_door_anims(float frametime);
void main_hall_mouse_grab_region(int region);
void main_hall_mouse_release_region(int region);
void main_hall_handle_random_intercom_sounds();
void main_hall_cull_door_sounds();
void main_hall_handle_mouse_location(int cur_region);
// The typed keys are checked against the hall's cheat strings.
void main_hall_process_cheats();
