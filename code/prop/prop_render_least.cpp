/*
 * Draws nothing and only notes the object number.
 */
#include "prop/prop.h"
#include "object/object.h"
#include "globalincs/least_calls.h"

void prop_render(object* obj, model_draw_list*)
{
	least_calls::notef("prop_render %d", OBJ_INDEX(obj));
}
