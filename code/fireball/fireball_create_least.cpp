// Explosions until the world objects land: nothing is created, and callers take their no-hole
// path.

#include "fireball/fireballs.h"
#include "globalincs/least_calls.h"

int fireball_create(const vec3d*, int fireball_type, int render_type, int, float, bool, const vec3d*, float, int,
                    const matrix*, int, int, gamesnd_id, gamesnd_id, float, float)
{
	least_calls::notef("fireball_create %d %d", fireball_type, render_type);
	return -1;
}
