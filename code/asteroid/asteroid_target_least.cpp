// Least versions of the asteroid collision-course queries until asteroid movement lands: no
// asteroid is on course to hit anything.

#include "asteroid/asteroid.h"

int asteroid_collide_objnum(const object*)
{
	return -1;
}

float asteroid_time_to_impact(const object*)
{
	return -1.0f;
}
