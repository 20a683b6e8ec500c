// Small ships flee the blast of a shockwave missile or of a ship dying with a big explosion.

#include "ai/ai.h"

#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/afterburner.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <limits>

namespace {

// The mission's AI profile decides, so both behaviours below stay in use and a change must keep
// each of them working.
bool fixed_bugs()
{
	return The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_avoid_shockwave_bugs];
}

// The callers read a homing_pos of zero as a missile that has no aim point yet.
bool vec_is_zero(const vec3d& v)
{
	const float e = std::numeric_limits<float>::epsilon();
	return std::fabs(v.xyz.x) <= e && std::fabs(v.xyz.y) <= e && std::fabs(v.xyz.z) <= e;
}

const weapon_info* weapon_class_of(const object* objp)
{
	const int wi = Weapons[objp->instance].weapon_info_index;
	return wi >= 0 && wi < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(wi)] : nullptr;
}

// Clearing shockwave_object to -1 makes the next warning search afresh; with forget false the old
// index is used again.
void drop_warning(ai_info* aip, AI::AI_Flags flag, bool forget)
{
	aip->ai_flags.remove(flag);
	if (forget) {
		aip->shockwave_object = -1;
	}
}

// Where the missile will hit the target's hull, refined every half second.
void refine_blast_point(weapon* wp, const weapon_info* wip, const object* target, vec3d* blast)
{
	if (!wp->homing_cache_ptr) {
		wp->homing_cache_ptr = std::make_unique<homing_cache_info>();
		wp->homing_cache_ptr->next_update = TIMESTAMP::immediate();
		wp->homing_cache_ptr->expected_pos = *blast;
	}
	homing_cache_info* cache = wp->homing_cache_ptr.get();
	if (!cache->skip_future_refinements && timestamp_elapsed(cache->next_update)) {
		const object* missile = &Objects[wp->objnum];
		mc_info mc;
		mc.model_instance_num = Ships[target->instance].model_instance_num;
		mc.model_num = Ship_info[Ships[target->instance].ship_info_index].model_num;
		mc.orient = &target->orient;
		mc.pos = &target->pos;
		mc.p0 = &missile->pos;
		mc.p1 = blast;
		mc.flags = MC_TEST_MODEL;
		if (mc.model_num >= 0 && model_collide(&mc)) {
			// A hit this near the target's centre makes the correction pointless, so the tests
			// stop for good and the caller's point stands. An inner radius of 50 gives a limit of
			// 5, one of 200 gives the cap of 10.
			if (vm_vec_dist(&mc.hit_point_world, blast) < std::min(10.0f, 0.1f * wip->shockwave.inner_rad)) {
				cache->skip_future_refinements = true;
				cache->valid = false;
			} else {
				cache->expected_pos = mc.hit_point_world;
				cache->valid = true;
			}
		} else {
			cache->valid = false;
		}
		cache->next_update = _timestamp(500);
	}
	if (cache->valid) {
		*blast = cache->expected_pos;
	}
}

// Returns 1 with safe_pos written when the ship is in danger, or 0 with safe_pos untouched.
int aas_missile(object* objp, ai_info* aip, vec3d* safe_pos)
{
	if (aip->shockwave_object == -1) {
		aip->shockwave_object = ai_find_shockwave_weapon(objp);
		if (aip->shockwave_object == -1) {
			aip->ai_flags.remove(AI::AI_Flags::Avoid_shockwave_weapon);
			return 0;
		}
	}
	object* missile = &Objects[aip->shockwave_object];
	const weapon_info* wip = missile->type == OBJ_WEAPON ? weapon_class_of(missile) : nullptr;
	if (wip == nullptr || wip->shockwave.speed == 0.0f) {
		drop_warning(aip, AI::AI_Flags::Avoid_shockwave_weapon, true);
		return 0;
	}
	weapon* wp = &Weapons[missile->instance];
	const float danger = wip->shockwave.outer_rad;
	vec3d blast = vmd_zero_vector;
	bool known = false;
	const object* target = nullptr;
	if (wip->is_locked_homing()) {
		blast = wp->homing_pos;
		known = true;
		if (wp->homing_object != nullptr && wp->homing_object->type == OBJ_SHIP) {
			target = wp->homing_object;
		}
	}
	// An unset homing_pos overrides whatever the lock test took from it, so this has to come
	// second. The blast is then placed at the targeted ship, if there is one.
	if (vec_is_zero(wp->homing_pos)) {
		known = false;
		target = nullptr;
		if (wp->target_num >= 0 && wp->target_num < MAX_OBJECTS && Objects[wp->target_num].type == OBJ_SHIP) {
			target = &Objects[wp->target_num];
			blast = target->pos;
			known = true;
			if (fixed_bugs() && !Ship_info[Ships[target->instance].ship_info_index].is_small_ship()) {
				refine_blast_point(wp, wip, target, &blast);
			}
		}
	}
	if (!known) {
		const float t = wip->lifetime - wp->lifeleft > 5.0f ? 1.0f : wp->lifeleft / 2.0f;
		vm_vec_scale_add(&blast, &missile->pos, &missile->orient.vec.fvec, t);
	}
	// With an outer radius of 150 the ship reacts within 300 of the expected blast. Without the
	// profile flag the warning stays set and the distance is tested again next time.
	if (vm_vec_dist(&objp->pos, &blast) > 2.0f * danger) {
		if (fixed_bugs()) {
			drop_warning(aip, AI::AI_Flags::Avoid_shockwave_weapon, true);
		}
		return 0;
	}
	// d is how far the ship lies ahead of the blast along the missile's heading. At -10 it still
	// heads for a point far in front of the missile, at -40 for one far behind it.
	const vec3d off = objp->pos - blast;
	const float d = vm_vec_dot(&off, &missile->orient.vec.fvec);
	vm_vec_scale_add(safe_pos, &missile->pos, &missile->orient.vec.fvec, d > -30.0f ? 50000.0f : -50000.0f);
	return 1;
}

// Unlike aas_missile, this also writes safe_pos when the ship turns out to be far enough away, so
// only a result of 1 makes it meaningful.
int aas_ship(object* objp, ai_info* aip, vec3d* safe_pos)
{
	if (aip->shockwave_object == -1) {
		aip->shockwave_object = ai_find_shockwave_ship(objp);
		if (aip->shockwave_object == -1) {
			aip->ai_flags.remove(AI::AI_Flags::Avoid_shockwave_ship);
			return 0;
		}
	}
	// The search does not leave out the fleeing ship, which at distance 0 wins if it is dying
	// itself. The index is cleared but the flag stays.
	if (aip->shockwave_object == OBJ_INDEX(objp)) {
		aip->shockwave_object = -1;
		return 0;
	}
	const object* dying = &Objects[aip->shockwave_object];
	if (dying->type != OBJ_SHIP) {
		drop_warning(aip, AI::AI_Flags::Avoid_shockwave_ship, fixed_bugs());
		return 0;
	}
	vec3d away;
	const float dist = vm_vec_normalized_dir(&away, &objp->pos, &dying->pos);
	vm_vec_scale_add(safe_pos, &dying->pos, &away, 50000.0f);
	if (dist <= 1.5f * ship_get_exp_outer_rad(dying)) {
		return 1;
	}
	drop_warning(aip, AI::AI_Flags::Avoid_shockwave_ship, fixed_bugs());
	return 0;
}

} // namespace

// Walks the missile list for the nearest live missile with a shockwave and gives its object
// number, or -1. Team and blast radius play no part; aas_missile tests the range later.
int ai_find_shockwave_weapon(const object* objp)
{
	float nearest = 999999.9f;
	int found = -1;
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != END_OF_LIST(&Missile_obj_list); mo = GET_NEXT(mo)) {
		Assertion(mo->objnum >= 0 && mo->objnum < MAX_OBJECTS, "mo->objnum >= 0 && mo->objnum < MAX_OBJECTS");
		const object* A = &Objects[mo->objnum];
		if (A->flags[Object::Object_Flags::Should_be_dead] || A->type != OBJ_WEAPON) {
			continue;
		}
		const weapon_info* wip = weapon_class_of(A);
		if (wip == nullptr || wip->subtype != WP_MISSILE || wip->shockwave.speed <= 0.0f) {
			continue;
		}
		const float d = vm_vec_dist(&objp->pos, &A->pos);
		if (d < nearest) {
			nearest = d;
			found = mo->objnum;
		}
	}
	return found;
}

int ai_find_shockwave_ship(object* objp)
{
	float nearest = 999999.9f;
	int found = -1;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* A = &Objects[so->objnum];
		if (A->flags[Object::Object_Flags::Should_be_dead] || !Ships[A->instance].flags[Ship::Ship_Flags::Dying]) {
			continue;
		}
		// Kept as missions expect it: without the fix the fleeing ship's own blast is tested.
		const float damage = ship_get_exp_damage(fixed_bugs() ? A : objp);
		if (damage < 100.0f) {
			continue;
		}
		const float d = vm_vec_dist(&objp->pos, &A->pos);
		if (d < nearest) {
			nearest = d;
			found = so->objnum;
		}
	}
	return found;
}

// At least one of the two flags must be set on entry. Both kinds of threat share shockwave_object,
// and a ship warning waits until the missile's flag is gone.
int aas_1(object* objp, ai_info* aip, vec3d* safe_pos)
{
	if (aip->ai_flags[AI::AI_Flags::Avoid_shockwave_weapon]) {
		return aas_missile(objp, aip, safe_pos);
	}
	if (aip->ai_flags[AI::AI_Flags::Avoid_shockwave_ship]) {
		return aas_ship(objp, aip, safe_pos);
	}
	Assertion(false, "aas_1 has been passed an invalid object type of %d, please report to the TQX!", objp->type);
	return 0;
}

// Returns 1 only when it has turned the ship and set its throttle; after 0 it has done neither.
int ai_avoid_shockwave(object* objp, ai_info* aip)
{
	const ship_info* sip = &Ship_info[Ships[objp->instance].ship_info_index];
	if (!sip->avoids_shockwaves()) {
		aip->ai_flags.remove(AI::AI_Flags::Avoid_shockwave_weapon);
		drop_warning(aip, AI::AI_Flags::Avoid_shockwave_ship, fixed_bugs());
		return 0;
	}
	const bool started = aip->ai_flags[AI::AI_Flags::Avoid_shockwave_started];
	// A homing missile without an aim point gives no blast position to flee from yet, so the ship
	// waits. Once avoidance has started this wait is skipped.
	if (fixed_bugs() && !started && aip->ai_flags[AI::AI_Flags::Avoid_shockwave_weapon]) {
		if (aip->shockwave_object == -1) {
			aip->shockwave_object = ai_find_shockwave_weapon(objp);
			if (aip->shockwave_object == -1) {
				aip->ai_flags.remove(AI::AI_Flags::Avoid_shockwave_weapon);
				return 0;
			}
		}
		const object* missile = &Objects[aip->shockwave_object];
		if (missile->type == OBJ_WEAPON && !missile->flags[Object::Object_Flags::Should_be_dead]) {
			const weapon_info* wip = weapon_class_of(missile);
			if (wip != nullptr && wip->is_homing() && vec_is_zero(Weapons[missile->instance].homing_pos)) {
				return 0;
			}
		}
	}
	if (!started) {
		// An autoscaled class of 2 gives 2 / 4 + 0.25 = 0.75. The roll is repeated on later calls
		// until it succeeds, so a lower chance means a later reaction on average.
		const float chance = aip->ai_shockwave_evade_chance == AI_CLASS_UNSET_FLOAT
		                         ? static_cast<float>(ai_maybe_autoscale(aip->ai_class)) / 4.0f + 0.25f
		                         : aip->ai_shockwave_evade_chance;
		if (!rand_chance(flFrametime, chance)) {
			return 0;
		}
	}
	vec3d safe_pos;
	const int danger = aas_1(objp, aip, &safe_pos);
	// Set whatever aas_1 found, so later calls skip the roll.
	aip->ai_flags.set(AI::AI_Flags::Avoid_shockwave_started);
	if (!danger) {
		return 0;
	}
	turn_towards_point(objp, &safe_pos, nullptr, 0.0f);
	vec3d to_safe;
	vm_vec_normalized_dir(&to_safe, &safe_pos, &objp->pos);
	const float dot = vm_vec_dot(&objp->orient.vec.fvec, &to_safe);
	// Facing more than 120 degrees away, the ship slows down to turn. Otherwise throttle grows
	// with alignment: a dot of -0.4 gives 0.6.
	if (dot < -0.5f) {
		accelerate_ship(aip, 0.3f);
	} else {
		accelerate_ship(aip, 1.0f + dot);
		if (dot > 0.2f && !(objp->phys_info.flags & PHYS_AFTERBURNER_ON)) {
			afterburners_start(objp);
			// Missiontime counts 65536 to the second, so this is two seconds of burn. The time is
			// not pushed on while the afterburner is already lit.
			aip->afterburner_stop_time = Missiontime + 2 * 65536;
		}
	}
	return 1;
}
