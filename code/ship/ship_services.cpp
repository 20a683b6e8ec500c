// Checks and small actions other subsystems ask of a ship: may it jump out, may it leave through a
// carrier's hangar and which carrier takes it, may a support ship be called, and revealing or
// hiding its cargo.

#include "ship/ship.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "autopilot/autopilot.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "physics/physics.h"
#include "ship/ship_queries.h"
#include "osapi/outwnd.h"
#include "vantor2/vantor2.h"

namespace {

// Flag bit packed into a cargo number, so it must be masked off before the number can index
// Cargo_names or go into the mission log.
constexpr int Cargo_no_deplete = 0x40;
constexpr int Dock_type_rearm = 2;

// An empty name and the two spellings of "none" count as no file, whatever their case, which keeps
// model_load from being called for a class without a model.
bool valid_fname(const char* name)
{
	return name[0] != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

// A damaged drive still works for AI ships; the player needs 30 % above the lowest skill level.
bool strength_ok(const ship* sp, float strength)
{
	if (strength <= 0.0f) {
		return false;
	}
	// At 0.25 the player is refused on skill level 1 but passes on level 0, and an AI ship passes
	// on both. Zero strength has already failed for everyone above.
	return !(sp == Player_ship && Game_skill_level > 0 && strength < 0.3f);
}

// Strips the flag bit before the lookup, so 0x45 reads entry 5. An index outside the table yields
// an empty string rather than null, so callers can hand the result straight to stricmp.
const char* cargo_name(int cargo)
{
	const int index = cargo & ~Cargo_no_deplete;
	return index >= 0 && index < MAX_CARGO ? Cargo_names[index] : "";
}

bool multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

} // namespace

bool ship_engine_ok_to_warp(const ship* sp)
{
	// The order of these tests matters: a broken or forbidden drive beats
	// Maneuver_despite_engines, which in turn beats both the Disabled flag and the engine strength
	// below.
	if (sp->flags[Ship::Ship_Flags::Warp_broken] || sp->flags[Ship::Ship_Flags::Warp_never]) {
		return false;
	}
	if (sp->flags[Ship::Ship_Flags::Maneuver_despite_engines]) {
		return true;
	}
	if (sp->flags[Ship::Ship_Flags::Disabled]) {
		return false;
	}
	return strength_ok(sp, ship_get_subsystem_strength(sp, SUBSYSTEM_ENGINE, false, true));
}

bool ship_navigation_ok_to_warp(const ship* sp)
{
	// Navigation damage holds a ship back only when the mission's AI profile asks for it;
	// otherwise its strength is not even looked up.
	if (!The_mission.ai_profile()->flags[AI::Profile_Flags::Navigation_subsys_governs_warp]) {
		return true;
	}
	return strength_ok(sp, ship_get_subsystem_strength(sp, SUBSYSTEM_NAVIGATION, false));
}

// Combines the ship's own warp-blocking flags with both subsystem tests; one failure is enough to
// refuse the jump.
bool ship_can_warp_full_check(ship* sp)
{
	return !sp->cannot_warp_flags() && ship_navigation_ok_to_warp(sp) && ship_engine_ok_to_warp(sp);
}

bool ship_can_bay_depart(ship* sp)
{
	DepartureLocation location = sp->departure_location;
	anchor_t anchor = sp->departure_anchor;
	int path_mask = sp->departure_path_mask;
	// A ship in a wing leaves the way its wing does, so the wing's location, anchor and path mask
	// together replace the ship's own. A wing number out of range keeps the ship's values.
	if (sp->wingnum >= 0 && sp->wingnum < MAX_WINGS) {
		const wing& w = Wings[sp->wingnum];
		location = w.departure_location;
		anchor = w.departure_anchor;
		path_mask = w.departure_path_mask;
	}
	if (location != DepartureLocation::TO_DOCK_BAY) {
		return false;
	}
	// The anchor may name a ship that has no live entry, for example one that has not arrived, so
	// has_shipp is checked before shipnum is used as an index.
	const ship_registry_entry* entry = ship_registry_get(anchor);
	if (entry == nullptr || !entry->has_shipp()) {
		return false;
	}
	return ship_useful_for_departure(entry->shipnum, path_mask);
}

bool ship_has_hangar_bay(int shipnum)
{
	Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
	if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].ship_info_index < 0) {
		return false;
	}
	// Not const, because a class whose model is not loaded yet gets it loaded here and the number
	// stored in the shared class entry. Later calls for the same class then skip the load.
	ship_info* sip = &Ship_info[static_cast<size_t>(Ships[shipnum].ship_info_index)];
	if (sip->model_num < 0 && valid_fname(sip->qmf_file)) {
		sip->model_num = model_load(sip->qmf_file, sip, ErrorType::FATAL_ERROR);
	}
	if (sip->model_num < 0) {
		Warning(LOCATION, "%s does not have a valid model number!", sip->name);
		return false;
	}
	return model_has_hangar_bay(sip->model_num);
}

// True only when the ship has at least one fighterbay and all of them are down. A ship without
// fighterbays gives false, so callers that need a bay must test for one separately, as
// ship_useful_for_departure does.
bool ship_fighterbays_all_destroyed(const ship* shipp)
{
	bool found = false;
	for (const ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list);
	     ss = GET_NEXT(ss)) {
		if (!ship_subsys_is_fighterbay(ss)) {
			continue;
		}
		// One bay that still has hits, or that cannot take damage at all, settles the answer, so
		// the rest of the list is not searched.
		if (!ship_subsys_takes_damage(ss) || ss->current_hits > 0.0f) {
			return false;
		}
		found = true;
	}
	return found;
}

// Decides whether a carrier can take departing craft: its slot must be in use, it must not be
// dying or leaving, and it needs a hangar with a bay still working. Negative ship numbers are
// accepted and give false.
bool ship_useful_for_departure(int shipnum, int)
{
	Assertion(shipnum < MAX_SHIPS, "shipnum < MAX_SHIPS");
	if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0) {
		return false;
	}
	const ship* sp = &Ships[shipnum];
	if (sp->is_dying_or_departing()) {
		return false;
	}
	return ship_has_hangar_bay(shipnum) && !ship_fighterbays_all_destroyed(sp);
}

// Returns the first usable carrier of the team in list order, not the nearest or the least busy,
// or -1 when there is none.
int ship_get_ship_for_departure(int team)
{
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object* objp = &Objects[so->objnum];
		// Objects already marked for removal can still be in the list, so they are passed over
		// before their ship is considered.
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const int shipnum = objp->instance;
		if (Ships[shipnum].team == team && ship_useful_for_departure(shipnum)) {
			return shipnum;
		}
	}
	return -1;
}

// Runs from cheap mission-wide refusals to ship-specific ones. The simple check skips the repair
// ship search, the tally, the carrier and the rearm dock point, so a yes from it can still turn
// into a no from the full check.
bool is_support_allowed(object* objp, bool do_simple_check)
{
	if (AutoPilotEngaged) {
		return false;
	}
	const support_ship_info& support = The_mission.support_ships;
	// Zero means no support at all, while a negative maximum passes here and also skips the tally
	// limit below, leaving the number unlimited.
	if (support.max_support_ships == 0) {
		return false;
	}
	const ship* sp = &Ships[objp->instance];
	if (!do_simple_check) {
		const int result = ship_find_repair_ship(objp);
		if (result == 4) {
			return false;
		}
		// With a maximum of 2 and a tally of 2, results 0 and 3 are refused unless a support ship
		// is already on its way in; result 1 goes on to the later checks.
		if (support.max_support_ships > 0 && support.tally >= support.max_support_ships) {
			Assertion(result != 2, "result != 2");
			if (Arriving_support_ship == nullptr && (result == 0 || result == 3)) {
				return false;
			}
		}
		// When support comes out of a carrier's bay, the carrier must be present, neither dying
		// nor leaving, and not have lost all its fighterbays. Results other than 0 and 2 do not
		// depend on the carrier.
		if ((result == 0 || result == 2) && support.arrival_location == ArrivalLocation::FROM_DOCK_BAY) {
			Assertion(support.arrival_anchor.isValid(), "The_mission.support_ships.arrival_anchor.isValid()");
			const ship_registry_entry* entry = ship_registry_get(support.arrival_anchor);
			if (entry == nullptr || !entry->has_shipp()) {
				return false;
			}
			const ship* carrier = &Ships[entry->shipnum];
			if (carrier->is_dying_or_departing() || ship_fighterbays_all_destroyed(carrier)) {
				return false;
			}
		}
	}

	// The team is checked against the size of Iff_info first, so an unknown team counts as not
	// allowed instead of reading past the table.
	const bool team_allows = sp->team >= 0 && sp->team < static_cast<int>(Iff_info.size()) &&
	                         (Iff_info[static_cast<size_t>(sp->team)].flags & IFFF_SUPPORT_ALLOWED) != 0;
	// Single player goes by the team's support flag. In multiplayer, dogfights refuse outright and
	// co-op missions use the flag, while other game types do not consult it.
	if (Game_mode & GM_NORMAL) {
		if (!team_allows) {
			return false;
		}
	} else {
		if (Netgame.type_flags & NG_TYPE_DOGFIGHT) {
			return false;
		}
		if ((The_mission.game_type & MISSION_TYPE_MULTI_COOP) && !team_allows) {
			return false;
		}
	}

	const ship_info* sip = &Ship_info[static_cast<size_t>(sp->ship_info_index)];
	// The species mask counts only when the mission names no support class. Species 2 tests bit 1
	// << 2, which is 4.
	if (support.ship_class < 0 && !(support.support_available_for_species & (1 << sip->species))) {
		return false;
	}
	if (do_simple_check) {
		return true;
	}
	if (model_find_dock_index(model_get(sip->model_num), Dock_type_rearm) >= 0) {
		return true;
	}
	// Shared by all ships and kept for the whole run, so one bad model does not repeat the warning
	// on each query; a second faulty class is then refused silently.
	static bool warned = false;
	if (!warned) {
		Warning(LOCATION, "Support not allowed for %s because its model lacks a rearming dockpoint!", sp->ship_name);
		warned = true;
	}
	return false;
}

// Does nothing if the cargo is already revealed, so the time stamp and log entry date from the
// first reveal.
void ship_do_cargo_revealed(ship* shipp, bool from_network)
{
	if (shipp->flags[Ship::Ship_Flags::Cargo_revealed]) {
		return;
	}
	nprintf(("Network", "Revealing cargo for %s\n", shipp->ship_name));
	// A reveal that came in over the network is applied without being sent on again, which would
	// otherwise echo it between machines.
	if (multiplayer() && !from_network) {
		send_cargo_revealed_packet(shipp);
	}
	shipp->flags.set(Ship::Ship_Flags::Cargo_revealed);
	shipp->time_cargo_revealed = Missiontime;
	// A hold labelled "nothing" is still marked as revealed, but leaves no entry in the mission
	// log.
	if (stricmp(cargo_name(shipp->cargo1), "nothing") != 0) {
		mission_log_add_entry(LOG_CARGO_REVEALED, shipp->ship_name, nullptr, shipp->cargo1 & ~Cargo_no_deplete);
	}
}

// Same steps as for a whole ship, but flag, time and cargo belong to the subsystem; the packet
// names it by its index within the ship.
void ship_do_cap_subsys_cargo_revealed(ship* shipp, ship_subsys* subsys, bool from_network)
{
	if (subsys->flags[Ship::Subsystem_Flags::Cargo_revealed]) {
		return;
	}
	nprintf(("Network", "Revealing cap ship subsys cargo for %s\n", shipp->ship_name));
	if (multiplayer() && !from_network) {
		send_subsystem_cargo_revealed_packet(shipp, ship_get_subsys_index(subsys));
	}
	subsys->flags.set(Ship::Subsystem_Flags::Cargo_revealed);
	subsys->time_subsys_cargo_revealed = Missiontime;
	if (stricmp(cargo_name(subsys->subsys_cargo_name), "nothing") != 0) {
		mission_log_add_entry(LOG_CAP_SUBSYS_CARGO_REVEALED, shipp->ship_name, subsys->system_info->subobj_name,
		                      subsys->subsys_cargo_name & ~Cargo_no_deplete);
	}
}

void ship_do_cargo_hidden(ship* shipp, bool from_network)
{
	if (!shipp->flags[Ship::Ship_Flags::Cargo_revealed]) {
		return;
	}
	nprintf(("Network", "Hiding cargo for %s\n", shipp->ship_name));
	if (multiplayer() && !from_network) {
		send_cargo_hidden_packet(shipp);
	}
	// Just the flag is cleared. The time of the earlier reveal stays until the next reveal
	// overwrites it.
	shipp->flags.remove(Ship::Ship_Flags::Cargo_revealed);
}

void ship_do_cap_subsys_cargo_hidden(ship* shipp, ship_subsys* subsys, bool from_network)
{
	if (!subsys->flags[Ship::Subsystem_Flags::Cargo_revealed]) {
		return;
	}
	nprintf(("Network", "Hiding cap ship subsys cargo for %s\n", shipp->ship_name));
	if (multiplayer() && !from_network) {
		send_subsystem_cargo_hidden_packet(shipp, ship_get_subsys_index(subsys));
	}
	subsys->flags.remove(Ship::Subsystem_Flags::Cargo_revealed);
}

// ---- Jettison ------------------------------------------------------------------------------------

namespace {
// Every docking animation of the dock point, so they can run backwards together.
animation::ModelAnimationSet::AnimationList dock_animations(object* objp, int dock_index)
{
	polymodel_instance* pmi = object_get_model_instance(objp);
	// Anything but a ship with a model instance gets an empty list, so the caller can start the
	// result for either partner without checking its type.
	if (objp->type != OBJ_SHIP || pmi == nullptr) {
		return {};
	}
	const ship_info& si = Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)];
	using T = animation::ModelAnimationTriggerType;
	animation::ModelAnimationSet::AnimationList list(pmi);
	for (const T type : {T::Docked, T::Docking_Stage3, T::Docking_Stage2, T::Docking_Stage1}) {
		list += si.animations.getAll(pmi, type, dock_index);
	}
	return list;
}
} // namespace

// Undocks the pair first and pushes afterwards, so the early returns further down still leave the
// cargo released, merely without a push. The push goes to the cargo alone.
void object_jettison_cargo(object* objp, object* cargo_objp, float jettison_speed, bool jettison_new)
{
	Assertion(objp != nullptr && cargo_objp != nullptr, "(objp != nullptr) && (cargo_objp != nullptr)");
	if (objp == nullptr || cargo_objp == nullptr) {
		return;
	}
	const bool docked = dock_check_find_direct_docked_object(objp, cargo_objp);
	Assertion(docked, "dock_check_find_direct_docked_object(objp, cargo_objp)");
	if (!docked) {
		return;
	}
	// Both dock points are looked up while the pair is still docked; ship_index is needed again
	// after the undocking to aim the push.
	const int ship_index = dock_find_dockpoint_used_by_object(objp, cargo_objp);
	const int cargo_index = dock_find_dockpoint_used_by_object(cargo_objp, objp);
	dock_animations(objp, ship_index).start(animation::ModelAnimationDirection::RWD);
	dock_animations(cargo_objp, cargo_index).start(animation::ModelAnimationDirection::RWD);

	ai_do_objects_undocked_stuff(objp, cargo_objp);
	const char* ship_name = objp->type == OBJ_SHIP ? Ships[objp->instance].ship_name : "";
	const char* cargo_name = cargo_objp->type == OBJ_SHIP ? Ships[cargo_objp->instance].ship_name : "";
	mission_log_add_entry(LOG_SHIP_UNDOCKED, ship_name, cargo_name);

	vec3d impulse;
	vec3d pos;
	if (jettison_new) {
		// Impulse is mass times change of speed, so a speed of 20 and a mass of 50 give 1000.
		// Heavy and light cargo thus aim for the same speed.
		const float magnitude = jettison_speed * cargo_objp->phys_info.mass;
		if (whack_below_limit(magnitude)) {
			return;
		}
		const polymodel* pm = objp->type == OBJ_SHIP ? ship_class_model(&Ship_info[static_cast<size_t>(
		                                                                   Ships[objp->instance].ship_info_index)])
		                                             : nullptr;
		// Without a ship model and a valid dock point there is no direction to push in.
		if (pm == nullptr || ship_index < 0 || ship_index >= pm->n_docks) {
			return;
		}
		matrix dock_orient;
		// Uses the dock point as currently placed, including any moving submodel that carries it,
		// and pushes along its forward axis.
		find_adjusted_dockpoint_info(&pos, &dock_orient, objp, pm, find_parent_moving_submodel(pm, ship_index),
		                             ship_index);
		vm_vec_copy_scale(&impulse, &dock_orient.vec.fvec, magnitude);
	} else {
		// The farther apart the centres, the harder the push; the speed plays no part.
		vm_vec_sub(&impulse, &cargo_objp->pos, &objp->pos);
		// Centres 30 apart give an impulse of 3000. It acts one unit beyond the cargo's centre, on
		// the line leading away from the ship.
		vec3d dir;
		vm_vec_copy_normalize(&dir, &impulse);
		vm_vec_scale(&impulse, 100.0f);
		vm_vec_add(&pos, &cargo_objp->pos, &dir);
	}
	ship_apply_whack(&impulse, &pos, cargo_objp);
}
