#pragma once

// Cheat codes typed as text and the debug commands typed with the back-quote key held. Both are
// for single-player games: in multiplayer they only clear Cheats_enabled.

#include "globalincs/pstypes.h"

#define CHEAT_BUFFER_LEN 17

enum cheatCode {
	CHEAT_CODE_NONE = 0,
	CHEAT_CODE_FREESPACE = 1,
	CHEAT_CODE_FISH = 2,
	CHEAT_CODE_HEADZ = 3,
	CHEAT_CODE_TOOLED = 4,
	CHEAT_CODE_PIRATE = 6,
};

struct cheat_entry {
	cheatCode code;
	const char* text;
};

// The last 17 typed characters, oldest first, and a terminating zero.
extern char CheatBuffer[CHEAT_BUFFER_LEN + 1];
extern const cheat_entry cheatsTable[5];

// Full weapon energy and ammunition for the player (or every ship); cleared at level close.
extern int Weapon_energy_cheat;
// Debug read-outs: the octant drawn and the object whose AI is logged.
extern int Debug_octant;
extern int AI_watch_object;

// Both see every key of the frame's key loop, the pass with key 0 included.
void game_process_cheats(int k);
void process_debug_keys(int k);

void debug_cycle_player_ship(int delta);
void debug_cycle_targeted_ship(int delta);
void debug_max_primary_weapons(class object* objp);
void debug_max_secondary_weapons(class object* objp);
void debug_change_song(int delta);
// The next or previous weapon class of that subtype, cyclically; current when there is none.
int get_next_weapon_looped(int current_weapon, int subtype);
int get_prev_weapon_looped(int current_weapon, int subtype);
