// Support ships called in by the AI: the one parse object the support ship arrives from, its
// warp-in point beside the requester, and the ships queued for it while it is on its way.

#include <algorithm>
#include <cstring>

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"

// Allows one support ship on its way at a time. mission_bring_in_support_ship fills
// Support_ship_pobj, points Arriving_support_ship at it and queues the requester; until it
// arrives, further requests only join the queue. mission_parse_support_arrived turns the queue
// into rearm goals and clears the pointer, so the next request starts a new ship. The queue holds
// ship names instead of pointers, so a requester that no longer exists on arrival is simply
// skipped.
p_object Support_ship_pobj;
// Null means that no support ship is on its way.
p_object* Arriving_support_ship = nullptr;
// Only the first Num_arriving_repair_targets slots count; old names can remain behind them.
char Arriving_repair_targets[MAX_AI_GOALS][NAME_LENGTH];
int Num_arriving_repair_targets = 0;

namespace {

constexpr float Warp_in_distance = 800.0f;
// Repair-info codes of the queue of the arriving support ship.
constexpr int Repair_info_queue = 7;
constexpr int Repair_info_dequeue = 8;

// A class set by the mission applies to every requester; otherwise the requester's species
// decides. A species without a support ship gives a negative index, which
// mission_bring_in_support_ship turns away.
int support_ship_class(const object* requester_objp)
{
	if (The_mission.support_ships.ship_class >= 0) {
		return The_mission.support_ships.ship_class;
	}
	const ship& requester = Ships[requester_objp->instance];
	const int species = Ship_info[static_cast<size_t>(requester.ship_info_index)].species;
	if (species < 0 || species >= static_cast<int>(Species_info.size())) {
		return -1;
	}
	return Species_info[static_cast<size_t>(species)].support_ship_index;
}

// The smallest "Support %d" not taken by a live or an exited ship.
void next_support_name(char* name, size_t size)
{
	// With "Support 1" departed and "Support 2" still present, the loop stops at "Support 3".
	for (int n = 1;; ++n) {
		snprintf(name, size, "Support %d", n);
		if (ship_name_lookup(name) < 0 && ship_find_exited_ship_by_name(name) < 0) {
			return;
		}
	}
}

// Doesn't check for room, so callers must. mission_add_to_arriving_support compares with
// MAX_AI_GOALS first, and mission_bring_in_support_ship empties the queue just before.
void queue_requester(const object* requester_objp)
{
	strcpy_s(Arriving_repair_targets[Num_arriving_repair_targets], Ships[requester_objp->instance].ship_name);
	++Num_arriving_repair_targets;
}

// The queue slot of the ship (exact name), or -1.
int queued_index(const object* objp)
{
	if (Arriving_support_ship == nullptr) {
		return -1;
	}
	for (int i = 0; i < Num_arriving_repair_targets; ++i) {
		if (!strcmp(Arriving_repair_targets[i], Ships[objp->instance].ship_name)) {
			return i;
		}
	}
	return -1;
}

} // namespace

void support_ship_info::reset()
{
	*this = support_ship_info();
	// Sets one bit per species that has a support ship: species 0 and 2 give 1 + 4 = 5. The second
	// bound keeps the shift within the width of an int.
	for (size_t i = 0; i < Species_info.size() && i < sizeof(int) * 8; ++i) {
		if (Species_info[i].support_ship_index >= 0) {
			support_available_for_species |= 1 << i;
		}
	}
}

// Writes the position in every case and returns the collision answer for the way there from the
// object; mission_bring_in_support_ship takes -1 as clear.
int get_warp_in_pos(vec3d* pos, const object* objp, float x, float y, float z)
{
	// In a network game the number follows from the object's signature, so the same object gives
	// the same result on each machine. The factor d runs from 0.9 to 1.1: r = 0.75 gives 1.05, and
	// x = 1 then moves the point 840 units along the right vector.
	const float r = (Game_mode & GM_MULTIPLAYER) ? static_randf(objp->net_signature) : frand();
	const float d = 1.0f + (r - 0.5f) * 0.2f;
	*pos = objp->pos;
	vm_vec_scale_add2(pos, &objp->orient.vec.rvec, Warp_in_distance * d * x);
	vm_vec_scale_add2(pos, &objp->orient.vec.uvec, Warp_in_distance * d * y);
	vm_vec_scale_add2(pos, &objp->orient.vec.fvec, Warp_in_distance * d * z);
	return pp_collide_any(&objp->pos, pos, objp->radius, objp, nullptr, 1);
}

bool mission_is_support_ship_arriving()
{
	return Arriving_support_ship != nullptr;
}

void mission_add_to_arriving_support(object* requester_objp)
{
	Assertion(Arriving_support_ship != nullptr, "A requester is queued only while a support ship is arriving");
	if (Num_arriving_repair_targets >= MAX_AI_GOALS) {
		mprintf(("Reached MAX_AI_GOALS trying to add repair request!\n"));
		return;
	}
	const char* name = Ships[requester_objp->instance].ship_name;
	for (int i = 0; i < Num_arriving_repair_targets; ++i) {
		// A ship that is already queued gets no second slot and causes no network message.
		if (!stricmp(Arriving_repair_targets[i], name)) {
			return;
		}
	}
	queue_requester(requester_objp);
	if (MULTIPLAYER_MASTER) {
		multi_maybe_send_repair_info(requester_objp, nullptr, Repair_info_queue);
	}
}

void mission_bring_in_support_ship(object* requester_objp)
{
	Assertion(requester_objp->type == OBJ_SHIP, "Only a ship calls in a support ship");
	if (Arriving_support_ship != nullptr) {
		mission_add_to_arriving_support(requester_objp);
		return;
	}
	// The class is settled before any state changes, so a refused request leaves no half-prepared
	// arrival behind.
	const int ship_class = support_ship_class(requester_objp);
	if (ship_class < 0 || ship_class >= ship_info_size()) {
		// The caller's is_support_allowed refuses such requests first; one that slips through is
		// only logged, as no support ship can come.
		mprintf(("Couldn't determine the support ship class to bring in\n"));
		return;
	}

	// The same storage serves every support ship, so this removes what the previous one left in
	// it.
	Support_ship_pobj = p_object();
	Arriving_support_ship = &Support_ship_pobj;
	p_object& pobj = Support_ship_pobj;
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	pobj.ship_class = ship_class;
	pobj.ai_class = sip.ai_class;
	pobj.warpin_params_index = sip.warpin_params_index;
	pobj.warpout_params_index = sip.warpout_params_index;
	pobj.ship_max_shield_strength = sip.max_shield_strength;
	pobj.ship_max_hull_strength = std::max(sip.max_hull_strength, 1.0f);
	pobj.max_shield_recharge = sip.max_shield_recharge;
	pobj.replacement_textures = sip.replacement_textures;
	pobj.score = sip.score;

	// Beside the requester, where no big ship is in the way; straight above it when every side is
	// blocked.
	static const float candidates[][3] = {{1.0f, 0.1f, 1.0f}, {1.0f, 0.2f, -1.0f}, {-1.0f, -0.2f, -1.0f}, {-1.0f, -0.1f, 1.0f}};
	bool placed = false;
	for (const auto& c : candidates) {
		if (get_warp_in_pos(&pobj.pos, requester_objp, c[0], c[1], c[2]) == -1) {
			placed = true;
			break;
		}
	}
	if (!placed) {
		// The answer is ignored here: this last position is used even when it isn't clear.
		get_warp_in_pos(&pobj.pos, requester_objp, 0.1f, 1.0f, 0.2f);
	}
	pobj.orient = requester_objp->orient;

	++The_mission.support_ships.tally;

	next_support_name(pobj.name, sizeof(pobj.name));
	// Registered as soon as the name is chosen, so the registry knows the ship before it exists.
	ship_registry_add(pobj.name, ShipStatus::NOT_YET_PRESENT);

	pobj.team = Ships[requester_objp->instance].team;
	// Emptied first because queue_requester appends; the requester that called the ship in takes
	// slot 0.
	Num_arriving_repair_targets = 0;
	queue_requester(requester_objp);

	const support_ship_info& settings = The_mission.support_ships;
	pobj.arrival_location = settings.arrival_location;
	pobj.arrival_anchor = settings.arrival_anchor;
	pobj.departure_location = settings.departure_location;
	pobj.departure_anchor = settings.departure_anchor;
	// The arrival cue below is always true, so the cue never holds the ship back, only this random
	// delay of 3 to 6 seconds. The departure cue is always false, so no cue sends it away.
	pobj.arrival_delay = timestamp_rand(3000, 6000);
	pobj.arrival_cue = Locked_sexp_true;
	pobj.departure_cue = Locked_sexp_false;
	pobj.initial_velocity = 100;
	// Shields follow the player's ship here, not the requester's.
	if (Player_obj != nullptr && Player_obj->flags[Object::Object_Flags::No_shields]) {
		pobj.flags.set(Mission::Parse_Object_Flags::OF_No_shields);
	}
	pobj.net_signature = multi_assign_network_signature(MULTI_SIG_SHIP);
}

bool mission_is_repair_scheduled(object* objp)
{
	return queued_index(objp) >= 0;
}

bool mission_remove_scheduled_repair(object* objp)
{
	const int index = queued_index(objp);
	if (index < 0) {
		return false;
	}
	// Closing the gap keeps the order of the others: A, B, C without B becomes A, C. The last slot
	// still holds C but lies beyond the reduced count.
	for (int i = index; i + 1 < Num_arriving_repair_targets; ++i) {
		strcpy_s(Arriving_repair_targets[i], Arriving_repair_targets[i + 1]);
	}
	--Num_arriving_repair_targets;
	if (MULTIPLAYER_MASTER) {
		multi_maybe_send_repair_info(objp, nullptr, Repair_info_dequeue);
	}
	return true;
}

// The object must be a ship, since its instance is used as an index into Ships.
void mission_parse_support_arrived(int objnum)
{
	object* support_objp = &Objects[objnum];
	for (int i = 0; i < Num_arriving_repair_targets; ++i) {
		const int shipnum = ship_name_lookup(Arriving_repair_targets[i]);
		if (shipnum >= 0) {
			ai_add_rearm_goal(&Objects[Ships[shipnum].objnum], support_objp);
		}
	}
	Ships[support_objp->instance].flags.set(Ship::Ship_Flags::Warped_support);
	Arriving_support_ship = nullptr;
	Num_arriving_repair_targets = 0;
}

// Support_ship_pobj can keep its old content, because mission_bring_in_support_ship rebuilds it
// before pointing at it again.
void mission_parse_reset_support()
{
	Arriving_support_ship = nullptr;
	Num_arriving_repair_targets = 0;
}
