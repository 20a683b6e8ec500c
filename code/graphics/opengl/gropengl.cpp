#include "graphics/opengl/gropengl.h"

#include <epoxy/gl.h>

#include <array>
#include <unordered_map>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"

namespace {

// Owned for the backend's lifetime and released in reverse order by the cleanup slot.
std::unique_ptr<os::GraphicsOperations> Graphic_operations;
std::unique_ptr<os::Viewport> Main_viewport;
std::unique_ptr<os::OpenGLContext> GL_context;
os::Viewport* Current_viewport = nullptr;

// One program draws every 2D quad: a flat colour, or a texture tinted by it.
GLuint Quad_program = 0;
GLuint Quad_vao = 0;
GLuint Quad_vbo = 0;
GLint Loc_screen = -1;
GLint Loc_color = -1;
GLint Loc_textured = -1;

// Textures of the bitmaps drawn so far, by bitmap handle: screens that draw several bitmaps a frame
// upload each once.
std::unordered_map<int, GLuint> Bitmap_textures;

const char* const Quad_vertex_shader = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
uniform vec2 u_screen;
out vec2 v_uv;
void main() {
	v_uv = a_uv;
	gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* const Quad_fragment_shader = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform vec4 u_color;
uniform bool u_textured;
uniform sampler2D u_tex;
out vec4 frag;
void main() {
	frag = u_textured ? texture(u_tex, v_uv) * u_color : u_color;
}
)";

GLuint compile_shader(GLenum type, const char* source)
{
	const GLuint shader = glCreateShader(type);
	glShaderSource(shader, 1, &source, nullptr);
	glCompileShader(shader);
	GLint ok = GL_FALSE;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	if (ok != GL_TRUE) {
		std::array<char, 1024> log{};
		glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
		Error(LOCATION, "Could not compile the 2D shader: %s", log.data());
	}
	return shader;
}

void create_quad_program()
{
	const GLuint vs = compile_shader(GL_VERTEX_SHADER, Quad_vertex_shader);
	const GLuint fs = compile_shader(GL_FRAGMENT_SHADER, Quad_fragment_shader);
	Quad_program = glCreateProgram();
	glAttachShader(Quad_program, vs);
	glAttachShader(Quad_program, fs);
	glLinkProgram(Quad_program);
	glDeleteShader(vs);
	glDeleteShader(fs);
	GLint ok = GL_FALSE;
	glGetProgramiv(Quad_program, GL_LINK_STATUS, &ok);
	if (ok != GL_TRUE) {
		std::array<char, 1024> log{};
		glGetProgramInfoLog(Quad_program, static_cast<GLsizei>(log.size()), nullptr, log.data());
		Error(LOCATION, "Could not link the 2D shader: %s", log.data());
	}
	Loc_screen = glGetUniformLocation(Quad_program, "u_screen");
	Loc_color = glGetUniformLocation(Quad_program, "u_color");
	Loc_textured = glGetUniformLocation(Quad_program, "u_textured");

	glGenVertexArrays(1, &Quad_vao);
	glGenBuffers(1, &Quad_vbo);
	glBindVertexArray(Quad_vao);
	glBindBuffer(GL_ARRAY_BUFFER, Quad_vbo);
	glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
	glBindVertexArray(0);
}

// A quad in render pixels (y down), blended by the given factors.
void draw_quad(float x, float y, float w, float h, float u0, float u1, const std::array<float, 4>& rgba, bool textured,
               GLenum src_blend, GLenum dst_blend)
{
	const float vertices[16] = {x, y, u0, 0.0f, x + w, y, u1, 0.0f, x, y + h, u0, 1.0f, x + w, y + h, u1, 1.0f};
	glUseProgram(Quad_program);
	glUniform2f(Loc_screen, static_cast<float>(gr_screen.max_w), static_cast<float>(gr_screen.max_h));
	glUniform4f(Loc_color, rgba[0], rgba[1], rgba[2], rgba[3]);
	glUniform1i(Loc_textured, textured ? 1 : 0);
	glEnable(GL_BLEND);
	glBlendFunc(src_blend, dst_blend);
	glBindVertexArray(Quad_vao);
	glBindBuffer(GL_ARRAY_BUFFER, Quad_vbo);
	glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	glBindVertexArray(0);
	glDisable(GL_BLEND);
}

void gr_opengl_clear()
{
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void gr_opengl_flip()
{
	if (Current_viewport != nullptr) {
		Current_viewport->swapBuffers();
	}
}

void gr_opengl_set_clip(int x, int y, int w, int h, int)
{
	glEnable(GL_SCISSOR_TEST);
	// GL counts rows from the bottom.
	glScissor(x, gr_screen.max_h - y - h, w, h);
}

void gr_opengl_reset_clip()
{
	glDisable(GL_SCISSOR_TEST);
}

void gr_opengl_flash(int r, int g, int b)
{
	draw_quad(0.0f, 0.0f, static_cast<float>(gr_screen.max_w), static_cast<float>(gr_screen.max_h), 0.0f, 1.0f,
	          {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}, false, GL_ONE, GL_ONE);
}

void gr_opengl_flash_alpha(int r, int g, int b, int a)
{
	draw_quad(0.0f, 0.0f, static_cast<float>(gr_screen.max_w), static_cast<float>(gr_screen.max_h), 0.0f, 1.0f,
	          {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void release_bitmap_textures()
{
	for (auto& entry : Bitmap_textures) {
		glDeleteTextures(1, &entry.second);
	}
	Bitmap_textures.clear();
}

// Textures of bitmaps that were released since they were drawn.
void release_stale_bitmap_textures()
{
	for (auto it = Bitmap_textures.begin(); it != Bitmap_textures.end();) {
		if (!bm_is_valid(it->first)) {
			glDeleteTextures(1, &it->second);
			it = Bitmap_textures.erase(it);
		} else {
			++it;
		}
	}
}

// False when the bitmap has no pixels to show.
bool bind_bitmap_texture(int handle)
{
	release_stale_bitmap_textures();
	if (const auto it = Bitmap_textures.find(handle); it != Bitmap_textures.end()) {
		glBindTexture(GL_TEXTURE_2D, it->second);
		return true;
	}
	SDL_Surface* pixels = bm_to_sdl_surface(handle);
	if (pixels == nullptr) {
		return false;
	}
	// Byte order R, G, B, A in memory, as GL_RGBA with GL_UNSIGNED_BYTE reads it.
	SDL_Surface* rgba = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ABGR8888, 0);
	SDL_FreeSurface(pixels);
	if (rgba == nullptr) {
		return false;
	}
	GLuint texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
	glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	SDL_FreeSurface(rgba);
	Bitmap_textures[handle] = texture;
	return true;
}

void gr_opengl_bitmap(int x, int y, int w, int h, bool mirror)
{
	if (!bind_bitmap_texture(gr_screen.current_bitmap)) {
		return;
	}
	const bool blend = gr_screen.current_alphablend_mode != GR_ALPHABLEND_NONE;
	glActiveTexture(GL_TEXTURE0);
	draw_quad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
	          mirror ? 1.0f : 0.0f, mirror ? 0.0f : 1.0f, {1.0f, 1.0f, 1.0f, blend ? gr_screen.current_alpha : 1.0f},
	          true, blend ? GL_SRC_ALPHA : GL_ONE, blend ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
	glBindTexture(GL_TEXTURE_2D, 0);
}

std::unique_ptr<os::Viewport> gr_opengl_create_viewport(const os::ViewPortProperties& props)
{
	os::ViewPortProperties attrs = props;
	attrs.enable_opengl = true;
	attrs.gl_attributes.major_version = MIN_REQUIRED_GL_VERSION_MAJOR;
	attrs.gl_attributes.minor_version = MIN_REQUIRED_GL_VERSION_MINOR;
	attrs.gl_attributes.profile = os::OpenGLProfile::ES;
	return Graphic_operations->createViewport(attrs);
}

void gr_opengl_use_viewport(os::Viewport* view)
{
	if (view == nullptr || GL_context == nullptr) {
		return;
	}
	Graphic_operations->makeOpenGLContextCurrent(view, GL_context.get());
	Current_viewport = view;
	const auto size = view->getSize();
	glViewport(0, 0, static_cast<GLsizei>(size.first), static_cast<GLsizei>(size.second));
}

void gr_opengl_cleanup()
{
	if (GL_context != nullptr && Main_viewport != nullptr) {
		Graphic_operations->makeOpenGLContextCurrent(Main_viewport.get(), GL_context.get());
		release_bitmap_textures();
		glDeleteBuffers(1, &Quad_vbo);
		glDeleteVertexArrays(1, &Quad_vao);
		glDeleteProgram(Quad_program);
	}
	Quad_vbo = Quad_vao = Quad_program = 0;
	if (os::getMainViewport() == Main_viewport.get()) {
		os::setMainViewPort(nullptr);
	}
	Current_viewport = nullptr;
	if (Graphic_operations != nullptr) {
		Graphic_operations->makeOpenGLContextCurrent(nullptr, nullptr);
	}
	GL_context.reset();
	Main_viewport.reset();
	Graphic_operations.reset();
}

// The start-up window mode: the command-line switches, or the option with in-game options.
void set_window_flags(os::ViewPortProperties& props)
{
	int mode = Cmdline_window ? 0 : (Cmdline_fullscreen_window ? 1 : 2);
	if (Using_in_game_options) {
		const json_ptr value = options::OptionsManager::instance()->getValueFromConfig("Graphics.WindowMode");
		if (json_is_integer(value.get())) {
			mode = static_cast<int>(json_integer_value(value.get()));
		}
	}
	if (mode == static_cast<int>(os::ViewportState::Borderless)) {
		props.flags.set(os::ViewPortFlags::Borderless);
	} else if (mode == static_cast<int>(os::ViewportState::Fullscreen)) {
		props.flags.set(os::ViewPortFlags::Fullscreen);
	}
	if (Cmdline_capture_mouse) {
		props.flags.set(os::ViewPortFlags::Capture_Mouse);
	}
}

// The backend is released first, so that nothing of a failed start is left when the report returns
// or throws.
bool report_display_failure()
{
	gr_opengl_cleanup();
	Error(LOCATION,
	      "Unable to initialize display device!\nThis most likely means that your graphics drivers do not support the "
	      "minimum required OpenGL version which is %d.%d.\n",
	      MIN_REQUIRED_GL_VERSION_MAJOR, MIN_REQUIRED_GL_VERSION_MINOR);
	return false;
}

} // namespace

bool gr_opengl_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps)
{
	Graphic_operations = std::move(graphicsOps);
	Assertion(Graphic_operations != nullptr, "The OpenGL ES backend needs window operations");

	os::ViewPortProperties props;
	props.enable_opengl = true;
	props.gl_attributes.major_version = MIN_REQUIRED_GL_VERSION_MAJOR;
	props.gl_attributes.minor_version = MIN_REQUIRED_GL_VERSION_MINOR;
	props.gl_attributes.profile = os::OpenGLProfile::ES;
	if (Cmdline_graphics_debug_output) {
		props.gl_attributes.flags.set(os::OpenGLContextFlags::Debug);
	}
	const bool deep = gr_screen.bits_per_pixel >= 32;
	props.pixel_format.red_size = deep ? 8 : 5;
	props.pixel_format.green_size = deep ? 8 : 6;
	props.pixel_format.blue_size = deep ? 8 : 5;
	props.pixel_format.alpha_size = deep ? 8 : 0;
	props.pixel_format.depth_size = 24;
	props.pixel_format.stencil_size = 8;
	props.title = !Window_title.empty() ? Window_title : Osreg_title;
	props.width = static_cast<uint32_t>(gr_screen.max_w);
	props.height = static_cast<uint32_t>(gr_screen.max_h);
	set_window_flags(props);

	Main_viewport = Graphic_operations->createViewport(props);
	if (Main_viewport == nullptr) {
		return report_display_failure();
	}
	GL_context = Graphic_operations->createOpenGLContext(Main_viewport.get(), props.gl_attributes);
	if (GL_context == nullptr) {
		return report_display_failure();
	}
	Graphic_operations->makeOpenGLContextCurrent(Main_viewport.get(), GL_context.get());
	Current_viewport = Main_viewport.get();
	os::setMainViewPort(Main_viewport.get());

	// The functions are resolved by the loader library; the context's own lookup must still find the
	// entry points, or there is no usable GL behind it.
	auto* const loader = GL_context->getLoaderFunction();
	if (loader == nullptr || loader("glGetString") == nullptr) {
		gr_opengl_cleanup();
		Error(LOCATION, "Failed to load OpenGL!");
		return false;
	}
	if (epoxy_is_desktop_gl() || epoxy_gl_version() < MIN_REQUIRED_GL_VERSION_MAJOR * 10 + MIN_REQUIRED_GL_VERSION_MINOR) {
		return report_display_failure();
	}
	mprintf(("  OpenGL ES: %s, %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
	         reinterpret_cast<const char*>(glGetString(GL_RENDERER))));

	GL_context->setSwapInterval(Gr_enable_vsync ? 1 : 0);
	glViewport(0, 0, gr_screen.max_w, gr_screen.max_h);
	glDisable(GL_DEPTH_TEST);
	create_quad_program();

	gr_screen.gf_clear = gr_opengl_clear;
	gr_screen.gf_flip = gr_opengl_flip;
	gr_screen.gf_set_clip = gr_opengl_set_clip;
	gr_screen.gf_reset_clip = gr_opengl_reset_clip;
	gr_screen.gf_flash = gr_opengl_flash;
	gr_screen.gf_flash_alpha = gr_opengl_flash_alpha;
	gr_screen.gf_bitmap = gr_opengl_bitmap;
	gr_screen.gf_create_viewport = gr_opengl_create_viewport;
	gr_screen.gf_use_viewport = gr_opengl_use_viewport;
	gr_screen.gf_cleanup = gr_opengl_cleanup;
	return true;
}
