#pragma once

// The post-processing chain over the high-dynamic-range scene: bloom, tone mapping into the LDR
// texture, FXAA or SMAA, light shafts and the table-driven screen effects that write the screen.
// The operation-table entries (gr_opengl_post_process_*) are declared in gropengldraw.h.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/2d.h"
#include "math/vecmat.h"

// Parameter records of the chain's programs, laid out as their "genericData" blocks.
namespace graphics {
namespace generic_data {

struct tonemapping_data {
	float exposure;
	std::int32_t tonemapper;
	float x0, y0, x1, toe_B, toe_lnA, sh_B, sh_lnA, sh_offsetX, sh_offsetY;
	float hdr_paperwhite_nits, hdr_peak_nits;
	float pad[3];
};
static_assert(sizeof(tonemapping_data) == 64, "tonemapping_data is shared with its program");

struct blur_data {
	float texSize;
	std::int32_t level;
	float pad[2];
};

struct bloom_composition_data {
	float bloom_intensity;
	std::int32_t levels;
	float pad[2];
};

struct fxaa_data {
	float rt_w, rt_h;
	float pad[2];
};

struct smaa_data {
	vec2d smaa_rt_metrics;
	float pad[2];
};

struct lightshaft_data {
	vec2d sun_pos;
	float density, weight, falloff, intensity, cp_intensity;
	float pad;
};
static_assert(sizeof(lightshaft_data) == 32, "lightshaft_data is shared with its program");

struct post_data {
	float timer, noise_amount, saturation, brightness, contrast, film_grain, tv_stripes, cutoff;
	vec3d tint;
	float dither;
	vec3d custom_effect_vec3_a;
	float custom_effect_float_a;
	vec3d custom_effect_vec3_b;
	float custom_effect_float_b;
};
static_assert(sizeof(post_data) == 80, "post_data is shared with its program");

} // namespace generic_data
} // namespace graphics

// Called by renderer start-up after the scene targets, and by renderer shutdown.
void opengl_post_process_init();
void opengl_post_process_shutdown();
// True once start-up built every shader and target the chain needs.
bool opengl_post_process_initialized();

// Header lines of this module's programs, appended by the shader registry.
void opengl_post_shader_header(std::string& header, shader_type type, unsigned int flags);

// The program types built for an anti-aliasing mode, and their rebuild after a mode change.
std::vector<shader_type> get_aa_shader_types(AntiAliasMode mode);
void recompile_aa_shader();

size_t opengl_get_postprocessing_render_target_bytes();

// The two bloom textures (0 when not made), for the memory statistics and inspection.
GLuint opengl_post_bloom_texture(int index);
// The shader chosen for the effects pass, -1 for the always-on combination.
int opengl_post_active_shader();
