/*
 * Draws the 3D scene into off-screen textures and then brings the result to the current output.
 * Setup creates the scene framebuffer and, in window resolution mode, a back buffer scaled by the
 * composition scale; begin redirects drawing into the scene, and end either hands over to
 * post-processing or draws the colour texture as a quad. The initialised flag gates begin, while
 * the in-frame flag gates end and the effect copy and switches pixel scaling off. A screen layer
 * can stand in for the screen, and readback supplies an unscaled copy of the back buffer.
 */
#include "graphics/opengl/gropenglscene.h"

#include <cmath>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropengldeferred.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglpostprocessing.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "lighting/lighting.h"

GLuint Scene_framebuffer = 0;
GLuint Scene_color_texture = 0;
GLuint Scene_composite_texture = 0;
GLuint Scene_depth_texture = 0;
GLuint Scene_position_texture = 0;
GLuint Scene_normal_texture = 0;
GLuint Scene_specular_texture = 0;
GLuint Scene_emissive_texture = 0;
GLuint Back_framebuffer = 0;
GLuint Back_texture = 0;
GLuint GammaBlit_framebuffer = 0;
int Scene_texture_width = 0, Scene_texture_height = 0;
// Part of the scene texture in use. It drops below 1 only during a scene drawn for a render target
// smaller than the texture, and end puts it back to 1.
float Scene_texture_u_scale = 1.0f, Scene_texture_v_scale = 1.0f;
GLuint Scene_ldr_texture = 0;
GLuint Scene_luminance_texture = 0;
GLuint Cockpit_depth_texture = 0;
bool GL_high_dynamic_range = false;

namespace {

GLuint Back_depth_texture = 0;
// Stays 0 when the gamma blit framebuffer shares Scene_ldr_texture, so the shared texture is
// neither counted nor deleted twice.
GLuint GammaBlit_texture = 0;
// Created only when the scaled back buffer differs in size from the logical screen; 0 means the
// back buffer can be read directly.
GLuint Readback_framebuffer = 0;
GLuint Readback_texture = 0;
GLuint effect_copy_read_fbo = 0;
// Nonzero exactly while a screen layer is open. The name belongs to the bitmap's render target, so
// this code does not delete it.
GLuint Screen_layer_framebuffer = 0;
// Room for one viewport, so layers cannot nest: a second begin would overwrite the first one's
// values.
GLint Screen_layer_saved_viewport[4] = {};
int Scene_texture_initialized = 0;
bool Window_resolution_mode = false;

// Creates a single 2D texture of the given size without initial contents. It leaves unit 0 with
// nothing bound, so a caller that wants to work on the texture has to bind it again.
GLuint make_texture(const char* label, GLenum format, int w, int h, bool depth)
{
	GLuint texture = 0;
	glGenTextures(1, &texture);
	GL_state.Texture.SetActiveUnit(0);
	GL_state.Texture.SetTarget(GL_TEXTURE_2D);
	GL_state.Texture.Enable(texture);
	// OpenGL ES does not filter depth textures linearly when comparison is off, so depth uses
	// nearest sampling.
	const GLint filter = depth ? GL_NEAREST : GL_LINEAR;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
	if (depth) {
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
	}
	opengl_tex_image_2d(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	opengl_set_object_label(GL_TEXTURE, texture, label);
	GL_state.Texture.Enable(0);
	return texture;
}

// Leaves the new framebuffer bound, which the attachments made right after it rely on.
GLuint make_framebuffer(const char* label)
{
	GLuint fbo = 0;
	glGenFramebuffers(1, &fbo);
	GL_state.BindFrameBuffer(fbo);
	if (label != nullptr) {
		opengl_set_object_label(GL_FRAMEBUFFER, fbo, label);
	}
	return fbo;
}

// Everything setup may have made, also on its failure paths, so nothing of a failed start leaks.
void release_all()
{
	// Deleting a bound framebuffer makes GL fall back to 0 on its own, so the switch is made
	// through GL_state first to keep its record in step.
	GL_state.BindFrameBuffer(0);
	for (GLuint* texture : {&Scene_color_texture, &Scene_ldr_texture, &Scene_position_texture, &Scene_normal_texture,
	                        &Scene_specular_texture, &Scene_emissive_texture, &Scene_composite_texture,
	                        &Scene_luminance_texture, &Cockpit_depth_texture, &Scene_depth_texture, &Back_texture,
	                        &Back_depth_texture, &GammaBlit_texture, &Readback_texture}) {
		opengl_release_texture(*texture);
	}
	for (GLuint* fbo : {&Scene_framebuffer, &Back_framebuffer, &GammaBlit_framebuffer, &Readback_framebuffer,
	                    &effect_copy_read_fbo}) {
		opengl_release_framebuffer(*fbo);
	}
	Window_resolution_mode = false;
}

// The depth state is set before the clear because glClear skips depth while depth writes are off.
void clear_depth_full()
{
	GL_state.SetZbufferType(ZBUFFER_TYPE_FULL);
	glClear(GL_DEPTH_BUFFER_BIT);
}

bool post_chain_runs()
{
	return Gr_post_processing_enabled && !PostProcessing_override && opengl_post_process_initialized();
}

void switch_effects_off()
{
	Gr_post_processing_enabled = false;
	Gr_enable_soft_particles = false;
}

} // namespace

bool opengl_window_resolution_mode() { return Window_resolution_mode; }

// Logical screen size times the composition scale, rounded: 1280 at a scale of 1.5 gives 1920
// pixels.
int opengl_screen_pixel_width() { return static_cast<int>(std::lround(gr_screen.max_w * Gr_composition_scale)); }
int opengl_screen_pixel_height() { return static_cast<int>(std::lround(gr_screen.max_h * Gr_composition_scale)); }

int opengl_screen_to_pixels(float value)
{
	// Render targets and the scene textures are drawn in unscaled units, so the scale applies only
	// to drawing that goes straight to the screen. There, at 1.5, a value of 101 becomes 151.5 and
	// rounds to 152.
	if (GL_rendering_to_texture || Scene_framebuffer_in_frame) {
		return static_cast<int>(std::lround(value));
	}
	return static_cast<int>(std::lround(value * Gr_composition_scale));
}

void opengl_maybe_set_full_screen_viewport()
{
	// The small tolerance treats a scale that is 1 apart from float error as unscaled, and the
	// viewport is then left alone.
	if (std::fabs(Gr_composition_scale - 1.0f) > 1e-6f && !GL_rendering_to_texture) {
		glViewport(0, 0, opengl_screen_pixel_width(), opengl_screen_pixel_height());
	}
}

// Creates everything the scene needs and marks it ready only at the very end, so after any early
// return begin and shutdown do nothing. Textures are attached to whichever framebuffer was made
// last, so the order of the calls matters.
void opengl_setup_scene_textures()
{
	Scene_texture_initialized = 0;
	if (Cmdline_no_fbo) {
		switch_effects_off();
		Gr_framebuffer_effects = {};
		Scene_ldr_texture = Scene_color_texture = Scene_depth_texture = 0;
		return;
	}
	Scene_texture_width = std::min(gr_screen.max_w, GL_max_renderbuffer_size);
	Scene_texture_height = std::min(gr_screen.max_h, GL_max_renderbuffer_size);
	const int w = Scene_texture_width, h = Scene_texture_height;
	Scene_framebuffer = make_framebuffer("Scene framebuffer");
	// Acts on the currently bound framebuffer, not on a particular one.
	const auto attach = [](GLenum attachment, GLuint texture) {
		glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
	};
	Scene_color_texture = make_texture("Scene color texture", GL_RGBA16F, w, h, false);
	attach(GL_COLOR_ATTACHMENT0, Scene_color_texture);
	// Created here but not attached to the scene framebuffer; the gamma blit framebuffer may
	// borrow it below.
	Scene_ldr_texture = make_texture("Scene LDR texture", GL_RGBA8, w, h, false);
	Scene_position_texture = make_texture("Scene Position texture", GL_RGBA16F, w, h, false);
	attach(GL_COLOR_ATTACHMENT1, Scene_position_texture);
	Scene_normal_texture = make_texture("Scene Normal texture", GL_RGBA16F, w, h, false);
	attach(GL_COLOR_ATTACHMENT2, Scene_normal_texture);
	Scene_specular_texture = make_texture("Scene Specular texture", GL_RGBA8, w, h, false);
	attach(GL_COLOR_ATTACHMENT3, Scene_specular_texture);
	Scene_emissive_texture = make_texture("Scene Emissive texture", GL_RGBA16F, w, h, false);
	// Creating the texture left the unit empty, so it is bound again before its smaller levels are
	// allocated.
	GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_emissive_texture);
	glGenerateMipmap(GL_TEXTURE_2D);
	attach(GL_COLOR_ATTACHMENT4, Scene_emissive_texture);
	Scene_composite_texture = make_texture("Scene Composite texture", GL_RGBA16F, w, h, false);
	attach(GL_COLOR_ATTACHMENT5, Scene_composite_texture);
	Scene_luminance_texture = make_texture("Scene Luminance texture", GL_RGBA16F, w, h, false);
	Cockpit_depth_texture = make_texture("Cockpit depth texture", GL_DEPTH24_STENCIL8, w, h, true);
	// Attached just long enough to be cleared; the scene's own depth texture then takes its place
	// and stays.
	attach(GL_DEPTH_STENCIL_ATTACHMENT, Cockpit_depth_texture);
	clear_depth_full();
	Scene_depth_texture = make_texture("Scene depth texture", GL_DEPTH24_STENCIL8, w, h, true);
	attach(GL_DEPTH_STENCIL_ATTACHMENT, Scene_depth_texture);
	glReadBuffer(GL_COLOR_ATTACHMENT0);
	if (opengl_check_framebuffer() != 0) {
		release_all();
		switch_effects_off();
		return;
	}

	if (Cmdline_msaa_enabled > 0) {
		Cmdline_msaa_enabled = 0;
		Warning(LOCATION, "MSAA is not currently supported under OpenGL ES. Disabling MSAA.");
	}

	if (Cmdline_window_res) {
		Window_resolution_mode = true;
		// The pixel sizes on the next line depend on this scale, so it has to be set first.
		Gr_composition_scale = gr_wanted_composition_scale(false);
		const int pw = opengl_screen_pixel_width(), ph = opengl_screen_pixel_height();
		Back_framebuffer = make_framebuffer("Backbuffer");
		// 8-bit, not half float: OpenGL ES reads a float framebuffer only as floats, and screenshots,
		// saved screens and region reads take bytes.
		Back_texture = make_texture("Backbuffer texture", GL_RGBA8, pw, ph, false);
		attach(GL_COLOR_ATTACHMENT0, Back_texture);
		Back_depth_texture = make_texture("Backbuffer depth texture", GL_DEPTH24_STENCIL8, pw, ph, true);
		attach(GL_DEPTH_STENCIL_ATTACHMENT, Back_depth_texture);
		clear_depth_full();
		GammaBlit_framebuffer = make_framebuffer("Gamma blit framebuffer");
		// With equal sizes the LDR scene texture doubles as the gamma blit target and saves a
		// full-screen texture. At 1280x720 and a scale of 1.5 the blit needs 1920x1080, so it gets
		// its own.
		if (Scene_ldr_texture != 0 && Scene_texture_width == pw && Scene_texture_height == ph) {
			attach(GL_COLOR_ATTACHMENT0, Scene_ldr_texture);
		} else {
			GammaBlit_texture = make_texture("Gamma blit texture", GL_RGBA8, pw, ph, false);
			attach(GL_COLOR_ATTACHMENT0, GammaBlit_texture);
		}
		if (pw != gr_screen.max_w || ph != gr_screen.max_h) {
			Readback_framebuffer = make_framebuffer("Screen readback framebuffer");
			Readback_texture = make_texture("Screen readback texture", GL_RGBA8, gr_screen.max_w, gr_screen.max_h, false);
			attach(GL_COLOR_ATTACHMENT0, Readback_texture);
		}
		// The framebuffers made since have taken over the binding, so the back buffer is bound
		// again for the check to look at it.
		GL_state.BindFrameBuffer(Back_framebuffer);
		if (opengl_check_framebuffer() != 0) {
			release_all();
			return;
		}
	}
	if (opengl_check_for_errors("post_init_framebuffer()")) {
		release_all();
		switch_effects_off();
		return;
	}
	GL_state.BindFrameBuffer(0);
	Scene_texture_initialized = 1;
	Scene_framebuffer_in_frame = false;
}

void opengl_scene_texture_shutdown()
{
	if (!Scene_texture_initialized) {
		return;
	}
	release_all();
	Scene_texture_initialized = 0;
	Scene_framebuffer_in_frame = false;
}

// Adds up the textures that exist, using 8 bytes per pixel for half-float formats and 4 for RGBA8
// and depth-stencil. A 1920x1080 scene with all of its textures takes 6 * 8 + 4 * 4 = 64 bytes per
// pixel, or 132710400 bytes. Released textures have name 0 and add nothing, even though the stored
// sizes remain.
size_t opengl_get_scene_render_target_bytes()
{
	const auto scene = static_cast<size_t>(Scene_texture_width) * static_cast<size_t>(Scene_texture_height);
	const auto pixel = static_cast<size_t>(opengl_screen_pixel_width()) * static_cast<size_t>(opengl_screen_pixel_height());
	const auto screen = static_cast<size_t>(gr_screen.max_w) * static_cast<size_t>(gr_screen.max_h);
	size_t bytes = 0;
	for (const GLuint t : {Scene_color_texture, Scene_position_texture, Scene_normal_texture, Scene_emissive_texture,
	                       Scene_composite_texture, Scene_luminance_texture}) {
		bytes += t != 0 ? scene * 8 : 0;
	}
	for (const GLuint t : {Scene_ldr_texture, Scene_specular_texture, Cockpit_depth_texture, Scene_depth_texture}) {
		bytes += t != 0 ? scene * 4 : 0;
	}
	bytes += Back_texture != 0 ? pixel * 4 : 0;
	bytes += Back_depth_texture != 0 ? pixel * 4 : 0;
	bytes += GammaBlit_texture != 0 ? pixel * 4 : 0;
	bytes += Readback_texture != 0 ? screen * 4 : 0;
	return bytes;
}

// A second begin before end is ignored, which keeps the framebuffer push from being repeated.
void gr_opengl_scene_texture_begin()
{
	if (!Scene_texture_initialized || Scene_framebuffer_in_frame) {
		return;
	}
	GL_state.PushFramebufferState();
	GL_state.BindFrameBuffer(Scene_framebuffer);
	// The cockpit depth texture is swapped in only to be cleared for the new frame; scene drawing
	// then uses the scene depth texture.
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, Cockpit_depth_texture, 0);
	clear_depth_full();
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, Scene_depth_texture, 0);
	if (GL_rendering_to_texture) {
		// A 512 wide target in a 1024 wide scene texture gives 0.5, so end samples only the half
		// that was drawn. The clamp covers a target larger than the texture.
		Scene_texture_u_scale = std::clamp(static_cast<float>(gr_screen.max_w) / Scene_texture_width, 0.0f, 1.0f);
		Scene_texture_v_scale = std::clamp(static_cast<float>(gr_screen.max_h) / Scene_texture_height, 0.0f, 1.0f);
	} else {
		Scene_texture_u_scale = Scene_texture_v_scale = 1.0f;
	}
	GL_state.ColorMask(true, true, true, true);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	if (light_deferred_enabled()) {
		// All six attachments have to be enabled for one clear to reach them. Afterwards only the
		// colour attachment stays selected, so ordinary drawing does not write to the others.
		static const GLenum gbuffer[6] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
		                                  GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5};
		glDrawBuffers(6, gbuffer);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		opengl_clear_deferred_buffers();
		opengl_draw_buffer(GL_COLOR_ATTACHMENT0);
	} else {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	}
	Scene_framebuffer_in_frame = true;
	GL_high_dynamic_range = post_chain_runs();
}

void gr_opengl_scene_texture_end()
{
	if (!Scene_framebuffer_in_frame) {
		return;
	}
	// Asked again here rather than remembered from begin. When it holds,
	// gr_opengl_post_process_end takes over the output and only the frame flags are reset.
	if (post_chain_runs()) {
		gr_opengl_post_process_end();
		Scene_texture_u_scale = Scene_texture_v_scale = 1.0f;
		Scene_framebuffer_in_frame = false;
		GL_high_dynamic_range = false;
		return;
	}
	// Each setter returns the previous value, which is put back after the quad; the quad must not
	// be depth tested, blended or culled.
	const GLboolean depth = GL_state.DepthTest(0);
	const GLboolean depth_mask = GL_state.DepthMask(0);
	const GLboolean blend = GL_state.Blend(0);
	const GLboolean cull = GL_state.CullFace(0);
	// Returns to the framebuffer that was bound at begin, so the scene lands on the screen or on
	// the active render target.
	GL_state.PopFramebufferState();
	opengl_maybe_set_full_screen_viewport();
	GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_color_texture);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	GL_state.Array.BindArrayBuffer(0);
	gr_set_2d_matrix();
	// The HDR flag still holds the value from begin, so it is true here only if post-processing
	// was on then and has been switched off since.
	opengl_shader_set_passthrough(true, GL_high_dynamic_range);
	const auto w = static_cast<float>(gr_screen.max_w), h = static_cast<float>(gr_screen.max_h);
	if (GL_rendering_to_texture) {
		opengl_draw_textured_quad(0.0f, 0.0f, 0.0f, 0.0f, w, h, Scene_texture_u_scale, Scene_texture_v_scale);
	} else {
		// The 2D projection runs y down: the texture's top row goes to the screen's top.
		opengl_draw_textured_quad(0.0f, 0.0f, 0.0f, Scene_texture_v_scale, w, h, Scene_texture_u_scale, 0.0f);
	}
	gr_end_2d_matrix();
	GL_state.DepthTest(depth);
	GL_state.DepthMask(depth_mask);
	GL_state.Blend(blend);
	GL_state.CullFace(cull);
	Scene_texture_u_scale = Scene_texture_v_scale = 1.0f;
	Scene_framebuffer_in_frame = false;
	GL_high_dynamic_range = false;
}

// Copies the scene colour so far into the composite texture, so that effects can sample it while
// drawing continues into the colour texture. It works only within a scene, since the scene
// framebuffer has to be the draw side of the blit.
void gr_opengl_copy_effect_texture()
{
	if (!Scene_framebuffer_in_frame) {
		return;
	}
	if (effect_copy_read_fbo == 0) {
		glGenFramebuffers(1, &effect_copy_read_fbo);
	}
	// Only the read side changes; the scene framebuffer stays bound for drawing and receives the
	// copy in attachment 5.
	GL_state.BindFrameBuffer(effect_copy_read_fbo, GL_READ_FRAMEBUFFER);
	glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Scene_color_texture, 0);
	glReadBuffer(GL_COLOR_ATTACHMENT0);
	opengl_draw_buffer(GL_COLOR_ATTACHMENT5);
	glBlitFramebuffer(0, 0, gr_screen.max_w, gr_screen.max_h, 0, 0, gr_screen.max_w, gr_screen.max_h,
	                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
	// Binds both sides to the scene again and selects colour for drawing, otherwise later draws
	// would land in the composite texture.
	GL_state.BindFrameBuffer(Scene_framebuffer);
	opengl_draw_buffer(GL_COLOR_ATTACHMENT0);
}

// Makes a render target bitmap act as the screen until the matching end. On false nothing was
// pushed, so end must not be called.
bool gr_opengl_screen_layer_begin(int bitmap_handle)
{
	const GLuint fbo = opengl_get_render_target_framebuffer(bitmap_handle);
	if (fbo == 0) {
		return false;
	}
	GL_state.PushFramebufferState();
	GL_state.BindFrameBuffer(fbo);
	Screen_layer_framebuffer = fbo;
	int w = 0, h = 0;
	bm_get_info(bitmap_handle, &w, &h);
	glGetIntegerv(GL_VIEWPORT, Screen_layer_saved_viewport);
	glViewport(0, 0, w, h);
	// Scissor and write masks limit glClear, so they are opened for a complete clear and then put
	// back. Alpha starts at 0, leaving the layer transparent wherever nothing is drawn.
	const GLboolean scissor = GL_state.ScissorTest(0);
	const bvec4 mask = GL_state.ColorMask(true, true, true, true);
	const GLboolean depth_mask = GL_state.DepthMask(1);
	GL_state.StencilMask(0xFF);
	glClearStencil(0);
	glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	GL_state.DepthMask(depth_mask);
	GL_state.ColorMask(mask.x, mask.y, mask.z, mask.w);
	GL_state.ScissorTest(scissor);
	GL_state.SetCoverageAlpha(true);
	return true;
}

void gr_opengl_screen_layer_end()
{
	GL_state.SetCoverageAlpha(false);
	// Cleared so that later requests for the screen's framebuffer no longer get the layer.
	Screen_layer_framebuffer = 0;
	GL_state.PopFramebufferState();
	glViewport(Screen_layer_saved_viewport[0], Screen_layer_saved_viewport[1], Screen_layer_saved_viewport[2],
	           Screen_layer_saved_viewport[3]);
}

bool opengl_screen_layer_active() { return Screen_layer_framebuffer != 0; }

// An open layer wins over the back buffer, so leaving a render target in the middle of a layer
// returns to that layer.
GLuint opengl_get_screen_framebuffer()
{
	if (Screen_layer_framebuffer != 0) {
		return Screen_layer_framebuffer;
	}
	return Window_resolution_mode ? Back_framebuffer : 0;
}

// Gives a framebuffer with the logical screen size for reading pixels. If the back buffer is
// scaled, each call blits it down or up into the readback texture first, so the result is only as
// fresh as the last call.
GLuint opengl_screen_readback_framebuffer()
{
	if (!Window_resolution_mode) {
		return 0;
	}
	if (Readback_framebuffer == 0) {
		return Back_framebuffer;
	}
	GL_state.PushFramebufferState();
	GL_state.BindFrameBufferBoth(Back_framebuffer, Readback_framebuffer);
	// A blit is cut off by the scissor rectangle, so the test is off while the whole screen is
	// copied.
	const GLboolean scissor = GL_state.ScissorTest(0);
	glBlitFramebuffer(0, 0, opengl_screen_pixel_width(), opengl_screen_pixel_height(), 0, 0, gr_screen.max_w,
	                  gr_screen.max_h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
	GL_state.ScissorTest(scissor);
	GL_state.PopFramebufferState();
	return Readback_framebuffer;
}

void opengl_release_texture(GLuint& texture)
{
	if (texture != 0) {
		// GL may hand out a deleted name again, so GL_state is told first and the variable is
		// zeroed after, which also makes a repeated call harmless.
		GL_state.Texture.Delete(texture);
		glDeleteTextures(1, &texture);
		texture = 0;
	}
}

void opengl_release_framebuffer(GLuint& fbo)
{
	if (fbo != 0) {
		glDeleteFramebuffers(1, &fbo);
		fbo = 0;
	}
}
