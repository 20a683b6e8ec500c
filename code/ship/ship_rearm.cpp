// A docked support ship's rearm and repair step, its time estimate, the choice of the support
// ship that answers a call, and whether a class's bank takes a weapon.

#include "ship/ship.h"

#include "ai/ai.h"
#include "hud/hud.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "weapon/weapon.h"

#include <algorithm>

namespace {
// Support restores subsystems fully and leaves the hull alone.
constexpr float Max_subsys_repair_pct = 100.0f;

// When each ship's service may end; kept here until the AI record carries it.
int Rearm_release_delay[MAX_SHIPS] = {};

// Turns any index outside the table, such as -1, into null, so callers need test only one pointer.
const weapon_info* weapon_of(int index)
{
	return index >= 0 && index < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(index)]
	                                                                   : nullptr;
}

// A team's rounds left of a weapon class: -1 unlimited, 0 none.
int get_mission_rearm_pool_for_weapon(int weapon_class, int team)
{
	const weapon_info* wip = weapon_of(weapon_class);
	if (wip == nullptr || wip->disallow_rearm) {
		return 0;
	}
	// Stock is counted only when the mission limits it and the team has a pool of its own;
	// otherwise the weapon is unlimited. As that is -1, callers must compare with 0 and not test
	// for a positive count.
	if (!The_mission.flags[Mission::Mission_Flags::Limited_support_rearm_pool] || team < 0 || team >= Num_teams ||
	    team >= 2) {
		return -1;
	}
	const support_ship_info& support = The_mission.support_ships;
	const auto& pool = support.rearm_weapon_pool[team];
	const auto it = pool.find(weapon_class);
	// A weapon without an entry of its own still has the mission's default amount.
	return it != pool.end() ? it->second : support.rearm_pool_default();
}

// Unlimited stock is left alone, and the count never drops below 0. The first draw creates the
// weapon's entry: with a default of 20 and an amount of 4, 16 is stored, and later lookups find
// that instead of the default.
void use_mission_rearm_pool_for_weapon(int weapon_class, int amount, int team)
{
	if (!The_mission.flags[Mission::Mission_Flags::Limited_support_rearm_pool] || amount <= 0 ||
	    weapon_of(weapon_class) == nullptr || team < 0 || team >= Num_teams || team >= 2) {
		return;
	}
	const int value = get_mission_rearm_pool_for_weapon(weapon_class, team);
	if (value < 0) {
		return;
	}
	const int left = std::max(0, value - amount);
	if (left != value) {
		The_mission.support_ships.rearm_weapon_pool[team][weapon_class] = left;
	}
}

// Returns the first weapon in Player_weapon_precedence that differs from the current one, is of
// the right kind, is allowed in the bank and is still in store, or -1. Secondary banks are
// numbered after the primary ones in the class's bank lists, hence the added
// MAX_SHIP_PRIMARY_BANKS.
int find_precedence_rearm_weapon(const ship* shipp, int bank, bool secondary)
{
	Assertion(shipp != nullptr, "ship pointer cannot be null");
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const int current = secondary ? shipp->weapons.secondary_bank_weapons[bank] : shipp->weapons.primary_bank_weapons[bank];
	for (const int cls : Player_weapon_precedence) {
		const weapon_info* wip = weapon_of(cls);
		if (wip == nullptr || cls == current) {
			continue;
		}
		const bool kind = secondary ? wip->subtype == WP_MISSILE : wip->wi_flags[Weapon::Info_Flags::Ballistic];
		if (kind && ship_class_bank_allows_weapon(sip, secondary ? bank + MAX_SHIP_PRIMARY_BANKS : bank, cls) &&
		    get_mission_rearm_pool_for_weapon(cls, shipp->team) != 0) {
			return cls;
		}
	}
	return -1;
}

// An empty bank whose weapon ran out takes the first weapon of the precedence list still in store,
// loaded from nothing.
bool maybe_swap_to_precedence_rearm_weapon(ship* shipp, int bank, bool secondary)
{
	const int cls = find_precedence_rearm_weapon(shipp, bank, secondary);
	if (cls < 0) {
		return false;
	}
	ship_weapon& swp = shipp->weapons;
	if (secondary) {
		swp.secondary_bank_weapons[bank] = cls;
		// The full count depends on the weapon, so it is worked out anew for the one swapped in.
		// With the ammo at 0, rearm_bank then fills the bank in its usual timed batches and
		// charges them to the pool.
		swp.secondary_bank_start_ammo[bank] = get_max_ammo_count_for_bank(shipp->ship_info_index, bank, cls);
		swp.secondary_bank_ammo[bank] = 0;
	} else {
		swp.primary_bank_weapons[bank] = cls;
		swp.primary_bank_start_ammo[bank] = get_max_ammo_count_for_primary_bank(shipp->ship_info_index, bank, cls);
		swp.primary_bank_ammo[bank] = 0;
	}
	return true;
}

// One batch for a bank below its start count, drawn from the team's pool; true when the bank is
// full or cannot be filled.
bool rearm_bank(ship* shipp, int bank, bool secondary)
{
	ship_weapon& swp = shipp->weapons;
	int* weapons = secondary ? swp.secondary_bank_weapons : swp.primary_bank_weapons;
	int* ammo = secondary ? swp.secondary_bank_ammo : swp.primary_bank_ammo;
	int* start = secondary ? swp.secondary_bank_start_ammo : swp.primary_bank_start_ammo;
	int* rearm_time = secondary ? swp.secondary_bank_rearm_time : swp.primary_bank_rearm_time;
	// A bank without a weapon, or already full, reports true so that it does not hold up the end
	// of the service.
	if (weapon_of(weapons[bank]) == nullptr || ammo[bank] >= start[bank]) {
		return true;
	}
	int pool = get_mission_rearm_pool_for_weapon(weapons[bank], shipp->team);
	if (pool == 0) {
		// Only a bank that is quite empty may change weapon; one with rounds left keeps them and
		// counts as finished.
		if (!The_mission.support_ships.allow_rearm_weapon_precedence || ammo[bank] > 0 ||
		    !maybe_swap_to_precedence_rearm_weapon(shipp, bank, secondary)) {
			return true;
		}
		pool = get_mission_rearm_pool_for_weapon(weapons[bank], shipp->team);
	}
	const weapon_info* wip = weapon_of(weapons[bank]);
	// The last batch is still being loaded, so the bank is not done but gets nothing this frame.
	if (!timestamp_elapsed(rearm_time[bank])) {
		return false;
	}
	rearm_time[bank] = timestamp(static_cast<int>(wip->rearm_rate * 1000.0f));
	int amount = std::max(wip->reloaded_per_batch, 1);
	if (pool > 0) {
		amount = std::min(amount, pool);
	}
	// The batch is limited by the pool and then by the room left. With 18 of 20 rounds, a batch of
	// 4 and 10 in store, 2 are loaded and the pool falls to 8.
	amount = std::min(amount, start[bank] - ammo[bank]);
	if (amount <= 0) {
		return true;
	}
	const int before = ammo[bank];
	ammo[bank] = std::min(start[bank], ammo[bank] + amount);
	use_mission_rearm_pool_for_weapon(weapons[bank], ammo[bank] - before, shipp->team);
	// False even when this batch filled the bank; the next call finds it full and returns true.
	return false;
}
} // namespace

// Called once a frame while the service lasts, it returns 1 in the frame the service ends and 0
// before that, or when the object is no ship. Shields are restored alongside the rest, but banks
// wait until no subsystem needs repair.
int ship_do_rearm_frame(object* objp, float frametime)
{
	ship* shipp = ship_of(objp);
	const ship_info* sip = ship_info_of(objp);
	if (shipp == nullptr || sip == nullptr) {
		return 0;
	}
	ship_weapon& swp = shipp->weapons;
	if (shipp->flags[Ship::Ship_Flags::Warp_broken]) {
		shipp->flags.remove(Ship::Ship_Flags::Warp_broken);
	}
	const weapon_info* cm = weapon_of(sip->cmeasure_type);
	// With capacity in use, the count is the class's maximum divided by the size of one
	// countermeasure: 30 at a size of 2 gives 15. A missing type or a size of 0 gives none, which
	// also avoids dividing by 0.
	shipp->cmeasure_count = !Countermeasures_use_capacity ? sip->cmeasure_max
	                        : cm != nullptr && cm->cargo_size > 0.0f
	                            ? static_cast<int>(static_cast<float>(sip->cmeasure_max) / cm->cargo_size)
	                            : 0;
	const float shield_max = shield_get_max_strength(shipp);
	// The repair rate is the share of full shield strength restored per second: 500 points at a
	// rate of 0.1 gain 1 point in a frame of 0.02 seconds.
	if (!objp->flags[Object::Object_Flags::No_shields] && shield_get_strength(objp) < shield_max) {
		shield_set_strength(objp, std::min(shield_max, shield_get_strength(objp) +
		                                                   shipp->ship_max_shield_strength * frametime * sip->sup_shield_repair_rate));
	}
	// One subsystem a frame, from a budget set by the hull.
	float budget = shipp->ship_max_hull_strength * frametime * sip->sup_subsys_repair_rate;
	bool subsystems_done = true;
	for (ship_subsys& ss : shipp->subsys_list) {
		const float ceiling = ss.max_hits * 0.01f * Max_subsys_repair_pct;
		// A repair rate of 0 leaves no budget, so damaged subsystems are passed over and do not
		// block the banks or the end of the service.
		if (ceiling > ss.current_hits && budget > 0.0f) {
			subsystems_done = false;
			const float delta = std::min(ceiling - ss.current_hits, budget);
			const bool was_destroyed = ss.current_hits <= 0.0f;
			ss.current_hits = std::min(ceiling, ss.current_hits + delta);
			if (was_destroyed && ss.current_hits > 0.0f) {
				ship_update_subsys_sounds(shipp, &ss);
			}
			const int type = ss.system_info->type;
			if (!ss.flags[Ship::Subsystem_Flags::No_aggregate] && type >= 0 && type < SUBSYSTEM_MAX) {
				ship_subsys_info& info = shipp->subsys_info[type];
				// The ship keeps a total per subsystem type, so it has to grow by the same delta
				// as the subsystem itself.
				info.aggregate_current_hits = std::min(info.aggregate_max_hits, info.aggregate_current_hits + delta);
			}
			// Any repair to an engine ends the disabled state; it need not be whole first.
			if (type == SUBSYSTEM_ENGINE && shipp->flags[Ship::Ship_Flags::Disabled]) {
				shipp->flags.remove(Ship::Ship_Flags::Disabled);
				ship_reset_disabled_physics(objp, shipp->ship_info_index);
			}
			break;
		}
	}
	bool banks_done = true;
	if (subsystems_done) {
		for (int i = 0; i < swp.num_secondary_banks; ++i) {
			// &= does not short-circuit, so every bank gets its step in the same frame even when
			// an earlier one is unfinished.
			banks_done &= rearm_bank(shipp, i, true);
		}
		for (int i = 0; i < swp.num_primary_banks; ++i) {
			const weapon_info* wip = weapon_of(swp.primary_bank_weapons[i]);
			if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Ballistic]) {
				banks_done &= rearm_bank(shipp, i, false);
			}
		}
	} else {
		banks_done = false;
	}
	// A class whose shields are not repaired counts as full, or its service could never end.
	const bool shields_full = objp->flags[Object::Object_Flags::No_shields] || shield_get_strength(objp) >= shield_max ||
	                          sip->sup_shield_repair_rate == 0.0f;
	if (subsystems_done && shields_full) {
		// 0 means that no delay is running. The delay starts once subsystems and shields are done
		// and is pushed back while a bank is still loading, so the service ends 1.2 seconds after
		// the last bank was found unfinished. It is then cleared for the next service.
		int& release = Rearm_release_delay[objp->instance];
		if (release == 0) {
			release = timestamp(1200);
		}
		if (banks_done && timestamp_elapsed(release)) {
			release = 0;
			return 1;
		}
		if (!banks_done) {
			release = timestamp(1200);
		}
	}
	return 0;
}

// Adds up the closing delay of 1.2 seconds, the shields and the subsystems; loading the banks is
// not counted. Half of a 500 point shield at a rate of 0.1 adds 250 / 50 = 5 seconds. A rate of 0
// adds nothing, which also avoids dividing by it.
float ship_calculate_rearm_duration(const object* objp)
{
	const ship* shipp = ship_of(objp);
	const ship_info* sip = ship_info_of(objp);
	if (shipp == nullptr || sip == nullptr) {
		return 0.0f;
	}
	float total = 1.2f;
	const float shield_max = shield_get_max_strength(shipp);
	if (sip->sup_shield_repair_rate > 0.0f && shield_max > 0.0f) {
		total += (shield_max - shield_get_strength(objp)) / (shield_max * sip->sup_shield_repair_rate);
	}
	for (const ship_subsys& ss : const_cast<ship*>(shipp)->subsys_list) {
		const float ceiling = ss.max_hits * 0.01f * Max_subsys_repair_pct;
		if (ceiling > ss.current_hits && sip->sup_subsys_repair_rate > 0.0f && ss.max_hits > 0.0f) {
			total += (ceiling - ss.current_hits) / (ss.max_hits * sip->sup_subsys_repair_rate);
		}
	}
	return total;
}

// Returns 1 with the nearest usable support ship of the requester's team, 0 when the team has
// none, and 4 when it has some but all are dying or departing. ship_we_found may be null and is
// written only with 1.
int ship_find_repair_ship(const object* requester_obj, object** ship_we_found)
{
	Assertion(requester_obj->type == OBJ_SHIP, "requester_obj not a ship. Has type of %08x", requester_obj->type);
	const int team = Ships[requester_obj->instance].team;
	int count = 0;
	object* nearest = nullptr;
	float nearest_dist = 0.0f;
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		object* objp = &Objects[so->objnum];
		const ship* sp = ship_of(objp);
		if (objp->flags[Object::Object_Flags::Should_be_dead] || sp == nullptr || sp->team != team ||
		    !Ship_info[static_cast<size_t>(sp->ship_info_index)].flags[Ship::Info_Flags::Support]) {
			continue;
		}
		// Counted before the dying test, since this is what tells result 4 from result 0.
		++count;
		if (sp->is_dying_or_departing()) {
			continue;
		}
		const float dist = vm_vec_dist(&objp->pos, &requester_obj->pos);
		if (nearest == nullptr || dist < nearest_dist) {
			nearest = objp;
			nearest_dist = dist;
		}
	}
	if (count == 0) {
		return 0;
	}
	if (nearest != nullptr) {
		if (ship_we_found != nullptr) {
			*ship_we_found = nearest;
		}
		return 1;
	}
	return 4;
}

// A bank marked as restricted goes by its own list alone; the others use the list of the whole
// class. bank counts primaries first and then secondaries, and weapon_class is not checked, so it
// must be a valid index.
bool ship_class_bank_allows_weapon(const ship_info* sip, int bank, int weapon_class)
{
	if (bank >= 0 && bank < static_cast<int>(sip->restricted_loadout_flag.size()) &&
	    sip->restricted_loadout_flag[static_cast<size_t>(bank)] != 0 &&
	    bank < static_cast<int>(sip->allowed_bank_restricted_weapons.size())) {
		return sip->allowed_bank_restricted_weapons[static_cast<size_t>(bank)][weapon_class] != 0;
	}
	return sip->allowed_weapons[weapon_class] != 0;
}
