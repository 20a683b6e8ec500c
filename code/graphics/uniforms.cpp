/*
 * Fills the uniform blocks that the model and shadow shaders read for one draw. Both conversions
 * build a scaled model matrix from their arguments and combine it with the global view matrix; the
 * model one also takes projection, texture matrix, lighting and screen size from renderer globals,
 * so these have to be set for the draw beforehand. The remaining values come from the material.
 * Many fields are written only when the material uses the feature, and otherwise keep what the
 * block held before the call. The assertions at the top tie the structs to the shaders' layout.
 */
#include "graphics/uniforms.h"

#include <algorithm>
#include <cstring>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/light.h"

namespace graphics {

// The shaders read these blocks at fixed offsets.
static_assert(sizeof(model_light) == 64, "model_light layout");
// Each vec3d starts on a multiple of 16 and the scalar after it fills the last 4 bytes of that
// slot, as light_type does at 28 = 16 + 12. A member added or moved in between shifts everything
// behind it.
static_assert(offsetof(model_light, diffuse_color) == 16 && offsetof(model_light, light_type) == 28 &&
                  offsetof(model_light, direction) == 32 && offsetof(model_light, attenuation) == 44 &&
                  offsetof(model_light, ml_sourceRadius) == 48,
              "model_light layout");
static_assert(sizeof(model_uniform_data) == 1264, "model_uniform_data layout");
// The numbers follow from the members: five matrices of 64 bytes put color at 320, and eight
// lights of 64 bytes from 336 put outlineWidth at 848.
static_assert(offsetof(model_uniform_data, color) == 320 && offsetof(model_uniform_data, lights) == 336 &&
                  offsetof(model_uniform_data, outlineWidth) == 848 &&
                  offsetof(model_uniform_data, buffer_matrix_offset) == 860 &&
                  offsetof(model_uniform_data, clip_equation) == 864 && offsetof(model_uniform_data, n_lights) == 888 &&
                  offsetof(model_uniform_data, ambientFactor) == 896 &&
                  offsetof(model_uniform_data, diffuseFactor) == 912 &&
                  offsetof(model_uniform_data, emissionFactor) == 928 &&
                  offsetof(model_uniform_data, sBasemapIndex) == 956 && offsetof(model_uniform_data, fogColor) == 960 &&
                  offsetof(model_uniform_data, base_color) == 976 &&
                  offsetof(model_uniform_data, stripe_color) == 992 && offsetof(model_uniform_data, vpwidth) == 1004 &&
                  offsetof(model_uniform_data, znear) == 1016 && offsetof(model_uniform_data, sGlowmapIndex) == 1024 &&
                  offsetof(model_uniform_data, flags) == 1048 &&
                  offsetof(model_uniform_data, prevModelMatrix) == 1056 &&
                  offsetof(model_uniform_data, velocity) == 1120 &&
                  offsetof(model_uniform_data, prev_transform_stride) == 1256,
              "model_uniform_data layout");
static_assert(sizeof(shadow_uniform_data) == 160 && offsetof(shadow_uniform_data, clip_equation) == 128 &&
                  offsetof(shadow_uniform_data, use_clip_plane) == 144 &&
                  offsetof(shadow_uniform_data, buffer_matrix_offset) == 148,
              "shadow_uniform_data layout");

namespace uniforms {

matrix4 scale_matrix(const matrix4& m, const vec3d& scale)
{
	matrix4 out = m;
	// Only the first three components of each axis row are scaled. A scale of (2, 1, 1) doubles
	// rvec and leaves the others, so the model stretches along its own x axis, whatever its
	// rotation.
	for (int i = 0; i < 3; ++i) {
		out.vec.rvec.a1d[i] *= scale.xyz.x;
		out.vec.uvec.a1d[i] *= scale.xyz.y;
		out.vec.fvec.a1d[i] *= scale.xyz.z;
	}
	return out;
}

namespace {

matrix4 multiply(const matrix4& a, const matrix4& b)
{
	matrix4 out;
	vm_matrix4_x_matrix4(&out, &a, &b);
	return out;
}

} // namespace

void convert_model_material(model_uniform_data* data_out, const model_material& material,
                            const matrix4& model_transform, const vec3d& scale, size_t transform_buffer_offset,
                            const matrix4& prev_model_transform, int prev_transform_stride)
{
	const unsigned int shader_flags = material.get_shader_flags();
	// A depth of 1 is the stack with nothing pushed. The matrices below come from the arguments
	// alone, so a pushed transform would be left out of the draw.
	Assertion(gr_model_matrix_stack.depth() == 1,
	          "Uniform conversion does not respect previous transforms! Model matrix stack must be empty!");

	const matrix4 model = scale_matrix(model_transform, scale);
	data_out->modelMatrix = model;
	// The previous transform gets the same scale as the current one, so the two matrices differ
	// only by the change in transform.
	data_out->prevModelMatrix = scale_matrix(prev_model_transform, scale);
	data_out->prev_transform_stride = prev_transform_stride;
	gr_get_velocity_uniforms(&data_out->velocity);

	data_out->viewMatrix = gr_view_matrix;
	data_out->modelViewMatrix = multiply(gr_view_matrix, model);
	data_out->projMatrix = gr_projection_matrix;
	data_out->textureMatrix = gr_texture_matrix;

	data_out->color = material.get_color();
	// Stores the reciprocal of the screen size, 1/1920 for a width of 1920. The lower bound of 1
	// prevents a division by zero.
	data_out->vpwidth = 1.0f / static_cast<float>(std::max(gr_screen.max_w, 1));
	data_out->vpheight = 1.0f / static_cast<float>(std::max(gr_screen.max_h, 1));

	// -1 stands for "no animated effect", because 0 is a valid effect number in the test below.
	data_out->effect_num = -1;
	data_out->anim_timer = 0.0f;
	data_out->use_clip_plane = 0;
	data_out->flags = static_cast<int>(material.get_shader_runtime_early_flags() | material.get_shader_runtime_flags());
	if (material.get_animated_effect() >= 0) {
		data_out->anim_timer = material.get_animated_effect_time();
		data_out->effect_num = material.get_animated_effect();
	}

	data_out->sBasemapIndex = 0;
	data_out->sGlowmapIndex = 0;
	data_out->sSpecmapIndex = 0;
	data_out->sNormalmapIndex = 0;
	data_out->sAmbientmapIndex = 0;
	data_out->sMiscmapIndex = 0;

	if (material.is_clipped()) {
		const auto& clip = material.get_clip_plane();
		data_out->use_clip_plane = 1;
		// Plane equation whose dot product with (x, y, z, 1) is zero on the plane. Normal (0, 1,
		// 0) through (0, 5, 0) gives (0, 1, 0, -5), so a point at y = 7 yields 2 and one at y = 3
		// yields -2.
		data_out->clip_equation = vm_vec4_new(clip.normal.xyz.x, clip.normal.xyz.y, clip.normal.xyz.z,
		                                      -vm_vec_dot(&clip.normal, &clip.position));
	}

	if (material.is_lit()) {
		// The block has room for eight lights: with 12 active, n_lights is 8. The fill call gets
		// the array's size in bytes, 8 * 64 = 512.
		data_out->n_lights = std::min(Num_active_gr_lights, MAX_UNIFORM_LIGHTS);
		gr_lighting_fill_uniforms(data_out->lights, sizeof(data_out->lights));
		const float factor = material.get_light_factor();
		data_out->diffuseFactor = {{{gr_light_color[0] * factor, gr_light_color[1] * factor, gr_light_color[2] * factor}}};
		gr_get_ambient_light(&data_out->ambientFactor);
		// Emission only shows on well-lit surfaces.
		if (factor > 0.25f && Cmdline_emissive) {
			const float e = Cmdline_emissive_power;
			data_out->emissionFactor = {{{e, e, e}}};
		} else {
			data_out->emissionFactor = vmd_zero_vector;
		}
	}

	data_out->defaultGloss = 0.6f;

	if (material.get_texture_map(TM_BASE_TYPE) >= 0) {
		data_out->desaturate = material.is_desaturated() ? 1 : 0;
		const gr_alpha_blend blend = material.get_blend_mode(0);
		// Encodes the blend mode as 2 for additive, 1 for premultiplied and 0 for the rest. Like
		// desaturate, it is written only if there is a base map.
		data_out->blend_alpha = blend == ALPHA_BLEND_ADDITIVE ? 2 : (blend == ALPHA_BLEND_PREMULTIPLIED ? 1 : 0);
	}
	bool spec_gloss = false;
	if (material.get_specular_map(&spec_gloss) >= 0) {
		data_out->gammaSpec = spec_gloss ? 1 : 0;
		data_out->alphaGloss = spec_gloss ? 1 : 0;
	}

	if (material.is_batched()) {
		// Written for batched materials only, whereas convert_shadow_material stores the offset
		// for each draw.
		data_out->buffer_matrix_offset = static_cast<int>(transform_buffer_offset);
	}

	if (material.get_texture_map(TM_MISC_TYPE) >= 0 && material.is_team_color_set()) {
		const team_color& tc = material.get_team_color();
		data_out->stripe_color = {{{tc.stripe.r, tc.stripe.g, tc.stripe.b}}};
		data_out->base_color = {{{tc.base.r, tc.base.g, tc.base.b}}};
		// The glow depends on the misc map having an alpha channel; the two team colors are used
		// either way.
		data_out->team_glow_enabled = bm_has_alpha_channel(material.get_texture_map(TM_MISC_TYPE)) ? 1 : 0;
	}

	if (material.get_thrust_scale() > 0.0f) {
		data_out->thruster_scale = material.get_thrust_scale();
	}

	if (material.is_fogged()) {
		const auto& fog = material.get_fog();
		if (fog.enabled) {
			// Turns 0-255 color bytes into the range 0 to 1, so 51 becomes 0.2. The alpha is fixed
			// at 1.
			data_out->fogColor = vm_vec4_new(static_cast<float>(fog.r) / 255.0f, static_cast<float>(fog.g) / 255.0f,
			                                 static_cast<float>(fog.b) / 255.0f, 1.0f);
		}
	}

	if ((shader_flags & MODEL_SDR_FLAG_THICK_OUTLINES) != 0) {
		data_out->outlineWidth = material.get_outline_thickness();
	}
	if (material.is_alpha_mult_active()) {
		data_out->alphaMult = material.get_alpha_mult();
	}
}

// Writes the matrices and the buffer offset only; clip_equation and use_clip_plane keep the values
// that the caller's block already holds.
void convert_shadow_material(shadow_uniform_data* data_out, const matrix4& model_transform, const vec3d& scale,
                             size_t transform_buffer_offset)
{
	const matrix4 model = scale_matrix(model_transform, scale);
	data_out->modelMatrix = model;
	data_out->modelViewMatrix = multiply(gr_view_matrix, model);
	data_out->buffer_matrix_offset = static_cast<int>(transform_buffer_offset);
}

} // namespace uniforms
} // namespace graphics
