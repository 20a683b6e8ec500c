#include "object/object.h"
#include "ship/ship.h"
#include "model/model.h"
#include "physics/physics.h"

void ship_apply_local_damage(object* ship_objp, object*, const vec3d*, float damage, int, int, bool, int,
                             const vec3d*, float, const vec3d*, DamageSource)
{
	ship_objp->hull_strength -= damage;
}


void ship_apply_global_damage(object* ship_objp, object*, const vec3d*, float damage, int, DamageSource)
{
	ship_objp->hull_strength -= damage;
}

#include <cmath>

#include "object/objectshield.h"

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

void add_shield_point(int, int, const vec3d*, float) {}

void ship_hit_kill(object* ship_objp, object*, const vec3d*, float, bool, bool)
{
	ship* shipp = ship_of(ship_objp);
	if (shipp == nullptr || shipp->flags[Ship::Ship_Flags::Dying]) {
		return;
	}
	shipp->flags.set(Ship::Ship_Flags::Dying);
	shipp->final_death_time = _timestamp(3000);
	const int entry = ship_registry_get_index(shipp->ship_name);
	if (entry >= 0) {
		Ship_registry[static_cast<size_t>(entry)].status = ShipStatus::DEATH_ROLL;
	}
}
