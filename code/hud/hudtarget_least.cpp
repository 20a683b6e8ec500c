// Target selection and cycling until it lands: dropping the target clears the player's AI target,
// distances and subsystem positions come straight from the model and the object, and the keys
// are noted and target nothing.

#include <algorithm>

#include "ai/ai.h"
#include "globalincs/least_calls.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"

// Gives the rest of the HUD working answers for distances and subsystem positions, while the
// targeting keys only leave a note of their call. The two geometry functions work from their
// arguments and the object and model tables, and keep no state. Dropping the target goes through
// set_target_objnum with -1 and does nothing while there is no Player_ai.
void hud_cease_targeting(bool)
{
	LEAST_CALL();
	if (Player_ai != nullptr) {
		set_target_objnum(Player_ai, -1);
	}
}

// A ship with a loaded model is measured to the closest point of its hull, which matters for long
// ships whose centre is far from their ends. Everything else is treated as a sphere.
float hud_find_target_distance(const object* targetp, const vec3d* from)
{
	if (targetp->type == OBJ_SHIP) {
		const int model_num = Ship_info[static_cast<size_t>(Ships[targetp->instance].ship_info_index)].model_num;
		if (model_get(model_num) != nullptr) {
			vec3d closest;
			return model_find_closest_point(&closest, model_num, -1, &targetp->orient, &targetp->pos, from);
		}
	}
	// A centre 300 away with radius 50 gives 250; from inside the sphere the difference is
	// negative and is raised to 0.
	return std::max(vm_vec_dist(&targetp->pos, from) - targetp->radius, 0.0f);
}

// The subsystem's point is stored relative to the model, so it is turned by the parent's
// orientation and then added to the parent's position. Without a subsystem or its model data, the
// parent's centre is returned.
void get_subsystem_world_pos(const object* parent_obj, const ship_subsys* subsys, vec3d* world_pos)
{
	if (subsys == nullptr || subsys->system_info == nullptr) {
		*world_pos = parent_obj->pos;
		return;
	}
	vec3d offset;
	vm_vec_unrotate(&offset, &subsys->system_info->pnt, &parent_obj->orient);
	vm_vec_add(world_pos, &parent_obj->pos, &offset);
}

void hud_restore_subsystem_target(ship*) { LEAST_CALL(); }

void hud_target_next(int) { least_calls::note("hud_target_next"); }
void hud_target_prev(int) { least_calls::note("hud_target_prev"); }
// The 0 tells the caller that nothing was targeted.
int hud_target_next_list(int, int, int, int, int, int, int)
{
	least_calls::note("hud_target_next_list");
	return 0;
}
int hud_target_closest(int, int, int, int, int)
{
	least_calls::note("hud_target_closest");
	return 0;
}
void hud_target_next_subobject() { least_calls::note("hud_target_next_subobject"); }
void hud_target_prev_subobject() { least_calls::note("hud_target_prev_subobject"); }
void hud_target_targets_target() { least_calls::note("hud_target_targets_target"); }
void hud_cease_subsystem_targeting(bool) { least_calls::note("hud_cease_subsystem_targeting"); }
void hud_target_uninspected_object(int) { least_calls::note("hud_target_uninspected_object"); }
void hud_target_newest_ship() { least_calls::note("hud_target_newest_ship"); }
void hud_target_live_turret(int, int, int) { least_calls::note("hud_target_live_turret"); }
int hud_target_closest_repair_ship(int)
{
	least_calls::note("hud_target_closest_repair_ship");
	return 0;
}
void hud_target_hostile_bomb_or_bomber(object*, int, bool, bool, bool)
{
	least_calls::note("hud_target_hostile_bomb_or_bomber");
}
bool hud_sensors_ok(ship*, bool)
{
	return true;
}
// Answering false keeps the reticle searches from excluding any object on sensor grounds.
bool hud_target_invalid_awacs(object*) { return false; }
void hud_target_auto_target_next() {}
void hud_update_closest_turret() {}
void hud_target_change_check() {}
