/*
 * Builds a layered depth texture with its own framebuffer, has shadow casters drawn into it, and
 * puts the screen state back afterwards. opengl_tnl_init sizes the map from the cascade counts and
 * sets Shadow_quality to Disabled when the framebuffer can't be made; the start and end of the
 * shadow passes test that setting and then do nothing. The calls run gr_opengl_shadow_map_start
 * with first_pass true, the draws, further starts with first_pass false for a new view, then one
 * gr_opengl_shadow_map_end. Texture and framebuffer bindings go through GL_state so that its
 * record keeps matching the context.
 */
#include "graphics/opengl/gropenglshadow.h"

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropengldeferred.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltnl.h"
#include "graphics/shadows.h"
#include "mod_table/mod_table.h"

GLuint Shadow_map_depth_texture = 0;
GLuint Shadow_map_raw_sampler = 0;
// Width and height in texels of each square layer. It is set together with the layer count once
// the framebuffer is complete, and is 0 while there is no map.
int Shadow_texture_size = 0;
int Shadow_texture_layers = 0;

namespace {

GLuint Shadow_fbo = 0;
// Holds the caller's Glowpoint_override from the first start until gr_opengl_shadow_map_end.
bool Glowpoint_override_save = false;

const char* framebuffer_status_text(GLenum status)
{
	switch (status) {
	case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "Incomplete framebuffer attachment";
	case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "Framebuffer is missing an attachment";
	case GL_FRAMEBUFFER_UNSUPPORTED: return "Framebuffer configuration is unsupported";
	default: return "Unknown framebuffer status";
	}
}

// A depth array's storage goes through here so its type always matches the internal format.
void opengl_tex_image_3d(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                         GLsizei depth, GLenum format, GLenum type)
{
	// The caller's type is overruled here: opengl_shadow_framebuffer_init passes GL_FLOAT, and
	// GL_UNSIGNED_INT is what reaches glTexImage3D.
	if (internal_format == GL_DEPTH_COMPONENT24) {
		type = GL_UNSIGNED_INT;
	}
	// The null pointer allocates storage without filling it, so the depths are undefined until a
	// clear.
	glTexImage3D(target, level, internal_format, width, height, depth, 0, format, type, nullptr);
}

int pixels(float value) { return opengl_screen_to_pixels(value); }

} // namespace

bool opengl_shadow_framebuffer_init(int size, int layers)
{
	mprintf(("Trying to create %dx%d 24-bit shadow framebuffer\n", size, size));
	glGenFramebuffers(1, &Shadow_fbo);
	GL_state.BindFrameBuffer(Shadow_fbo);
	glGenTextures(1, &Shadow_map_depth_texture);
	// The glTexParameteri calls below act on the texture bound to the active unit, so this bind
	// has to come first.
	GL_state.Texture.Enable(0, GL_TEXTURE_2D_ARRAY, Shadow_map_depth_texture);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
	// Sampling the texture yields the result of a depth comparison, not the stored depth.
	// Shadow_map_raw_sampler below gives the other view.
	glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
	opengl_tex_image_3d(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, size, size, layers, GL_DEPTH_COMPONENT,
	                    GL_FLOAT);
	// Attaches the whole array rather than one layer, which makes the framebuffer layered and lets
	// shaders choose the layer they write.
	glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, Shadow_map_depth_texture, 0);
	// The check applies to the bound framebuffer, so the status has to be taken before framebuffer
	// 0 is bound again.
	const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
	GL_state.BindFrameBuffer(0);
	if (status != GL_FRAMEBUFFER_COMPLETE) {
		// Clears the texture from GL_state's units before its name is freed. GL may hand the same
		// name out again, and a stale record would make Enable skip the bind.
		GL_state.Texture.Delete(Shadow_map_depth_texture);
		glDeleteTextures(1, &Shadow_map_depth_texture);
		Shadow_map_depth_texture = 0;
		glDeleteFramebuffers(1, &Shadow_fbo);
		Shadow_fbo = 0;
		mprintf(("Failed to create framebuffer: %s\n", framebuffer_status_text(status)));
		return false;
	}
	mprintf(("Shadow framebuffer created successfully.\n"));
	Shadow_texture_size = size;
	Shadow_texture_layers = layers;
	if (shadow_contact_hardening_supported()) {
		// A sampler object overrides the texture's own parameters while bound. The same depth
		// array can thus be read as plain depths with this sampler, or through comparisons with
		// sampler 0.
		glGenSamplers(1, &Shadow_map_raw_sampler);
		glSamplerParameteri(Shadow_map_raw_sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glSamplerParameteri(Shadow_map_raw_sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glSamplerParameteri(Shadow_map_raw_sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glSamplerParameteri(Shadow_map_raw_sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		glSamplerParameteri(Shadow_map_raw_sampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
		glSamplerParameteri(Shadow_map_raw_sampler, GL_TEXTURE_COMPARE_MODE, GL_NONE);
	}
	return true;
}

void opengl_shadow_framebuffer_shutdown()
{
	if (Shadow_map_raw_sampler != 0) {
		// Unbinding through GL_state also resets its record, so a later sampler that gets the same
		// name isn't mistaken for one already bound.
		GL_state.Texture.BindSampler(11, 0);
		glDeleteSamplers(1, &Shadow_map_raw_sampler);
		Shadow_map_raw_sampler = 0;
	}
	if (Shadow_map_depth_texture != 0) {
		GL_state.Texture.Delete(Shadow_map_depth_texture);
		glDeleteTextures(1, &Shadow_map_depth_texture);
		Shadow_map_depth_texture = 0;
	}
	if (Shadow_fbo != 0) {
		glDeleteFramebuffers(1, &Shadow_fbo);
		Shadow_fbo = 0;
	}
	Shadow_texture_size = Shadow_texture_layers = 0;
}

size_t opengl_get_shadow_map_bytes()
{
	if (Shadow_map_depth_texture == 0) {
		return 0;
	}
	// Counts 4 bytes per texel: size 2048 with 4 layers gives 2048 * 2048 * 4 * 4 = 67108864. The
	// casts come before the products because size 16384 with 4 layers would already overflow a
	// 32-bit int.
	return static_cast<size_t>(Shadow_texture_size) * static_cast<size_t>(Shadow_texture_size) *
	       static_cast<size_t>(Shadow_texture_layers) * 4;
}

// ---- Geometry module life cycle -----------------------------------------------------------------

void opengl_tnl_init()
{
	opengl_tnl_buffers_init();
	opengl_create_texture_buffer_object();
	if (Shadow_quality != ShadowQuality::Disabled) {
		// World and cockpit cascades share one array, so 4 of the first and 2 of the second make 6
		// layers.
		if (!opengl_shadow_framebuffer_init(shadows_map_resolution(), Num_shadow_cascades + Num_cockpit_shadow_cascades)) {
			mprintf(("Failed to create either shadow framebuffer. Disabling shadow support.\n"));
			Shadow_quality = ShadowQuality::Disabled;
		}
	}
	// Tested again because the block above may just have disabled shadows.
	if (Shadow_quality != ShadowQuality::Disabled) {
		shadow_cascade_params_init();
	}
	gr_opengl_deferred_init();
}

void opengl_tnl_shutdown()
{
	opengl_tnl_vertex_arrays_shutdown();
	gr_opengl_deferred_shutdown();
	shadow_cascade_params_shutdown();
	opengl_shadow_framebuffer_shutdown();
	opengl_destroy_all_buffers();
}

// ---- Shadow passes ------------------------------------------------------------------------------

void gr_opengl_shadow_map_start(matrix4* shadow_view_matrix, const matrix* light_orient, vec3d* eye_pos, bool first_pass)
{
	if (Shadow_quality == ShadowQuality::Disabled || Shadow_fbo == 0) {
		return;
	}
	// The first pass saves the caller's state and clears the map; later passes only swap the view,
	// so the depths already drawn survive.
	if (first_pass) {
		GL_state.PushFramebufferState();
		GL_state.BindFrameBuffer(Shadow_fbo);
		const GLenum none = GL_NONE;
		glDrawBuffers(1, &none);
		// glClear leaves depth untouched while the depth mask is off, so the mask is forced on and
		// then put back to what the caller had.
		const GLboolean depth_mask = GL_state.DepthMask(GL_TRUE);
		glClear(GL_DEPTH_BUFFER_BIT);
		GL_state.DepthMask(depth_mask);
		if (GL_extensions.depth_clamp) {
			glEnable(GL_DEPTH_CLAMP_EXT);
		}
		// Saved in the first pass only. Saving again in a later one would record the forced true
		// and lose the caller's value.
		Glowpoint_override_save = Glowpoint_override;
		Glowpoint_override = true;
		gr_htl_projection_matrix_set = true;
	} else {
		// Ends the previous pass's view before the next one is set, so one view is open at a time
		// and gr_opengl_shadow_map_end closes the last.
		gr_end_view_matrix();
	}
	gr_set_view_matrix(eye_pos, light_orient);
	if (shadow_view_matrix != nullptr) {
		*shadow_view_matrix = gr_view_matrix;
	}
	// The map's size is already in pixels, so it bypasses the screen-to-pixel conversion of
	// gr_opengl_set_viewport.
	glViewport(0, 0, Shadow_texture_size, Shadow_texture_size);
}

void gr_opengl_shadow_map_end()
{
	// Same test as in gr_opengl_shadow_map_start, which keeps push and pop paired. The quality
	// setting must therefore not change between start and end.
	if (Shadow_quality == ShadowQuality::Disabled || Shadow_fbo == 0) {
		return;
	}
	gr_end_view_matrix();
	if (GL_extensions.depth_clamp) {
		glDisable(GL_DEPTH_CLAMP_EXT);
	}
	gr_zbuffer_set(ZBUFFER_TYPE_FULL);
	GL_state.PopFramebufferState();
	Glowpoint_override = Glowpoint_override_save;
	gr_htl_projection_matrix_set = false;

	// GL counts y from the bottom edge while offset_y counts from the top. With max_h 1080,
	// offset_y 100 and clip_height 600 the bottom is 380.
	const int bottom = gr_screen.max_h - gr_screen.offset_y - gr_screen.clip_height;
	gr_opengl_set_viewport(gr_screen.offset_x, bottom, gr_screen.clip_width, gr_screen.clip_height);
	const int left = pixels(static_cast<float>(gr_screen.offset_x));
	const int low = pixels(static_cast<float>(bottom));
	glScissor(left, low, pixels(static_cast<float>(gr_screen.offset_x + gr_screen.clip_width)) - left,
	          pixels(static_cast<float>(bottom + gr_screen.clip_height)) - low);
}

void gr_opengl_render_shadow_draw(gr_buffer_handle uniform_buffer, size_t offset, size_t size, vertex_buffer* bufferp,
                                  indexed_vertex_source* vert_source, size_t texi)
{
	if (bufferp == nullptr || vert_source == nullptr || texi >= bufferp->tex_buf.size()) {
		return;
	}
	const buffer_data& group = bufferp->tex_buf[texi];
	if (group.n_verts == 0) {
		return;
	}
	const bool fast = gr_is_capable(gr_capability::CAPABILITY_FAST_SHADOWS);
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_SHADOW_MAP_GEN, fast ? 0 : 1));
	GL_state.Texture.SetShaderMode(GL_TRUE);
	gr_bind_uniform_buffer(uniform_block_type::ShadowMapData, offset, size, uniform_buffer);
	// The unit number given to the shader must equal the one the buffer texture is bound to on the
	// next line.
	Current_shader->program->Uniforms.setTextureUniform("transform_tex", 10);
	GL_state.Texture.Enable(10, GL_TEXTURE_BUFFER, opengl_get_transform_buffer_texture());

	GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
	gr_zbuffer_set(ZBUFFER_TYPE_FULL);
	gr_set_cull(1);
	gr_zbias(-1024);
	gr_set_fill_mode(2);
	GL_state.ColorMask(false, false, false, false);
	GL_state.FrontFaceValue(gr_screen.rendering_to_texture == -1 ? GL_CW : GL_CCW);
	GL_state.ClipDistance(0, true);

	opengl_bind_vertex_layout(bufferp->layout, opengl_buffer_get_id(GL_ARRAY_BUFFER, vert_source->Vbuffer_handle),
	                          opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, vert_source->Ibuffer_handle), 0);
	// The flag selects 32-bit indices; reading them with the wrong width would fetch unrelated
	// vertices.
	const GLenum index_type = (group.flags & VB_FLAG_WIDE_INDICES) ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
	const auto* index_offset = reinterpret_cast<const void*>(vert_source->Index_offset + group.index_offset);
	// GL adds this to each index it reads: with offsets 1000 and 24, index 5 fetches vertex 1029.
	const auto base_vertex = static_cast<GLint>(vert_source->Base_vertex_offset + bufferp->vertex_num_offset);
	// This branch draws the group once per cascade as instances; the other issues it a single
	// time.
	if (fast || !GL_extensions.gpu_shader5) {
		glDrawElementsInstancedBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(group.n_verts), index_type, index_offset,
		                                  Shadow_cascade_count, base_vertex);
	} else {
		glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(group.n_verts), index_type, index_offset,
		                         base_vertex);
	}
	GL_state.Texture.SetShaderMode(GL_FALSE);
}

void gr_opengl_set_viewport(int x, int y, int width, int height)
{
	// Converts both edges and subtracts, instead of converting the width, so adjoining rectangles
	// meet without gap or overlap. If the conversion were 1.5 times rounded down, x 1 and width 1
	// would give edges 1 and 3, a width of 2, where converting the width alone would give 1.
	const int left = pixels(static_cast<float>(x));
	const int bottom = pixels(static_cast<float>(y));
	glViewport(left, bottom, pixels(static_cast<float>(x + width)) - left,
	           pixels(static_cast<float>(y + height)) - bottom);
}
