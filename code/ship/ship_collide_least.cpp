#include "object/object.h"
#include "ship/ship.h"

void ship_apply_local_damage(object* ship_objp, object*, const vec3d*, float damage, int)
{
	ship_objp->hull_strength -= damage;
}
