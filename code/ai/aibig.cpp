// Fighters against large ships: the attack run, strafe passes, reaching a hidden subsystem,
// and the broadside chase of ships that fight side by side.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "hud/hudlock.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "physics/physics.h"
#include "ship/afterburner.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

// Names the mission and the ship for which maybe_hack_cruiser_chase_abort gives up the chase. If
// either is empty, that check does nothing.
TQX_string Cruiser_chase_abort_mission;
TQX_string Cruiser_chase_abort_ship;

namespace {

// One second in the 16.16 fixed point that Missiontime uses.
constexpr fix Fix_one = 65536;

[[maybe_unused]] float fix_to_seconds(fix f)
{
	return static_cast<float>(f) / 65536.0f;
}

[[maybe_unused]] fix seconds_to_fix(float s)
{
	return static_cast<fix>(s * 65536.0f);
}

// Makes no checks: the object must be a ship with a valid instance and AI index. Use class_of
// where that is not certain.
ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

// Returns a null pointer for a null object, a non-ship or an index out of range, so callers can
// use it as the type test too.
ship_info* class_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
		return nullptr;
	}
	const int si = Ships[objp->instance].ship_info_index;
	return si >= 0 && si < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(si)] : nullptr;
}

// False for anything that is not a ship, which is how the strafe code drops out when its target is
// of another kind.
bool big_target(const object* objp)
{
	const ship_info* sip = class_of(objp);
	return sip != nullptr && sip->is_big_or_huge();
}

bool valid_objnum(int objnum)
{
	return objnum >= 0 && objnum < MAX_OBJECTS;
}

bool kamikaze(const ai_info* aip)
{
	return aip->ai_flags[AI::AI_Flags::Kamikaze];
}

void stop_afterburner(object* objp)
{
	if (objp->phys_info.flags & PHYS_AFTERBURNER_ON) {
		afterburners_stop(objp, 0);
	}
}

// A ramming ship keeps its afterburner through the steps where other attackers would cut it.
void stop_afterburner_unless_kamikaze(object* objp, const ai_info* aip)
{
	if (!kamikaze(aip)) {
		stop_afterburner(objp);
	}
}

// Duration is in fixed-point seconds. The stop time is written only when a burn starts, so a
// refused request doesn't extend one already running.
void maybe_burn(object* objp, ai_info* aip, fix duration)
{
	if (ai_maybe_fire_afterburner(objp, aip)) {
		afterburners_start(objp);
		aip->afterburner_stop_time = Missiontime + duration;
	}
}

// Either the ship's own flag or its profile flag is enough.
bool free_afterburner(const ai_info* aip)
{
	return aip->ai_flags[AI::AI_Flags::Free_afterburner_use] ||
	       aip->ai_profile_flags[AI::Profile_Flags::Free_afterburner_use];
}

// Largest extent sideways or up and down from the model's origin; length is ignored because the
// result is used for side-by-side spacing. With x from -30 to 25 and y from -10 to 10 it gives 30.
// Without a model the object's radius serves instead.
float model_half_width(const object* objp)
{
	const ship_info* sip = class_of(objp);
	const polymodel* pm = sip != nullptr && sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	if (pm == nullptr) {
		return objp->radius;
	}
	return std::max(std::max(pm->maxs.xyz.x, pm->maxs.xyz.y), std::max(-pm->mins.xyz.x, -pm->mins.xyz.y));
}

void decay_in_range_time(ai_info* aip)
{
	// A frame of 0.1 seconds keeps 90 percent of the time. At a second or more the factor would be
	// zero or negative, so the time is simply cleared.
	aip->time_enemy_in_range = flFrametime >= 1.0f ? 0.0f : aip->time_enemy_in_range * (1.0f - flFrametime);
}

// Also restarts last_attack_time, from which ai_big_chase counts the six seconds to
// SM_SUPER_ATTACK.
void set_attack(ai_info* aip)
{
	aip->submode = SM_ATTACK;
	aip->submode_start_time = Missiontime;
	aip->last_attack_time = Missiontime;
}

void ai_big_save_previous_mode(ai_info* aip)
{
	// With this profile flag, a mode entered for a dynamic goal does not overwrite the mode saved
	// earlier.
	if (The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_stale_ai_order_state] &&
	    aip->active_goal == AI_ACTIVE_GOAL_DYNAMIC) {
		return;
	}
	aip->previous_mode = aip->mode;
}

// submode_parm0 keeps the time at which the whole strafe began, while submode_start_time restarts
// with each step. The old mode must be saved before mode is overwritten.
void enter_strafe(ai_info* aip, int submode)
{
	ai_big_save_previous_mode(aip);
	aip->mode = AIM_STRAFE;
	aip->submode_parm0 = Missiontime;
	aip->submode = submode;
	aip->submode_start_time = Missiontime;
}

// ---- Firing at a large ship ---------------------------------------------------------------------

void ai_big_maybe_fire_weapons(float dist_to_enemy, float dot_to_enemy)
{
	// Fires from Pl_objp at En_objp through two aim gates. Outside the wide one nothing fires;
	// inside it the time in range builds up; only inside the second one are weapons used.
	ai_info* aip = ai_of(Pl_objp);
	ship* shipp = &Ships[Pl_objp->instance];
	ship_weapon* swp = &shipp->weapons;
	float r = En_objp->radius;
	if (aip->ai_profile_flags[AI::Profile_Flags::Improved_subsystem_attack_pathing] && aip->targeted_subsys != nullptr &&
	    aip->targeted_subsys->system_info != nullptr) {
		r = aip->targeted_subsys->system_info->radius;
	}
	// The larger and nearer the target, the looser the gate. With r 100 and distance 900 the nose
	// must exceed 0.95 - 0.05 = 0.90; at distance 0 it is 0.45.
	if (dot_to_enemy <= 0.95f - 0.5f * r / std::max(1.0f, r + dist_to_enemy)) {
		decay_in_range_time(aip);
		return;
	}
	aip->time_enemy_in_range += flFrametime;
	bool fired_primary = false;
	// Higher ai_accuracy asks for better aim and an apparently larger target for less. Accuracy
	// 0.5, radius 100 and distance 1000 give 0.9 + 0.05 - 0.1 = 0.85; the limit never falls below
	// 0.5.
	if (dot_to_enemy > std::max(0.5f, 0.9f + aip->ai_accuracy / 10.0f - En_objp->radius / std::max(1.0f, dist_to_enemy))) {
		if (swp->num_primary_banks > 0) {
			Assertion(swp->current_primary_bank < swp->num_primary_banks,
			          "AI tried to select primary bank %d. Might be a model error\n", swp->current_primary_bank);
			const weapon_info* wip = ai_get_weapon(swp);
			// Reach is the shorter of how far the shot flies in its lifetime and the weapon's
			// stated range.
			if (wip != nullptr && dist_to_enemy < std::min(wip->max_speed * wip->lifetime, wip->weapon_range)) {
				fired_primary = ai_fire_primary_weapon(Pl_objp) != 0;
			}
		}
		const bool target_protected = En_objp->flags[Object::Object_Flags::Protected];
		// A protected target may still get missiles when the first goal is to disable or disarm
		// it.
		const bool disabling = ai_goal_is_disable_or_disarm(aip->goals[0].ai_mode);
		if (swp->num_secondary_banks > 0 && (!target_protected || disabling) &&
		    ai_choose_secondary_weapon(Pl_objp, aip, En_objp) && swp->current_secondary_bank >= 0) {
			const int bank = swp->current_secondary_bank;
			const int wi = swp->secondary_bank_weapons[bank];
			weapon_info* swip =
			    wi >= 0 && wi < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(wi)] : nullptr;
			// Against a protected target the missile must be of the Puncture kind, and the hull
			// must be above ten times its damage: with damage 50, above 500.
			if (swip != nullptr &&
			    (!target_protected || swip->wi_flags[Weapon::Info_Flags::Puncture]) &&
			    (!target_protected || En_objp->hull_strength > 10.0f * swip->damage)) {
				const bool unload = aip->ai_flags[AI::AI_Flags::Unload_secondaries];
				// A ship told to unload never waits longer than fire_wait, so a longer delay set
				// earlier is cut down here.
				if (unload && timestamp_until(swp->next_secondary_fire_stamp[bank]) >
				                  static_cast<int>(swip->fire_wait * 1000.0f)) {
					swp->next_secondary_fire_stamp[bank] = timestamp(static_cast<int>(swip->fire_wait * 1000.0f));
				}
				if (timestamp_elapsed(swp->next_secondary_fire_stamp[bank]) &&
				    weapon_target_satisfies_lock_restrictions(swip, En_objp)) {
					float range = swip->wi_flags[Weapon::Info_Flags::Local_ssm]
					                  ? swip->lssm_lock_range
					                  : std::min(swip->max_speed * swip->lifetime, swip->weapon_range);
					// In a full nebula, with Nebula_sec_range set, missiles are held until the
					// target is within 80 percent of the normal range.
					if (The_mission.flags[Mission::Mission_Flags::Fullneb] && Nebula_sec_range) {
						range *= 0.8f;
					}
					// If the target is out of range or the shot fails, the bank tries again after
					// a quarter of a second instead of every frame.
					float delay = 0.25f;
					if (dist_to_enemy < range && ai_fire_secondary_weapon(Pl_objp)) {
						// The burst arrays hold the primary banks first, so a secondary bank is
						// found at an offset of MAX_SHIP_PRIMARY_BANKS.
						int& k = swp->burst_counter[bank + MAX_SHIP_PRIMARY_BANKS];
						if (unload || swip->burst_flags[Weapon::Burst_Flags::Fast_firing]) {
							// Shots inside a burst are burst_delay apart, and fire_wait follows
							// when the burst is used up. With burst_shots 0 every shot takes
							// fire_wait.
							if (k < swip->burst_shots) {
								delay = swip->burst_delay;
								++k;
							} else {
								delay = swip->fire_wait;
							}
						} else {
							const bool burst = k < swip->burst_shots;
							// Outside the fast cases the delay comes from
							// set_secondary_fire_delay, which is told whether the burst still goes
							// on; k is raised after that.
							delay = set_secondary_fire_delay(aip, shipp, swip, burst);
							if (burst) {
								++k;
							}
						}
						if (k >= swip->burst_shots) {
							// A burst of random length starts with part of its count already used
							// up, which shortens it. Other bursts start again from 0.
							k = swip->burst_shots > 0 && swip->burst_flags[Weapon::Burst_Flags::Random_length]
							        ? util::Random::next(swip->burst_shots)
							        : 0;
							swp->burst_seed[bank + MAX_SHIP_PRIMARY_BANKS] = util::Random::next();
						}
					}
					swp->next_secondary_fire_stamp[bank] = timestamp(static_cast<int>(delay * 1000.0f));
				}
			}
		}
	} else {
		decay_in_range_time(aip);
	}
	// Reached on each path past the first gate, so primary fire is stopped in any frame that did
	// not fire it.
	if (!fired_primary) {
		ship_stop_fire_primary(Pl_objp);
	}
}

// ---- Strafe helpers -----------------------------------------------------------------------------

bool ai_big_strafe_maybe_retreat(const vec3d* target_pos)
{
	// Returns true when the attacker has broken off, in which case the caller must leave the rest
	// of its step alone. Breaking off is triggered by a collision flag, by time to the target or
	// by distance.
	ai_info* aip = ai_of(Pl_objp);
	const ai_profile_t* profile = The_mission.ai_profile();
	vec3d to_target;
	const float dist = vm_vec_normalized_dir(&to_target, target_pos, &Pl_objp->pos);
	const float speed = Pl_objp->phys_info.speed;
	// Fast ships turn away sooner: at speed 80 the distance limit grows by 30, and at 50 or below
	// by nothing.
	const float margin = std::max(0.0f, speed - 50.0f);
	bool too_close_time = false;
	bool too_close = false;
	// With this flag the plain distance is used, and only while the target lies in front of the
	// nose, so a ship already flying away is not sent into another retreat.
	if (profile->flags[AI::Profile_Flags::Fix_standard_strafe]) {
		if (vm_vec_dot(&Pl_objp->orient.vec.fvec, &to_target) > 0.0f) {
			too_close_time = speed > 0.0f && dist / speed < profile->strafe_retreat_collide_time;
			too_close = dist < profile->strafe_retreat_collide_distance + margin;
		}
	} else {
		// Without the flag a fifth of the distance is the starting measure, since the attack point
		// may lie deep inside a large hull.
		float d = 0.2f * dist;
		if (vm_vec_mag(&aip->big_attack_surface_normal) > 0.9f) {
			vec3d v;
			vm_vec_sub(&v, target_pos, &Pl_objp->pos);
			// A stored surface normal gives the height above that surface. For a point 400 away at
			// a height of 150, d becomes the larger of 80 and 150. A normal shorter than 0.9
			// counts as not set.
			d = std::max(d, -vm_vec_dot(&v, &aip->big_attack_surface_normal));
		}
		too_close_time = speed > 0.0f && d / speed < profile->strafe_retreat_collide_time;
		too_close = d < profile->strafe_retreat_collide_distance + margin;
	}
	// A ramming ship never breaks off, whatever the distances say.
	if (kamikaze(aip)) {
		return false;
	}
	if (!aip->ai_flags[AI::AI_Flags::Target_collision] && !too_close_time && !too_close) {
		return false;
	}
	if (aip->ai_flags[AI::AI_Flags::Target_collision]) {
		// The flag is used up here, so one collision starts one recovery.
		aip->ai_flags.remove(AI::AI_Flags::Target_collision);
		big_ship_collide_recover_start(Pl_objp, En_objp, nullptr);
	} else {
		aip->submode = AIS_STRAFE_RETREAT1;
		aip->submode_start_time = Missiontime;
		// The retreat point lies on the target's bounding box grown by strafe_retreat_box_dist, at
		// the place nearest to the attacker.
		get_world_closest_box_point_with_delta(&aip->goal_point, En_objp, &Pl_objp->pos, nullptr,
		                                       profile->strafe_retreat_box_dist);
		maybe_burn(Pl_objp, aip, 3 * Fix_one);
	}
	return true;
}

// Aim data of a strafe step; false when the ship has gone back to chase mode.
bool ai_big_attack_get_data(vec3d* enemy_pos, float* dist_to_enemy, float* dot_to_enemy)
{
	ai_info* aip = ai_of(Pl_objp);
	Assertion(aip->mode == AIM_STRAFE, "aip->mode == AIM_STRAFE");
	if (!big_target(En_objp)) {
		ai_big_switch_to_chase_mode(aip);
		return false;
	}
	vec3d player_pos;
	ai_set_positions(Pl_objp, En_objp, aip, &player_pos, enemy_pos);
	// Measures from one radius ahead of the ship's centre, near its nose, replacing the position
	// that ai_set_positions gave.
	vm_vec_scale_add(&player_pos, &Pl_objp->pos, &Pl_objp->orient.vec.fvec, Pl_objp->radius);
	// A chosen subsystem fixes the aim point; otherwise a point on the hull is picked.
	if (aip->targeted_subsys != nullptr) {
		get_subsystem_pos(enemy_pos, En_objp, aip->targeted_subsys);
	} else {
		ai_big_pick_attack_point(En_objp, Pl_objp, enemy_pos, 0.8f);
	}
	vec3d dir;
	vm_vec_normalized_dir(&dir, enemy_pos, &player_pos);
	const float dot = vm_vec_dot(&Pl_objp->orient.vec.fvec, &dir);
	vec3d aim = *enemy_pos;
	// Lead is left out when the target is well off the nose, has been held for less than a second,
	// or a missile lock is being sought; the lock then works on the true position.
	if (!(dot < 0.25f || aip->target_time < 1.0f || aip->ai_flags[AI::AI_Flags::Seek_lock])) {
		const ship_info* sip = class_of(Pl_objp);
		const polymodel* pm = sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
		vec3d local = sip->convergence_offset;
		// Aims from the first gun point if the model has guns and the profile doesn't ask for the
		// ship's centre; convergence_offset is the fallback.
		if (pm != nullptr && pm->n_guns > 0 && !The_mission.ai_profile()->flags[AI::Profile_Flags::Ai_aims_from_ship_center]) {
			local = pm->gun_banks[0].pnt[0];
		}
		vec3d gun_pos;
		// Turns the gun's offset from the ship's own axes into world axes before its position is
		// added.
		vm_vec_unrotate(&gun_pos, &local, &Pl_objp->orient);
		gun_pos += Pl_objp->pos;
		set_predicted_enemy_pos_turret(&aim, &gun_pos, Pl_objp, enemy_pos, &En_objp->phys_info.vel,
		                               ai_get_weapon_speed(&Ships[Pl_objp->instance].weapons),
		                               aip->time_enemy_in_range);
	}
	*dist_to_enemy = vm_vec_normalized_dir(&dir, &aim, &player_pos);
	*dot_to_enemy = vm_vec_dot(&Pl_objp->orient.vec.fvec, &dir);
	update_aspect_lock_information(aip, &dir, *dist_to_enemy, En_objp->radius);
	*enemy_pos = aim;
	return true;
}

// Both ways return true when they have steered the ship themselves, and the strafe step must then
// end. The profile flag decides which is used.
bool strafe_subsys_approach(ai_info* aip)
{
	if (aip->ai_profile_flags[AI::Profile_Flags::Improved_subsystem_attack_pathing]) {
		return ai_new_maybe_reposition_attack_subsys();
	}
	return ai_big_maybe_follow_subsys_path(false);
}

// A direction along the nose bent by scale towards one of the four sides.
vec3d random_side_direction(float scale)
{
	// The result is not of unit length. Scale 1 bends the course 45 degrees off the nose, scale 2
	// about 63 degrees.
	const matrix& o = Pl_objp->orient;
	vec3d dir = o.vec.fvec;
	switch (util::Random::next(4)) {
	case 0:
		vm_vec_scale_add2(&dir, &o.vec.uvec, scale);
		break;
	case 1:
		vm_vec_scale_add2(&dir, &o.vec.uvec, -scale);
		break;
	case 2:
		vm_vec_scale_add2(&dir, &o.vec.rvec, scale);
		break;
	default:
		vm_vec_scale_add2(&dir, &o.vec.rvec, -scale);
		break;
	}
	return dir;
}

// Goes back to chasing when neither a hit nor the start of the strafe lies within the limit.
// Testing both keeps a ship that was last hit long ago from leaving a strafe it has just begun.
void strafe_unhit_limit(ai_info* aip)
{
	const fix limit = seconds_to_fix(The_mission.ai_profile()->strafe_max_unhit_time);
	if (Missiontime - aip->last_hit_time > limit && Missiontime - aip->submode_parm0 > limit) {
		ai_big_switch_to_chase_mode(aip);
	}
}

// The order counts: the subsystem approach and the retreat each take over the whole frame, and
// only what is left fires and steers at the target.
void ai_big_strafe_attack()
{
	ai_info* aip = ai_of(Pl_objp);
	if (strafe_subsys_approach(aip)) {
		return;
	}
	vec3d target_pos;
	float target_dist = 0.0f;
	float target_dot = 0.0f;
	if (!ai_big_attack_get_data(&target_pos, &target_dist, &target_dot)) {
		return;
	}
	if (ai_big_strafe_maybe_retreat(&target_pos)) {
		return;
	}
	// In the last 1200 units a ramming ship just flies at the aim point, without dodging or
	// firing, and asks for its afterburner below 400.
	if (kamikaze(aip) && target_dist < 1200.0f) {
		ai_turn_towards_vector(&target_pos, Pl_objp, nullptr, nullptr, 0.0f, 0);
		accelerate_ship(aip, 1.0f);
		if (target_dist < 400.0f) {
			maybe_burn(Pl_objp, aip, 3 * Fix_one);
		}
		return;
	}
	// A ship that has held its aspect lock for two seconds doesn't dodge, so the locked missile
	// can still be fired.
	if (!(aip->ai_flags[AI::AI_Flags::Seek_lock] && aip->aspect_locked_time >= 2.0f)) {
		const float t = ai_endangered_by_weapon(aip);
		if (t > 0.0f && t < 1.5f) {
			const vec3d dir = random_side_direction(2.0f);
			// The direction is about 2.24 long, so the dodge point lies some 2240 units away and
			// is not reached during the dodge.
			vm_vec_scale_add(&aip->goal_point, &Pl_objp->pos, &dir, 1000.0f);
			// The new submode acts from the next frame; this one still fires and turns towards the
			// target.
			aip->submode = AIS_STRAFE_AVOID;
			aip->submode_start_time = Missiontime;
			maybe_burn(Pl_objp, aip, Fix_one / 2);
		}
	}
	ai_big_maybe_fire_weapons(target_dist, target_dot);
	turn_towards_point(Pl_objp, &target_pos, nullptr, 0.0f, nullptr, 0);
	const fix unhit = Missiontime - aip->last_hit_time;
	float throttle = 1.0f;
	// Slowing down needs a near target and six seconds without a hit, so a ship under fire keeps
	// its speed.
	if (aip->ai_profile_flags[AI::Profile_Flags::Ai_can_slow_down_attacking_big_ships] && target_dist <= 1200.0f &&
	    unhit >= 6 * Fix_one) {
		const float a = fix_to_seconds(Missiontime - aip->submode_start_time);
		// The longer the run, the slower the ship: 6 seconds into it the throttle is 0.8, at 9
		// seconds 0.6, at 12 seconds 0.4 and past 15 seconds 0.2.
		throttle = a > 15.0f ? 0.2f : a > 10.0f ? 0.4f : a > 8.0f ? 0.6f : a > 5.0f ? 0.8f : 1.0f;
	}
	accelerate_ship(aip, throttle);
	strafe_unhit_limit(aip);
}

// A run past the target with the nose held on it. submode_parm1 is the stage: 0 picks a course, 1
// builds up speed, 2 glides and fires, and 3 marks the end as the submode changes.
void ai_big_strafe_glide_attack()
{
	ai_info* aip = ai_of(Pl_objp);
	const ship_info* sip = class_of(Pl_objp);
	vec3d goal_dir;
	vm_vec_normalized_dir(&goal_dir, &aip->goal_point, &Pl_objp->pos);
	vec3d flight_dir;
	// A ship that hardly moves has no usable flight direction, so its nose stands in.
	if (vm_vec_copy_normalize(&flight_dir, &Pl_objp->phys_info.vel) < 1.0e-4f) {
		flight_dir = Pl_objp->orient.vec.fvec;
	}
	const float dot_to_goal = vm_vec_dot(&goal_dir, &flight_dir);
	vec3d to_target;
	vm_vec_normalized_dir(&to_target, &En_objp->pos, &Pl_objp->pos);
	const float flight_dot_to_enemy = vm_vec_dot(&flight_dir, &to_target);
	if (strafe_subsys_approach(aip)) {
		return;
	}
	vec3d target_pos;
	float target_dist = 0.0f;
	float target_dot = 0.0f;
	if (!ai_big_attack_get_data(&target_pos, &target_dist, &target_dot)) {
		return;
	}
	const float target_ship_dist = vm_vec_dist(&Pl_objp->pos, &En_objp->pos);
	const float elapsed = fix_to_seconds(Missiontime - aip->submode_start_time);
	if (aip->submode_parm1 == 0) {
		vec3d from_target;
		if (vm_vec_normalized_dir(&from_target, &Pl_objp->pos, &En_objp->pos) < 1.0e-4f) {
			from_target = Pl_objp->orient.vec.fvec;
		}
		matrix frame;
		vm_vector_2_matrix_norm(&frame, &from_target);
		vec3d rim;
		// Picks a point beside the target on a circle facing the attacker, 50 units outside its
		// radius, so that the glide passes the hull instead of meeting it.
		vm_vec_random_in_circle(&rim, &En_objp->pos, &frame, En_objp->radius + 50.0f, true);
		vec3d delta;
		vm_vec_sub(&delta, &rim, &Pl_objp->pos);
		// The goal is pushed out to a thousand times that distance, so the bearing to it stays
		// nearly constant while the ship flies past.
		vm_vec_scale_add(&aip->goal_point, &Pl_objp->pos, &delta, 1000.0f);
		aip->submode_parm1 = 1;
	} else if (aip->submode_parm1 == 1) {
		// The glide starts once the ship has over 85 percent of its top speed and flies within
		// about 8 degrees of the chosen course.
		if (Pl_objp->phys_info.fspeed > 0.85f * sip->max_vel.xyz.z && dot_to_goal > 0.99f) {
			aip->submode_parm1 = 2;
		}
	} else if (aip->submode_parm1 == 2) {
		// The glide ends when the ship is clear of the target and two seconds have gone by. If it
		// is still closing in, a new course is picked; otherwise the next kind of attack is
		// chosen.
		if (target_ship_dist > The_mission.ai_profile()->strafe_retreat_box_dist + En_objp->radius && elapsed > 2.0f) {
			if (flight_dot_to_enemy > 0.0f) {
				aip->submode_parm1 = 0;
			} else {
				aip->submode_parm1 = 3;
				aip->submode = AIS_STRAFE_POSITION;
			}
			aip->submode_start_time = Missiontime;
		}
	}
	// Fifteen seconds is the limit for a run in any stage, so a ship that can't build up speed is
	// not stuck here.
	if (elapsed > 15.0f) {
		aip->submode_parm1 = 3;
		aip->submode = AIS_STRAFE_POSITION;
		aip->submode_start_time = Missiontime;
	}
	// Tested apart from the stage changes above, so a stage entered in this frame is flown at
	// once.
	if (aip->submode_parm1 == 1) {
		accelerate_ship(aip, 1.0f);
		if (dot_to_goal > 0.99f) {
			maybe_burn(Pl_objp, aip, 3 * Fix_one);
		}
		turn_towards_point(Pl_objp, &aip->goal_point, nullptr, 0.0f);
	} else if (aip->submode_parm1 == 2) {
		// While gliding the ship keeps its velocity as the nose turns, which is why throttle and
		// afterburner are cut.
		Pl_objp->phys_info.flags |= PHYS_GLIDING;
		accelerate_ship(aip, 0.0f);
		afterburners_stop(Pl_objp, 0);
		vec3d predicted;
		set_predicted_enemy_pos(&predicted, Pl_objp, &En_objp->pos, &En_objp->phys_info.vel, aip);
		// Shifts the attack point by the target's predicted movement, that is, by the predicted
		// position less the present one.
		vec3d aim = target_pos;
		aim += predicted;
		aim -= En_objp->pos;
		turn_towards_point(Pl_objp, &aim, nullptr, 0.0f);
		ai_big_maybe_fire_weapons(target_dist, target_dot);
	}
	strafe_unhit_limit(aip);
}

// Flies to the dodge point set by whoever chose this submode; nothing is fired here.
void ai_big_strafe_avoid()
{
	ai_info* aip = ai_of(Pl_objp);
	vec3d target_pos;
	float target_dist = 0.0f;
	float target_dot = 0.0f;
	if (!ai_big_attack_get_data(&target_pos, &target_dist, &target_dot)) {
		return;
	}
	if (ai_big_strafe_maybe_retreat(&target_pos)) {
		return;
	}
	if (Missiontime - aip->submode_start_time > Fix_one / 2) {
		// After half a second the next attack submode is chosen, though this frame still flies the
		// dodge.
		ai_big_strafe_position();
	}
	turn_towards_point(Pl_objp, &aip->goal_point, nullptr, 0.0f);
	accelerate_ship(aip, 1.0f);
}

void ai_big_strafe_retreat1()
{
	ai_info* aip = ai_of(Pl_objp);
	// Coming within 70 units of the retreat point ends the retreat and lets ai_big_strafe_position
	// choose the next attack.
	if (vm_vec_dist(&Pl_objp->pos, &aip->goal_point) < 70.0f) {
		aip->submode = AIS_STRAFE_POSITION;
		aip->submode_start_time = Missiontime;
		return;
	}
	// Every 1.5 seconds the course is bent towards a point 200 to the side-forward of the goal,
	// which makes the retreat a zigzag between the two retreat submodes.
	if (Missiontime - aip->submode_start_time > Fix_one * 3 / 2) {
		const vec3d dir = random_side_direction(1.0f);
		vm_vec_scale_add(&aip->prev_goal_point, &aip->goal_point, &dir, 200.0f);
		aip->submode = AIS_STRAFE_RETREAT2;
		aip->submode_start_time = Missiontime;
	}
	turn_towards_point(Pl_objp, &aip->goal_point, nullptr, 0.0f);
	accelerate_ship(aip, 1.0f);
}

void ai_big_strafe_retreat2()
{
	ai_info* aip = ai_of(Pl_objp);
	// The burn that began the retreat is ended here once its stop time has passed.
	if ((Pl_objp->phys_info.flags & PHYS_AFTERBURNER_ON) && Missiontime > aip->afterburner_stop_time) {
		afterburners_stop(Pl_objp, 0);
	}
	// Arrival is measured to the true retreat point, although the ship steers for the bent one.
	if (vm_vec_dist(&Pl_objp->pos, &aip->goal_point) < 70.0f) {
		aip->submode = AIS_STRAFE_POSITION;
		aip->submode_start_time = Missiontime;
		return;
	}
	// The bent leg lasts 0.7 seconds against 1.5 for the straight one, so the ship still makes its
	// way to the goal.
	if (Missiontime - aip->submode_start_time > Fix_one * 7 / 10) {
		aip->submode = AIS_STRAFE_RETREAT1;
		aip->submode_start_time = Missiontime;
		// A hit in the last five seconds earns another second of afterburner for the straight leg.
		if (Missiontime - aip->last_hit_time < 5 * Fix_one) {
			maybe_burn(Pl_objp, aip, Fix_one);
		}
	}
	turn_towards_point(Pl_objp, &aip->prev_goal_point, nullptr, 0.0f);
	accelerate_ship(aip, 1.0f);
}

// ---- Reaching a subsystem -----------------------------------------------------------------------

// Radius within which the current path point counts as reached.
int subsys_path_goal_dist(const ai_info* aip, const model_path* path)
{
	const ai_profile_t* profile = The_mission.ai_profile();
	// path_cur and path_start are places in a shared list of points, so their difference is the
	// index within this path.
	const int index = aip->path_cur - aip->path_start;
	if (profile->flags[AI::Profile_Flags::Use_subsystem_path_point_radii] && path != nullptr && index >= 0 &&
	    index < aip->path_length && index < path->nverts) {
		// The fraction is dropped, so a radius of 0.8 counts as 0 and falls through to the
		// profile's value, and then to 5.
		const int r = static_cast<int>(path->verts[static_cast<size_t>(index)].radius);
		if (r >= 1) {
			return r;
		}
	}
	if (profile->subsystem_path_radii > 0) {
		return profile->subsystem_path_radii;
	}
	return 5;
}

} // namespace

const char* strafe_submode_name(int submode)
{
	// The names are in a table that runs from AIS_STRAFE_ATTACK to AIS_STRAFE_POSITION; the glide
	// attack lies outside that range and is named separately.
	if (submode >= AIS_STRAFE_ATTACK && submode <= AIS_STRAFE_POSITION) {
		return Strafe_submode_text[submode - AIS_STRAFE_ATTACK];
	}
	return submode == AIS_STRAFE_GLIDE_ATTACK ? "GLIDE_ATTACK" : "UNKNOWN";
}

// ---- Mode changes -------------------------------------------------------------------------------

void ai_big_switch_to_chase_mode(ai_info* aip)
{
	// Saves the mode first, as the next line overwrites it.
	ai_big_save_previous_mode(aip);
	aip->mode = AIM_CHASE;
	aip->submode = SM_ATTACK;
	aip->submode_start_time = Missiontime;
}

// Doesn't start anything: it reports whether a small enemy ship is near enough to make strafing
// worthwhile. The ship list is scanned at most every two seconds, and calls in between return
// false.
bool ai_big_maybe_start_strafe(ai_info* aip, const ship_info* sip)
{
	if (sip == nullptr || !sip->is_small_ship() || !timestamp_elapsed(aip->scan_for_enemy_timestamp)) {
		return false;
	}
	aip->scan_for_enemy_timestamp = timestamp(2000);
	const object* objp = &Objects[Ships[aip->shipnum].objnum];
	const int team = Ships[aip->shipnum].team;
	for (const ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object* other = &Objects[so->objnum];
		// The ship itself, dying objects and ships that this team doesn't attack are passed over.
		if (other == objp || other->flags[Object::Object_Flags::Should_be_dead] ||
		    !iff_x_attacks_y(team, Ships[other->instance].team)) {
			continue;
		}
		const ship_info* osip = class_of(other);
		// The distance is compared squared: 360000 is 600 units.
		if (osip != nullptr && osip->is_small_ship() && vm_vec_dist_squared(&other->pos, &objp->pos) < 360000.0f) {
			return true;
		}
	}
	return false;
}

// Makes the turret that fired the target subsystem, if the pilot is bold enough and has no
// subsystem chosen yet.
void ai_big_strafe_maybe_attack_turret(object* ship_objp, object* weapon_objp)
{
	Assertion(ship_objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
	if (ship_objp->type != OBJ_SHIP || weapon_objp == nullptr || weapon_objp->type != OBJ_WEAPON) {
		return;
	}
	ai_info* aip = ai_of(ship_objp);
	// The chance grows with courage: at 60 about 45 rolls in 100 go on, and at 15 practically
	// none.
	if (frand() * 100.0f > aip->ai_courage - 15.0f) {
		return;
	}
	const weapon* wp = &Weapons[weapon_objp->instance];
	if (aip->targeted_subsys != nullptr || wp->turret_subsys == nullptr) {
		return;
	}
	Assertion(weapon_objp->parent >= 0 && weapon_objp->parent < MAX_OBJECTS,
	          "weapon_objp->parent >= 0 && weapon_objp->parent < MAX_OBJECTS");
	if (!valid_objnum(weapon_objp->parent)) {
		return;
	}
	const object* parent = &Objects[weapon_objp->parent];
	const bool beam = wp->weapon_info_index >= 0 && Weapon_info[wp->weapon_info_index].wi_flags[Weapon::Info_Flags::Beam];
	// With this profile flag a beam has a 25 percent chance to draw the pilot to its turret even
	// if its ship is not the target. The random number is drawn only for a beam.
	const bool beam_pass = aip->ai_profile_flags[AI::Profile_Flags::Big_ships_can_attack_beam_turrets_on_untargeted_ships] &&
	                       beam && frand() * 100.0f < 25.0f;
	// The signature shows whether the object in that slot is still the one that fired; a slot can
	// be reused after a ship is gone.
	if (!beam_pass && (parent->signature != weapon_objp->parent_sig || parent->type != OBJ_SHIP ||
	                   aip->target_objnum != weapon_objp->parent)) {
		return;
	}
	set_targeted_subsys(aip, wp->turret_subsys, weapon_objp->parent);
}

// Called for a ship that a weapon threatens or hits; returns true if it has switched to strafing.
// Both the present target and, if different, the shooter must be big ships that are not
// transports.
bool ai_big_maybe_enter_strafe_mode(object* pl_objp, int weapon_objnum)
{
	ai_info* aip = ai_of(pl_objp);
	Assertion(aip->mode != AIM_STRAFE, "aip->mode != AIM_STRAFE");
	if (aip->mode == AIM_STRAFE || !valid_objnum(aip->target_objnum)) {
		return false;
	}
	object* target = &Objects[aip->target_objnum];
	const ship_info* tsip = class_of(target);
	if (tsip == nullptr || !tsip->is_big_or_huge() || tsip->flags[Ship::Info_Flags::Transport]) {
		return false;
	}
	const ship_info* sip = class_of(pl_objp);
	if (sip == nullptr || !sip->is_fighter_bomber()) {
		return false;
	}
	Assertion(weapon_objnum >= 0 && weapon_objnum < MAX_OBJECTS, "weapon_objnum >= 0 && weapon_objnum < MAX_OBJECTS");
	if (!valid_objnum(weapon_objnum)) {
		return false;
	}
	object* weapon_objp = &Objects[weapon_objnum];
	Assertion(weapon_objp->type == OBJ_WEAPON, "weapon_objp->type == OBJ_WEAPON");
	Assertion(weapon_objp->parent < MAX_OBJECTS, "weapon_objp->parent < MAX_OBJECTS");
	if (weapon_objp->type != OBJ_WEAPON || !valid_objnum(weapon_objp->parent)) {
		return false;
	}
	object* parent = &Objects[weapon_objp->parent];
	// Rejects a shooter whose slot now holds another object.
	if (parent->signature != weapon_objp->parent_sig || parent->type != OBJ_SHIP) {
		return false;
	}
	if (ai_declines_pursuit(pl_objp, parent)) {
		return false;
	}
	// Fire from a second big ship turns the attack on that ship; fire from a smaller one is no
	// reason to strafe.
	if (weapon_objp->parent != aip->target_objnum) {
		const ship_info* psip = class_of(parent);
		if (psip == nullptr || !psip->is_big_or_huge() || psip->flags[Ship::Info_Flags::Transport]) {
			return false;
		}
		set_target_objnum(aip, weapon_objp->parent);
	}
	// Must come after the change of target, because the turret's ship is compared with
	// target_objnum.
	ai_big_strafe_maybe_attack_turret(pl_objp, weapon_objp);
	// The ship is under fire, so the strafe opens with a dodge.
	enter_strafe(aip, AIS_STRAFE_AVOID);
	return true;
}

// ---- Strafe mode --------------------------------------------------------------------------------

void ai_big_strafe_position()
{
	ai_info* aip = ai_of(Pl_objp);
	const ship_info* sip = class_of(Pl_objp);
	// A choice made in a single call: ships that can glide do so with the probability
	// ai_glide_strafe_percent, a fraction, and the rest attack straight on.
	if (sip != nullptr && sip->can_glide && !kamikaze(aip) && frand() < aip->ai_glide_strafe_percent) {
		aip->submode = AIS_STRAFE_GLIDE_ATTACK;
		// The glide attack must begin at its first stage, not at the one left over from an earlier
		// run.
		aip->submode_parm1 = 0;
	} else {
		aip->submode = AIS_STRAFE_ATTACK;
	}
	aip->submode_start_time = Missiontime;
}

// Runs one frame of the current strafe submode. The steps change submode themselves, so a new one
// normally runs on the next frame.
void ai_big_strafe()
{
	ai_info* aip = ai_of(Pl_objp);
	Assertion(aip->mode == AIM_STRAFE, "aip->mode == AIM_STRAFE");
	// The target can change between frames, so its size is tested again before any step relies on
	// it.
	if (!big_target(En_objp)) {
		ai_big_switch_to_chase_mode(aip);
		return;
	}
	switch (aip->submode) {
	case AIS_STRAFE_ATTACK:
		ai_big_strafe_attack();
		break;
	case AIS_STRAFE_AVOID:
		ai_big_strafe_avoid();
		break;
	case AIS_STRAFE_RETREAT1:
		ai_big_strafe_retreat1();
		break;
	case AIS_STRAFE_RETREAT2:
		ai_big_strafe_retreat2();
		break;
	case AIS_STRAFE_POSITION:
		ai_big_strafe_position();
		break;
	case AIS_STRAFE_GLIDE_ATTACK:
		ai_big_strafe_glide_attack();
		break;
	default:
		Error(LOCATION, "Ai_big_strafe() just tried to use an illegal submode. Go tell a coder!");
		return;
	}
	// The step above may have gone back to chase mode, hence the second test of mode. The range
	// leaves out the glide attack.
	if (aip->mode == AIM_STRAFE && aip->submode >= AIS_STRAFE_ATTACK && aip->submode <= AIS_STRAFE_POSITION) {
		// A shift by 17 bits makes the roll hold for two seconds, and the ship number keeps ships
		// from changing at the same moment.
		const float r = static_randf((Missiontime + static_rand(aip->shipnum)) >> 17);
		if (r < aip->ai_random_sidethrust_percent) {
			do_random_sidethrust(aip, class_of(Pl_objp));
		}
	}
}

// ---- Subsystem approach -------------------------------------------------------------------------

void ai_big_subsys_path_cleanup(ai_info* aip)
{
	// Without the flag the path belongs to some other use and must not be dropped.
	if (!aip->ai_flags[AI::AI_Flags::On_subsys_path]) {
		return;
	}
	aip->ai_flags.remove(AI::AI_Flags::On_subsys_path);
	aip->path_goal_dist = -1;
	aip->path_start = -1;
	aip->path_cur = -1;
	aip->path_length = 0;
}

// Flies the model's path to the target subsystem while it can't be attacked from here. True means
// that this call has taken charge of the movement; false means that the caller should attack.
bool ai_big_maybe_follow_subsys_path(bool do_dot_check)
{
	ai_info* aip = ai_of(Pl_objp);
	if (aip->target_objnum < 0 || aip->targeted_subsys == nullptr || aip->targeted_subsys->system_info == nullptr) {
		return false;
	}
	const model_subsystem* msp = aip->targeted_subsys->system_info;
	const int path_num = msp->path_num;
	if (path_num < 0) {
		return false;
	}
	const ship_info* tsip = class_of(En_objp);
	const polymodel* pm_t = tsip != nullptr && tsip->model_num >= 0 ? model_get(tsip->model_num) : nullptr;
	if (pm_t == nullptr || path_num >= pm_t->n_paths) {
		Assertion(false, "Invalid Path number %d for subsystem %s on ship %s (Model: %s)\n", path_num, msp->subobj_name,
		          tsip != nullptr ? tsip->name : "", pm_t != nullptr ? pm_t->filename : "");
		return false;
	}
	const model_path* path = &pm_t->paths[static_cast<size_t>(path_num)];
	bool checked = false;
	bool in_sight = false;
	// Starts at 1 so that the angle test passes when it is not asked for or when there is no
	// normal to measure against.
	float dot = 1.0f;
	// A moving target demands a view within about 14 degrees of the path normal, a slow one within
	// about 46.
	const float threshold = En_objp->phys_info.fspeed > 5.0f ? 0.97f : 0.7f;
	// The sight test runs every 1.5 seconds at most; frames in between keep to the path they have.
	if (timestamp_elapsed(aip->path_subsystem_next_check)) {
		checked = true;
		aip->path_subsystem_next_check = timestamp(1500);
		const ship* shipp = &Ships[Pl_objp->instance];
		const ship_info* sip = class_of(Pl_objp);
		const polymodel* pm = sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
		vec3d eye = Pl_objp->pos;
		if (pm != nullptr && shipp->current_viewpoint >= 0 && shipp->current_viewpoint < pm->n_view_positions) {
			// Looks from the model's current viewpoint if it has one, otherwise from the ship's
			// centre.
			model_instance_local_to_global_point(&eye, &pm->view_positions[shipp->current_viewpoint].pnt,
			                                     shipp->model_instance_num, 0, &Pl_objp->orient, &Pl_objp->pos);
		}
		vec3d subsys_point;
		vm_vec_unrotate(&subsys_point, &msp->pnt, &En_objp->orient);
		subsys_point += En_objp->pos;
		if (do_dot_check) {
			vec3d normal;
			if (ship_return_subsys_path_normal(&Ships[En_objp->instance], aip->targeted_subsys, &subsys_point,
			                                   &normal) == 0) {
				vec3d to_eye;
				vm_vec_normalized_dir(&to_eye, &eye, &subsys_point);
				dot = vm_vec_dot(&normal, &to_eye);
			}
		}
		in_sight = ship_subsystem_in_sight(En_objp, aip->targeted_subsys, &eye, &subsys_point, true, nullptr, nullptr);
		if (!in_sight || dot < threshold) {
			// A new path is sought when there is none or when the present one leads to another
			// subsystem. Without this test the ship would start over at each check.
			if ((aip->path_start == -1 || aip->mp_index != path_num) && path_num < pm_t->n_paths) {
				ai_find_path(Pl_objp, aip->target_objnum, path_num, 0, 1);
				if (aip->path_start >= 0) {
					aip->ai_flags.set(AI::AI_Flags::On_subsys_path);
				}
			}
		} else if (dot > threshold) {
			// A clear view puts off the next check by 5 to 8 seconds.
			aip->path_subsystem_next_check = timestamp_rand(5000, 8000);
		}
	}
	if (aip->path_length <= 0) {
		return false;
	}
	Assertion(aip->path_length >= 2, "aip->path_length >= 2");
	// The path is the model path of the subsystem carried along with its ship.
	float dist = 0.0f;
	// Progress is judged by the distance to the path's second-last point, placed in the world with
	// the target's present position and heading.
	if (path->nverts >= 2) {
		vec3d second_last;
		vm_vec_unrotate(&second_last, &path->verts[static_cast<size_t>(path->nverts - 2)].pos, &En_objp->orient);
		second_last += En_objp->pos;
		dist = vm_vec_dist(&Pl_objp->pos, &second_last);
	}
	const bool done = aip->path_cur >= aip->path_start + aip->path_length - 1;
	aip->path_goal_dist = done ? 5 : subsys_path_goal_dist(aip, path);
	// Sight counts only in a frame that has tested it; the start value of in_sight says nothing.
	const bool in_view = checked && in_sight && dot > threshold;
	if (done || dist < static_cast<float>(aip->path_goal_dist) || in_view) {
		ai_big_subsys_path_cleanup(aip);
		return false;
	}
	if (dist > static_cast<float>(aip->path_goal_dist) && aip->path_start >= 0) {
		// The path is flown if it was laid for the present target. Otherwise the mode is dropped
		// to AIM_NONE, so a path to another ship is not followed.
		if (aip->goal_objnum == aip->target_objnum) {
			ai_path();
		} else {
			ai_big_save_previous_mode(aip);
			aip->mode = AIM_NONE;
			aip->submode = -1;
			aip->submode_start_time = Missiontime;
		}
		return true;
	}
	return false;
}

// Steers around the target's hull until the subsystem is in sight, with goals worked out on the
// spot instead of a model path. Returns true while it steers; the caller attacks on false.
bool ai_new_maybe_reposition_attack_subsys()
{
	ai_info* aip = ai_of(Pl_objp);
	if (aip->target_objnum < 0 || aip->targeted_subsys == nullptr || En_objp == nullptr) {
		return false;
	}
	// Far away the ordinary approach is used: for a radius of 500, beyond 3000 units.
	if (vm_vec_dist(&Pl_objp->pos, &En_objp->pos) > 2.0f * En_objp->radius + 2000.0f) {
		return false;
	}
	const ship* shipp = &Ships[Pl_objp->instance];
	const ship_info* sip = class_of(Pl_objp);
	const polymodel* pm = sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	vec3d eye = Pl_objp->pos;
	if (pm != nullptr && shipp->current_viewpoint >= 0 && shipp->current_viewpoint < pm->n_view_positions) {
		model_local_to_global_point(&eye, &pm->view_positions[shipp->current_viewpoint].pnt, pm, 0, &Pl_objp->orient,
		                            &Pl_objp->pos);
	}
	vec3d subsys_pos;
	get_subsystem_pos(&subsys_pos, En_objp, aip->targeted_subsys);
	if (ship_subsystem_in_sight(En_objp, aip->targeted_subsys, &eye, &subsys_pos, false, nullptr, nullptr)) {
		return false;
	}
	// The collision tests are costly, so the goal is renewed once a second and
	// last_dynamic_path_goal is followed in between.
	if (timestamp_elapsed(aip->next_dynamic_path_check_time)) {
		aip->next_dynamic_path_check_time = timestamp(1000);
		// From here p is the attacker and s the subsystem, both measured from the target's centre.
		vec3d p;
		vm_vec_sub(&p, &Pl_objp->pos, &En_objp->pos);
		vec3d s;
		vm_vec_sub(&s, &subsys_pos, &En_objp->pos);
		const float rp = vm_vec_mag(&p);
		// The final distance is 30 percent beyond the subsystem, so the goal lies off the hull
		// rather than at the subsystem.
		const float rs = 1.3f * vm_vec_mag(&s);
		const float a = rp > 1.0e-3f && vm_vec_mag(&s) > 1.0e-3f ? vm_vec_delta_ang(&p, &s, nullptr) : 0.0f;
		// At most 1.2 radians, about 69 degrees, are turned for each goal, so a far side is
		// reached in several arcs.
		const float step = std::min(a, 1.2f);
		vec3d axis;
		vm_vec_cross(&axis, &p, &s);
		if (vm_vec_mag(&axis) < 1.0e-3f) {
			// Exactly behind or in line with the subsystem: turn about any axis across p.
			vec3d helper = std::fabs(p.xyz.y) < 0.9f * std::max(rp, 1.0e-3f) ? vmd_y_vector : vmd_x_vector;
			vm_vec_cross(&axis, &p, &helper);
			// Still no axis means that the attacker is at the target's centre, so the target's own
			// right vector is used.
			if (vm_vec_mag(&axis) < 1.0e-3f) {
				axis = En_objp->orient.vec.rvec;
			}
		}
		vm_vec_normalize(&axis);
		vm_vec_scale(&axis, -1.0f);
		vec3d q;
		vm_rot_point_around_line(&q, &p, step, &vmd_zero_vector, &axis);
		const float proportion = a > 1.0e-6f ? step / a : 1.0f;
		// The distance changes in step with the turn. With an angle of 2.4 half is done, so 1000
		// moving to 600 gives a goal at 800.
		const float new_r = rp + (rs - rp) * proportion;
		const float scale = rp > 1.0e-3f ? new_r / rp : 1.0f;
		// The way to the goal must be free for a body four times the attacker's radius.
		const float clearance = 4.0f * Pl_objp->radius;
		vec3d goal;
		vm_vec_scale_add(&goal, &En_objp->pos, &q, scale);
		bool good = !pp_collide(&Pl_objp->pos, &goal, En_objp, clearance);
		// If closing in caused the collision, the same arc is tried at the present distance.
		if (!good && rp > rs) {
			vm_vec_add(&goal, &En_objp->pos, &q);
			good = !pp_collide(&Pl_objp->pos, &goal, En_objp, clearance);
		}
		// Then the goal is moved outwards by 1.3, 1.69 and about 2.2 times until a way is free.
		for (int i = 1; i <= 3 && !good; ++i) {
			vm_vec_scale_add(&goal, &En_objp->pos, &q, scale * std::pow(1.3f, static_cast<float>(i)));
			good = !pp_collide(&Pl_objp->pos, &goal, En_objp, clearance);
		}
		// If nothing works, the ship backs straight out from the target's centre, or along the
		// target's nose if it has no direction of its own.
		if (!good) {
			vec3d out = p;
			if (vm_vec_normalize_safe(&out, true) == 0.0f) {
				out = En_objp->orient.vec.fvec;
			}
			vm_vec_scale_add(&goal, &En_objp->pos, &out, En_objp->radius + rp);
		}
		aip->last_dynamic_path_goal = goal;
	}
	ai_turn_towards_vector(&aip->last_dynamic_path_goal, Pl_objp, nullptr, nullptr, 0.0f, 0);
	const float d = vm_vec_dist(&Pl_objp->pos, &subsys_pos);
	// Inside 200 units the throttle falls with distance: at 50 it is 0.25.
	accelerate_ship(aip, d > 200.0f ? 1.0f : d / 200.0f);
	if (Ships[Pl_objp->instance].flags[Ship::Ship_Flags::Afterburner_locked]) {
		afterburners_stop(Pl_objp, 0);
	} else if (ai_willing_to_afterburn_hard(aip) && d > 1000.0f) {
		ai_afterburn_hard(Pl_objp, aip);
	} else if (d > 300.0f) {
		maybe_burn(Pl_objp, aip, 2 * Fix_one);
	}
	return true;
}

// ---- The big-ship chase -------------------------------------------------------------------------

void ai_big_chase_ct()
{
	ai_chase_ct();
}

void ai_big_evade_ship()
{
	ai_info* aip = ai_of(Pl_objp);
	vec3d player_pos;
	vec3d enemy_pos;
	ai_set_positions(Pl_objp, En_objp, aip, &player_pos, &enemy_pos);
	const float dist = vm_vec_dist(&player_pos, &enemy_pos);
	vec3d rand_vec;
	vm_vec_rand_vec(&rand_vec);
	// This bit flips every quarter of a second: the point is drawn anew each frame in one quarter
	// and held in the next, which makes the evasion erratic.
	if (Missiontime & (1 << 14)) {
		vm_vec_scale_add(&aip->prev_goal_point, &enemy_pos, &rand_vec, dist / 2.0f);
	}
	const vec3d goal = aip->prev_goal_point;
	// The throttle falls from 1 to about 0.51 and jumps back four times a second.
	accelerate_ship(aip, 1.0f - static_cast<float>((Missiontime >> 8) & 63) / 128.0f);
	turn_away_from_point(Pl_objp, &goal, 0.0f);
	vec3d box_point;
	const float d = get_world_closest_box_point_with_delta(&box_point, En_objp, &Pl_objp->pos, nullptr, 300.0f);
	// Attack resumes 300 units from the target's bounding box, or at 200 once the evasion has
	// lasted five seconds.
	if (d > 300.0f || (d > 200.0f && Missiontime - aip->submode_start_time > 5 * Fix_one)) {
		aip->submode = SM_ATTACK;
		aip->submode_start_time = Missiontime;
	}
}

void ai_big_avoid_ship()
{
	ai_big_evade_ship();
}

// One frame of the attack in chase mode. Dodging, strafing and the subsystem approach are tried
// first, as each can take over the ship; after them it turns to the enemy and sets throttle and
// afterburner.
void ai_big_chase_attack(ai_info* aip, ship_info* sip, vec3d* enemy_pos, float dist_to_enemy, int modelnum)
{
	(void)dist_to_enemy;
	const float t = ai_endangered_by_weapon(aip);
	// The evasion starts on the next frame. prev_goal_point is preset to the target's position so
	// that it holds no stale point.
	if (t >= 0.0f && t < 4.0f) {
		aip->submode = SM_EVADE_WEAPON;
		aip->submode_start_time = Missiontime;
		aip->prev_goal_point = En_objp->pos;
		return;
	}
	const ai_profile_t* profile = The_mission.ai_profile();
	const int team = Ships[Pl_objp->instance].team;
	// Primary shots that pass the nearly stopped ship from behind give away a shooter.
	if (Pl_objp->phys_info.speed < 3.0f) {
		for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
			if (objp->type != OBJ_WEAPON || objp->instance < 0 || objp->flags[Object::Object_Flags::Should_be_dead]) {
				continue;
			}
			const weapon* wp = &Weapons[objp->instance];
			if (wp->weapon_info_index < 0 || Weapon_info[wp->weapon_info_index].subtype != WP_LASER ||
			    !iff_x_attacks_y(team, wp->team)) {
				continue;
			}
			vec3d v;
			vm_vec_sub(&v, &objp->pos, &Pl_objp->pos);
			const float len = vm_vec_mag(&v);
			// The shot must be moving away from this ship, within 200 units, on a line that passes
			// within about 18 degrees of it, so it has just gone by.
			if (vm_vec_dot(&v, &objp->orient.vec.fvec) <= 0.0f || len >= 200.0f ||
			    vm_vec_dot(&v, &objp->orient.vec.fvec) / std::max(len, 1.0e-4f) <= 0.95f) {
				continue;
			}
			object* parent = valid_objnum(objp->parent) ? &Objects[objp->parent] : nullptr;
			// A shooter that is still the same object and within 300 units of its shot becomes the
			// target; any other case leads to evasion.
			if (parent != nullptr && parent->signature == objp->parent_sig && vm_vec_dist(&parent->pos, &objp->pos) < 300.0f &&
			    !ai_declines_pursuit(Pl_objp, parent)) {
				set_target_objnum(aip, objp->parent);
				aip->submode = SM_ATTACK;
				aip->submode_start_time = Missiontime;
			} else {
				aip->submode = SM_EVADE;
				aip->submode_start_time = Missiontime;
				aip->prev_goal_point = En_objp->pos;
			}
		}
	}
	// Strafing from here needs a slow ship and either the profile flag or a small enemy nearby.
	// The scan in ai_big_maybe_start_strafe is not run when the flag is set.
	if (Pl_objp->phys_info.speed < profile->standard_strafe_when_below_speed &&
	    (profile->flags[AI::Profile_Flags::Standard_strafe_used_more] || ai_big_maybe_start_strafe(aip, sip))) {
		ai_big_save_previous_mode(aip);
		aip->mode = AIM_STRAFE;
		// The strafe's start time must be set, since strafe_unhit_limit counts from it;
		// ai_big_strafe_position then sets the submode and its time.
		aip->submode_parm0 = Missiontime;
		ai_big_strafe_position();
		return;
	}
	if (sip->can_glide && !kamikaze(aip)) {
		// A shift by 19 bits keeps one roll for eight seconds. A fresh roll each frame would make
		// even a small percentage succeed almost at once.
		const float r = static_randf((Missiontime + static_rand(aip->shipnum)) >> 19);
		if (r < aip->ai_glide_strafe_percent) {
			enter_strafe(aip, AIS_STRAFE_GLIDE_ATTACK);
			aip->submode_parm1 = 0;
		}
	}
	if (aip->ai_profile_flags[AI::Profile_Flags::Improved_subsystem_attack_pathing]) {
		if (ai_new_maybe_reposition_attack_subsys()) {
			return;
		}
	} else if (ai_big_maybe_follow_subsys_path(true)) {
		if (!kamikaze(aip) && !ai_willing_to_afterburn_hard(aip)) {
			stop_afterburner(Pl_objp);
		}
		return;
	}

	ship* shipp = &Ships[Pl_objp->instance];
	ship_weapon* swp = &shipp->weapons;
	const polymodel* pm = modelnum >= 0 ? model_get(modelnum) : nullptr;
	const vec3d* eye = nullptr;
	// Steering lines up the current gun bank rather than the ship's centre, if the model has that
	// bank.
	if (pm != nullptr && pm->n_guns > 0 && swp->current_primary_bank >= 0 && swp->current_primary_bank < pm->n_guns) {
		eye = &pm->gun_banks[static_cast<size_t>(swp->current_primary_bank)].pnt[0];
	}
	vec3d vec_to_enemy;
	const float dist = vm_vec_normalized_dir(&vec_to_enemy, enemy_pos, &Pl_objp->pos);
	const float dot_to_enemy = vm_vec_dot(&vec_to_enemy, &Pl_objp->orient.vec.fvec);
	vec3d rvec;
	const vec3d* rvec_p = nullptr;
	// Beyond 500 units the ship also rolls to a wanted bank angle; nearer in it leaves roll free.
	if (dist > 500.0f) {
		compute_desired_rvec(&rvec, enemy_pos, &Pl_objp->pos);
		rvec_p = &rvec;
	}
	ai_turn_towards_vector(enemy_pos, Pl_objp, nullptr, eye, 0.0f, 0, rvec_p, nullptr);

	const weapon_info* wip = nullptr;
	// The weapon whose range guides the approach is the primary, or the secondary if primaries are
	// missing or locked.
	if (swp->num_primary_banks > 0 && swp->current_primary_bank >= 0 &&
	    !shipp->flags[Ship::Ship_Flags::Primaries_locked]) {
		wip = ai_get_weapon(swp);
	} else if (swp->num_secondary_banks > 0 && swp->current_secondary_bank >= 0 &&
	           !shipp->flags[Ship::Ship_Flags::Secondaries_locked]) {
		const int wi = swp->secondary_bank_weapons[swp->current_secondary_bank];
		wip = wi >= 0 && wi < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(wi)] : nullptr;
	}
	const float optimal_range = wip != nullptr && wip->optimum_range > 0.0f ? wip->optimum_range : 0.0f;
	const float weapon_dist = ai_get_weapon_dist(swp);
	const bool ab_locked = shipp->flags[Ship::Ship_Flags::Afterburner_locked];
	if (aip->targeted_subsys != nullptr) {
		// A subsystem is approached to the weapon's optimum range or, if it has none, to 20 units
		// inside its reach.
		const float range = optimal_range > 0.0f ? optimal_range : weapon_dist - 20.0f;
		if (dist > range) {
			accelerate_ship(aip, 1.0f);
			if (free_afterburner(aip) && !ab_locked && dot_to_enemy > 0.75f) {
				maybe_burn(Pl_objp, aip, 3 * Fix_one);
			} else {
				stop_afterburner_unless_kamikaze(Pl_objp, aip);
			}
		} else {
			const float max_speed = sip->max_speed > 0.0f ? sip->max_speed : 1.0f;
			// In range the ship matches the target's speed, or goes faster while it is still
			// turning. With dot 0.9, target speed 20 and own top speed 80 the throttle is the
			// larger of 0.1 and 0.25.
			accelerate_ship(aip, std::max(1.0f - dot_to_enemy, En_objp->phys_info.fspeed / max_speed));
			stop_afterburner_unless_kamikaze(Pl_objp, aip);
		}
		return;
	}
	// Without a subsystem the throttle is 0.5 with the target behind, 0.75 while it is off the
	// nose, and full when it is ahead but out of range. In range it is 1 - dot, so a well-aimed
	// ship nearly stops.
	float a = 0.0f;
	if (dot_to_enemy < 0.0f) {
		a = 0.5f;
	} else if (dot_to_enemy < 0.75f) {
		a = 0.75f;
	} else {
		const float range = optimal_range > 0.0f ? optimal_range : weapon_dist / 2.0f;
		a = dist > range ? 1.0f : 1.0f - dot_to_enemy;
	}
	// Closer than 150 units the ship backs away, whatever the throttle worked out above.
	if (dist < 150.0f) {
		accelerate_ship(aip, -1.0f);
		stop_afterburner_unless_kamikaze(Pl_objp, aip);
		return;
	}
	accelerate_ship(aip, a);
	// Above 0.99 in practice means full throttle towards a target out of range, as the other cases
	// give less.
	if (ai_willing_to_afterburn_hard(aip) && a > 0.99f && !ab_locked) {
		ai_afterburn_hard(Pl_objp, aip);
	} else if (free_afterburner(aip) && !ab_locked && a > 0.95f) {
		maybe_burn(Pl_objp, aip, 3 * Fix_one);
	} else {
		stop_afterburner_unless_kamikaze(Pl_objp, aip);
	}
}

// One frame of chasing a big ship: find an aim point with lead, update the missile lock, run the
// submode, guard against collision, change submode, then fire. Several steps return early because
// they have changed mode or target.
void ai_big_chase()
{
	ai_info* aip = ai_of(Pl_objp);
	ship_info* sip = class_of(Pl_objp);
	Assertion(aip->mode == AIM_CHASE, "aip->mode == AIM_CHASE");
	maybe_cheat_fire_synaptic(Pl_objp);
	const ai_profile_t* profile = The_mission.ai_profile();

	vec3d player_pos;
	vec3d enemy_pos;
	ai_set_positions(Pl_objp, En_objp, aip, &player_pos, &enemy_pos);
	// Distances here are measured from the ship's centre, not from the point that ai_set_positions
	// gives.
	player_pos = Pl_objp->pos;
	ai_big_pick_attack_point(En_objp, Pl_objp, &enemy_pos, 0.8f);

	const weapon_info* wip = ai_get_weapon(&Ships[Pl_objp->instance].weapons);
	const vec3d& gravity = The_mission.gravity;
	// Shots drop only if the weapon reacts to gravity and the mission has some; otherwise straight
	// lead is enough.
	const bool ballistic = wip != nullptr && wip->gravity_const != 0.0f &&
	                       !(fl_near_zero(gravity.xyz.x) && fl_near_zero(gravity.xyz.y) && fl_near_zero(gravity.xyz.z));
	bool trajectory_valid = true;
	vec3d predicted_enemy_pos = En_objp->pos;
	if (ballistic) {
		if (aip->targeted_subsys != nullptr) {
			get_subsystem_pos(&enemy_pos, En_objp, aip->targeted_subsys);
		}
		vec3d g;
		vm_vec_copy_scale(&g, &gravity, wip->gravity_const);
		vec3d direction;
		if (physics_lead_ballistic_trajectory(&player_pos, &enemy_pos, &En_objp->phys_info.vel, wip->max_speed, &g,
		                                      &direction)) {
			// The solution is a direction, so the aim point is set along it at the enemy's present
			// distance.
			vm_vec_scale_add(&enemy_pos, &Pl_objp->pos, &direction, vm_vec_dist(&Pl_objp->pos, &enemy_pos));
			predicted_enemy_pos = enemy_pos;
		} else {
			// With no solution the ship still steers by the plain prediction, but the firing test
			// at the end holds its weapons.
			trajectory_valid = false;
			set_predicted_enemy_pos(&predicted_enemy_pos, Pl_objp, &En_objp->pos, &En_objp->phys_info.vel, aip);
		}
	} else {
		// Below speed 3 the target is treated as standing still. Above it, the aim point moves by
		// as much as the target's centre is predicted to move.
		if (En_objp->phys_info.speed > 3.0f) {
			set_predicted_enemy_pos(&predicted_enemy_pos, Pl_objp, &En_objp->pos, &En_objp->phys_info.vel, aip);
			enemy_pos += predicted_enemy_pos;
			enemy_pos -= En_objp->pos;
		}
		// The subsystem replaces the hull point, lead included; its lead is added again below once
		// the target is held well enough.
		if (aip->targeted_subsys != nullptr) {
			get_subsystem_pos(&enemy_pos, En_objp, aip->targeted_subsys);
		}
	}

	vec3d vec_to_enemy;
	float dist_to_enemy = vm_vec_normalized_dir(&vec_to_enemy, &enemy_pos, &player_pos);
	float dot_to_enemy = vm_vec_dot(&vec_to_enemy, &Pl_objp->orient.vec.fvec);

	if (aip->ai_flags[AI::AI_Flags::Target_collision] && ai_big_strafe_maybe_retreat(&enemy_pos)) {
		aip->mode = AIM_STRAFE;
		aip->submode_parm0 = Missiontime;
		aip->submode = AIS_STRAFE_AVOID;
		aip->submode_start_time = Missiontime;
		stop_afterburner(Pl_objp);
		return;
	}
	if (kamikaze(aip)) {
		accelerate_ship(aip, 1.0f);
		if (dist_to_enemy < 400.0f && ai_maybe_fire_afterburner(Pl_objp, aip)) {
			afterburners_start(Pl_objp);
			aip->afterburner_stop_time = Missiontime + 3 * Fix_one;
		}
	}

	const float target_radius = En_objp->radius;
	// Target well off the nose, held for under a second, or lock wanted: the aim stays without
	// further lead, and the lock distance is taken from the hull rather than the centre.
	if (dot_to_enemy < 0.25f || aip->target_time < 1.0f || aip->ai_flags[AI::AI_Flags::Seek_lock]) {
		update_aspect_lock_information(aip, &vec_to_enemy, dist_to_enemy - target_radius, target_radius);
	} else if (aip->targeted_subsys != nullptr && !ballistic) {
		vec3d subsys_pos;
		get_subsystem_pos(&subsys_pos, En_objp, aip->targeted_subsys);
		// Lead for the subsystem is the target's predicted movement added to the subsystem's
		// present position. Distance and angle must be worked out again for the moved point.
		vm_vec_sub(&enemy_pos, &predicted_enemy_pos, &En_objp->pos);
		enemy_pos += subsys_pos;
		dist_to_enemy = vm_vec_normalized_dir(&vec_to_enemy, &enemy_pos, &player_pos);
		dot_to_enemy = vm_vec_dot(&vec_to_enemy, &Pl_objp->orient.vec.fvec);
		update_aspect_lock_information(aip, &vec_to_enemy, dist_to_enemy, target_radius);
	} else if (En_objp->flags[Object::Object_Flags::Protected]) {
		update_aspect_lock_information(aip, &vec_to_enemy, dist_to_enemy - target_radius, target_radius);
		aip->target_objnum = -1;
		const int enemy = find_enemy(OBJ_INDEX(Pl_objp), 2500.0f, profile->max_attackers[Game_skill_level],
		                             ai_targets_for_pursuit(aip), -1, -1);
		if (enemy == -1) {
			ai_do_default_behavior(Pl_objp);
			return;
		}
	} else {
		update_aspect_lock_information(aip, &vec_to_enemy, dist_to_enemy - target_radius, target_radius);
	}

	if (aip->submode == SM_ATTACK || aip->submode == SM_SUPER_ATTACK) {
		// Avoidance is skipped near the target, within twice its radius plus 100, where it would
		// keep the ship from attacking.
		if (vm_vec_dist(&Pl_objp->pos, &predicted_enemy_pos) > 2.0f * target_radius + 100.0f &&
		    maybe_avoid_big_ship(Pl_objp, En_objp, aip, &predicted_enemy_pos, 10.0f, 1.0f)) {
			stop_afterburner_unless_kamikaze(Pl_objp, aip);
			return;
		}
		if (!aip->ai_profile_flags[AI::Profile_Flags::No_continuous_turn_on_attack] && aip->target_time < 2.0f &&
		    (dot_to_enemy < 0.9f || dist_to_enemy > 300.0f)) {
			aip->submode = SM_CONTINUOUS_TURN;
			// Setting the start back by 2.75 seconds lets the three-second limit below end the
			// turn after a quarter of a second.
			aip->submode_start_time = Missiontime - seconds_to_fix(2.75f);
			if (dot_to_enemy > 0.0f) {
				// A target nearer the nose builds up target_time faster, so a good aim leaves
				// these short turns sooner.
				aip->target_time += flFrametime * dot_to_enemy;
			}
		}
	}
	// Other submodes don't manage the afterburner themselves, so a burn left over from the attack
	// is ended here.
	if (aip->submode != SM_ATTACK && aip->submode != SM_SUPER_ATTACK && aip->submode != SM_ATTACK_FOREVER &&
	    aip->submode != SM_EVADE_WEAPON) {
		stop_afterburner_unless_kamikaze(Pl_objp, aip);
	}

	switch (aip->submode) {
	case SM_CONTINUOUS_TURN:
		ai_big_chase_ct();
		break;
	case SM_ATTACK:
	case SM_SUPER_ATTACK:
	case SM_ATTACK_FOREVER:
		ai_big_chase_attack(aip, sip, &enemy_pos, dist_to_enemy, sip->model_num);
		break;
	case SM_EVADE:
		ai_big_evade_ship();
		break;
	case SM_AVOID:
		ai_big_avoid_ship();
		break;
	case SM_EVADE_WEAPON:
		evade_weapon();
		break;
	// A submode that this chase doesn't know, such as one left from another mode, is turned into
	// an attack.
	default:
		set_attack(aip);
		break;
	}
	// The step may have begun a strafe or given up; what follows would then overwrite the new
	// mode's submode.
	if (aip->mode == AIM_STRAFE || aip->mode != AIM_CHASE) {
		return;
	}

	if (aip->submode != SM_AVOID && aip->submode != SM_EVADE) {
		// Six seconds without a new attack start raise the attack to SM_SUPER_ATTACK.
		if (aip->submode != SM_SUPER_ATTACK && Missiontime - aip->last_attack_time > 6 * Fix_one) {
			aip->submode = SM_SUPER_ATTACK;
			aip->submode_start_time = Missiontime;
			aip->last_attack_time = Missiontime;
		}
		if (!(kamikaze(aip) && profile->flags[AI::Profile_Flags::Kamikaze_no_collision_avoidance])) {
			const vec3d& n = aip->big_attack_surface_normal;
			const bool has_normal = vm_vec_mag_squared(&n) > 0.9f;
			const float along = vm_vec_dot(&vec_to_enemy, &n);
			// Three tenths of the distance is the least estimate of the room left, used alone when
			// no surface normal is known.
			float d = 0.3f * dist_to_enemy;
			if (has_normal) {
				d = aip->ai_profile_flags[AI::Profile_Flags::Improved_subsystem_attack_pathing]
				        ? std::fabs(dist_to_enemy / (std::fabs(along) > 1.0e-6f ? along : 1.0e-6f))
				        : std::fabs(dist_to_enemy * along);
			}
			d = std::max(d, 0.3f * dist_to_enemy);
			if (dist_to_enemy < 300.0f) {
				const float speed = Pl_objp->phys_info.speed;
				float t = 100.0f;
				if (speed > 0.1f) {
					// With a normal, only the speed towards the surface counts, so a ship flying
					// along the hull is not taken to be about to hit it.
					const float closing = has_normal ? std::fabs(vm_vec_dot(&Pl_objp->phys_info.vel, &n)) : speed;
					t = closing > 1.0e-6f ? d / closing : 100.0f;
				}
				const float margin = std::max(0.0f, (speed - 50.0f) * 2.0f);
				// At speed 80 the margin is 60, so recovery starts with less than 120 units or one
				// second left. The milder step just reverses the throttle.
				if (d < 60.0f + margin || t < 1.0f) {
					big_ship_collide_recover_start(Pl_objp, En_objp, nullptr);
				} else if (d < 150.0f || t < 1.5f) {
					accelerate_ship(aip, -1.0f);
				}
			}
		}
	}

	// Runs after the movement so that a submode has had its frame before its end is tested.
	switch (aip->submode) {
	case SM_CONTINUOUS_TURN:
		if (Missiontime - aip->submode_start_time > 3 * Fix_one) {
			set_attack(aip);
		}
		break;
	case SM_ATTACK:
	case SM_SUPER_ATTACK:
	case SM_ATTACK_FOREVER:
		break;
	case SM_EVADE:
		// Evasion also ends here at four radii from the target, besides the box test in
		// ai_big_evade_ship.
		if (dist_to_enemy > 4.0f * target_radius) {
			set_attack(aip);
		}
		break;
	case SM_AVOID: {
		vec3d box_point;
		if (get_world_closest_box_point_with_delta(&box_point, En_objp, &Pl_objp->pos, nullptr, 0.0f) > 300.0f) {
			set_attack(aip);
		}
		break;
	}
	case SM_EVADE_WEAPON:
		// The evasion lasts until no dangerous weapon is recorded.
		if (aip->danger_weapon_objnum == -1) {
			set_attack(aip);
		}
		break;
	default:
		set_attack(aip);
		break;
	}

	// Weapons are held on a path and when falling shots have no solution; the time in range then
	// fades instead of growing.
	if (aip->mode == AIM_EVADE || aip->path_start != -1 || (ballistic && !trajectory_valid)) {
		decay_in_range_time(aip);
	} else {
		ai_big_maybe_fire_weapons(dist_to_enemy, dot_to_enemy);
	}
}

// ---- Cruiser chase ------------------------------------------------------------------------------

void ai_chase_big_get_separations(object* attack_objp, object* target_objp, vec3d* horz_vec_to_target,
                                  float* desired_separation, float* cur_separation)
{
	// Distances across the target's course, for ships that are to fight side by side.
	const float r_attacker = model_half_width(attack_objp);
	const float r_target = model_half_width(target_objp);
	vec3d v;
	vm_vec_sub(&v, &attack_objp->pos, &target_objp->pos);
	// Taking away the part along the target's nose leaves the sideways offset, which points from
	// the target to the attacker.
	const float along = vm_vec_dot(&v, &target_objp->orient.vec.fvec);
	vm_vec_scale_add(horz_vec_to_target, &v, &target_objp->orient.vec.fvec, -along);
	*cur_separation = vm_vec_mag(horz_vec_to_target);
	*desired_separation = 1000.0f + r_target + r_attacker;
}

// Steers for the midpoint between the ships. Within 400 units of it, 800 apart, the throttle drops
// in proportion: 200 from the midpoint gives 0.5.
void ai_chase_big_approach_set_goal(vec3d* goal_pos, object* attack_objp, object* target_objp, float* accel)
{
	vm_vec_avg(goal_pos, &attack_objp->pos, &target_objp->pos);
	*accel = std::min(1.0f, vm_vec_dist(&attack_objp->pos, goal_pos) / 400.0f);
}

// The circle leaves 100 units between the two bounding spheres.
void ai_chase_big_circle_set_goal(vec3d* goal_pos, object* attack_objp, object* target_objp, float* accel)
{
	get_tangent_point(goal_pos, attack_objp, &target_objp->pos, attack_objp->radius + target_objp->radius + 100.0f);
	*accel = 1.0f;
}

// Sets a goal far along the target's course and one separation to the side, and a throttle that
// brings the attacker level with the target.
void ai_chase_big_parallel_set_goal(vec3d* goal_pos, object* attack_objp, object* target_objp, float* accel)
{
	const vec3d& tf = target_objp->orient.vec.fvec;
	const bool opposing = vm_vec_dot(&attack_objp->orient.vec.fvec, &tf) < 0.0f;
	vec3d horz;
	float desired = 0.0f;
	float cur = 0.0f;
	ai_chase_big_get_separations(attack_objp, target_objp, &horz, &desired, &cur);
	// The goal lies 2000 ahead in whichever direction along the course the attacker already faces,
	// so it needn't turn round.
	vm_vec_scale_add(goal_pos, &target_objp->pos, &tf, opposing ? -2000.0f : 2000.0f);
	// Scaling by desired / cur below would divide by nearly zero here, so a unit vector with
	// length 1 is put in place.
	if (cur < 1.0e-3f) {
		// On the target's course line: pick its right side.
		horz = target_objp->orient.vec.rvec;
		cur = 1.0f;
	}
	// horz has the length cur, so this moves the goal sideways by exactly the desired separation,
	// on the side where the attacker already is.
	vm_vec_scale_add2(goal_pos, &horz, desired / cur);
	vec3d to_target;
	vm_vec_sub(&to_target, &target_objp->pos, &attack_objp->pos);
	// Positive while the attacker still has to move up along the course. For opposite headings the
	// sign is turned to match the attacker's own direction.
	float perp_dist = vm_vec_dot(&to_target, &tf);
	if (opposing) {
		perp_dist = -perp_dist;
	}
	const ship_info* sip = class_of(attack_objp);
	const float max_z = sip != nullptr ? sip->max_vel.xyz.z : 0.0f;
	const float match_accel = max_z != 0.0f ? target_objp->phys_info.vel.xyz.z / max_z : 0.0f;
	const float length_scale = std::max(attack_objp->radius, 1.0e-3f);
	// Lagging raises the throttle above the matching value and leading lowers it. With match_accel
	// 0.5, half a radius behind gives 0.75, a full radius behind 1.0, and half a radius ahead
	// 0.25.
	if (perp_dist > 0.0f) {
		*accel = match_accel + perp_dist * (1.0f - match_accel) / length_scale;
	} else {
		*accel = std::max(0.0f, match_accel * (1.0f + perp_dist / length_scale));
	}
}

// Returns 1 when the chase has been given up, with goals cleared and the mode set to none; the
// caller must then not set a new submode.
int maybe_hack_cruiser_chase_abort()
{
	if (Cruiser_chase_abort_mission.empty() || Cruiser_chase_abort_ship.empty()) {
		return 0;
	}
	if (stricmp(Mission_filename, Cruiser_chase_abort_mission.c_str()) != 0) {
		return 0;
	}
	const char* target_name = Ships[En_objp->instance].ship_name;
	const char* own_name = Ships[Pl_objp->instance].ship_name;
	// It is enough that either of the two ships has the given name.
	if (stricmp(target_name, Cruiser_chase_abort_ship.c_str()) != 0 &&
	    stricmp(own_name, Cruiser_chase_abort_ship.c_str()) != 0) {
		return 0;
	}
	ai_info* aip = ai_of(Pl_objp);
	ai_clear_ship_goals(aip);
	aip->mode = AIM_NONE;
	return 1;
}

// Large ships fight in three submodes: approach, circle and parallel. The first half picks a goal
// and throttle for the present one, the second decides on the next.
void ai_cruiser_chase()
{
	ai_info* aip = ai_of(Pl_objp);
	if (En_objp->type != OBJ_SHIP) {
		Assertion(false, "En_objp is of type %d which is illegal in ai_cruiser_chase. Please report to the TQX!",
		          En_objp->type);
		return;
	}
	if (En_objp->instance < 0) {
		Assertion(false, "En_objp has a bad instance of %d which is illegal in ai_cruiser_chase. Please report to the TQX!",
		          En_objp->instance);
		return;
	}
	// A ramming ship skips all manoeuvring and flies at the target or its subsystem, with full
	// afterburner only when lined up within about 8 degrees.
	if (kamikaze(aip)) {
		vec3d goal = En_objp->pos;
		if (aip->targeted_subsys != nullptr) {
			get_subsystem_pos(&goal, En_objp, aip->targeted_subsys);
		}
		ai_turn_towards_vector(&goal, Pl_objp, nullptr, nullptr, 0.0f, 0);
		accelerate_ship(aip, 1.0f);
		if (ai_willing_to_afterburn_hard(aip) && vm_vec_dot_to_point(&Pl_objp->orient.vec.fvec, &Pl_objp->pos, &goal) > 0.99f) {
			ai_afterburn_hard(Pl_objp, aip);
		}
		return;
	}
	// SM_ATTACK is what a newly started chase carries, so it is translated to the first submode
	// here.
	if (aip->submode == SM_ATTACK) {
		aip->submode = SM_BIG_APPROACH;
		aip->submode_start_time = Missiontime;
	}
	float throttle = 0.0f;
	vec3d goal;
	switch (aip->submode) {
	case SM_BIG_CIRCLE:
		ai_chase_big_circle_set_goal(&goal, Pl_objp, En_objp, &throttle);
		break;
	case SM_BIG_PARALLEL:
		ai_chase_big_parallel_set_goal(&goal, Pl_objp, En_objp, &throttle);
		break;
	default:
		Assertion(aip->submode == SM_BIG_APPROACH,
		          "aip->submode == SM_ATTACK || aip->submode == SM_BIG_APPROACH || aip->submode == SM_BIG_CIRCLE || "
		          "aip->submode == SM_BIG_PARALLEL");
		ai_chase_big_approach_set_goal(&goal, Pl_objp, En_objp, &throttle);
		break;
	}
	ai_turn_towards_vector(&goal, Pl_objp, nullptr, nullptr, 0.0f, 0);
	accelerate_ship(aip, throttle);

	// The world z velocity is the test of motion the broadside rules have always used.
	const bool moving = En_objp->phys_info.vel.xyz.z > 0.5f;
	const float dist = vm_vec_dist(&Pl_objp->pos, &En_objp->pos);
	const float heading = vm_vec_dot(&Pl_objp->orient.vec.fvec, &En_objp->orient.vec.fvec);
	vec3d to_target;
	vm_vec_sub(&to_target, &En_objp->pos, &Pl_objp->pos);
	// True while the attacker is astern of the target's centre, measured along the target's
	// heading.
	const bool behind = vm_vec_dot(&to_target, &En_objp->orient.vec.fvec) > 0.0f;
	auto switch_to = [aip](int submode) {
		aip->submode = submode;
		aip->submode_start_time = Missiontime;
	};
	switch (aip->submode) {
	case SM_BIG_APPROACH:
		// With radii 300 and 500 the approach ends below 1200 units.
		if (dist < (Pl_objp->radius + En_objp->radius) * 1.25f + 200.0f) {
			if (moving && heading > 0.0f) {
				switch_to(SM_BIG_PARALLEL);
			} else if (!maybe_hack_cruiser_chase_abort()) {
				switch_to(SM_BIG_CIRCLE);
			}
		}
		break;
	case SM_BIG_CIRCLE: {
		vec3d horz;
		float desired = 0.0f;
		float cur = 0.0f;
		ai_chase_big_get_separations(Pl_objp, En_objp, &horz, &desired, &cur);
		// At 90 percent of the wanted separation the ship may turn parallel, so it doesn't have to
		// reach the full distance first.
		const bool far_enough = cur > 0.9f * desired;
		if (moving) {
			if (behind && heading > 0.0f && far_enough) {
				switch_to(SM_BIG_PARALLEL);
			}
		} else if ((behind ? heading > 0.0f : heading < 0.0f) && far_enough) {
			switch_to(SM_BIG_PARALLEL);
		}
		break;
	}
	case SM_BIG_PARALLEL:
		// Opposite headings on a moving target carry the ships apart, so the approach starts
		// again, unless they are still within three quarters of their joined radii.
		if (heading < 0.0f && moving && dist > 0.75f * (En_objp->radius + Pl_objp->radius)) {
			switch_to(SM_BIG_APPROACH);
		}
		break;
	default:
		break;
	}
}
