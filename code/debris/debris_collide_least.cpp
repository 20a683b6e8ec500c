#include "debris/debris.h"
#include "math/vecmat.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/sphere_contact_least.h"

int debris_check_collision(object* debris_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info,
                         vec3d* hitnormal)
{
	return sphere_contact_least(debris_obj, other_obj, hitpos, hit_info, hitnormal);
}

void debris_hit(object* debris_obj, object*, const vec3d*, float damage, const vec3d*)
{
	debris_obj->hull_strength -= damage;
}
