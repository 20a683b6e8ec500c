// Turning a live ship into a ship of another class in place, keeping what has been done to it.

#include "ship/ship.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "bmpman/bmpman.h"
#include "hud/hud.h"
#include "hud/hudwingmanstatus.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "parse/string_utils.h"
#include "ship/ship_sounds.h"
#include "ship/shipcontrails.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <string>

namespace {
// Turns a live ship into another class while keeping its state. change_ship_type first records
// hull, shield and subsystem health as fractions, references to subsystems as list positions, and
// docked bays by name, all against the old class. It then switches the model through
// ship_model_change, deletes and rebuilds the subsystems, and applies the records by matching
// names. The recording has to come first, because old pointers and bay indices lose their meaning
// after the switch.
struct saved_subsystem {
	TQX_string name;
	// Remaining hits over maximum hits, from 0 to 1; 0 when the subsystem has no maximum.
	float fraction;
};

// What other ships, weapons and players hold of the ship's subsystems, keyed by the position of
// the subsystem in the old list, so that it can follow the subsystem into the new class.
struct subsystem_refs {
	struct goal_ref {
		int ai;
		int goal;
		int pos;
	};
	TQX_vector<std::pair<int, int>> ai_targets; // AI slot, position
	TQX_vector<goal_ref> goals;
	TQX_vector<std::pair<int, int>> homing;  // weapon slot, position
	TQX_vector<std::pair<int, int>> turrets; // weapon slot, position
	TQX_vector<std::pair<int, int>> last_targeted; // player slot, position
};

// Returns -1 for a subsystem outside the list, which is how references to other ships' subsystems
// are told apart and left alone.
int position_of(const TQX_vector<const ship_subsys*>& list, const ship_subsys* ss)
{
	const auto it = std::find(list.begin(), list.end(), ss);
	return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Must run while the old subsystems still exist, because it finds positions by comparing pointers
// with the list.
subsystem_refs collect_refs(ship* sp, const TQX_vector<const ship_subsys*>& list)
{
	subsystem_refs refs;
	for (int a = 0; a < MAX_AI_INFO; ++a) {
		ai_info& aip = Ai_info[a];
		if (aip.shipnum < 0) {
			continue;
		}
		const int pos = aip.targeted_subsys != nullptr ? position_of(list, aip.targeted_subsys) : -1;
		if (pos >= 0) {
			refs.ai_targets.emplace_back(a, pos);
			// Cleared here so that no AI keeps the old pointer while the subsystems are rebuilt;
			// apply_refs sets the target again afterwards.
			aip.targeted_subsys = nullptr;
			aip.targeted_subsys_parent = -1;
		}
		for (int g = 0; g < MAX_AI_GOALS; ++g) {
			const ai_goal& goal = aip.goals[g];
			// A goal names its target by ship name and subsystem index, not by pointer, so the
			// index itself is the position to record. Goals still flagged for fixup are left
			// untouched.
			if (goal.ai_mode == AI_GOAL_DESTROY_SUBSYSTEM && !goal.flags[AI::Goal_Flags::Subsys_needs_fixup] &&
			    goal.target_name != nullptr && !stricmp(goal.target_name, sp->ship_name) && goal.ai_submode >= 0 &&
			    goal.ai_submode < static_cast<int>(list.size())) {
				refs.goals.push_back({a, g, goal.ai_submode});
			}
		}
	}
	for (int w = 0; w < MAX_WEAPONS; ++w) {
		const weapon& wp = Weapons[w];
		if (wp.objnum < 0) {
			continue;
		}
		const int homing = wp.homing_subsys != nullptr ? position_of(list, wp.homing_subsys) : -1;
		if (homing >= 0) {
			refs.homing.emplace_back(w, homing);
		}
		const int turret = wp.turret_subsys != nullptr ? position_of(list, wp.turret_subsys) : -1;
		if (turret >= 0) {
			refs.turrets.emplace_back(w, turret);
		}
	}
	for (int p = 0; p < 12; ++p) {
		const int pos = sp->last_targeted_subobject[p] != nullptr ? position_of(list, sp->last_targeted_subobject[p]) : -1;
		if (pos >= 0) {
			refs.last_targeted.emplace_back(p, pos);
		}
	}
	return refs;
}

// Points every reference at the new subsystem its old one became, or drops it when the new class
// has no namesake; nothing may keep pointing into the subsystems just returned to the pool.
void apply_refs(ship* sp, const subsystem_refs& refs, const TQX_vector<ship_subsys*>& new_of_old,
                const TQX_vector<int>& new_index_of_old)
{
	// A position can lie past the end of new_of_old when saving stopped early at the old class's
	// subsystem count; it then counts as having no successor.
	const auto target_of = [&](int pos) { return pos < static_cast<int>(new_of_old.size()) ? new_of_old[pos] : nullptr; };
	for (const auto& [a, pos] : refs.ai_targets) {
		ship_subsys* now = target_of(pos);
		if (now != nullptr) {
			set_targeted_subsys(&Ai_info[a], now, sp->objnum);
		} else {
			Ai_info[a].targeted_subsys = nullptr;
			Ai_info[a].targeted_subsys_parent = -1;
		}
	}
	// From the back: removing a goal may move the ones after it.
	for (auto it = refs.goals.rbegin(); it != refs.goals.rend(); ++it) {
		// The goal stores an index, so it gets the new list position instead of the pointer.
		// Without a successor the whole goal goes, since its index would otherwise pick an
		// unrelated subsystem.
		if (target_of(it->pos) != nullptr) {
			Ai_info[it->ai].goals[it->goal].ai_submode = new_index_of_old[static_cast<size_t>(it->pos)];
		} else {
			ai_remove_ship_goal(&Ai_info[it->ai], it->goal);
		}
	}
	for (const auto& [w, pos] : refs.homing) {
		Weapons[w].homing_subsys = target_of(pos);
	}
	for (const auto& [w, pos] : refs.turrets) {
		Weapons[w].turret_subsys = target_of(pos);
	}
	for (const auto& [p, pos] : refs.last_targeted) {
		sp->last_targeted_subobject[p] = target_of(pos);
	}
}

// How many countermeasures of this weapon class fit into a capacity of count_max, rounded down: 25
// units at cargo_size 2 give 12. An invalid class or a size of 0 or less gives 0, which also keeps
// the division from running on zero.
int cmeasures_of(const ship_info& si, int cmeasure_class, int count_max)
{
	if (cmeasure_class < 0 || cmeasure_class >= static_cast<int>(Weapon_info.size()) ||
	    Weapon_info[static_cast<size_t>(cmeasure_class)].cargo_size <= 0.0f) {
		return 0;
	}
	(void)si;
	return static_cast<int>(static_cast<float>(count_max) / Weapon_info[static_cast<size_t>(cmeasure_class)].cargo_size);
}
} // namespace

namespace {
struct dock_by_name {
	object* other;
	std::string name;
};

// The dock points in use, by the names the old model gives them.
TQX_vector<dock_by_name> docks_by_name(object* objp, const polymodel* pm)
{
	TQX_vector<dock_by_name> docks;
	for (dock_instance* d = objp->dock_list; d != nullptr; d = d->next) {
		const bool named = pm != nullptr && d->dockpoint_used >= 0 && d->dockpoint_used < pm->n_docks;
		// A bay index outside the old model is recorded with an empty name, and remap_docks never
		// searches for an empty name.
		docks.push_back({d->docked_objp, named ? pm->docking_bays[static_cast<size_t>(d->dockpoint_used)].name : ""});
	}
	return docks;
}

// Each docking moves to the new model's bay of the same name; without one the two part.
void remap_docks(object* objp, const TQX_vector<dock_by_name>& docks, const polymodel* pm)
{
	// Walks the recorded list rather than the ship's live dock_list, so undocking a partner cannot
	// upset the loop.
	for (const dock_by_name& d : docks) {
		dock_instance* inst = dock_find_instance(objp, d.other);
		// The two may already have parted, for instance through an undocking earlier in this loop.
		if (inst == nullptr) {
			continue;
		}
		const int index = inst->dockpoint_used;
		// The same index already carries the same name in the new model, so the docking can stay
		// as it is.
		if (pm != nullptr && index >= 0 && index < pm->n_docks &&
		    !stricmp(pm->docking_bays[static_cast<size_t>(index)].name, d.name.c_str())) {
			continue;
		}
		const int renamed = pm != nullptr && !d.name.empty() ? model_find_dock_name_index(pm, d.name.c_str()) : -1;
		if (renamed >= 0) {
			inst->dockpoint_used = renamed;
		} else {
			ai_do_objects_undocked_stuff(objp, d.other);
		}
	}
}
} // namespace

// Replaces the model and what hangs directly on it, but leaves ship_info_index and the ship's
// subsystem list to the caller. When no model is available it returns before touching radius, glow
// points or model instance.
void ship_model_change(int n, int ship_type)
{
	Assertion(n >= 0 && n < MAX_SHIPS, "n >= 0 && n < MAX_SHIPS");
	ship* sp = &Ships[n];
	ship_info* sip = &Ship_info[static_cast<size_t>(ship_type)];
	object* objp = &Objects[sp->objnum];
	sip->model_num = model_load(sip->qmf_file, sip);
	const polymodel* pm = ship_class_model(sip);
	if (pm == nullptr) {
		return;
	}
	objp->radius = pm->rad;
	sp->glow_point_bank_active.assign(static_cast<size_t>(pm->n_glow_point_banks), true);
	// A model another class loaded first links no subsystems of this class; they come from that class.
	ship_copy_subsystem_fixup(sip);
	objp->shield_quadrant.resize(4);
	sp->base_texture_anim_timestamp = _timestamp();
	// The old instance is released before its number is overwritten, as nothing else here
	// remembers it.
	if (sp->model_instance_num >= 0) {
		model_delete_instance(sp->model_instance_num);
	}
	sp->model_instance_num = model_create_instance(sp->objnum, sip->model_num);
}

// Does nothing when the class is unchanged or out of range. With by_sexp set, the ship also keeps
// its motion and its energy settings instead of starting from the new class's initial values.
void change_ship_type(int n, int ship_type, int by_sexp)
{
	Assertion(n >= 0 && n < MAX_SHIPS, "n >= 0 && n < MAX_SHIPS");
	ship* sp = &Ships[n];
	if (sp->ship_info_index == ship_type || ship_type < 0 || ship_type >= ship_info_size()) {
		return;
	}
	const ship_info& old_si = Ship_info[static_cast<size_t>(sp->ship_info_index)];
	ship_info* sip = &Ship_info[static_cast<size_t>(ship_type)];
	object* objp = &Objects[sp->objnum];
	const physics_info saved_physics = objp->phys_info;
	const int ets[3] = {sp->shield_recharge_index, sp->weapon_recharge_index, sp->engine_recharge_index};

	const float hull_max = sp->special_hitpoints > 0 ? sp->ship_max_hull_strength : old_si.max_hull_strength;
	Assertion(hull_max > 0.0f, "Ship_info[sp->ship_info_index].max_hull_strength > 0.0f");
	// Hull carries over as a share of the maximum: 50 of 200 is 0.25, which becomes 100 in a class
	// with 400. The floor of 0.01 means a ship with no hull left still gets one percent.
	const float hull_pct = hull_max > 0.0f ? std::clamp(objp->hull_strength / hull_max, 0.01f, 1.0f) : 1.0f;
	float shield_pct;
	if (sp->special_shield >= 1) {
		const float max = shield_get_max_strength(objp);
		shield_pct = max > 0.0f ? shield_get_strength(objp) / max : 1.0f;
	} else {
		// A class that recharges nothing has no fraction to keep; treat its shield as whole.
		const float capacity = old_si.max_shield_strength * old_si.max_shield_recharge;
		if (capacity > 0.0f) {
			shield_pct = shield_get_strength(objp) / capacity;
		} else {
			shield_pct = old_si.flags[Ship::Info_Flags::Intrinsic_no_shields] || sp->ship_max_shield_strength == 0.0f ||
			                     old_si.max_shield_strength > 0.0f
			                 ? 1.0f
			                 : 0.0f;
		}
	}
	shield_pct = std::clamp(shield_pct, 0.0f, 1.0f);

	// Fixes the numbering that all recorded positions refer to. After the deletion below these
	// pointers are stale and only the positions may be used.
	TQX_vector<const ship_subsys*> old_list;
	for (const ship_subsys& ss : sp->subsys_list) {
		old_list.push_back(&ss);
	}
	const subsystem_refs refs = collect_refs(sp, old_list);
	TQX_vector<saved_subsystem> saved;
	for (const ship_subsys& ss : sp->subsys_list) {
		if (static_cast<int>(saved.size()) >= old_si.n_subsystems) {
			Warning(LOCATION, "Subsystem mismatch while changing ship class from '%s' to '%s'!", old_si.name, sip->name);
			break;
		}
		const float pct = ss.max_hits > 0.0f ? std::clamp(ss.current_hits / ss.max_hits, 0.0f, 1.0f) : 0.0f;
		saved.push_back({ss.system_info->subobj_name, pct});
	}
	const float old_fuel_capacity = old_si.afterburner_fuel_capacity;
	const int old_cmeasure_max = old_si.cmeasure_max;
	// dockpoint_used indexes the old model's bays, so the names are looked up before the class
	// changes.
	const TQX_vector<dock_by_name> docks = docks_by_name(objp, model_get(old_si.model_num));

	ship_model_change(n, ship_type);
	sp->ship_info_index = ship_type;
	// Only a ship still using its old class's parameters takes the new ones; a setting of its own
	// survives. The warp-out parameters follow the same rule.
	if (sp->warpin_params_index == old_si.warpin_params_index) {
		sp->warpin_params_index = sip->warpin_params_index;
	}
	if (sp->warpout_params_index == old_si.warpout_params_index) {
		sp->warpout_params_index = sip->warpout_params_index;
	}
	// A running warp keeps its effect; the class's own effects replace them otherwise.
	if (!sp->is_arriving() && !sp->flags[Ship::Ship_Flags::Depart_warp]) {
		ship_set_warp_effects(objp);
	}
	sp->ship_max_hull_strength = sp->special_hitpoints >= 1 ? static_cast<float>(sp->special_hitpoints) : sip->max_hull_strength;
	objp->hull_strength = hull_pct * sp->ship_max_hull_strength;
	sp->max_shield_recharge = sip->max_shield_recharge;
	sp->ship_max_shield_strength = sp->special_shield >= 0 ? static_cast<float>(sp->special_shield) : sip->max_shield_strength;
	// Applied after the new shield maximum and recharge limit are set, so the fraction scales the
	// new class's shield.
	shield_set_strength(objp, shield_pct * shield_get_max_strength(objp));
	sp->max_weapon_regen_per_second = sip->max_weapon_regen_per_second;
	sp->max_shield_regen_per_second = sip->max_shield_regen_per_second;
	sp->autoaim_fov = sip->autoaim_fov;
	sp->armor_type_idx = sip->armor_type_idx;
	sp->shield_armor_type_idx = sip->shield_armor_type_idx;
	sp->collision_damage_type_idx = sip->collision_damage_type_idx;
	sp->debris_damage_type_idx = sip->debris_damage_type_idx;

	ship_subsystems_delete(sp);
	subsys_set(sp->objnum, 0);
	// Both tables are indexed by old position; nullptr and -1 mean that no new subsystem took
	// over.
	TQX_vector<ship_subsys*> new_of_old(saved.size(), nullptr);
	TQX_vector<int> new_index_of_old(saved.size(), -1);
	int new_index = 0;
	for (ship_subsys& ss : sp->subsys_list) {
		for (size_t k = 0; k < saved.size(); ++k) {
			const saved_subsystem& old = saved[k];
			if (!subsystem_stricmp(ss.system_info->subobj_name, old.name.c_str())) {
				// Health moves as a fraction: 0.4 of a new maximum of 150 gives 60 hits. A new
				// subsystem without an old namesake keeps the hits it was built with.
				ss.current_hits = ss.max_hits * old.fraction;
				// When several new subsystems match the same old one, each gets its health, but
				// references go to the first.
				if (new_of_old[k] == nullptr) {
					new_of_old[k] = &ss;
					new_index_of_old[k] = new_index;
				}
				break;
			}
		}
		++new_index;
	}
	apply_refs(sp, refs, new_of_old, new_index_of_old);
	// Follows the restoring of the hits, so that the recalculation works from the restored values.
	ship_recalc_subsys_strength(sp);

	remap_docks(objp, docks, model_get(sip->model_num));

	// Keeps the amount of fuel burned, not the fraction: 70 left of 100 means 30 burned, so a
	// capacity of 200 leaves 170 and one of 20 leaves 0.
	sp->afterburner_fuel = std::max(0.0f, sip->afterburner_fuel_capacity - (old_fuel_capacity - sp->afterburner_fuel));
	if (Countermeasures_use_capacity) {
		// Likewise for countermeasures, with both maxima first converted from capacity to pieces.
		// At size 2, an old capacity of 30 holds 15; with 10 left, 5 are used, and a new capacity
		// of 40 leaves 20 - 5 = 15.
		const int used = cmeasures_of(old_si, sp->current_cmeasure, old_cmeasure_max) - sp->cmeasure_count;
		sp->cmeasure_count = std::max(0, cmeasures_of(*sip, sp->current_cmeasure, sip->cmeasure_max) - used);
	} else {
		// Without capacities the maxima are plain counts: 10 left of 15 becomes 20 when the new
		// maximum is 25.
		sp->cmeasure_count = std::max(0, sip->cmeasure_max + sp->cmeasure_count - old_cmeasure_max);
	}
	ship_set_default_weapons(sp, sip);
	physics_ship_init(objp);
	ets_init_ship(objp);
	if (by_sexp) {
		// Only the fields describing current motion and thrust are put back; the rest of phys_info
		// stays as physics_ship_init left it for the new class.
		objp->phys_info.desired_rotvel = saved_physics.desired_rotvel;
		objp->phys_info.desired_vel = saved_physics.desired_vel;
		objp->phys_info.fspeed = saved_physics.fspeed;
		objp->phys_info.heading = saved_physics.heading;
		objp->phys_info.last_rotmat = saved_physics.last_rotmat;
		objp->phys_info.prev_ramp_vel = saved_physics.prev_ramp_vel;
		objp->phys_info.rotvel = saved_physics.rotvel;
		objp->phys_info.speed = saved_physics.speed;
		objp->phys_info.vel = saved_physics.vel;
		objp->phys_info.linear_thrust = saved_physics.linear_thrust;
		objp->phys_info.rotational_thrust = saved_physics.rotational_thrust;
		set_recharge_rates(objp, ets[0], ets[1], ets[2]);
	}
	if (sp->ai_index >= 0) {
		Ai_info[sp->ai_index].ai_class = sip->ai_class;
		sp->weapons.ai_class = sip->ai_class;
	}
	// Sets the ship flag if the new class has the trait and removes it if only the old class had
	// it. If neither has it, the flag was given to this ship alone and stays.
	const auto carry = [&](Ship::Info_Flags cls, Ship::Ship_Flags flag) {
		if (sip->flags[cls]) {
			sp->flags.set(flag);
		} else if (old_si.flags[cls]) {
			sp->flags.remove(flag);
		}
	};
	// A negative bitmap_id with a file name means the trail is not loaded yet; it is loaded before
	// the afterburners are set up.
	if (sip->afterburner_trail.bitmap_id < 0 && sip->afterburner_trail.filename[0] != '\0') {
		generic_bitmap_load(&sip->afterburner_trail);
	}
	ship_init_afterburners(sp);
	carry(Ship::Info_Flags::Stealth, Ship::Ship_Flags::Stealth);
	carry(Ship::Info_Flags::Ship_class_dont_collide_invis, Ship::Ship_Flags::Dont_collide_invis);
	carry(Ship::Info_Flags::No_ets, Ship::Ship_Flags::No_ets);
	// A ship that had no secondary bank selected gets the first one if it now has any.
	if (sp->weapons.num_secondary_banks > 0 && sp->weapons.current_secondary_bank == -1) {
		sp->weapons.current_secondary_bank = 0;
	}
	ship_assign_sound(sp);
	if (sp->wingnum >= 0 && sp->wingnum < Num_wings) {
		hud_wingman_status_set_index(&Wings[sp->wingnum], sp, mission_parse_get_parse_object(sp->ship_name));
	}
}
