// Turning parse objects into live ships: the ship itself with the values the file gave it, its
// flags, subsystem damage and loadout, its start state; and the ships present at mission start.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/ai.h"
#include "fireball/fireballs.h"
#include "hud/hudescort.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionhotkey.h"
#include "playerman/player.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "parse/sexp.h"
#include "parse/string_utils.h"
#include "scripting/ship_hooks.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

namespace {

using PF = Mission::Parse_Object_Flags;
using OF = Object::Object_Flags;
using SF = Ship::Ship_Flags;
using AF = AI::AI_Flags;

// What a parse object flag sets on the created ship; NUM_VALUES: nothing of that kind.
struct flag_target {
	PF parse;
	OF object = OF::NUM_VALUES;
	SF ship = SF::NUM_VALUES;
	AF ai = AF::NUM_VALUES;
};
// This helper and the two after it fill one of the three target columns and leave the others at
// NUM_VALUES, so a table row sets one kind of flag.
constexpr flag_target O(PF p, OF o)
{
	return {p, o, SF::NUM_VALUES, AF::NUM_VALUES};
}
constexpr flag_target S(PF p, SF s)
{
	return {p, OF::NUM_VALUES, s, AF::NUM_VALUES};
}
constexpr flag_target A(PF p, AF a)
{
	return {p, OF::NUM_VALUES, SF::NUM_VALUES, a};
}

// Applied by resolve_parse_flags. The prefix of the parse flag does not decide the target:
// OF_Force_shields_on sets a ship flag. SF_Locked and OF_No_collide have no row, because the first
// sets two flags and the second clears one; they are handled after the loop.
const flag_target Parse_object_flag_targets[] = {
	O(PF::OF_Protected, OF::Protected), O(PF::OF_No_shields, OF::No_shields), O(PF::OF_Player_start, OF::Player_ship),
	O(PF::OF_Invulnerable, OF::Invulnerable), O(PF::OF_Beam_protected, OF::Beam_protected),
	O(PF::OF_Flak_protected, OF::Flak_protected), O(PF::OF_Laser_protected, OF::Laser_protected),
	O(PF::OF_Missile_protected, OF::Missile_protected), O(PF::Orvath_warp_in, OF::Special_warpin),
	O(PF::OF_Targetable_as_bomb, OF::Targetable_as_bomb), O(PF::OF_Immobile, OF::Immobile),
	O(PF::OF_Dont_change_position, OF::Dont_change_position),
	O(PF::OF_Dont_change_orientation, OF::Dont_change_orientation),
	O(PF::OF_Attackable_if_no_collide, OF::Attackable_if_no_collide),

	S(PF::SF_Cargo_known, SF::Cargo_revealed), S(PF::SF_Ignore_count, SF::Ignore_count),
	S(PF::SF_Reinforcement, SF::Reinforcement), S(PF::SF_Escort, SF::Escort),
	S(PF::SF_No_arrival_music, SF::No_arrival_music), S(PF::SF_No_arrival_warp, SF::No_arrival_warp),
	S(PF::SF_No_departure_warp, SF::No_departure_warp), S(PF::SF_Hidden_from_sensors, SF::Hidden_from_sensors),
	S(PF::SF_Scannable, SF::Scannable), S(PF::SF_Red_alert_store_status, SF::Red_alert_store_status),
	S(PF::SF_Vaporize, SF::Vaporize), S(PF::SF_Stealth, SF::Stealth),
	S(PF::SF_Friendly_stealth_invis, SF::Friendly_stealth_invis), S(PF::SF_Dont_collide_invis, SF::Dont_collide_invis),
	S(PF::SF_Primitive_sensors, SF::Primitive_sensors), S(PF::SF_No_subspace_drive, SF::No_subspace_drive),
	S(PF::SF_Nav_carry_status, SF::Navpoint_carry), S(PF::SF_Affected_by_gravity, SF::Affected_by_gravity),
	S(PF::SF_Toggle_subsystem_scanning, SF::Toggle_subsystem_scanning),
	S(PF::SF_No_builtin_messages, SF::No_builtin_messages), S(PF::SF_Primaries_locked, SF::Primaries_locked),
	S(PF::SF_Secondaries_locked, SF::Secondaries_locked), S(PF::SF_No_death_scream, SF::No_death_scream),
	S(PF::SF_Always_death_scream, SF::Always_death_scream), S(PF::SF_Nav_needslink, SF::Navpoint_needslink),
	S(PF::SF_Hide_ship_name, SF::Hide_ship_name), S(PF::SF_Set_class_dynamically, SF::Set_class_dynamically),
	S(PF::SF_Lock_all_turrets_initially, SF::Lock_all_turrets_initially),
	S(PF::SF_Afterburner_locked, SF::Afterburner_locked), S(PF::OF_Force_shields_on, SF::Force_shields_on),
	S(PF::SF_No_ets, SF::No_ets), S(PF::SF_Cloaked, SF::Cloaked), S(PF::SF_Ship_locked, SF::Ship_locked),
	S(PF::SF_Weapons_locked, SF::Weapons_locked), S(PF::SF_Scramble_messages, SF::Scramble_messages),
	S(PF::SF_No_disabled_self_destruct, SF::No_disabled_self_destruct),
	S(PF::SF_Hide_mission_log, SF::Hide_mission_log),
	S(PF::SF_Same_arrival_warp_when_docked, SF::Same_arrival_warp_when_docked),
	S(PF::SF_Same_departure_warp_when_docked, SF::Same_departure_warp_when_docked),
	S(PF::SF_Fail_sound_locked_primary, SF::Fail_sound_locked_primary),
	S(PF::SF_Fail_sound_locked_secondary, SF::Fail_sound_locked_secondary),
	S(PF::SF_Aspect_immune, SF::Aspect_immune),
	S(PF::SF_Cannot_perform_scan_hide_cargo, SF::Cannot_perform_scan_hide_cargo),
	S(PF::SF_Cannot_perform_scan_show_cargo, SF::Cannot_perform_scan_show_cargo),
	S(PF::SF_No_targeting_limits, SF::No_targeting_limits), S(PF::SF_No_scanned_cargo, SF::No_scanned_cargo),
	S(PF::SF_Dock_leader, SF::Dock_leader), S(PF::SF_Warp_broken, SF::Warp_broken),
	S(PF::SF_Warp_never, SF::Warp_never), S(PF::SF_Has_display_name, SF::Has_display_name),
	S(PF::SF_From_player_wing, SF::From_player_wing),

	A(PF::AIF_Kamikaze, AF::Kamikaze), A(PF::AIF_No_dynamic, AF::No_dynamic),
};

// False while the mission is still being set up, which separates the ships present at the start
// from those that arrive later.
bool mission_running()
{
	return (Game_mode & GM_IN_MISSION) != 0;
}

// Rounds half away from zero, as the ammunition counts of the file are meant.
int round_half_away(float v)
{
	// 2.5 becomes 3 and -2.5 becomes -3, where a plain cast would give 2 and -2.
	return static_cast<int>(std::lround(v));
}

// Gives -1 for an object that is not in Parse_objects, such as Support_ship_pobj; check_registry
// relies on that.
int pobject_index(const p_object* pobjp)
{
	const auto n = pobjp - Parse_objects.data();
	return (n >= 0 && n < static_cast<std::ptrdiff_t>(Parse_objects.size())) ? static_cast<int>(n) : -1;
}

// The banks of one status entry into a ship's or turret's weapons.
void apply_banks(ship* shipp, const ship_info* sip, ship_weapon* wp, const subsys_status& sss, bool whole_ship,
                 const char* target_name)
{
	// The first element tells whether the whole bank list is to be left alone. Otherwise the
	// filled banks are packed to the front, so 4, -1, 7 becomes 4, 7 with a count of 2, and the
	// slots after them are set to -1.
	if (sss.primary_banks[0] != SUBSYS_STATUS_NO_CHANGE) {
		int count = 0;
		for (int bank : sss.primary_banks) {
			if (bank >= 0) {
				wp->primary_bank_weapons[count++] = bank;
			}
		}
		// A ship is held to the bank count of its class. That count says nothing about a turret,
		// so a turret's is not cut.
		if (whole_ship && count > sip->num_primary_banks) {
			count = sip->num_primary_banks;
		}
		for (int i = count; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
			wp->primary_bank_weapons[i] = -1;
		}
		wp->num_primary_banks = count;
	}
	// Runs also when the bank list was left alone, so the ammunition percentage then applies to
	// the weapons the banks already had. Primaries that are not ballistic are passed over.
	for (int i = 0; i < wp->num_primary_banks && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		const int weapon = wp->primary_bank_weapons[i];
		if (weapon < 0 || weapon >= static_cast<int>(Weapon_info.size()) ||
		    !Weapon_info[static_cast<size_t>(weapon)].wi_flags[Weapon::Info_Flags::Ballistic]) {
			continue;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(weapon)];
		const int capacity = whole_ship ? sip->primary_bank_ammo_capacity[i] : wp->primary_bank_capacity[i];
		// The percentage is taken of the capacity first and the result divided by the cargo size
		// after, with a rounding at each step: 50 per cent of 25 is 12.5, so 13, and at a cargo
		// size of 2 that is 6.5, so 7 rounds.
		const int amount = round_half_away(static_cast<float>(sss.primary_ammo[i]) / 100.0f * static_cast<float>(capacity));
		// Guards the division below; the bank is left empty instead.
		if (wip.cargo_size <= 0.0f) {
			Warning(LOCATION, "Primary weapon cargo size <= 0. Ship (%s) Subsystem (%s) Bank (%i) Weapon (%s)",
			        shipp->ship_name, target_name, i, wip.name);
			wp->primary_bank_ammo[i] = 0;
			continue;
		}
		wp->primary_bank_ammo[i] = round_half_away(static_cast<float>(amount) / wip.cargo_size);
	}

	if (sss.secondary_banks[0] != SUBSYS_STATUS_NO_CHANGE) {
		int count = 0;
		for (int bank : sss.secondary_banks) {
			if (bank >= 0) {
				wp->secondary_bank_weapons[count++] = bank;
			}
		}
		if (whole_ship && count > sip->num_secondary_banks) {
			count = sip->num_secondary_banks;
		}
		for (int i = count; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
			wp->secondary_bank_weapons[i] = -1;
		}
		wp->num_secondary_banks = count;
	}
	for (int i = 0; i < wp->num_secondary_banks && i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		const int weapon = wp->secondary_bank_weapons[i];
		if (weapon < 0 || weapon >= static_cast<int>(Weapon_info.size())) {
			continue;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(weapon)];
		// A secondary that uses no ammunition is given 0. The others are counted without the test
		// for Ballistic that primaries go through.
		if (wip.wi_flags[Weapon::Info_Flags::SecondaryNoAmmo]) {
			wp->secondary_bank_ammo[i] = 0;
			continue;
		}
		const int capacity = whole_ship ? sip->secondary_bank_ammo_capacity[i] : wp->secondary_bank_capacity[i];
		const int amount =
			round_half_away(static_cast<float>(sss.secondary_ammo[i]) / 100.0f * static_cast<float>(capacity));
		if (wip.cargo_size <= 0.0f) {
			Warning(LOCATION, "Secondary weapon cargo size <= 0. Ship (%s) Subsystem (%s) Bank (%i) Weapon (%s)",
			        shipp->ship_name, target_name, i, wip.name);
			wp->secondary_bank_ammo[i] = 0;
			continue;
		}
		wp->secondary_bank_ammo[i] = round_half_away(static_cast<float>(amount) / wip.cargo_size);
	}
}

// Needs the ship's flags and hull maximum in place, so it runs after resolve_parse_flags.
// subsys_index is where the object's entries start in Subsys_status; a negative one means there
// are none, and an entry past the end is skipped.
void apply_subsys_status(p_object* pobjp, ship* shipp, const ship_info* sip)
{
	if (pobjp->subsys_index < 0) {
		return;
	}
	// Last to first, so that of two entries for one subsystem the earlier one wins.
	for (int i = pobjp->subsys_count - 1; i >= 0; --i) {
		const size_t at = static_cast<size_t>(pobjp->subsys_index + i);
		if (at >= Subsys_status.size()) {
			continue;
		}
		const subsys_status& sss = Subsys_status[at];
		// "Pilot" stands for the ship's own weapons, not for a subsystem, so its entry changes
		// banks and ammunition but does no damage.
		if (!stricmp(sss.name, "Pilot")) {
			apply_banks(shipp, sip, &shipp->weapons, sss, true, sss.name);
			continue;
		}
		ship_subsys* ss = ship_get_subsys(shipp, sss.name);
		if (ss == nullptr) {
			Warning(LOCATION, "Unable to find '%s' in the ship %s (class %s) subsys_list!", sss.name, shipp->ship_name,
			        sip->name);
			continue;
		}
		apply_banks(shipp, sip, &ss->weapons, sss, false, sss.name);
		// Reached for turrets that have a status entry; one without an entry is not locked here.
		if (shipp->flags[SF::Lock_all_turrets_initially] && ss->system_info != nullptr &&
		    ss->system_info->type == SUBSYSTEM_TURRET) {
			ss->weapons.flags.set(Ship::Weapon_Flags::Turret_Lock);
		}
		const float class_hull = sip->max_hull_strength > 0.0f ? sip->max_hull_strength : 1.0f;
		const float max_strength = ss->system_info != nullptr ? ss->system_info->max_subsys_strength : ss->max_hits;
		// With system_info present this starts again from its strength, not from max_hits, which
		// parse_create_object_sub may already have scaled; scaling that again would count the hull
		// ratio twice. A strength of 200 on a ship with 1500 hull, in a class with 1000, gives
		// 300.
		ss->max_hits = max_strength * shipp->ship_max_hull_strength / class_hull;
		// percent is the damage, not what is left: 25 on a maximum of 300 leaves 75 per cent, or
		// 225 hits, and takes 75 off the aggregate.
		const float left = 100.0f - sss.percent;
		const float new_hits = ss->max_hits * left / 100.0f;
		if (!ss->flags[Ship::Subsystem_Flags::No_aggregate] && ss->system_info != nullptr) {
			shipp->subsys_info[ss->system_info->type].aggregate_current_hits -= ss->max_hits - new_hits;
		}
		// Below half a per cent left the subsystem counts as destroyed.
		ss->current_hits = left < 0.5f ? 0.0f : new_hits;
		ss->subsys_cargo_name = sss.subsys_cargo_name;
		strcpy_s(ss->subsys_cargo_title, sss.subsys_cargo_title);
		if (sss.ai_class != SUBSYS_STATUS_NO_CHANGE) {
			ss->weapons.ai_class = sss.ai_class;
		}
		ss->turret_animation_position = MA_POS_NOT_SET;
		ss->turret_animation_done_time = 0;
	}
}

// Needs the ship's maxima copied and its status entries applied. Hull is a percentage of the
// ship's own maximum, so 50 on a maximum of 800 gives 400. The shield percentage is applied to
// each quadrant and scaled by max_shield_recharge as well.
void set_initial_state(p_object* pobjp, object* objp, ship* shipp, const ship_info* sip)
{
	objp->hull_strength = static_cast<float>(pobjp->initial_hull) * shipp->ship_max_hull_strength / 100.0f;
	const float quad = shield_get_max_quad(objp);
	for (size_t q = 0; q < objp->shield_quadrant.size(); ++q) {
		objp->shield_quadrant[q] = shipp->max_shield_recharge * static_cast<float>(pobjp->initial_shields) * quad / 100.0f;
	}
	// The index is checked against Warp_params before it is used. In a running mission the
	// starting speed is given to ships whose warp_type is 3 or 5, and others keep the motion they
	// have; before the mission runs, every ship passed in gets it.
	const bool instant_warp = shipp->warpin_params_index >= 0 &&
	                          shipp->warpin_params_index < static_cast<int>(Warp_params.size()) &&
	                          (Warp_params[static_cast<size_t>(shipp->warpin_params_index)].warp_type == 3 ||
	                           Warp_params[static_cast<size_t>(shipp->warpin_params_index)].warp_type == 5);
	if (!mission_running() || instant_warp) {
		const float speed = static_cast<float>(pobjp->initial_velocity) * sip->max_speed / 100.0f;
		// This vector is in the ship's own axes, so the speed goes into z, while vel points along
		// the nose in world axes. desired_vel is made equal to vel so that the ship does not start
		// by changing speed.
		objp->phys_info.prev_ramp_vel = vm_vec_new(0.0f, 0.0f, speed);
		objp->phys_info.speed = speed;
		vm_vec_copy_scale(&objp->phys_info.vel, &objp->orient.vec.fvec, speed);
		objp->phys_info.desired_vel = objp->phys_info.vel;
	}
	ship_recalc_subsys_strength(shipp);

	// A ship that starts damaged shows it.
	const polymodel* pm = model_get(sip->model_num);
	if (pm != nullptr && pm->detail[0] >= 0) {
		// One spark for each full 5 per cent of hull missing, up to get_max_sparks: a hull of 60
		// gives 8 and 97 gives none. A hull over 100 gives zero or less, and the loop does not
		// run.
		const int sparks = std::min((100 - pobjp->initial_hull) / 5, get_max_sparks(objp));
		for (int i = 0; i < sparks; ++i) {
			vec3d pos = submodel_get_random_point(sip->model_num, pm->detail[0]);
			ship_hit_sparks_no_rotate(objp, &pos);
		}
	}
}

// Makes the registry entry point at the parse object the ship was made from. A wrong index is
// reported and then replaced by the last line; a matching one returns early.
void check_registry(const p_object* pobjp, const ship* shipp)
{
	const auto it = Ship_registry_map.find(shipp->ship_name);
	if (it == Ship_registry_map.end()) {
		return;
	}
	ship_registry_entry& entry = Ship_registry[static_cast<size_t>(it->second)];
	if (entry.status == ShipStatus::INVALID) {
		Warning(LOCATION, "Potential bug: ship registry status for %s is INVALID", shipp->ship_name);
	}
	const int p = pobject_index(pobjp);
	if (p < 0 && pobjp == &Support_ship_pobj) {
		// The called-in support ship is made up on the spot, never listed.
		entry.pobj_num = -1;
		return;
	}
	if (p < 0) {
		Warning(LOCATION, "Potential bug: ship registry parse object for %s is not listed in Parse_objects", shipp->ship_name);
		entry.pobj_num = -1;
		return;
	}
	// -1 is tested before the range so that an unassigned entry gets its own message.
	if (entry.pobj_num == -1) {
		Warning(LOCATION, "Potential bug: ship registry parse object for %s is not assigned", shipp->ship_name);
	} else if (entry.pobj_num < 0 || entry.pobj_num >= static_cast<int>(Parse_objects.size())) {
		Warning(LOCATION, "Potential bug: ship registry parse object for %s is out of bounds", shipp->ship_name);
	} else if (entry.pobj_num != p) {
		Warning(LOCATION, "Potential bug: ship registry parse object index for %s (%d) is different from its expected value (%d)",
		        shipp->ship_name, entry.pobj_num, p);
	} else {
		return;
	}
	entry.pobj_num = p;
}

// Reports and changes nothing. The class must match the model exactly, while the ship may have
// fewer banks than the model but not more, since a status entry can leave banks out. It runs after
// apply_subsys_status, which can change the ship's counts.
void check_banks(const ship* shipp, const ship_info* sip)
{
	const polymodel* pm = model_get(sip->model_num);
	if (pm == nullptr) {
		return;
	}
	if (pm->n_guns != sip->num_primary_banks) {
		Warning(LOCATION, "For %s (%s), the number of primary banks in the ship class does not match the number of gun banks in the model!",
		        sip->name, sip->qmf_file);
	}
	if (shipp->weapons.num_primary_banks > pm->n_guns) {
		Warning(LOCATION, "For %s (%s), the number of primary banks in the ship is greater than the number of gun banks in the model!",
		        shipp->ship_name, sip->qmf_file);
	}
	if (pm->n_missiles != sip->num_secondary_banks) {
		Warning(LOCATION, "For %s (%s), the number of secondary banks in the ship class does not match the number of missile banks in the model!",
		        sip->name, sip->qmf_file);
	}
	if (shipp->weapons.num_secondary_banks > pm->n_missiles) {
		Warning(LOCATION, "For %s (%s), the number of secondary banks in the ship is greater than the number of missile banks in the model!",
		        shipp->ship_name, sip->qmf_file);
	}
}

} // namespace

// Creates one ship and carries the parse object over in steps that build on each other: strengths
// first, then flags, then subsystem status, then the starting state, with the arrival work after
// them. Returns the object number, or -1 before anything is copied to the ship.
int parse_create_object_sub(p_object* pobjp, bool standalone_ship)
{
	if (ship_get_num_ships() >= MAX_SHIPS || Num_objects >= MAX_OBJECTS - 1) {
		// The ship or object table is full: the parse object waits and the caller tries again.
		return -1;
	}
	const int objnum = ship_create(&pobjp->orient, &pobjp->pos, pobjp->ship_class, pobjp->name, standalone_ship);
	if (objnum < 0) {
		// The ship or object table is full: the parse object waits and the caller tries again.
		return -1;
	}
	object* objp = &Objects[objnum];
	ship* shipp = &Ships[objp->instance];
	ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];

	pobjp->created_object = objp;
	objp->collision_group_id = pobjp->collision_group_id;
	shipp->display_name = pobjp->display_name;
	shipp->alt_type_index = pobjp->alt_type_index;
	shipp->callsign_index = pobjp->callsign_index;
	shipp->team = pobjp->team;
	// In a network dogfight the members of player wings are put on Iff_traitor, which replaces the
	// team copied just above.
	if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT) && pobjp->wingnum >= 0 &&
	    pobjp->flags[PF::SF_From_player_wing]) {
		shipp->team = Iff_traitor;
	}

	shipp->group = pobjp->group;
	shipp->quim_layer = pobjp->quim_layer;
	shipp->escort_priority = pobjp->escort_priority;
	shipp->ship_guardian_threshold = pobjp->ship_guardian_threshold;
	shipp->use_special_explosion = pobjp->use_special_explosion;
	shipp->special_exp_damage = pobjp->special_exp_damage;
	shipp->special_exp_blast = pobjp->special_exp_blast;
	shipp->special_exp_inner = pobjp->special_exp_inner;
	shipp->special_exp_outer = pobjp->special_exp_outer;
	shipp->use_shockwave = pobjp->use_shockwave;
	shipp->special_exp_shockwave_speed = pobjp->special_exp_shockwave_speed;
	shipp->special_exp_deathroll_time = pobjp->special_exp_deathroll_time;
	shipp->special_hitpoints = pobjp->special_hitpoints;
	shipp->special_shield = pobjp->special_shield;
	shipp->ship_max_shield_strength = pobjp->ship_max_shield_strength;
	// The maxima must be set before the subsystem scaling, the hull line and set_initial_state,
	// which compute from them.
	shipp->ship_max_hull_strength = pobjp->ship_max_hull_strength;
	shipp->max_shield_recharge = pobjp->max_shield_recharge;

	// A docked wing member that is not the dock leader brings in its wing, passing the number of
	// the ship just made. The leader, single ships and undocked ships skip this.
	if (object_is_docked(pobjp) && !pobjp->flags[PF::SF_Dock_leader] && pobjp->wingnum >= 0) {
		parse_bring_in_docked_wing(pobjp, pobjp->wingnum, objp->instance);
	}

	if (pobjp->special_hitpoints > 0 && sip->max_hull_strength > 0.0f) {
		// Subsystems scale with the hull: 1500 on a class of 1000 multiplies each maximum by 1.5.
		// They start at full strength here; the damage from the file comes later, in
		// apply_subsys_status.
		const float scale = shipp->ship_max_hull_strength / sip->max_hull_strength;
		for (ship_subsys& ss : shipp->subsys_list) {
			ss.max_hits *= scale;
			ss.current_hits = ss.max_hits;
		}
		ship_recalc_subsys_strength(shipp);
	}
	objp->hull_strength = shipp->ship_max_hull_strength;
	shipp->respawn_priority = pobjp->respawn_priority;

	if (shipp->ai_index >= 0) {
		ai_info* aip = &Ai_info[shipp->ai_index];
		aip->ai_class = pobjp->ai_class;
		// No mode until the AI gives it one.
		aip->mode = 9;
	}
	shipp->weapons.ai_class = pobjp->ai_class;

	shipp->cargo1 = pobjp->cargo1;
	strncpy_s(shipp->cargo_title, pobjp->cargo_title, NAME_LENGTH - 1);
	shipp->arrival_location = pobjp->arrival_location;
	shipp->arrival_distance = pobjp->arrival_distance;
	shipp->arrival_anchor = pobjp->arrival_anchor;
	shipp->arrival_path_mask = pobjp->arrival_path_mask;
	shipp->arrival_cue = pobjp->arrival_cue;
	shipp->arrival_delay = pobjp->arrival_delay;
	shipp->departure_location = pobjp->departure_location;
	shipp->departure_anchor = pobjp->departure_anchor;
	shipp->departure_path_mask = pobjp->departure_path_mask;
	shipp->departure_cue = pobjp->departure_cue;
	shipp->departure_delay = pobjp->departure_delay;
	shipp->wingnum = pobjp->wingnum;
	shipp->hotkey = pobjp->hotkey;
	shipp->score = pobjp->score;
	shipp->assist_score_pct = pobjp->assist_score_pct;
	shipp->persona_index = pobjp->persona_index;
	// A negative index leaves the ship with the warp parameters it had after ship_create.
	if (pobjp->warpin_params_index >= 0) {
		shipp->warpin_params_index = pobjp->warpin_params_index;
	}
	if (pobjp->warpout_params_index >= 0) {
		shipp->warpout_params_index = pobjp->warpout_params_index;
	}
	shipp->base_texture_anim_timestamp = _timestamp();

	// Has to come after wingnum is copied, which it tests for the reinforcement flag, and before
	// the steps below that read the flags it sets: special warp-in, kamikaze, the turret lock and
	// escort.
	resolve_parse_flags(pobjp->flags, shipp, shipp->ship_max_shield_strength == 0.0f);

	if (objp->flags[OF::Special_warpin]) {
		Orvath_warp_ani_used = true;
	}
	if (shipp->ai_index >= 0 && Ai_info[shipp->ai_index].ai_flags[AF::Kamikaze]) {
		Ai_info[shipp->ai_index].kamikaze_damage = pobjp->kamikaze_damage;
	}
	if (pobjp->flags[PF::SF_Use_unique_orders]) {
		shipp->orders_accepted = pobjp->orders_accepted;
	}
	if (pobjp->wingnum >= 0) {
		const wing& w = Wings[pobjp->wingnum];
		const std::pair<Ship::Wing_Flags, SF> carried[] = {
			{Ship::Wing_Flags::No_arrival_warp, SF::No_arrival_warp},
			{Ship::Wing_Flags::No_departure_warp, SF::No_departure_warp},
			{Ship::Wing_Flags::Same_arrival_warp_when_docked, SF::Same_arrival_warp_when_docked},
			{Ship::Wing_Flags::Same_departure_warp_when_docked, SF::Same_departure_warp_when_docked},
			{Ship::Wing_Flags::Nav_carry, SF::Navpoint_carry},
		};
		// Wing flags are added to the ship's own; a wing without one does not clear it on the
		// ship.
		for (const auto& c : carried) {
			if (w.flags[c.first]) {
				shipp->flags.set(c.second);
			}
		}
	}
	// 255 in the parse object stands for no place and becomes -1 on the ship.
	shipp->wing_status_wing_index = pobjp->wing_status_wing_index == 255 ? -1 : pobjp->wing_status_wing_index;
	shipp->wing_status_wing_pos = pobjp->wing_status_wing_pos == 255 ? -1 : pobjp->wing_status_wing_pos;

	if (pobjp->ai_goals != -1 && shipp->ai_index >= 0) {
		for (int goal = CDR_or_none(pobjp->ai_goals); goal >= 0; goal = CDR_or_none(goal)) {
			ai_add_ship_goal_sexp(goal, ai_goal_type::EVENT_SHIP, &Ai_info[shipp->ai_index]);
		}
		// Wing members keep their goals, because later waves create ships from the same parse
		// objects. For a single ship the list is freed, and the -1 keeps it from being walked or
		// freed again.
		if (pobjp->wingnum < 0) {
			free_sexp2(pobjp->ai_goals);
			pobjp->ai_goals = -1;
		}
	}

	apply_subsys_status(pobjp, shipp, sip);
	// Must follow apply_subsys_status, as it recalculates the subsystem strength from the hits set
	// there.
	set_initial_state(pobjp, objp, shipp, sip);

	// The arrival log, placement, hotkeys, escort list and hook are for ships that arrive in
	// flight; those created before the mission runs skip the block.
	if (mission_running()) {
		mission_log_add_entry(LOG_SHIP_ARRIVED, shipp->ship_name, nullptr);
		int anchor_objnum = -1;
		if (pobjp->wingnum < 0) {
			// In a network game a player who is not the master passes AT_LOCATION whatever the
			// file says. The hook below still gets the parse object's own location.
			const ArrivalLocation location =
				((Game_mode & GM_MULTIPLAYER) && !(Net_player->flags & NETINFO_FLAG_AM_MASTER))
					? ArrivalLocation::AT_LOCATION
					: pobjp->arrival_location;
			anchor_objnum = mission_set_arrival_location(pobjp->arrival_anchor, location, pobjp->arrival_distance,
			                                             objnum, pobjp->arrival_path_mask, nullptr, nullptr);
		}
		if (shipp->hotkey != -1) {
			mission_hotkey_mf_add(shipp->hotkey, objnum, HOTKEY_MISSION_FILE_ADDED);
		}
		if (pobjp->wingnum >= 0 && Wings[pobjp->wingnum].hotkey != -1) {
			mission_hotkey_mf_add(Wings[pobjp->wingnum].hotkey, objnum, HOTKEY_MISSION_FILE_ADDED);
		}
		if (shipp->flags[SF::Escort]) {
			hud_add_remove_ship_escort(objnum, 1);
		}
		// Wing members arrive through their wing's placement, which runs the hook for them.
		if (pobjp->wingnum < 0) {
			scripting::hooks::run_ship_arrive(objp, pobjp->arrival_location,
			                                  anchor_objnum >= 0 ? &Objects[anchor_objnum] : nullptr);
		}
	}
	if (Game_mode & GM_MULTIPLAYER) {
		objp->net_signature = pobjp->net_signature;
	}

	check_registry(pobjp, shipp);
	check_banks(shipp, sip);
	return objnum;
}

// The table sets flags and clears none; the special cases after the loop then adjust the result,
// so they cannot be moved before it.
void resolve_parse_flags(const flagset<Mission::Parse_Object_Flags>& parse_flags, ship* shipp, bool no_ship_max_shield)
{
	object* objp = &Objects[shipp->objnum];
	// Taken before the table is applied, since OF_Player_start sets Player_ship and the old state
	// may have to be put back.
	const bool was_player = objp->flags[OF::Player_ship];
	if (parse_flags[PF::OF_No_shields] && parse_flags[PF::OF_Force_shields_on]) {
		parse_warning_or_record("Ship %s has both the \"force-shields-on\" and \"no-shields\" flags; this is inconsistent.",
		                        shipp->ship_name);
	}
	for (const auto& row : Parse_object_flag_targets) {
		if (!parse_flags[row.parse]) {
			continue;
		}
		if (row.object != OF::NUM_VALUES) {
			objp->flags.set(row.object);
		}
		if (row.ship != SF::NUM_VALUES) {
			shipp->flags.set(row.ship);
		}
		if (row.ai != AF::NUM_VALUES && shipp->ai_index >= 0) {
			Ai_info[shipp->ai_index].ai_flags.set(row.ai);
		}
	}
	if (parse_flags[PF::SF_Locked]) {
		shipp->flags.set(SF::Ship_locked);
		shipp->flags.set(SF::Weapons_locked);
	}
	if (parse_flags[PF::OF_No_collide]) {
		objp->flags.remove(OF::Collides);
	}
	// While a network mission loads, every player start is a player ship; otherwise the
	// post-processing marks the one player's ship.
	if (!((Game_mode & GM_MULTIPLAYER) && !mission_running())) {
		objp->flags.set(OF::Player_ship, was_player);
	}
	// Stands after the loop because the table may just have set this flag, which a network game
	// does not keep.
	if (Game_mode & GM_MULTIPLAYER) {
		shipp->flags.remove(SF::Red_alert_store_status);
	}
	// The strongest rule comes first: a ship with no shield maximum has no shields whatever else
	// is set. Then force-shields-on wins, both over a no-shields flag the table has just set and
	// over the class. The class flag counts when neither applies.
	if (no_ship_max_shield) {
		objp->flags.set(OF::No_shields);
	} else if (parse_flags[PF::OF_Force_shields_on]) {
		objp->flags.remove(OF::No_shields);
	} else if (Ship_info[static_cast<size_t>(shipp->ship_info_index)].flags[Ship::Info_Flags::Intrinsic_no_shields]) {
		objp->flags.set(OF::No_shields);
	}
	if (shipp->wingnum >= 0 && shipp->flags[SF::Reinforcement]) {
		parse_warning_or_record("Ship %s is a reinforcement unit but is a member of a wing. Ignoring reinforcement flag.",
		                        shipp->ship_name);
		shipp->flags.remove(SF::Reinforcement);
	}
}

// Creates a single ship or, through a dock leader, its docked group, and then adds the arrival
// effects. A docked object that is not the leader fails the assertion. A failed creation is passed
// on as -1 before the effects.
int parse_create_object(p_object* pobjp, bool standalone_ship)
{
	// Wing waves create ships from the same parse objects again; single ships are guarded by
	// their callers.
	int objnum = -1;
	if (object_is_docked(pobjp)) {
		Assertion(pobjp->flags[PF::SF_Dock_leader], "Docked parse object %s must be its group's dock leader", pobjp->name);
		// A ship set to be destroyed before the mission is made alone, without its group, and
		// returns before the warp effects.
		if (pobjp->destroy_before_mission_time >= 0) {
			return parse_create_object_sub(pobjp, false);
		}
		objnum = parse_create_docked_group(pobjp);
	} else {
		objnum = parse_create_object_sub(pobjp, standalone_ship);
	}
	if (objnum < 0) {
		return -1;
	}
	object* objp = &Objects[objnum];
	// Runs after creation because it needs the live object; network games skip it.
	if (pobjp->flags[PF::Orvath_warp_in] && !(Game_mode & GM_MULTIPLAYER)) {
		position_ship_for_orvath_warpin(objp);
	}
	// The warp-in effect is for single ships arriving in flight. Wing members are left out, as are
	// ships from a dock bay and those created before the mission runs.
	if (mission_running() && pobjp->wingnum < 0 && pobjp->arrival_location != ArrivalLocation::FROM_DOCK_BAY) {
		shipfx_warpin_start(objp);
	}
	return objnum;
}
