/*
 * Filters beam collision pairs by testing the beam's latest segment against the other object's
 * bounding sphere; the per-type handlers report no collision without looking at the pair.
 */
#include "math/fvi.h"
#include "object/object.h"
#include "weapon/beam.h"

beam Beams[MAX_BEAMS];

bool beam_collide_early_out(const object* beam_obj, const object* other_obj)
{
	// An index outside Beams also returns true, before the array is read.
	if (beam_obj->instance < 0 || beam_obj->instance >= MAX_BEAMS) {
		return true;
	}
	const beam& b = Beams[beam_obj->instance];
	vec3d hit;
	return fvi_segment_sphere(&hit, &b.last_start, &b.last_shot, &other_obj->pos, other_obj->radius) == 0;
}

bool beam_collide_ship(obj_pair*)
{
	return false;
}

bool beam_collide_missile(obj_pair*)
{
	return false;
}

bool beam_collide_debris(obj_pair*)
{
	return false;
}

bool beam_collide_asteroid(obj_pair*)
{
	return false;
}

bool beam_collide_prop(obj_pair*)
{
	return false;
}
