#include "object/object.h"
#include "ship/ship.h"

void ship_apply_local_damage(object* ship_objp, object*, const vec3d*, float damage, int, int, bool, int,
                             const vec3d*, float, const vec3d*, DamageSource)
{
	ship_objp->hull_strength -= damage;
}

#include <cmath>

#include "object/objectshield.h"

bool ship_is_arriving(const ship* shipp, ship_arrival_stage stage, bool)
{
	// Least version: docked partners are not consulted yet.
	const bool s1 = shipp->flags[Ship::Ship_Flags::Arriving_stage_1];
	const bool s2 = shipp->flags[Ship::Ship_Flags::Arriving_stage_2];
	switch (stage) {
	case ship_arrival_stage::STAGE1:
		return s1;
	case ship_arrival_stage::STAGE2:
		return s2;
	case ship_arrival_stage::BOTH:
		break;
	}
	return s1 || s2;
}

int get_quadrant(const vec3d* pnt, const object*)
{
	// Front and rear own the cones around the z axis, the sides the rest.
	if (std::fabs(pnt->xyz.z) >= std::fabs(pnt->xyz.x)) {
		return pnt->xyz.z >= 0.0f ? 0 : 2;
	}
	return pnt->xyz.x >= 0.0f ? 1 : 3;
}

bool ship_is_shield_up(const object* objp, int quadrant)
{
	if (quadrant < 0 || quadrant >= static_cast<int>(objp->shield_quadrant.size())) {
		return false;
	}
	return shield_get_quad(objp, quadrant) > 0.0f;
}

bool point_is_clipped_by_warp(const vec3d* point, const WarpEffect* effect)
{
	if (effect == nullptr) {
		return false;
	}
	vec3d rel;
	vm_vec_sub(&rel, point, &effect->pos);
	return vm_vec_dot(&rel, &effect->orient.vec.fvec) < 0.0f;
}

void add_shield_point(int, int, const vec3d*, float) {}
