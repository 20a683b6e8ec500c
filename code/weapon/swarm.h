#pragma once

// Swarm missiles: one trigger pull launches a volley one missile at a time, and each missile
// weaves around its line of flight in short random legs. Turrets run their swarm and corkscrew
// volleys through a small pool of volley records.

#include "math/vecmat.h"

class object;
class ship_subsys;
struct weapon_info;

#define MAX_TURRET_SWARM_INFO 100
#define MAX_TURRET_SWARM_PER_TURRET 10
// Bit of turret_swarm_info::flags.
#define SWARM_INFO_USED (1 << 0)

// The weaving state of one live swarm missile, owned by its weapon.
struct swarm_info {
	int change_timestamp = 1;
	vec3d current_target = vmd_zero_vector;
	vec3d offset = vmd_zero_vector;
	int homing_objnum = -1;
	float zig_direction = 0.0f;
};

// One volley of one turret.
struct turret_swarm_info {
	int flags = 0;
	int weapon_class = -1;
	int num_to_launch = 0;
	int parent_objnum = -1;
	int parent_sig = -1;
	int target_objnum = -1;
	int target_sig = -1;
	ship_subsys* turret = nullptr;
	ship_subsys* target_subsys = nullptr;
	int time_to_fire = 0;
	int weapon_num = 0;
	int swp_pbank = -1;
	int swp_sbank = -1;
};

extern turret_swarm_info Turret_swarm_info[MAX_TURRET_SWARM_INFO];
extern int Turret_swarm_validity_next_check_time;

void swarm_level_init();

// ---- Missiles ----------------------------------------------------------------------------------

void swarm_create(const object* objp, swarm_info* swarmp);
void swarm_set_default_target_pos(const object* objp, swarm_info* swarmp);
// Steers the missile one frame; runs after its homing update.
void swarm_update_direction(object* objp, swarm_info* swarmp);
// Fires the next missile of the ship's pending volley when it is due.
void swarm_maybe_fire_missile(int shipnum);

// ---- Turret volleys ----------------------------------------------------------------------------

// The index of a freshly taken record, or -1 when all are in use.
int turret_swarm_create();
void turret_swarm_delete(int i);
void turret_swarm_set_up_info(int parent_objnum, ship_subsys* turret, const weapon_info* wip, int weapon_num,
                              int swp_pbank, int swp_sbank, bool no_tracking_object);
// Fires the due missiles of every turret volley of the ship.
void turret_swarm_maybe_fire_missile(int shipnum);
// Drops volleys whose ship is gone; checks every 5 s.
void turret_swarm_check_validity();
