/*
 * Works out which of four quadrants a point falls in and whether a quadrant or the whole shield is
 * up, testing strength strictly against a threshold that both cases take from the same function.
 */
#include "object/object.h"
#include "ship/ship.h"
#include "model/model.h"
#include "physics/physics.h"

#include <algorithm>
#include <cmath>

#include "mod_table/mod_table.h"

#include "object/objectshield.h"

// A tie goes to the z axis, so the origin gives 0, while x = 3, z = -2 gives 1.
int get_quadrant(const vec3d* pnt, const object*)
{
	// Front and rear own the cones around the z axis, the sides the rest.
	if (std::fabs(pnt->xyz.z) >= std::fabs(pnt->xyz.x)) {
		return pnt->xyz.z >= 0.0f ? 0 : 2;
	}
	return pnt->xyz.x >= 0.0f ? 1 : 3;
}

float ship_shield_hitpoint_threshold(const object* objp, bool all_quadrants)
{
	const float quads = static_cast<float>(objp->shield_quadrant.size());
	if (all_quadrants) {
		return std::max(2.0f * quads, Shield_percent_skips_damage * shield_get_max_strength(objp));
	}
	// Without quadrants the share is 0 instead of a division by zero, which leaves the floor of 2.
	const float per_quad = quads > 0.0f ? shield_get_max_strength(objp) / quads : 0.0f;
	return std::max(2.0f, Shield_percent_skips_damage * per_quad);
}

bool ship_is_shield_up(const object* objp, int quadrant)
{
	// An index outside the list, such as -1, asks about the whole shield.
	if (quadrant >= 0 && quadrant < static_cast<int>(objp->shield_quadrant.size())) {
		return shield_get_quad(objp, quadrant) > ship_shield_hitpoint_threshold(objp, false);
	}
	return shield_get_strength(objp) > ship_shield_hitpoint_threshold(objp, true);
}

void add_shield_point(int, int, const vec3d*, float) {}
