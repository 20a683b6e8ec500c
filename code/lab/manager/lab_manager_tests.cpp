// The docking and bay-path tests of the lab: a second ship driven by the AI against the displayed
// one.

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "lab/manager/lab_manager.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "osapi/outwnd.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"

namespace {

constexpr float Jettison_speed = 50.0f;
constexpr int Dock_mode_stay_docked = 6;
constexpr int Docking_first_stage = 20;
constexpr int Undocking_first_stage = 30;

// Creates a test ship above and behind the displayed one and returns its object index, or -1 for
// an invalid class or a failed creation. CurrentObject must be valid, as its position and radius
// are read.
int spawn_test_ship(int ship_class, const char* failure_format)
{
	if (ship_class < 0 || ship_class >= ship_info_size()) {
		mprintf(("Invalid ship class index %d\n", ship_class));
		return -1;
	}
	const object& dockee = Objects[getLabManager()->CurrentObject];
	// The new ship's radius is known only once it exists, so it is created far away and moved
	// afterwards.
	vec3d far_pos = dockee.pos;
	far_pos.xyz.y -= 50000.0f;
	far_pos.xyz.z -= 50000.0f;
	const int objnum = ship_create(&vmd_identity_matrix, &far_pos, ship_class, nullptr, true);
	if (objnum < 0) {
		mprintf((failure_format, ship_class));
		return -1;
	}
	object& objp = Objects[objnum];
	// The sum of the radii keeps the two ships apart: with 20 and 80 the ship is put 100 up and
	// 100 back, about 141 from the displayed ship's centre.
	const float r = objp.radius + dockee.radius;
	objp.pos = dockee.pos;
	objp.pos.xyz.y += r;
	objp.pos.xyz.z -= r;
	return objnum;
}

// Clears the ship's goals and writes a single one, aimed at the displayed ship, straight into slot
// 0. Dock names are needed for docking only; undocking passes false.
void set_goal(LabManager& lab, ai_info* aip, ai_goal_mode mode, int submode, bool dock_names)
{
	ai_clear_ship_goals(aip);
	ai_goal* goal = &aip->goals[0];
	ai_goal_reset(goal, true, AI_GOAL_NONE, -1, ai_goal_type::INVALID);
	goal->type = ai_goal_type::EVENT_SHIP;
	goal->target_name =
	    ai_get_goal_target_name(Ships[Objects[lab.CurrentObject].instance].ship_name, &goal->target_name_index);
	if (dock_names) {
		goal->docker.name = ai_add_dock_name(lab.DockerDockPoint.c_str());
		goal->dockee.name = ai_add_dock_name(lab.DockeeDockPoint.c_str());
		goal->flags.set(AI::Goal_Flags::Afterburn_hard);
	}
	goal->priority = 200;
	goal->ai_mode = mode;
	goal->ai_submode = submode;
}

// A ship put directly into the docked position has not passed through the docking stages, so the
// animations of all three stages and of the docked state are started together.
void start_docked_animations(object* objp, int dock_index)
{
	ship* shipp = &Ships[objp->instance];
	ship_info& sip = Ship_info[shipp->ship_info_index];
	polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	animation::ModelAnimationSet::AnimationList list(pmi);
	for (auto type : {animation::ModelAnimationTriggerType::Docking_Stage1, animation::ModelAnimationTriggerType::Docking_Stage2,
	                  animation::ModelAnimationTriggerType::Docking_Stage3, animation::ModelAnimationTriggerType::Docked}) {
		list += sip.animations.getAll(pmi, type, dock_index);
	}
	list.start(animation::ModelAnimationDirection::FWD, true, true);
}

} // namespace

// Removes earlier test ships first, so that at most one exists. Without both dock points nothing
// is spawned and DockerObject stays -1, which callers must check.
void LabManager::spawnDockerObject()
{
	deleteTestObjects();
	if (DockerDockPoint.empty() || DockeeDockPoint.empty()) {
		return;
	}
	DockerObject = spawn_test_ship(DockerClass, "Failed to create docker object with ship class index %d!\n");
}

void LabManager::spawnBayObject()
{
	deleteTestObjects();
	if (BayPathMask == 0) {
		return;
	}
	BayObject = spawn_test_ship(BayClass, "Failed to create bay test object with ship class index %d!\n");
}

// Starts from a fresh ship each time, even if one is still docked from an earlier test.
void LabManager::beginDockingTest()
{
	spawnDockerObject();
	if (DockerObject < 0) {
		return;
	}
	set_goal(*this, &Ai_info[Ships[Objects[DockerObject].instance].ai_index], AI_GOAL_DOCK, Docking_first_stage, true);
}

void LabManager::beginUndockingTest()
{
	// A ship still docked from an earlier test is used as it is. Otherwise a new one is spawned
	// and put into the docked state first, so that there is something to undock.
	if (DockerObject < 0 || !object_is_docked(&Objects[DockerObject])) {
		spawnDockerObject();
		if (DockerObject >= 0) {
			object* docker = &Objects[DockerObject];
			object* dockee = &Objects[CurrentObject];
			const int docker_index = model_find_dock_name_index(
			    Ship_info[Ships[docker->instance].ship_info_index].model_num, DockerDockPoint.c_str());
			const int dockee_index = model_find_dock_name_index(
			    Ship_info[Ships[dockee->instance].ship_info_index].model_num, DockeeDockPoint.c_str());
			// A name the models do not have cannot be docked at.
			if (docker_index < 0 || dockee_index < 0) {
				mprintf(("Lab: dock point %s or %s not found\n", DockerDockPoint.c_str(), DockeeDockPoint.c_str()));
				deleteDockerObject();
				return;
			}
			start_docked_animations(docker, docker_index);
			start_docked_animations(dockee, dockee_index);
			// The docker is brought into position at the dock point first; then the two objects
			// are recorded as docked.
			dock_orient_and_approach(docker, docker_index, dockee, dockee_index, Dock_mode_stay_docked);
			ai_do_objects_docked_stuff(docker, docker_index, dockee, dockee_index, true);
		}
	}
	// Without a chosen pair of dock points, or after a failed creation, there is no ship to give
	// the goal to.
	if (DockerObject >= 0) {
		set_goal(*this, &Ai_info[Ships[Objects[DockerObject].instance].ai_index], AI_GOAL_UNDOCK,
		         Undocking_first_stage, false);
	}
}

// Sends a new ship along one of the bay paths allowed by BayPathMask, out of the bay for an
// arrival or into it for a departure. If no path can be acquired, the ship is deleted again.
void LabManager::beginBayTest()
{
	spawnBayObject();
	if (BayObject < 0) {
		return;
	}
	ship* anchor = &Ships[Objects[CurrentObject].instance];
	// Door requests and status left by an earlier test are cleared before the new ship asks for
	// the doors.
	anchor->bay_doors_wanting_open = 0;
	anchor->bay_doors_status = MA_POS_NOT_SET;

	object* bay_objp = &Objects[BayObject];
	ai_info* aip = &Ai_info[Ships[bay_objp->instance].ai_index];
	ai_clear_ship_goals(aip);
	if (BayTestMode == BayMode::Arrival) {
		if (ai_acquire_emerge_path(bay_objp, CurrentObject, BayPathMask) == -1) {
			mprintf(("Unable to acquire arrival path on anchor ship %s\n", anchor->ship_name));
			deleteBayObject();
		}
	} else {
		if (ai_acquire_depart_path(bay_objp, CurrentObject, BayPathMask) == -1) {
			mprintf(("Unable to acquire departure path on anchor ship %s\n", anchor->ship_name));
			deleteBayObject();
		} else if (aip->path_start >= 0) {
			bay_objp->pos = Path_points[aip->path_start].pos;
		}
	}
}

void LabManager::deleteDockerObject()
{
	if (DockerObject < 0) {
		return;
	}
	if (CurrentObject >= 0) {
		object* dockee = &Objects[CurrentObject];
		// Each round releases one docked object, until the displayed ship has none. This must come
		// before the deletion, or the ship would stay docked to an object that is gone.
		while (object_is_docked(dockee)) {
			object_jettison_cargo(dockee, dock_get_first_docked_object(dockee), Jettison_speed, true);
		}
	}
	obj_delete(DockerObject);
	DockerObject = -1;
	reset_ai_path_points();
}

void LabManager::deleteBayObject()
{
	if (BayObject < 0) {
		return;
	}
	if (CurrentObject >= 0 && Objects[CurrentObject].type == OBJ_SHIP) {
		Ships[Objects[CurrentObject].instance].bay_doors_wanting_open = 0;
	}
	object* bay_objp = &Objects[BayObject];
	// Called while the ship and its AI data still exist, since it reads both; the deletion
	// follows.
	ai_manage_bay_doors(bay_objp, &Ai_info[Ships[bay_objp->instance].ai_index], true);
	obj_delete(BayObject);
	BayObject = -1;
	reset_ai_path_points();
}

// Either call returns at once when its index is -1, so this can be called with no test running.
void LabManager::deleteTestObjects()
{
	deleteDockerObject();
	deleteBayObject();
}

// Called each frame for a displayed ship to remove test ships that are done. A docker goes once it
// has no dock or undock goal and is not docked, so after a docking test it stays in place for an
// undocking test.
void LabManager::endFinishedTests()
{
	if (DockerObject >= 0) {
		const ai_info& aip = Ai_info[Ships[Objects[DockerObject].instance].ai_index];
		bool docking_goal = false;
		for (const ai_goal& goal : aip.goals) {
			docking_goal |= goal.ai_mode == AI_GOAL_DOCK || goal.ai_mode == AI_GOAL_UNDOCK;
		}
		if (!docking_goal && !object_is_docked(&Objects[DockerObject])) {
			deleteDockerObject();
		}
	}
	if (BayObject >= 0) {
		const int mode = Ai_info[Ships[Objects[BayObject].instance].ai_index].mode;
		// The bay ship is finished as soon as its AI has left both path modes.
		if (mode != AIM_BAY_EMERGE && mode != AIM_BAY_DEPART) {
			deleteBayObject();
		}
	}
}
