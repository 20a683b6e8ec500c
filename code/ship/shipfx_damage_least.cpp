// Tags, battle music, pain flashes, healing, sparks and subsystem destruction until the ship
// effects land: the damage pipeline's calls are noted and change nothing.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

void ship_apply_tag(ship*, int, float, object*, const vec3d*, int, int) { least_calls::note("ship_apply_tag"); }
void ship_hit_music(object*, object*) {}
void ship_hit_pain(float, int) { least_calls::note("ship_hit_pain"); }
void ship_do_healing(object*, const object*, const vec3d*, float, int, int, int, const vec3d*, const vec3d*)
{
	least_calls::note("ship_do_healing");
}
void ship_hit_create_sparks(const object*, const vec3d*, int) {}
void do_subobj_destroyed_stuff(ship* ship_p, ship_subsys*, const vec3d*, bool)
{
	least_calls::notef("do_subobj_destroyed_stuff %s", ship_p->ship_name);
}
