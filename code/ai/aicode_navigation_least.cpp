// Least versions of the navigation, docking, bay, formation, departure, repair, hit-recovery and
// subobject steps of the AI frame: each leaves the ship to the driver.

#include "ai/ai.h"
#include "ai/aiturret.h"
#include "object/objectdock.h"

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"

int Ai_last_arrive_path = 0;

void ai_stay_near() { LEAST_CALL(); }
void ai_still() { LEAST_CALL(); }
void ai_waypoints() { LEAST_CALL(); }
void ai_dock() { LEAST_CALL(); }
void ai_safety() { LEAST_CALL(); }
void ai_bay_emerge() { LEAST_CALL(); }
void ai_bay_depart() { LEAST_CALL(); }
void ai_lua(ai_info*) { LEAST_CALL(); }

int ai_return_path_num_from_dockbay(object*, int)
{
	return -1;
}

void ai_find_path(object*, int, int, int, int) {}
void ai_path() { LEAST_CALL(); }
void ai_warp_out(object*) { LEAST_CALL(); }
void ai_maybe_self_destruct(object*, ai_info*) {}

int ai_avoid_shockwave(object*, ai_info*)
{
	return 0;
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

int maybe_big_ship_collide_recover_frame(object*, ai_info*)
{
	return 0;
}

int maybe_request_support(object*)
{
	return 0;
}

void ai_maybe_depart(object*) {}

// 1: the ship was not flown in formation this frame.
int ai_formation()
{
	return 1;
}

// Least version of the subsystem pass: only the turrets act.
void ai_process_subobjects(int objnum)
{
	object* objp = &Objects[objnum];
	if (objp->type != OBJ_SHIP) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	for (ship_subsys& ss : shipp->subsys_list) {
		if (ss.system_info != nullptr && ss.system_info->type == SUBSYSTEM_TURRET &&
		    ss.system_info->turret_num_firing_points > 0) {
			ai_turret_execute_behavior(shipp, &ss);
		}
	}
}
void maybe_resume_previous_mode(object*, ai_info*) {}

// Without the path pool there is nothing to reset yet.
void init_ai_system() { LEAST_CALL(); }

void ai_ship_destroy(int shipnum)
{
	if (shipnum >= 0 && shipnum < MAX_SHIPS) {
		const int ai_index = Ships[shipnum].ai_index;
		if (ai_index >= 0 && ai_index < MAX_AI_INFO) {
			Ai_info[ai_index].target_objnum = -1;
			Ai_info[ai_index].targeted_subsys = nullptr;
		}
	}
}

void ai_debug_render_stuff() { LEAST_CALL(); }

// Least version without dock points: the follower keeps the pose relative to its parent that it
// had before this frame's move, so a docked group moves rigidly with its root.
void call_doa(object* objp, object* parent_objp)
{
	matrix parent_last_t;
	vm_copy_transpose(&parent_last_t, &parent_objp->last_orient);

	const vec3d world_offset = objp->last_pos - parent_objp->last_pos;
	vec3d local_offset;
	vm_vec_rotate(&local_offset, &world_offset, &parent_objp->last_orient);
	matrix local_orient;
	vm_matrix_x_matrix(&local_orient, &objp->last_orient, &parent_last_t);

	vec3d new_offset;
	vm_vec_unrotate(&new_offset, &local_offset, &parent_objp->orient);
	objp->pos = parent_objp->pos + new_offset;
	vm_matrix_x_matrix(&objp->orient, &local_orient, &parent_objp->orient);
	objp->phys_info.vel = parent_objp->phys_info.vel;
	objp->phys_info.speed = parent_objp->phys_info.speed;
}

void ai_set_goal_abort_support_call(object*, ai_info*) {}

// Docking at once joins the two objects; other docking waits for the navigation code.
void ai_dock_with_object(object* docker, int docker_index, object* dockee, int dockee_index, int dock_type)
{
	LEAST_CALL();
	if (dock_type == AIDT_DOCK_NOW) {
		dock_dock_objects(docker, docker_index, dockee, dockee_index);
	}
}
void ai_start_waypoints(object*, int, int, int, bool) { LEAST_CALL(); }
void ai_form_on_wing(object*, object*) { LEAST_CALL(); }
void ai_do_stay_near(object*, object*, float, int) { LEAST_CALL(); }
void ai_do_safety(object*) { LEAST_CALL(); }
void ai_rearm_repair(object*, int, object*, int) { LEAST_CALL(); }
void ai_stay_still(object*, const vec3d*) { LEAST_CALL(); }
void ai_lua_start(ai_goal*, object*) { LEAST_CALL(); }

// Without script-defined modes nothing can be pursued.
ai_achievability ai_lua_is_achievable(const ai_goal*, int)
{
	return ai_achievability::NOT_ACHIEVABLE;
}

void ai_formation_object_recalculate_slotnums(int, int) {}
