#pragma once

// The head-mounted display's HUD panel: in a stereo frame the HUD is drawn once, for the first eye,
// into an off-screen layer, and each eye shows that layer as a flat panel before the camera. The
// frame protocol's functions (hud_vr_begin_maybe and its fellows) are declared in hud.h.

#include <functional>
#include <optional>

#include "render/3d.h"

// What the panel asks of the headset and the renderer. The defaults are the renderer's own queries;
// tests stand a headset in.
struct hud_vr_queries {
	std::function<bool()> in_stereo_frame;
	std::function<int()> current_eye;
	// The eye's field of view, when the headset reports one.
	std::function<std::optional<asymmetric_fov>()> eye_fov;
	std::function<int()> layer_begin; // the layer's bitmap, negative when it cannot be made
	std::function<void()> layer_end;
	std::function<void(float)> layer_init;
};

// Null puts the renderer's queries back.
void hud_vr_set_queries(const hud_vr_queries* queries);

// The layer's scale for an eye: a 60-degree vertical view over the eye's vertical tangent extent.
float hud_vr_layer_scale(const asymmetric_fov& eye);

// One corner of the panel quad, relative to the eye: position, then texture coordinate.
struct hud_vr_vertex {
	float x, y, z, u, v;
};
static_assert(sizeof(hud_vr_vertex) == 20);

// The four corners in triangle-strip order for the current eye.
void hud_vr_panel_quad(hud_vr_vertex* out);

// The panel's layer, -1 until the first stereo frame made it.
int hud_vr_panel_bitmap();
