/*
 * Both collision entry points in their plainest form: the contact test goes whole to
 * sphere_contact_least, and a hit only lowers the hull strength.
 */
#include "asteroid/asteroid.h"
#include "math/vecmat.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/sphere_contact_least.h"

int asteroid_check_collision(object* asteroid_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info,
                         vec3d* hitnormal)
{
	return sphere_contact_least(asteroid_obj, other_obj, hitpos, hit_info, hitnormal);
}

void asteroid_hit(object* asteroid_obj, object*, const vec3d*, float damage, const vec3d*)
{
	asteroid_obj->hull_strength -= damage;
}
