/*
 * Logs the object's index for a render call and draws nothing.
 */
#include "object/object.h"
#include "globalincs/least_calls.h"
#include "weapon/weapon.h"

void weapon_render(object* obj, model_draw_list*)
{
	least_calls::notef("weapon_render %d", OBJ_INDEX(obj));
}
