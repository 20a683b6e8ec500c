// Staying near a ship, staying still, keeping a safe distance, forming on a ship, and getting out
// of the way of enemies and the player.

#include "ai/ai.h"

#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "ship/ship.h"

namespace {

// The guard mode's submode of keeping station by the guarded ship.
constexpr int Guard_submode_patrol = 101;

ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

const ship_info* class_of(const object* objp)
{
	return &Ship_info[Ships[objp->instance].ship_info_index];
}

bool counts_as_enemy_presence(const ship_info* sip)
{
	using F = Ship::Info_Flags;
	return sip->is_fighter_bomber() ||
	       sip->flags.any_of(F::Cruiser, F::Capital, F::Supercap, F::Drydock, F::Corvette, F::Awacs, F::Gas_miner);
}

} // namespace

// Only records the order; ai_stay_near carries it out. The signature is saved beside the object
// number because object slots are reused, and a mismatch there ends the mode.
void ai_do_stay_near(object* objp, object* other_objp, float dist, int additional_data)
{
	Assertion(objp != other_objp, "objp != other_objp");
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	Assertion(objp->instance >= 0 && objp->instance < MAX_SHIPS, "(objp->instance >= 0) && (objp->instance < MAX_SHIPS)");
	if (objp == other_objp || objp->type != OBJ_SHIP) {
		return;
	}
	ai_info* aip = ai_of(objp);
	aip->mode = AIM_STAY_NEAR;
	aip->submode = -1;
	aip->submode_start_time = Missiontime;
	aip->submode_float0 = dist;
	aip->submode_parm0 = additional_data;
	aip->goal_objnum = OBJ_INDEX(other_objp);
	aip->goal_signature = other_objp->signature;
}

void ai_do_safety(object* objp)
{
	ai_info* aip = ai_of(objp);
	aip->mode = AIM_SAFETY;
	aip->submode = AIS_SAFETY_PICK_SPOT;
	aip->submode_start_time = Missiontime;
}

void ai_stay_still(object* still_objp, const vec3d* view_pos)
{
	ai_info* aip = ai_of(still_objp);
	aip->mode = AIM_STILL;
	if (view_pos != nullptr) {
		aip->goal_point = *view_pos;
	} else {
		// A point 100 ahead on the present heading makes ai_still hold the ship as it now faces.
		vm_vec_scale_add(&aip->goal_point, &still_objp->pos, &still_objp->orient.vec.fvec, 100.0f);
	}
}

void ai_form_on_wing(object* objp, object* goal_objp)
{
	if (objp == goal_objp) {
		Assertion((Game_mode & GM_MULTIPLAYER) != 0, "objp != goal_objp");
		return;
	}
	ship* shipp = &Ships[objp->instance];
	if (!class_of(objp)->is_fighter_bomber()) {
		nprintf(("AI", "Warning: Ship %s tried to form on player's wing, but not fighter or bomber.\n", shipp->ship_name));
		return;
	}
	ai_info* aip = ai_of(objp);
	aip->ai_flags.remove(AI::AI_Flags::Formation_wing);
	aip->ai_flags.set(AI::AI_Flags::Formation_object);
	if (The_mission.ai_profile()->flags[AI::Profile_Flags::Do_not_clear_goals_when_running_form_on_wing]) {
		aip->mode = AIM_NONE;
		aip->submode = -1;
		aip->submode_start_time = Missiontime;
	}
	aip->goal_objnum = OBJ_INDEX(goal_objp);
	ai_formation_object_recalculate_slotnums(OBJ_INDEX(goal_objp), -1);
	ai_set_goal_abort_support_call(objp, aip);
	aip->ok_to_target_timestamp = timestamp(48000);
}

void ai_still()
{
	Assertion(Pl_objp->type == OBJ_SHIP, "Pl_objp->type == OBJ_SHIP");
	const ai_info* aip = ai_of(Pl_objp);
	turn_towards_point(Pl_objp, &aip->goal_point, nullptr, 0.0f);
}

void ai_stay_near()
{
	object* objp = Pl_objp;
	ai_info* aip = ai_of(objp);
	if (aip->goal_objnum < 0 || aip->goal_objnum >= MAX_OBJECTS || Objects[aip->goal_objnum].type != OBJ_SHIP ||
	    Objects[aip->goal_objnum].signature != aip->goal_signature) {
		aip->mode = AIM_NONE;
		return;
	}
	const object* goal = &Objects[aip->goal_objnum];
	// Kept at 1 or more because the throttle below divides by d.
	const float d = std::max(aip->submode_float0, 1.0f);
	vec3d v;
	// Seeding with both instance numbers gives this pair the same direction on each call, so the
	// target does not jump about, while ships round one goal spread out.
	static_randvec(goal->instance * 500 + objp->instance, &v);

	vec3d target;
	if (aip->submode_parm0 != 0) {
		vm_vec_scale_add(&aip->goal_point, &goal->pos, &v, d);
		const vec3d point_off = aip->goal_point - goal->pos;
		const vec3d ship_off = objp->pos - goal->pos;
		// A negative dot means the point lies across the goal from the ship. Flipping v brings it
		// to the near side, so the ship need not fly through the goal.
		if (vm_vec_dot(&point_off, &ship_off) < 0.0f) {
			v = v * -1.0f;
			vm_vec_scale_add(&aip->goal_point, &goal->pos, &v, d);
		}
		target = aip->goal_point;
	} else {
		const vec3d to_goal = goal->pos - objp->pos;
		if (vm_vec_dot(&v, &to_goal) > 1.0f) {
			v = v * -1.0f;
		}
		const float dist_now = vm_vec_dist(&objp->pos, &goal->pos);
		// The point closes in as the ship does: with d of 200 it lies 900 from the goal when the
		// ship is at 1000, and 200 when the ship is at 300.
		vm_vec_scale_add(&target, &goal->pos, &v, std::max(0.0f, dist_now - d / 2.0f));
	}
	const float dist = vm_vec_dist(&objp->pos, &goal->pos);
	if (dist <= d) {
		return;
	}
	turn_towards_point(objp, &target, nullptr, 0.0f);
	// With d of 200 the throttle is 0.45 at a distance of 250 and reaches 1.0 at 360.
	accelerate_ship(aip, dist / d - 0.8f);
	vec3d to_target;
	vm_vec_normalized_dir(&to_target, &target, &objp->pos);
	// This comes after accelerate_ship because ai_afterburn_hard replaces the throttle with full.
	if (ai_willing_to_afterburn_hard(aip) && vm_vec_dot(&objp->orient.vec.fvec, &to_target) > 0.99f && dist > d + 700.0f) {
		ai_afterburn_hard(objp, aip);
	}
}

// Both bounds must be seeded with a real value first: a value that lowers min is not tried against
// max.
void update_min_max(float val, float* min, float* max)
{
	if (val < *min) {
		*min = val;
	} else if (val > *max) {
		*max = val;
	}
}

// Gives the number of matching ships nearer than range and the box around them. With a result of 0
// neither corner is written, so test the count before using them.
int get_enemy_team_range(const object* my_objp, float range, int enemy_team_mask, vec3d* min_vec, vec3d* max_vec)
{
	int count = 0;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || !iff_matches_mask(Ships[objp->instance].team, enemy_team_mask) ||
		    !counts_as_enemy_presence(class_of(objp)) || vm_vec_dist(&objp->pos, &my_objp->pos) >= range) {
			continue;
		}
		if (count++ == 0) {
			*min_vec = *max_vec = objp->pos;
		} else {
			update_min_max(objp->pos.xyz.x, &min_vec->xyz.x, &max_vec->xyz.x);
			update_min_max(objp->pos.xyz.y, &min_vec->xyz.y, &max_vec->xyz.y);
			update_min_max(objp->pos.xyz.z, &min_vec->xyz.z, &max_vec->xyz.z);
		}
	}
	return count;
}

void ai_safety_pick_spot(object* objp)
{
	ai_info* aip = ai_of(objp);
	const int mask = iff_get_attacker_mask(obj_team(objp));
	vec3d min_vec, max_vec;
	if (get_enemy_team_range(objp, 1000.0f, mask, &min_vec, &max_vec) > 0) {
		// The middle of the box, not the average position: enemies at x of 0, 100 and 800 give
		// 400, where the average is 300.
		const vec3d centre = (min_vec + max_vec) * 0.5f;
		vec3d away;
		vm_vec_normalized_dir(&away, &objp->pos, &centre);
		vm_vec_scale_add(&aip->goal_point, &centre, &away, 2000.0f);
	} else {
		vm_vec_scale_add(&aip->goal_point, &objp->pos, &objp->orient.vec.fvec, 100.0f);
	}
}

float ai_safety_goto_spot(object* objp)
{
	ai_info* aip = ai_of(objp);
	const float dist = vm_vec_dist(&objp->pos, &aip->goal_point);
	vec3d to_spot;
	vm_vec_normalized_dir(&to_spot, &aip->goal_point, &objp->pos);
	const float c = vm_vec_dot(&objp->orient.vec.fvec, &to_spot);
	// Facing the spot gives 1.05 of max_speed and facing away 0.05, so the ship slows while
	// turning but keeps moving. Inside 200 a second factor falls with distance, from 0.7 at 100 to
	// 0.2 at the spot.
	float speed = class_of(objp)->max_speed * (1.1f + c) / 2.0f;
	if (dist <= 200.0f) {
		speed *= dist / 200.0f + 0.2f;
	}
	set_accel_for_target_speed(objp, speed);
	if (The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_keep_safe_distance]) {
		turn_towards_point(objp, &aip->goal_point, nullptr, 0.0f);
	}
	return dist;
}

void ai_safety_circle_spot(object* objp)
{
	const ai_info* aip = ai_of(objp);
	// c nears 1 as the nose lines up with the tangent, which gives a quarter of max_speed; facing
	// the opposite way gives 0.
	const float c = turn_towards_tangent(objp, &aip->goal_point, 250.0f);
	set_accel_for_target_speed(objp, 0.5f * (1.0f + c) * class_of(objp)->max_speed / 4.0f);
}

// Circling has no exit here, so the spot is picked once per order and enemies that move later do
// not change it. Calling ai_do_safety starts the cycle again.
void ai_safety()
{
	object* objp = Pl_objp;
	ai_info* aip = ai_of(objp);
	switch (aip->submode) {
	case AIS_SAFETY_PICK_SPOT:
		ai_safety_pick_spot(objp);
		aip->submode = AIS_SAFETY_GOTO_SPOT;
		aip->submode_start_time = Missiontime;
		break;
	case AIS_SAFETY_GOTO_SPOT:
		if (ai_safety_goto_spot(objp) < 25.0f) {
			aip->submode = AIS_SAFETY_CIRCLE_SPOT;
			aip->submode_start_time = Missiontime;
		}
		break;
	case AIS_SAFETY_CIRCLE_SPOT:
		ai_safety_circle_spot(objp);
		break;
	default:
		Error(LOCATION, "Bad AI submode for ai_safety mode of %d. Please report to the TQX!", aip->submode);
		break;
	}
}

void avoid_ship()
{
	object* objp = Pl_objp;
	object* enemy = En_objp;
	if (enemy == nullptr) {
		return;
	}
	ai_info* aip = ai_of(objp);
	if (is_object_stealth_ship(enemy)) {
		update_ai_stealth_info_with_error(aip);
	}
	vec3d player_pos, enemy_pos;
	ai_set_positions(objp, enemy, aip, &player_pos, &enemy_pos);
	vec3d u;
	const float dist = vm_vec_normalized_dir(&u, &enemy_pos, &player_pos);
	// u points at the enemy, so r is 1 when flying straight away from it and -1 when nose on. It
	// picks the turn below and feeds the throttle.
	const float r = -vm_vec_dot(&objp->orient.vec.fvec, &u);
	const ship_info* sip = class_of(objp);
	if (sip->max_vel.xyz.x > 0.0f || sip->max_vel.xyz.y > 0.0f) {
		AI_ci.sideways = vm_vec_dot(&objp->orient.vec.rvec, &u) > 0.0f ? -1.0f : 1.0f;
		AI_ci.vertical = vm_vec_dot(&objp->orient.vec.uvec, &u) > 0.0f ? -1.0f : 1.0f;
	}
	// With its nose toward the enemy the ship turns away; already pointing away, it steers for a
	// point 100 behind the enemy.
	if (r < 0.0f) {
		turn_away_from_point(objp, &enemy_pos, 1.0f);
	} else {
		vec3d behind;
		vm_vec_scale_add(&behind, &enemy_pos, &enemy->orient.vec.fvec, -100.0f);
		turn_towards_point(objp, &behind, nullptr, 1.0f);
	}
	const float s = objp->radius + enemy->radius;
	// s is the distance at which the two radii touch. At 1.5 s with r of 0 the throttle is 0.2 +
	// 0.5 = 0.7; nearer than s it is at least 0.2, so the ship can still get clear.
	if (dist < s) {
		accelerate_ship(aip, std::max(r, 0.2f));
	} else if (dist < 2.0f * s) {
		accelerate_ship(aip, 0.2f + std::max(r, (dist - s) / s));
	} else {
		accelerate_ship(aip, 1.0f);
	}
}

// False can also mean that no check was due; Avoiding_small_ship then keeps the last outcome.
bool maybe_avoid_player(object* objp, const vec3d* goal_pos)
{
	ai_info* aip = ai_of(objp);
	if (Player_obj == nullptr || !timestamp_elapsed(aip->avoid_check_timestamp)) {
		return false;
	}
	const float S = Player_obj->phys_info.speed + objp->phys_info.speed;
	const float D = vm_vec_dist(&objp->pos, &Player_obj->pos);
	// At present speeds the gap cannot close by more than S in a second, so a player beyond two
	// seconds of that needs no test.
	if (D > 2.0f * S) {
		return false;
	}
	vec3d g, p;
	const float goal_dist = vm_vec_normalized_dir(&g, goal_pos, &objp->pos);
	vm_vec_normalized_dir(&p, &Player_obj->pos, &objp->pos);
	vec3d goal = *goal_pos;
	if (goal_dist > 2.0f * S) {
		vm_vec_scale_add(&goal, &objp->pos, &g, 200.0f);
	}
	if (vector_object_collision(&objp->pos, &goal, Player_obj, 1.5f)) {
		aip->ai_flags.set(AI::AI_Flags::Avoiding_small_ship);
		vec3d w = g - p;
		// Nearly equal directions mean the player sits right on the path and neither side is
		// better, so a random one is built from the ship's right and up axes.
		if (vm_vec_mag(&w) < 0.01f) {
			vm_vec_scale_add(&w, &vmd_zero_vector, &objp->orient.vec.rvec, frand() - 0.5f);
			vm_vec_scale_add2(&w, &objp->orient.vec.uvec, frand() - 0.5f);
			vm_vec_normalize_safe(&w, true);
		} else {
			vm_vec_normalize(&w);
			vec3d gw;
			// The two cross products leave the part of g at right angles to p, so the avoid point
			// lies beside the player on the goal's side. Swapping the operands of one of them
			// would send it to the other side.
			vm_vec_cross(&gw, &g, &w);
			vm_vec_cross(&w, &gw, &p);
		}
		vm_vec_scale_add(&aip->avoid_goal_point, &Player_obj->pos, &w, 400.0f);
		aip->avoid_check_timestamp = timestamp(1000);
		return true;
	}
	aip->ai_flags.remove(AI::AI_Flags::Avoiding_small_ship);
	aip->avoid_check_timestamp = timestamp(static_cast<int>(D / 200.0f) + 500);
	return false;
}

// Ends a mode entered for a dynamic goal and returns 1 if it did. Leaving evasion restores the
// saved mode and submode, while an interrupted guard resumes in its patrol submode.
int maybe_resume_previous_mode(object* objp, ai_info* aip)
{
	if (aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC) {
		return 0;
	}
	if (aip->mode == AIM_EVADE_WEAPON) {
		const bool no_locked_weapon = aip->nearest_locked_object == -1 ||
		                              Objects[aip->nearest_locked_object].type != OBJ_WEAPON;
		// Evasion ends on its time limit, or earlier once neither a locked weapon nor a danger
		// weapon remains.
		if (timestamp_elapsed(aip->mode_time) || (no_locked_weapon && aip->danger_weapon_objnum == -1)) {
			Assertion(aip->previous_mode != AIM_EVADE_WEAPON, "aip->previous_mode != AIM_EVADE_WEAPON");
			aip->mode = aip->previous_mode;
			aip->submode = aip->previous_submode;
			aip->submode_start_time = Missiontime;
			aip->active_goal = AI_ACTIVE_GOAL_NONE;
			aip->mode_time = -1;
			return 1;
		}
		return 0;
	}
	if (aip->previous_mode != AIM_GUARD || aip->guard_objnum < 0 || aip->guard_objnum >= MAX_OBJECTS) {
		return 0;
	}
	const object* guarded = &Objects[aip->guard_objnum];
	if (guarded->signature != aip->guard_signature || En_objp == nullptr || En_objp->type != OBJ_SHIP) {
		return 0;
	}
	const float T = ai_guard_threshold(guarded, (250.0f + guarded->radius) * 6.0f, &Ships[objp->instance]);
	// Both must be outside the threshold: the ship or its enemy still near the guarded ship keeps
	// the present mode. For a guarded radius of 50 the distance handed in above is 300 * 6 = 1800.
	if (vm_vec_dist(&objp->pos, &guarded->pos) > T && vm_vec_dist(&En_objp->pos, &guarded->pos) > T) {
		aip->mode = AIM_GUARD;
		aip->submode = Guard_submode_patrol;
		aip->submode_start_time = Missiontime;
		aip->active_goal = AI_ACTIVE_GOAL_NONE;
		if (aip->ai_profile_flags[AI::Profile_Flags::Fix_stale_ai_order_state]) {
			set_targeted_subsys(aip, nullptr, -1);
		}
		return 1;
	}
	return 0;
}
