#include "weapon/weapon.h"

#include "object/object.h"
#include "model/model.h"
#include "globalincs/systemvars.h"

weapon Weapons[MAX_WEAPONS];
int Num_weapons = 0;
TQX_vector<weapon_info> Weapon_info;
int Cmeasures_homing_check = 0;

void weapon_delete(object* objp)
{
	if (objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
		weapon& wp = Weapons[objp->instance];
		if (wp.model_instance_num >= 0) {
			model_delete_instance(wp.model_instance_num);
			wp.model_instance_num = -1;
		}
		wp.objnum = -1;
	}
}

void weapon_process_pre(object*, float) {}
void weapon_process_post(object*, float) {}
void beam_move_all_pre() {}
void beam_move_all_post() {}
void shockwave_delete(const object*) {}
void find_homing_object_cmeasures(const TQX_vector<object*>&) {}

void weapon_get_laser_color(color* c, object* objp)
{
	*c = (objp->instance >= 0 && objp->instance < MAX_WEAPONS) ? Weapons[objp->instance].laser_color : color();
}
void turret_swarm_check_validity() {}

// Clears the lifetime, hit and beam sets; the launch set is left to the entry's parser.
void weapon_info::reset()
{
	weapon_curves.reset();
	weapon_hit_curves.reset();
	beam_curves.reset();
	beam_hit_curves.reset();
}

void parse_weapon_curves(weapon_info* wip)
{
	wip->weapon_launch_curves.parse("$Launch Curve:");
	wip->weapon_curves.parse("$Lifetime Curve:");
	wip->weapon_hit_curves.parse("$Hit Curve:");
	wip->beam_curves.parse("$Beam Curve:");
	wip->beam_hit_curves.parse("$Beam Hit Curve:");
}

float weapon_get_age(const weapon* wp)
{
	// Mission time is 16.16 fixed point.
	return static_cast<float>(Missiontime - wp->creation_time) / 65536.0f;
}

float weapon_get_lifetime_pct(const weapon* wp)
{
	if (wp->weapon_info_index < 0) {
		return 0.0f;
	}
	return weapon_get_age(wp) / Weapon_info[wp->weapon_info_index].lifetime;
}

// Least versions: without the eye, the field of view and homing, a weapon is seen head-on, has
// no size on screen, and has no target.
float weapon_get_viewing_angle(const weapon* /*wp*/)
{
	return 1.0f;
}

float weapon_get_apparent_size(const weapon* /*wp*/)
{
	return 0.0f;
}

float weapon_get_target_dot(const weapon* /*wp*/)
{
	return 1.0f;
}
