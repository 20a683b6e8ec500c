// Least versions of the navigation, docking, bay, formation, departure, repair, hit-recovery and
// subobject steps of the AI frame: each leaves the ship to the driver.

#include "ai/ai.h"
#include "ai/aiturret.h"
#include "object/objectdock.h"

#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "object/object.h"
#include "ship/ship.h"

int Ai_last_arrive_path = 0;

void ai_dock() { LEAST_CALL(); }
void ai_bay_emerge() { LEAST_CALL(); }
void ai_bay_depart() { LEAST_CALL(); }
void ai_lua(ai_info*) { LEAST_CALL(); }

int ai_return_path_num_from_dockbay(object*, int)
{
	return -1;
}



int ai_abort_rearm_request(object*)
{
	LEAST_CALL();
	return 0;
}

void ai_do_repair_frame(object*, ai_info*, float) { LEAST_CALL(); }

int ai_await_repair_frame(object*, ai_info*)
{
	return 0;
}

int maybe_request_support(object*)
{
	return 0;
}




void ai_debug_render_stuff() { LEAST_CALL(); }

void ai_set_goal_abort_support_call(object*, ai_info*) {}

// Docking at once joins the two objects; other docking waits for the navigation code.
void ai_dock_with_object(object* docker, int docker_index, object* dockee, int dockee_index, int dock_type)
{
	LEAST_CALL();
	if (dock_type == AIDT_DOCK_NOW) {
		dock_dock_objects(docker, docker_index, dockee, dockee_index);
	}
}
void ai_rearm_repair(object*, int, object*, int) { LEAST_CALL(); }
void ai_lua_start(ai_goal*, object*) { LEAST_CALL(); }

// Without script-defined modes nothing can be pursued.
ai_achievability ai_lua_is_achievable(const ai_goal*, int)
{
	return ai_achievability::NOT_ACHIEVABLE;
}


void ai_cleanup_rearm_mode(object*, bool) {}
void ai_manage_bay_doors(object*, ai_info*, bool) {}
void ai_cleanup_dock_mode_objective(object*) {}

// Without the docking code the AI side has nothing to undo: the objects are only separated.
void ai_do_objects_undocked_stuff(object* docker, object* dockee)
{
	dock_undock_objects(docker, dockee);
}
