// The target monitor, extra target data and target static until they land: hull strength only,
// the default language's name shortening, every subsystem in view, nothing to flash.

#include <algorithm>
#include <cstring>
#include <utility>

#include "globalincs/least_calls.h"
#include "hud/hudtarget.h"
#include "object/object.h"
#include "ship/ship.h"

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

void hud_targetbox_switch_wireframe_mode() { least_calls::note("hud_targetbox_switch_wireframe_mode"); }
bool hud_targetbox_subsystem_in_view(object*, int*, int*)
{
	return true;
}
void hud_targetbox_end_flash(int) {}
void hud_targetbox_init_flash() {}
void hud_targetbox_start_flash(int, int) {}
void hud_init_target_static() {}
void hud_update_cargo_scan_sound() {}
void hud_cargo_scan_update(object*, float) {}
void hud_update_target_static() {}
void hud_update_ship_status(object*) {}
