/*
 * Notes the object's index for each debris draw; the draw list goes unused.
 */
#include "debris/debris.h"
#include "object/object.h"
#include "globalincs/least_calls.h"

void debris_render(object* obj, model_draw_list*)
{
	least_calls::notef("debris_render %d", OBJ_INDEX(obj));
}
