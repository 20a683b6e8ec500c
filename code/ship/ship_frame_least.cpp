#include "ship/ship_frame.h"

void shield_frame_init() {}

#include "object/object.h"
#include "ship/ship.h"

void object_get_eye(vec3d* eye_pos, matrix* eye_orient, object* obj, bool, bool, bool)
{
	*eye_pos = obj->pos;
	*eye_orient = obj->orient;
}
