#pragma once

// Deferred lighting: the G-buffer's clear and draw buffers around the opaque models, and the
// light pass that accumulates every scene light into the composite before the fog passes.

#include <cstdint>

#include "graphics/2d.h"
#include "graphics/util/UniformBuffer.h"
#include "lighting/lighting.h"
#include "lighting/lighting_profiles.h"
#include "math/vecmat.h"

namespace graphics {

// One light as the light pass reads it (80 bytes, block "lightData").
struct deferred_light_data {
	vec3d diffuseLightColor;
	float coneAngle;
	vec3d lightDir;
	float coneInnerAngle;
	vec3d coneDir;
	std::int32_t dualCone;
	vec3d scale;
	float lightRadius;
	std::int32_t lightType;
	std::int32_t enable_shadows;
	float sourceRadius;
	float pad0;
};
static_assert(sizeof(deferred_light_data) == 80, "The light block is shared with the shaders");

// The header of the light buffer (112 bytes, block "globalDeferredData").
struct deferred_global_data {
	matrix4 inv_view_matrix;
	float invScreenWidth;
	float invScreenHeight;
	float nearPlane;
	std::int32_t rtaoSampleCount;
	vec3d rayViewOrigin;
	std::int32_t rayCullMask;
	float rayBiasMin;
	float rayBiasMax;
	float rtaoRadius;
	float rtaoStrength;
};
static_assert(sizeof(deferred_global_data) == 112, "The deferred globals are shared with the shaders");

namespace generic_data {

struct fog_data {
	vec3d fog_color;
	float fog_start;
	float fog_density;
	float zNear;
	float zFar;
	float clip_inf_dist;
	float clip_dist;
	float pad[3];
};
static_assert(sizeof(fog_data) == 48, "The fog record is shared with the shaders");

} // namespace generic_data
} // namespace graphics

// Light volumes, built once per GL context.
void gr_opengl_deferred_init();
void gr_opengl_deferred_shutdown();
void gr_opengl_deferred_light_sphere_init(int rings, int segments);
void gr_opengl_deferred_light_cylinder_init(int segments);

// The G-buffer clear pass, run by the scene begin.
void opengl_clear_deferred_buffers();
graphics::deferred_light_data* prepare_light_uniforms(light& l, graphics::util::UniformAligner& aligner,
                                                       const lighting_profiles::profile* profile);
// The unit light sphere, with whatever program and transform are current.
void opengl_draw_sphere();

// The frame's lights in the order the light pass draws them: directional ones and the scene
// ambient, then point and cone lights, then tubes. Element k of both aligners is one light.
struct deferred_light_lists {
	size_t full_screen = 0;
	size_t volumes = 0;
	size_t tubes = 0;
	// The first directional light, which lights the volumetric nebula; null without one.
	const light* global_light = nullptr;
	vec3d global_light_diffuse = vmd_zero_vector;
};
deferred_light_lists opengl_deferred_fill_lights(TQX_vector<light>& lights, graphics::util::UniformAligner& light_data,
                                                 graphics::util::UniformAligner& matrix_data, bool shadows);

bool opengl_deferred_fog_overridden();
