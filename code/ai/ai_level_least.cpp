/*
 * Hands out and releases the AI slots that ships refer to by index, and flies ships with a bare
 * per-frame step. A slot counts as free while its shipnum is negative: ai_get_slot claims the
 * first such slot, ai_object_init then copies in the AI class of the ship's class, and
 * ai_free_slot releases it. ai_process steers straight ahead and fires primaries while the slot's
 * target is a live object.
 */
#include "ai/ai.h"

#include "globalincs/least_calls.h"

void ai_level_init() { LEAST_CALL(); }

void ai_do_repair_frame(object*, ai_info*, float) { LEAST_CALL(); }
void ai_debug_render_stuff() { LEAST_CALL(); }

#include "object/object.h"
#include "ship/ship.h"

int ai_get_slot(int shipnum)
{
	for (int i = 0; i < MAX_AI_INFO; ++i) {
		if (Ai_info[i].shipnum < 0) {
			// The whole record is reset before it is claimed, so nothing from the slot's last ship
			// carries over.
			Ai_info[i] = ai_info();
			Ai_info[i].shipnum = shipnum;
			return i;
		}
	}
	// With no free slot the caller gets -1, which the other functions here ignore.
	return -1;
}

void ai_free_slot(int ai_index)
{
	if (ai_index >= 0 && ai_index < MAX_AI_INFO) {
		Ai_info[ai_index].shipnum = -1;
	}
}

void ai_object_init(object* obj, int ai_index)
{
	if (obj != nullptr && ai_index >= 0 && ai_index < MAX_AI_INFO && obj->instance >= 0) {
		const int si = Ships[obj->instance].ship_info_index;
		if (si >= 0 && si < static_cast<int>(Ship_info.size())) {
			Ai_info[ai_index].ai_class = Ship_info[si].ai_class;
		}
	}
}

void init_ai_object(int) {}
void ai_clear_ship_goals(ai_info*) {}
void ai_process_subobjects(int) {}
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

void ai_process(object* obj, int ai_index, float)
{
	if (obj == nullptr || ai_index < 0 || ai_index >= MAX_AI_INFO) {
		return;
	}
	// Full ahead along the nose; the physics step ramps the speed.
	vm_vec_copy_scale(&obj->phys_info.desired_vel, &obj->orient.vec.fvec, obj->phys_info.max_vel.xyz.z);
	const int target = Ai_info[ai_index].target_objnum;
	if (Ai_firing_enabled && target >= 0 && target < MAX_OBJECTS && Objects[target].type != OBJ_NONE) {
		ship_fire_primary(obj);
	}
}
