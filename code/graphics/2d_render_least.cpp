/*
 * Gives the drawing, state, deferred lighting and scene calls bodies that draw nothing. Most hand
 * their name, often with arguments, to least_calls, and the rest are empty or return a fixed
 * answer. No call here changes any state, so gr_zbuffer_set can only return the mode it was given.
 * The one shared object is Openxr_stand_in, read by openxr_enabled and openxr_start_stereo_frame.
 */
#include "graphics/2d.h"
#include "globalincs/least_calls.h"

color Wireframe_color;

void gr_rect(int x, int y, int w, int h, int resize_mode, float)
{
	least_calls::notef("gr_rect %d %d %d %d %d", x, y, w, h, resize_mode);
}

void gr_zbuffer_clear(int use_zbuffer)
{
	least_calls::notef("gr_zbuffer_clear %d", use_zbuffer);
}

int gr_zbuffer_set(int mode)
{
	least_calls::notef("gr_zbuffer_set %d", mode);
	return mode;
}

void gr_zbias(int bias)
{
	least_calls::notef("gr_zbias %d", bias);
}
void gr_set_cull(int cull)
{
	least_calls::notef("gr_set_cull %d", cull);
}
void gr_set_fill_mode(int mode)
{
	least_calls::notef("gr_set_fill_mode %d", mode);
}
void gr_clear_states()
{
	least_calls::note("gr_clear_states");
}

void gr_deferred_lighting_begin(bool)
{
	least_calls::note("gr_deferred_lighting_begin");
}

void gr_deferred_lighting_msaa() {}

void gr_deferred_lighting_end()
{
	least_calls::note("gr_deferred_lighting_end");
}

void gr_deferred_lighting_finish() {}

void gr_scene_texture_begin()
{
	least_calls::note("gr_scene_texture_begin");
}

void gr_scene_texture_end()
{
	least_calls::note("gr_scene_texture_end");
}

void gr_copy_effect_texture() {}

void gr_override_fog(bool set_override)
{
	// The flag is passed as an explicit 1 or 0 to match the %d in the format.
	least_calls::notef("gr_override_fog %d", set_override ? 1 : 0);
}

void gr_capture_scene_camera() {}

int gr_bytes_per_pixel()
{
	return 4;
}

void gr_set_proj_matrix(fov, float aspect, float, float)
{
	least_calls::notef("gr_set_proj_matrix %.3f", aspect);
}
void gr_end_proj_matrix() {}
void gr_set_view_matrix(const vec3d*, const matrix*) {}
void gr_end_view_matrix() {}

bool openxr_in_stereo_frame()
{
	return false;
}

openxr_stand_in Openxr_stand_in;

bool openxr_enabled()
{
	return Openxr_stand_in.enabled;
}

std::array<openxr_eye, 2> openxr_start_stereo_frame()
{
	least_calls::note("openxr_start_stereo_frame");
	// The eyes come back whatever enabled says; this call does not check it.
	return Openxr_stand_in.eyes;
}
