#pragma once

// Flak shells burst at a picked range instead of on a hit; flak turrets aim with an error that
// grows as the firing ship's weapons are damaged.

#include "math/vecmat.h"

class object;
struct weapon_info;

void flak_level_init();
void flak_level_close();
void flak_pick_range(object* objp, const vec3d* firing_pos, const vec3d* predicted_target_pos,
                     float weapon_subsys_strength);
void flak_set_range(object* objp, float range);
float flak_get_range(const object* objp);
// A range the server sends; false when it is not a usable distance.
bool flak_range_received(object* objp, float range, bool from_server);
void flak_jitter_aim(vec3d* dir, float dist_to_target, float weapon_subsys_strength, const weapon_info* wip);
