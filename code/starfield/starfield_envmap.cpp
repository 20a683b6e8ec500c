// The environment cube map (the background in six directions from the camera) and the small
// irradiance map derived from it: the mission's own map, or the background drawn into a cube
// render target once per mission, or every frame when the environment is dynamic.

#include <cmath>

#include "bmpman/bmpman.h"
#include "camera/camera.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "starfield/starfield.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"

int Mission_env_map = -1;
bool Dynamic_environment = false;
bool Env_cubemap_drawn = false;
bool Irr_cubemap_drawn = false;

namespace {

constexpr int ENVMAP_SIZE = 512;
constexpr int IRRMAP_SIZE = 16;
constexpr int RT_FLAGS_STATIC = BMP_RT_STATIC | BMP_RT_CUBEMAP | BMP_RT_MIPMAP;
constexpr int RT_FLAGS_DYNAMIC = BMP_RT_DYNAMIC | BMP_RT_CUBEMAP | BMP_RT_MIPMAP;

bool envmap_enabled()
{
	return Cmdline_env != 0 && gr_screen.mode != GraphicsAPI::Stub;
}

bool subspace_mission()
{
	return The_mission.flags[Mission::Mission_Flags::Subspace];
}

// A handle that is no live render target (a fresh screen record's 0, a flushed slot) counts as none.
bool is_target(int handle)
{
	return handle >= 0 && bm_is_valid(handle) && bm_is_render_target(handle) != 0;
}

void release_target(int& handle)
{
	if (is_target(handle) && !bm_release_rendertarget(handle)) {
		Warning(LOCATION, "Unable to release environment map render target.");
	}
	handle = -1;
}

// Rows of each cube face's orientation, in the cube-map face order +X, -X, +Y, -Y, +Z, -Z.
struct face_axes {
	vec3d fvec, uvec, rvec;
};
const face_axes Face_table[6] = {
    {{{{1, 0, 0}}}, {{{0, 1, 0}}}, {{{0, 0, -1}}}},  {{{{-1, 0, 0}}}, {{{0, 1, 0}}}, {{{0, 0, 1}}}},
    {{{{0, 1, 0}}}, {{{0, 0, -1}}}, {{{1, 0, 0}}}},  {{{{0, -1, 0}}}, {{{0, 0, 1}}}, {{{1, 0, 0}}}},
    {{{{0, 0, 1}}}, {{{0, 1, 0}}}, {{{1, 0, 0}}}},   {{{{0, 0, -1}}}, {{{0, 1, 0}}}, {{{-1, 0, 0}}}},
};

} // namespace

void environment_map_gen()
{
	if (!envmap_enabled()) {
		return;
	}
	release_target(gr_screen.envmap_render_target);

	int flags = RT_FLAGS_STATIC;
	if (Dynamic_environment || subspace_mission()) {
		Dynamic_environment = true;
		flags = RT_FLAGS_DYNAMIC;
	} else if (The_mission.envmap_name[0] != '\0') {
		Mission_env_map = bm_load(The_mission.envmap_name);
		if (Mission_env_map < 0) {
			return;
		}
		if (bm_is_cubemap(Mission_env_map) || bm_get_type(Mission_env_map) == BM_TYPE_BC7) {
			return;
		}
		Warning(LOCATION, "Environment map '%s' is not a cubemap; using the generated environment map instead.",
		        The_mission.envmap_name);
		bm_release(Mission_env_map);
		Mission_env_map = -1;
	}
	gr_screen.envmap_render_target = bm_make_render_target(ENVMAP_SIZE, ENVMAP_SIZE, flags);
}

void irradiance_map_gen()
{
	if (!envmap_enabled()) {
		return;
	}
	release_target(gr_screen.irrmap_render_target);
	IRRMAP = -1;
	int flags = RT_FLAGS_STATIC;
	if (Dynamic_environment || subspace_mission()) {
		Dynamic_environment = true;
		flags = RT_FLAGS_DYNAMIC;
	}
	gr_screen.irrmap_render_target = bm_make_render_target(IRRMAP_SIZE, IRRMAP_SIZE, flags);
	IRRMAP = gr_screen.irrmap_render_target;
}

void render_environment(int i, const vec3d* eye_pos, const matrix* new_orient, float new_zoom)
{
	bm_set_render_target(gr_screen.envmap_render_target, i);
	gr_clear();

	g3_set_view_matrix(eye_pos, new_orient, new_zoom);
	gr_set_proj_matrix(new_zoom * PI_2, 1.0f, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);

	// Stars, motion debris and sun lights never go into the map.
	if (Game_subspace_effect) {
		stars_draw(0, 0, 0, 1, 1, true);
	} else {
		stars_draw(0, 1, 1, 0, 1, true);
	}

	gr_end_view_matrix();
	gr_end_proj_matrix();
}

void stars_setup_environment_mapping(camid cid)
{
	if (gr_screen.mode == GraphicsAPI::Stub || !cid.isValid()) {
		return;
	}
	vec3d cam_pos;
	matrix cam_orient;
	cid.getCamera()->get_info(&cam_pos, &cam_orient);

	bool redraw = false;
	if (!Dynamic_environment && Mission_env_map >= 0) {
		ENVMAP = Mission_env_map;
	} else if (!is_target(gr_screen.envmap_render_target)) {
		if (ENVMAP < 0) {
			ENVMAP = Mission_env_map >= 0 ? Mission_env_map : Default_env_map;
		}
	} else {
		redraw = !Env_cubemap_drawn;
	}

	if (redraw) {
		const graphics::DebugScope scope("Environment Mapping");
		const tracing::complete::ScopedCompleteEvent trace(tracing::EnvironmentMapping);
		const int saved_target = gr_screen.rendering_to_texture;
		const int saved_face = gr_screen.rendering_to_face;
		const fov saved_zoom = View_zoom;
		ENVMAP = gr_screen.envmap_render_target;
		for (int i = 0; i < 6; ++i) {
			matrix orient = vmd_identity_matrix;
			orient.vec.fvec = Face_table[i].fvec;
			orient.vec.uvec = Face_table[i].uvec;
			orient.vec.rvec = Face_table[i].rvec;
			render_environment(i, &cam_pos, &orient, 1.0f);
		}
		bm_set_render_target(saved_target, saved_face);
		g3_set_view_matrix(&cam_pos, &cam_orient, saved_zoom);
	}

	if ((!Irr_cubemap_drawn || redraw) && ENVMAP >= 0) {
		if (!is_target(gr_screen.irrmap_render_target)) {
			irradiance_map_gen();
		}
		if (gr_screen.gf_calculate_irrmap) {
			gr_screen.gf_calculate_irrmap();
		}
	}

	if (!Dynamic_environment) {
		Env_cubemap_drawn = true;
		Irr_cubemap_drawn = true;
	}
}

void stars_invalidate_environment_map()
{
	Env_cubemap_drawn = false;
	Irr_cubemap_drawn = false;
}

void stars_set_dynamic_environment(bool dynamic)
{
	Dynamic_environment = dynamic;
	stars_invalidate_environment_map();
}

void stars_level_close()
{
	release_target(gr_screen.envmap_render_target);
	if (Mission_env_map >= 0) {
		bm_release(Mission_env_map);
		Mission_env_map = -1;
	}
	ENVMAP = Default_env_map;
}
