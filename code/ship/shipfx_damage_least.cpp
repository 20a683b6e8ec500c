// Healing and subsystem destruction until they land: the damage pipeline's calls are noted and
// change nothing.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

void ship_do_healing(object*, const object*, const vec3d*, float, int, int, int, const vec3d*, const vec3d*)
{
	least_calls::note("ship_do_healing");
}
void do_subobj_destroyed_stuff(ship* ship_p, ship_subsys*, const vec3d*, bool)
{
	least_calls::notef("do_subobj_destroyed_stuff %s", ship_p->ship_name);
}
