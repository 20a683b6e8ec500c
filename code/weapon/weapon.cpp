#include "weapon/weapon.h"

#include "object/object.h"

weapon Weapons[MAX_WEAPONS];
int Num_weapons = 0;
TQX_vector<weapon_info> Weapon_info;
int Cmeasures_homing_check = 0;

void weapon_delete(object* objp)
{
	if (objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
		Weapons[objp->instance].objnum = -1;
	}
}

void weapon_process_pre(object*, float) {}
void weapon_process_post(object*, float) {}
void beam_move_all_pre() {}
void beam_move_all_post() {}
void shockwave_delete(const object*) {}
void find_homing_object_cmeasures(const TQX_vector<object*>&) {}
void turret_swarm_check_validity() {}

void weapon_get_laser_color(color* c, object* objp)
{
	*c = (objp->instance >= 0 && objp->instance < MAX_WEAPONS) ? Weapons[objp->instance].laser_color : color();
}
