// Formation flight: wing leaders, slot positions, forming on an object, and flying the slot.

#include "ai/ai.h"

#include "autopilot/autopilot.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hudets.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "ship/afterburner.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

#include <cmath>

// Running measure of how sharply the player is manoeuvring. It is raised, decayed and clamped in
// formation_is_leader_chaotic, which reports chaos above 1.0.
float Leader_chaos = 0.0f;
// Frame in which Leader_chaos was last updated, so that several wingmen asking in one frame add
// the leader's turn only once.
int Chaos_frame = -1;
int Debug_render_wing_phantoms = 0;

namespace {

// Wing-wide values that every member asks for every frame; worked out once a frame for all wings.
struct wing_frame_cache {
	// Framecount at which the values were computed; -1 marks an entry as not computed.
	int frame = -1;
	float largest_radius = 0.0f;
	float lowest_max_speed = 0.0f;
	float lowest_av_ab_speed = 0.0f;
};
wing_frame_cache Wing_cache[MAX_WINGS];

bool ship_alive(const object* objp)
{
	return objp->type == OBJ_SHIP && !objp->flags[Object::Object_Flags::Should_be_dead];
}

float forward_max_speed(const object* objp)
{
	// Docked ships share one drive in this estimate, so the speed shrinks with the ship's share of
	// the total mass: a maximum of 80 with mass 100 in a group of 400 gives 20.
	float v = objp->phys_info.max_vel.xyz.z;
	if (object_is_docked(objp)) {
		const float total = dock_calc_total_docked_mass(const_cast<object*>(objp));
		if (total > 0.0f) {
			v *= objp->phys_info.mass / total;
		}
	}
	return v;
}

bool may_afterburn_freely(const object* objp)
{
	const ship* shipp = &Ships[objp->instance];
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	const ai_info* aip = &Ai_info[shipp->ai_index];
	// Only standing permissions count here. The goal-driven willingness that afterburner_allowed
	// also accepts is left out, and an afterburner no faster than normal flight does not qualify.
	return sip->flags[Ship::Info_Flags::Afterburner] && !shipp->flags[Ship::Ship_Flags::Afterburner_locked] &&
	       objp->phys_info.afterburner_max_vel.xyz.z > objp->phys_info.max_vel.xyz.z &&
	       (aip->ai_flags[AI::AI_Flags::Free_afterburner_use] ||
	        aip->ai_profile_flags[AI::Profile_Flags::Free_afterburner_use]);
}

float average_afterburner_speed(const object* objp)
{
	const ship* shipp = &Ships[objp->instance];
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	const float max = objp->phys_info.max_vel.xyz.z;
	const float g = ets_power_factor(objp, false) * Energy_levels[shipp->engine_recharge_index] * 2.0f *
	                The_mission.ai_profile()->afterburner_recharge_scale[Game_skill_level];
	// Over a long flight the fuel burnt must equal the fuel regained, so the share of time spent
	// burning is recover / (burn + recover). With a normal speed of 60, an afterburner speed of
	// 120, a burn rate of 30 and a scaled recovery of 10, the share is 0.25 and the average speed
	// is 75.
	const float recover = sip->afterburner_recover_rate * g;
	const float denom = sip->afterburner_burn_rate + recover;
	const float f = denom > 0.0f ? recover / denom : 0.0f;
	return max + f * (objp->phys_info.afterburner_max_vel.xyz.z - max);
}

// One pass over the ship list fills every wing's values for the frame.
void refresh_wing_values()
{
	// Every entry is stamped, including those of empty wings, so one refresh serves all wings for
	// the frame. The huge minimum stays in place when no ship qualifies; the callers take the
	// smaller of it and the ship's own speed, so it never reaches them as a result.
	for (auto& c : Wing_cache) {
		c.frame = Framecount;
		c.largest_radius = 0.0f;
		c.lowest_max_speed = 1e30f;
		c.lowest_av_ab_speed = 1e30f;
	}
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object* objp = &Objects[so->objnum];
		// Ships may only be indexed by instance for a ship object, so the type is tested before
		// the wing number is read.
		const int wingnum = objp->type == OBJ_SHIP ? Ships[objp->instance].wingnum : -1;
		if (!ship_alive(objp) || wingnum < 0 || wingnum >= MAX_WINGS) {
			continue;
		}
		wing_frame_cache& c = Wing_cache[wingnum];
		// The radius is taken before the mode test below: a member that is busy with something
		// other than waypoints still widens the formation.
		c.largest_radius = std::max(c.largest_radius, objp->radius);
		const ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
		if (aip->mode != AIM_WAYPOINTS) {
			continue;
		}
		const float v = forward_max_speed(objp);
		// Members that can barely move are left out, otherwise one crippled ship would hold the
		// whole wing to a crawl.
		if (v > 5.0f) {
			c.lowest_max_speed = std::min(c.lowest_max_speed, v);
		}
		// Only ships that are following count towards the afterburner average; those that may not
		// burn freely contribute their plain maximum speed.
		if (aip->ai_flags[AI::AI_Flags::Formation_wing] || aip->ai_flags[AI::AI_Flags::Formation_object]) {
			const float ab = may_afterburn_freely(objp) ? average_afterburner_speed(objp) : v;
			if (ab > 5.0f) {
				c.lowest_av_ab_speed = std::min(c.lowest_av_ab_speed, ab);
			}
		}
	}
}

// The first request in a frame fixes the answers for the rest of it. A ship that changes mode,
// docks or dies later in the same frame is not noticed until the next frame or until
// ai_formation_invalidate_cache is called.
const wing_frame_cache& wing_values(int wingnum)
{
	if (Wing_cache[wingnum].frame != Framecount) {
		refresh_wing_values();
	}
	return Wing_cache[wingnum];
}

} // namespace

// Makes the next query recompute even if Framecount has not moved on, for use when ships or wings
// have changed within a frame.
void ai_formation_invalidate_cache()
{
	for (auto& c : Wing_cache) {
		c.frame = -1;
	}
}

int get_wing_index(const object* objp, int wingnum)
{
	Assertion(wingnum >= 0 && wingnum < MAX_WINGS, "(wingnum >= 0) && (wingnum < MAX_WINGS)");
	if (wingnum < 0 || wingnum >= MAX_WINGS) {
		return -1;
	}
	const wing* wingp = &Wings[wingnum];
	// The scan runs from the end, so the highest index wins if a ship were listed twice. The cap
	// keeps it inside ship_index whatever current_count says.
	for (int i = std::min(wingp->current_count, MAX_SHIPS_PER_WING) - 1; i >= 0; --i) {
		if (wingp->ship_index[i] == objp->instance) {
			return i;
		}
	}
	return -1;
}

// Finds the first member that can still manoeuvre and moves it to entry 0, so this lookup can
// change the wing. If entries 0 and 1 have lost their engines and entry 2 has not, entries 0 and 2
// trade places, and get_wing_index answers differently for both from then on.
object* get_wing_leader(int wingnum)
{
	if (wingnum < 0 || wingnum >= MAX_WINGS) {
		return nullptr;
	}
	wing* wingp = &Wings[wingnum];
	Assertion(wingp->current_count != 0, "wingp->current_count != 0");
	const int count = std::min(wingp->current_count, MAX_SHIPS_PER_WING);
	if (count <= 0) {
		return nullptr;
	}
	for (int i = 0; i < count; ++i) {
		const int shipnum = wingp->ship_index[i];
		if (shipnum < 0) {
			continue;
		}
		ship* shipp = &Ships[shipnum];
		// The flag lets a ship lead even with its engines destroyed; without it, working engines
		// are required.
		if (shipp->flags[Ship::Ship_Flags::Maneuver_despite_engines] || !ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE)) {
			if (i != 0) {
				std::swap(wingp->ship_index[0], wingp->ship_index[i]);
			}
			return &Objects[shipp->objnum];
		}
	}
	// Nobody can manoeuvre, so the last listed ship stands in as leader and the order of the wing
	// is left alone.
	const int last = wingp->ship_index[count - 1];
	return last >= 0 ? &Objects[Ships[last].objnum] : nullptr;
}

// Lays slots out as a triangle behind the leader, in units that the caller scales to a distance.
// Rows hold 1, 2, 3 and 4 ships, which makes ten per bank; further banks repeat the triangle
// higher and farther back.
void get_wing_delta(vec3d* delta_vec, int wing_index)
{
	Assertion(wing_index >= 0, "wing_index >= 0");
	wing_index = std::max(wing_index, 0);
	const int bank = wing_index / 10;
	const int i = wing_index % 10;
	int r = 0;
	// Finds the row r whose first index is r(r+1)/2. For index 4 the loop stops at r = 2, and the
	// place in the row is c = 4 - 3 = 1, the middle of three: x is 0, y about 0.39 and z about
	// -1.18. Index 14 has the same x but sits in bank 1, with y about 0.83 and z about -1.47.
	while ((r + 1) * (r + 2) / 2 <= i) {
		++r;
	}
	const int c = i - r * (r + 1) / 2;
	const float s = std::sqrt(1.625f);
	delta_vec->xyz.x = (static_cast<float>(c) - static_cast<float>(r) / 2.0f) / s;
	delta_vec->xyz.y = (2.25f * static_cast<float>(bank) + static_cast<float>(r)) * 0.25f / s;
	delta_vec->xyz.z = -(0.5f * static_cast<float>(bank) + static_cast<float>(r)) * 0.75f / s;
}

float get_wing_largest_radius(const object* objp, bool formation_object_flag)
{
	Assertion(objp->type == OBJ_SHIP || objp->type == OBJ_START, "objp->type == OBJ_SHIP || objp->type == OBJ_START");
	float largest = objp->radius;
	const int wingnum = objp->type == OBJ_SHIP || objp->type == OBJ_START ? Ships[objp->instance].wingnum : -1;
	if (wingnum >= 0 && wingnum < MAX_WINGS) {
		largest = std::max(largest, wing_values(wingnum).largest_radius);
	}
	// Ships forming on an object need not share a wing with it, so the wing cache cannot answer
	// for them; each live ship whose goal is this object is measured instead.
	if (formation_object_flag) {
		const int objnum = OBJ_INDEX(objp);
		for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
			const object* other = &Objects[so->objnum];
			if (ship_alive(other) && Ai_info[Ships[other->instance].ai_index].goal_objnum == objnum) {
				largest = std::max(largest, other->radius);
			}
		}
	}
	return largest;
}

void get_absolute_wing_pos(vec3d* result_pos, object* leader_objp, int wingnum, int wing_index,
                           bool formation_object_flag, bool autopilot)
{
	// Stands in when the leader is followed without a valid wing, so the formation index and scale
	// below can be read without a null test.
	static const wing No_wing;
	const wing* wingp = wingnum >= 0 && wingnum < MAX_WINGS ? &Wings[wingnum] : &No_wing;
	vec3d offset = vmd_zero_vector;
	// Slot 0 is the leader's own place and keeps a zero offset.
	if (wing_index > 0) {
		if (Wing_formations.empty() || wingp->formation < 0 || wing_index > MAX_WING_FORMATION_POSITIONS) {
			get_wing_delta(&offset, wing_index);
		} else {
			Assertion(wingp->formation < static_cast<int>(Wing_formations.size()),
			          "%s wing's formation_index %d is higher than the Wing_formations size.  Something went very "
			          "wrong, go tell a coder!",
			          wingp->name, wingp->formation);
			if (wingp->formation < static_cast<int>(Wing_formations.size())) {
				// The stored positions begin with slot 1, hence the index one lower than the slot.
				offset = Wing_formations[static_cast<size_t>(wingp->formation)].positions[static_cast<size_t>(wing_index - 1)];
			} else {
				get_wing_delta(&offset, wing_index);
			}
		}
	}
	// The gap grows with the largest ship but never falls under 50: a radius of 10 gives 45 and is
	// raised to 50, a radius of 40 gives 135.
	float spread = std::max(50.0f, 3.0f * get_wing_largest_radius(leader_objp, formation_object_flag) + 15.0f);
	if ((leader_objp->flags[Object::Object_Flags::Player_ship] || leader_objp->type == OBJ_START) && !autopilot) {
		// The vertical scale is meant for the computed triangle only; a predefined formation keeps
		// its own proportions.
		if (wingp->formation < 0) {
			offset.xyz.y *= Wing_y_scale;
		}
		spread *= Wing_scale;
	}
	// Wingmen spread out as the leader speeds up. At speed 70 the factor is 2, so a spread of 135
	// becomes 270 before the wing's own scale. Autopilot uses a fixed factor, so there the spacing
	// does not depend on speed.
	const float speed_factor = autopilot ? 1.5f : 1.0f + leader_objp->phys_info.speed / 70.0f;
	vm_vec_scale(&offset, spread * speed_factor * wingp->formation_scale);
	vec3d world;
	// Offsets are in the leader's frame, so the slot swings with the leader's heading and roll.
	vm_vec_unrotate(&world, &offset, &leader_objp->orient);
	*result_pos = leader_objp->pos + world;
}

void ai_formation_object_recalculate_slotnums(int form_objnum, int exiting_objnum)
{
	Assertion(form_objnum >= 0, "Invalid object number in ai_formation_object_recalculate_slotnums!");
	// Numbering starts at 1 because slot 0 has no offset and would put a follower inside the
	// object. Skipping the departing ship closes the gap it leaves.
	int slot = 1;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object* objp = &Objects[so->objnum];
		if (!ship_alive(objp) || so->objnum == exiting_objnum) {
			continue;
		}
		ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
		if (aip->ai_flags[AI::AI_Flags::Formation_object] && aip->goal_objnum == form_objnum) {
			aip->form_obj_slotnum = slot++;
		}
	}
}

float get_wing_lowest_max_speed(const object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	float lowest = objp->phys_info.max_vel.xyz.z;
	const int wingnum = Ships[objp->instance].wingnum;
	if (wingnum < 0 || wingnum >= MAX_WINGS) {
		return lowest;
	}
	// The ship's own maximum is always a candidate, even when it is not flying waypoints and so is
	// missing from the cached minimum.
	return std::min(lowest, wing_values(wingnum).lowest_max_speed);
}

float get_wing_lowest_av_ab_speed(const object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	float lowest = objp->phys_info.max_vel.xyz.z;
	if (lowest >= 5.0f && may_afterburn_freely(objp)) {
		lowest = average_afterburner_speed(objp);
	}
	const int wingnum = Ships[objp->instance].wingnum;
	if (wingnum < 0 || wingnum >= MAX_WINGS) {
		return lowest;
	}
	return std::min(lowest, wing_values(wingnum).lowest_av_ab_speed);
}

bool formation_is_leader_chaotic(const object* objp)
{
	if ((Game_mode & GM_MULTIPLAYER) || objp != Player_obj) {
		return false;
	}
	// Turning adds to the measure, and unchanged fore and up vectors have a dot product of 1 and
	// add nothing. The faster the leader flies, the more a turn counts: the scale is 3 at rest and
	// 10 at speed 70.
	if (Framecount != Chaos_frame) {
		const float speed_scale = 3.0f + 0.1f * objp->phys_info.speed;
		const float f = 5.0f * (1.0f - vm_vec_dot(&objp->orient.vec.fvec, &objp->last_orient.vec.fvec)) * flFrametime;
		const float u = 8.0f * (1.0f - vm_vec_dot(&objp->orient.vec.uvec, &objp->last_orient.vec.uvec)) * flFrametime;
		Leader_chaos += (f + u) * speed_scale;
		// Calm flight drains about a fifth per second. With the cap at 1.7, followers stop
		// treating the leader as chaotic after at most about 2.7 seconds of steady flight.
		Leader_chaos *= 1.0f - 0.2f * flFrametime;
		Leader_chaos = std::clamp(Leader_chaos, 0.0f, 1.7f);
		Chaos_frame = Framecount;
	}
	return Leader_chaos > 1.0f;
}

namespace {

bool afterburner_allowed(const object* objp, const ai_info* aip)
{
	const ship* shipp = &Ships[objp->instance];
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	return sip->flags[Ship::Info_Flags::Afterburner] && !shipp->flags[Ship::Ship_Flags::Afterburner_locked] &&
	       (aip->ai_flags[AI::AI_Flags::Free_afterburner_use] ||
	        aip->ai_profile_flags[AI::Profile_Flags::Free_afterburner_use] || ai_willing_to_afterburn_hard(aip));
}

bool burning(const object* objp)
{
	return (objp->phys_info.flags & PHYS_AFTERBURNER_ON) != 0;
}

void stop_burning(object* objp)
{
	if (burning(objp)) {
		afterburners_stop(objp);
	}
}

void maybe_start_burning(object* objp, ai_info* aip, bool condition, int seconds)
{
	if (burning(objp) || !condition) {
		return;
	}
	const ship_info* sip = &Ship_info[Ships[objp->instance].ship_info_index];
	const float fuel = sip->afterburner_fuel_capacity > 0.0f
	                       ? 100.0f * Ships[objp->instance].afterburner_fuel / sip->afterburner_fuel_capacity
	                       : 0.0f;
	// Starting needs more than 30 percent fuel, which prevents a nearly empty tank from being lit
	// in short bursts. A class with no fuel capacity counts as 0 percent and never starts.
	if (fuel > 30.0f) {
		afterburners_start(objp);
		// Missiontime counts 65536 units per second, so 5 seconds adds 327680.
		aip->afterburner_stop_time = Missiontime + seconds * 65536;
	}
}

// The leader and the slot of the ship being processed; false when it must run its own mode.
bool formation_slot(object* objp, ai_info* aip, object** leader, int* slot)
{
	const ship* shipp = &Ships[objp->instance];
	Assertion(!(aip->ai_flags[AI::AI_Flags::Formation_wing] && aip->ai_flags[AI::AI_Flags::Formation_object]),
	          "!(aip->ai_flags[AI::AI_Flags::Formation_wing] && aip->ai_flags[AI::AI_Flags::Formation_object])");
	if (aip->ai_flags[AI::AI_Flags::Formation_object]) {
		// The order has become meaningless without a valid goal, and a ship leaving through a bay
		// must follow its path; dropping the flag ends the formation for good, not just for this
		// frame.
		if (aip->goal_objnum < 0 || aip->goal_objnum >= MAX_OBJECTS || aip->mode == AIM_BAY_DEPART) {
			aip->ai_flags.remove(AI::AI_Flags::Formation_object);
			return false;
		}
		*slot = aip->form_obj_slotnum;
		*leader = &Objects[aip->goal_objnum];
		return true;
	}
	Assertion(aip->ai_flags[AI::AI_Flags::Formation_wing], "aip->ai_flags[AI::AI_Flags::Formation_wing]");
	if (aip->mode != AIM_WAYPOINTS) {
		aip->ai_flags.remove(AI::AI_Flags::Formation_wing);
		return false;
	}
	const bool players_wing = Player_ship != nullptr && shipp->wingnum == Player_ship->wingnum;
	// Wingmen of the player hold formation through this path only while autopilot is engaged. The
	// flag is kept, so they resume as soon as it is.
	if (shipp->wingnum < 0 || (!AutoPilotEngaged && players_wing)) {
		return false;
	}
	*slot = get_wing_index(objp, shipp->wingnum);
	*leader = get_wing_leader(shipp->wingnum);
	return *leader != nullptr;
}

// Of the wing's ships docked together only the most massive flies.
bool flies_for_its_docked_group(const object* objp)
{
	if (!object_is_docked(objp)) {
		return true;
	}
	const int wingnum = Ships[objp->instance].wingnum;
	for (const dock_instance* d = objp->dock_list; d != nullptr; d = d->next) {
		const object* other = d->docked_objp;
		if (other->type != OBJ_SHIP || Ships[other->instance].wingnum != wingnum) {
			continue;
		}
		// Equal masses are decided by the object signature, so that of two docked partners exactly
		// one gives way and they do not both steer.
		if (other->phys_info.mass > objp->phys_info.mass ||
		    (other->phys_info.mass == objp->phys_info.mass && other->signature > objp->signature)) {
			return false;
		}
	}
	return true;
}

// Takes over the leader's waypoint progress, so a follower that later breaks off continues from
// the same place in the path. False means the ship has to fly its own waypoints.
bool sync_waypoints(object* objp, ai_info* aip, const object* leader)
{
	const ship* shipp = &Ships[objp->instance];
	const ai_info* laip = &Ai_info[Ships[leader->instance].ai_index];
	if (aip->ai_flags[AI::AI_Flags::Waypoints_no_formation] ||
	    (shipp->wingnum >= 0 && Wings[shipp->wingnum].flags[Ship::Wing_Flags::Waypoints_no_formation])) {
		return false;
	}
	// Under this profile flag a follower joins only a leader on the same list, with the same
	// submode parameter and in the same direction; otherwise its own order would be overwritten by
	// the leader's.
	if (aip->ai_profile_flags[AI::Profile_Flags::Fix_ai_path_order_bug] &&
	    (laip->mode != AIM_WAYPOINTS || laip->wp_list_index != aip->wp_list_index ||
	     laip->submode_parm0 != aip->submode_parm0 ||
	     (laip->wp_flags & WAYPOINTS_REVERSE) != (aip->wp_flags & WAYPOINTS_REVERSE))) {
		return false;
	}
	aip->wp_list_index = laip->wp_list_index;
	aip->wp_index = laip->wp_index;
	aip->wp_flags = laip->wp_flags;
	const waypoint_list* list = find_waypoint_list_at_index(aip->wp_list_index);
	if (list != nullptr) {
		const int count = static_cast<int>(list->get_waypoints().size());
		// The leader's index may stand one past the end or one before the start; it is pulled back
		// to a real waypoint.
		if (aip->wp_index == count) {
			aip->wp_index = count - 1;
		} else if (aip->wp_index == -1) {
			aip->wp_index = 0;
		}
	}
	return true;
}

} // namespace

// Flies one frame of formation for Pl_objp. A result of 0 means the frame is dealt with, 1 that
// the caller should run the ship's ordinary mode. The distance to the slot picks the manoeuvre,
// from a full-speed chase beyond 500 down to matching the leader's speed within 10.
int ai_formation()
{
	object* objp = Pl_objp;
	Assertion(objp->type == OBJ_SHIP, "Pl_objp->type == OBJ_SHIP");
	ship* shipp = &Ships[objp->instance];
	Assertion(shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO,
	          "(shipp->ai_index >= 0) && (shipp->ai_index < MAX_AI_INFO)");
	ai_info* aip = &Ai_info[shipp->ai_index];

	object* leader = nullptr;
	int slot = -1;
	if (!formation_slot(objp, aip, &leader, &slot)) {
		return 1;
	}
	// The lighter docked partner reports the frame as handled although it does nothing, because
	// running its own mode would work against the ship that carries it.
	if (!flies_for_its_docked_group(objp)) {
		return 0;
	}
	if (slot < 0 || leader == objp) {
		return 1;
	}
	if (aip->mode == AIM_WAYPOINTS && leader->type == OBJ_SHIP && !sync_waypoints(objp, aip, leader)) {
		return 1;
	}

	Debug_render_wing_phantoms |= 1 << (slot % 32);
	const float L = leader->phys_info.speed;
	const vec3d& V = leader->phys_info.vel;
	vec3d goal;
	get_absolute_wing_pos(&goal, leader, shipp->wingnum, slot, aip->ai_flags[AI::AI_Flags::Formation_object], false);
	// These two points lead the slot by 10 and 5 seconds of the leader's present velocity. The
	// ahead points below are plain distances along the leader's nose and do not depend on speed.
	const vec3d goal10 = goal + V * 10.0f;
	const vec3d goal5 = goal + V * 5.0f;
	const vec3d ahead10 = goal + leader->orient.vec.fvec * 10.0f;
	const vec3d ahead1000 = goal + leader->orient.vec.fvec * 1000.0f;

	vec3d to_goal = goal - objp->pos;
	// A ship exactly on its slot has no direction to it; the nudge avoids normalizing a zero
	// vector.
	if (vm_vec_mag(&to_goal) < 0.001f) {
		to_goal.xyz.x += 0.1f;
	}
	vm_vec_normalize(&to_goal);
	const float dot = vm_vec_dot(&objp->orient.vec.fvec, &to_goal);
	const float dist = vm_vec_dist(&objp->pos, &goal);
	const float dist5 = vm_vec_dist(&objp->pos, &goal5);
	// Roll is matched only when the two up vectors are more than about 5 degrees apart.
	const matrix* bank = vm_vec_dot(&leader->orient.vec.uvec, &objp->orient.vec.uvec) < 0.996f ? &leader->orient : nullptr;
	const bool chaotic = formation_is_leader_chaotic(leader);

	const bool allowed = afterburner_allowed(objp, aip);
	float margin = 0.0f;
	if (!allowed) {
		stop_burning(objp);
	} else {
		const float ab_max = objp->phys_info.afterburner_max_vel.xyz.z;
		// Sets how far from the leader's speed the burner switches on and off. With an afterburner
		// speed of 120 and a leader at 90 it is min(30, 24) = 24. The separate start and stop
		// thresholds below keep the burner from flickering.
		margin = std::min(ab_max - L, 0.2f * ab_max);
	}
	const float M = objp->phys_info.max_vel.xyz.z;
	const float S = objp->phys_info.speed;
	const auto turn_to = [&](const vec3d& p) { turn_towards_point(objp, &p, nullptr, 0.0f, bank, TURN_SLOW_BANK); };

	if (dist > 500.0f) {
		turn_to(goal);
		accelerate_ship(aip, 1.0f);
		if (allowed) {
			maybe_start_burning(objp, aip, dot > 0.2f, 5);
		}
	} else if (dist > 200.0f) {
		if (dot > -0.5f) {
			turn_to(goal);
			if (M > L) {
				// Closing speed rises with distance. With M = 80 and L = 50, a distance of 200
				// asks for 68, 300 for 74, and 400 reaches the full 80.
				set_accel_for_target_speed(objp, L + (M - L) * (100.0f + dist) / 500.0f);
				stop_burning(objp);
			} else {
				set_accel_for_target_speed(objp, M);
				if (allowed) {
					if (!burning(objp) && dot > 0.4f) {
						maybe_start_burning(objp, aip, L > S, 5);
					} else if (S > L + 1.5f * margin || dot < 0.2f) {
						stop_burning(objp);
					}
				}
			}
		} else {
			turn_to(goal10);
			// The slot is more than 120 degrees off the nose, so the ship slows and lets the
			// leader come past: at L = 60 and dot = -0.5 it asks for 30.
			set_accel_for_target_speed(objp, L > 10.0f ? L * (1.0f + dot) : 10.0f);
			stop_burning(objp);
		}
	} else if (chaotic) {
		// Chasing the exact slot of a leader who is twisting about would make followers thrash, so
		// they idle along at 20 or less and aim ahead of the slot.
		turn_to(goal5);
		set_accel_for_target_speed(objp, std::min(0.8f * L, 20.0f));
		stop_burning(objp);
	} else if (dist > 75.0f) {
		turn_to(goal5);
		float delta;
		if (M > L) {
			// With M = 80, L = 50 and a distance of 100 to the leading point, this adds 6 to the
			// leader's speed.
			delta = dist5 / 500.0f * (M - L);
			stop_burning(objp);
		} else {
			delta = M - L;
			if (allowed) {
				if (!burning(objp) && dot > 0.6f && S < L - 0.5f * margin) {
					maybe_start_burning(objp, aip, true, 5);
				} else if (S > L + 0.95f * margin || dot < 0.4f) {
					stop_burning(objp);
				}
			}
		}
		if (dot < 0.0f) {
			delta = delta > L / 2.0f ? -L / 2.0f : -delta;
		}
		// A nearly stopped leader gives too little speed to close the gap, so at least 5 is added.
		if (L < 5.0f && delta < 5.0f) {
			delta = 5.0f;
		}
		vec3d to5;
		vm_vec_normalized_dir(&to5, &goal5, &objp->pos);
		const float d5 = vm_vec_dot(&objp->orient.vec.fvec, &to5);
		// Squaring the alignment cuts speed until the nose is on the target: at d5 = 0.8 only 64
		// percent of the speed is asked for, and below 0.1 the ship turns in place.
		set_accel_for_target_speed(objp, (d5 < 0.1f ? 0.0f : d5 * d5) * (L + delta));
	} else if (L < 5.0f) {
		if (dist > 10.0f || (S > L + 2.5f && dot > 0.5f)) {
			turn_to(goal);
			set_accel_for_target_speed(objp, L + dist / 10.0f);
		} else {
			if (S < 0.5f) {
				// A point this far away makes the small sideways offset vanish, so the ship ends
				// up parallel to the leader.
				turn_to(ahead1000);
			}
			set_accel_for_target_speed(objp, L);
		}
		stop_burning(objp);
	} else {
		const bool mid = dist > 10.0f;
		if (mid) {
			turn_to(goal5);
			if (dist > 25.0f) {
				// Being well aligned earns extra speed and pointing away costs some. At distance
				// 40, dot 0.9 gives L + 5.6, while dot 0.2 gives L - 0.8.
				const float k = dot < 0.3f ? -0.1f : dot - 0.2f;
				set_accel_for_target_speed(objp, L + dist / 5.0f * k);
			} else {
				// Perfect alignment closes at 0.5 above the leader's speed; below a dot of about
				// 0.67 the ship drops back.
				set_accel_for_target_speed(objp, L + 1.5f * dot - 1.0f);
			}
		} else {
			turn_to(S < 0.1f ? ahead1000 : ahead10);
			set_accel_for_target_speed(objp, L);
		}
		if (M > L) {
			stop_burning(objp);
		} else if (allowed) {
			if (!burning(objp) && dot > 0.9f && S < L - 0.75f * margin) {
				maybe_start_burning(objp, aip, true, 3);
			} else if (S > L + (mid ? 0.95f : 0.75f) * margin || dot < (mid ? 0.7f : 0.8f)) {
				stop_burning(objp);
			}
		}
	}
	return 0;
}
