// Homing: target search, steering, countermeasure decoys and lock restrictions; proximity fuses
// and mines; local subspace jumps.

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/trails.h"
#include "weapon/weapon.h"

namespace {

// Subtracts in fixed point and converts afterwards, which keeps small ages exact late in a
// mission. A difference of 98304 gives 1.5 seconds.
float weapon_age(const weapon& wp)
{
	return static_cast<float>(Missiontime - wp.creation_time) / 65536.0f;
}

bool legacy_behavior(const weapon_info& wip)
{
	return The_mission.ai_profile()->flags[AI::Profile_Flags::Vantor_1_missile_behavior] ||
	       wip.wi_flags[Weapon::Info_Flags::Vantor_1_missile_behavior];
}

// Gravity acts on an object when both the mission's vector and the object's own factor are
// non-zero; either zero switches it off.
bool gravity_off(const object* obj)
{
	return vm_vec_mag_squared(&The_mission.gravity) == 0.0f || obj->phys_info.gravity_const == 0.0f;
}

// A straight line from launch_speed at age 0 to weapon_max_vel at acceleration_time: 50 to 150
// over 4 seconds gives 75 at age 1. A launch above the maximum stays at its speed, as the gain is
// held at 0. The caller must check that acceleration_time is above 0, since it is the divisor.
float accel_ramp_speed(const weapon& wp, const weapon_info& wip, float age)
{
	return std::max(0.0f, wp.weapon_max_vel - wp.launch_speed) * age / wip.acceleration_time + wp.launch_speed;
}

// The velocity follows the nose as it points now, so it has to be set again after the object
// turns.
void set_desired_speed(object* obj, float speed)
{
	vm_vec_copy_scale(&obj->phys_info.desired_vel, &obj->orient.vec.fvec, speed);
}

// The head of the object list stands for "no target". target_sig and homing_subsys keep their
// values, so a locked missile can still look for its old target by signature.
void lose_homing(weapon* wp)
{
	wp->homing_object = &obj_used_list;
}

ship_subsys* closest_engine(object* ship_objp, const object* weapon_objp)
{
	ship* s = ship_of(ship_objp);
	return s != nullptr ? ship_find_first_subsys(s, SUBSYSTEM_ENGINE, &weapon_objp->pos) : nullptr;
}

// The type is tested first because instance is an index into Weapons only for weapon objects.
bool is_cmeasure(const object* o)
{
	return o->type == OBJ_WEAPON &&
	       Weapon_info[static_cast<size_t>(Weapons[o->instance].weapon_info_index)].wi_flags[Weapon::Info_Flags::Cmeasure];
}

bool may_home_on_cmeasure(const object* cm)
{
	return The_mission.ai_profile()->flags[AI::Profile_Flags::Aspect_lock_countermeasure] ||
	       Weapon_info[static_cast<size_t>(Weapons[cm->instance].weapon_info_index)]
	           .wi_flags[Weapon::Info_Flags::Cmeasure_aspect_home_on];
}

// Turns the weapon's nose towards goal at the class's turn rate: a full turn takes turn_time.
void turn_towards(object* obj, const weapon_info& wip, const vec3d* goal, float frame_time, float turn_mult)
{
	vec3d to_goal;
	// A goal at the weapon's own position has no direction, so the orientation is left alone.
	if (vm_vec_normalized_dir(&to_goal, goal, &obj->pos) <= 0.0f) {
		return;
	}
	// The largest turn for this frame in radians: a turn_time of 4, a frame of 0.05 and a factor
	// of 1 give about 0.079, or 4.5 degrees. Without a turn time the limit is half a circle, so
	// the nose reaches the goal at once.
	const float max_angle = wip.turn_time > 0.0f ? PI2 / wip.turn_time * frame_time * turn_mult : PI;
	const float angle = vm_vec_delta_ang(&obj->orient.vec.fvec, &to_goal, nullptr);
	vec3d fvec;
	if (angle <= max_angle || angle <= 0.0f) {
		fvec = to_goal;
	} else {
		// Mixes the two directions by the share of the angle that is allowed and restores unit
		// length. Opposite directions can cancel out, and then the goal's direction is used.
		const float t = max_angle / angle;
		vec3d from = obj->orient.vec.fvec;
		vm_vec_scale(&from, 1.0f - t);
		fvec = from;
		vm_vec_scale_add2(&fvec, &to_goal, t);
		if (vm_vec_normalize_safe(&fvec) <= 0.0f) {
			fvec = to_goal;
		}
	}
	// The old up vector is passed along so that the turn keeps the roll as far as it can.
	vm_vector_2_matrix_norm(&obj->orient, &fvec, &obj->orient.vec.uvec, nullptr);
}

} // namespace

// Both null and the list head mean "no target", so a plain null test is not enough after
// lose_homing.
bool weapon_has_homing_object(const weapon* wp)
{
	return wp->homing_object != nullptr && wp->homing_object != &obj_used_list;
}

bool weapon_target_satisfies_lock_restrictions(const weapon_info* wip, const object* target)
{
	if (target->type != OBJ_SHIP) {
		return true;
	}
	const ship* s = ship_of(target);
	const ship_info* sip = ship_info_of(target);
	if (s == nullptr || sip == nullptr) {
		return true;
	}
	// Comes before the list, so an entry that names the ship cannot make it open to a lock.
	if (wip->is_locked_homing() && s->flags[Ship::Ship_Flags::Aspect_immune]) {
		return false;
	}
	if (wip->ship_restrict.empty()) {
		return true;
	}
	// One matching entry is enough: with entries for class 4 and team 2, a class 7 ship of team 2
	// passes. The entry's type decides which of the ship's indices is compared.
	for (const auto& [type, idx] : wip->ship_restrict) {
		switch (type) {
		case weapon_info::LockRestrictionType::TYPE:
			if (sip->class_type == idx) {
				return true;
			}
			break;
		case weapon_info::LockRestrictionType::CLASS:
			if (s->ship_info_index == idx) {
				return true;
			}
			break;
		case weapon_info::LockRestrictionType::SPECIES:
			if (sip->species == idx) {
				return true;
			}
			break;
		case weapon_info::LockRestrictionType::IFF:
			if (s->team == idx) {
				return true;
			}
			break;
		default:
			return true;
		}
	}
	return false;
}

// Tells find_homing_object that the list itself names teams. The usual test of who attacks whom is
// then skipped, so the list may allow a team that the test would refuse.
static bool has_iff_restrictions(const weapon_info& wip)
{
	return std::any_of(wip.ship_restrict.begin(), wip.ship_restrict.end(),
	                   [](const auto& r) { return r.first == weapon_info::LockRestrictionType::IFF; });
}

void find_homing_object(object* weapon_objp, int wp_num)
{
	weapon& wp = Weapons[wp_num];
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
	const object* old = wp.homing_object;
	// Also the range limit of the nearest-target method, as nothing farther can beat it; the
	// random method has no such limit.
	float best_dist = 99999.9f;
	// Cleared before the search, so a search without a result leaves the weapon with no target.
	// The former one is kept in old to detect a change.
	lose_homing(&wp);
	const bool random = wip.auto_target_method == weapon_info::HomingAcquisitionType::RANDOM;
	TQX_vector<object*> candidates;
	const bool javelin = wip.wi_flags[Weapon::Info_Flags::Homing_javelin];
	const bool spawned = wp.weapon_flags[Weapon::Weapon_Flags::Spawned];
	const bool iff_restricted = has_iff_restrictions(wip);
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const bool cm = objp->type == OBJ_WEAPON && is_cmeasure(objp);
		if (objp->type != OBJ_SHIP && !cm) {
			continue;
		}
		// Protected objects are barred for spawned weapons and for untargeted heat seekers; other
		// weapons may still pick them.
		if (objp->flags[Object::Object_Flags::Protected] &&
		    (spawned || wip.wi_flags[Weapon::Info_Flags::Untargeted_heat_seeker])) {
			continue;
		}
		if (spawned && OBJ_INDEX(objp) == weapon_objp->parent) {
			continue;
		}
		if (!weapon_target_satisfies_lock_restrictions(&wip, objp)) {
			continue;
		}
		if (!iff_restricted && !iff_x_attacks_y(wp.team, obj_team(objp))) {
			continue;
		}
		ship_subsys* engine = nullptr;
		if (objp->type == OBJ_SHIP) {
			const ship* s = ship_of(objp);
			const ship_info* sip = ship_info_of(objp);
			if (s == nullptr || sip == nullptr) {
				continue;
			}
			if ((wip.wi_flags[Weapon::Info_Flags::Huge] && !sip->is_huge_ship()) ||
			    s->flags[Ship::Ship_Flags::Hidden_from_sensors]) {
				continue;
			}
			// A javelin homes on an engine, so a ship without one is passed over. The engine found
			// is kept for homing_subsys.
			if (javelin) {
				engine = closest_engine(objp, weapon_objp);
				if (engine == nullptr) {
					continue;
				}
			}
		} else {
			const weapon& cw = Weapons[objp->instance];
			// Stage 3 is the part of a local jump spent hidden in subspace, where there is nothing
			// to chase.
			if (wip.wi_flags[Weapon::Info_Flags::Huge] || javelin || cw.lssm_stage == 3) {
				continue;
			}
		}
		float dist = vm_vec_dist(&weapon_objp->pos, &objp->pos);
		// A countermeasure counts as half as far away: one at 600 is rated 300 and beats a ship at
		// 400.
		if (cm) {
			dist *= 0.5f;
		}
		vec3d to;
		vm_vec_normalized_dir(&to, &objp->pos, &weapon_objp->pos);
		// fov is the cosine of the half angle of view: with 0.5, anything 60 degrees or more off
		// the nose is dropped.
		if (vm_vec_dot(&to, &weapon_objp->orient.vec.fvec) <= wip.fov) {
			continue;
		}
		if (random) {
			candidates.push_back(objp);
		} else if (dist < best_dist) {
			best_dist = dist;
			wp.homing_object = objp;
			wp.target_sig = objp->signature;
			wp.homing_subsys = engine;
		}
	}
	if (random && !candidates.empty()) {
		object* pick = candidates[static_cast<size_t>(util::Random::next(static_cast<int>(candidates.size())))];
		wp.homing_object = pick;
		wp.target_sig = pick->signature;
		// The candidate list holds objects alone, so the engine has to be looked up again for the
		// one picked.
		wp.homing_subsys = javelin && pick->type == OBJ_SHIP ? closest_engine(pick, weapon_objp) : nullptr;
	}
	if (wp.homing_object != old && wp.homing_object == Player_obj) {
		weapon_maybe_play_warning(&wp);
	}
	// A lost target is also a change, so the clients hear of it too.
	if (wp.homing_object != old && MULTIPLAYER_MASTER) {
		send_homing_weapon_info(weapon_objp->instance);
	}
}

// Searches the ship slots, so it cannot find a countermeasure or another weapon. Without a match
// the weapon keeps its present homing object.
void find_homing_object_by_sig(object* weapon_objp, int sig)
{
	weapon& wp = Weapons[weapon_objp->instance];
	for (int i = 0; i < MAX_SHIPS; ++i) {
		const int objnum = Ships[i].objnum;
		if (objnum < 0) {
			continue;
		}
		object* o = &Objects[objnum];
		if (!o->flags[Object::Object_Flags::Should_be_dead] && o->signature == sig) {
			const bool changed = wp.homing_object != o;
			wp.homing_object = o;
			wp.target_sig = sig;
			if (changed && MULTIPLAYER_MASTER) {
				send_homing_weapon_info(weapon_objp->instance);
			}
			return;
		}
	}
}

void find_homing_object_cmeasures(const TQX_vector<object*>& cmeasure_list)
{
	for (object* wobj = GET_FIRST(&obj_used_list); wobj != END_OF_LIST(&obj_used_list); wobj = GET_NEXT(wobj)) {
		if (wobj->type != OBJ_WEAPON || wobj->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		weapon& wp = Weapons[wobj->instance];
		if (wp.weapon_info_index < 0) {
			continue;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
		if (!wip.is_homing() || wip.wi_flags[Weapon::Info_Flags::Ignores_countermeasures]) {
			continue;
		}
		// Starts at the edge of the view cone, so a decoy must lie inside it, and each further one
		// must be nearer to the nose than the last one taken.
		float best_dot = wip.fov;
		for (object* cm : cmeasure_list) {
			if (cm == wobj || cm->type != OBJ_WEAPON) {
				continue;
			}
			const weapon& cw = Weapons[cm->instance];
			const weapon_info& cwip = Weapon_info[static_cast<size_t>(cw.weapon_info_index)];
			if (cw.team == wp.team && wp.team != Iff_traitor) {
				continue;
			}
			if (vm_vec_dist(&cm->pos, &wobj->pos) >= cwip.cm_effective_rad) {
				continue;
			}
			// Created when the weapon first comes within range of a decoy, so weapons that meet
			// none carry no list.
			if (!wp.cmeasure_ignore_list) {
				wp.cmeasure_ignore_list = std::make_unique<TQX_vector<int>>();
			}
			auto& seen = *wp.cmeasure_ignore_list;
			if (std::find(seen.begin(), seen.end(), cm->signature) != seen.end()) {
				nprintf(("CounterMeasures", "Weapon (%s-%04i) already seen CounterMeasure (%s-%04i) Frame: %i\n",
				         wip.name, wobj->instance, cwip.name, cm->signature, Framecount));
				continue;
			}
			const float effectiveness = wip.wi_flags[Weapon::Info_Flags::Homing_aspect] ? cwip.cm_aspect_effectiveness
			                                                                           : cwip.cm_heat_effectiveness;
			// The chance to be fooled: an effectiveness of 1 against a strength of 2 gives 0.5. A
			// strength of 0 or less gives 1 and avoids the division.
			const float chance = wip.seeker_strength > 0.0f ? effectiveness / wip.seeker_strength : 1.0f;
			// Noted before the roll, so each weapon rolls once for each decoy. Otherwise a refused
			// decoy would get another try on each call and win in the end.
			seen.push_back(cm->signature);
			if (chance <= frand()) {
				nprintf(("CounterMeasures", "Weapon (%s-%04i) ignoring CounterMeasure (%s-%04i) Frame: %i\n", wip.name,
				         wobj->instance, cwip.name, cm->signature, Framecount));
				continue;
			}
			vec3d to;
			vm_vec_normalized_dir(&to, &cm->pos, &wobj->pos);
			const float dot = vm_vec_dot(&to, &wobj->orient.vec.fvec);
			if (dot > best_dot) {
				best_dot = dot;
				// target_sig keeps the signature of the former target. weapon_home and
				// aspect_should_lose_target recognise a decoy by this mismatch.
				wp.homing_object = cm;
				nprintf(("CounterMeasures", "Weapon (%s-%04i) chasing CounterMeasure (%s-%04i) Frame: %i\n", wip.name,
				         wobj->instance, cwip.name, cm->signature, Framecount));
			}
		}
	}
}

// True for a missile pulled onto a countermeasure that neither the mission's profile nor the
// countermeasure's class lets it follow. homing_object must not be null here.
static bool aspect_should_lose_target(const weapon* wp)
{
	Assertion(wp != nullptr, "wp != NULL");
	const object* h = wp->homing_object;
	if (h->signature == wp->target_sig || h->type != OBJ_WEAPON || !is_cmeasure(h)) {
		return false;
	}
	return !may_home_on_cmeasure(h);
}

void weapon_do_homing_behavior(object* obj, float frame_time)
{
	weapon& wp = Weapons[obj->instance];
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
	if (wip.is_homing() && !wp.weapon_flags[Weapon::Weapon_Flags::No_homing]) {
		const vec3d old_pos = wp.homing_pos;
		const int old_sig = wp.target_sig;
		weapon_home(obj, obj->instance, frame_time);
		if (MULTIPLAYER_MASTER && !vec_is_null(&wp.homing_pos)) {
			// Asks for an update first and withdraws it when one was already sent, the aim point
			// moved less than 1 unit and the target is the same, which saves traffic for steady
			// chases.
			wp.weapon_flags.set(Weapon::Weapon_Flags::Multi_homing_update_needed);
			if (wp.weapon_flags[Weapon::Weapon_Flags::Multi_Update_Sent] &&
			    vm_vec_dist(&old_pos, &wp.homing_pos) < 1.0f && old_sig == wp.target_sig) {
				wp.weapon_flags.remove(Weapon::Weapon_Flags::Multi_homing_update_needed);
			}
		}
		if (wp.swarm_info_ptr != nullptr) {
			swarm_update_direction(obj, wp.swarm_info_ptr.get());
		}
		return;
	}
	if (vm_vec_mag_squared(&The_mission.gravity) != 0.0f && obj->phys_info.gravity_const != 0.0f && obj->radius > 0.0f) {
		// The share of the nose direction kept while it sinks towards the flight path. Gravity
		// 9.8, factor 1, frame 0.1 and radius 2 give about 0.61, so 0.39 comes from the velocity.
		// A larger radius turns more slowly, and a radius of 0 is excluded above because it
		// divides.
		const float k = std::exp(-vm_vec_mag(&The_mission.gravity) * obj->phys_info.gravity_const * frame_time /
		                         obj->radius);
		vec3d vel_dir = obj->phys_info.vel;
		if (vm_vec_normalize_safe(&vel_dir) > 0.0f) {
			vec3d f = obj->orient.vec.fvec;
			vm_vec_scale(&f, k);
			vm_vec_scale_add2(&f, &vel_dir, 1.0f - k);
			if (vm_vec_normalize_safe(&f) > 0.0f) {
				vm_vector_2_matrix_norm(&obj->orient, &f, &obj->orient.vec.uvec, nullptr);
			}
		}
	}
	if (wip.acceleration_time > 0.0f) {
		const float age = weapon_age(wp);
		float speed;
		if (age < wip.acceleration_time) {
			speed = accel_ramp_speed(wp, wip, age);
		} else {
			speed = wip.max_speed;
			obj->phys_info.flags |= gravity_off(obj) ? PHYS_CONST_VEL : PHYS_BALLISTIC;
		}
		set_desired_speed(obj, speed);
	}
}

void weapon_home(object* obj, int num, float frame_time)
{
	Assertion(obj->type == OBJ_WEAPON, "obj->type == OBJ_WEAPON");
	Assertion(obj->instance == num, "obj->instance == num");
	weapon& wp = Weapons[num];
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
	// In stages 2 to 4 weapon_process_lssm controls the missile's place and speed, so steering
	// would disturb the jump.
	if (wp.weapon_flags[Weapon::Weapon_Flags::Begun_detonation] || wp.lssm_stage == 2 || wp.lssm_stage == 3 ||
	    wp.lssm_stage == 4) {
		return;
	}
	const float age = weapon_age(wp);
	const float max_speed = wp.lssm_stage == 5 ? wip.lssm_stage5_vel : wip.max_speed;
	const bool legacy = legacy_behavior(wip);
	// Outside legacy behaviour a known target is followed from half the free flight on: with 0.5
	// seconds, from 0.25. A new search still waits for the full time.
	const float check_time = legacy ? wip.free_flight_time : wip.free_flight_time / 2.0f;
	const bool heat = wip.wi_flags[Weapon::Info_Flags::Homing_heat];
	const bool locked = wip.is_locked_homing();

	if (!weapon_has_homing_object(&wp) || age < check_time) {
		if (age > wip.free_flight_time) {
			if (heat) {
				find_homing_object(obj, num);
			} else if (locked && wip.wi_flags[Weapon::Info_Flags::Die_on_lost_lock]) {
				// Shortens a long life to a random remainder, so missiles that lose their lock
				// together do not all burst at once. One with half a second or less left simply
				// runs out.
				if (wp.lifeleft > 0.5f) {
					wp.lifeleft = frand_range(0.1f, 0.5f);
					wp.weapon_flags.set(Weapon::Weapon_Flags::Begun_detonation);
				}
				return;
			}
		}
		float speed = obj->phys_info.speed;
		if (wip.acceleration_time > 0.0f) {
			if (age < wip.acceleration_time) {
				speed = accel_ramp_speed(wp, wip, age);
			}
		} else if (wip.free_flight_time > 0.0f) {
			// Too fast a weapon loses 4 units of speed per second, or 0.2 in a frame of 0.05. A
			// slow heat seeker is lifted to its set share of the top speed.
			if (speed > max_speed) {
				speed -= 4.0f * frame_time;
			} else if (heat && speed < max_speed * wip.free_flight_speed_factor) {
				speed = max_speed * wip.free_flight_speed_factor;
			}
		} else {
			speed = max_speed;
		}
		set_desired_speed(obj, speed);
		return;
	}
	// Set before the exits below, so a missile that loses its target in this frame still keeps
	// accelerating.
	if (wip.acceleration_time > 0.0f && age < wip.acceleration_time) {
		set_desired_speed(obj, accel_ramp_speed(wp, wip, age));
	}
	if (locked && wp.target_sig > 0 && aspect_should_lose_target(&wp)) {
		lose_homing(&wp);
		return;
	}
	// The heat seeker now follows something other than its recorded target, so a subsystem of that
	// target must not be aimed at.
	if (heat && wp.homing_object->signature != wp.target_sig && wp.target_sig > 0) {
		wp.homing_subsys = nullptr;
	}
	if (wp.homing_subsys != nullptr && wp.homing_subsys->flags[Ship::Subsystem_Flags::Missiles_ignore_if_dead] &&
	    wp.homing_subsys->max_hits > 0.0f && wp.homing_subsys->current_hits <= 0.0f) {
		// The profile flag decides what a destroyed subsystem means: the missile goes on for the
		// hull, or for the closest engine if it is a javelin, or it loses the target altogether.
		if (The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_ignore_if_dead_flag]) {
			wp.homing_subsys = nullptr;
			if (wip.wi_flags[Weapon::Info_Flags::Homing_javelin] && wp.homing_object->type == OBJ_SHIP) {
				const int o = obj_get_by_signature(wp.target_sig);
				if (o >= 0) {
					wp.homing_subsys = closest_engine(&Objects[o], obj);
				}
			}
		} else {
			lose_homing(&wp);
			return;
		}
	}
	if (wip.wi_flags[Weapon::Info_Flags::Homing_javelin] && wp.homing_object->type == OBJ_SHIP && wp.target_sig > 0) {
		// Anything but an engine is exchanged for the closest engine, and a ship without one is
		// given up.
		if (wp.homing_subsys != nullptr && wp.homing_subsys->system_info->type != SUBSYSTEM_ENGINE) {
			wp.homing_subsys = closest_engine(wp.homing_object, obj);
		}
		if (wp.homing_subsys == nullptr) {
			lose_homing(&wp);
			return;
		}
	}
	// A locked missile may only find the same ship again by its signature, while a heat seeker is
	// free to choose a new target.
	const auto search_again = [&] {
		if (locked) {
			find_homing_object_by_sig(obj, wp.target_sig);
		} else {
			find_homing_object(obj, num);
		}
	};
	switch (wp.homing_object->type) {
	case OBJ_NONE:
		search_again();
		return;
	case OBJ_SHIP:
		// Object slots are reused. A different signature means that the pointer now leads to
		// another ship.
		if (wp.homing_object->signature != wp.target_sig) {
			search_again();
			return;
		}
		break;
	case OBJ_WEAPON: {
		const weapon_info& hwip = Weapon_info[static_cast<size_t>(Weapons[wp.homing_object->instance].weapon_info_index)];
		if (hwip.wi_flags[Weapon::Info_Flags::Cmeasure] && !may_home_on_cmeasure(wp.homing_object)) {
			break;
		}
		if (hwip.wi_flags[Weapon::Info_Flags::Bomb]) {
			search_again();
		}
		break;
	}
	default:
		return;
	}
	// The bomb case searches and then goes on in the same frame, so the target may have changed or
	// be gone by now.
	if (!weapon_has_homing_object(&wp)) {
		return;
	}
	object* hobj = wp.homing_object;
	vec3d target_pos;
	// Here homing_pos is an order from elsewhere and is not overwritten with the target's
	// position.
	if (wp.weapon_flags[Weapon::Weapon_Flags::Overridden_homing]) {
		target_pos = wp.homing_pos;
	} else if (wp.homing_subsys == nullptr || wip.wi_flags[Weapon::Info_Flags::Non_subsys_homing] ||
	           hobj->type != OBJ_SHIP) {
		const float dist = vm_vec_dist(&obj->pos, &hobj->pos);
		if (hobj->type == OBJ_WEAPON && is_cmeasure(hobj)) {
			const weapon& cw = Weapons[hobj->instance];
			const weapon_info& cwip = Weapon_info[static_cast<size_t>(cw.weapon_info_index)];
			// Close to a hostile countermeasure the missile is dealt with by the detonation call
			// and not steered any further.
			if (dist < cwip.cm_detonation_rad && iff_x_attacks_y(cw.team, wp.team)) {
				detonate_nearby_missiles(hobj, obj);
				return;
			}
		}
		if (hobj->radius < 40.0f) {
			wp.homing_pos = hobj->pos;
		} else if (vec_is_null(&wp.homing_pos) ||
		           (!MULTIPLAYER_CLIENT && (dist < 500.0f || frand() < frame_time * 2.0f))) {
			// Without the AI's choice of an attack point the centre of a large target is aimed at.
			wp.homing_pos = hobj->pos;
		}
		target_pos = wp.homing_pos;
	} else {
		get_subsystem_pos(&wp.homing_pos, hobj, wp.homing_subsys);
		target_pos = wp.homing_pos;
	}
	if (vec_is_null(&target_pos)) {
		return;
	}
	vec3d vec_to_goal;
	const float dist_to_target = vm_vec_normalized_dir(&vec_to_goal, &target_pos, &obj->pos);
	const float time_to_target = max_speed > 0.0f ? dist_to_target / max_speed : 0.0f;
	vec3d vel_dir = obj->phys_info.vel;
	// A missile at rest has no flight direction, so its nose stands in for it.
	if (vm_vec_normalize_safe(&vel_dir) <= 0.0f) {
		vel_dir = obj->orient.vec.fvec;
	}
	// The cosine between flight path and goal: 1 is straight at it, 0 is abeam and below 0 is
	// behind. The steps below judge a miss, the lead, the life penalty and the speed by it.
	const float old_dot = vm_vec_dot(&vel_dir, &vec_to_goal);
	// A near miss on a ship: the goal has left the view while less than four frames of travel plus
	// 10 units away. At speed 100 and a frame of 0.05 that is 30 units.
	if (!wp.weapon_flags[Weapon::Weapon_Flags::Begun_detonation] && old_dot < wip.fov &&
	    dist_to_target < frame_time * obj->phys_info.speed * 4.0f + 10.0f && hobj->type == OBJ_SHIP &&
	    wip.subtype != WP_LASER) {
		wp.lifeleft = 0.001f;
		if (Fixed_missile_detonation && wp.homing_subsys != nullptr && obj->phys_info.speed > 0.0f) {
			// Leaves time to fly the subsystem's radius before the burst: radius 20 at speed 100
			// gives 0.2 seconds.
			wp.lifeleft = wp.homing_subsys->system_info->radius / obj->phys_info.speed;
		}
		wp.weapon_flags.set(Weapon::Weapon_Flags::Begun_detonation);
		return;
	}
	const float pure_pursuit_time = legacy ? 1.0f : 0.1f;
	// Leading makes sense while the goal is still ahead. Variable lead with a scaler of 1 and 3
	// seconds to go aims about 1 second ahead; locked missiles aim up to 2 seconds ahead; close
	// in, legacy behaviour aims behind the target.
	if (old_dot > 0.1f) {
		if (time_to_target > pure_pursuit_time) {
			if (wip.wi_flags[Weapon::Info_Flags::Variable_lead_homing]) {
				vm_vec_scale_add2(&target_pos, &hobj->phys_info.vel,
				                  0.33f * wip.target_lead_scaler * std::min(time_to_target, 6.0f));
			} else if (locked) {
				vm_vec_scale_add2(&target_pos, &hobj->phys_info.vel, std::min(time_to_target, 2.0f));
			}
		} else if (legacy) {
			vm_vec_scale_add2(&target_pos, &hobj->phys_info.vel, -std::min(time_to_target, 2.0f));
		}
	}
	if (heat) {
		// Within 1.1 times the inner blast radius the heat seeker keeps its target although it is
		// out of view, since the blast can still reach it.
		if (old_dot < wip.fov && dist_to_target > 1.1f * wip.shockwave.inner_rad) {
			find_homing_object(obj, num);
			return;
		}
	} else if (!locked) {
		Warning(LOCATION, "Tried to make weapon '%s' home, but found it wasn't aspect-seeking or heat-seeking or a Javelin!",
		        wip.name);
	}
	if ((heat || locked) && wip.fov < 0.95f && !wip.wi_flags[Weapon::Info_Flags::No_life_lost_if_missed]) {
		// Flying off target costs extra life: at a cosine of 0.45 it is half a second more for
		// each second. Heading straight at the goal gives 0.05 back.
		wp.lifeleft -= frame_time * (0.95f - old_dot);
	}
	float speed = max_speed;
	if (old_dot < 0.9f && wip.subtype != WP_LASER) {
		if (legacy) {
			// Slows down with the error to turn more tightly: a cosine of 0.5 gives half speed,
			// and a quarter of the top speed is the floor.
			speed = std::max(max_speed * std::max(0.2f, std::fabs(old_dot)), 0.25f * max_speed);
		} else {
			speed = std::max(std::max(0.2f, old_dot * std::fabs(old_dot)), 0.75f * max_speed);
		}
	}
	if (wip.acceleration_time > 0.0f && age < wip.acceleration_time) {
		speed = accel_ramp_speed(wp, wip, age);
	} else if (!wip.wi_flags[Weapon::Info_Flags::No_homing_speed_ramp] && age < 1.0f) {
		// Without an acceleration time the first second still ramps up by the square of the age:
		// at 0.5 seconds the speed is a quarter.
		speed *= age * age;
	}
	// A mine that starts its chase, or a locked missile homed before its first move, rests at
	// speed 0 until this step sets its desired velocity.
	Assertion(speed >= 0.0f, "obj->phys_info.speed > 0.0f");
	set_desired_speed(obj, speed);
	const float turn_mult = wip.weapon_curves.get_output(weapon_info::WeaponCurveOutputs::TURN_RATE_MULT, wp,
	                                                     &wp.modular_curves_instance);
	const float old_len = vm_vec_mag(&obj->phys_info.desired_vel);
	turn_towards(obj, wip, &target_pos, frame_time, turn_mult);
	// The turn changed the nose, so the desired velocity is laid along it again at the length it
	// had before.
	vm_vec_copy_scale(&obj->phys_info.desired_vel, &obj->orient.vec.fvec, old_len);
	if (legacy && old_dot < 0.0f && dist_to_target < 50.0f) {
		wp.lifeleft = std::min(wp.lifeleft, 0.01f);
		wp.weapon_flags.set(Weapon::Weapon_Flags::Begun_detonation);
	}
}

// ---- Proximity fuses and mines ------------------------------------------------------------------

float weapon_proximity_roll(const object* obj)
{
	const uint32_t sig = static_cast<uint32_t>(obj->net_signature) * 2654435761u;
	// Dropping 12 bits of the mission time keeps the roll the same for a sixteenth of a second.
	// Machines that agree on signature and time therefore agree on the result, and a higher frame
	// rate brings no extra rolls.
	const uint32_t value = sig ^ static_cast<uint32_t>(Missiontime >> 12);
	return static_randf(static_cast<int>(value & 0x7fffffffu));
}

// Returns true when the weapon burst, began a chase or was handled by a script, and false when
// nothing was triggered. Expired timers are settled first because the arming test reads them.
bool weapon_maybe_proximity_detonate(object* obj, weapon* wp, const weapon_info* wip)
{
	if (wip->is_mine()) {
		if (wp->mine_chase_expires.isFinite() && timestamp_elapsed(wp->mine_chase_expires)) {
			if (wip->mine_detonates_on_chase_timeout) {
				weapon_detonate(obj);
				return true;
			}
			// The mine stops and forgets its target. Its top speed stays 0 until a new chase sets
			// it again below.
			obj->phys_info.vel = obj->phys_info.desired_vel = vmd_zero_vector;
			obj->phys_info.speed = 0.0f;
			wp->weapon_max_vel = 0.0f;
			lose_homing(wp);
			wp->target_num = -1;
			wp->target_sig = -1;
			wp->mine_chase_expires = TIMESTAMP::invalid();
			// Seconds become milliseconds for the timer. Without a cooldown the invalid stamp lets
			// the mine arm again at once.
			wp->mine_chase_cooldown_expires = wip->mine_chase_cooldown > 0.0f
			                                      ? _timestamp(static_cast<int>(wip->mine_chase_cooldown * 1000.0f))
			                                      : TIMESTAMP::invalid();
		}
		if (wp->mine_chase_cooldown_expires.isFinite() && timestamp_elapsed(wp->mine_chase_cooldown_expires)) {
			wp->mine_chase_cooldown_expires = TIMESTAMP::invalid();
		}
	}
	if (wip->proximity_radius <= 0.0f) {
		return false;
	}
	const bool chasing = wp->mine_chase_expires.isFinite() && !timestamp_elapsed(wp->mine_chase_expires);
	const bool cooling = wp->mine_chase_cooldown_expires.isFinite();
	const bool armed = !chasing && !cooling && Missiontime - wp->creation_time >= wip->arm_time;
	if (!armed) {
		return false;
	}
	// The weapon stays quiet when the roll reaches the chance: with 0.3, a roll of 0.5 ends the
	// check. A chance of 1 skips the roll.
	if (wip->proximity_detonate_chance < 1.0f && weapon_proximity_roll(obj) >= wip->proximity_detonate_chance) {
		return false;
	}
	object* hit = nullptr;
	// Takes the first ship that passes in slot order, which need not be the nearest.
	for (int i = 0; i < MAX_SHIPS && hit == nullptr; ++i) {
		ship& s = Ships[i];
		if (s.objnum < 0) {
			continue;
		}
		object* so = &Objects[s.objnum];
		if (so->flags[Object::Object_Flags::Should_be_dead] || s.flags[Ship::Ship_Flags::Dying] ||
		    s.flags[Ship::Ship_Flags::Depart_warp] || so->flags[Object::Object_Flags::Protected]) {
			continue;
		}
		float prox = wip->proximity_radius;
		// A stealth ship has to come closer: a radius of 200 with a multiplier of 0.25 leaves 50.
		if (wip->proximity_stealth_multiplier < 1.0f && s.flags[Ship::Ship_Flags::Stealth]) {
			prox *= wip->proximity_stealth_multiplier;
		}
		if (vm_vec_dist_squared(&so->pos, &obj->pos) > prox * prox) {
			continue;
		}
		const ship_info& sip = Ship_info[static_cast<size_t>(s.ship_info_index)];
		// An empty list lets every value through. The ship has to pass all four lists, unlike the
		// lock restrictions, where one match is enough.
		const auto passes = [](const TQX_vector<int>& list, int v) {
			return list.empty() || std::find(list.begin(), list.end(), v) != list.end();
		};
		if (!passes(wip->proximity_iff, s.team) || !passes(wip->proximity_species, sip.species) ||
		    !passes(wip->proximity_type, sip.class_type) || !passes(wip->proximity_class, s.ship_info_index)) {
			continue;
		}
		if (wip->proximity_relation_mask != 0) {
			const bool friendly = s.team == wp->team;
			const bool hostile = !friendly && iff_x_attacks_y(wp->team, s.team);
			const bool neutral = !friendly && !hostile;
			const ubyte m = wip->proximity_relation_mask;
			// Bit 1 accepts hostile ships, 2 friendly and 4 neutral, as seen from the weapon's
			// team; a mask of 5 takes hostile and neutral ones. A mask of 0 skips the test.
			if (!((m & 1) && hostile) && !((m & 2) && friendly) && !((m & 4) && neutral)) {
				continue;
			}
		}
		hit = so;
	}
	if (hit == nullptr) {
		return false;
	}
	const auto& hook = scripting::hooks::OnWeaponProximityTriggered;
	if (hook->isActive()) {
		const scripting::hooks::WeaponProximityTriggeredConditions cond{wp, &Ships[hit->instance]};
		const auto params = scripting::hook_param_list(scripting::hook_param("Weapon", 'o', obj),
		                                               scripting::hook_param("Ship", 'o', hit),
		                                               scripting::hook_param("Position", 'v', obj->pos));
		// The override is asked for before the scripts run. If it is granted, neither chase nor
		// detonation follows, yet the trigger counts as handled.
		const bool overridden = hook->isOverride(cond, params);
		hook->run(cond, params);
		if (overridden) {
			return true;
		}
	}
	wp->homing_object = hit;
	wp->target_num = OBJ_INDEX(hit);
	if (wip->mine_chase_duration > 0.0f) {
		wp->mine_chase_expires = _timestamp(static_cast<int>(wip->mine_chase_duration * 1000.0f));
		wp->weapon_max_vel = wip->max_speed;
	} else {
		weapon_detonate(obj);
	}
	return true;
}

// ---- Local subspace jumps -----------------------------------------------------------------------

namespace {

// Sizes the warp hole by the model's radius and falls back to the object's when the class has no
// model.
float lssm_warp_size(const object* obj, const weapon_info& wip)
{
	const polymodel* pm = wip.model_num >= 0 ? model_get(wip.model_num) : nullptr;
	return pm != nullptr ? pm->rad : obj->radius;
}

int lssm_hole(const object* obj, const weapon& wp, const weapon_info& wip, const vec3d* pos, const matrix* orient,
              bool reverse)
{
	const vec3d zero = vmd_zero_vector;
	return fireball_create(pos, wip.lssm_warpeffect, FIREBALL_WARP_EFFECT, -1, 1.5f * lssm_warp_size(obj, wip),
	                       reverse, &zero, wp.lssm_warp_time, 0, orient, 0, 0, gamesnd_id(), gamesnd_id(), -1.0f,
	                       -1.0f);
}

} // namespace

// Takes at most one step per call. Stage 1 opens the hole, 2 enters it, 3 places the exit, 4
// leaves it and 5 is flight after the jump. Stage 0, like 5, does nothing here: a jump that cannot
// start ends there and the missile flies on.
void weapon_process_lssm(object* obj, weapon* wp, const weapon_info* wip)
{
	if (!wip->wi_flags[Weapon::Info_Flags::Local_ssm]) {
		return;
	}
	switch (wp->lssm_stage) {
	case 1: {
		if (!timestamp_elapsed(wp->lssm_warpout_time)) {
			return;
		}
		if (!weapon_has_homing_object(wp)) {
			wp->lssm_stage = 0;
			return;
		}
		vec3d pos = obj->pos;
		vm_vec_scale_add2(&pos, &obj->phys_info.vel, 3.0f);
		const float size = lssm_warp_size(obj, *wip);
		const float speed = obj->phys_info.speed;
		// The hole opens 3 seconds ahead and lasts at least 7. Size 50 at speed 20 needs 6.5, so 7
		// is used. The missile arrives when 1 - 3/7, about 0.57, of the hole's life is left, which
		// is what stage 2 waits for.
		wp->lssm_warp_time = std::max(7.0f, speed > 0.0f ? 2.0f * size / speed + 1.5f : 7.0f);
		wp->lssm_warp_pct = 1.0f - 3.0f / wp->lssm_warp_time;
		wp->lssm_warp_idx = lssm_hole(obj, *wp, *wip, &pos, &obj->orient, true);
		if (wp->lssm_warp_idx < 0) {
			mprintf(("LSSM: Failed to create warp effect! Please report if this happens frequently.\n"));
			wp->lssm_stage = 0;
		} else {
			wp->lssm_stage = 2;
		}
		return;
	}
	case 2: {
		if (wp->lssm_warp_idx >= 0 && fireball_lifeleft_percent(&Objects[wp->lssm_warp_idx]) > wp->lssm_warp_pct) {
			return;
		}
		obj->flags.remove(Object::Object_Flags::Renders);
		obj->flags.remove(Object::Object_Flags::Collides);
		// The old trail is let go at the entry point, and the cleared pointer leaves room for the
		// new one made at the exit.
		if (wp->trail_ptr != nullptr) {
			trail_object_died(wp->trail_ptr);
			wp->trail_ptr = nullptr;
		}
		const object* target = weapon_has_homing_object(wp) ? wp->homing_object
		                       : wp->target_num >= 0          ? &Objects[wp->target_num]
		                                                      : nullptr;
		wp->lssm_target_pos = obj->pos;
		if (target != nullptr) {
			wp->lssm_target_pos = target->pos;
			// Aims where the target will be after the delay, which is in milliseconds. Without a
			// target the point remains the missile's own position.
			vm_vec_scale_add2(&wp->lssm_target_pos, &target->phys_info.vel,
			                  static_cast<float>(wip->lssm_warpin_delay) / 1000.0f);
		}
		wp->lssm_stage = 3;
		return;
	}
	case 3: {
		if (!timestamp_elapsed(wp->lssm_warpin_time)) {
			return;
		}
		// A homing object lost in subspace leaves the remembered target point and the missile's
		// own orientation for the warp-in circle.
		const object* h = weapon_has_homing_object(wp) ? wp->homing_object : nullptr;
		const matrix& circle_orient = h != nullptr ? h->orient : obj->orient;
		// The target's radius is added so that the circle for the exit grows with the ship it
		// surrounds.
		const float radius = wip->lssm_warpin_radius + (h != nullptr ? h->radius : 0.0f);
		vec3d warpin;
		vm_vec_random_in_circle(&warpin, &wp->lssm_target_pos, &circle_orient, radius, true);
		vec3d fvec;
		matrix orient = obj->orient;
		// When the exit falls on the target point there is no direction to it, and the missile
		// keeps its own orientation.
		if (vm_vec_normalized_dir(&fvec, &wp->lssm_target_pos, &warpin) > 0.0f) {
			vm_vector_2_matrix_norm(&orient, &fvec, nullptr, nullptr);
		}
		wp->lssm_warp_idx = lssm_hole(obj, *wp, *wip, &warpin, &orient, false);
		// Unlike in stage 1 the jump goes on without the effect, because the missile is already
		// hidden and has to come out. Stage 4 skips its wait for a negative index.
		if (wp->lssm_warp_idx < 0) {
			mprintf(("LSSM: Failed to create warp effect! Please report if this happens frequently.\n"));
		}
		obj->pos = warpin;
		obj->orient = orient;
		obj->phys_info.speed = 0.0f;
		obj->phys_info.vel = obj->phys_info.desired_vel = vmd_zero_vector;
		wp->lssm_stage = 4;
		return;
	}
	case 4: {
		if (wp->lssm_warp_idx >= 0 && fireball_lifeleft_percent(&Objects[wp->lssm_warp_idx]) > 0.5f) {
			return;
		}
		vm_vec_copy_scale(&obj->phys_info.desired_vel, &obj->orient.vec.fvec, wip->lssm_stage5_vel);
		// The velocity is set along with the desired one, so the missile leaves the hole at full
		// speed instead of building it up from rest.
		obj->phys_info.vel = obj->phys_info.desired_vel;
		obj->phys_info.speed = vm_vec_mag(&obj->phys_info.vel);
		wp->lssm_stage = 5;
		obj->flags.set(Object::Object_Flags::Renders);
		obj->flags.set(Object::Object_Flags::Collides);
		if (wip->wi_flags[Weapon::Info_Flags::Trail]) {
			wp->trail_ptr = trail_create(&wip->tr_info, false);
			if (wp->trail_ptr != nullptr) {
				// Both first points lie at the exit, so the new trail starts there and does not
				// stretch back to where the missile vanished.
				trail_add_segment(wp->trail_ptr, &obj->pos, &obj->orient, nullptr);
				trail_add_segment(wp->trail_ptr, &obj->pos, &obj->orient, nullptr);
			}
		}
		return;
	}
	default:
		return;
	}
}
