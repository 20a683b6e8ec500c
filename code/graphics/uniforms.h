#pragma once

// Per-draw uniform blocks of the model and shadow shaders, and the conversion of a material into
// them. The layouts are shared with the built-in shaders byte for byte.

#include <cstddef>

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "math/vecmat.h"

class model_material;

namespace graphics {

struct model_light {
	vec4 position;
	vec3d diffuse_color;
	int light_type;
	vec3d direction;
	float attenuation;
	float ml_sourceRadius;
	float pad0[3];
};

constexpr int MAX_UNIFORM_LIGHTS = 8;

struct model_uniform_data {
	matrix4 modelViewMatrix;
	matrix4 modelMatrix;
	matrix4 viewMatrix;
	matrix4 projMatrix;
	matrix4 textureMatrix;
	vec4 color;
	model_light lights[MAX_UNIFORM_LIGHTS];
	float outlineWidth;
	float fogNear;
	float fogDensity;
	int buffer_matrix_offset;
	vec4 clip_equation;
	float thruster_scale;
	int use_clip_plane;
	int n_lights;
	float defaultGloss;
	vec3d ambientFactor;
	int desaturate;
	vec3d diffuseFactor;
	int blend_alpha;
	vec3d emissionFactor;
	int alphaGloss;
	int gammaSpec;
	int envGloss;
	int effect_num;
	int sBasemapIndex;
	vec4 fogColor;
	vec3d base_color;
	float anim_timer;
	vec3d stripe_color;
	float vpwidth;
	float vpheight;
	int team_glow_enabled;
	float znear;
	float zfar;
	int sGlowmapIndex;
	int sSpecmapIndex;
	int sNormalmapIndex;
	int sAmbientmapIndex;
	int sMiscmapIndex;
	float alphaMult;
	int flags;
	float pad;
	matrix4 prevModelMatrix;
	velocity_camera_data velocity;
	int prev_transform_stride;
	float pad2;
};

struct shadow_uniform_data {
	matrix4 modelViewMatrix;
	matrix4 modelMatrix;
	vec4 clip_equation;
	int use_clip_plane;
	int buffer_matrix_offset;
	float pad[2];
};

namespace uniforms {

// Scales the rotation rows by the scale's x, y and z; the translation stays.
matrix4 scale_matrix(const matrix4& m, const vec3d& scale);

void convert_model_material(model_uniform_data* data_out, const model_material& material,
                            const matrix4& model_transform, const vec3d& scale, size_t transform_buffer_offset,
                            const matrix4& prev_model_transform, int prev_transform_stride);
void convert_shadow_material(shadow_uniform_data* data_out, const matrix4& model_transform, const vec3d& scale,
                             size_t transform_buffer_offset);

} // namespace uniforms
} // namespace graphics
