#pragma once

// Least version of the weapons layer: the calls and fields the object layer uses. The weapons
// subsystem fills in the rest in place.

#include "globalincs/flagset.h"

class object;

#define MAX_WEAPONS 3000

namespace Weapon {
enum class Weapon_Flags {
	Dead_in_water,
	NUM_VALUES
};
} // namespace Weapon

struct weapon {
	int objnum = -1;
	int team = 0;
	int group_id = -1;
	flagset<Weapon::Weapon_Flags> weapon_flags;
};

extern weapon Weapons[MAX_WEAPONS];
extern int Num_weapons;
// Frames left in which homing weapons test new countermeasures.
extern int Cmeasures_homing_check;

void weapon_delete(object* objp);
void weapon_process_pre(object* objp, float frametime);
void weapon_process_post(object* objp, float frametime);
void beam_move_all_pre();
void beam_move_all_post();
void shockwave_delete(const object* objp);

// Table lookups of the list readers; no class is known until the table lands.
int weapon_info_lookup(const char* name);

void weapon_init();
