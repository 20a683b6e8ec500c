// Least versions of the combat behaviours the driver hands ships to: a chasing pilot turns
// on its enemy and keeps the trigger down while it faces it; the rest hold still.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"

namespace {

void fly_at_enemy()
{
	if (Pl_objp == nullptr || En_objp == nullptr) {
		return;
	}
	ai_info* aip = &Ai_info[Ships[Pl_objp->instance].ai_index];
	turn_towards_point(Pl_objp, &En_objp->pos, nullptr, 0.0f);
	accelerate_ship(aip, 1.0f);
	vec3d to_enemy;
	vm_vec_normalized_dir(&to_enemy, &En_objp->pos, &Pl_objp->pos);
	if (Ai_firing_enabled && vm_vec_dot(&to_enemy, &Pl_objp->orient.vec.fvec) > 0.9f) {
		ship_fire_primary(Pl_objp);
	}
}

} // namespace

void ai_chase()
{
	LEAST_CALL();
	fly_at_enemy();
}

void ai_big_strafe()
{
	LEAST_CALL();
	fly_at_enemy();
}

void ai_evade()
{
	LEAST_CALL();
	if (Pl_objp != nullptr && En_objp != nullptr) {
		turn_away_from_point(Pl_objp, &En_objp->pos, 0.0f);
		accelerate_ship(&Ai_info[Ships[Pl_objp->instance].ai_index], 1.0f);
	}
}

void evade_weapon()
{
	LEAST_CALL();
	if (Pl_objp != nullptr) {
		Ai_info[Ships[Pl_objp->instance].ai_index].danger_weapon_objnum = -1;
	}
}

void ai_guard() { LEAST_CALL(); }

void ai_chase_circle(object* objp)
{
	LEAST_CALL();
	ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
	vec3d point;
	vm_vec_scale_add(&point, &objp->pos, &objp->orient.vec.rvec, 100.0f);
	vm_vec_scale_add2(&point, &objp->orient.vec.fvec, 100.0f);
	turn_towards_point(objp, &point, nullptr, 0.0f);
	accelerate_ship(aip, 0.5f);
}

bool is_instructor(const object*)
{
	return false;
}

bool better_collision_avoidance_triggered(bool, float, object*, object*)
{
	return false;
}

void maybe_evade_dumbfire_weapon(ai_info*) {}
void ai_maybe_launch_cmeasure(object*, ai_info*) {}
void ai_maybe_evade_locked_missile(object*, ai_info*) {}
void ai_manage_shield(object*, ai_info*) {}

object* ai_find_nearby_mine_threat(object*, int, bool)
{
	return nullptr;
}

// Without the combat code every ship falls back to attacking what it is given.
void ai_do_default_behavior(object* obj)
{
	LEAST_CALL();
	if (obj == nullptr || obj->type != OBJ_SHIP) {
		return;
	}
	ai_info* aip = &Ai_info[Ships[obj->instance].ai_index];
	aip->mode = AIM_CHASE;
	aip->submode = SM_ATTACK;
	aip->submode_start_time = Missiontime;
}

void ai_set_attack_subsystem(object*, int) { LEAST_CALL(); }

void ai_set_guard_object(object* objp, object* other_objp)
{
	LEAST_CALL();
	ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
	aip->mode = AIM_GUARD;
	aip->guard_objnum = OBJ_INDEX(other_objp);
	aip->guard_signature = other_objp->signature;
}

void ai_set_guard_wing(object* objp, int wingnum)
{
	LEAST_CALL();
	ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
	aip->mode = AIM_GUARD;
	aip->guard_wingnum = wingnum;
}

void ai_select_primary_weapon(object*, object*, Weapon::Info_Flags) { LEAST_CALL(); }
void ai_big_subsys_path_cleanup(ai_info*) {}
