#pragma once

// Material setters and draw entries of the effect programs: soft particles, distortion, batched
// bitmaps, YUV movie frames and the document UI. The draw entries are declared in gropengldraw.h.

#include <cstdint>

#include "graphics/material.h"
#include "math/vecmat.h"

namespace graphics {
namespace generic_data {

struct velocity_camera_data {
	matrix4 viewProj;
	matrix4 prevViewProj;
	float uvScale[2];
};

struct effect_data {
	float window_width, window_height, nearZ, farZ;
	std::int32_t linear_depth, srgb, blend_alpha;
	float pad;
	velocity_camera_data velocity;
	float pad2[2];
};
static_assert(sizeof(effect_data) == 176, "effect_data is shared with its program");

struct batched_data {
	vec4 color;
	float intensity;
	float pad[3];
	velocity_camera_data velocity;
	float pad2[2];
};
static_assert(sizeof(batched_data) == 176, "batched_data is shared with its program");

struct effect_distort_data {
	float window_width, window_height, use_offset;
	float pad;
};

struct rocketui_data {
	matrix4 projMatrix;
	vec2d offset;
	std::int32_t textured, baseMapIndex;
	float horizontalSwipeOffset;
	float pad[3];
};
static_assert(sizeof(rocketui_data) == 96, "rocketui_data is shared with its program");

} // namespace generic_data

struct movie_uniforms {
	float alpha;
	float pad[3];
};

} // namespace graphics

void opengl_tnl_set_material_particle(particle_material* material_info);
void opengl_tnl_set_material_distortion(distortion_material* material_info);
void opengl_tnl_set_material_batched(batched_bitmap_material* material_info);
void opengl_tnl_set_material_movie(movie_material* material_info);
void opengl_tnl_set_rocketui_material(interface_material* material_info);
