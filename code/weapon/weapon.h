#pragma once

// Least version of the weapons layer: the calls and fields the object layer uses. The weapons
// subsystem fills in the rest in place.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

class object;

#define MAX_WEAPONS 3000

namespace Weapon {
enum class Weapon_Flags {
	Dead_in_water,
	NUM_VALUES
};
enum class Info_Flags {
	Cmeasure,
	Player_allowed,
	NUM_VALUES
};
} // namespace Weapon

// Least weapon class: the fields the object layer reads; the class tables fill in the rest.
struct weapon_info {
	char name[NAME_LENGTH] = {};
	int model_num = -1;
	flagset<Weapon::Info_Flags> wi_flags;
	// The most sub-weapons the weapon can spawn over its lifetime.
	int maximum_children_spawned = 0;
	// Milliseconds between the countermeasure's own homing checks; 0 or less: global frames only.
	int cmeasure_timer_interval = 0;
};

extern TQX_vector<weapon_info> Weapon_info;

struct weapon {
	int objnum = -1;
	int weapon_info_index = -1;
	int model_instance_num = -1;
	// Stamp of the countermeasure's next homing check.
	int cmeasure_timer = 0;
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
// Homing weapons consider the countermeasures launched this frame.
void find_homing_object_cmeasures(const TQX_vector<object*>& cmeasure_list);
void turret_swarm_check_validity();
void beam_move_all_pre();
void beam_move_all_post();
void shockwave_delete(const object* objp);

// The class whose name matches without regard to case, else -1.
int weapon_info_lookup(const char* name);
