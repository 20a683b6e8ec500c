// Chase mode: an AI fighter or bomber attacking one target. Each frame validates the target,
// works out the aim point, flies the current submode, runs the timers and transitions between
// submodes and fires when the aim is good enough.

#include "ai/ai.h"

#include <algorithm>
#include <cfloat>

#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/afterburner.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

// Steers and fires one attacker, Pl_objp, against En_objp, one frame per call of ai_chase. After
// checks that may drop the target or hand the frame to other code, a chase_frame is filled and
// passed through aiming, submode flight, side thrust, timers, transitions, the stalemate counter
// and firing, in that order. The chase_frame lasts for one call, while the submode, its start time
// and the hit and attack times in ai_info carry over and drive the next decisions. The dots are
// cosines: dot_to_enemy near 1 means the nose is on the aim point, and dot_from_enemy near 1 means
// the enemy faces the attacker.
bool Nebula_sec_range = false;

namespace {

using WIF = Weapon::Info_Flags;

// Missiontime is fixed point with 16 fraction bits, so 65536 is one second and shifting it right
// by 16 gives whole seconds.
constexpr fix Second = 65536;

ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

ship_info* class_of_obj(const object* objp)
{
	return &Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)];
}

const ai_profile_t* profile()
{
	return The_mission.ai_profile();
}

// Gives the same number for a whole time window, so a chance tested every frame does not flicker.
// The window is 1 second for a shift of 16, 2 for 17 and 8 for 19. The ship number offsets the
// time, so ships do not all draw alike.
float repeatable_draw(const ai_info* aip, int shift)
{
	return static_randf(static_cast<int>((Missiontime + static_rand(aip->shipnum)) >> shift));
}

// The threshold differs by object so that ships do not all stop burning at the same level: object
// 37 adds 37 % 16 = 5 and needs more than 35 percent. A capacity of zero returns early, before the
// division.
bool above_fuel_threshold(const object* objp, const ship_info* sip)
{
	if (sip->afterburner_fuel_capacity <= 0.0f) {
		return false;
	}
	const float pct = 100.0f * Ships[objp->instance].afterburner_fuel / sip->afterburner_fuel_capacity;
	return pct > 30.0f + static_cast<float>(OBJ_INDEX(objp) % 16);
}

// Primaries come first; the secondary bank is consulted only if there is no selected primary bank
// or primaries are locked. The result can be null, and attack_set_accel then keeps its default
// range.
weapon_info* weapon_in_use(ship* shipp)
{
	ship_weapon* swp = &shipp->weapons;
	if (swp->num_primary_banks > 0 && swp->current_primary_bank >= 0 &&
	    !shipp->flags[Ship::Ship_Flags::Primaries_locked]) {
		return ai_get_weapon(swp);
	}
	if (swp->num_secondary_banks > 0 && swp->current_secondary_bank >= 0 &&
	    !shipp->flags[Ship::Ship_Flags::Secondaries_locked]) {
		const int cls = swp->secondary_bank_weapons[swp->current_secondary_bank];
		return cls >= 0 ? &Weapon_info[static_cast<size_t>(cls)] : nullptr;
	}
	return nullptr;
}

} // namespace

// ---- Manoeuvres -----------------------------------------------------------------------------------

int avoid_player(object* objp, vec3d* goal_pos)
{
	// The decision is read from the Avoiding_small_ship flag, not from this call's return value.
	maybe_avoid_player(Pl_objp, goal_pos);
	ai_info* aip = ai_of(objp);
	if (aip->ai_flags[AI::AI_Flags::Avoiding_small_ship]) {
		turn_towards_point(objp, &aip->avoid_goal_point, nullptr, 0.0f);
		accelerate_ship(aip, 0.5f);
		// A result of 1 tells ai_chase_attack that steering and throttle are already set for this
		// frame.
		return 1;
	}
	return 0;
}

// Sets the throttle by the first rule that fits: slow approach, glide, circle strafe, closing from
// far, then close-range speed matching. The order matters, since the earlier rules return before
// the distance tests can override them.
void attack_set_accel(ai_info* aip, const ship_info* sip, float dist_to_enemy, float dot_to_enemy, float dot_from_enemy)
{
	const float enemy_speed = En_objp->phys_info.speed;
	const float speed = Pl_objp->phys_info.speed;
	// A nearly still enemy gets a ratio of 5, which avoids dividing by a speed near zero.
	const float ratio = enemy_speed > 1.0f ? speed / enemy_speed : 5.0f;

	if (aip->ai_flags[AI::AI_Flags::Attack_slowly]) {
		if (dist_to_enemy > 200.0f && dist_to_enemy < 800.0f) {
			if (dot_from_enemy < 0.9f || ai_near_full_strength(Pl_objp)) {
				// Throttle falls with distance between 200 and 800: at 500 it is 1 - 300/600 =
				// 0.5, and at 790 the floor of 0.1 applies. Outside that band the flag is removed
				// and normal rules return.
				accelerate_ship(aip, std::max(1.0f - (dist_to_enemy - 200.0f) / 600.0f, 0.1f));
				return;
			}
		} else {
			aip->ai_flags.remove(AI::AI_Flags::Attack_slowly);
		}
	}
	if (aip->submode == SM_GLIDE_ATTACK) {
		Pl_objp->phys_info.flags |= PHYS_GLIDING;
		accelerate_ship(aip, 0.0f);
		return;
	}
	if (aip->submode == SM_CIRCLE_STRAFE) {
		if (sip->can_glide) {
			Pl_objp->phys_info.flags |= PHYS_GLIDING;
		}
		// Backs off within 150, closes from 225 outward and leaves the throttle at zero between,
		// so the ship does not switch back and forth around a single distance.
		accelerate_ship(aip, dist_to_enemy <= 150.0f ? -1.0f : (dist_to_enemy >= 225.0f ? 1.0f : 0.0f));
		do_random_sidethrust(aip, sip);
		return;
	}

	ship* shipp = &Ships[Pl_objp->instance];
	const weapon_info* wip = weapon_in_use(shipp);
	float optimal_range = 200.0f;
	if (wip != nullptr && wip->optimum_range > 0.0f) {
		optimal_range = wip->optimum_range;
	}
	if (En_objp->type == OBJ_WEAPON) {
		const weapon_info& mine = Weapon_info[static_cast<size_t>(Weapons[En_objp->instance].weapon_info_index)];
		if (mine.is_mine() && mine.proximity_radius > 0.0f) {
			float standoff = 1.2f * mine.proximity_radius;
			if (wip != nullptr) {
				// A mine with a proximity radius of 500 asks for 600 units, but never more than
				// the weapon can reach, or the ship would stop where it cannot hit. The result can
				// only raise the optimal range.
				standoff = std::min(standoff, std::min(wip->max_speed * wip->lifetime, wip->weapon_range));
			}
			optimal_range = std::max(optimal_range, standoff);
		}
	}

	const float target_vel = vm_vec_mag(&En_objp->phys_info.vel);
	// With both ships at 50, an enemy dot of 0.5 and an optimal range of 200, the limit is 50 + 25
	// + 200 = 275. Beyond it the ship closes at full throttle; an enemy flying towards it raises
	// the limit.
	if (dist_to_enemy > speed * ratio + target_vel * dot_from_enemy + optimal_range) {
		accelerate_ship(aip, 1.0f);
		if (dist_to_enemy > 600.0f + optimal_range) {
			if (ai_willing_to_afterburn_hard(aip)) {
				ai_afterburn_hard(Pl_objp, aip);
			} else if (ai_maybe_fire_afterburner(Pl_objp, aip) &&
			           !(Pl_objp->phys_info.flags & PHYS_AFTERBURNER_ON) && above_fuel_threshold(Pl_objp, sip)) {
				afterburners_start(Pl_objp);
				if (aip->ai_profile_flags[AI::Profile_Flags::Smart_afterburner_management]) {
					// Burns for the shorter of two times: a quarter of the remaining fuel, or
					// three quarters of the distance. With 200 fuel at 50 a second that is 1
					// second, against 6 for 1200 units at 150, so the burn lasts 1 second. A burn
					// rate of zero leaves only the distance limit.
					const float burn = sip->afterburner_burn_rate > 0.0f
					                       ? 0.25f * shipp->afterburner_fuel / sip->afterburner_burn_rate
					                       : FLT_MAX;
					const float ab_speed = sip->afterburner_max_vel.xyz.z > 0.0f ? sip->afterburner_max_vel.xyz.z
					                                                               : sip->max_vel.xyz.z;
					const float fly = 0.75f * dist_to_enemy / std::max(ab_speed, 0.0001f);
					aip->afterburner_stop_time = Missiontime + static_cast<fix>(65536.0f * std::min(burn, fly));
				} else {
					aip->afterburner_stop_time = Missiontime + Second + static_rand(OBJ_INDEX(Pl_objp)) / 4;
				}
			}
		}
		return;
	}

	// Holds still to shoot only if the ship has not been hit for 7 seconds, has a slow enemy well
	// in its sights and is not being faced by it.
	if (Missiontime - aip->last_hit_time > 7 * Second && enemy_speed < 10.0f && dist_to_enemy > 25.0f &&
	    dot_to_enemy > 0.8f && dot_from_enemy < 0.8f) {
		accelerate_ship(aip, 0.0f);
	} else if (dot_from_enemy < 0.25f && dot_to_enemy > 0.5f) {
		// The enemy looks elsewhere and is ahead, so its speed is matched to stay behind it.
		set_accel_for_target_speed(Pl_objp, enemy_speed);
	} else if (speed < 15.0f) {
		accelerate_ship(aip, 1.0f);
	} else if (speed > enemy_speed - 1.0f) {
		if (dot_from_enemy > 0.75f) {
			accelerate_ship(aip, 1.0f);
		} else {
			// Drops below the enemy's speed: for an enemy at 40 the target is 33.
			set_accel_for_target_speed(Pl_objp, 0.75f * enemy_speed + 3.0f);
		}
	} else {
		change_acceleration(aip, 0.5f);
	}
}

void ai_chase_attack(ai_info* aip, ship_info* sip, vec3d* predicted_enemy_pos, float dist_to_enemy, int modelnum)
{
	// This comes first because avoid_player may set its own steering, which the rest of the
	// function would overwrite.
	if (!aip->ai_profile_flags[AI::Profile_Flags::No_special_player_avoid] && avoid_player(Pl_objp, predicted_enemy_pos)) {
		return;
	}
	float dot_to_enemy;
	float dot_from_enemy;
	compute_dots(Pl_objp, En_objp, &dot_to_enemy, &dot_from_enemy);

	const ship_weapon* swp = &Ships[Pl_objp->instance].weapons;
	const polymodel* pm = modelnum >= 0 ? model_get(modelnum) : nullptr;
	const vec3d* gun_point = nullptr;
	// Without a usable gun bank, or with the profile flag set, gun_point stays null and the turn
	// is made without a muzzle position.
	if (pm != nullptr && pm->n_guns > 0 && swp->current_primary_bank >= 0 &&
	    swp->current_primary_bank < pm->n_guns && !profile()->flags[AI::Profile_Flags::Ai_aims_from_ship_center] &&
	    pm->gun_banks[static_cast<size_t>(swp->current_primary_bank)].num_slots > 0) {
		gun_point = &pm->gun_banks[static_cast<size_t>(swp->current_primary_bank)].pnt[0];
	}

	// Each attacker aims at its own part of a large or slow target.
	vec3d aim = *predicted_enemy_pos;
	const float radius = En_objp->radius;
	const float enemy_speed = En_objp->phys_info.speed;
	if (radius > enemy_speed) {
		vec3d r;
		// The direction depends only on the attacker's object index, so it stays the same from
		// frame to frame and the aim does not jitter.
		static_randvec(OBJ_INDEX(Pl_objp), &r);
		const float d = dist_to_enemy;
		// The shift grows with target size and shrinks with target speed and as the attacker gets
		// close. A still target of radius 100 at distance 100 gives 0.5 * 100 * 0.5 * 1 = 25.
		const float s = (d / (d + radius)) * radius * 0.5f * radius / (enemy_speed + radius);
		vm_vec_scale_add2(&aim, &r, s);
	}

	// Set only when the enemy is close and facing the ship, and never in the two gliding or
	// strafing submodes.
	const float bank_override = dist_to_enemy < 250.0f && dot_from_enemy > 0.7f && aip->submode != SM_CIRCLE_STRAFE &&
	                                    aip->submode != SM_GLIDE_ATTACK
	                                ? 1.0f
	                                : 0.0f;
	if (dist_to_enemy > 500.0f) {
		vec3d rvec;
		compute_desired_rvec(&rvec, predicted_enemy_pos, &Pl_objp->pos);
		ai_turn_towards_vector(&aim, Pl_objp, nullptr, gun_point, bank_override, 0, &rvec, nullptr);
	} else {
		ai_turn_towards_vector(&aim, Pl_objp, nullptr, gun_point, bank_override, 0, nullptr, nullptr);
	}
	attack_set_accel(aip, sip, dist_to_enemy, dot_to_enemy, dot_from_enemy);
}

// The low four bits of submode_parm0 choose right, left, up and down, so 5 means right and up. The
// goal is rebuilt from the current axes each frame, which keeps the turn going.
void ai_chase_ct()
{
	Assertion(Ships[Pl_objp->instance].ai_index >= 0, "Ships[Pl_objp->instance].ai_index >= 0");
	ai_info* aip = ai_of(Pl_objp);
	const matrix& m = Pl_objp->orient;
	vec3d goal = Pl_objp->pos;
	if (aip->submode_parm0 & 1) {
		vm_vec_add2(&goal, &m.vec.rvec);
	}
	if (aip->submode_parm0 & 2) {
		vm_vec_sub2(&goal, &m.vec.rvec);
	}
	if (aip->submode_parm0 & 4) {
		vm_vec_add2(&goal, &m.vec.uvec);
	}
	if (aip->submode_parm0 & 8) {
		vm_vec_sub2(&goal, &m.vec.uvec);
	}
	// Opposite bits cancel and leave the goal on the ship itself, which gives no direction. The
	// left and down bits are then dropped for good: 3 becomes 1, and 0 also becomes 1. This frame
	// turns right whatever bits remain.
	if (vm_vec_dist(&goal, &Pl_objp->pos) < 0.1f) {
		aip->submode_parm0 &= 1 | 4;
		if (aip->submode_parm0 == 0) {
			aip->submode_parm0 = 1;
		}
		vm_vec_add2(&goal, &m.vec.rvec);
	}
	ai_turn_towards_vector(&goal, Pl_objp, nullptr, nullptr, 0.0f, 0, nullptr, nullptr);
	accelerate_ship(aip, 1.0f);
}

void ai_chase_es(ai_info* aip)
{
	// The pattern follows whole seconds modulo 16, so the direction changes once a second and
	// repeats after 16.
	const int t = static_cast<int>(Missiontime >> 16) & 15;
	const int k = t << 14;
	// For t = 3, k is 49152, which gives plus 1.75 and minus 0.75. Both sideways bits are set, yet
	// the goal still ends 1 unit to the right, because the two weights differ.
	const float plus = static_cast<float>(k ^ 65536) / 65536.0f;
	const float minus = static_cast<float>(k) / 65536.0f;
	const matrix& m = Pl_objp->orient;
	vec3d goal = Pl_objp->pos;
	if (t & 1) {
		vm_vec_scale_add2(&goal, &m.vec.rvec, plus);
	}
	if (t & 2) {
		vm_vec_scale_add2(&goal, &m.vec.rvec, -minus);
	}
	if (t & 4) {
		vm_vec_scale_add2(&goal, &m.vec.uvec, plus);
	}
	if (t & 8) {
		vm_vec_scale_add2(&goal, &m.vec.uvec, -minus);
	}
	// At t = 0 no bit is set and the goal is the ship's own position, so random steps are added
	// until there is a direction to turn to.
	while (vm_vec_dist(&goal, &Pl_objp->pos) < 0.1f) {
		goal.xyz.x += frand();
		goal.xyz.y += frand();
	}
	ai_turn_towards_vector(&goal, Pl_objp, nullptr, nullptr, 1.0f, 0, nullptr, nullptr);
	accelerate_ship(aip, 1.0f);
}

void ai_chase_eb(ai_info* aip, vec3d* predicted_enemy_pos)
{
	float dot_to_enemy;
	float dot_from_enemy;
	compute_dots(Pl_objp, En_objp, &dot_to_enemy, &dot_from_enemy);
	vec3d goal = *predicted_enemy_pos;
	// With the better aim, the ship turns to the enemy's own heading; otherwise it turns towards
	// the enemy. The zero throttle below lets a pursuer run past.
	if (dot_to_enemy > dot_from_enemy + 0.1f || dot_to_enemy > 0.9f) {
		vm_vec_scale_add(&goal, &Pl_objp->pos, &En_objp->orient.vec.fvec, 100.0f);
	}
	ai_turn_towards_vector(&goal, Pl_objp, nullptr, nullptr, 0.0f, 0, nullptr, nullptr);
	accelerate_ship(aip, 0.0f);
}

void ai_chase_ga(ai_info* aip, ship_info* sip)
{
	// Without an enemy the ship's own forward direction serves as the way out.
	vec3d away = Pl_objp->orient.vec.fvec;
	if (En_objp != nullptr) {
		vm_vec_normalized_dir(&away, &Pl_objp->pos, &En_objp->pos);
	}
	vec3d r;
	// The seed changes every half second, since 1 << 15 is half of 65536. The random part has a
	// third of the weight of the direction away from the enemy, so the path weaves but still leads
	// off.
	static_randvec(static_cast<int>(Missiontime >> 15), &r);
	vec3d goal = Pl_objp->pos;
	vm_vec_scale_add2(&goal, &r, 100.0f);
	vm_vec_scale_add2(&goal, &away, 300.0f);
	ai_turn_towards_vector(&goal, Pl_objp, nullptr, nullptr, 1.0f, 0, nullptr, nullptr);
	accelerate_ship(aip, 2.0f);
	if (ai_maybe_fire_afterburner(Pl_objp, aip) && !(Pl_objp->phys_info.flags & PHYS_AFTERBURNER_ON) &&
	    above_fuel_threshold(Pl_objp, sip)) {
		afterburners_start(Pl_objp);
		aip->afterburner_stop_time = Missiontime + 3 * Second / 2;
	}
}

// Breaks off from the target for about one second, then returns to SM_ATTACK. The collision flag
// is turned into the submode here, which also starts the clock.
void ai_chase_fly_away(object* objp, ai_info* aip)
{
	if (aip->ai_flags[AI::AI_Flags::Target_collision]) {
		aip->ai_flags.remove(AI::AI_Flags::Target_collision);
		aip->submode = SM_FLY_AWAY;
		aip->submode_start_time = Missiontime;
	}
	// A target number of -1 or a changed signature both mean the target no longer exists, and the
	// break-off then ends at once.
	const bool target_gone = aip->target_objnum == -1 ||
	                         (aip->target_objnum >= 0 && Objects[aip->target_objnum].signature != aip->target_signature);
	if (target_gone || Missiontime - aip->submode_start_time > Second) {
		aip->last_attack_time = Missiontime;
		aip->submode = SM_ATTACK;
		aip->submode_start_time = Missiontime;
		return;
	}
	Assertion(aip->target_objnum >= 0,
	          "This ship's target objnum is nonsense. It is %d instead of a positive number or -1.", aip->target_objnum);
	if (aip->target_objnum < 0) {
		return;
	}
	const object* target = &Objects[aip->target_objnum];
	vec3d to;
	vm_vec_normalized_dir(&to, &target->pos, &objp->pos);
	const float c = vm_vec_dot(&objp->orient.vec.fvec, &to);
	// Throttle is cut while the nose still points at the target: a cosine of 1 gives 0, 0.3 gives
	// 0.7, and facing away gives full throttle.
	accelerate_ship(aip, c < 0.0f ? 1.0f : 1.0f - c);
	turn_away_from_point(objp, &target->pos, 0.0f);
}

void ai_chase_circle(object* objp)
{
	ai_info* aip = ai_of(objp);
	const ship_info* sip = class_of_obj(objp);
	float target_speed = sip->max_speed / 4.0f;
	Assertion(vm_vec_mag(&aip->goal_point) >= 0.0f, "vm_vec_mag(&aip->goal_point) >= 0.0f");
	vec3d centre = aip->goal_point;
	if (aip->ignore_objnum == UNUSED_OBJNUM) {
		const float idle = profile()->attack_any_idle_circle_distance;
		// A circle centre that is too far off is pulled in along the same line. With an idle
		// distance of 100, a point 500 units away moves to 100 units from the ship, and the change
		// is kept in goal_point.
		if (vm_vec_dist(&objp->pos, &aip->goal_point) > 2.0f * idle) {
			vec3d to;
			vm_vec_normalized_dir(&to, &aip->goal_point, &objp->pos);
			vm_vec_scale_add(&aip->goal_point, &objp->pos, &to, idle);
		}
		centre = aip->goal_point;
	} else if (is_ignore_object(aip, aip->ignore_objnum, 0)) {
		const object* ignored = &Objects[aip->ignore_objnum];
		const float d = vm_vec_dist(&objp->pos, &ignored->pos);
		const float big = 2.0f * ignored->radius;
		if (d < big + 1500.0f) {
			vec3d away;
			vm_vec_normalized_dir(&away, &objp->pos, &ignored->pos);
			// The centre is put on the far side of the ship from the ignored object, so circling
			// leads away from it. goal_point itself is left alone here.
			vm_vec_scale_add(&centre, &objp->pos, &away, big + 1400.0f);
			if (d < big + 1300.0f) {
				// Nearer means faster: for an ignored radius of 500 and a distance of 2000, the
				// factor is 1.25 - 2000/2500 = 0.45 of top speed.
				target_speed = sip->max_speed * (1.25f - d / (big + 1500.0f));
			}
		}
	}
	Assertion(vm_vec_mag(&aip->goal_point) >= 0.0f, "vm_vec_mag(&aip->goal_point) >= 0.0f");
	turn_towards_tangent(objp, &centre, 10.0f * objp->radius + 200.0f);
	set_accel_for_target_speed(objp, target_speed);
}

void do_random_sidethrust(ai_info* aip, const ship_info* sip)
{
	const int seed = static_rand(aip->shipnum);
	// The time in seconds for which one thrust direction is held: the slide acceleration cut to a
	// whole number plus 1 to 3, with that extra drawn again every 4 seconds.
	const int hold = static_cast<int>(sip->slide_accel) +
	                 static_rand_range(static_cast<int>((Missiontime + seed) >> 18), 1, 3);
	vec2d thrust{1.0f, 1.0f};
	if (hold <= 0) {
		Warning(LOCATION, "Division by zero in do_random_sidethrust averted. Please tell a coder.\n");
	} else {
		const int s = static_cast<int>((Missiontime + seed) >> 16);
		// Whole-number division keeps the seed constant while the direction is held: with a hold
		// of 4, seconds 8 to 11 all give seed 2, and seed 4 for the vertical part.
		thrust.x = static_randf_range(s / hold, -1.0f, 1.0f);
		thrust.y = static_randf_range((s / hold) * 2, -1.0f, 1.0f);
	}
	vm_vec_boxscale(&thrust, 1.0f);
	AI_ci.sideways = thrust.x;
	AI_ci.vertical = thrust.y;
}

// ---- The chase frame ------------------------------------------------------------------------------

namespace {

// Values for a single frame. The fields with real in their name refer to the enemy's position,
// while dot_to_enemy refers to the predicted aim point. dist_to_enemy is measured to enemy_pos,
// not to the aim point.
struct chase_frame {
	ai_info* aip;
	ship* shipp;
	ship_info* sip;
	vec3d player_pos;
	vec3d enemy_pos;
	vec3d predicted_enemy_pos;
	float dist_to_enemy;
	vec3d real_vec_to_enemy;
	float real_dot_to_enemy;
	float dot_to_enemy;
	float dot_from_enemy;
	bool enemy_is_ship;
	bool enemy_is_small;
	bool has_valid_ballistic_trajectory;
	float radius;
	float enemy_speed;
};

// Restarts the clock that elapsed reads, so the time limits in the transitions count from this
// moment.
void start(chase_frame& f)
{
	f.aip->submode_start_time = Missiontime;
}

// Marks the attack as fresh. general_timers forces SM_SUPER_ATTACK once this time is more than 6
// seconds old.
void attack(chase_frame& f)
{
	f.aip->last_attack_time = Missiontime;
}

void set_submode(chase_frame& f, int submode)
{
	f.aip->submode = submode;
}

fix elapsed(const chase_frame& f)
{
	return Missiontime - f.aip->submode_start_time;
}

bool mission_has_gravity()
{
	const vec3d& g = The_mission.gravity;
	return !fl_near_zero(g.xyz.x) || !fl_near_zero(g.xyz.y) || !fl_near_zero(g.xyz.z);
}

// Rejects a target only when both ship types are known and the attacker's pursue list lacks the
// enemy's type. Targets that are not ships and classes without a type pass. A false result makes
// ai_chase leave chase mode.
bool worth_chasing(const ship_info* sip)
{
	if (sip->class_type < 0 || En_objp->type != OBJ_SHIP) {
		return true;
	}
	const ship_info* esip = class_of_obj(En_objp);
	if (esip->class_type < 0) {
		nprintf(("AI", "AI-WARNING: No class_type specified for '%s', assuming that it's ok to chase!\n", esip->name));
		return true;
	}
	if (sip->class_type >= static_cast<int>(Ship_types.size())) {
		return true;
	}
	const TQX_vector<int>& pursues = Ship_types[static_cast<size_t>(sip->class_type)].ai_actively_pursues;
	return std::find(pursues.begin(), pursues.end(), esip->class_type) != pursues.end();
}

void choose_aim_point(chase_frame& f)
{
	ai_info* aip = f.aip;
	f.predicted_enemy_pos = f.enemy_pos;
	// No lead is worked out until the enemy is within about 75 degrees of the nose and target_time
	// has reached 1; until then the aim is the enemy's position.
	if (f.real_dot_to_enemy < 0.25f || aip->target_time < 1.0f) {
		return;
	}
	if (aip->ai_flags[AI::AI_Flags::Seek_lock] && !profile()->flags[AI::Profile_Flags::Ignore_aspect_when_leading]) {
		if (profile()->flags[AI::Profile_Flags::Fix_ramming_stationary_targets_bug]) {
			set_predicted_enemy_pos(&f.predicted_enemy_pos, Pl_objp, &aip->last_aim_enemy_pos,
			                        &aip->last_aim_enemy_vel, aip);
			f.predicted_enemy_pos = f.enemy_pos;
			G_predicted_pos = f.enemy_pos;
		}
		// While seeking a lock the aim stays on the enemy's position without lead; the profile
		// flag only brings G_predicted_pos into line with it.
		return;
	}
	const weapon_info* wip = ai_get_weapon(&f.shipp->weapons);
	if (wip == nullptr) {
		return;
	}
	// Both the mission's gravity and the weapon's gravity factor must be non-zero for a curved
	// shot to be considered.
	const bool ballistic = mission_has_gravity() && wip->gravity_const != 0.0f;
	vec3d gravity;
	vm_vec_copy_scale(&gravity, &The_mission.gravity, wip->gravity_const);
	const auto ballistic_lead = [&](const vec3d& target_pos) {
		vec3d dir;
		f.has_valid_ballistic_trajectory = physics_lead_ballistic_trajectory(
		    &Pl_objp->pos, &target_pos, &aip->last_aim_enemy_vel, wip->max_speed, &gravity, &dir);
		if (f.has_valid_ballistic_trajectory) {
			vm_vec_normalize_safe(&dir);
			// The launch direction is turned into an aim point at the target's distance. If no
			// trajectory reaches the target, the aim point stays as it was and the false flag
			// stops fire_weapons from using primaries.
			vm_vec_scale_add(&f.predicted_enemy_pos, &Pl_objp->pos, &dir, vm_vec_dist(&Pl_objp->pos, &target_pos));
		}
		return f.has_valid_ballistic_trajectory;
	};
	// A targeted subsystem is aimed at only once shields are below a quarter; before that the aim
	// is at the ship as a whole.
	if (aip->targeted_subsys != nullptr && get_shield_pct(En_objp) < 0.25f) {
		Assertion(En_objp->type == OBJ_SHIP, "En_objp->type == OBJ_SHIP");
		vec3d target_pos;
		get_subsystem_pos(&target_pos, En_objp, aip->targeted_subsys);
		f.predicted_enemy_pos = target_pos;
		if (ballistic) {
			ballistic_lead(target_pos);
		}
		return;
	}
	// If the ballistic solution fails, the ordinary lead below still gives a point to steer for.
	if (ballistic && ballistic_lead(aip->last_aim_enemy_pos)) {
		return;
	}
	set_predicted_enemy_pos(&f.predicted_enemy_pos, Pl_objp, &aip->last_aim_enemy_pos, &aip->last_aim_enemy_vel, aip);
}

// Steps 3: returns false when the frame ends at once.
bool fly_submode(chase_frame& f)
{
	ai_info* aip = f.aip;
	switch (aip->submode) {
	case SM_CONTINUOUS_TURN:
		ai_chase_ct();
		break;
	case SM_ATTACK:
	case SM_SUPER_ATTACK:
	case SM_ATTACK_FOREVER:
	case SM_GLIDE_ATTACK:
	case SM_CIRCLE_STRAFE:
		// The big-ship check is skipped near the target: for a radius of 50 it applies only beyond
		// 200 units. When it takes over, the false result ends the frame before timers,
		// transitions and firing.
		if (vm_vec_dist(&Pl_objp->pos, &f.predicted_enemy_pos) > 2.0f * f.radius + 100.0f &&
		    maybe_avoid_big_ship(Pl_objp, En_objp, aip, &f.predicted_enemy_pos, 10.0f, 1.0f)) {
			return false;
		}
		ai_chase_attack(aip, f.sip, &f.predicted_enemy_pos, f.dist_to_enemy, f.sip->model_num);
		break;
	case SM_EVADE_SQUIGGLE:
		ai_chase_es(aip);
		break;
	case SM_EVADE_BRAKE:
		ai_chase_eb(aip, &f.predicted_enemy_pos);
		break;
	case SM_EVADE:
		evade_ship();
		break;
	case SM_AVOID:
		avoid_ship();
		break;
	case SM_GET_BEHIND:
		get_behind_ship(aip);
		break;
	case SM_GET_AWAY:
		ai_chase_ga(aip, f.sip);
		break;
	case SM_EVADE_WEAPON:
		evade_weapon();
		break;
	case SM_STEALTH_FIND:
		ai_stealth_find();
		break;
	case SM_STEALTH_SWEEP:
		ai_stealth_sweep();
		break;
	default:
		// An unknown submode becomes SM_ATTACK without any steering this frame; the later steps of
		// the frame already see the new submode.
		attack(f);
		set_submode(f, SM_ATTACK);
		start(f);
		break;
	}
	return true;
}

void maybe_sidethrust(chase_frame& f)
{
	switch (f.aip->submode) {
	case SM_ATTACK:
	case SM_SUPER_ATTACK:
	case SM_EVADE_SQUIGGLE:
	case SM_EVADE:
	case SM_GET_AWAY:
	case SM_GLIDE_ATTACK:
		break;
	default:
		return;
	}
	float range = 700.0f;
	const ship_weapon* swp = &f.shipp->weapons;
	if (swp->num_primary_banks > 0 && swp->current_primary_bank >= 0) {
		const weapon_info* wip = ai_get_weapon(&f.shipp->weapons);
		if (wip != nullptr) {
			range = wip->weapon_range;
		}
	}
	const bool recently_hit = f.aip->hitter_objnum >= 0 && Missiontime - f.aip->last_hit_time < 5 * Second;
	// The draw holds for 2 seconds, so a value of 0.3 gives side thrust in roughly three windows
	// out of ten, provided the ship was hit in the last 5 seconds or is within weapon range.
	if (repeatable_draw(f.aip, 17) < f.aip->ai_random_sidethrust_percent &&
	    (recently_hit || f.dist_to_enemy < range)) {
		do_random_sidethrust(f.aip, f.sip);
	}
}

// The tolerance widens for large or close targets. With radius 50 at distance 150 the limit is
// 0.95 - 0.5 * 50/200 = 0.825; far away it approaches 0.95.
bool off_target(const chase_frame& f)
{
	return f.dot_to_enemy < 0.95f - 0.5f * f.radius / std::max(1.0f, f.radius + f.dist_to_enemy);
}

// Runs before transitions and can change the submode, in which case transitions acts on the new
// one in the same frame.
void general_timers(chase_frame& f)
{
	ai_info* aip = f.aip;
	if (aip->submode == SM_AVOID || aip->submode == SM_ATTACK_FOREVER) {
		return;
	}
	if (Missiontime - aip->last_attack_time > 6 * Second && aip->submode != SM_SUPER_ATTACK &&
	    aip->submode != SM_GET_AWAY && !aip->ai_flags[AI::AI_Flags::Stealth_pursuit]) {
		set_submode(f, SM_SUPER_ATTACK);
		start(f);
		attack(f);
	}

	// A threshold of 0 or less turns the stalemate test off. Otherwise neither side may have
	// scored a hit for that long, the enemy must have stayed near, and the ship must be off
	// target.
	const float t = aip->ai_stalemate_time_thresh;
	const fix tfix = static_cast<fix>(65536.0f * t);
	if (t > 0.0f && Missiontime - aip->last_hit_target_time > tfix && Missiontime - aip->last_hit_time > tfix &&
	    aip->time_enemy_near > t && off_target(f)) {
		// Patience is a percentage: at 40 the draw must exceed 0.4, so the ship breaks off in
		// about six of ten one-second windows.
		if (repeatable_draw(aip, 16) > aip->ai_patience * 0.01f) {
			if (f.sip->can_glide && frand() < aip->ai_glide_attack_percent) {
				set_submode(f, SM_GLIDE_ATTACK);
			} else {
				set_submode(f, SM_GET_AWAY);
			}
			start(f);
			// Both counters are reset, or the same stalemate would trigger again on the next
			// frame.
			aip->last_hit_target_time = Missiontime;
			aip->time_enemy_near = 0.0f;
		}
	}

	if ((f.dot_from_enemy > 0.5f || f.enemy_speed < 10.0f) && aip->submode != SM_CIRCLE_STRAFE &&
	    might_collide_with_ship(Pl_objp, En_objp, f.dot_to_enemy, f.dist_to_enemy, 4.0f)) {
		// Very close and not hit for 4 seconds, the ship simply reverses; otherwise it enters
		// SM_AVOID, which this function leaves alone at its top.
		if (Missiontime - aip->last_hit_time > 4 * Second &&
		    f.dist_to_enemy < 2.0f * Pl_objp->radius + 2.0f * f.radius) {
			accelerate_ship(aip, -1.0f);
		} else {
			set_submode(f, SM_AVOID);
			start(f);
		}
	}
}

// Needs a close enemy no faster than one and a half times the ship's better sideways speed, as a
// faster one could not be circled. The draw holds for 8 seconds.
bool circle_strafe_test(const chase_frame& f)
{
	return f.dist_to_enemy < 300.0f + f.radius &&
	       f.enemy_speed < 1.5f * std::max(f.sip->max_vel.xyz.x, f.sip->max_vel.xyz.y) &&
	       repeatable_draw(f.aip, 19) < f.aip->ai_circle_strafe_percent;
}

float get_away_chance(const ai_info* aip)
{
	if (aip->ai_get_away_chance != AI_CLASS_UNSET_FLOAT) {
		return aip->ai_get_away_chance;
	}
	// If the scaling leaves the numbers unchanged, class 2 of 5 at skill 2 gives (2 + 2) / (5 + 5)
	// = 0.4.
	return static_cast<float>(ai_maybe_autoscale(aip->ai_class) + Game_skill_level) /
	       static_cast<float>(ai_maybe_autoscale(Num_ai_classes) + 5);
}

bool stealth_lost(const chase_frame& f, int visibility)
{
	return f.aip->ai_flags[AI::AI_Flags::Stealth_pursuit] && ai_is_stealth_visible(Pl_objp, En_objp) == visibility;
}

// The first matching branch wins, so the order sets the priority, with lost stealth targets at the
// top. Every path ends in attack, which keeps the 6-second limit in general_timers from running
// out while SM_ATTACK handles the frame.
void transition_attack(chase_frame& f)
{
	ai_info* aip = f.aip;
	const fix since_hit = Missiontime - aip->last_hit_target_time;
	if (stealth_lost(f, 0)) {
		set_submode(f, SM_STEALTH_FIND);
		start(f);
		aip->submode_parm0 = 0;
	} else if (circle_strafe_test(f)) {
		set_submode(f, SM_CIRCLE_STRAFE);
		start(f);
	} else if (ai_near_full_strength(Pl_objp) && since_hit > 3 * Second && f.dist_to_enemy < 500.0f &&
	           f.dot_to_enemy < 0.5f) {
		set_submode(f, SM_SUPER_ATTACK);
		start(f);
	} else if (since_hit > 6 * Second && f.dist_to_enemy < 500.0f && f.dot_to_enemy < 0.2f &&
	           frand() < static_cast<float>(Game_skill_level) / 5.0f) {
		set_submode(f, SM_GET_AWAY);
		start(f);
		// Resetting the hit time stops the ship from qualifying to break off again as soon as it
		// returns.
		aip->last_hit_target_time = Missiontime;
	} else if (f.enemy_is_small && f.dot_to_enemy < f.dot_from_enemy && f.enemy_speed > 15.0f &&
	           f.dist_to_enemy > 50.0f && f.dist_to_enemy < 200.0f && f.dot_to_enemy < 0.1f &&
	           elapsed(f) > 2 * Second) {
		set_submode(f, SM_EVADE_BRAKE);
		start(f);
	} else if (f.dot_to_enemy > 0.2f && f.dot_from_enemy > -0.2f && f.dot_from_enemy < 0.1f) {
		set_submode(f, SM_GET_BEHIND);
		start(f);
	} else if (f.enemy_is_small && f.dist_to_enemy < 150.0f &&
	           f.dot_from_enemy > f.dot_to_enemy + 0.5f + aip->ai_courage * 0.002f) {
		// Here the enemy has much the better angle: with courage 50 its dot must exceed the ship's
		// by more than 0.5 + 0.1 = 0.6. More courage makes the ship hold on longer.
		if (since_hit > 5 * Second && frand() < get_away_chance(aip)) {
			set_submode(f, SM_GET_AWAY);
			start(f);
			aip->last_hit_target_time = Missiontime;
		} else {
			set_submode(f, SM_EVADE_SQUIGGLE);
			start(f);
		}
	} else if (f.enemy_is_small && elapsed(f) > 2 * Second) {
		if (f.dot_to_enemy < 0.8f && f.dot_to_enemy < f.dot_from_enemy) {
			if (frand() > 0.5f) {
				set_submode(f, SM_CONTINUOUS_TURN);
				// Four random bits, read by ai_chase_ct as turn directions.
				aip->submode_parm0 = static_cast<int>(util::Random::next() & 15);
			} else {
				set_submode(f, SM_EVADE);
			}
		}
		// The clock restarts even if the submode did not change, so this choice is made at most
		// once every 2 seconds.
		start(f);
	}
	attack(f);
}

void transition_super_attack(chase_frame& f)
{
	ai_info* aip = f.aip;
	if (stealth_lost(f, 0)) {
		set_submode(f, SM_STEALTH_FIND);
		start(f);
		aip->submode_parm0 = 0;
	} else if (circle_strafe_test(f)) {
		set_submode(f, SM_CIRCLE_STRAFE);
		start(f);
	} else if (f.dist_to_enemy < 100.0f && f.dot_to_enemy < 0.8f && f.enemy_is_small && elapsed(f) > 5 * Second) {
		aip->ai_flags.remove(AI::AI_Flags::Attack_slowly);
		// One of five equal draws: turn, carry on, break off or evade by chance (two of the five),
		// or decide by angle and skill. At skill 2 the last one evades if the ship's dot is below
		// the enemy's plus 0.3.
		const int k = util::Random::next(5);
		switch (k) {
		case 0:
			set_submode(f, SM_CONTINUOUS_TURN);
			break;
		case 1:
			break;
		case 2:
		case 3:
			set_submode(f, frand() < 0.5f * get_away_chance(aip) ? SM_GET_AWAY : SM_EVADE);
			break;
		case 4:
			set_submode(f, f.dot_to_enemy < f.dot_from_enemy + static_cast<float>(5 - Game_skill_level) * 0.1f
			                   ? SM_EVADE
			                   : SM_GET_AWAY);
			break;
		default:
			Error(LOCATION,
			      "Somehow we changed a call to get a random number in ai_chase so it's not 0-4, please report to "
			      "the TQX!  Value: %d",
			      k);
		}
		// Restarting the clock even for the draw that changes nothing spaces these decisions at
		// least 5 seconds apart.
		start(f);
	}
	attack(f);
}

void transitions(chase_frame& f)
{
	ai_info* aip = f.aip;
	const fix el = elapsed(f);
	switch (aip->submode) {
	case SM_CONTINUOUS_TURN:
		if (el > 3 * Second) {
			set_submode(f, SM_ATTACK);
			attack(f);
			start(f);
		}
		break;
	case SM_ATTACK:
		transition_attack(f);
		break;
	case SM_EVADE_SQUIGGLE:
		if (el > 5 * Second || f.dist_to_enemy > 300.0f) {
			if (f.dist_to_enemy < 100.0f && f.dot_to_enemy < 0.0f && f.dot_from_enemy > 0.5f) {
				set_submode(f, SM_EVADE_BRAKE);
			} else if (Pl_objp->phys_info.speed >= Pl_objp->phys_info.max_vel.xyz.z / 2.0f && f.sip->can_glide &&
			           frand() < aip->ai_glide_attack_percent) {
				set_submode(f, SM_GLIDE_ATTACK);
				attack(f);
			} else {
				set_submode(f, SM_ATTACK);
				attack(f);
			}
			start(f);
		}
		break;
	case SM_EVADE_BRAKE:
		if (f.dist_to_enemy < 15.0f || f.enemy_speed < 10.0f) {
			set_submode(f, SM_AVOID);
			start(f);
		} else if (f.dot_to_enemy > 0.9f || (f.dot_from_enemy > 0.9f && el > Second) || el > 4 * Second) {
			set_submode(f, SM_ATTACK);
			attack(f);
			start(f);
		}
		break;
	case SM_EVADE:
		if (f.dot_to_enemy < 0.2f && f.dot_from_enemy < 0.8f && f.dist_to_enemy < 100.0f && f.enemy_speed > 15.0f) {
			set_submode(f, SM_EVADE_BRAKE);
			attack(f);
			start(f);
		} else if ((f.dot_to_enemy > f.dot_from_enemy - 0.1f && Missiontime > aip->submode_start_time + Second) ||
		           f.dist_to_enemy > 2.0f * (Pl_objp->radius + f.radius) + 150.0f) {
			set_submode(f, SM_ATTACK);
			attack(f);
			start(f);
		} else if (el > 2 * Second && f.dot_from_enemy > 0.8f) {
			set_submode(f, SM_EVADE_SQUIGGLE);
			start(f);
		}
		break;
	case SM_SUPER_ATTACK:
		transition_super_attack(f);
		break;
	case SM_AVOID:
		// The clock restarts while the enemy is ahead and close: distance 40 with a dot of 0.2
		// gives 40/0.5 = 80, below 100. The first test keeps the divisor above 0.1.
		if (f.dot_to_enemy > -0.2f && f.dist_to_enemy / (f.dot_to_enemy + 0.3f) < 100.0f) {
			start(f);
		} else if (el > Second / 2) {
			// After half a second clear of that, the ship leaves avoidance only if a collision is
			// also ruled out by the separate test.
			if (!might_collide_with_ship(Pl_objp, En_objp, f.dot_to_enemy, f.dist_to_enemy, 3.0f)) {
				set_submode(f, SM_GET_BEHIND);
			}
			start(f);
		}
		break;
	case SM_GET_BEHIND:
		if (f.dot_from_enemy < -0.7f || el > 2 * Second) {
			set_submode(f, SM_ATTACK);
			start(f);
			attack(f);
		}
		break;
	case SM_GET_AWAY:
		if (el > 2 * Second) {
			// The distance that counts as away steps through 200, 300, 400 and 500, changing every
			// 2 seconds.
			const float d = 200.0f + 100.0f * static_cast<float>((Missiontime >> 17) & 3);
			if (el > 5 * Second || f.dist_to_enemy > d || f.dot_from_enemy < 0.4f) {
				if (f.sip->can_glide && frand() < aip->ai_glide_attack_percent) {
					set_submode(f, SM_GLIDE_ATTACK);
				} else {
					// Makes attack_set_accel ease the return to the target.
					aip->ai_flags.set(AI::AI_Flags::Attack_slowly);
					set_submode(f, SM_ATTACK);
				}
				start(f);
				aip->time_enemy_in_range = 2.0f;
				attack(f);
			}
		}
		break;
	case SM_EVADE_WEAPON:
		// The evasion lasts for as long as a dangerous weapon is recorded.
		if (aip->danger_weapon_objnum == -1) {
			set_submode(f, SM_ATTACK);
			start(f);
			attack(f);
		}
		break;
	case SM_ATTACK_FOREVER:
		break;
	case SM_STEALTH_FIND:
		if (aip->ai_flags[AI::AI_Flags::Stealth_pursuit] && ai_is_stealth_visible(Pl_objp, En_objp) != 1) {
			// The search gives way to a sweep after 5 seconds or when submode_parm0 reaches 2; the
			// sweep starts from -1.
			if (el > 5 * Second || aip->submode_parm0 == 2) {
				set_submode(f, SM_STEALTH_SWEEP);
				start(f);
				attack(f);
				aip->submode_parm0 = -1;
			}
		} else {
			set_submode(f, SM_ATTACK);
			start(f);
			attack(f);
		}
		break;
	case SM_STEALTH_SWEEP:
		if (aip->ai_flags[AI::AI_Flags::Stealth_pursuit] && ai_is_stealth_visible(Pl_objp, En_objp) != 1) {
			// A sighting within the last 5 seconds sends the ship back to searching.
			if (timestamp() - aip->stealth_last_visible_stamp < 5000) {
				set_submode(f, SM_STEALTH_FIND);
				start(f);
				aip->submode_parm0 = 0;
			} else if (aip->submode_parm0 == 7) {
				// Step 7 ends the sweep without a sighting, and the target is given up.
				set_target_objnum(aip, -1);
				set_submode(f, SM_ATTACK);
				start(f);
				attack(f);
			}
		} else {
			set_submode(f, SM_ATTACK);
			start(f);
			attack(f);
		}
		break;
	case SM_GLIDE_ATTACK: {
		const int turn = static_cast<int>(f.sip->rotation_time.xyz.x);
		// With a rotation time of 3 the glide lasts between 7 and 10 seconds; the random part can
		// change every 8 seconds.
		if (el > (turn + 4 + static_rand_range(static_cast<int>(Missiontime >> 19), 0, 3)) * Second) {
			set_submode(f, SM_ATTACK);
			start(f);
		}
		attack(f);
		break;
	}
	case SM_CIRCLE_STRAFE:
		// The distance and speed limits match circle_strafe_test, so a strafe ended by them is not
		// started again under the same conditions.
		if (f.dist_to_enemy > 300.0f + f.radius || el > 8 * Second ||
		    f.enemy_speed > 1.5f * std::max(f.sip->max_vel.xyz.x, f.sip->max_vel.xyz.y)) {
			set_submode(f, SM_ATTACK);
			start(f);
		}
		attack(f);
		break;
	default:
		set_submode(f, SM_ATTACK);
		start(f);
		attack(f);
		break;
	}
}

void stalemate_counter(chase_frame& f)
{
	ai_info* aip = f.aip;
	const int sm = aip->submode;
	if (aip->ai_stalemate_dist_thresh > 0.0f && f.dist_to_enemy < aip->ai_stalemate_dist_thresh &&
	    sm != SM_GET_AWAY && sm != SM_GLIDE_ATTACK && sm != SM_FLY_AWAY &&
	    (!aip->ai_flags[AI::AI_Flags::Stealth_pursuit] || ai_is_stealth_visible(Pl_objp, En_objp) == 1)) {
		aip->time_enemy_near += flFrametime;
	} else {
		// Away from the enemy the time drains by a share of itself: a 0.1 second frame turns 5
		// into 4.5. The floor covers frames longer than a second.
		aip->time_enemy_near = std::max(aip->time_enemy_near * (1.0f - flFrametime), 0.0f);
	}
}

float secondary_range_mult(const ai_info* aip)
{
	if (aip->ai_secondary_range_mult != AI_CLASS_UNSET_FLOAT) {
		return aip->ai_secondary_range_mult;
	}
	const int classes = ai_maybe_autoscale(Num_ai_classes);
	if (classes >= 2) {
		const int k = (3 * ai_maybe_autoscale(aip->ai_class)) / (classes - 1);
		// If scaling changes nothing, the top class of 5 gives k = 12/4 = 3, and skill 2 then
		// gives 6/5 = 1.2; the lowest class gets 0.6. Fewer than 2 classes would divide by zero,
		// hence the separate formula below.
		return static_cast<float>(Game_skill_level + 1 + k) / 5.0f;
	}
	return static_cast<float>(Game_skill_level + 2) / 5.0f;
}

void fire_secondaries(chase_frame& f)
{
	ai_info* aip = f.aip;
	ship* shipp = f.shipp;
	ship_weapon* swp = &shipp->weapons;
	if (!ai_choose_secondary_weapon(Pl_objp, aip, En_objp) || swp->current_secondary_bank < 0) {
		return;
	}
	const int bank = swp->current_secondary_bank;
	weapon_info* wip = &Weapon_info[static_cast<size_t>(swp->secondary_bank_weapons[bank])];
	if (aip->ai_flags[AI::AI_Flags::Unload_secondaries] &&
	    timestamp_until(swp->next_secondary_fire_stamp[bank]) > static_cast<int>(wip->fire_wait * 1000.0f)) {
		// Shortens a wait longer than the weapon's own firing interval, so a ship unloading its
		// secondaries is not held back by an earlier, longer delay.
		swp->next_secondary_fire_stamp[bank] = timestamp(static_cast<int>(wip->fire_wait * 1000.0f));
	}
	if (!timestamp_elapsed(swp->next_secondary_fire_stamp[bank]) ||
	    !weapon_target_satisfies_lock_restrictions(wip, En_objp)) {
		return;
	}

	float range;
	if (wip->wi_flags[WIF::Local_ssm]) {
		range = wip->lssm_lock_range;
	} else if (wip->wi_flags[WIF::Bomb]) {
		range = std::min(wip->max_speed * wip->lifetime * 0.75f, wip->weapon_range);
	} else {
		range = std::min(wip->max_speed * wip->lifetime * secondary_range_mult(aip), wip->weapon_range);
	}
	if (The_mission.flags[Mission::Mission_Flags::Fullneb] && Nebula_sec_range) {
		range *= 0.8f;
	}

	bool crowd_fire = false;
	if (wip->wi_flags[WIF::Spawn]) {
		const int count = num_nearby_fighters(iff_get_attackee_mask(obj_team(Pl_objp)), &Pl_objp->pos, 1000.0f);
		// More than 3 fighters nearby justify a spawning weapon even out of range.
		if (count > 3) {
			crowd_fire = true;
		} else if (count > 0) {
			const float hull =
			    std::max(Pl_objp->hull_strength / std::max(shipp->ship_max_hull_strength, 1.0f), 0.01f);
			// The chance rises as the hull weakens: 3 fighters give 0.025 at full hull and 0.25 at
			// a tenth. The floor of 0.01 on the hull prevents division by zero.
			crowd_fire = frand() < 0.25f / (30.0f * hull) * static_cast<float>(count);
		}
	}

	if (crowd_fire || f.dist_to_enemy < range) {
		if (ai_fire_secondary_weapon(Pl_objp)) {
			// The burst arrays hold the primary banks first, so a secondary bank is offset by
			// MAX_SHIP_PRIMARY_BANKS.
			const int slot = bank + MAX_SHIP_PRIMARY_BANKS;
			const bool fast = aip->ai_flags[AI::AI_Flags::Unload_secondaries] ||
			                  wip->burst_flags[Weapon::Burst_Flags::Fast_firing];
			float delay;
			// With burst_shots at 3, the counter runs 0, 1, 2 with the burst delay after each
			// shot; at 3 the full wait follows and the count starts over. A random-length burst
			// restarts part of the way in and is therefore shorter.
			if (swp->burst_counter[slot] < wip->burst_shots) {
				delay = fast ? wip->burst_delay : set_secondary_fire_delay(aip, shipp, wip, true);
				++swp->burst_counter[slot];
			} else {
				delay = fast ? wip->fire_wait : set_secondary_fire_delay(aip, shipp, wip, false);
				swp->burst_counter[slot] = wip->burst_shots > 0 && wip->burst_flags[Weapon::Burst_Flags::Random_length]
				                               ? util::Random::next(wip->burst_shots)
				                               : 0;
				swp->burst_seed[slot] = static_cast<int>(util::Random::next());
			}
			swp->next_secondary_fire_stamp[bank] = timestamp(static_cast<int>(1000.0f * delay));
		}
		return;
	}
	// Out of range, the next check waits a quarter of a second. A failed shot in range leaves the
	// stamp alone and is tried again next frame.
	swp->next_secondary_fire_stamp[bank] = timestamp(250);
}

// The firing step; true when a primary went out.
bool fire_weapons(chase_frame& f)
{
	bool fired_primary = false;
	ship_weapon* swp = &f.shipp->weapons;
	if (swp->num_primary_banks > 0 && swp->current_primary_bank >= 0 && f.has_valid_ballistic_trajectory) {
		Assertion(swp->current_primary_bank < swp->num_primary_banks,
		          "tswp->current_primary_bank < tswp->num_primary_banks");
		const weapon_info* wip = ai_get_weapon(swp);
		if (wip != nullptr) {
			const float s = wip->max_speed;
			float b = s / (f.enemy_speed + s);
			// The range limit grows as the enemy gets slower: a shot speed of 400 against 100
			// gives b = 0.8, then 0.3, so the limit is 520. Against a fast enemy b becomes 0 and
			// the limit is 400.
			b = b > 0.6f ? (b - 0.6f) * 1.5f : 0.0f;
			float lower = 0.0f;
			float upper = s * (1.0f + b);
			if (f.aip->ai_profile_flags[AI::Profile_Flags::Use_actual_primary_range]) {
				upper = std::min({upper, s * wip->lifetime, wip->weapon_range});
				lower = wip->weapon_min_range;
			}
			if (f.dist_to_enemy >= lower && f.dist_to_enemy < upper && ai_fire_primary_weapon(Pl_objp) == 1) {
				fired_primary = true;
			}
		}
	}
	// Protected targets are spared secondaries only; the primary branch above does not look at the
	// flag.
	if (swp->num_secondary_banks > 0 && !En_objp->flags[Object::Object_Flags::Protected]) {
		fire_secondaries(f);
	}
	return fired_primary;
}

} // namespace

// Requires Pl_objp to be in AIM_CHASE. The early exits come before the frame is filled, and those
// that hand over to another routine leave steering and firing to it.
void ai_chase()
{
	ship* shipp = &Ships[Pl_objp->instance];
	ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	ai_info* aip = &Ai_info[shipp->ai_index];

	Assertion(aip->mode == AIM_CHASE,
	          "ai_chase was called but the ship was not in the chase ai mode.  It is in %d instead.  This is a "
	          "fundamental problem and needs to be reported to the TQX, right away!",
	          aip->mode);
	Assertion(En_objp != nullptr, "En_objp != NULL");
	if (En_objp == nullptr) {
		return;
	}
	if (!worth_chasing(sip)) {
		aip->mode = AIM_NONE;
		return;
	}
	if (sip->class_type >= 0 && sip->class_type < static_cast<int>(Ship_types.size()) &&
	    Ship_types[static_cast<size_t>(sip->class_type)].flags[Ship::Type_Info_Flags::AI_attempt_broadside]) {
		ai_cruiser_chase();
		return;
	}

	chase_frame f{};
	f.aip = aip;
	f.shipp = shipp;
	f.sip = sip;
	const ship_info* esip = En_objp->type == OBJ_SHIP ? class_of_obj(En_objp) : nullptr;
	const flagset<Ship::Ship_Flags> enemy_ship_flags =
	    En_objp->type == OBJ_SHIP ? Ships[En_objp->instance].flags : flagset<Ship::Ship_Flags>();
	// A ship class with no flags set is treated as not being a ship here, so the small and big
	// ship rules both pass it by.
	f.enemy_is_ship = esip != nullptr && esip->flags.any_set();
	f.enemy_is_small = f.enemy_is_ship && esip->is_small_ship();
	f.radius = En_objp->radius;
	f.enemy_speed = En_objp->phys_info.speed;

	if (aip->ai_flags[AI::AI_Flags::Target_collision] || aip->submode == SM_FLY_AWAY) {
		ai_chase_fly_away(Pl_objp, aip);
		return;
	}
	if (better_collision_avoidance_triggered(
	        profile()->flags[AI::Profile_Flags::Better_combat_collision_avoidance],
	        profile()->better_collision_avoid_aggression_combat, Pl_objp,
	        profile()->flags[AI::Profile_Flags::Better_combat_collision_avoid_includes_target] ? nullptr : En_objp)) {
		return;
	}
	if (f.enemy_is_ship && esip->is_big_or_huge()) {
		ai_big_chase();
		return;
	}

	ai_set_positions(Pl_objp, En_objp, aip, &f.player_pos, &f.enemy_pos);
	f.dist_to_enemy = vm_vec_dist(&f.player_pos, &f.enemy_pos);
	vm_vec_sub(&f.real_vec_to_enemy, &f.enemy_pos, &f.player_pos);
	ai_update_aim(aip);
	vm_vec_normalize_safe(&f.real_vec_to_enemy);
	f.real_dot_to_enemy = vm_vec_dot(&Pl_objp->orient.vec.fvec, &f.real_vec_to_enemy);

	// A stealth target must be at visibility 2 before a lock may be sought; anything less clears
	// the lock.
	const bool hidden_stealth =
	    f.enemy_is_ship && enemy_ship_flags[Ship::Ship_Flags::Stealth] && ai_is_stealth_visible(Pl_objp, En_objp) != 2;
	if (En_objp->type != OBJ_SHIP || enemy_ship_flags[Ship::Ship_Flags::Hidden_from_sensors] || hidden_stealth) {
		aip->current_target_is_locked = 0;
		aip->ai_flags.remove(AI::AI_Flags::Seek_lock);
	} else {
		update_aspect_lock_information(aip, &f.real_vec_to_enemy, f.dist_to_enemy, En_objp->radius);
	}
	// Must be true before choose_aim_point, which clears it only when a ballistic solution fails;
	// weapons that need none would otherwise never fire.
	f.has_valid_ballistic_trajectory = true;
	choose_aim_point(f);

	vec3d to_aim;
	vm_vec_normalized_dir(&to_aim, &f.predicted_enemy_pos, &f.player_pos);
	f.dot_to_enemy = vm_vec_dot(&Pl_objp->orient.vec.fvec, &to_aim);
	// The vector runs from the ship to the enemy, so its sign is flipped to make 1 mean that the
	// enemy is facing the ship.
	f.dot_from_enemy = -vm_vec_dot(&En_objp->orient.vec.fvec, &f.real_vec_to_enemy);

	if (!fly_submode(f)) {
		return;
	}
	maybe_sidethrust(f);
	general_timers(f);
	transitions(f);
	stalemate_counter(f);

	bool fired_primary = false;
	if (aip->mode != AIM_EVADE && !off_target(f)) {
		aip->time_enemy_in_range += flFrametime;
		// The firing test is stricter than off_target for most distances: accuracy 0.5 and radius
		// 20 at distance 400 need 0.9 + 0.05 - 0.05 = 0.9. Large, close targets lower it to no
		// less than 0.5.
		const float needed =
		    std::max(0.5f, 0.9f + aip->ai_accuracy / 10.0f - f.radius / std::max(1.0f, f.dist_to_enemy));
		if (f.dot_to_enemy > needed) {
			fired_primary = fire_weapons(f);
		}
	} else if (flFrametime < 1.0f) {
		aip->time_enemy_in_range *= 1.0f - flFrametime;
	} else {
		// A frame of a second or more would make the decay factor zero or negative, so the time is
		// simply cleared.
		aip->time_enemy_in_range = 0.0f;
	}
	// Reached also when the aim was poor or the weapon did not fire, so primary fire does not
	// carry on after the aim is lost.
	if (!fired_primary) {
		ship_stop_fire_primary(Pl_objp);
	}
}
