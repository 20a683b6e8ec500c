/*
 * Draws no fireball; it only notes the object's index.
 */
#include "fireball/fireballs.h"
#include "object/object.h"
#include "globalincs/least_calls.h"

void fireball_render(object* obj, model_draw_list*)
{
	least_calls::notef("fireball_render %d", OBJ_INDEX(obj));
}
