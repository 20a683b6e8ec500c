#include "debris/debris.h"
#include "math/vecmat.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/sphere_contact_least.h"

// Least version until the model sweep lands: the two bounding spheres.
int debris_check_collision(object* debris_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info,
                           vec3d* hitnormal)
{
	return sphere_contact_least(debris_obj, other_obj, hitpos, hit_info, hitnormal);
}
