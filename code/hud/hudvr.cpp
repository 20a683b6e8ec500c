/*
 * Draws the HUD into an off-screen layer for the first eye of a stereo frame, then shows that
 * layer to each eye as a flat textured quad. A frame starts with hud_vr_begin_maybe; when it
 * returns 1, the HUD is drawn and hud_vr_end closes the layer, and hud_vr_draw_panel then follows
 * for the eye. The panel's bitmap and pose are kept between eyes, while the eye's pose is taken
 * anew in each stereo begin.
 */
#include "hud/hudvr.h"

#include <cmath>

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "hud/hud.h"
#include "math/vecmat.h"
#include "osapi/dialogs.h"

namespace {

constexpr float PANEL_FOV = 0.75f;
// Must stay between the near and far planes of hud_vr_draw_panel, 100 and 10000. The corners scale
// with it, so the panel's apparent size does not depend on it.
constexpr float Panel_distance = 1000.0f;

int Panel_bitmap = -1;
bool Panel_drawing = false;
vec3d Panel_pos = vmd_zero_vector;
matrix Panel_orient = vmd_identity_matrix;
vec3d Eye_pos = vmd_zero_vector;
matrix Eye_orient = vmd_identity_matrix;

hud_vr_queries renderer_queries()
{
	hud_vr_queries q;
	q.in_stereo_frame = [] { return openxr_in_stereo_frame(); };
	q.current_eye = [] { return openxr_get_current_eye(); };
	// This build's renderer reports no field of view of a headset.
	q.eye_fov = []() -> std::optional<asymmetric_fov> { return std::nullopt; };
	q.layer_begin = [] { return gr_screen_layer_begin(); };
	q.layer_end = [] { gr_screen_layer_end(); };
	q.layer_init = [](float scale) { gr_screen_layer_init(scale); };
	return q;
}

hud_vr_queries Queries = renderer_queries();

float tan_half_height()
{
	// Half of a 60-degree view is 30 degrees, so this is about 0.577.
	return std::tan(PI / 6.0f);
}

} // namespace

void hud_vr_set_queries(const hud_vr_queries* queries)
{
	Queries = queries != nullptr ? *queries : renderer_queries();
	// A bitmap from the former queries is forgotten, so hud_vr_draw_panel draws nothing until a
	// new layer is begun.
	Panel_bitmap = -1;
	Panel_drawing = false;
}

float hud_vr_layer_scale(const asymmetric_fov& eye)
{
	// The angles are signed: up 45 and down -45 degrees give 1 - (-1) = 2, and a scale of about
	// 1.155 / 2 = 0.577.
	const float tangent_height = std::tan(eye.up) - std::tan(eye.down);
	return 2.0f * tan_half_height() / tangent_height;
}

int hud_vr_panel_bitmap()
{
	return Panel_bitmap;
}

void hud_vr_init()
{
	const std::optional<asymmetric_fov> eye = Queries.eye_fov();
	if (eye) {
		Queries.layer_init(hud_vr_layer_scale(*eye));
	}
}

int hud_vr_begin_maybe(const vec3d* camera_pos, const matrix* camera_orient)
{
	if (!Queries.in_stereo_frame()) {
		return 0;
	}
	// Saved before the second eye returns, because the quad is placed relative to the current eye.
	Eye_pos = Eye_position;
	Eye_orient = Eye_matrix;
	if (Queries.current_eye() != 0) {
		return 2;
	}
	Panel_bitmap = Queries.layer_begin();
	Assertion(Panel_bitmap >= 0, "The renderer could not create the VR HUD panel!");
	Panel_drawing = true;
	Panel_pos = *camera_pos;
	Panel_orient = *camera_orient;
	g3_start_frame(0);
	// The offsets are computed while the panel's view is set, so the view has to come first.
	hud_vr_set_view();
	HUD_set_offsets();
	g3_end_frame();
	return 1;
}

void hud_vr_set_view()
{
	g3_set_view_matrix(&Panel_pos, &Panel_orient, PANEL_FOV);
}

bool hud_vr_drawing_panel()
{
	return Panel_drawing;
}

void hud_vr_end()
{
	Queries.layer_end();
	Panel_drawing = false;
}

void hud_vr_panel_quad(hud_vr_vertex* out)
{
	const float tan_y = tan_half_height();
	const float tan_x = tan_y * static_cast<float>(gr_screen.max_w) /
	                    (static_cast<float>(gr_screen.max_h) * gr_screen.aspect);
	vec3d d;
	// Corners are relative to the eye, which is why the draw below uses a zero view position.
	vm_vec_sub(&d, &Panel_pos, &Eye_pos);
	// The layer's rows run upwards under OpenGL.
	const float v_top = gr_screen.mode == GraphicsAPI::OpenGL ? 1.0f : 0.0f;
	const float v_bottom = 1.0f - v_top;
	const float corners[4][4] = {{-1, 1, 0, v_top}, {1, 1, 1, v_top}, {-1, -1, 0, v_bottom}, {1, -1, 1, v_bottom}};
	for (int i = 0; i < 4; ++i) {
		vec3d p = d;
		vm_vec_scale_add2(&p, &Panel_orient.vec.fvec, Panel_distance);
		vm_vec_scale_add2(&p, &Panel_orient.vec.rvec, corners[i][0] * tan_x * Panel_distance);
		vm_vec_scale_add2(&p, &Panel_orient.vec.uvec, corners[i][1] * tan_y * Panel_distance);
		out[i] = {p.xyz.x, p.xyz.y, p.xyz.z, corners[i][2], corners[i][3]};
	}
}

void hud_vr_draw_panel(const fov& eye_fov)
{
	if (Panel_bitmap < 0) {
		return;
	}
	hud_vr_vertex quad[4];
	hud_vr_panel_quad(quad);

	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION3, sizeof(hud_vr_vertex), 0);
	layout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(hud_vr_vertex), 12);
	material mat;
	material_set_interface(&mat, Panel_bitmap, true, 1.0f);
	// The layer's colours already carry their alpha, so blending must not multiply by it again.
	mat.set_blend_mode(ALPHA_BLEND_PREMULTIPLIED);

	gr_reset_clip();
	fov zoom = eye_fov;
	std::visit(
	    [](auto& f) {
		    if constexpr (std::is_same_v<std::decay_t<decltype(f)>, float>) {
			    f *= PROJ_FOV_FACTOR;
		    } else {
			    f.left *= PROJ_FOV_FACTOR;
			    f.right *= PROJ_FOV_FACTOR;
			    f.up *= PROJ_FOV_FACTOR;
			    f.down *= PROJ_FOV_FACTOR;
		    }
	    },
	    zoom);
	gr_set_proj_matrix(zoom, gr_screen.clip_aspect, 100.0f, 10000.0f);
	gr_set_view_matrix(&vmd_zero_vector, &Eye_orient);
	gr_render_primitives_immediate(&mat, PRIM_TYPE_TRISTRIP, &layout, 4, quad, sizeof(quad));
	gr_end_view_matrix();
	gr_end_proj_matrix();

	// Puts the eye's own view back after the panel's drawing.
	g3_start_frame(0);
	g3_set_view_matrix(&Eye_pos, &Eye_orient, eye_fov);
	g3_end_frame();
}
