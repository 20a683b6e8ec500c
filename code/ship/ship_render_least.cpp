#include "object/object.h"
#include "globalincs/least_calls.h"
#include "ship/ship.h"

void ship_render(object* obj, model_draw_list*)
{
	least_calls::notef("ship_render %d", OBJ_INDEX(obj));
}

void ship_render_player_ship(object* objp, const vec3d*, const matrix*, const fov*)
{
	least_calls::notef("ship_render_player_ship %d", OBJ_INDEX(objp));
}

bool ship_cockpit_enabled(const ship_info*)
{
	return false;
}

const char* ship_get_display_name(const ship* shipp)
{
	return shipp->display_name.empty() ? shipp->ship_name : shipp->display_name.c_str();
}

void compute_slew_matrix(matrix* orient, const angles* a)
{
	matrix slew;
	vm_angles_2_matrix(&slew, a);
	const matrix base = *orient;
	vm_matrix_x_matrix(orient, &base, &slew);
}

void render_shields()
{
	least_calls::note("render_shields");
}

void shield_point_multi_setup() {}
