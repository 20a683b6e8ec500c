// Waypoint orders and the flight to a position that they and the autopilot rely on.

#include "ai/ai.h"

#include "autopilot/autopilot.h"
#include "globalincs/systemvars.h"
#include "hud/hudets.h"
#include "io/timer.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "scripting/hook_api.h"
#include "ship/shipfx.h"
#include "ship/afterburner.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

#include <cmath>

namespace {

using scripting::hooks::ShipSourceConditions;

// The hook takes three named parameters, which ai_waypoints fills in under these same names when a
// ship finishes a list without repeat.
const std::shared_ptr<scripting::Hook<ShipSourceConditions>> OnWaypointsDone =
    scripting::Hook<ShipSourceConditions>::Factory(
        "On Waypoints Done", "Invoked whenever a ship has completed its waypoints.",
        {{"Ship", "ship", "The ship which has completed the waypoints."},
         {"Wing", "wing", "The wing which the ship belongs to. Can be invalid."},
         {"Waypointlist", "waypointlist", "The set of waypoints which was completed."}});

// Needs a ship object with a valid ai_index; neither is checked here.
ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

// Speed and afterburner caps of the flight to a position.
struct speed_caps {
	// The defaults lie far above real speeds, so a ship that gets no wing cap passes the cap tests
	// below: 1.001 * 10000.1 exceeds 10000.0, which picks the branch without a speed band.
	float allowed = 9999.9f;
	float allowed_ab = 10000.1f;
	float sustainable_ab = 10000.0f;
};

// The class must have an afterburner and the ship must not have it locked; after that, one of
// three grants is enough: the AI flag, the profile flag or a hard willingness to burn.
bool afterburner_permitted(const object* objp, const ai_info* aip)
{
	const ship* shipp = &Ships[objp->instance];
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	return sip->flags[Ship::Info_Flags::Afterburner] && !shipp->flags[Ship::Ship_Flags::Afterburner_locked] &&
	       (aip->ai_flags[AI::AI_Flags::Free_afterburner_use] ||
	        aip->ai_profile_flags[AI::Profile_Flags::Free_afterburner_use] || ai_willing_to_afterburn_hard(aip));
}

void start_afterburner_if_fuelled(object* objp, ai_info* aip)
{
	if (objp->phys_info.flags & PHYS_AFTERBURNER_ON) {
		return;
	}
	const ship_info* sip = &Ship_info[Ships[objp->instance].ship_info_index];
	// A start needs more than 30% of the tank, so a capacity of 300 needs over 90 units. This
	// keeps a nearly dry burner from being lit again and again.
	if (sip->afterburner_fuel_capacity > 0.0f &&
	    Ships[objp->instance].afterburner_fuel > 0.3f * sip->afterburner_fuel_capacity) {
		afterburners_start(objp);
		// Missiontime is fixed point with 65536 units to the second, so this stamp lies five
		// seconds ahead.
		aip->afterburner_stop_time = Missiontime + 5 * 65536;
	}
}

// With cinematics the ship is put in place and turned at once, without flying there; otherwise it
// turns smoothly onto a course parallel to the flight leader's. The caller makes sure that
// Autopilot_flight_leader is set.
void follow_autopilot(object* objp, const ship* shipp, const vec3d* slide, const vec3d* turnrate_mod)
{
	if (The_mission.flags[Mission::Mission_Flags::Use_ap_cinematics]) {
		if (shipp->wingnum >= 0) {
			object* leader = get_wing_leader(shipp->wingnum);
			if (leader == objp) {
				const auto slot = autopilot_wings.find(shipp->wingnum);
				const int n = slot != autopilot_wings.end() ? slot->second : 0;
				// Wing slots fan out to alternate sides of the flight leader: slot 1 gives j = 1
				// and -166, slot 2 gives j = 1 and +166, slot 3 gives j = 2 and -332. A wing
				// without a slot has n = 0, hence j = 0 and no offset.
				const int j = static_cast<int>(std::floor(static_cast<float>(n - 1) * 0.5f)) + 1;
				const float side = (n % 2 == 1) ? -166.0f : 166.0f;
				vm_vec_scale_add(&objp->pos, &Autopilot_flight_leader->pos, &Autopilot_flight_leader->orient.vec.rvec,
				                 static_cast<float>(j) * side);
			} else if (leader != nullptr) {
				get_absolute_wing_pos(&objp->pos, leader, shipp->wingnum, get_wing_index(objp, shipp->wingnum),
				                      ai_of(objp)->ai_flags[AI::AI_Flags::Formation_object], true);
			}
		}
		if (CurrentNav >= 0 && CurrentNav < static_cast<int>(Navs.size())) {
			vec3d dir;
			// The heading runs from the flight leader, not from this ship, to the nav point, so
			// the ships share one direction and stay parallel.
			vm_vec_normalized_dir(&dir, Navs[static_cast<size_t>(CurrentNav)].GetPosition(), &Autopilot_flight_leader->pos);
			vm_vector_2_matrix_norm(&objp->orient, &dir, nullptr, nullptr);
		}
		return;
	}
	vec3d ahead;
	// The point starts from this ship's own position, so only the direction of the leader's
	// velocity matters: at 50 units per second it lies 50,000 units ahead.
	vm_vec_scale_add(&ahead, &objp->pos, &Autopilot_flight_leader->phys_info.vel, 1000.0f);
	ai_turn_towards_vector(&ahead, objp, slide, nullptr, 0.0f, 0, nullptr, turnrate_mod);
}

} // namespace

// Puts the ship in waypoint mode on a list. Repeating the order for the list already being flown
// keeps the progress, flags and start as they were unless force is set. Without usable waypoints
// the mode becomes AIM_NONE, which callers can test.
void ai_start_waypoints(object* objp, int wp_list_index, int wp_flags, int start_index, bool force)
{
	ai_info* aip = ai_of(objp);
	if (Waypoint_lists.empty()) {
		Warning(LOCATION, "No waypoint lists in mission!");
		aip->mode = AIM_NONE;
		return;
	}
	if (find_waypoint_list_at_index(wp_list_index) == nullptr) {
		Warning(LOCATION, "wp_list_index %d must be a valid waypoint list index!", wp_list_index);
		// List 0 exists here, because the empty case has already returned.
		wp_list_index = 0;
	}
	const waypoint_list* list = find_waypoint_list_at_index(wp_list_index);
	const int count = static_cast<int>(list->get_waypoints().size());
	if (count == 0) {
		Warning(LOCATION, "Waypoint list '%s' is empty!", list->get_name());
		aip->mode = AIM_NONE;
		return;
	}
	if (start_index < 0 || start_index >= count) {
		Warning(LOCATION, "Starting index for %s on '%s' is out of range!", Ships[objp->instance].ship_name,
		        list->get_name());
		// A bad start becomes the first point in the direction of travel: with five waypoints that
		// is 4 in reverse and 0 otherwise.
		start_index = (wp_flags & WAYPOINTS_REVERSE) ? count - 1 : 0;
	}
	if (aip->mode != AIM_WAYPOINTS || aip->wp_list_index != wp_list_index || force) {
		// Under the cinematic autopilot follow_autopilot writes wing positions itself, so wing
		// formation is left off.
		if (The_mission.flags[Mission::Mission_Flags::Use_ap_cinematics] && AutoPilotEngaged) {
			aip->ai_flags.remove(AI::AI_Flags::Formation_wing);
		} else {
			aip->ai_flags.set(AI::AI_Flags::Formation_wing);
		}
		aip->ai_flags.remove(AI::AI_Flags::Formation_object);
		aip->wp_list_index = wp_list_index;
		aip->wp_index = start_index;
		aip->wp_flags = wp_flags;
		aip->mode = AIM_WAYPOINTS;
		aip->submode_parm0 = start_index;
		Assertion(aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC, "aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC");
	} else if (aip->wp_index == INVALID_WAYPOINT_POSITION) {
		Warning(LOCATION, "aip->wp_index should have been assigned already!");
		aip->wp_index = start_index;
	}
}

// Flies Pl_objp for one frame: turn, throttle, speed caps, then the arrival test. The done flag is
// cleared at the start and set on arrival, while the treat-as-ship flag is written on arrival
// alone, so callers must give it a starting value.
void ai_fly_to_target_position(const vec3d* target_pos, bool* pl_done_p, bool* pl_treat_as_ship_p)
{
	Assertion(target_pos != nullptr, "target_pos != NULL");
	Assertion(pl_treat_as_ship_p == nullptr || pl_done_p != nullptr,
	          "pl_done_p cannot be NULL while pl_treat_as_ship_p is not NULL");
	object* objp = Pl_objp;
	ship* shipp = &Ships[objp->instance];
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	ai_info* aip = ai_of(objp);
	if (pl_done_p != nullptr) {
		*pl_done_p = false;
	}
	if (aip->active_goal == AI_ACTIVE_GOAL_NONE || aip->active_goal == AI_ACTIVE_GOAL_DYNAMIC) {
		aip->mode = AIM_NONE;
	}

	const float dist = vm_vec_dist(&objp->pos, target_pos);
	vec3d vel_dir = objp->phys_info.vel;
	const float vel_mag = vm_vec_mag(&vel_dir);
	// Below 0.001 a division would blow up, so the direction is zero and later dot products are 0.
	// Below 1.0 the drift says little about the course, so the nose direction stands in.
	if (vel_mag < 0.001f) {
		vel_dir = vmd_zero_vector;
	} else {
		vm_vec_scale(&vel_dir, 1.0f / vel_mag);
		if (vel_mag < 1.0f) {
			vel_dir = objp->orient.vec.fvec;
		}
	}
	const float slew = vm_vec_dot(&objp->orient.vec.fvec, &vel_dir);
	vec3d slide;
	// Sliding means the velocity lies roughly 14 to 60 degrees off the nose; the difference is
	// then handed to the turn as a slide vector.
	const bool sliding = vel_mag > 5.0f && slew > 0.5f && slew < 0.97f;
	if (sliding) {
		slide = vel_dir - objp->orient.vec.fvec;
	}

	// Larger wings turn more gently: a lone ship gets 1/3, a wing of four gives s = 2 and 1/6. Low
	// rotdamp raises the rate again, doubling it at 0.5.
	const int s = shipp->wingnum >= 0 ? (Wings[shipp->wingnum].current_count + 1) / 2 : 1;
	float rate = 1.0f / (3.0f * static_cast<float>(std::max(s, 1)));
	if (objp->phys_info.rotdamp < 1.0f) {
		rate *= 3.0f - 2.0f * objp->phys_info.rotdamp;
	}
	const vec3d turnrate_mod = vm_vec_new(rate, rate, rate);

	bool ab_allowed = !AutoPilotEngaged;
	const bool carried = shipp->flags[Ship::Ship_Flags::Navpoint_carry] ||
	                     (shipp->wingnum >= 0 && Wings[shipp->wingnum].flags[Ship::Wing_Flags::Nav_carry]);
	// After the convergence lock has run out, carried ships follow the flight leader instead of
	// the target. The leader itself still steers for the target unless cinematics are on.
	if (AutoPilotEngaged && timestamp_elapsed(LockAPConv) && carried &&
	    (The_mission.flags[Mission::Mission_Flags::Use_ap_cinematics] || objp != Autopilot_flight_leader)) {
		Assertion(Autopilot_flight_leader != nullptr, "When under autopilot there must be a flight leader");
		if (Autopilot_flight_leader != nullptr) {
			follow_autopilot(objp, shipp, sliding ? &slide : nullptr, &turnrate_mod);
		}
	} else if (dist > 0.1f) {
		ai_turn_towards_vector(target_pos, objp, sliding ? &slide : nullptr, nullptr, 0.0f, 0, nullptr, &turnrate_mod);
	}

	const float dot = vm_vec_dot_to_point(&vel_dir, &objp->pos, target_pos);
	// The old value must be read before it is overwritten; the pair shows whether the course is
	// getting worse from one call to the next.
	const float prev_dot = aip->prev_dot_to_goal;
	aip->prev_dot_to_goal = dot;
	const float speed = objp->phys_info.speed;
	if (speed < 0.0f) {
		accelerate_ship(aip, 0.03125f);
		ab_allowed = false;
	} else if (prev_dot > dot + 0.01f) {
		// The course is drifting off target, so speed is shed by 5% per call, such as 40 to 38,
		// giving the turn time to catch up.
		set_accel_for_target_speed(objp, 0.95f * speed);
		ab_allowed = false;
	} else if (dist < 100.0f) {
		// The closer the target, the straighter the course must be: dot has to reach 0.88 at 100
		// units, 0.93 at 50 and nearly 0.98 at the end. Otherwise the throttle is cut.
		if (std::fabs(slew) < 0.9f || dot < 0.88f + 0.1f * (100.0f - dist) / 100.0f) {
			accelerate_ship(aip, 0.0f);
		} else {
			accelerate_ship(aip, 0.5f * dot * dot);
		}
		ab_allowed = false;
	} else {
		float k;
		if (dist < 250.0f) {
			k = dot * dot * dot;
		} else {
			k = dot > 0.0f ? dot * dot : dot;
		}
		// This floor gets a ship at rest moving, since its dot is 0 and would otherwise ask for no
		// speed.
		if (dist > 2.0f * objp->radius + 100.0f && dot < 0.2f) {
			k = 0.2f;
		}
		// With k = 0.81 at 1000 units, a small ship asks for 162 and a larger one for 81, so speed
		// tapers off with distance.
		set_accel_for_target_speed(objp, k * dist / (sip->is_small_ship() ? 5.0f : 10.0f));
		if (k < 0.8f) {
			ab_allowed = false;
		}
	}

	if (!afterburner_permitted(objp, aip)) {
		ab_allowed = false;
	}
	speed_caps caps;
	const float fwd_max = objp->phys_info.max_vel.xyz.z;
	if (shipp->wingnum >= 0 && !ai_willing_to_afterburn_hard(aip)) {
		// The wing's slowest member sets the pace, with a margin below its limits so that it can
		// keep up.
		caps.allowed = 0.9f * get_wing_lowest_max_speed(objp);
		caps.allowed_ab = 0.95f * get_wing_lowest_av_ab_speed(objp);
		if (ab_allowed) {
			const float x = ets_power_factor(objp, true) * Energy_levels[shipp->engine_recharge_index] * 2.0f *
			                The_mission.ai_profile()->afterburner_recharge_scale[Game_skill_level];
			const float recover = sip->afterburner_recover_rate * x;
			const float denom = recover + sip->afterburner_burn_rate;
			// The share of time the burner can run with fuel use and recovery in balance: recovery
			// 10 and burn 30 give 0.25. With speeds of 60 and 120 the sustainable cap is 0.95 * 75
			// = 71.25.
			const float f = denom > 0.0f ? recover / denom : 0.0f;
			caps.sustainable_ab = 0.95f * (fwd_max + f * (objp->phys_info.afterburner_max_vel.xyz.z - fwd_max));
		}
	}
	if (aip->waypoint_speed_cap > 0) {
		caps.allowed = caps.allowed_ab = static_cast<float>(aip->waypoint_speed_cap);
	}
	if (caps.sustainable_ab < 5.0f || caps.allowed_ab < 5.0f) {
		ab_allowed = false;
	} else if (caps.allowed_ab < fwd_max) {
		// The burner is pointless when its cap lies below normal top speed, but the higher cap
		// still applies: caps of 45 and 57 with a top speed of 70 allow 57 on engines alone.
		if (caps.allowed_ab > caps.allowed) {
			caps.allowed = caps.allowed_ab;
		}
		ab_allowed = false;
	}

	const bool on = (objp->phys_info.flags & PHYS_AFTERBURNER_ON) != 0;
	if (ab_allowed) {
		if (1.001f * caps.allowed_ab >= caps.sustainable_ab) {
			start_afterburner_if_fuelled(objp, aip);
		} else {
			// A band keeps the burner from flickering: with 80 allowed and 100 sustainable, w is
			// 16, so it starts below 64 and stops above 94.4.
			const float w = std::min(caps.sustainable_ab - caps.allowed_ab, 0.2f * caps.allowed_ab);
			if (on) {
				if (speed > caps.allowed_ab + 0.9f * w) {
					afterburners_stop(objp);
				}
			} else if (speed < caps.allowed_ab - w) {
				start_afterburner_if_fuelled(objp, aip);
			}
		}
		if (!(objp->phys_info.flags & PHYS_AFTERBURNER_ON) && fwd_max > 0.0f && aip->prev_accel * fwd_max > caps.allowed_ab) {
			accelerate_ship(aip, caps.allowed_ab / fwd_max);
		}
	} else {
		if (on) {
			afterburners_stop(objp);
		}
		// The last throttle times top speed is the speed being asked for; above the cap the
		// throttle is lowered to match. The test for a positive top speed also guards the
		// division.
		if (fwd_max > 0.0f && aip->prev_accel * fwd_max > caps.allowed) {
			accelerate_ship(aip, caps.allowed / fwd_max);
		}
	}

	const float cover = speed * flFrametime;
	const bool fix_big = The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_big_ship_waypoint_completion];
	// With the profile flag a big ship of radius 100 arrives within 105 units; without it, the
	// square root gives 15.
	const float tolerance = 5.0f + (fix_big && sip->is_big_or_huge() ? objp->radius : std::sqrt(objp->radius));
	if (!fix_big && !(dist < 5.0f || cover > 0.1f)) {
		return;
	}
	vec3d nearest;
	// Testing the path since the last frame catches a fast ship that passed the point between two
	// frames; t from 0 to 1 means the nearest point lies on that path.
	const float t = find_nearest_point_on_line(&nearest, &objp->last_pos, &objp->pos, target_pos);
	const bool reached =
	    dist < tolerance + cover || (t >= 0.0f && t <= 1.0f && vm_vec_dist(&nearest, target_pos) < tolerance);
	if (!reached || pl_done_p == nullptr) {
		return;
	}
	*pl_done_p = true;
	if (pl_treat_as_ship_p != nullptr) {
		bool wing_goal = false;
		if (shipp->wingnum >= 0 && aip->active_goal >= 0 && aip->active_goal < MAX_AI_GOALS) {
			const ai_goal_type type = aip->goals[aip->active_goal].type;
			wing_goal = type == ai_goal_type::EVENT_WING || type == ai_goal_type::PLAYER_WING;
		}
		*pl_treat_as_ship_p = !wing_goal;
	}
}

// Flies Pl_objp along its list and moves to the next waypoint on arrival. At the end it either
// starts over or completes the goal, logs it and runs the script hook.
void ai_waypoints()
{
	object* objp = Pl_objp;
	ai_info* aip = ai_of(objp);
	if (aip->wp_index == INVALID_WAYPOINT_POSITION) {
		Assertion(aip->wp_index != INVALID_WAYPOINT_POSITION, "Waypoints should have been started already!");
		ai_start_waypoints(objp, std::max(aip->wp_list_index, 0), WAYPOINTS_REPEAT, 0, false);
		// Starting can fail and leave another mode, in which case there is no list to fly.
		if (aip->mode != AIM_WAYPOINTS) {
			return;
		}
	}
	waypoint_list* list = find_waypoint_list_at_index(aip->wp_list_index);
	Assertion(list != nullptr && !list->get_waypoints().empty(), "wp_list && !wp_list->get_waypoints().empty()");
	if (list == nullptr || list->get_waypoints().empty()) {
		return;
	}
	const int count = static_cast<int>(list->get_waypoints().size());
	// Keeps the lookup below inside the list even if the stored index does not fit it.
	aip->wp_index = std::clamp(aip->wp_index, 0, count - 1);

	bool done = false;
	bool treat_as_ship = true;
	ai_fly_to_target_position(list->get_waypoints()[static_cast<size_t>(aip->wp_index)].get_pos(), &done, &treat_as_ship);
	if (!done) {
		return;
	}
	const bool reverse = (aip->wp_flags & WAYPOINTS_REVERSE) != 0;
	aip->wp_index += reverse ? -1 : 1;
	if (aip->wp_index >= 0 && aip->wp_index < count) {
		return;
	}
	if (aip->wp_flags & WAYPOINTS_REPEAT) {
		aip->wp_index = reverse ? count - 1 : 0;
		return;
	}
	// Steps back onto the last waypoint so the index stays valid: in a list of three, 2 became 3
	// and returns to 2.
	aip->wp_index += reverse ? 1 : -1;

	ship* shipp = &Ships[objp->instance];
	const bool in_wing = shipp->wingnum >= 0;
	// An order given to the wing completes the wing's goal; otherwise the ship's own goal
	// completes. The log entry names the ship or wing by the same test.
	if (treat_as_ship || !in_wing) {
		ai_mission_goal_complete(aip);
	} else if (aip->active_goal >= 0 && aip->active_goal < MAX_AI_GOALS) {
		ai_mission_wing_goal_complete(shipp->wingnum, &aip->goals[aip->active_goal]);
	}
	const char* who = treat_as_ship || !in_wing ? shipp->ship_name : Wings[shipp->wingnum].name;
	mission_log_add_entry(LOG_WAYPOINTS_DONE, who, list->get_name(), -1);
	if (OnWaypointsDone->isActive()) {
		OnWaypointsDone->run(ShipSourceConditions{shipp},
		                     scripting::hook_param_list(scripting::hook_param("Ship", 'o', objp),
		                                                scripting::hook_param("Wing", 's', in_wing ? Wings[shipp->wingnum].name : ""),
		                                                scripting::hook_param("Waypointlist", 's', list->get_name())));
	}
}
