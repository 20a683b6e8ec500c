// Steering and throttle of AI ships and homing weapons, and the aim prediction helpers.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/afterburner.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cfloat>

namespace {

// Teams outside the team table (no table loaded) attack no one.
bool hostile_pair(int team_x, int team_y)
{
	const int teams = static_cast<int>(Iff_info.size());
	return team_x >= 0 && team_x < teams && team_y >= 0 && team_y < teams && iff_x_attacks_y(team_x, team_y);
}

int player_team()
{
	return Player_ship != nullptr ? Player_ship->team : 0;
}

// An all-zero matrix cannot be an orientation, so it marks ai_desired_orient as holding no
// request.
bool matrix_is_zero(const matrix& m)
{
	for (const float v : m.a1d) {
		if (std::fabs(v) > FLT_EPSILON) {
			return false;
		}
	}
	return true;
}

} // namespace

void ai_compensate_for_retail_turning(vec3d* vel_limit, vec3d* acc_limit, float rotdamp, bool is_weapon)
{
	// For weapons the acceleration is taken from the full limit before that is cut to 0.128 of
	// itself, so these two steps must keep their order.
	if (is_weapon) {
		*acc_limit = *vel_limit * 1000.0f;
		*vel_limit *= 0.128f;
		return;
	}
	for (int i = 0; i < 3; ++i) {
		// With both limits 1 and a rotdamp of 2, a is 4 and v is 2, so the velocity limit becomes
		// 2 and the acceleration 1.5. With a rotdamp of 0.5, a is 1 and below v, so the velocity
		// limit becomes 1 and the acceleration is unchanged.
		const float a = 2.0f * acc_limit->a1d[i] * rotdamp;
		const float v = 2.0f * vel_limit->a1d[i];
		if (v >= a) {
			vel_limit->a1d[i] = a;
		} else {
			vel_limit->a1d[i] = v;
			acc_limit->a1d[i] = a == 0.0f ? 1000.0f : acc_limit->a1d[i] * (2.0f - v / a);
		}
	}
}

// May also rewrite vel_limit through ai_compensate_for_retail_turning, so callers must go on with
// the limit as it stands after the call.
vec3d ai_get_acc_limit(vec3d* vel_limit, const object* objp)
{
	const bool is_weapon = objp->type == OBJ_WEAPON;
	vec3d acc_limit = *vel_limit;
	if (is_weapon) {
		acc_limit *= 8.0f;
	}
	if (!Framerate_independent_turning) {
		return acc_limit;
	}
	float damping = objp->phys_info.rotdamp;
	if (objp->phys_info.flags & PHYS_SHOCK_SHAKE) {
		// With 1000 ms of shake left f is 0.5 and the damping triples; the extra fades as the time
		// runs out.
		const float f = static_cast<float>(timestamp_until(objp->phys_info.shockwave_decay)) / 2000.0f;
		if (f > 0.0f) {
			damping += 4.0f * damping * f;
		}
	}
	if (Ai_respect_tabled_turntime_rotdamp) {
		if (damping != 0.0f) {
			acc_limit = *vel_limit * (0.5f / damping);
		} else {
			acc_limit *= 1000.0f;
		}
		return acc_limit;
	}
	ai_compensate_for_retail_turning(vel_limit, &acc_limit, damping, is_weapon);
	if (is_weapon && damping != 0.0f) {
		acc_limit = *vel_limit * (0.5f / damping);
	}
	return acc_limit;
}

// Derives the turn limits, then the wanted direction and bank, and has the angular move functions
// work out one frame of rotation. Blown engines or an immobile object make it return without
// turning.
void ai_turn_towards_vector(const vec3d* dest, object* objp, const vec3d* slide_vec, const vec3d* rel_pos,
                            float bank_override, int flags, const vec3d* rvec, const vec3d* turnrate_mod)
{
	Assertion(objp->type == OBJ_SHIP || objp->type == OBJ_WEAPON,
	          "ai_turn_towards_vector called on a non-ship non-weapon object!");
	if (objp->type != OBJ_SHIP && objp->type != OBJ_WEAPON) {
		return;
	}
	const bool is_ship = objp->type == OBJ_SHIP;
	const ship* shipp = is_ship ? &Ships[objp->instance] : nullptr;
	const ship_info* sip = is_ship ? &Ship_info[static_cast<size_t>(shipp->ship_info_index)] : nullptr;
	const ai_profile_t* profile = The_mission.ai_profile();

	if (is_ship && !(flags & TURN_FORCED) && !shipp->flags[Ship::Ship_Flags::Maneuver_despite_engines] &&
	    ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE)) {
		return;
	}
	if (objp->flags[Object::Object_Flags::Dont_change_orientation] || objp->flags[Object::Object_Flags::Immobile]) {
		return;
	}

	const matrix curr_orient = objp->orient;
	const vec3d vel_in = objp->phys_info.rotvel;
	const float delta_t = flFrametime;

	vec3d vel_limit = vmd_zero_vector;
	if (is_ship && profile->flags[AI::Profile_Flags::Use_axial_turnrate_differences]) {
		vel_limit = sip->max_rotvel;
	} else {
		const float turn_time =
		    is_ship ? sip->srotation_time : Weapon_info[static_cast<size_t>(Weapons[objp->instance].weapon_info_index)].turn_time;
		if (turn_time > 0.0f) {
			// turn_time is the seconds for a full circle, so 4 gives about 1.57 radians a second.
			// With 0 the limit stays zero.
			const float rate = 6.2831855f / turn_time;
			vel_limit = vm_vec_new(rate, rate, rate);
		}
	}
	if (turnrate_mod != nullptr) {
		for (int i = 0; i < 3; ++i) {
			vel_limit.a1d[i] *= turnrate_mod->a1d[i];
		}
	}
	// Only ships that the player's team attacks are scaled by skill; a scale of 2 halves their
	// rate.
	if (is_ship && !(flags & (TURN_NO_SKILL_SCALE | TURN_FORCED)) && hostile_pair(player_team(), shipp->team)) {
		const float scale = Ai_info[shipp->ai_index].ai_turn_time_scale;
		if (scale != 0.0f) {
			vel_limit *= 1.0f / scale;
		}
	}

	// This follows the scaling because the acceleration is built from the velocity limit, and
	// precedes the two class flags because they override the results outright.
	vec3d acc_limit = ai_get_acc_limit(&vel_limit, objp);
	if (flags & TURN_SLOW_BANK) {
		acc_limit.xyz.z *= 0.2f;
	}
	if (is_ship && sip->flags[Ship::Info_Flags::Dont_clamp_max_velocity]) {
		vel_limit = vm_vec_new(200.0f, 200.0f, 200.0f);
	}
	if (is_ship && sip->flags[Ship::Info_Flags::Instantaneous_acceleration]) {
		acc_limit = vm_vec_new(12000.0f, 12000.0f, 12000.0f);
	}

	vec3d eye = objp->pos;
	if (rel_pos != nullptr) {
		vec3d world_offset;
		vm_vec_unrotate(&world_offset, rel_pos, &curr_orient);
		eye += world_offset;
	}
	vec3d desired;
	vm_vec_normalized_dir(&desired, dest, &eye);
	if (slide_vec != nullptr) {
		desired += *slide_vec;
		vm_vec_normalize_safe(&desired);
	}

	float bank;
	// The order of choice is a forced bank, no bank, a given bank for ships hostile to the player,
	// and otherwise a bank worked out from the turn.
	if (flags & TURN_SET_BANK) {
		bank = bank_override;
	} else if (!is_ship || (flags & TURN_NO_BANK) || sip->flags[Ship::Info_Flags::Dont_bank_when_turning]) {
		bank = 0.0f;
	} else if (bank_override != 0.0f && hostile_pair(shipp->team, player_team())) {
		bank = bank_override;
	} else {
		// A sharper turn swings the right vector further: a d of 0.99 gives 200 * 0.01 = 2 before
		// delta_bank_const. d is the same for left and right, so the sign comes from the old
		// forward vector.
		const float d = vm_vec_dot(&curr_orient.vec.rvec, &objp->last_orient.vec.rvec);
		bank = 200.0f * (1.0f - d) * objp->phys_info.delta_bank_const;
		if (vm_vec_dot(&objp->last_orient.vec.fvec, &curr_orient.vec.rvec) < 0.0f) {
			bank = -bank;
		}
	}
	bank *= vel_limit.xyz.z;

	const bool no_bias = profile->flags[AI::Profile_Flags::No_turning_directional_bias];
	matrix next_orient;
	vec3d next_vel;
	// A given rvec fixes the whole orientation, roll included; without it the nose is steered and
	// the bank is passed along separately.
	if (rvec != nullptr) {
		matrix goal;
		vm_vector_2_matrix_norm(&goal, &desired, nullptr, rvec);
		vm_angular_move_matrix(&goal, &curr_orient, &vel_in, delta_t, &next_orient, &next_vel, &vel_limit,
		                       &acc_limit, no_bias, false);
	} else {
		vm_angular_move_forward_vec(&desired, &curr_orient, &vel_in, delta_t, bank, &next_orient, &next_vel,
		                            &vel_limit, &acc_limit, no_bias);
	}

	// The result is either applied here or left for the physics step. Doing both would turn the
	// object twice in one frame.
	if (!Framerate_independent_turning) {
		objp->orient = next_orient;
		objp->phys_info.rotvel = next_vel;
	} else if (matrix_is_zero(objp->phys_info.ai_desired_orient)) {
		// The first request of a frame stands; the physics consumes it in its rotation step.
		objp->phys_info.ai_desired_orient = next_orient;
		objp->phys_info.desired_rotvel = next_vel;
	}
}

void turn_towards_point(object* objp, const vec3d* point, const vec3d* slide_vec, float bank_override,
                        const matrix* target_orient, int flags)
{
	vec3d rvec;
	const vec3d* rvecp = nullptr;
	if (target_orient != nullptr) {
		vec3d dir;
		vm_vec_normalized_dir(&dir, point, &objp->pos);
		vm_match_bank(&rvec, &dir, target_orient);
		rvecp = &rvec;
	}
	ai_turn_towards_vector(point, objp, slide_vec, nullptr, bank_override, flags, rvecp, nullptr);
}

void turn_away_from_point(object* objp, const vec3d* point, float bank_override)
{
	// Mirrors the point through the ship as 2 * pos - point: with the ship at x of 100 and the
	// point at 130 the target is 70.
	vec3d opposite;
	vm_vec_scale_add(&opposite, point, &objp->pos, -2.0f);
	opposite *= -1.0f;
	ai_turn_towards_vector(&opposite, objp, nullptr, nullptr, bank_override, TURN_NO_SKILL_SCALE);
}

float turn_towards_tangent(object* objp, const vec3d* point, float radius)
{
	vec3d u;
	vm_vec_normalized_dir(&u, point, &objp->pos);
	vec3d p;
	vm_vec_scale_add(&p, point, &u, -radius);
	vec3d cross, side;
	vm_vec_cross(&cross, &u, &objp->orient.vec.fvec);
	vm_vec_cross(&side, &u, &cross);
	vec3d tangent;
	// side runs against the sideways part of the nose, and the negative sign turns it round, so
	// the target shifts the way the ship already leans. It is not normalized: a nose almost on the
	// point gives only a small shift.
	const float sign = vm_vec_dot(&objp->orient.vec.fvec, &side) > 0.0f ? 1.0f : -1.0f;
	vm_vec_scale_add(&tangent, &p, &side, sign * radius);
	turn_towards_point(objp, &tangent, nullptr, 0.0f);
	vec3d to_tangent;
	vm_vec_normalized_dir(&to_tangent, &tangent, &objp->pos);
	return vm_vec_dot(&objp->orient.vec.fvec, &to_tangent);
}

// Computes the point without steering. Unlike turn_towards_tangent it normalizes side, so the
// offset is a full radius whatever the heading.
void get_tangent_point(vec3d* goal_point, const object* objp, const vec3d* point, float radius)
{
	vec3d u;
	vm_vec_normalized_dir(&u, point, &objp->pos);
	vec3d p;
	vm_vec_scale_add(&p, point, &u, -radius);
	vec3d forward = objp->orient.vec.fvec;
	vec3d cross;
	vm_vec_cross(&cross, &u, &forward);
	// With the nose straight at or away from the point the cross product vanishes and gives no
	// side to go to, so random vectors are mixed in until it does.
	while (std::fabs(cross.xyz.x) < FLT_EPSILON && std::fabs(cross.xyz.y) < FLT_EPSILON &&
	       std::fabs(cross.xyz.z) < FLT_EPSILON) {
		vec3d r;
		vm_vec_rand_vec(&r);
		forward = objp->orient.vec.fvec + r;
		vm_vec_cross(&cross, &u, &forward);
	}
	vec3d side;
	vm_vec_cross(&side, &u, &cross);
	vm_vec_normalize_safe(&side);
	const float sign = vm_vec_dot(&objp->orient.vec.fvec, &side) > 0.0f ? 1.0f : -1.0f;
	vm_vec_scale_add(goal_point, &p, &side, sign * radius);
}

// ---- Throttle -----------------------------------------------------------------------------------

void adjust_accel_for_docking(ai_info* aip)
{
	if (aip->shipnum < 0) {
		return;
	}
	object* objp = &Objects[Ships[aip->shipnum].objnum];
	if (!object_is_docked(objp)) {
		return;
	}
	const float total = dock_calc_total_docked_mass(objp);
	float ratio = total > 0.0f ? objp->phys_info.mass / total : 1.0f;
	// A ship of mass 1000 in a docked group of 4000 has a ratio of 0.25, which is raised to 0.8
	// unless the profile lifts that floor. Below that, 0.1 is the least.
	if (ratio < 0.8f && !The_mission.ai_profile()->flags[AI::Profile_Flags::No_min_dock_speed_cap]) {
		ratio = 0.8f;
	}
	if (ratio < 0.1f) {
		ratio = 0.1f;
	}
	// This is only a ceiling on AI_ci.forward, so the throttle must be set before the call.
	// Reverse throttle passes unchanged, and prev_accel keeps the uncapped value.
	if (AI_ci.forward > ratio) {
		AI_ci.forward = ratio;
	}
}

void accelerate_ship(ai_info* aip, float accel)
{
	aip->prev_accel = accel;
	AI_ci.forward = accel;
	adjust_accel_for_docking(aip);
}

void change_acceleration(ai_info* aip, float delta_accel)
{
	// A push against the present direction starts from zero: from 0.8, a delta of -1 over 0.1
	// seconds gives -0.1, not 0.7.
	if ((delta_accel < 0.0f && aip->prev_accel > 0.0f) || (delta_accel >= 0.0f && aip->prev_accel < 0.0f)) {
		aip->prev_accel = 0.0f;
	}
	float accel = aip->prev_accel + delta_accel * flFrametime;
	if (accel > 1.0f) {
		accel = 1.0f;
	} else if (accel < -1.0f) {
		accel = -1.0f;
	}
	aip->prev_accel = accel;
	AI_ci.forward = accel;
	adjust_accel_for_docking(aip);
}

void set_accel_for_target_speed(object* objp, float tspeed)
{
	const float max_speed = objp->phys_info.max_vel.xyz.z;
	// A tspeed of 30 with a top speed of 60 gives 0.5; a ship with no forward speed gets 0 instead
	// of a division by zero.
	AI_ci.forward = max_speed > 0.0f ? tspeed / max_speed : 0.0f;
	ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
	aip->prev_accel = AI_ci.forward;
	adjust_accel_for_docking(aip);
}

bool ai_willing_to_afterburn_hard(const ai_info* aip)
{
	if (aip->active_goal == AI_ACTIVE_GOAL_DYNAMIC) {
		return The_mission.ai_profile()->flags[AI::Profile_Flags::Dynamic_goals_afterburn_hard];
	}
	if (aip->active_goal < 0 || aip->active_goal >= MAX_AI_GOALS) {
		return false;
	}
	return aip->goals[aip->active_goal].flags[AI::Goal_Flags::Afterburn_hard];
}

void ai_afterburn_hard(object* objp, ai_info* aip)
{
	const ship* shipp = &Ships[objp->instance];
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const bool on = (objp->phys_info.flags & PHYS_AFTERBURNER_ON) != 0;
	// Lighting needs more than 30 percent of the fuel but staying lit needs any at all, so the
	// burner does not flicker when low. Each pass through here moves the stop time to five seconds
	// ahead.
	if ((!on && shipp->afterburner_fuel > 0.3f * sip->afterburner_fuel_capacity) ||
	    (on && shipp->afterburner_fuel > 0.0f)) {
		afterburners_start(objp);
		aip->afterburner_stop_time = Missiontime + 5 * 65536;
	}
	accelerate_ship(aip, 1.0f);
}

// ---- Aim prediction -----------------------------------------------------------------------------

float compute_collision_time(const vec3d* targpos, const vec3d* targvel, const vec3d* attackpos, float weapon_speed)
{
	// Solves a*t*t + 2*b*t + v.v = 0 for the time at which a shot can meet the moving target. A
	// resting target 1000 away and a weapon speed of 500 give roots of -2 and 2, so 2 is returned.
	// A result of 0 means there is no such time.
	const vec3d v = *targpos - *attackpos;
	const float b = vm_vec_dot(&v, targvel);
	const float a = vm_vec_dot(targvel, targvel) - weapon_speed * weapon_speed;
	const float discriminant = b * b - a * vm_vec_dot(&v, &v);
	if (discriminant <= 0.0f) {
		return 0.0f;
	}
	const float root = std::sqrt(discriminant);
	const float t1 = (-b + root) / a;
	const float t2 = (-b - root) / a;
	float time = t1 > 0.0f ? t1 : 100000.0f;
	if (t2 > 0.0f && t2 < time) {
		time = t2;
	}
	return time < 99999.0f ? time : 0.0f;
}

void ai_set_positions(const object* pl_objp, const object* en_objp, ai_info* aip, vec3d* player_pos,
                      vec3d* enemy_pos)
{
	*player_pos = pl_objp->pos;
	// Between refreshes the last recorded position is handed back, so the ship reacts to the
	// enemy's moves late by up to ai_predict_position_delay.
	if (Missiontime < aip->next_predict_pos_time) {
		*enemy_pos = aip->last_predicted_enemy_pos;
	} else {
		*enemy_pos = en_objp->pos;
		aip->last_predicted_enemy_pos = en_objp->pos;
		aip->next_predict_pos_time = Missiontime + aip->ai_predict_position_delay;
	}
}

void ai_update_aim(ai_info* aip)
{
	if (En_objp == nullptr) {
		return;
	}
	// Until the next refresh the enemy is taken to fly straight on, so a turn in between throws
	// the aim off. The wait is drawn at random up to ai_max_aim_update_delay seconds, and 65536
	// turns it into mission time.
	if (Missiontime < aip->next_aim_pos_time) {
		vm_vec_scale_add2(&aip->last_aim_enemy_pos, &aip->last_aim_enemy_vel, flFrametime);
	} else {
		aip->last_aim_enemy_pos = En_objp->pos;
		aip->last_aim_enemy_vel = En_objp->phys_info.vel;
		aip->next_aim_pos_time =
		    Missiontime + static_cast<fix>(frand_range(0.0f, aip->ai_max_aim_update_delay) * 65536.0f);
	}
}
