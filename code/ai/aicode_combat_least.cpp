// Least versions of the combat behaviours chase mode and the driver hand ships to: evasion,
// big-ship attacks and stealth hunting fly at the enemy or away from it; the rest hold still.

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

// The frame of a broadside-capable ship falls back to the ordinary attack.
void ai_cruiser_chase()
{
	LEAST_CALL();
	fly_at_enemy();
}

void ai_big_chase()
{
	LEAST_CALL();
	fly_at_enemy();
}

bool maybe_avoid_big_ship(object*, object*, ai_info*, vec3d*, float, float)
{
	return false;
}

// Least version: a collision is expected when the two spheres will touch within the time at the
// current closing speed.
int might_collide_with_ship(object* obj1, object* obj2, float dot_to_enemy, float dist_to_enemy, float duration)
{
	if (dot_to_enemy < 0.5f) {
		return 0;
	}
	const float reach = obj1->phys_info.speed * duration * dot_to_enemy;
	return dist_to_enemy - obj1->radius - obj2->radius < reach ? 1 : 0;
}

void ai_stealth_find()
{
	LEAST_CALL();
	fly_at_enemy();
}

void ai_stealth_sweep()
{
	LEAST_CALL();
	fly_at_enemy();
}

void evade_ship()
{
	LEAST_CALL();
	ai_evade();
}

bool ai_near_full_strength(object* objp)
{
	return get_hull_pct(objp) > 0.9f || get_shield_pct(objp) > 0.8f;
}

int ai_maybe_fire_afterburner(object*, ai_info*)
{
	return 0;
}

// A level right vector for heading from cur_pos towards goal_pos.
void compute_desired_rvec(vec3d* rvec, const vec3d* goal_pos, const vec3d* cur_pos)
{
	vec3d v;
	vm_vec_normalized_dir(&v, goal_pos, cur_pos);
	vm_vec_cross(rvec, &vmd_y_vector, &v);
	if (vm_vec_mag_squared(rvec) < 1e-6f) {
		*rvec = vmd_x_vector;
	}
	vm_vec_normalize(rvec);
}

void evade_weapon()
{
	LEAST_CALL();
	if (Pl_objp != nullptr) {
		Ai_info[Ships[Pl_objp->instance].ai_index].danger_weapon_objnum = -1;
	}
}

void ai_guard() { LEAST_CALL(); }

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

void ai_big_subsys_path_cleanup(ai_info*) {}
