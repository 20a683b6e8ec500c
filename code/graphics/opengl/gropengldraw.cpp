/*
 * Carries out the frame-level work of the OpenGL renderer: starting and flipping frames, clearing,
 * clipping, fixed render state, screen captures and the basic draw calls. In window-resolution
 * mode a frame is drawn into a back framebuffer bound at frame setup, and the flip copies it to
 * the window, through a gamma pass when needed. State changes mostly go through GL_state, so its
 * cached values stay in step with the driver, while clip rectangles and colours live in gr_screen.
 * Captures bind a framebuffer for reading, pull its pixels and restore the earlier binding before
 * they encode or store anything. Draw helpers funnel into one routine that binds a vertex layout
 * and issues the draw, so the program and state have to be set beforehand.
 */
#include "graphics/opengl/gropengldraw.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengltnl.h"
#include "graphics/render.h"
#include "osapi/osapi.h"
#include "pngutils/pngutils.h"
#include "utils/base64.h"

GLenum GL_read_format = GL_BGRA_EXT;
// Set by gr_opengl_alpha_mask_set; 0 while the alpha mask is off.
float GL_alpha_threshold = 0.0f;

namespace {

// The one saved screen, top row first. Whether this vector is empty, not the id below, decides if
// a screen counts as saved.
std::vector<ubyte> GL_saved_screen;
int GL_saved_screen_id = -1;

// The depth switches of the frame operations.
int GL_zbuffering = 0;
// The last mode asked for. It is kept apart from the global switch below, so it can hold a mode
// that gr_opengl_zbuffer_get does not report.
int GL_zbuffering_mode = 0;
// Changed only by gr_opengl_zbuffer_clear. While it is 0, gr_opengl_zbuffer_get answers 0 whatever
// mode was set.
int GL_global_zbuffering = 0;
int GL_stencil_mode = 0;

using graphics::DebugScope;

// The read buffer of the screen: the back framebuffer's attachment, or the window's back buffer.
void bind_screen_for_reading()
{
	// This changes the read binding, so callers wrap it in PushFramebufferState and
	// PopFramebufferState.
	const GLuint fbo = opengl_screen_readback_framebuffer();
	GL_state.BindFrameBuffer(fbo, GL_READ_FRAMEBUFFER);
	// Framebuffer 0 has no colour attachments, and a framebuffer object has no back buffer; naming
	// the wrong one is a GL error.
	glReadBuffer(fbo != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK);
}

// The screen as RGBA rows, bottom row first.
std::vector<ubyte> read_screen()
{
	std::vector<ubyte> pixels(static_cast<size_t>(gr_screen.max_w) * static_cast<size_t>(gr_screen.max_h) * 4);
	// Rows must be exactly width * 4 bytes to fit the vector. With an alignment of 8, a width of 3
	// would take 16 bytes a row instead of 12 and write past the end.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, gr_screen.max_w, gr_screen.max_h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	return pixels;
}

std::filesystem::path config_folder(const char* sub)
{
	std::filesystem::path folder = std::filesystem::path(Cfile_user_dir) / sub;
	// A failure here is not reported; it shows up later, when the file in the folder cannot be
	// opened.
	std::error_code ignored;
	std::filesystem::create_directories(folder, ignored);
	return folder;
}

// Names reach here from scripts and the console: only a plain file name stays inside the folder.
bool plain_file_name(const char* name)
{
	if (name == nullptr || name[0] == '\0' || strlen(name) > 200) {
		return false;
	}
	// An allow list: path separators, colons, control characters and bytes outside ASCII all fail
	// it.
	for (const char* c = name; *c != '\0'; ++c) {
		const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
		                *c == '_' || *c == '-' || *c == '.' || *c == ' ';
		if (!ok) {
			return false;
		}
	}
	// Single dots are fine, a double one is not: "shot.1" passes and "shot..1" is refused.
	return strstr(name, "..") == nullptr;
}

// Screenshots go to the user's folder by full path, outside the game's search paths.
bool write_png_file(const std::string& path, int w, int h, const std::vector<ubyte>& rgba_bottom_up)
{
	// The encoder yields base64 text, so the text is decoded again to get the file's bytes. The
	// true argument says that the rows start at the bottom, as glReadPixels delivers them.
	const TQX_string encoded = png_b64_bitmap(w, h, true, rgba_bottom_up.data());
	const TQX_string bytes = base64_decode(encoded);
	FILE* out = fopen(path.c_str(), "wb");
	if (out == nullptr || bytes.empty()) {
		if (out != nullptr) {
			fclose(out);
		}
		return false;
	}
	const bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
	// fclose comes first so that the file is closed even after a short write. Its result counts
	// too, because buffered bytes may reach the disk only at that point.
	return fclose(out) == 0 && written;
}

} // namespace

// ---- Errors, labels and the desktop calls ------------------------------------------------------

int opengl_check_for_errors(const char* label)
{
	// glGetError hands out one flag and resets it, so the result is 0 or 1 and not a count of
	// errors.
	const GLenum error = glGetError();
	if (error == GL_NO_ERROR) {
		return 0;
	}
	if (label != nullptr) {
		nprintf(("OpenGL", "OpenGL Error from %s: %#x\n", label, error));
	} else {
		nprintf(("OpenGL", "OpenGL Error:  %#x\n", error));
	}
	return 1;
}

void opengl_set_object_label(GLenum type, GLuint handle, const std::string& name)
{
	if (GL_extensions.debug_output) {
		glObjectLabelKHR(type, handle, static_cast<GLsizei>(name.size()), name.c_str());
	}
}

// Bytes per component; 0 marks a type that is not listed.
int opengl_data_type_size(GLenum type)
{
	switch (type) {
	case GL_BYTE:
	case GL_UNSIGNED_BYTE: return 1;
	case GL_SHORT:
	case GL_UNSIGNED_SHORT: return 2;
	case GL_INT:
	case GL_UNSIGNED_INT:
	case GL_FLOAT: return 4;
	case 0x140A: return 8; // GL_DOUBLE, which OpenGL ES does not name
	default: return 0;
	}
}

void opengl_draw_buffer(GLenum buffer)
{
	// OpenGL ES wants entry i of the list to be either attachment i or GL_NONE. Attachment 2
	// therefore becomes the list NONE, NONE, ATTACHMENT2 with a count of 3, and fragment output 2
	// writes to it.
	if (buffer >= GL_COLOR_ATTACHMENT0 && buffer <= GL_COLOR_ATTACHMENT15) {
		const GLuint index = buffer - GL_COLOR_ATTACHMENT0;
		GLenum buffers[16];
		for (GLuint i = 0; i <= index; ++i) {
			buffers[i] = i == index ? buffer : GL_NONE;
		}
		glDrawBuffers(static_cast<GLsizei>(index + 1), buffers);
		return;
	}
	// GL_BACK and GL_NONE are valid as a list of one.
	glDrawBuffers(1, &buffer);
}

void* opengl_map_buffer(GLenum target, GLenum access)
{
	// Maps the whole buffer bound to the target, turning the old access enum into the bit flags
	// glMapBufferRange takes. Callers must expect null: for an unknown access value, for a buffer
	// without storage, or when the mapping itself fails.
	GLbitfield bits = 0;
	switch (access) {
	case GL_READ_ONLY: bits = GL_MAP_READ_BIT; break;
	case GL_WRITE_ONLY_OES: bits = GL_MAP_WRITE_BIT; break;
	case GL_READ_WRITE: bits = GL_MAP_READ_BIT | GL_MAP_WRITE_BIT; break;
	default: return nullptr;
	}
	GLint size = 0;
	glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
	// Mapping a range of length zero is a GL error, so an empty buffer stops here.
	if (size <= 0) {
		return nullptr;
	}
	return glMapBufferRange(target, 0, size, bits);
}

void opengl_tex_image_2d(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels)
{
	// OpenGL ES accepts only fixed combinations of internal format, format and type. For these
	// four the caller's format and type are replaced, so any pixels passed along must already have
	// the layout chosen here. Other internal formats pass through as given.
	switch (internal_format) {
	case GL_RGBA8: format = GL_RGBA, type = GL_UNSIGNED_BYTE; break;
	case GL_DEPTH_COMPONENT24: format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_INT; break;
	case GL_RGBA16F: format = GL_RGBA, type = GL_HALF_FLOAT; break;
	case GL_DEPTH24_STENCIL8: format = GL_DEPTH_STENCIL, type = GL_UNSIGNED_INT_24_8; break;
	default: break;
	}
	glTexImage2D(target, level, internal_format, width, height, border, format, type, pixels);
}

// ---- Frame -------------------------------------------------------------------------------------

void gr_opengl_setup_frame()
{
	if (!GL_initted || !opengl_window_resolution_mode()) {
		return;
	}
	// The matching pop is in gr_opengl_flip under the same mode test, so the mode must not change
	// between the two calls or the stack loses its balance.
	GL_state.PushFramebufferState();
	GL_state.BindFrameBuffer(Back_framebuffer);
	glViewport(0, 0, opengl_screen_pixel_width(), opengl_screen_pixel_height());
}

void gr_opengl_flip()
{
	if (!GL_initted) {
		return;
	}
	if (opengl_window_resolution_mode()) {
		GL_state.PopFramebufferState();
		// With Cmdline_no_set_gamma the factor is 1, which skips the pass below and copies the
		// back framebuffer directly.
		const float gamma = Cmdline_no_set_gamma ? 1.0f : Gr_gamma;
		GLuint source = Back_framebuffer;
		const int pw = opengl_screen_pixel_width(), ph = opengl_screen_pixel_height();
		if (gamma != 1.0f || std::isnan(gamma)) {
			// The pass samples Back_texture, so it has to draw into a second framebuffer; reading
			// and writing the same texture in one draw is undefined.
			GL_state.BindFrameBuffer(GammaBlit_framebuffer);
			glViewport(0, 0, pw, ph);
			opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_GAMMA_BLIT, 0));
			GL_state.Texture.Enable(0, GL_TEXTURE_2D, Back_texture, 0);
			Current_shader->program->Uniforms.setTextureUniform("tex", 0);
			// Blending, depth, stencil, scissor or a closed colour mask left over from the frame
			// would alter or cut the full-screen draw.
			GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
			GL_state.SetZbufferType(ZBUFFER_TYPE_NONE);
			GL_state.ColorMask(true, true, true, true);
			GL_state.StencilTest(0);
			GL_state.ScissorTest(0);
			opengl_set_generic_uniform_data<graphics::generic_data::gamma_encode_data>(
			    [gamma](graphics::generic_data::gamma_encode_data& data) { data.gamma = gamma; });
			opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
			// From here on the copy reads the corrected image.
			source = GammaBlit_framebuffer;
		}
		GL_state.BindFrameBufferBoth(source, 0);
		glReadBuffer(GL_COLOR_ATTACHMENT0);
		opengl_draw_buffer(GL_BACK);
		// A blit obeys the scissor test of the draw framebuffer, so the last clip rectangle would
		// crop the picture in the window. The earlier setting returns after the copy.
		const GLboolean scissor = GL_state.ScissorTest(0);
		// Without a viewport the window counts as having the back buffer's size and the copy is
		// one to one; otherwise the linear filter scales the picture to the window.
		const auto window = os::getMainViewport() != nullptr ? os::getMainViewport()->getSize()
		                                                     : std::make_pair(static_cast<uint32_t>(pw),
		                                                                      static_cast<uint32_t>(ph));
		glBlitFramebuffer(0, 0, pw, ph, 0, 0, static_cast<GLint>(window.first), static_cast<GLint>(window.second),
		                  GL_COLOR_BUFFER_BIT, GL_LINEAR);
		GL_state.ScissorTest(scissor);
		// The blit left the source bound for reading; this puts reads back on the window's
		// framebuffer.
		GL_state.BindFrameBuffer(0, GL_READ_FRAMEBUFFER);
	}
	if (Cmdline_gl_finish) {
		glFinish();
	}
	Assertion(GL_state.ValidForFlip(), "OpenGL state is invalid!");
	if (os::Viewport* view = os::getMainViewport(); view != nullptr) {
		view->swapBuffers();
	}
	opengl_tcache_frame();
	if (const int errors = opengl_check_for_errors()) {
		mprintf(("!!DEBUG!! OpenGL Errors this frame: %i\n", errors));
	}
}

void gr_opengl_clear()
{
	float r = gr_screen.current_clear_color.red / 255.0f;
	float g = gr_screen.current_clear_color.green / 255.0f;
	float b = gr_screen.current_clear_color.blue / 255.0f;
	const float a = gr_screen.current_clear_color.alpha / 255.0f;
	// High dynamic range targets hold linear light, so the clear colour is converted with a 2.2
	// power: 128 becomes 0.502 and then about 0.22. Alpha is coverage, not light, and stays as it
	// is.
	if (GL_high_dynamic_range) {
		r = std::pow(r, 2.2f), g = std::pow(g, 2.2f), b = std::pow(b, 2.2f);
	}
	// glClear obeys the colour mask, so a channel closed earlier would keep its old contents. The
	// mask stays open afterwards.
	GL_state.ColorMask(true, true, true, true);
	glClearColor(r, g, b, a);
	glClear(GL_COLOR_BUFFER_BIT);
}

void gr_opengl_set_clear_color(int r, int g, int b) { gr_init_color(&gr_screen.current_clear_color, r, g, b); }

void gr_opengl_set_clip(int x, int y, int w, int h, int resize_mode)
{
	x = std::max(x, 0);
	y = std::max(y, 0);
	// True when the caller's rectangle is in unscaled coordinates that must be converted to the
	// real target size.
	const bool to_resize = resize_mode != GR_RESIZE_NONE && resize_mode != 6 &&
	                       (gr_screen.custom_size || gr_screen.rendering_to_texture != -1);
	int max_w = to_resize ? gr_screen.max_w_unscaled : gr_screen.max_w;
	int max_h = to_resize ? gr_screen.max_h_unscaled : gr_screen.max_h;
	if (to_resize && gr_screen.rendering_to_texture != -1) {
		gr_unsize_screen_pos(&max_w, &max_h);
	}
	// The origin is limited first, since the size limit depends on it: with max_w 1024, x 1000 and
	// w 100, w becomes 24. Mode 6 skips these limits.
	if (resize_mode != 6) {
		x = std::min(x, max_w - 1);
		y = std::min(y, max_h - 1);
		w = std::min(w, max_w - x);
		h = std::min(h, max_h - y);
		w = std::min(w, max_w);
		h = std::min(h, max_h);
	}
	// Offsets are positions on the screen, while the clip edges are relative to the offset. Left
	// and top are therefore 0, and right and bottom are inclusive, w - 1 and h - 1.
	auto& s = gr_screen;
	s.offset_x_unscaled = x;
	s.offset_y_unscaled = y;
	s.clip_left_unscaled = 0;
	s.clip_right_unscaled = w - 1;
	s.clip_top_unscaled = 0;
	s.clip_bottom_unscaled = h - 1;
	s.clip_width_unscaled = w;
	s.clip_height_unscaled = h;
	// Both sets of fields are filled either way. With resizing, the unscaled set keeps the
	// caller's numbers and x, y, w, h are scaled for the set below; without it, the caller's
	// numbers are the real ones and the unscaled set is converted back.
	if (to_resize) {
		gr_resize_screen_pos(&x, &y, &w, &h, resize_mode);
	} else {
		gr_unsize_screen_pos(&s.offset_x_unscaled, &s.offset_y_unscaled);
		gr_unsize_screen_pos(&s.clip_right_unscaled, &s.clip_bottom_unscaled);
		gr_unsize_screen_pos(&s.clip_width_unscaled, &s.clip_height_unscaled);
	}
	s.offset_x = x;
	s.offset_y = y;
	s.clip_left = 0;
	s.clip_right = w - 1;
	s.clip_top = 0;
	s.clip_bottom = h - 1;
	s.clip_width = w;
	s.clip_height = h;
	// A height of 0 gives an aspect of 1 instead of a division by zero.
	s.clip_aspect = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
	s.clip_center_x = (w - 1) / 2.0f;
	s.clip_center_y = (h - 1) / 2.0f;

	if (x == 0 && y == 0 && w == max_w && h == max_h) {
		GL_state.ScissorTest(0);
		return;
	}
	GL_state.ScissorTest(1);
	// Texture targets are drawn top row first, so y needs no flip.
	if (GL_rendering_to_texture) {
		glScissor(x, y, w, h);
		return;
	}
	// GL counts rows from the bottom: with max_h 768, y 100 and h 200 the box runs from 468 to
	// 668. Each edge is converted to pixels on its own and the size is the difference, so two
	// clips that share an edge also share it in pixels; converting w and h directly could leave a
	// gap or an overlap through rounding.
	const int left = opengl_screen_to_pixels(static_cast<float>(x));
	const int bottom = opengl_screen_to_pixels(static_cast<float>(s.max_h - y - h));
	glScissor(left, bottom, opengl_screen_to_pixels(static_cast<float>(x + w)) - left,
	          opengl_screen_to_pixels(static_cast<float>(s.max_h - y)) - bottom);
}

void gr_opengl_reset_clip()
{
	auto& s = gr_screen;
	s.offset_x = s.offset_y = 0;
	s.offset_x_unscaled = s.offset_y_unscaled = 0;
	s.clip_left = s.clip_top = 0;
	s.clip_left_unscaled = s.clip_top_unscaled = 0;
	s.clip_right = s.max_w - 1;
	s.clip_bottom = s.max_h - 1;
	s.clip_width = s.max_w;
	s.clip_height = s.max_h;
	s.clip_right_unscaled = s.max_w - 1;
	s.clip_bottom_unscaled = s.max_h - 1;
	s.clip_width_unscaled = s.max_w;
	s.clip_height_unscaled = s.max_h;
	// The unscaled fields hold real sizes up to here; only a custom size makes the two differ.
	if (s.custom_size) {
		gr_unsize_screen_pos(&s.clip_right_unscaled, &s.clip_bottom_unscaled);
		gr_unsize_screen_pos(&s.clip_width_unscaled, &s.clip_height_unscaled);
	}
	s.clip_aspect = s.clip_height != 0 ? static_cast<float>(s.clip_width) / static_cast<float>(s.clip_height) : 1.0f;
	// The centre lies between the inclusive edges: a width of 1024 gives 511.5.
	s.clip_center_x = (s.clip_left + s.clip_right) / 2.0f;
	s.clip_center_y = (s.clip_top + s.clip_bottom) / 2.0f;
	GL_state.ScissorTest(0);
}

int gr_opengl_zbuffer_get() { return GL_global_zbuffering ? GL_zbuffering_mode : 0; }

int gr_opengl_zbuffer_set(int mode)
{
	// Returns the earlier mode so that a caller can put it back. The global switch is left alone.
	const int previous = GL_zbuffering_mode;
	GL_zbuffering_mode = mode;
	if (mode == GR_ZBUFF_NONE) {
		GL_zbuffering = 0;
		GL_state.SetZbufferType(ZBUFFER_TYPE_NONE);
	} else if (mode == GR_ZBUFF_READ) {
		GL_zbuffering = 1;
		GL_state.SetZbufferType(ZBUFFER_TYPE_READ);
	} else {
		GL_zbuffering = 1;
		GL_state.SetZbufferType(ZBUFFER_TYPE_FULL);
	}
	return previous;
}

void gr_opengl_zbuffer_clear(int mode)
{
	if (mode) {
		GL_zbuffering = 1;
		GL_zbuffering_mode = GR_ZBUFF_FULL;
		GL_global_zbuffering = 1;
		GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
		// glClear obeys the depth mask, so depth writing has to be on before the clear.
		GL_state.SetZbufferType(ZBUFFER_TYPE_FULL);
		glClear(GL_DEPTH_BUFFER_BIT);
	} else {
		// Mode 0 turns depth off and leaves the contents of the depth buffer as they are.
		GL_zbuffering = GL_zbuffering_mode = GL_global_zbuffering = 0;
		GL_state.DepthTest(0);
	}
}

int gr_opengl_stencil_set(int mode)
{
	const int previous = GL_stencil_mode;
	GL_stencil_mode = mode;
	// Writing replaces the stencil value only where a pixel also passes the depth test; stencil
	// and depth failures keep the old value.
	GL_state.StencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, mode == GR_STENCIL_WRITE ? GL_REPLACE : GL_KEEP);
	if (mode == GR_STENCIL_READ) {
		GL_state.StencilTest(1);
		// Reading lets pixels through where the stencil is not 1, so drawing lands outside the
		// area marked in write mode.
		GL_state.StencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
	} else if (mode == GR_STENCIL_WRITE) {
		GL_state.StencilTest(1);
		GL_state.StencilFunc(GL_ALWAYS, 1, 0xFFFF);
	} else {
		GL_state.StencilTest(0);
		GL_state.StencilFunc(GL_NEVER, 1, 0xFFFF);
	}
	return previous;
}

void gr_opengl_stencil_clear() { glClear(GL_STENCIL_BUFFER_BIT); }

int gr_opengl_alpha_mask_set(int mode, float alpha)
{
	GL_alpha_threshold = mode ? alpha : 0.0f;
	return mode;
}

int gr_opengl_set_cull(int cull)
{
	// The winding and the culled face are set only when culling goes on, as they have no effect
	// while it is off.
	const GLboolean was = GL_state.CullFace(cull ? 1 : 0);
	if (cull) {
		GL_state.FrontFaceValue(GL_CCW);
		GL_state.CullFaceValue(GL_BACK);
	}
	return was ? 1 : 0;
}

int gr_opengl_set_color_buffer(int mode)
{
	// The result is 1 only if all four channels were open before. The blend mode changes as well,
	// so a caller that needs another one must set it after this call.
	const bvec4 before = GL_state.ColorMask(mode != 0, mode != 0, mode != 0, mode != 0);
	GL_state.SetAlphaBlendMode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	return before.x && before.y && before.z && before.w ? 1 : 0;
}

void gr_opengl_set_fill_mode(int mode) { GL_state.SetPolygonMode(GL_FRONT_AND_BACK, mode == 1 ? GL_LINE : GL_FILL); }

void gr_opengl_zbias(int bias)
{
	if (bias == 0) {
		GL_state.PolygonOffsetFill(0);
		return;
	}
	GL_state.PolygonOffsetFill(1);
	// A positive bias pulls surfaces towards the viewer: 5 gives factor 0 and units -5. A negative
	// one pushes them back and adds a slope term: -5 gives factor 1 and units 5.
	GL_state.SetPolygonOffset(bias < 0 ? 1.0f : 0.0f, static_cast<float>(-bias));
}

void gr_opengl_set_line_width(float width)
{
	// With a Lua context active the width is only noted for the script's screen, and the GL state
	// stays untouched.
	if (gr_lua_context_active()) {
		gr_lua_screen.line_width = width;
		return;
	}
	// Wider lines are not sent to GL here; gr_screen.line_width alone records them.
	if (width <= 1.0f) {
		GL_state.SetLineWidth(width);
	}
	gr_screen.line_width = width;
}

void gr_opengl_clear_states()
{
	gr_zbias(0);
	gr_screen.gf_zbuffer_set(GR_ZBUFF_FULL);
	gr_set_cull(0);
	gr_set_fill_mode(2);
	opengl_shader_set_current(nullptr);
}


// ---- Screen saves and reads --------------------------------------------------------------------

int gr_opengl_save_screen()
{
	gr_opengl_reset_clip();
	// There is room for one save. Until gr_opengl_free_screen runs, another attempt returns -1 and
	// keeps the first picture.
	if (!GL_saved_screen.empty()) {
		return -1;
	}
	const GLboolean depth = GL_state.DepthTest(0);
	GL_state.PushFramebufferState();
	bind_screen_for_reading();
	const std::vector<ubyte> rows = read_screen();
	const size_t pitch = static_cast<size_t>(gr_screen.max_w) * 4;
	GL_saved_screen.resize(rows.size());
	for (int row = 0; row < gr_screen.max_h; ++row) {
		// GL delivers the bottom row first, so row 0 of the save comes from row max_h - 1 of the
		// read.
		const ubyte* src = rows.data() + static_cast<size_t>(gr_screen.max_h - 1 - row) * pitch;
		ubyte* dst = GL_saved_screen.data() + static_cast<size_t>(row) * pitch;
		// The bitmap manager keeps 32-bit pixels as B, G, R, A.
		for (size_t i = 0; i < pitch; i += 4) {
			dst[i] = src[i + 2];
			dst[i + 1] = src[i + 1];
			dst[i + 2] = src[i];
			dst[i + 3] = src[i + 3];
		}
	}
	GL_saved_screen_id = bm_create(32, gr_screen.max_w, gr_screen.max_h, GL_saved_screen.data(), 0);
	GL_state.PopFramebufferState();
	GL_state.DepthTest(depth);
	return GL_saved_screen_id;
}

void gr_opengl_restore_screen(int bmp_id)
{
	gr_opengl_reset_clip();
	// Without a save the screen is cleared, so the caller still starts from a defined picture.
	if (GL_saved_screen.empty()) {
		gr_opengl_clear();
		return;
	}
	// A negative id stands for whatever is saved. Restoring does not free the save, so it can be
	// repeated.
	Assertion(bmp_id < 0 || bmp_id == GL_saved_screen_id, "Restoring a screen that was not saved!");
	gr_set_bitmap(GL_saved_screen_id, GR_ALPHABLEND_NONE, GR_BITBLT_MODE_NORMAL, 1.0f);
	gr_bitmap(0, 0, GR_RESIZE_NONE);
}

void gr_opengl_free_screen(int bmp_id)
{
	if (GL_saved_screen.empty()) {
		return;
	}
	Assertion(bmp_id < 0 || bmp_id == GL_saved_screen_id, "Freeing a screen that was not saved!");
	// The id can be negative while pixels are held, if no bitmap was made for them.
	if (GL_saved_screen_id >= 0) {
		bm_release(GL_saved_screen_id);
	}
	GL_saved_screen.clear();
	// clear() alone keeps the capacity, about 8 MB for a 1920 by 1080 screen. Being empty again is
	// also what lets gr_opengl_save_screen accept a new save.
	GL_saved_screen.shrink_to_fit();
	GL_saved_screen_id = -1;
}

// Rows top-down, four bytes R, G, B, A per pixel.
void gr_opengl_get_region(int, int w, int h, ubyte* data)
{
	GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
	GL_state.SetZbufferType(ZBUFFER_TYPE_NONE);
	// At other colour depths the caller's buffer stays unwritten.
	if (gr_screen.bits_per_pixel != 32) {
		return;
	}
	std::vector<ubyte> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	// Takes the top h rows from the left edge of the framebuffer now bound for reading: with max_h
	// 768 and h 100, GL rows 668 to 767. The caller's buffer must hold w * h * 4 bytes.
	glReadPixels(0, gr_screen.max_h - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
	const size_t pitch = static_cast<size_t>(w) * 4;
	for (int row = 0; row < h; ++row) {
		memcpy(data + static_cast<size_t>(row) * pitch, rows.data() + static_cast<size_t>(h - 1 - row) * pitch, pitch);
	}
}

void gr_opengl_print_screen(const char* filename)
{
	if (!plain_file_name(filename)) {
		Warning(LOCATION, "Screenshot name '%s' is not a plain file name; no screenshot written.",
		        filename != nullptr ? filename : "");
		return;
	}
	const std::string path = (config_folder("screenshots") / (std::string(filename) + ".png")).string();
	GL_state.PushFramebufferState();
	bind_screen_for_reading();
	std::vector<ubyte> pixels = read_screen();
	GL_state.PopFramebufferState();
	// The alpha left in the framebuffer is a by-product of blending; stored as it is, it would
	// make parts of the picture see-through.
	for (size_t i = 3; i < pixels.size(); i += 4) {
		pixels[i] = 255;
	}
	if (!write_png_file(path, gr_screen.max_w, gr_screen.max_h, pixels)) {
		Warning(LOCATION, "Failed to write screenshot to \"%s\".", path.c_str());
	}
}

TQX_string gr_opengl_blob_screen()
{
	GL_state.PushFramebufferState();
	GLuint fbo = opengl_get_rtt_framebuffer();
	// Texture targets are drawn top row first so they sample upright; only the screen is bottom up.
	const bool bottom_up = fbo == 0;
	// The row order above is decided before this line because fbo is overwritten here, after which
	// 0 no longer tells a texture target from the screen.
	if (fbo == 0) {
		fbo = opengl_screen_readback_framebuffer();
	}
	GL_state.BindFrameBuffer(fbo, GL_READ_FRAMEBUFFER);
	glReadBuffer(fbo != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK);
	const std::vector<ubyte> pixels = read_screen();
	GL_state.PopFramebufferState();
	return "data:image/png;base64," + png_b64_bitmap(gr_screen.max_w, gr_screen.max_h, bottom_up, pixels.data());
}

void gr_opengl_dump_envmap(const char* filename)
{
	if (!plain_file_name(filename)) {
		Warning(LOCATION, "Environment map name '%s' is not a plain file name; nothing written.",
		        filename != nullptr ? filename : "");
		return;
	}
	const std::string path = (config_folder("envmaps") / (std::string(filename) + ".png")).string();
	auto* envmap = ENVMAP >= 0 ? static_cast<tcache_slot_opengl*>(bm_get_slot(ENVMAP)->gr_info) : nullptr;
	if (envmap == nullptr || envmap->texture_id == 0) {
		Warning(LOCATION, "There is no environment map to write.");
		return;
	}
	// The picture is 2048 by 1024, which needs 8,388,608 bytes as RGBA.
	constexpr int FACE = 512, W = 4 * FACE, H = 2 * FACE;
	const int previous = gr_screen.rendering_to_texture;
	const int target = bm_make_render_target(W, H, BMP_RT_STATIC);
	if (target < 0) {
		return;
	}
	bm_set_render_target(target, 0);
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_ENVMAP_SPHERE_WARP, 0));
	GL_state.Texture.Enable(0, GL_TEXTURE_CUBE_MAP, envmap->texture_id);
	Current_shader->program->Uniforms.setTextureUniform("envmap", 0);
	gr_clear();
	opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
	// The caller's target is back in place before the read; the pixels are fetched through the new
	// target's own framebuffer, so it need not be the current one.
	bm_set_render_target(previous, 0);
	std::vector<ubyte> pixels(static_cast<size_t>(W) * H * 4);
	const GLuint fbo = opengl_get_render_target_framebuffer(target);
	GL_state.PushFramebufferState();
	GL_state.BindFrameBuffer(fbo, GL_READ_FRAMEBUFFER);
	glReadBuffer(GL_COLOR_ATTACHMENT0);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	GL_state.PopFramebufferState();
	if (!write_png_file(path, W, H, pixels)) {
		Warning(LOCATION, "Failed to write envmap to \"%s\".", path.c_str());
	}
	// Reached after a failed write too, so the temporary target does not pile up.
	if (!bm_release(target, 1)) {
		Warning(LOCATION, "Unable to release environment map render target.");
	}
}

// ---- Draws -------------------------------------------------------------------------------------

GLenum opengl_primitive_type(primitive_type prim_type)
{
	switch (prim_type) {
	case PRIM_TYPE_POINTS: return GL_POINTS;
	case PRIM_TYPE_LINES: return GL_LINES;
	case PRIM_TYPE_LINESTRIP: return GL_LINE_STRIP;
	case PRIM_TYPE_TRIS: return GL_TRIANGLES;
	case PRIM_TYPE_TRISTRIP: return GL_TRIANGLE_STRIP;
	// Fans share this branch with any value not listed above.
	default: return GL_TRIANGLE_FAN;
	}
}

void opengl_render_primitives(primitive_type prim_type, vertex_layout* layout, int n_verts,
                              gr_buffer_handle buffer_handle, size_t vert_offset, size_t byte_offset)
{
	DebugScope scope("Render primitives");
	Assertion(buffer_handle.isValid(),
	          "A valid buffer handle is required! Use the immediate buffer if data is not in GPU buffer yet.");
	// The two offsets add up: byte_offset goes into the attribute pointers and vert_offset counts
	// whole vertices from there. With a 16-byte stride, byte_offset 100 and vert_offset 2, reading
	// starts at byte 132.
	opengl_bind_vertex_layout(*layout, opengl_buffer_get_id(GL_ARRAY_BUFFER, buffer_handle), 0, byte_offset);
	glDrawArrays(opengl_primitive_type(prim_type), static_cast<GLint>(vert_offset), n_verts);
}

void opengl_render_primitives_immediate(primitive_type prim_type, vertex_layout* layout, int n_verts, void* data,
                                        int size)
{
	// The data is appended to the shared immediate buffer and can land at an offset that is no
	// multiple of the vertex stride. It is therefore passed on as a byte offset, with vertex 0 as
	// the start.
	const size_t offset = gr_add_to_immediate_buffer(static_cast<size_t>(size), data);
	opengl_render_primitives(prim_type, layout, n_verts, gr_immediate_buffer(), 0, offset);
}

void opengl_draw_full_screen_textured(float u1, float v1, float u2, float v2)
{
	DebugScope scope("Draw full screen triangle");
	// One triangle with corners at -1 and 3 covers the whole screen without the diagonal seam of a
	// quad. Coordinates are doubled at the far corners: with 0, 0, 1, 1 the value is 2 at x = 3
	// and so 1 at x = 1, the screen's edge. This relies on u1 and v1 being 0.
	float vertices[] = {-1.0f, -1.0f, u1, v1, 3.0f, -1.0f, 2.0f * u2, v1, -1.0f, 3.0f, u1, 2.0f * v2};
	vertex_layout layout;
	// Four floats make a 16-byte vertex: the position at byte 0, the texture coordinate at byte 8.
	layout.add_vertex_component(vertex_format_data::POSITION2, 16, 0);
	layout.add_vertex_component(vertex_format_data::TEX_COORD2, 16, 8);
	opengl_render_primitives_immediate(PRIM_TYPE_TRIS, &layout, 3, vertices, sizeof(vertices));
}

void opengl_draw_textured_quad(float x1, float y1, float u1, float v1, float x2, float y2, float u2, float v2)
{
	DebugScope scope("Draw textured quad");
	// Strip order: both corners at x1, then both at x2, so the two triangles share the diagonal.
	// Listing the corners around the edge would leave part of the quad undrawn.
	float vertices[] = {x1, y1, u1, v1, x1, y2, u1, v2, x2, y1, u2, v1, x2, y2, u2, v2};
	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION2, 16, 0);
	layout.add_vertex_component(vertex_format_data::TEX_COORD2, 16, 8);
	opengl_render_primitives_immediate(PRIM_TYPE_TRISTRIP, &layout, 4, vertices, sizeof(vertices));
}

void gr_opengl_render_primitives(material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
                                 int n_verts, gr_buffer_handle buffer_handle, size_t buffer_offset)
{
	if (material_info == nullptr || layout == nullptr || n_verts <= 0) {
		return;
	}
	opengl_check_for_errors("start of gr_opengl_render_primitives()");
	// The material sets up the program and render state, so it has to come before the draw. The
	// offset argument counts vertices, buffer_offset counts bytes.
	opengl_tnl_set_material(material_info, true, true);
	opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, static_cast<size_t>(offset), buffer_offset);
	opengl_check_for_errors("end of gr_opengl_render_primitives()");
}

void gr_opengl_render_nanovg(nanovg_material* material_info, primitive_type prim_type, vertex_layout* layout,
                             int offset, int n_verts, gr_buffer_handle buffer_handle)
{
	if (material_info == nullptr || layout == nullptr || n_verts <= 0) {
		return;
	}
	DebugScope scope("Render NanoVG primitives");
	opengl_tnl_set_material_nanovg(material_info);
	// These vertices are addressed from the start of the buffer, so the vertex offset alone
	// selects the range.
	opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, static_cast<size_t>(offset), 0);
}
