#pragma once

// Turret gun queries.

#include "math/vecmat.h"

class object;
class ship_subsys;

// World position of the turret's current firing point (or, with avg_origin, of their average) and,
// when gvec is given, its firing direction: along the turret's angles with use_angles, else
// towards targetp.
void ship_get_global_turret_gun_info(const object* objp, const ship_subsys* ssp, vec3d* gpos, bool avg_origin,
                                     vec3d* gvec, bool use_angles, const vec3d* targetp);
// Whether direction v2e lies in the field of view of the turret whose world normal is gvec.
bool turret_fov_test(const ship_subsys* ss, const vec3d* gvec, const vec3d* v2e, float size_mod = 0.0f);
