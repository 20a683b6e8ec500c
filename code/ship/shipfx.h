#pragma once

// Warp effects of ships. Least version until the ship effects land: the effect is only logged.

class object;

void shipfx_warpin_start(object* objp);
void shipfx_warpout_start(object* objp);

struct vec3d;

// Engine wash is simulated (console "engine_wash").
extern int Wash_on;
// Whether the eye at eye_pos is in the shadow of a ship from the light of sun sun_n.
bool shipfx_eye_in_shadow(const vec3d* eye_pos, const object* src_obj, int sun_n);
