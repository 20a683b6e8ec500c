// Least versions of the ship services the AI calls before the ship layer provides them.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"

void ship_maybe_tell_about_rearm(ship*) { LEAST_CALL(); }
void ship_maybe_tell_about_low_ammo(ship*) {}

// Least version: the ship is taken as a point at its centre.
int get_nearest_bbox_point(const object* ship_objp, const vec3d*, vec3d* box_pt)
{
	*box_pt = ship_objp->pos;
	return 0;
}

void ship_primary_changed(ship*) {}

bool ship_can_warp_full_check(ship*)
{
	return true;
}

bool ship_can_bay_depart(ship*)
{
	return false;
}
