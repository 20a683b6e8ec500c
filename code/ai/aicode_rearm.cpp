// Rearm and repair: ships calling for support, the support ship serving them through a docking,
// and every step of that life applied to both ships through one repair-info code.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/fix.h"
#include "math/floating.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <cmath>

// Decides when a fighter or bomber calls for support, pairs it with a support ship, follows both
// through waiting and service, and takes the pair apart afterwards. maybe_request_support scores
// the need and hands over to ai_issue_rearm_request, which queues the ship; ai_rearm_repair then
// sends the support ship to dock, and ai_do_repair_frame runs the service or times out the wait.
// These steps report to ai_do_objects_repairing_stuff, which updates the flags in both AI records
// and passes the code on for multiplayer. The served ship points at its helper through
// support_ship_objnum and a signature, the helper points back through goal_objnum.
const char* repair_text[] = {"unknown",  "REPAIR_INFO_BEGIN", "REPAIR_INFO_END",         "REPAIR_INFO_UPDATE",
                             "REPAIR_INFO_QUEUE", "REPAIR_INFO_ABORT", "REPAIR_INFO_BROKEN",
                             "REPAIR_INFO_WARP_ADD", "REPAIR_INFO_WARP_REMOVE", "REPAIR_INFO_ONWAY",
                             "REPAIR_INFO_KILLED", "REPAIR_INFO_COMPLETE"};

namespace {

const std::shared_ptr<scripting::Hook<>> OnSupportRearmStarted = scripting::Hook<>::Factory(
    "On Support Rearm Started", "Invoked when a support ship begins actively rearming/repairing a target ship.",
    {{"Support Ship", "ship", "The support ship performing the service."},
     {"Target Ship", "ship", "The ship being serviced by the support ship."}});

const std::shared_ptr<scripting::Hook<>> OnSupportRearmFinished = scripting::Hook<>::Factory(
    "On Support Rearm Finished", "Invoked when a support ship finishes rearming/repairing a target ship.",
    {{"Support Ship", "ship", "The support ship that performed the service."},
     {"Target Ship", "ship", "The ship that was serviced."}});

// Shortest gap before maybe_request_support may ask again; it starts when a request is issued,
// times out or is dropped for another goal.
constexpr int Rerequest_delay_ms = 60 * 1000;
// How long a ship waits for docking to lead to repair, counted from the moment the support ship is
// sent in ai_rearm_repair.
constexpr int Abort_wait_ms = 90 * 1000;

// The player's rearm estimate is worked out once per rearm.
bool Player_rearm_eta_known = false;

// True in single player and on the multiplayer master, so that messages and timeout aborts are
// decided on one machine.
bool single_or_master()
{
	return !(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER;
}

// Does no checking of its own: the object must already have passed valid_ship_with_ai or be known
// to be a ship with an AI record.
ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

bool valid_ship_with_ai(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS &&
	       Ships[objp->instance].ai_index >= 0 && Ships[objp->instance].ai_index < MAX_AI_INFO;
}

// Gives null when the class index is out of range, but the object itself must be a ship with a
// usable instance.
const ship_info* class_of(const object* objp)
{
	const int cls = Ships[objp->instance].ship_info_index;
	return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(cls)] : nullptr;
}

bool is_support_ship(const object* objp)
{
	const ship_info* sip = objp != nullptr && objp->type == OBJ_SHIP ? class_of(objp) : nullptr;
	return sip != nullptr && sip->flags[Ship::Info_Flags::Support];
}

// The support ship the AI record names, when the object still carries its signature.
object* support_ship_of(const ai_info* aip)
{
	const int n = aip->support_ship_objnum;
	// An object slot can be reused after its ship is gone, so the index alone may lead to a
	// stranger; the stored signature must match as well.
	if (n < 0 || n >= MAX_OBJECTS || Objects[n].signature != aip->support_ship_signature ||
	    Objects[n].type != OBJ_SHIP) {
		return nullptr;
	}
	return &Objects[n];
}

// Gives a stamp 30 to 40 seconds ahead: frand() of 0.5 makes 35 seconds, or 35000 ms. The spread
// keeps idle support ships from all leaving at the same moment.
int random_idle_stamp()
{
	return timestamp(static_cast<int>((10.0f * frand() + 30.0f) * 1000.0f));
}

void run_rearm_hook(const std::shared_ptr<scripting::Hook<>>& hook, object* support,
                    object* target)
{
	// The parameter list is built only when some script listens to the hook.
	if (hook->isActive()) {
		hook->run(scripting::hook_param_list(scripting::hook_param("Support Ship", 'o', support),
		                                     scripting::hook_param("Target Ship", 'o', target)));
	}
}

// True while a time window is still open: the stamp has been set and has not yet run out.
bool is_good_or_bad_time(const TIMESTAMP& stamp)
{
	return stamp.isValid() && !timestamp_elapsed(stamp);
}

// Adds up whole points of damage and spent ammunition; 0 means there is no reason to call.
// wants_to_rearm weighs the sum against its limits of 3 and 8.
int rearm_desire(object* objp)
{
	ship* shipp = &Ships[objp->instance];
	int d = 0;
	if (The_mission.flags[Mission::Mission_Flags::Support_repairs_hull]) {
		// Rounding down the remaining hull makes light damage count: 99% hull gives 6 - 5 = 1
		// point, 50% gives 3 and an empty hull gives 6. Full hull gives 0.
		d += 6 - static_cast<int>(std::floor(6.0f * get_hull_pct(objp, false)));
	}
	// The engine counts double, so a dead engine adds 6 points where each of the other three adds
	// at most 3.
	d += 2 * mrs_subsystem(shipp, SUBSYSTEM_ENGINE) + mrs_subsystem(shipp, SUBSYSTEM_COMMUNICATION) +
	     mrs_subsystem(shipp, SUBSYSTEM_WEAPONS) + mrs_subsystem(shipp, SUBSYSTEM_SENSORS);

	const ship_weapon& swp = shipp->weapons;
	for (int i = 0; i < swp.num_secondary_banks && i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		// Banks that started empty are passed over, which also avoids a division by zero.
		if (swp.secondary_bank_start_ammo[i] > 0) {
			const float used = 1.0f - static_cast<float>(swp.secondary_bank_ammo[i]) /
			                              static_cast<float>(swp.secondary_bank_start_ammo[i]);
			// A bank adds a point per full third used: half spent gives floor(1.5) = 1, and an
			// empty bank gives 3.
			d += static_cast<int>(std::floor(used * 3.0f));
		}
	}
	for (int i = 0; i < swp.num_primary_banks && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		const int w = swp.primary_bank_weapons[i];
		// Only ballistic primaries use up ammunition, so energy weapons, unset banks and banks
		// without starting ammunition add nothing.
		if (w < 0 || w >= static_cast<int>(Weapon_info.size()) || swp.primary_bank_start_ammo[i] <= 0 ||
		    !Weapon_info[static_cast<size_t>(w)].wi_flags[Weapon::Info_Flags::Ballistic]) {
			continue;
		}
		const float f =
		    static_cast<float>(swp.primary_bank_ammo[i]) / static_cast<float>(swp.primary_bank_start_ammo[i]);
		const float gone = 1.0f - f;
		// The cube keeps the score low until a bank is nearly dry, and the 5 points are shared
		// among the banks. With two banks, an empty one gives floor(2.5) = 2, while a half-used
		// one gives floor(0.125 * 2.5) = 0.
		d += static_cast<int>(std::floor(gone * gone * gone * (5.0f / static_cast<float>(swp.num_primary_banks))));
	}
	return d;
}

// The tests run in order of authority: a good time set for the team overrides everything, then a
// bad time or too many allies in service forbids the call, and only then do the need and nearby
// threats count.
bool wants_to_rearm(object* objp, int desire)
{
	if (ai_good_time_to_rearm(objp)) {
		return true;
	}
	if (ai_bad_time_to_rearm(objp)) {
		return false;
	}
	if (num_allies_rearming(objp) >= The_mission.ai_profile()->max_allies_rearming_threshold) {
		return false;
	}
	// From 8 points up the need is urgent enough to ignore threats; below 3 it is not worth a
	// call. Only 3 to 7 go on to the threat test.
	if (desire >= 8) {
		return true;
	}
	if (desire < 3) {
		return false;
	}
	int count = 0;
	const int threat = find_nearby_threat(OBJ_INDEX(objp), iff_get_attacker_mask(Ships[objp->instance].team),
	                                      2000.0f, &count);
	// No threat, or a single attacker, does not hold the ship back.
	if (threat < 0 || count < 2) {
		return true;
	}
	// The distance demanded grows with the attackers and shrinks with the need. Two attackers and
	// a desire of 3 ask for more than 2000 units; a desire of 6 asks for more than 1000.
	return vm_vec_dist(&objp->pos, &Objects[threat].pos) > 3000.0f * static_cast<float>(count) /
	                                                          static_cast<float>(desire);
}

} // namespace

// ---- Rearm times -----------------------------------------------------------------------------------

void ai_set_good_rearm_time(int team, int time)
{
	Assertion(time >= 0, "time >= 0");
	if (team < 0 || team >= static_cast<int>(Iff_info.size())) {
		return;
	}
	// The time comes in seconds and the stamp takes milliseconds. Clearing the opposite stamp
	// keeps a team from having a good and a bad time at once.
	Iff_info[static_cast<size_t>(team)].ai_good_rearm_timestamp = _timestamp(std::max(time, 0) * 1000);
	Iff_info[static_cast<size_t>(team)].ai_bad_rearm_timestamp = TIMESTAMP::invalid();
}

void ai_set_bad_rearm_time(int team, int time)
{
	Assertion(time >= 0, "time >= 0");
	if (team < 0 || team >= static_cast<int>(Iff_info.size())) {
		return;
	}
	Iff_info[static_cast<size_t>(team)].ai_bad_rearm_timestamp = _timestamp(std::max(time, 0) * 1000);
	Iff_info[static_cast<size_t>(team)].ai_good_rearm_timestamp = TIMESTAMP::invalid();
}

bool ai_good_time_to_rearm(object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	const int team = Ships[objp->instance].team;
	if (team < 0 || team >= static_cast<int>(Iff_info.size())) {
		return false;
	}
	const TIMESTAMP& good = Iff_info[static_cast<size_t>(team)].ai_good_rearm_timestamp;
	// With the profile flag the good time ends when its stamp runs out. Without it, the good time
	// lasts until ai_set_bad_rearm_time invalidates the stamp, however short the time given.
	if (The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_good_rearm_time_bug]) {
		return is_good_or_bad_time(good);
	}
	return good.isValid();
}

bool ai_bad_time_to_rearm(object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	const int team = Ships[objp->instance].team;
	if (team < 0 || team >= static_cast<int>(Iff_info.size())) {
		return false;
	}
	return is_good_or_bad_time(Iff_info[static_cast<size_t>(team)].ai_bad_rearm_timestamp);
}

// Counts both sides of a service, since support ships at work carry Repairing. A fighter waiting
// for its docking support ship makes 2; once the fighter moves from Awaiting_repair to
// Being_repaired, the pair makes 1.
int num_allies_rearming(object* objp)
{
	const int team = Ships[objp->instance].team;
	int count = 0;
	// The list is a ring with Ship_obj_list as its head, so coming back to the head ends the walk.
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object* other = &Objects[so->objnum];
		if (other->flags[Object::Object_Flags::Should_be_dead] || Ships[other->instance].team != team) {
			continue;
		}
		const ai_info* aip = ai_of(other);
		if (aip->ai_flags[AI::AI_Flags::Repairing] || aip->ai_flags[AI::AI_Flags::Awaiting_repair]) {
			++count;
		}
	}
	return count;
}

// Turns subsystem strength into 0 to 3 points of need: 0.9 gives 0, 0.5 gives floor(1.5) = 1, and
// a destroyed subsystem gives 3.
int mrs_subsystem(ship* shipp, int type)
{
	const float s = ship_get_subsystem_strength(shipp, type, false, false);
	if (s <= 0.0f) {
		return 3;
	}
	return static_cast<int>(std::floor((1.0f - s) * 3.0f));
}

// ---- Requests --------------------------------------------------------------------------------------

int maybe_request_support(object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	if (!valid_ship_with_ai(objp)) {
		return 0;
	}
	const ship_info* sip = class_of(objp);
	ai_info* aip = ai_of(objp);
	// A ship already waiting must be turned away here, because ai_issue_rearm_request asserts that
	// Awaiting_repair is clear. Docked ships are turned away too.
	if (sip == nullptr || !sip->is_fighter_bomber() || aip->ai_flags[AI::AI_Flags::Being_repaired] ||
	    aip->ai_flags[AI::AI_Flags::Awaiting_repair] || !timestamp_elapsed(aip->next_rearm_request_timestamp) ||
	    !is_support_allowed(objp, true) || object_is_docked(objp)) {
		return 0;
	}
	const int desire = rearm_desire(objp);
	// The second support check, with false, is the same one that ai_issue_rearm_request asserts,
	// so it must hold just before the call.
	if (desire == 0 || !wants_to_rearm(objp, desire) || !is_support_allowed(objp, false)) {
		return 0;
	}
	ai_issue_rearm_request(objp);
	return 1;
}

// Returns the object number of the support ship that took the request, or -1 when none is present
// yet or the request failed.
int ai_issue_rearm_request(object* requester_objp)
{
	Assertion(valid_ship_with_ai(requester_objp), "the requester must be a ship with AI");
	if (!valid_ship_with_ai(requester_objp)) {
		return -1;
	}
	ai_info* requester_aip = ai_of(requester_objp);
	Assertion(!(requester_aip->ai_flags[AI::AI_Flags::Awaiting_repair]),
	          "!(requester_aip->ai_flags[AI::AI_Flags::Awaiting_repair])");
	Assertion(is_support_allowed(requester_objp, false), "is_support_allowed(requester_objp)");
	requester_aip->next_rearm_request_timestamp = timestamp(Rerequest_delay_ms);

	object* found = nullptr;
	const int result = ship_find_repair_ship(requester_objp, &found);
	switch (result) {
	case 0:
	case 2:
		// No ship can serve now, so the requester is marked as waiting without a helper before the
		// mission is asked to bring one in. Its support_ship_objnum is filled in later, when a
		// support ship sets out.
		ai_do_objects_repairing_stuff(requester_objp, nullptr, REPAIR_INFO_QUEUE);
		mission_bring_in_support_ship(requester_objp);
		return -1;
	case 1:
	case 3:
		Assertion(found != nullptr, "a found support ship must be given");
		if (found == nullptr) {
			return -1;
		}
		// Queueing with a known support ship also gives that ship its rearm goal, by way of
		// ai_add_rearm_goal. It does not yet make it the requester's helper; that happens on
		// REPAIR_INFO_ONWAY.
		ai_do_objects_repairing_stuff(requester_objp, found, REPAIR_INFO_QUEUE);
		return OBJ_INDEX(found);
	case 4:
		Error(LOCATION, "This case should have already been caught by the is_support_allowed precheck!");
		return -1;
	default:
		Assertion(false, "ship_find_repair_ship answered %d", result);
		return -1;
	}
}

void ai_add_rearm_goal(object* requester_objp, object* support_objp)
{
	Assertion(valid_ship_with_ai(support_objp), "the support ship must have an AI record");
	if (!valid_ship_with_ai(support_objp) || !valid_ship_with_ai(requester_objp)) {
		return;
	}
	ai_of(requester_objp)->ai_flags.set(AI::AI_Flags::Awaiting_repair);
	ai_info* support_aip = ai_of(support_objp);
	char* name = Ships[requester_objp->instance].ship_name;
	// The goal names its target by ship name. A player's ship gets it as a player order, other
	// ships as an internal goal.
	if (requester_objp->flags[Object::Object_Flags::Player_ship]) {
		ai_add_ship_goal_player(ai_goal_type::PLAYER_SHIP, AI_GOAL_REARM_REPAIR, -1, name, support_aip, 0, 0.0f, {});
	} else {
		ai_add_goal_ship_internal(support_aip, AI_GOAL_REARM_REPAIR, name, -1, -1, 1);
	}
}

// Sends the support ship objp to dock with goal_objp and ties the two records together. Nothing
// happens unless both are ships with AI.
void ai_rearm_repair(object* objp, int docker_index, object* goal_objp, int dockee_index)
{
	if (!valid_ship_with_ai(objp) || !valid_ship_with_ai(goal_objp)) {
		return;
	}
	ai_info* aip = ai_of(objp);
	ai_info* goal_aip = ai_of(goal_objp);
	aip->goal_objnum = OBJ_INDEX(goal_objp);
	ai_dock_with_object(objp, docker_index, goal_objp, dockee_index, AIDT_DOCK);
	aip->ai_flags.set(AI::AI_Flags::Repairing);
	// Object number and signature are stored together, because support_ship_of rejects the pair if
	// either is out of date.
	goal_aip->support_ship_objnum = OBJ_INDEX(objp);
	goal_aip->support_ship_signature = objp->signature;
	ai_do_objects_repairing_stuff(goal_objp, objp, REPAIR_INFO_ONWAY);
	// Starts the 90-second wait that ai_do_repair_frame checks while the ship is still in
	// Awaiting_repair.
	goal_aip->abort_rearm_timestamp = timestamp(Abort_wait_ms);
}

// ---- Waiting and the repair step -------------------------------------------------------------------

int ai_await_repair_frame(object* objp, ai_info* aip)
{
	if (!(aip->ai_flags[AI::AI_Flags::Being_repaired] || aip->ai_flags[AI::AI_Flags::Awaiting_repair]) ||
	    aip->support_ship_objnum == -1) {
		return 0;
	}
	aip->ai_flags.remove(AI::AI_Flags::Formation_object);
	object* support = support_ship_of(aip);
	if (support == nullptr || !is_support_ship(support)) {
		return 0;
	}
	if (Ships[support->instance].team == Iff_traitor) {
		// The support ship itself is passed in; ai_abort_rearm_request finds the served ship
		// through the support ship's goal_objnum.
		ai_abort_rearm_request(support);
		return 0;
	}
	vec3d goal_point;
	// The meeting point lies 50 units below the support ship, measured along its own up vector.
	vm_vec_scale_add(&goal_point, &support->pos, &support->orient.vec.uvec, -50.0f);
	vec3d to_goal;
	const float dist = vm_vec_normalized_dir(&to_goal, &goal_point, &objp->pos);
	const float dot = vm_vec_dot(&objp->orient.vec.fvec, &to_goal);
	if (dist > 200.0f) {
		// Throttle grows with distance and with how well the nose points at the goal. At 750
		// units, facing it gives 1.9 * 0.5 = 0.95, and side-on gives 0.45. Within 200 units the
		// ship stops and waits.
		accelerate_ship(aip, (0.9f + dot) * dist / 1500.0f);
		turn_towards_point(objp, &goal_point, nullptr, 0.0f, nullptr, 0);
	} else {
		accelerate_ship(aip, 0.0f);
	}
	return 1;
}

// Called for the ship being served, not for the support ship. One call handles either the running
// repair or the wait for it, with Being_repaired taking precedence.
void ai_do_repair_frame(object* objp, ai_info* aip, float frametime)
{
	const bool awaiting = aip->ai_flags[AI::AI_Flags::Awaiting_repair];
	const bool being = aip->ai_flags[AI::AI_Flags::Being_repaired];
	if (!awaiting && !being) {
		// Once the player is in neither state, the estimate is cleared so that the next rearm
		// works out a new one.
		if (objp == Player_obj) {
			Player_rearm_eta = 0.0f;
			Player_rearm_eta_known = false;
			player_stop_repair_sound();
		}
		return;
	}
	if (Ships[objp->instance].team == Iff_traitor) {
		ai_abort_rearm_request(objp);
		return;
	}
	// The call is queued, but no support ship has set out yet, so there is nothing to run or time
	// out.
	if (aip->support_ship_objnum == -1) {
		return;
	}
	Assertion(aip->support_ship_objnum >= 0,
	          "The support ship objnum is nonsense. It is %d instead of a positive number or -1.",
	          aip->support_ship_objnum);
	object* support = support_ship_of(aip);
	Assertion(support != nullptr, "the support ship no longer carries its signature");
	if (support == nullptr) {
		return;
	}
	ai_info* support_aip = ai_of(support);

	if (being) {
		// Missiontime is fixed-point, so i2f(3) is three seconds. Service starts only when the
		// support ship has been in its present submode for longer than that.
		if (Missiontime - support_aip->submode_start_time <= i2f(3)) {
			return;
		}
		// Without the flag, an estimate at or below zero would be worked out again each frame.
		if (objp == Player_obj && !Player_rearm_eta_known && Player_rearm_eta <= 0.0f) {
			Player_rearm_eta = ship_calculate_rearm_duration(objp);
			Player_rearm_eta_known = true;
		}
		if (!ship_do_rearm_frame(objp, frametime)) {
			return;
		}
		// Leaving AIS_DOCK_4 keeps the completion from being reported again on later frames. The
		// submode moves on every machine, but only the single-player game or the master sends
		// REPAIR_INFO_COMPLETE.
		if (support_aip->mode == AIM_DOCK && support_aip->submode == AIS_DOCK_4) {
			support_aip->submode = AIS_UNDOCK_0;
			support_aip->submode_start_time = Missiontime;
			if (single_or_master()) {
				ai_do_objects_repairing_stuff(objp, support, REPAIR_INFO_COMPLETE);
			}
		} else if (support == objp) {
			ai_do_objects_repairing_stuff(objp, objp, REPAIR_INFO_END);
			if (single_or_master()) {
				hud_support_view_stop(false);
			}
		}
		return;
	}

	const bool player_in_single = objp == Player_obj && !(Game_mode & GM_MULTIPLAYER);
	// A single-player pilot may take as long as they like. For others the support ship must still
	// have this ship as its goal, so nobody is timed out while the helper serves someone else.
	if (single_or_master() && !player_in_single && support_aip->goal_objnum == OBJ_INDEX(objp) &&
	    timestamp_elapsed(aip->abort_rearm_timestamp)) {
		ai_abort_rearm_request(objp);
		// After a timeout the ship holds off for a minute, or it would call again at once.
		aip->next_rearm_request_timestamp = timestamp(Rerequest_delay_ms);
	}
}

// ---- Calling off -----------------------------------------------------------------------------------

int ai_abort_rearm_request(object* requester_objp)
{
	Assertion(valid_ship_with_ai(requester_objp), "the requester must be a ship with AI");
	if (!valid_ship_with_ai(requester_objp)) {
		return 0;
	}
	ai_info* aip = ai_of(requester_objp);
	if (!aip->ai_flags[AI::AI_Flags::Being_repaired] && !aip->ai_flags[AI::AI_Flags::Awaiting_repair]) {
		// A support ship at work is not itself waiting, so the call is passed on to the ship it
		// serves. The comparison with the requester stops a ship that has itself as goal from
		// recursing without end.
		if (aip->ai_flags[AI::AI_Flags::Repairing] && aip->goal_objnum >= 0 && aip->goal_objnum < MAX_OBJECTS &&
		    valid_ship_with_ai(&Objects[aip->goal_objnum]) && &Objects[aip->goal_objnum] != requester_objp) {
			return ai_abort_rearm_request(&Objects[aip->goal_objnum]);
		}
		return 0;
	}
	// No support ship has set out, so the waiting state and the scheduled arrival are both
	// cancelled.
	if (aip->support_ship_objnum == -1) {
		ai_do_objects_repairing_stuff(requester_objp, nullptr, REPAIR_INFO_ABORT);
		mission_remove_scheduled_repair(requester_objp);
		return 1;
	}
	object* support = support_ship_of(aip);
	if (support == nullptr) {
		// The support ship is gone: clear the request, or the ship would wait for it forever.
		ai_do_objects_repairing_stuff(requester_objp, nullptr, REPAIR_INFO_ABORT);
		return 1;
	}
	ai_info* support_aip = ai_of(support);
	// Undocking already ends the service, so it is left to finish. The comparison relies on the
	// undock submodes being ordered from AIS_UNDOCK_0 upwards, after the docking ones.
	if (support_aip->mode == AIM_DOCK && support_aip->submode >= AIS_UNDOCK_0) {
		nprintf(("AI", "Not aborting rearm since already undocking\n"));
		return 1;
	}
	ai_do_objects_repairing_stuff(requester_objp, support, REPAIR_INFO_ABORT);
	// A support ship that had reached the service stage goes through the undock steps to move
	// away; one still approaching just has its dock mode cleaned up.
	if (support_aip->mode == AIM_DOCK && support_aip->submode == AIS_DOCK_4) {
		support_aip->submode = AIS_UNDOCK_0;
		support_aip->submode_start_time = Missiontime;
	} else {
		ai_cleanup_dock_mode_subjective(support);
	}
	return 1;
}

// Drops a call that is still waiting but leaves a repair in progress alone. The one-minute delay
// applies even when nothing was pending.
void ai_set_goal_abort_support_call(object* objp, ai_info* aip)
{
	if (aip->ai_flags[AI::AI_Flags::Awaiting_repair]) {
		Assertion(aip->support_ship_objnum >= -1, "%s has a nonsense support_ship_objnum of %d, please report!",
		          Ships[objp->instance].ship_name, aip->support_ship_objnum);
		ai_do_objects_repairing_stuff(objp, support_ship_of(aip), REPAIR_INFO_ABORT);
	}
	aip->next_rearm_request_timestamp = timestamp(Rerequest_delay_ms);
}

// Works for whichever side is leaving the rearm, and deathroll tells whether it is dying. The
// Repairing test comes first because a support ship's record leads to the served ship through
// goal_objnum.
void ai_cleanup_rearm_mode(object* objp, bool deathroll)
{
	if (!valid_ship_with_ai(objp)) {
		return;
	}
	ai_info* aip = ai_of(objp);
	const int code = deathroll ? REPAIR_INFO_ABORT : REPAIR_INFO_END;
	if (aip->ai_flags[AI::AI_Flags::Repairing]) {
		Assertion(aip->goal_objnum != -1, "a repairing ship serves a ship");
		if (aip->goal_objnum >= 0 && aip->goal_objnum < MAX_OBJECTS && valid_ship_with_ai(&Objects[aip->goal_objnum])) {
			// The codes differ by who dies: a dying support ship is reported as
			// REPAIR_INFO_KILLED, while a dying served ship uses REPAIR_INFO_ABORT.
			ai_do_objects_repairing_stuff(&Objects[aip->goal_objnum], objp,
			                              deathroll ? REPAIR_INFO_KILLED : REPAIR_INFO_END);
		}
	} else if (aip->ai_flags[AI::AI_Flags::Being_repaired]) {
		Assertion(aip->support_ship_objnum != -1, "a ship being repaired has a support ship");
		ai_do_objects_repairing_stuff(objp, support_ship_of(aip), code);
	} else if (aip->ai_flags[AI::AI_Flags::Awaiting_repair]) {
		if (mission_is_repair_scheduled(objp)) {
			mission_remove_scheduled_repair(objp);
		} else {
			ai_do_objects_repairing_stuff(objp, support_ship_of(aip), code);
		}
	}
}

// ---- Repair-info codes -----------------------------------------------------------------------------

void ai_do_objects_repairing_stuff(object* repaired_objp, object* repair_objp, int how)
{
	Assertion(valid_ship_with_ai(repaired_objp), "the repaired object must be a ship");
	if (!valid_ship_with_ai(repaired_objp)) {
		return;
	}
	if (repair_objp != nullptr && !valid_ship_with_ai(repair_objp)) {
		repair_objp = nullptr;
	}
	ai_info* aip = ai_of(repaired_objp);
	ai_info* repair_aip = repair_objp != nullptr ? ai_of(repair_objp) : nullptr;

	// p_index stays -1 when no player flies the repaired ship, which turns off the view changes
	// and messages below. In multiplayer it indexes Net_players; in single player it is 0.
	int p_index = -1;
	int p_team = -1;
	if (Game_mode & GM_MULTIPLAYER) {
		p_index = multi_find_player_by_object(repaired_objp);
		if (p_index >= 0) {
			p_team = Net_players[p_index].p_info.team;
		}
	} else if (repaired_objp == Player_obj) {
		p_index = 0;
	}

	// Becomes the support ship's warp-out time: 0 while it has work, and 30 to 40 seconds ahead
	// once it is free or the repair is broken off.
	int stamp = -1;
	switch (how) {
	case REPAIR_INFO_BEGIN:
		aip->ai_flags.set(AI::AI_Flags::Being_repaired).remove(AI::AI_Flags::Awaiting_repair);
		stamp = 0; // never
		if (repair_objp != nullptr) {
			run_rearm_hook(OnSupportRearmStarted, repair_objp, repaired_objp);
		}
		if (repaired_objp->flags[Object::Object_Flags::Player_ship] && !(Game_mode & GM_MULTIPLAYER) &&
		    Player != nullptr) {
			Player->stats.m_score -= The_mission.ai_profile()->repair_penalty[Game_skill_level];
		}
		break;
	case REPAIR_INFO_END:
		if (aip->ai_flags[AI::AI_Flags::Awaiting_repair]) {
			aip->support_ship_objnum = -1;
		}
		aip->ai_flags.remove(AI::AI_Flags::Being_repaired).remove(AI::AI_Flags::Awaiting_repair);
		stamp = random_idle_stamp();
		break;
	case REPAIR_INFO_QUEUE:
		aip->ai_flags.set(AI::AI_Flags::Awaiting_repair);
		if (aip == Player_ai) {
			hud_support_view_start();
		}
		stamp = 0; // never
		break;
	case REPAIR_INFO_ABORT:
	case REPAIR_INFO_KILLED:
		// An abort can come while the ships are still docked, so the dock link is undone before
		// the records are cleared.
		if (repair_objp != nullptr && dock_check_find_direct_docked_object(repair_objp, repaired_objp)) {
			ai_do_objects_undocked_stuff(repair_objp, repaired_objp);
		}
		aip->support_ship_objnum = -1;
		aip->support_ship_signature = -1;
		aip->ai_flags.remove(AI::AI_Flags::Being_repaired).remove(AI::AI_Flags::Awaiting_repair);
		if (repair_aip != nullptr) {
			repair_aip->ai_flags.remove(AI::AI_Flags::Being_repaired).remove(AI::AI_Flags::Awaiting_repair);
		}
		if (p_index >= 0) {
			hud_support_view_abort();
			if (single_or_master()) {
				if (how == REPAIR_INFO_KILLED) {
					// The killed message goes out without a sending ship, whereas the abort
					// message below is sent by the support ship and so needs one.
					message_send_builtin(MESSAGE_SUPPORT_KILLED, nullptr, nullptr, p_index, p_team);
				} else if (repair_objp != nullptr) {
					message_send_builtin(MESSAGE_REPAIR_ABORTED, &Ships[repair_objp->instance], nullptr, p_index,
					                     p_team);
				}
			}
		}
		if (repaired_objp->flags[Object::Object_Flags::Player_ship]) {
			mission_log_add_entry(LOG_PLAYER_ABORTED_REARM, Ships[repaired_objp->instance].ship_name, nullptr);
		}
		if (repair_objp != nullptr) {
			run_rearm_hook(OnSupportRearmFinished, repair_objp, repaired_objp);
		}
		stamp = random_idle_stamp();
		break;
	case REPAIR_INFO_BROKEN:
		// The ship goes back from being repaired to waiting. The support ship keeps Repairing and
		// its goal, so the pair still belongs together.
		aip->ai_flags.remove(AI::AI_Flags::Being_repaired).set(AI::AI_Flags::Awaiting_repair);
		stamp = random_idle_stamp();
		break;
	case REPAIR_INFO_ONWAY:
		Assertion(repair_objp != nullptr, "a support ship on its way must be given");
		if (repair_objp != nullptr) {
			// From here on support_ship_of can find the helper, which the waiting and repair
			// frames depend on.
			aip->support_ship_signature = repair_objp->signature;
			aip->support_ship_objnum = OBJ_INDEX(repair_objp);
		}
		stamp = 0; // never
		break;
	// Reports success but leaves Being_repaired set; REPAIR_INFO_END is the code that clears it.
	case REPAIR_INFO_COMPLETE:
		if (p_index >= 0) {
			Assertion(repair_objp != nullptr, "a completed repair has a support ship");
			hud_support_view_stop(false);
			if (single_or_master() && repair_objp != nullptr) {
				message_send_builtin(MESSAGE_REPAIR_DONE, &Ships[repair_objp->instance], nullptr, p_index, p_team);
			}
		}
		stamp = random_idle_stamp();
		break;
	default:
		Error(LOCATION, "Illegal repair info type of %d in ai_do_objects_repairing_stuff. Pleae report to the TQX!",
		      how);
		return;
	}

	if (repair_aip != nullptr) {
		repair_aip->warp_out_timestamp = stamp;
		switch (how) {
		case REPAIR_INFO_END:
		case REPAIR_INFO_KILLED:
			repair_aip->ai_flags.remove(AI::AI_Flags::Repairing);
			break;
		case REPAIR_INFO_ABORT:
			repair_aip->ai_flags.remove(AI::AI_Flags::Repairing);
			// An abort also clears the goal, unlike the end and killed codes, so the support ship
			// no longer points at the ship that called off.
			repair_aip->goal_objnum = -1;
			break;
		case REPAIR_INFO_QUEUE:
			ai_add_rearm_goal(repaired_objp, repair_objp);
			break;
		case REPAIR_INFO_ONWAY:
			repair_aip->goal_objnum = OBJ_INDEX(repaired_objp);
			// Repairing is set as soon as the support ship sets out, so cleanup and abort can
			// reach the served ship before docking is done.
			repair_aip->ai_flags.set(AI::AI_Flags::Repairing);
			break;
		default:
			break;
		}
	}

	// Comes last, after both records hold their new state; an illegal code has already returned
	// and is not sent.
	multi_maybe_send_repair_info(repaired_objp, repair_objp, how);
}
