#pragma once

// Deferred lighting: the G-buffer's clear and draw buffers around the opaque models, and the
// light pass that accumulates every scene light into the composite before the fog passes.

#include <cstddef>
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

// The volumetric nebula's ray march, laid out as the std140 block of "volumetric-f.sdr".
struct volumetric_fog_data {
	matrix4 p_inv;
	matrix4 v_inv;
	vec3d cameraPos;
	float zNear;
	vec3d globalLightDirection;
	float zFar;
	vec3d globalLightDiffuse;
	float stepsize;
	vec3d nebPos;
	float opacitydistance;
	vec3d nebSize;
	float alphalimit;
	vec3d nebColor;
	float udfScale;
	float emissiveSpreadFactor;
	float emissiveIntensity;
	float emissiveFalloff;
	float henyeyGreensteinCoeff;
	vec3d noiseColor;
	std::int32_t directionalLightSampleSteps;
	float directionalLightStepSize;
	float noiseColorScale1;
	float noiseColorScale2;
	float noiseColorIntensity;
	float aspect;
	float fov;
	float pad[2];
};
static_assert(sizeof(volumetric_fog_data) == 288, "The volumetric record is shared with the shaders");
static_assert(offsetof(volumetric_fog_data, cameraPos) == 128 && offsetof(volumetric_fog_data, emissiveSpreadFactor) == 224 &&
                  offsetof(volumetric_fog_data, noiseColor) == 240 &&
                  offsetof(volumetric_fog_data, directionalLightStepSize) == 256 &&
                  offsetof(volumetric_fog_data, aspect) == 272,
              "A vec3 and the scalar after it share one std140 slot");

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
