#pragma once

// The local player's per-mission services beside flight input: start-of-game and start-of-mission
// resets, preferences kept across flights, cargo scanning, looping sounds, the death message, the
// all-alone message, wingman praise, the debug physics toggle and the radar's weapon range.

struct player;

extern int Player_num;
extern int Player_all_alone_msg_inited;
extern int Show_killer_weapon;

void player_set_pilot_defaults(player* p);

// Cargo scanning of the player's target; outstr (at least 256 characters) receives the target
// box's cargo line. False when there is no line to show.
bool player_inspect_cargo(float frametime, char* outstr);
bool player_inspect_cap_subsys_cargo(float frametime, char* outstr);

void player_maybe_start_repair_sound();
void player_maybe_start_cargo_scan_sound();
void player_stop_cargo_scan_sound();

void player_generate_death_message(player* player_p);

void player_init_all_alone_msg();
void player_set_next_all_alone_msg_timestamp();

// Switches the player's ship between its own physics and the alternative record.
void toggle_player_object();
bool player_uses_alternate_physics();

// The bright range of the radar: the farther of the best primary bank and the secondaries.
float player_farthest_weapon_range();
