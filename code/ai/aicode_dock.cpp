// Docking: flying a ship onto another's dock point through the dock stages, holding it there and
// backing it off again, with the stage animations of both ships and the rearm bookkeeping that
// rides on a support ship's docking.

#include "ai/ai.h"

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "io/joy_ff.h"
#include "io/timer.h"
#include "math/fix.h"
#include "mission/missionlog.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"

#include <cmath>

namespace {

using animation::ModelAnimationDirection;
using animation::ModelAnimationSet;
using animation::ModelAnimationTriggerType;

// The walk order of the stage animations: docking up the first half, undocking up the second.
constexpr int Dock_stage_order[] = {AIS_DOCK_0,   AIS_DOCK_1,   AIS_DOCK_2,   AIS_DOCK_3,   AIS_DOCK_4,
                                    AIS_UNDOCK_4, AIS_UNDOCK_3, AIS_UNDOCK_2, AIS_UNDOCK_1, AIS_UNDOCK_0};
constexpr int Num_dock_stages = static_cast<int>(sizeof(Dock_stage_order) / sizeof(Dock_stage_order[0]));

// A shorter path is reported in dock_stage_0 but still flown.
constexpr int Min_dock_path_points = 4;
// Above this dockee speed dock_stage_4 gives up the rearm.
constexpr float Max_rearm_dockee_speed = 25.0f;

// Maps a stage to the animation that belongs to it. A docking stage shares its trigger with the
// undocking stage that reverses it, so one animation serves both ways. AIS_DOCK_0 and AIS_UNDOCK_4
// have none and return false, leaving type unset.
bool stage_trigger(int stage, ModelAnimationTriggerType* type)
{
	switch (stage) {
	case AIS_DOCK_1:
	case AIS_UNDOCK_3:
		*type = ModelAnimationTriggerType::Docking_Stage1;
		return true;
	case AIS_DOCK_2:
	case AIS_UNDOCK_2:
		*type = ModelAnimationTriggerType::Docking_Stage2;
		return true;
	case AIS_DOCK_3:
	case AIS_UNDOCK_1:
		*type = ModelAnimationTriggerType::Docking_Stage3;
		return true;
	case AIS_DOCK_4:
	case AIS_UNDOCK_0:
		*type = ModelAnimationTriggerType::Docked;
		return true;
	default:
		return false;
	}
}

// AIS_DOCK_5 is not in the walk order and gives -1, which is why ai_dock_do_animations turns it
// into AIS_DOCK_4 beforehand.
int stage_position(int stage)
{
	for (int i = 0; i < Num_dock_stages; ++i) {
		if (Dock_stage_order[i] == stage) {
			return i;
		}
	}
	return -1;
}

// Null for anything that is not a ship with a valid class, so callers can pass unchecked objects.
const ship_info* ship_class_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	const int cls = Ships[objp->instance].ship_info_index;
	return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(cls)] : nullptr;
}

// Checks nothing: the object must be a ship with a valid AI index, which is_ship_with_ai
// establishes.
ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

bool is_ship_with_ai(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS &&
	       Ships[objp->instance].ai_index >= 0 && Ships[objp->instance].ai_index < MAX_AI_INFO;
}

bool is_support(const object* objp)
{
	const ship_info* sip = ship_class_of(objp);
	return sip != nullptr && sip->flags[Ship::Info_Flags::Support];
}

// Null when active_goal lies outside the goal slots, so the stages have to expect to run without a
// goal.
ai_goal* active_goal_of(ai_info* aip)
{
	return aip->active_goal >= 0 && aip->active_goal < MAX_AI_GOALS ? &aip->goals[aip->active_goal] : nullptr;
}

void play_dock_sound(GameSounds which, const object* objp)
{
	const gamesnd_id id = gamesnd_of(which);
	if (gamesnd_game_sound_valid(id)) {
		snd_play_3d(gamesnd_get_game_sound(id), &objp->pos, &View_position);
	}
}

float speed_of(const object* objp)
{
	return objp->phys_info.speed;
}

// Every docking animation of one dock point, joined into one list.
ModelAnimationSet::AnimationList all_dock_animations(object* objp, int dock_index)
{
	const ship_info* sip = ship_class_of(objp);
	polymodel_instance* pmi = object_get_model_instance(objp);
	if (sip == nullptr || pmi == nullptr) {
		return ModelAnimationSet::AnimationList();
	}
	ModelAnimationSet::AnimationList list(pmi);
	for (const auto type : {ModelAnimationTriggerType::Docking_Stage1, ModelAnimationTriggerType::Docking_Stage2,
	                        ModelAnimationTriggerType::Docking_Stage3, ModelAnimationTriggerType::Docked}) {
		list += sip->animations.getAll(pmi, type, dock_index);
	}
	return list;
}

// Tells undock_stage_0 how long to hold the ships together. The result goes into timestamp(), so
// it counts as milliseconds; a ship without a model instance asks for no wait.
int docked_animation_time(object* objp, int dock_index)
{
	const ship_info* sip = ship_class_of(objp);
	polymodel_instance* pmi = objp != nullptr ? object_get_model_instance(objp) : nullptr;
	if (sip == nullptr || pmi == nullptr) {
		return 0;
	}
	return sip->animations.getAll(pmi, ModelAnimationTriggerType::Docked, dock_index).getTime();
}

// Switches the docker's submode, playing the stage animations passed on both ships.
void switch_submode(object* docker, ai_info* aip, object* dockee, int to)
{
	// The old stage has to be kept before it is overwritten, since the animations are chosen from
	// the step between the two.
	const int from = aip->submode;
	aip->submode = to;
	aip->submode_start_time = Missiontime;
	// submode_parm0 holds the docker's dock point and submode_parm1 the dockee's, so both must be
	// set before the first stage switch.
	ai_dock_do_animations(&Ships[docker->instance], from, to, aip->submode_parm0);
	if (dockee != nullptr && dockee->type == OBJ_SHIP) {
		ai_dock_do_animations(&Ships[dockee->instance], from, to, aip->submode_parm1);
	}
}

// Moves the docker for this frame and returns the remaining distance, which the stages compare
// with their tolerances.
float approach(object* docker, ai_info* aip, object* dockee, int mode, rotating_dockpoint_info* info = nullptr)
{
	const float d = dock_orient_and_approach(docker, aip->submode_parm0, dockee, aip->submode_parm1, mode, info);
	Assertion(d != dock_approach::UNINITIALIZED_VALUE, "dock_orient_and_approach measured nothing in mode %d", mode);
	return d;
}

// Gives an empty name for a missing ship, so log calls need no check of their own.
const char* name_of(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_SHIP ? Ships[objp->instance].ship_name : "";
}

void dock_stage_0(object* docker, ai_info* aip, object* dockee, ai_goal* goal)
{
	// Fills both dock points through references to the AI's own fields. This has to come before
	// the switch to AIS_DOCK_1, because the lookup depends on the current submode and the
	// animations read the points.
	ai_get_dock_goal_indexes(docker, aip, goal, dockee, aip->submode_parm0, aip->submode_parm1);
	ai_path();
	if (aip->path_length < Min_dock_path_points && dockee != nullptr) {
		const polymodel* pm = model_get(object_get_model_num(dockee));
		const char* path_name =
		    pm != nullptr && aip->mp_index >= 0 && aip->mp_index < pm->n_paths ? pm->paths[aip->mp_index].name : "";
		mprintf(("Ship class %s has only %i points on dock path \"%s\".  Recommended minimum number of points is "
		         "4.  Docking along that path will look strange.  You may wish to edit the model.\n",
		         ship_class_of(dockee) != nullptr ? ship_class_of(dockee)->name : "", aip->path_length, path_name));
	}
	// A short path is no obstacle; docking goes on regardless.
	switch_submode(docker, aip, dockee, AIS_DOCK_1);
	aip->path_start = -1;
}

// Follows the dock path until its second-to-last point, from where the direct approach takes over.
// The obstruction test also updates the player's Repair_obstructed flag, even when its result
// changes nothing here.
void dock_stage_1(object* docker, ai_info* aip, object* dockee)
{
	const int blocker = maybe_dock_obstructed(docker, dockee, 1);
	// A blocker alone does not stop the ship: the avoidance must also take over steering. While
	// maybe_avoid_big_ship returns false, the path is flown on.
	if (blocker >= 0 && maybe_avoid_big_ship(docker, dockee, aip, &dockee->pos, 7.0f, 1.0f)) {
		nprintf(("AI", "Support ship %s avoiding large ship %s\n", name_of(docker), name_of(&Objects[blocker])));
		return;
	}
	ai_path();
	// How many points along the path the ship is. With four points, k == 2 is the second-to-last
	// and k == 3 the last.
	const int k = aip->path_cur - aip->path_start;
	if (k >= aip->path_length - 1) {
		switch_submode(docker, aip, dockee, AIS_DOCK_2);
		// Steps back from the last point, so that either branch enters AIS_DOCK_2 with path_cur on
		// the second-to-last. For four points, k goes from 3 to 2.
		if (k > 0) {
			--aip->path_cur;
		}
	} else if (k == aip->path_length - 2) {
		// Matches the dockee's speed when the docker is more than 1.5 faster, so it does not rush
		// into the close approach.
		if (speed_of(docker) > speed_of(dockee) + 1.5f) {
			set_accel_for_target_speed(docker, speed_of(dockee));
		}
		switch_submode(docker, aip, dockee, AIS_DOCK_2);
	}
}

// A blocked way throttles the docker to a stop and drops it one stage back; true when it did.
bool fall_back_when_blocked(object* docker, ai_info* aip, object* dockee, const char* what, int back_to)
{
	// Passing 0 counts smaller blockers too, unlike the big-ship test of dock_stage_1.
	const int blocker = maybe_dock_obstructed(docker, dockee, 0);
	if (blocker < 0) {
		return false;
	}
	nprintf(("AI", what, name_of(&Objects[blocker])));
	accelerate_ship(aip, 0.0f);
	// Going back a stage also runs that stage's animation in reverse on both ships.
	switch_submode(docker, aip, dockee, back_to);
	return true;
}

// Lines the docker up in front of the dock point and moves on when it is close enough.
void dock_stage_2(object* docker, ai_info* aip, object* dockee)
{
	if (fall_back_when_blocked(docker, aip, dockee, "Dock 2: Obstructed by %s\n", AIS_DOCK_1)) {
		return;
	}
	const float d = approach(docker, aip, dockee, DOA_APPROACH);
	// The allowance grows with frame time, as a longer frame moves the ship further per step. At
	// 0.05 s it is 1.3 for a player's ship and 0.7 for others.
	const float tolerance = dockee->flags[Object::Object_Flags::Player_ship] ? 6.0f * flFrametime + 1.0f
	                                                                          : 4.0f * flFrametime + 0.5f;
	if (d < tolerance) {
		switch_submode(docker, aip, dockee, AIS_DOCK_3);
		// Moves on to the last path point, which the obstruction test of dock_stage_3 then aims
		// at.
		++aip->path_cur;
	}
}

// Closes the last gap and joins the two ships. Until the distance is within tolerance it returns
// after one approach step and tries again on the next call.
void dock_stage_3(object* docker, ai_info* aip, object* dockee)
{
	Assertion(aip->goal_objnum != -1, "aip->goal_objnum != -1");
	if (fall_back_when_blocked(docker, aip, dockee, "Dock 1: Obstructed by %s\n", AIS_DOCK_2)) {
		return;
	}
	rotating_dockpoint_info info;
	const float d = approach(docker, aip, dockee, DOA_DOCK, &info);
	// A faster dockee is harder to hit exactly, so the tolerance grows with the root of its speed.
	// At 0.05 s and speed 9 it is 0.1 * (1 + 3) = 0.4. The max() keeps a negative speed out of the
	// root.
	float tolerance = 2.0f * flFrametime * (1.0f + std::sqrt(std::max(speed_of(dockee), 0.0f)));
	if (info.submodel >= 0) {
		// A dock point on a turning submodel sweeps along with radius times turn rate. Radius 10
		// and rate 0.5 add 1.0 at 0.05 s.
		tolerance += 4.0f * flFrametime * info.submodel_r * info.submodel_w;
	}
	if (d >= tolerance) {
		return;
	}
	// One more step before the ships are joined, followed by a physics reset, so the link is made
	// from the final position and without leftover motion.
	approach(docker, aip, dockee, DOA_DOCK);
	physics_ship_init(docker);
	ai_do_objects_docked_stuff(docker, aip->submode_parm0, dockee, aip->submode_parm1, true);
	play_dock_sound(GameSounds::DOCK_ATTACH, docker);
	// Called directly instead of through switch_submode, because the animation step is the same
	// whether the ship ends in AIS_DOCK_4 or AIS_DOCK_5.
	ai_dock_do_animations(&Ships[docker->instance], AIS_DOCK_3, AIS_DOCK_4, aip->submode_parm0);
	ai_dock_do_animations(&Ships[dockee->instance], AIS_DOCK_3, AIS_DOCK_4, aip->submode_parm1);
	if (docker == Player_obj || dockee == Player_obj) {
		joy_ff_docked();
	}
	// A docker on a repair job goes on to service the dockee in AIS_DOCK_4; other dockings are
	// finished and go to AIS_DOCK_5.
	aip->submode = aip->ai_flags[AI::AI_Flags::Repairing] ? AIS_DOCK_4 : AIS_DOCK_5;
	aip->submode_start_time = Missiontime;
}

// Keeps a support ship at the dock point and decides on each call whether the repair starts,
// breaks off or has to be approached again.
void dock_stage_4(object* docker, ai_info* aip, object* dockee)
{
	Assertion(aip->goal_objnum >= -1 && aip->goal_objnum < MAX_OBJECTS, "goal_objnum %d out of range",
	          aip->goal_objnum);
	const float d = approach(docker, aip, dockee, DOA_DOCK);
	ai_info* dockee_aip = ai_of(dockee);
	// Tested before the distance, so a dockee moving faster than 25 loses its rearm even if the
	// docker is still in place.
	if (speed_of(dockee) > Max_rearm_dockee_speed) {
		ai_abort_rearm_request(docker);
		mission_log_add_entry(LOG_SHIP_UNDOCKED, name_of(docker), name_of(dockee));
	} else if (d > 5.0f) {
		// The flag limits the break-off and its log entry to a repair that was actually under way.
		if (dockee_aip->ai_flags[AI::AI_Flags::Being_repaired]) {
			ai_do_objects_repairing_stuff(dockee, docker, REPAIR_INFO_BROKEN);
			mission_log_add_entry(LOG_SHIP_UNDOCKED, name_of(docker), name_of(dockee));
		}
		// Drifting slightly apart is left to the approach above. Past twice both radii, 80 units
		// for radii of 10 and 30, the docker returns to AIS_DOCK_2 for a new approach.
		if (d > 2.0f * docker->radius + 2.0f * dockee->radius) {
			switch_submode(docker, aip, dockee, AIS_DOCK_2);
		}
	} else if (dockee_aip->ai_flags[AI::AI_Flags::Awaiting_repair]) {
		// Starts the repair once the docker is within 5 units and the dockee is still waiting.
		ai_do_objects_repairing_stuff(dockee, docker, REPAIR_INFO_BEGIN);
		mission_log_add_entry(LOG_SHIP_DOCKED, name_of(docker), name_of(dockee));
	}
}

// Runs in two parts told apart by mode_time. While it is negative, the dock points are looked up
// and the release animations started; later calls wait for these to end and then lay out the way
// back. ai_dock_with_object sets it to -1 for this reason.
void undock_stage_0(object* docker, ai_info* aip, object* dockee, ai_goal* goal)
{
	if (aip->mode_time < 0) {
		// Read from the live dock link, so it must happen while the ships are still joined.
		ai_get_dock_goal_indexes(docker, aip, goal, dockee, aip->submode_parm0, aip->submode_parm1);
		Assertion(dockee != nullptr, "an undocking ship needs the ship it leaves");
		// The animations of the coming stage start now while the submode stays, since the ships
		// must not part before they have played.
		ai_dock_do_animations(&Ships[docker->instance], AIS_UNDOCK_0, AIS_UNDOCK_1, aip->submode_parm0);
		if (dockee != nullptr) {
			ai_dock_do_animations(&Ships[dockee->instance], AIS_UNDOCK_0, AIS_UNDOCK_1, aip->submode_parm1);
		}
		// Waits for the slower ship: 2000 and 3500 ms give a wait of 3500.
		const int wait = std::max(docked_animation_time(docker, aip->submode_parm0),
		                          dockee != nullptr ? docked_animation_time(dockee, aip->submode_parm1) : 0);
		aip->mode_time = timestamp(wait);
	}
	if (!timestamp_elapsed(aip->mode_time) || dockee == nullptr) {
		return;
	}
	// Made negative again so that the next undocking begins with the first part.
	aip->mode_time = -1;
	const int path_num = ai_return_path_num_from_dockbay(dockee, aip->submode_parm1);
	Assertion(path_num >= 0, "the dock point being left has no dock path");
	if (path_num >= 0) {
		ai_find_path(docker, OBJ_INDEX(dockee), path_num, 0, 0);
	}
	play_dock_sound(GameSounds::DOCK_DETACH, docker);
	// Set directly, because switch_submode would play the animations a second time.
	aip->submode = AIS_UNDOCK_1;
	aip->submode_start_time = Missiontime;
}

// Backs the docker away from the dock point after a pause, while the two ships are still linked.
void undock_stage_1(object* docker, ai_info* aip, object* dockee, ai_goal* goal)
{
	// Holds still for three seconds after detaching. Missiontime is fixed point, hence i2f().
	if (Missiontime - aip->submode_start_time < i2f(3)) {
		return;
	}
	// The mark on the goal makes the sound play once although this stage runs on many calls.
	// Without a goal there is no departure sound.
	if (goal != nullptr && !goal->flags[AI::Goal_Flags::Depart_sound_played]) {
		play_dock_sound(GameSounds::DOCK_DEPART, docker);
		goal->flags.set(AI::Goal_Flags::Depart_sound_played);
	}
	rotating_dockpoint_info info;
	const float d = approach(docker, aip, dockee, DOA_UNDOCK_1, &info);
	// On a turning submodel the distance is taken from the dock point itself, otherwise from the
	// dockee's centre.
	const vec3d& away_from = info.submodel >= 0 ? info.dockee_point : dockee->pos;
	const float e = vm_vec_dist(&docker->pos, &away_from);
	// Either reaching the target or being far enough out will do; a docker of radius 15 moves on
	// beyond 30 units.
	if (d < 2.0f * flFrametime || e > 2.0f * docker->radius) {
		switch_submode(docker, aip, dockee, AIS_UNDOCK_2);
	}
}

// Backs off further and then breaks the link. From here on the ships are separate objects, which
// is why later stages can run without a dockee.
void undock_stage_2(object* docker, ai_info* aip, object* dockee)
{
	Assertion(aip->goal_objnum != -1, "aip->goal_objnum != -1");
	const float d = approach(docker, aip, dockee, DOA_UNDOCK_2);
	// Any one of three conditions frees the docker: nearly at the target, further away than twice
	// both radii (80 for 10 and 30), or a dockee moving at about 2 or more, which would be hard to
	// follow.
	const bool clear = d < 2.0f || vm_vec_dist(&docker->pos, &dockee->pos) > 2.0f * (docker->radius + dockee->radius) ||
	                   speed_of(dockee) + 0.005f > 2.0f;
	if (!clear) {
		return;
	}
	// The repair must end before the undocking call, which sets support_ship_objnum to -1 and so
	// loses the served ship.
	if (is_support(docker) && aip->support_ship_objnum >= 0) {
		ai_do_objects_repairing_stuff(&Objects[aip->support_ship_objnum], docker, REPAIR_INFO_END);
	}
	ai_do_objects_undocked_stuff(docker, dockee);
	physics_ship_init(docker);
	switch_submode(docker, aip, dockee, AIS_UNDOCK_3);
	mission_log_add_entry(LOG_SHIP_UNDOCKED, name_of(docker), name_of(dockee));
}

// Flies the docker clear after the link is broken. It must accept a null dockee, since
// ai_cleanup_dock_mode_subjective sends ships here when their partner is gone.
void undock_stage_3(object* docker, ai_info* aip, object* dockee)
{
	if (dockee == nullptr) {
		switch_submode(docker, aip, dockee, AIS_UNDOCK_4);
	} else {
		const float d = approach(docker, aip, dockee, DOA_UNDOCK_3);
		// A docker of radius 20 is done within 15 units of its target.
		if (d < docker->radius / 2.0f + 5.0f) {
			switch_submode(docker, aip, dockee, AIS_UNDOCK_4);
		}
	}
	// A support ship still marked as repairing at this point did not finish its job, so the repair
	// is aborted.
	if (dockee != nullptr && is_support(docker) && aip->ai_flags[AI::AI_Flags::Repairing]) {
		ai_do_objects_repairing_stuff(dockee, docker, REPAIR_INFO_ABORT);
	}
}

} // namespace

// Gives the model path that leads to a dock point, or -1 when there is none. Callers must test for
// -1 before handing the result to ai_find_path.
int ai_return_path_num_from_dockbay(object* dockee_objp, int dockbay_index)
{
	if (dockbay_index < 0 || dockee_objp == nullptr) {
		Assertion(false,
		          "ai_return_path_num_from_dockbay has been passed invalid docking info: %s dockbay index of %d, "
		          "please report to the TQX!",
		          dockee_objp == nullptr ? "null pointer dockee object and " : "", dockbay_index);
		return -1;
	}
	if (dockee_objp->type != OBJ_SHIP) {
		return -1;
	}
	const polymodel* pm = model_get(object_get_model_num(dockee_objp));
	if (pm == nullptr) {
		return -1;
	}
	Assertion(dockbay_index < pm->n_docks, "dock point %d beyond the %d of model %s", dockbay_index, pm->n_docks,
	          pm->filename);
	if (dockbay_index >= pm->n_docks) {
		return -1;
	}
	const dock_bay& bay = pm->docking_bays[static_cast<size_t>(dockbay_index)];
	if (bay.num_spline_paths <= 0 || !bay.splines) {
		return -1;
	}
	// With several paths to one dock point, the first is taken.
	return bay.splines[0];
}

// Puts the docker into dock mode and sets its first stage; ai_dock then does the flying.
// AIDT_DOCK_NOW is the exception: it joins the ships right here and skips path and approach.
void ai_dock_with_object(object* docker, int docker_index, object* dockee, int dockee_index, int dock_type)
{
	Assertion(is_ship_with_ai(docker) && is_ship_with_ai(dockee), "both docking partners must be ships with AI");
	Assertion(docker_index >= 0 && dockee_index >= 0, "dock point indexes %d and %d must not be negative",
	          docker_index, dockee_index);
	if (!is_ship_with_ai(docker) || !is_ship_with_ai(dockee) || docker_index < 0 || dockee_index < 0) {
		return;
	}
	ai_info* aip = ai_of(docker);
	aip->goal_objnum = OBJ_INDEX(dockee);
	// The signature lets ai_dock notice when the object slot has since been reused for something
	// else.
	aip->goal_signature = dockee->signature;
	aip->mode = AIM_DOCK;
	switch (dock_type) {
	case AIDT_DOCK:
		aip->submode = AIS_DOCK_0;
		break;
	case AIDT_DOCK_NOW:
		// The ship starts in the finished stage, which ai_dock accepts without an active goal.
		aip->submode = AIS_DOCK_5;
		break;
	case AIDT_UNDOCK:
		aip->submode = AIS_UNDOCK_0;
		break;
	default:
		Error(LOCATION, "Unknown dock type in ai_dock_with_object of %d. Please report to the TQX!", dock_type);
		return;
	}
	aip->submode_start_time = Missiontime;

	if (dock_type == AIDT_DOCK_NOW) {
		// The stages in between are skipped, so the animations of all of them are started together
		// on both ships.
		all_dock_animations(docker, docker_index).start(ModelAnimationDirection::FWD, true, true);
		all_dock_animations(dockee, dockee_index).start(ModelAnimationDirection::FWD, true, true);
		// Puts the docker in place before the link is made, because joining does not move it
		// through the approach stages.
		dock_orient_and_approach(docker, docker_index, dockee, dockee_index, DOA_DOCK_STAY);
		ai_do_objects_docked_stuff(docker, docker_index, dockee, dockee_index, false);
		return;
	}
	if (dock_type == AIDT_UNDOCK) {
		// The dock points actually in use are taken once undocking starts.
		aip->mode_time = -1;
	}
	const int path_num = ai_return_path_num_from_dockbay(dockee, dockee_index);
	if (path_num < 0) {
		Warning(LOCATION, "Cannot find a dock path for ship %s, dock index %d.  Aborting dock.\n", name_of(dockee),
		        dockee_index);
		// Without a path there is nothing to fly, so the goal is closed rather than left active.
		// This applies to undocking as well.
		ai_mission_goal_complete(aip);
		return;
	}
	ai_find_path(docker, OBJ_INDEX(dockee), path_num, 0, 0);
}

// Runs one dock stage for the ship in Pl_objp. It first checks that goal and dockee still exist,
// sends the ship to AIS_UNDOCK_3 if they do not, and then dispatches on the submode, which the
// stage functions change for the next call.
void ai_dock()
{
	object* docker = Pl_objp;
	ai_info* aip = ai_of(docker);

	// AIS_DOCK_5 may lack a goal, as with ships docked by AIDT_DOCK_NOW, but a lost or replaced
	// dockee ends docking in that stage too.
	if ((aip->active_goal == AI_ACTIVE_GOAL_NONE && aip->submode != AIS_DOCK_5) || aip->goal_objnum < 0 ||
	    aip->goal_objnum >= MAX_OBJECTS || Objects[aip->goal_objnum].signature != aip->goal_signature) {
		ai_cleanup_dock_mode_subjective(docker);
	}

	object* dockee = nullptr;
	// Tested again because the clean-up leaves goal_objnum as it is: the dockee may be valid when
	// just the goal was missing.
	if (aip->goal_objnum >= 0 && aip->goal_objnum < MAX_OBJECTS &&
	    Objects[aip->goal_objnum].signature == aip->goal_signature) {
		dockee = &Objects[aip->goal_objnum];
		Assertion(dockee->type == OBJ_SHIP, "the dockee must be a ship");
		if (dockee->type != OBJ_SHIP) {
			dockee = nullptr;
		}
	}
	ai_goal* goal = active_goal_of(aip);

	// Stages that fly against the dockee cannot run without one; the clean-up above moved them on.
	const bool needs_dockee = aip->submode >= AIS_DOCK_0 && aip->submode <= AIS_UNDOCK_2;
	// Still possible here when, for example, the goal object is not a ship. The range test relies
	// on the numeric order of the stage constants.
	if (needs_dockee && dockee == nullptr) {
		ai_cleanup_dock_mode_subjective(docker);
	}

	switch (aip->submode) {
	case AIS_DOCK_0:
		dock_stage_0(docker, aip, dockee, goal);
		break;
	case AIS_DOCK_1:
		dock_stage_1(docker, aip, dockee);
		break;
	case AIS_DOCK_2:
		dock_stage_2(docker, aip, dockee);
		break;
	case AIS_DOCK_3:
		dock_stage_3(docker, aip, dockee);
		break;
	case AIS_DOCK_4:
		dock_stage_4(docker, aip, dockee);
		break;
	case AIS_DOCK_5:
		// The goal is completed for AI_GOAL_DOCK alone; a ship docked without a goal falls back to
		// its default behaviour.
		if (goal != nullptr) {
			mission_log_add_entry(LOG_SHIP_DOCKED, name_of(docker), name_of(dockee));
			if (goal->ai_mode == AI_GOAL_DOCK) {
				ai_mission_goal_complete(aip);
			}
		} else {
			ai_do_default_behavior(docker);
		}
		break;
	case AIS_UNDOCK_0:
		undock_stage_0(docker, aip, dockee, goal);
		break;
	case AIS_UNDOCK_1:
		undock_stage_1(docker, aip, dockee, goal);
		break;
	case AIS_UNDOCK_2:
		undock_stage_2(docker, aip, dockee);
		break;
	case AIS_UNDOCK_3:
		undock_stage_3(docker, aip, dockee);
		break;
	case AIS_UNDOCK_4:
		// Cleared before the goal is completed, so that a mode set by the completion is not
		// overwritten.
		aip->mode = AIM_NONE;
		if (goal != nullptr && goal->ai_mode == AI_GOAL_UNDOCK) {
			ai_mission_goal_complete(aip);
		}
		break;
	default:
		Error(LOCATION, "Illegal dock submode of %d in ai_dock. Pleae report to the TQX!", aip->submode);
		break;
	}
}

// Links the two objects and, if one is a support ship, records each as the other's support
// partner. Two objects already docked to each other are left unchanged with a warning.
void ai_do_objects_docked_stuff(object* docker, int docker_point, object* dockee, int dockee_point,
                                bool update_clients)
{
	Assertion(docker != nullptr && dockee != nullptr, "both objects to dock must be given");
	if (docker == nullptr || dockee == nullptr) {
		return;
	}
	if (dock_check_find_direct_docked_object(docker, dockee)) {
		Warning(LOCATION, "Call to ai_do_objects_docked_stuff when objects are already docked!  Trace out and fix!\n");
		return;
	}
	// Has to come before the support bookkeeping, whose assertion counts the new link.
	dock_dock_objects(docker, docker_point, dockee, dockee_point);
	if (is_ship_with_ai(docker) && is_ship_with_ai(dockee) && (is_support(docker) || is_support(dockee))) {
		object* support = is_support(docker) ? docker : dockee;
		Assertion(dock_count_direct_docked_objects(support) == 1, "a support ship serves one ship at a time");
		ai_info* docker_aip = ai_of(docker);
		ai_info* dockee_aip = ai_of(dockee);
		// Written on both sides, so either ship can find its partner whichever of them is the
		// support ship.
		docker_aip->support_ship_objnum = OBJ_INDEX(dockee);
		docker_aip->support_ship_signature = dockee->signature;
		dockee_aip->support_ship_objnum = OBJ_INDEX(docker);
		dockee_aip->support_ship_signature = docker->signature;
	}
	if (MULTIPLAYER_MASTER && update_clients) {
		send_ai_info_update_packet(docker, 1, dockee);
	}
}

// Reverses ai_do_objects_docked_stuff: repair state and support partners are cleared on both ships
// and the link is removed last.
void ai_do_objects_undocked_stuff(object* docker, object* dockee)
{
	Assertion(docker != nullptr && dockee != nullptr, "both objects to undock must be given");
	if (docker == nullptr || dockee == nullptr) {
		return;
	}
	if (!dock_check_find_direct_docked_object(docker, dockee)) {
		Warning(LOCATION,
		        "Call to ai_do_objects_undocked_stuff when objects are already undocked!  Trace out and fix!\n");
		return;
	}
	// Sent while the ships are still linked and their support fields still filled.
	if (MULTIPLAYER_MASTER) {
		send_ai_info_update_packet(docker, 2, dockee);
	}
	if (is_ship_with_ai(docker) && is_ship_with_ai(dockee)) {
		ai_info* docker_aip = ai_of(docker);
		ai_info* dockee_aip = ai_of(dockee);
		for (ai_info* aip : {docker_aip, dockee_aip}) {
			aip->ai_flags.remove(AI::AI_Flags::Being_repaired);
			aip->support_ship_objnum = -1;
			aip->support_ship_signature = -1;
		}
		// Drops the docker's old dock path, since it led to a ship it is no longer joined to.
		docker_aip->path_start = -1;
	}
	dock_undock_objects(docker, dockee);
}

// Finds both dock points according to the current submode. Before docking they come from the goal,
// as no link exists yet; for undocking they come from the link itself, so they are right even if
// the goal names none. Meant for AIS_DOCK_0 and AIS_UNDOCK_0; other stages warn.
void ai_get_dock_goal_indexes(object* objp, ai_info* aip, ai_goal* aigp, object* goal_objp, int& docker_index,
                              int& dockee_index)
{
	const char* stray =
	    "Normally dock indexes should be calculated for only AIS_DOCK_0 and AIS_UNDOCK_0.  Trace out and debug.";
	// Set first, so a lookup that fails leaves -1 and not an old dock point. The references may be
	// the AI's own submode_parm0 and submode_parm1, whose earlier values are then lost.
	docker_index = -1;
	dockee_index = -1;
	switch (aip->submode) {
	case AIS_DOCK_1:
	case AIS_DOCK_2:
	case AIS_DOCK_3:
		Warning(LOCATION, "%s", stray);
		[[fallthrough]];
	case AIS_DOCK_0:
		Assertion(aigp != nullptr && aigp->flags[AI::Goal_Flags::Docker_index_valid] &&
		              aigp->flags[AI::Goal_Flags::Dockee_index_valid],
		          "a docking goal must carry both dock points");
		if (aigp != nullptr) {
			docker_index = aigp->docker.index;
			dockee_index = aigp->dockee.index;
		}
		Assertion(docker_index >= 0 && dockee_index >= 0, "dock point indexes must not be negative");
		break;
	case AIS_DOCK_4:
	case AIS_DOCK_5:
	case AIS_UNDOCK_1:
	case AIS_UNDOCK_2:
		Warning(LOCATION, "%s", stray);
		[[fallthrough]];
	case AIS_UNDOCK_0:
		Assertion(goal_objp != nullptr, "the dock points in use need the other ship");
		if (goal_objp != nullptr) {
			docker_index = dock_find_dockpoint_used_by_object(objp, goal_objp);
			dockee_index = dock_find_dockpoint_used_by_object(goal_objp, objp);
		}
		Assertion(docker_index >= 0 && dockee_index >= 0, "the ships are not docked to each other");
		break;
	// The link is already broken in these stages, so both indexes stay -1.
	case AIS_UNDOCK_3:
	case AIS_UNDOCK_4:
		Warning(LOCATION, "Normally dock indexes should be calculated for only AIS_DOCK_0 and AIS_UNDOCK_0.  "
		                  "Additionally, dock indexes can't always be determined for AIS_UNDOCK_3 or AIS_UNDOCK_4.  "
		                  "Trace out and debug.");
		break;
	default:
		Error(LOCATION, "Unknown docking submode!");
		break;
	}
}

// Plays the animations between two stages by walking Dock_stage_order from one to the other,
// forwards when docking advances and in reverse when it falls back or the ship undocks. Both
// stages must lie in the same half of the order; otherwise nothing is played.
void ai_dock_do_animations(ship* shipp, int from_dockstage, int to_dockstage, int dock_index)
{
	if (shipp == nullptr) {
		return;
	}
	// AIS_DOCK_5 looks the same as AIS_DOCK_4 and is treated as such. A step between those two
	// therefore counts as no change.
	from_dockstage = from_dockstage == AIS_DOCK_5 ? AIS_DOCK_4 : from_dockstage;
	to_dockstage = to_dockstage == AIS_DOCK_5 ? AIS_DOCK_4 : to_dockstage;
	const int current = stage_position(from_dockstage);
	const int target = stage_position(to_dockstage);
	Assertion(current >= 0, "Couldn't find current dockstage %d for docking animations.", from_dockstage);
	Assertion(target >= 0, "Couldn't find target dockstage %d for docking animations.", to_dockstage);
	Assertion(current != target, "Cannot perform docking animations when not actually switching dock stages.");
	const int half = Num_dock_stages / 2;
	// Positions 0 to 4 are docking and 5 to 9 undocking. Crossing over would run through stages
	// the ship was never in.
	Assertion((current < half) == (target < half), "Cannot perform animations from a AIS_DOCK to AIS_UNDOCK stage!");
	if (current < 0 || target < 0 || current == target || (current < half) != (target < half)) {
		return;
	}
	object* objp = &Objects[shipp->objnum];
	polymodel_instance* pmi = object_get_model_instance(objp);
	const ship_info* sip = ship_class_of(objp);
	if (pmi == nullptr || sip == nullptr) {
		return;
	}
	const bool up = current < target;
	const auto direction = up ? ModelAnimationDirection::FWD : ModelAnimationDirection::RWD;
	const polymodel* pm = model_get(object_get_model_num(objp));
	const std::string name =
	    pm != nullptr && dock_index >= 0 && dock_index < pm->n_docks ? pm->docking_bays[dock_index].name : "";
	for (int i = current; i != target; i += up ? 1 : -1) {
		ModelAnimationTriggerType type;
		// Going up plays the stage being entered, going down undoes the one being left. AIS_DOCK_1
		// to AIS_DOCK_3 plays Docking_Stage2 and Docking_Stage3 forwards; AIS_UNDOCK_0 to
		// AIS_UNDOCK_2 (9 to 7) reverses Docked and then Docking_Stage3.
		if (!stage_trigger(Dock_stage_order[up ? i + 1 : i], &type)) {
			continue;
		}
		// Animations can be tied to a dock point by name or by index, so the results are joined
		// and started as one list.
		auto list = sip->animations.get(pmi, type, name, ModelAnimationSet::SUBTYPE_DEFAULT);
		list += sip->animations.get(pmi, type, "", ModelAnimationSet::SUBTYPE_DEFAULT);
		list += sip->animations.getAll(pmi, type, dock_index, true);
		list.start(direction, false, false, false);
	}
}

// Breaks off one ship's docking by moving it to AIS_UNDOCK_3, whatever stage it was in, and
// reversing the animations already played. It changes neither the dock link nor the goal.
void ai_cleanup_dock_mode_subjective(object* objp)
{
	if (!is_ship_with_ai(objp)) {
		return;
	}
	ai_info* aip = ai_of(objp);
	// Ships in AIS_UNDOCK_3 or AIS_UNDOCK_4 are on their way out already. The comparison needs
	// those constants to be larger than AIS_UNDOCK_2.
	if (aip->mode != AIM_DOCK || aip->submode > AIS_UNDOCK_2) {
		return;
	}
	object* goal_objp = nullptr;
	if (aip->goal_objnum >= 0 && aip->goal_objnum < MAX_OBJECTS && Objects[aip->goal_objnum].type == OBJ_SHIP) {
		goal_objp = &Objects[aip->goal_objnum];
	}
	// The target stays in the half the ship is in, because ai_dock_do_animations refuses to cross
	// over. From AIS_DOCK_5 it reverses Docked, Docking_Stage3 and Docking_Stage2; Docking_Stage1
	// follows when undock_stage_3 moves on to AIS_UNDOCK_4.
	int to = -1;
	if (aip->submode >= AIS_DOCK_2 && aip->submode <= AIS_DOCK_5) {
		to = AIS_DOCK_1;
	} else if (aip->submode >= AIS_UNDOCK_0 && aip->submode <= AIS_UNDOCK_2) {
		to = AIS_UNDOCK_3;
	}
	if (to >= 0) {
		ai_dock_do_animations(&Ships[objp->instance], aip->submode, to, aip->submode_parm0);
		if (goal_objp != nullptr) {
			ai_dock_do_animations(&Ships[goal_objp->instance], aip->submode, to, aip->submode_parm1);
		}
	}
	aip->submode = AIS_UNDOCK_3;
	aip->submode_start_time = Missiontime;
}

// Applies the clean-up to the ships docked directly to objp, not to objp itself.
void ai_cleanup_dock_mode_objective(object* objp)
{
	if (objp == nullptr) {
		return;
	}
	// The clean-up never touches the dock list, so walking it while cleaning is safe.
	for (const dock_instance* d = objp->dock_list; d != nullptr; d = d->next) {
		ai_cleanup_dock_mode_subjective(d->docked_objp);
	}
}

// Returns the number of the object blocking the docker's way to its current path point, or -1.
// Only a dockee that is the player's ship is tested; for others the way counts as free.
int maybe_dock_obstructed(object* cur_objp, object* goal_objp, int big_only_flag)
{
	if (goal_objp == nullptr || !is_ship_with_ai(goal_objp)) {
		return -1;
	}
	ai_info* goal_aip = ai_of(goal_objp);
	// Cleared before the early returns, so a flag from an earlier call does not outlast the
	// obstruction.
	goal_aip->ai_flags.remove(AI::AI_Flags::Repair_obstructed);
	if (goal_objp != Player_obj) {
		return -1;
	}
	const ai_info* aip = ai_of(cur_objp);
	// path_cur indexes the shared Path_points array, so it must be in range before the point is
	// read.
	if (aip->path_cur < 0 || aip->path_cur >= MAX_PATH_POINTS) {
		return -1;
	}
	const vec3d* goal_point = &Path_points[aip->path_cur].pos;
	// Tests the whole way with the docker's radius, not just a line between the two positions.
	const int collide = pp_collide_any(&cur_objp->pos, goal_point, cur_objp->radius, cur_objp, goal_objp,
	                                   big_only_flag);
	if (collide >= 0) {
		goal_aip->ai_flags.set(AI::AI_Flags::Repair_obstructed);
	}
	return collide;
}
