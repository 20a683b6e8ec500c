/*
 * Draws nothing and only passes the object's index to a note.
 */
#include "asteroid/asteroid.h"
#include "object/object.h"
#include "globalincs/least_calls.h"

void asteroid_render(object* obj, model_draw_list*)
{
	least_calls::notef("asteroid_render %d", OBJ_INDEX(obj));
}
