#include "object/object.h"
#include "globalincs/least_calls.h"
#include "weapon/weapon.h"

void weapon_render(object* obj, model_draw_list*)
{
	least_calls::notef("weapon_render %d", OBJ_INDEX(obj));
}

void shockwave_render(const object* objp, model_draw_list*)
{
	least_calls::notef("shockwave_render %d", OBJ_INDEX(objp));
}

void trail_render_all()
{
	least_calls::note("trail_render_all");
}
