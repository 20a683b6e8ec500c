/*
 * Compares the distance between two centres with the sum of the radii and, on an overlap, works
 * out the contact from the line joining the centres. The heavy and light entries of hit_info are
 * read, so the caller must set them first; on a miss no output is written.
 */
#include "object/sphere_contact_least.h"

#include "math/vecmat.h"
#include "object/objcollide.h"
#include "object/object.h"

int sphere_contact_least(object* self, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info,
                         vec3d* hitnormal)
{
	vec3d dir;
	const float dist = vm_vec_normalized_dir(&dir, &other_obj->pos, &self->pos);
	// Spheres that just touch do not count: radii 5 and 3 at distance 8 return 0.
	if (dist >= self->radius + other_obj->radius) {
		return 0;
	}
	vm_vec_scale_add(hitpos, &self->pos, &dir, self->radius);
	if (hitnormal != nullptr) {
		*hitnormal = dir;
	}
	if (hit_info != nullptr) {
		// The normal points from the heavy object's surface towards the light one.
		const bool self_heavy = hit_info->heavy == self;
		vec3d normal = dir;
		// dir runs from self to other_obj, so it must be turned round when self is the light one.
		if (!self_heavy) {
			vm_vec_scale(&normal, -1.0f);
		}
		object* heavy = hit_info->heavy;
		object* light = hit_info->light;
		hit_info->collision_normal = normal;
		vm_vec_sub(&hit_info->hit_pos, hitpos, &heavy->pos);
		hit_info->r_heavy = hit_info->hit_pos;
		vm_vec_sub(&hit_info->light_collision_cm_pos, &light->pos, &heavy->pos);
		vm_vec_sub(&hit_info->r_light, hitpos, &light->pos);
		vm_vec_sub(&hit_info->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
		hit_info->collide_rotate = false;
		hit_info->submodel_move_hit = false;
		hit_info->edge_hit = false;
		hit_info->hit_time = 0.0f;
		hit_info->heavy_submodel_num = -1;
		hit_info->heavy_model_num = -1;
	}
	return 1;
}
