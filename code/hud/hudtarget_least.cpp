// Targeting services the mission language needs until the targeting HUD lands: dropping the
// target clears the player's AI target, and distances and subsystem positions come straight
// from the model and the object.

#include <algorithm>

#include "ai/ai.h"
#include "globalincs/least_calls.h"
#include "hud/hudtarget.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

void hud_cease_targeting(bool)
{
	LEAST_CALL();
	if (Player_ai != nullptr) {
		set_target_objnum(Player_ai, -1);
	}
}

float hud_find_target_distance(const object* targetp, const vec3d* from)
{
	if (targetp->type == OBJ_SHIP) {
		const int model_num = Ship_info[static_cast<size_t>(Ships[targetp->instance].ship_info_index)].model_num;
		if (model_get(model_num) != nullptr) {
			vec3d closest;
			return model_find_closest_point(&closest, model_num, -1, &targetp->orient, &targetp->pos, from);
		}
	}
	return std::max(vm_vec_dist(&targetp->pos, from) - targetp->radius, 0.0f);
}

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

const char* hud_get_ship_callsign(const ship* shipp)
{
	if (shipp == nullptr || shipp->callsign_index < 0) {
		return "";
	}
	return mission_parse_lookup_callsign_index(shipp->callsign_index);
}

const char* hud_get_ship_class(const ship* shipp)
{
	return Ship_info[static_cast<size_t>(shipp->ship_info_index)].get_display_name();
}

void hud_target_last_transmit_add(int shipnum)
{
	least_calls::notef("hud_target_last_transmit_add %d", shipnum);
}

void hud_target_add_display_list(object* objp, const vertex*, const vec3d*, int, const color*, const char*, int flags)
{
	least_calls::notef("hud_target_add_display_list %d %d", objp != nullptr ? OBJ_INDEX(objp) : -1, flags);
}

int Toggle_text_alpha = 160;

float hud_get_target_strength(const object* objp, float* shields, float*)
{
	if (shields != nullptr) {
		*shields = 0.0f;
	}
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
		return 0.0f;
	}
	const float max = Ships[objp->instance].ship_max_hull_strength;
	return max > 0.0f ? std::clamp(objp->hull_strength / max, 0.0f, 1.0f) : 0.0f;
}

void hud_stuff_ship_name(char* out, const ship* shipp)
{
	strcpy(out, shipp->get_display_name());
}

void hud_stuff_ship_class(char* out, const ship* shipp)
{
	strcpy(out, hud_get_ship_class(shipp));
}

void hud_stuff_ship_callsign(char* out, const ship* shipp)
{
	strcpy(out, hud_get_ship_callsign(shipp));
}

void hud_restore_subsystem_target(ship*) { LEAST_CALL(); }

// The default language's short forms; other languages keep the name.
void hud_targetbox_truncate_subsys_name(char* outstr)
{
	static const std::pair<const char*, const char*> shortened[] = {
	    {"communication", "comm"}, {"navigation", "nav"}, {"gas collector", "collector"}};
	for (const auto& [from, to] : shortened) {
		if (!stricmp(outstr, from)) {
			strcpy(outstr, to);
			return;
		}
	}
}

bool Lock_targetbox_mode = false;

void hud_target_next(int) { least_calls::note("hud_target_next"); }
void hud_target_prev(int) { least_calls::note("hud_target_prev"); }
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
void hud_target_in_reticle_new() { least_calls::note("hud_target_in_reticle_new"); }
void hud_target_last_transmit() { least_calls::note("hud_target_last_transmit"); }
void hud_target_subsystem_in_reticle() { least_calls::note("hud_target_subsystem_in_reticle"); }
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
void hud_target_hotkey_select(int) { least_calls::note("hud_target_hotkey_select"); }
void hud_targetbox_switch_wireframe_mode() { least_calls::note("hud_targetbox_switch_wireframe_mode"); }
bool hud_sensors_ok(ship*, bool)
{
	return true;
}

int hud_get_best_primary_bank(float* range)
{
	*range = 0.0f;
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP) {
		return -1;
	}
	const ship_weapon& sw = Ships[Player_obj->instance].weapons;
	const int bank = sw.current_primary_bank;
	if (bank < 0 || bank >= sw.num_primary_banks || sw.primary_bank_weapons[bank] < 0) {
		return -1;
	}
	*range = Weapon_info[static_cast<size_t>(sw.primary_bank_weapons[bank])].weapon_range;
	return bank;
}
bool hud_targetbox_subsystem_in_view(object*, int*, int*)
{
	return true;
}
void hud_targetbox_end_flash(int) {}
