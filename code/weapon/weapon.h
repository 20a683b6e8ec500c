#pragma once

// Least version of the weapons layer: the calls and fields the object layer uses. The weapons
// subsystem fills in the rest in place.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class object;

#define MAX_WEAPONS 3000

namespace Weapon {
enum class Weapon_Flags {
	Dead_in_water,
	Destroyed_by_weapon,
	NUM_VALUES
};
enum class Info_Flags {
	Cmeasure,
	Turns,
	Homing,
	No_radius_doubling,
	Bomb,
	NUM_VALUES
};
} // namespace Weapon

// Least weapon class: the fields the object layer reads; the class tables fill in the rest.
struct weapon_info {
	int model_num = -1;
	flagset<Weapon::Info_Flags> wi_flags;
	// Milliseconds between the countermeasure's own homing checks; 0 or less: global frames only.
	int cmeasure_timer_interval = 0;
	// WP_LASER (0) for primaries.
	int subtype = 0;
	int weapon_hitpoints = 0;
	float damage = 0.0f;
	float damage_time = -1.0f;
	float atten_damage = -1.0f;
	float mass = 0.0f;
	float lifetime = 1.0f;
	float lssm_stage5_vel = 0.0f;

	bool is_homing() const { return wi_flags[Weapon::Info_Flags::Homing]; }
};

#define WP_LASER 0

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
	float lifeleft = 0.0f;
	fix creation_time = 0;
	int lssm_stage = 0;
	float weapon_max_vel = 0.0f;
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

// Table lookups of the list readers; no class is known until the table lands.
int weapon_info_lookup(const char* name);

// The weapon's own impact on other, at hitpos; true when it was armed. Least version: the weapon
// ends (it is flagged for deletion) and counts as armed.
bool weapon_hit(object* weapon_obj, object* other_obj, const vec3d* hitpos, int quadrant);
