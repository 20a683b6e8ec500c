// Hits of healing weapons, beams and shockwaves: the mirror of damage. Shield, nearby subsystems
// (nearest first, same reach as damage) and hull are restored, never above their maxima and never
// for a subsystem already destroyed; sparks go out.

#include <algorithm>

#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/shockwave.h"
#include "weapon/weapon.h"

namespace {

// Tests the index range as well as the type, so a true result means `instance` can index the
// weapon table. The beam and shockwave tests below follow the same pattern.
bool is_weapon(const object* o)
{
	return o != nullptr && o->type == OBJ_WEAPON && o->instance >= 0 && o->instance < MAX_WEAPONS;
}
bool is_beam(const object* o)
{
	return o != nullptr && o->type == OBJ_BEAM && o->instance >= 0 && o->instance < MAX_BEAMS;
}
bool is_shockwave(const object* o)
{
	return o != nullptr && o->type == OBJ_SHOCKWAVE && o->instance >= 0 && o->instance < MAX_SHOCKWAVES;
}

// An index outside the table, such as -1, gives nullptr, which callers read as no armor
// adjustment.
const ArmorType* armor(int idx)
{
	return idx >= 0 && idx < static_cast<int>(Armor_types.size()) ? &Armor_types[static_cast<size_t>(idx)] : nullptr;
}

// The weapon class behind a healing object, or -1.
int healing_class_of(const object* other_obj)
{
	if (is_shockwave(other_obj)) {
		return shockwave_get_weapon_index(other_obj->instance);
	}
	return shiphit_get_damage_weapon(other_obj);
}

// A class index of -1 gives nullptr: do_subobj_heal_stuff then falls back to neutral factors,
// while ship_do_healing gives up.
const weapon_info* class_info(int wi)
{
	return wi >= 0 && wi < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(wi)] : nullptr;
}

// A subsystem within reach. `dist` doubles as the work marker: once the entry has been taken, it
// is overwritten with the sentinel `used`.
struct candidate {
	float dist;
	float range;
	ship_subsys* ptr;
};

} // namespace

// Spends a local budget on subsystems and returns the record of the first one healed together with
// `healing` exactly as it came in. The hull therefore receives the full amount, whatever the
// subsystems absorbed.
std::pair<std::optional<ConditionData>, float> do_subobj_heal_stuff(const object* ship_objp, const object* other_obj,
                                                                    const vec3d* hitpos, int submodel_num,
                                                                    float healing)
{
	Assertion(ship_objp != nullptr, "do_subobj_heal_stuff wasn't given an object to heal!");
	Assertion(hitpos != nullptr, "do_subobj_heal_stuff wasn't given a hit position!");
	Assertion(other_obj != nullptr, "do_subobj_heal_stuff wasn't given a healing object! (weapon/beam/shockwave)");
	ship* shipp = ship_of(ship_objp);
	const ship_info* sip = ship_info_of(ship_objp);
	if (shipp == nullptr || sip == nullptr || hitpos == nullptr || other_obj == nullptr) {
		return {std::nullopt, healing};
	}
	const bool o_shockwave = is_shockwave(other_obj);
	const bool o_beam = is_beam(other_obj);
	float budget = healing;
	vec3d center = *hitpos;
	// For a shockwave the passed `healing` plays no part in the subsystem budget: half the
	// shockwave's own damage is used, so 200 gives 100. Distances are then measured from its
	// center instead of the hit point.
	if (o_shockwave) {
		budget = shockwave_get_damage(other_obj->instance) / 2.0f;
		center = other_obj->pos;
	}

	TQX_vector<candidate> list;
	int struck_first = -1;
	for (ship_subsys& ss : shipp->subsys_list) {
		const model_subsystem* ms = ss.system_info;
		// A destroyed subsystem is for repair, not for healing.
		if (ms == nullptr || ss.current_hits <= 0.0f) {
			continue;
		}
		vec3d pos;
		float range;
		// When the gun submodel of a turret was struck, the reach comes from the model instead of
		// the subsystem: the submodel's origin in world space and twice its radius.
		if (Fixed_turret_collisions && submodel_num != -1 && submodel_num == ms->turret_gun_sobj) {
			model_instance_local_to_global_point(&pos, &vmd_zero_vector, shipp->model_instance_num, submodel_num,
			                                     &ship_objp->orient, &ship_objp->pos);
			range = 2.0f * submodel_get_radius(sip->model_num, submodel_num);
		} else {
			get_subsystem_pos(&pos, ship_objp, &ss);
			range = subsys_get_range(other_obj, &ss);
		}
		const float dist = vm_vec_dist(&center, &pos);
		if (dist >= range) {
			continue;
		}
		const bool on_struck =
			submodel_num != -1 && (submodel_num == ms->subobj_num || submodel_num == ms->turret_gun_sobj);
		// The index is taken before the push_back below. It stays right because the next test
		// can't drop a struck subsystem, so this entry is certain to be added.
		if (Damage_impacted_subsystem_first && on_struck) {
			struck_first = static_cast<int>(list.size());
		}
		// With this flag a subsystem is healed just by hits on its own submodels. When the hit
		// submodel is unknown (-1), distance alone decides.
		if (ms->flags[Model::Subsystem_Flags::Collide_submodel] && submodel_num != -1 && !on_struck) {
			continue;
		}
		list.push_back({dist, range, &ss});
	}

	const int wi = healing_class_of(other_obj);
	const weapon_info* wip = class_info(wi);
	const int dmg_type_idx = o_shockwave ? shockwave_get_damage_type_idx(other_obj->instance)
	                         : wip != nullptr ? wip->damage_type_idx
	                                          : -1;
	const ArmorType* hull_armor = armor(shipp->armor_type_idx);
	const int parent_armor_flags = hull_armor != nullptr ? hull_armor->flags : 0;
	// Shockwaves get factors of 1.0 here, and beams do too unless the mod setting turns their
	// factors on.
	const bool use_factors = wip != nullptr && (is_weapon(other_obj) || (o_beam && Beams_use_damage_factors));
	const float subsys_factor = use_factors ? wip->subsystem_factor : 1.0f;
	const float hull_factor = use_factors ? wip->armor_factor : 1.0f;
	const bool client = MULTIPLAYER_CLIENT;

	constexpr float used = 10000000.0f;
	std::optional<ConditionData> first_record;
	// Repeated selection of the nearest entry not yet taken; on equal distances the earlier one in
	// the list wins. The loop ends early when the budget is spent.
	for (size_t j = 0; j < list.size(); ++j) {
		int min_index = -1;
		for (size_t k = 0; k < list.size(); ++k) {
			if (list[k].dist < used && (min_index < 0 || list[k].dist < list[static_cast<size_t>(min_index)].dist)) {
				min_index = static_cast<int>(k);
			}
		}
		if (min_index < 0) {
			break;
		}
		// The struck subsystem jumps the queue unless the nearest one carries the override flag.
		// The entry it displaces is not marked as used, so a later pass can still pick it.
		if (Damage_impacted_subsystem_first && struck_first >= 0 &&
		    !list[static_cast<size_t>(min_index)].ptr->system_info->flags[Model::Subsystem_Flags::Override_submodel_impact]) {
			min_index = struck_first;
			struck_first = -1;
		}
		candidate& entry = list[static_cast<size_t>(min_index)];
		const float dist = entry.dist;
		entry.dist = used;
		ship_subsys* ss = entry.ptr;
		if (ss->current_hits <= 0.0f || entry.range <= 0.0f) {
			continue;
		}
		const ArmorType* ss_armor = armor(ss->armor_type_idx);
		// The armor of the first subsystem taken rescales the whole budget, so it also affects
		// what is left for those after it. A flag on the ship's own armor turns this off.
		if (j == 0 && !(parent_armor_flags & SAF_IGNORE_SS_ARMOR) && ss_armor != nullptr) {
			budget = ss_armor->GetDamage(budget, dmg_type_idx, 1.0f, o_beam);
		}
		const float base = budget * (ss->flags[Ship::Subsystem_Flags::Damage_as_hull] ? hull_factor : subsys_factor);
		float heal = 0.0f;
		// Full healing inside half the range, then a linear falloff. With base 50 and range 40,
		// distance 10 gives 50, distance 20 gives 50 * (1 - 0.5) = 25 and distance 30 gives 12.5.
		if (dist < entry.range / 2.0f) {
			heal = base;
		} else if (dist < entry.range) {
			heal = base * (1.0f - dist / entry.range);
		}
		// Written as a negated comparison so that a NaN is skipped too. Skipped entries cost no
		// budget.
		if (!(heal > 0.1f) || client) {
			continue;
		}
		// The budget is charged before the subsystem's armor changes the amount, so armor alters
		// what this subsystem gains, not what the next ones may get.
		budget -= heal;
		if (ss_armor != nullptr) {
			heal = ss_armor->GetDamage(heal, dmg_type_idx, 1.0f, o_beam);
		}
		// Taken before current_hits changes, so the record shows the state before healing. If the
		// first entry was skipped above, no record is made at all.
		if (j == 0) {
			first_record = ConditionData{ss->armor_type_idx, HitType::SUBSYS, heal, ss->current_hits, ss->max_hits};
		}
		const bool aggregate = !ss->flags[Ship::Subsystem_Flags::No_aggregate];
		ship_subsys_info& info = shipp->subsys_info[ss->system_info->type];
		ss->current_hits += heal;
		if (aggregate) {
			info.aggregate_current_hits += heal;
		}
		// Healing above the maximum goes back into the budget for the next subsystem. With 90 of
		// 100 hits and a heal of 30, the excess of 20 is returned and also taken off the
		// aggregate, which keeps the sum in step with its parts.
		if (ss->current_hits > ss->max_hits) {
			const float excess = ss->current_hits - ss->max_hits;
			budget += excess;
			if (aggregate) {
				info.aggregate_current_hits -= excess;
			}
			ss->current_hits = ss->max_hits;
		}
		info.aggregate_current_hits = std::min(info.aggregate_current_hits, info.aggregate_max_hits);
		if (budget <= 0.0f) {
			break;
		}
	}
	return {first_record, healing};
}

// Restores shield, subsystems and hull from the same starting amount, gathers one record slot for
// each, and hands them to the impact effects at the end. Clients leave at once and change nothing.
void ship_do_healing(object* ship_objp, const object* other_obj, const vec3d* hitpos, float healing, int quadrant,
                     int submodel_num, int damage_type_idx, const vec3d* hit_normal, const vec3d* local_hitpos)
{
	if (MULTIPLAYER_CLIENT) {
		return;
	}
	Assertion(ship_objp != nullptr, "No ship_objp in ship_do_healing!");
	Assertion(other_obj != nullptr, "No other_obj in ship_do_healing!");
	Assertion(hitpos != nullptr, "No hitpos in ship_do_healing!");
	ship* shipp = ship_of(ship_objp);
	Assertion(shipp != nullptr, "invalid ship target in ship_do_healing");
	const bool o_weapon = is_weapon(other_obj);
	const bool o_beam = is_beam(other_obj);
	const bool o_shockwave = is_shockwave(other_obj);
	Assertion(o_weapon || o_beam || o_shockwave, "other_obj is a weapon, beam or shockwave");
	if (ship_objp == nullptr || other_obj == nullptr || hitpos == nullptr || shipp == nullptr ||
	    !(o_weapon || o_beam || o_shockwave)) {
		return;
	}
	// May change `healing` through the pointer, so it has to run before the amount is first used.
	maybe_shockwave_damage_adjust(ship_objp, other_obj, &healing);

	ImpactConditions record{};
	// A player already in the later warpout stages gets the impact effects with an empty record,
	// but nothing is restored.
	if (ship_objp == Player_obj && Player != nullptr && Player->control_mode >= PCM_WARPOUT_STAGE2) {
		maybe_play_conditional_impacts(record, other_obj, ship_objp, true, submodel_num, hitpos, local_hitpos,
		                               hit_normal);
		return;
	}
	const weapon_info* wip = class_info(healing_class_of(other_obj));
	if (wip == nullptr) {
		return;
	}

	if (!ship_objp->flags[Object::Object_Flags::No_shields]) {
		const float threshold = ship_shield_hitpoint_threshold(ship_objp, false);
		// Hit points below the threshold count as none in the record. Without a quadrant (-1) the
		// shield's health is recorded as 0.
		const float health = quadrant >= 0 ? std::max(0.0f, shield_get_quad(ship_objp, quadrant) - threshold) : 0.0f;
		ConditionData slot{shipp->shield_armor_type_idx, HitType::SHIELD, 0.0f, health,
		                   shield_get_max_quad(ship_objp) - threshold};
		// What the shield takes is not subtracted from `healing`. With healing 100 and a shield
		// factor of 0.5 the shield gets 50 before armor, and subsystems and hull still start from
		// 100.
		float shield_healing = healing * wip->shield_factor;
		if (shield_healing > 0.0f) {
			if (const ArmorType* at = armor(shipp->shield_armor_type_idx)) {
				shield_healing = at->GetDamage(shield_healing, damage_type_idx, 1.0f, o_beam);
			}
			slot.damage = shield_healing;
			shield_apply_healing(ship_objp, shield_healing);
		}
		record[0] = slot;
	}

	if (healing > 0.0f) {
		auto [subsys_slot, hull_healing] = do_subobj_heal_stuff(ship_objp, other_obj, hitpos, submodel_num, healing);
		record[1] = subsys_slot;
		healing = hull_healing;
		if (const ArmorType* at = armor(shipp->armor_type_idx)) {
			healing = at->GetDamage(healing, damage_type_idx, 1.0f, o_beam);
		}
		// Puncture weapons give the hull a quarter. Without hull armor, healing 80 and an armor
		// factor of 0.5 come to 80 / 4 * 0.5 = 10.
		if (wip->wi_flags[Weapon::Info_Flags::Puncture]) {
			healing /= 4.0f;
		}
		healing *= wip->armor_factor;
		// Has to come before the hull is changed, because the record holds the strength at impact.
		record[2] = ConditionData{shipp->armor_type_idx, HitType::HULL, healing, ship_objp->hull_strength,
		                          shipp->ship_max_hull_strength};
		ship_objp->hull_strength = std::min(ship_objp->hull_strength + healing, shipp->ship_max_hull_strength);
	}

	maybe_play_conditional_impacts(record, other_obj, ship_objp, true, submodel_num, hitpos, local_hitpos, hit_normal);

	// A beam heals every frame; it puts out a spark only now and then.
	if (!(o_beam && frand() <= 2.0f * flFrametime)) {
		shipp->sparks[util::Random::next(MAX_SHIP_HITS)].end_time = timestamp(0);
	}
	// Exact comparison works here because the std::min above yields the maximum itself when it
	// caps the hull.
	if (ship_objp->hull_strength == shipp->ship_max_hull_strength) {
		for (ship_spark& spark : shipp->sparks) {
			spark.end_time = timestamp(0);
		}
	}

	// These drains are per hit for a weapon but per second for a beam: a reduce value of 30 at a
	// frame time of 0.02 takes 0.6. Both energies stop at zero.
	if ((o_weapon || o_beam) && wip->wi_flags[Weapon::Info_Flags::Energy_suck]) {
		const float mult = o_beam ? flFrametime : 1.0f;
		shipp->afterburner_fuel = std::max(0.0f, shipp->afterburner_fuel - wip->afterburner_reduce * mult);
		shipp->weapon_energy = std::max(0.0f, shipp->weapon_energy - wip->weapon_reduce * mult);
	}
}
