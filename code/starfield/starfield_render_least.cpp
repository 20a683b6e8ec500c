/*
 * Reports the draw, camera cut and environment mapping calls through least_calls and draws
 * nothing; stars_draw also passes on its arguments, with in_mission as 1 or 0.
 */
#include "camera/camera.h"
#include "globalincs/least_calls.h"
#include "starfield/starfield.h"

void stars_draw(int show_stars, int show_suns, int show_nebulas, int show_subspace, int env, bool in_mission)
{
	least_calls::notef("stars_draw %d %d %d %d %d %d", show_stars, show_suns, show_nebulas, show_subspace, env,
	                   in_mission ? 1 : 0);
}

void stars_camera_cut()
{
	least_calls::note("stars_camera_cut");
}

void stars_setup_environment_mapping(camid)
{
	least_calls::note("stars_setup_environment_mapping");
}
