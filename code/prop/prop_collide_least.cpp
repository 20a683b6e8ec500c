/*
 * Hands the whole prop test to the shared sphere contact, without a model query.
 */
#include "object/sphere_contact_least.h"
#include "prop/prop.h"

int prop_check_collision(object* prop_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info)
{
	return sphere_contact_least(prop_obj, other_obj, hitpos, hit_info, nullptr);
}
