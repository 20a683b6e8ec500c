// Least version of the OpenGL ES backend: what the 2D drawing of the graphics core uses (buffers,
// unlit and interface primitives, vector paths with their stencil passes, clip, clear, viewport,
// screenshots and flip). The full renderer replaces it in place.

#include "graphics/opengl/gropengl.h"

#include <epoxy/gl.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"

namespace {

// Owned for the backend's lifetime and released in reverse order at shutdown.
std::unique_ptr<os::GraphicsOperations> Graphic_operations;
std::unique_ptr<os::Viewport> Main_viewport;
std::unique_ptr<os::OpenGLContext> GL_context;
os::Viewport* Current_viewport = nullptr;

// One program draws every least primitive: vertex colour times material colour, optionally
// textured (an alpha mask only takes the texture's alpha).
GLuint Program = 0;
GLuint Vao = 0;
GLint Loc_proj = -1;
GLint Loc_modelview = -1;
GLint Loc_color = -1;
GLint Loc_textured = -1;
GLint Loc_alpha_mask = -1;

struct gl_buffer {
	GLuint name = 0;
	GLenum target = GL_ARRAY_BUFFER;
	size_t size = 0;
};
std::unordered_map<int, gl_buffer> Buffers;
int Next_buffer = 0;

float Clear_color[3] = {0.0f, 0.0f, 0.0f};

// Textures of the bitmaps drawn so far, by bitmap handle: screens that draw several bitmaps a frame
// upload each once.
std::unordered_map<int, GLuint> Bitmap_textures;

const char* const Vertex_shader = R"(#version 300 es
layout(location = 0) in vec4 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_proj;
uniform mat4 u_modelview;
out vec2 v_uv;
out vec4 v_color;
void main() {
	v_uv = a_uv;
	v_color = a_color;
	gl_Position = u_proj * u_modelview * a_pos;
}
)";

const char* const Fragment_shader = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 u_color;
uniform bool u_textured;
uniform bool u_alpha_mask;
uniform sampler2D u_tex;
out vec4 frag;
void main() {
	vec4 c = v_color * u_color;
	if (u_textured) {
		vec4 t = texture(u_tex, v_uv);
		c = u_alpha_mask ? vec4(c.rgb, c.a * t.a) : c * t;
	}
	frag = c;
}
)";

// Vector paths: positions in screen pixels, coverage in the texture coordinates, and the paint,
// scissor and stroke terms in the uniform record the vector backend binds for each pass.
#define VT2_NANOVG_BLOCK \
	"layout(std140) uniform NanoVGUniformData {\n" \
	"	mat3 scissorMat; mat3 paintMat; vec4 innerCol; vec4 outerCol;\n" \
	"	vec2 scissorExt; vec2 scissorScale; vec2 extent; float radius; float feather;\n" \
	"	float strokeMult; float strokeThr; int texType; int type; vec2 viewSize; int texArrayIndex; float pad3;\n" \
	"};\n"

const char* const Path_vertex_shader = "#version 300 es\n" VT2_NANOVG_BLOCK R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
out vec2 v_pos;
out vec2 v_uv;
void main() {
	v_pos = a_pos;
	v_uv = a_uv;
	gl_Position = vec4(2.0 * a_pos.x / viewSize.x - 1.0, 1.0 - 2.0 * a_pos.y / viewSize.y, 0.0, 1.0);
}
)";

const char* const Path_fragment_shader = "#version 300 es\nprecision highp float;\n" VT2_NANOVG_BLOCK R"(
in vec2 v_pos;
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 frag;
float sdroundrect(vec2 pt, vec2 ext, float rad) {
	vec2 d = abs(pt) - (ext - vec2(rad));
	return min(max(d.x, d.y), 0.0) + length(max(d, 0.0)) - rad;
}
float scissor_mask(vec2 p) {
	vec2 sc = abs((scissorMat * vec3(p, 1.0)).xy) - scissorExt;
	sc = vec2(0.5) - sc * scissorScale;
	return clamp(sc.x, 0.0, 1.0) * clamp(sc.y, 0.0, 1.0);
}
vec4 texel(vec2 at) {
	vec4 c = texture(u_tex, at);
	if (texType == 1) c = vec4(c.rgb * c.a, c.a);
	if (texType == 2) c = vec4(c.a); // alpha bitmaps carry coverage in alpha
	return c;
}
void main() {
	float scissor = scissor_mask(v_pos);
	float stroke = min(1.0, (1.0 - abs(v_uv.x * 2.0 - 1.0)) * strokeMult) * min(1.0, v_uv.y);
	if (stroke < strokeThr) discard;
	if (type == 0) {
		vec2 pt = (paintMat * vec3(v_pos, 1.0)).xy;
		float d = clamp((sdroundrect(pt, extent, radius) + feather * 0.5) / feather, 0.0, 1.0);
		frag = mix(innerCol, outerCol, d) * stroke * scissor;
	} else if (type == 1) {
		vec2 pt = (paintMat * vec3(v_pos, 1.0)).xy / extent;
		frag = texel(pt) * innerCol * stroke * scissor;
	} else if (type == 2) {
		frag = vec4(1.0);
	} else {
		frag = texel(v_uv) * innerCol * scissor;
	}
}
)";

GLuint Path_program = 0;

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

GLuint link_program(const char* vertex, const char* fragment)
{
	const GLuint vs = compile_shader(GL_VERTEX_SHADER, vertex);
	const GLuint fs = compile_shader(GL_FRAGMENT_SHADER, fragment);
	const GLuint program = glCreateProgram();
	glAttachShader(program, vs);
	glAttachShader(program, fs);
	glLinkProgram(program);
	glDeleteShader(vs);
	glDeleteShader(fs);
	GLint ok = GL_FALSE;
	glGetProgramiv(program, GL_LINK_STATUS, &ok);
	if (ok != GL_TRUE) {
		std::array<char, 1024> log{};
		glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
		Error(LOCATION, "Could not link the 2D shader: %s", log.data());
	}
	return program;
}

void create_program()
{
	Program = link_program(Vertex_shader, Fragment_shader);
	Loc_proj = glGetUniformLocation(Program, "u_proj");
	Loc_modelview = glGetUniformLocation(Program, "u_modelview");
	Loc_color = glGetUniformLocation(Program, "u_color");
	Loc_textured = glGetUniformLocation(Program, "u_textured");
	Loc_alpha_mask = glGetUniformLocation(Program, "u_alpha_mask");
	Path_program = link_program(Path_vertex_shader, Path_fragment_shader);
	glUniformBlockBinding(Path_program, glGetUniformBlockIndex(Path_program, "NanoVGUniformData"), 0);
	glGenVertexArrays(1, &Vao);
}

// ---- Buffers -----------------------------------------------------------------------------------

gr_buffer_handle gr_opengl_create_buffer(BufferType type, BufferUsageHint, bool)
{
	gl_buffer buffer;
	glGenBuffers(1, &buffer.name);
	buffer.target = type == BufferType::Index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
	const int handle = Next_buffer++;
	Buffers[handle] = buffer;
	return gr_buffer_handle(handle);
}

void gr_opengl_delete_buffer(gr_buffer_handle handle)
{
	const auto it = Buffers.find(handle.value());
	if (it != Buffers.end()) {
		glDeleteBuffers(1, &it->second.name);
		Buffers.erase(it);
	}
}

gl_buffer* find_buffer(gr_buffer_handle handle)
{
	const auto it = Buffers.find(handle.value());
	return it == Buffers.end() ? nullptr : &it->second;
}

void gr_opengl_update_buffer_data(gr_buffer_handle handle, size_t size, const void* data)
{
	if (gl_buffer* buffer = find_buffer(handle)) {
		glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
		glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, GL_DYNAMIC_DRAW);
		buffer->size = size;
	}
}

void gr_opengl_update_buffer_data_offset(gr_buffer_handle handle, size_t offset, size_t size, const void* data)
{
	gl_buffer* buffer = find_buffer(handle);
	if (buffer == nullptr || offset + size > buffer->size) {
		return;
	}
	glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
	glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

// ---- Textures ----------------------------------------------------------------------------------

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

void set_texture_sampling()
{
	// Nearest sampling keeps interface art and glyphs pixel-exact at their design size.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// An 8-bit alpha bitmap (a font atlas) becomes white texels carrying its values as alpha, which
// the alpha-mask draw multiplies into the colour.
bool upload_alpha_texture(int handle, int w, int h)
{
	const bitmap* bmp = bm_lock(handle, 8, BMP_AABITMAP);
	if (bmp == nullptr || bmp->bpp != 8 || w <= 0 || h <= 0) {
		if (bmp != nullptr) {
			bm_unlock(handle);
		}
		return false;
	}
	const auto* src = reinterpret_cast<const ubyte*>(bmp->data);
	std::vector<ubyte> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
	for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
		rgba[i * 4 + 3] = src[i];
	}
	bm_unlock(handle);
	GLuint texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	set_texture_sampling();
	Bitmap_textures[handle] = texture;
	return true;
}

// False when the bitmap has no pixels to show.
bool bind_bitmap_texture(int handle)
{
	release_stale_bitmap_textures();
	if (const auto it = Bitmap_textures.find(handle); it != Bitmap_textures.end()) {
		glBindTexture(GL_TEXTURE_2D, it->second);
		return true;
	}
	int w = 0, h = 0;
	uint flags = 0;
	bm_get_info(handle, &w, &h, &flags);
	if (flags & BMP_AABITMAP) {
		return upload_alpha_texture(handle, w, h);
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
	set_texture_sampling();
	SDL_FreeSurface(rgba);
	Bitmap_textures[handle] = texture;
	return true;
}

// ---- Drawing -----------------------------------------------------------------------------------

void apply_blend(gr_alpha_blend mode)
{
	if (mode == ALPHA_BLEND_NONE) {
		glDisable(GL_BLEND);
		return;
	}
	glEnable(GL_BLEND);
	switch (mode) {
	case ALPHA_BLEND_ADDITIVE:
		glBlendFunc(GL_ONE, GL_ONE);
		break;
	case ALPHA_BLEND_ALPHA_ADDITIVE:
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		break;
	case ALPHA_BLEND_ALPHA_BLEND_SRC_COLOR:
		glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
		break;
	case ALPHA_BLEND_PREMULTIPLIED:
		glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		break;
	case ALPHA_BLEND_ALPHA_BLEND_ALPHA:
	default:
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		break;
	}
}

GLenum gl_primitive(primitive_type prim)
{
	switch (prim) {
	case PRIM_TYPE_POINTS:
		return GL_POINTS;
	case PRIM_TYPE_LINES:
		return GL_LINES;
	case PRIM_TYPE_LINESTRIP:
		return GL_LINE_STRIP;
	case PRIM_TYPE_TRISTRIP:
		return GL_TRIANGLE_STRIP;
	case PRIM_TYPE_TRIFAN:
		return GL_TRIANGLE_FAN;
	case PRIM_TYPE_TRIS:
	default:
		return GL_TRIANGLES;
	}
}

// Attributes the layout lacks take constants: white, no texture coordinates.
void bind_layout(const vertex_layout& layout, size_t base)
{
	glDisableVertexAttribArray(0);
	glDisableVertexAttribArray(1);
	glDisableVertexAttribArray(2);
	glVertexAttrib4f(0, 0.0f, 0.0f, 0.0f, 1.0f);
	glVertexAttrib4f(1, 0.0f, 0.0f, 0.0f, 1.0f);
	glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
	for (size_t i = 0; i < layout.get_num_vertex_components(); ++i) {
		const vertex_format_data* c = layout.get_vertex_component(i);
		const auto stride = static_cast<GLsizei>(c->stride);
		const void* at = reinterpret_cast<const void*>(base + c->offset);
		switch (c->format_type) {
		case vertex_format_data::POSITION2:
		case vertex_format_data::POSITION3:
		case vertex_format_data::POSITION4:
			glEnableVertexAttribArray(0);
			glVertexAttribPointer(0, c->format_type == vertex_format_data::POSITION2 ? 2
			                         : c->format_type == vertex_format_data::POSITION3 ? 3 : 4,
			                      GL_FLOAT, GL_FALSE, stride, at);
			break;
		case vertex_format_data::TEX_COORD2:
			glEnableVertexAttribArray(1);
			glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at);
			break;
		case vertex_format_data::COLOR4F:
			glEnableVertexAttribArray(2);
			glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at);
			break;
		case vertex_format_data::COLOR4:
			glEnableVertexAttribArray(2);
			glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at);
			break;
		case vertex_format_data::COLOR3:
			glEnableVertexAttribArray(2);
			glVertexAttribPointer(2, 3, GL_UNSIGNED_BYTE, GL_TRUE, stride, at);
			break;
		default:
			break;
		}
	}
}

void gr_opengl_render_primitives(material* mat, primitive_type prim, vertex_layout* layout, int offset, int n_verts,
                                 gr_buffer_handle buffer_handle, size_t buffer_offset)
{
	const gl_buffer* buffer = find_buffer(buffer_handle);
	if (mat == nullptr || layout == nullptr || buffer == nullptr || n_verts <= 0) {
		return;
	}
	glUseProgram(Program);
	glUniformMatrix4fv(Loc_proj, 1, GL_FALSE, gr_projection_matrix.a1d);
	glUniformMatrix4fv(Loc_modelview, 1, GL_FALSE, gr_model_view_matrix.a1d);
	const vec4& clr = mat->get_color();
	glUniform4f(Loc_color, clr.xyzw.x, clr.xyzw.y, clr.xyzw.z, clr.xyzw.w);

	const int texture = mat->get_texture_map(TM_BASE_TYPE);
	const bool textured = texture >= 0 && bind_bitmap_texture(texture);
	glUniform1i(Loc_textured, textured ? 1 : 0);
	glUniform1i(Loc_alpha_mask, mat->get_texture_type() == TCACHE_TYPE_AABITMAP ? 1 : 0);
	apply_blend(mat->get_blend_mode());
	if (mat->get_depth_mode() == ZBUFFER_TYPE_NONE) {
		glDisable(GL_DEPTH_TEST);
	} else {
		glEnable(GL_DEPTH_TEST);
	}
	const bvec4& mask = mat->get_color_mask();
	glColorMask(mask.x, mask.y, mask.z, mask.w);

	glBindVertexArray(Vao);
	glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
	bind_layout(*layout, buffer_offset + static_cast<size_t>(offset) * layout->get_vertex_stride());
	glDrawArrays(gl_primitive(prim), 0, n_verts);
	glBindVertexArray(0);
	glBindTexture(GL_TEXTURE_2D, 0);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDisable(GL_BLEND);
}

GLenum gl_compare(ComparisionFunction f)
{
	switch (f) {
	case ComparisionFunction::Never:
		return GL_NEVER;
	case ComparisionFunction::Less:
		return GL_LESS;
	case ComparisionFunction::Greater:
		return GL_GREATER;
	case ComparisionFunction::Equal:
		return GL_EQUAL;
	case ComparisionFunction::NotEqual:
		return GL_NOTEQUAL;
	case ComparisionFunction::LessOrEqual:
		return GL_LEQUAL;
	case ComparisionFunction::GreaterOrEqual:
		return GL_GEQUAL;
	case ComparisionFunction::Always:
	default:
		return GL_ALWAYS;
	}
}

GLenum gl_stencil_op(StencilOperation op)
{
	switch (op) {
	case StencilOperation::Zero:
		return GL_ZERO;
	case StencilOperation::Replace:
		return GL_REPLACE;
	case StencilOperation::Increment:
		return GL_INCR;
	case StencilOperation::IncrementWrap:
		return GL_INCR_WRAP;
	case StencilOperation::Decrement:
		return GL_DECR;
	case StencilOperation::DecrementWrap:
		return GL_DECR_WRAP;
	case StencilOperation::Invert:
		return GL_INVERT;
	case StencilOperation::Keep:
	default:
		return GL_KEEP;
	}
}

void gr_opengl_bind_uniform_buffer(uniform_block_type type, size_t offset, size_t size, gr_buffer_handle handle)
{
	const gl_buffer* buffer = find_buffer(handle);
	if (type == uniform_block_type::NanoVGData && buffer != nullptr) {
		glBindBufferRange(GL_UNIFORM_BUFFER, 0, buffer->name, static_cast<GLintptr>(offset),
		                  static_cast<GLsizeiptr>(size));
	}
}

void gr_opengl_render_nanovg(nanovg_material* mat, primitive_type prim, vertex_layout* layout, int offset, int n_verts,
                             gr_buffer_handle buffer_handle)
{
	const gl_buffer* buffer = find_buffer(buffer_handle);
	if (mat == nullptr || layout == nullptr || buffer == nullptr || n_verts <= 0) {
		return;
	}
	glUseProgram(Path_program);
	const int texture = mat->get_texture_map(TM_BASE_TYPE);
	if (texture < 0 || !bind_bitmap_texture(texture)) {
		glBindTexture(GL_TEXTURE_2D, 0);
	}
	apply_blend(mat->get_blend_mode());
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	if (mat->is_stencil_enabled()) {
		glEnable(GL_STENCIL_TEST);
		glStencilMask(mat->get_stencil_mask());
		const auto& func = mat->get_stencil_func();
		glStencilFunc(gl_compare(func.compare), func.ref, func.mask);
		const auto& front = mat->get_front_stencil_op();
		const auto& back = mat->get_back_stencil_op();
		glStencilOpSeparate(GL_FRONT, gl_stencil_op(front.stencilFailOperation), gl_stencil_op(front.depthFailOperation),
		                    gl_stencil_op(front.successOperation));
		glStencilOpSeparate(GL_BACK, gl_stencil_op(back.stencilFailOperation), gl_stencil_op(back.depthFailOperation),
		                    gl_stencil_op(back.successOperation));
	} else {
		glDisable(GL_STENCIL_TEST);
	}
	const bvec4& mask = mat->get_color_mask();
	glColorMask(mask.x, mask.y, mask.z, mask.w);

	glBindVertexArray(Vao);
	glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
	bind_layout(*layout, static_cast<size_t>(offset) * layout->get_vertex_stride());
	glDrawArrays(gl_primitive(prim), 0, n_verts);
	glBindVertexArray(0);
	glBindTexture(GL_TEXTURE_2D, 0);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDisable(GL_STENCIL_TEST);
	glDisable(GL_BLEND);
}

// The bitmap's pixels changed: its texture is made anew at the next draw.
void gr_opengl_update_texture(int handle, int, const ubyte*, int, int)
{
	if (const auto it = Bitmap_textures.find(handle); it != Bitmap_textures.end()) {
		glDeleteTextures(1, &it->second);
		Bitmap_textures.erase(it);
	}
}

void gr_opengl_clear()
{
	glClearColor(Clear_color[0], Clear_color[1], Clear_color[2], 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void gr_opengl_set_clear_color(int r, int g, int b)
{
	Clear_color[0] = static_cast<float>(r) / 255.0f;
	Clear_color[1] = static_cast<float>(g) / 255.0f;
	Clear_color[2] = static_cast<float>(b) / 255.0f;
	gr_init_color(&gr_screen.current_clear_color, r, g, b);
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

void gr_opengl_set_viewport(int x, int y, int width, int height)
{
	glViewport(x, y, width, height);
}

// Rows top-down, four bytes R, G, B, A per pixel.
void gr_opengl_get_region(int, int w, int h, ubyte* data)
{
	std::vector<ubyte> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, gr_screen.max_h - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
	const size_t pitch = static_cast<size_t>(w) * 4;
	for (int row = 0; row < h; ++row) {
		memcpy(data + static_cast<size_t>(row) * pitch, rows.data() + static_cast<size_t>(h - 1 - row) * pitch, pitch);
	}
}

// A minimal PNG writer over zlib: 8-bit RGBA, one IDAT chunk.
bool write_png(const char* path, int w, int h, const std::vector<ubyte>& rgba)
{
	std::vector<ubyte> raw;
	raw.reserve(static_cast<size_t>(h) * (static_cast<size_t>(w) * 4 + 1));
	for (int row = 0; row < h; ++row) {
		raw.push_back(0);
		const ubyte* start = rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(w) * 4;
		raw.insert(raw.end(), start, start + static_cast<size_t>(w) * 4);
	}
	uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
	std::vector<ubyte> packed(packed_size);
	if (compress(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
		return false;
	}
	packed.resize(packed_size);

	FILE* out = fopen(path, "wb");
	if (out == nullptr) {
		return false;
	}
	const auto be32 = [](std::vector<ubyte>& v, std::uint32_t n) {
		for (int shift = 24; shift >= 0; shift -= 8) {
			v.push_back(static_cast<ubyte>(n >> shift));
		}
	};
	const auto chunk = [&](const char* type, const std::vector<ubyte>& data) {
		std::vector<ubyte> bytes;
		be32(bytes, static_cast<std::uint32_t>(data.size()));
		bytes.insert(bytes.end(), type, type + 4);
		bytes.insert(bytes.end(), data.begin(), data.end());
		const uLong crc = crc32(crc32(0L, nullptr, 0), bytes.data() + 4, static_cast<uInt>(bytes.size() - 4));
		be32(bytes, static_cast<std::uint32_t>(crc));
		fwrite(bytes.data(), 1, bytes.size(), out);
	};
	static const ubyte signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
	fwrite(signature, 1, sizeof(signature), out);
	std::vector<ubyte> header;
	be32(header, static_cast<std::uint32_t>(w));
	be32(header, static_cast<std::uint32_t>(h));
	header.insert(header.end(), {8, 6, 0, 0, 0});
	chunk("IHDR", header);
	chunk("IDAT", packed);
	chunk("IEND", {});
	const bool ok = ferror(out) == 0;
	return fclose(out) == 0 && ok;
}

// Screenshots land in the "screenshots" folder of the user folder; the name is a plain file name
// (the flip's request already stripped any path from it).
void gr_opengl_print_screen(const char* filename)
{
	const int w = gr_screen.max_w, h = gr_screen.max_h;
	std::vector<ubyte> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
	gr_opengl_get_region(0, w, h, rgba.data());
	const std::filesystem::path folder = std::filesystem::path(Cfile_user_dir) / "screenshots";
	std::error_code ignored;
	std::filesystem::create_directories(folder, ignored);
	const TQX_string path = (folder / (TQX_string(filename) + ".png")).string();
	if (!write_png(path.c_str(), w, h, rgba)) {
		Warning(LOCATION, "Could not write screenshot '%s'", path.c_str());
	}
}

bool gr_opengl_get_property(gr_property property, void* destination)
{
	switch (property) {
	case gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT:
		glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, static_cast<GLint*>(destination));
		return true;
	case gr_property::UNIFORM_BUFFER_MAX_SIZE:
		glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, static_cast<GLint*>(destination));
		return true;
	default:
		return false;
	}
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

void release_gl_objects()
{
	if (GL_context != nullptr && Main_viewport != nullptr) {
		Graphic_operations->makeOpenGLContextCurrent(Main_viewport.get(), GL_context.get());
		release_bitmap_textures();
		for (auto& entry : Buffers) {
			glDeleteBuffers(1, &entry.second.name);
		}
		glDeleteVertexArrays(1, &Vao);
		glDeleteProgram(Program);
		glDeleteProgram(Path_program);
	}
	Buffers.clear();
	Bitmap_textures.clear();
	Vao = Program = Path_program = 0;
}

void gr_opengl_cleanup()
{
	release_gl_objects();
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

// The record keeps its slots after shutdown; without a context they do nothing.
template <typename R, typename... Args>
std::function<R(Args...)> live(R (*op)(Args...), R fallback = R())
{
	return [op, fallback](Args... args) -> R {
		if (GL_context == nullptr) {
			return fallback;
		}
		return op(args...);
	};
}

template <typename... Args>
std::function<void(Args...)> live(void (*op)(Args...))
{
	return [op](Args... args) {
		if (GL_context != nullptr) {
			op(args...);
		}
	};
}

} // namespace

void gr_opengl_init_function_pointers()
{
	auto& s = gr_screen;
	s.gf_flip = live(gr_opengl_flip);
	s.gf_setup_frame = [] {};
	s.gf_set_clip = live(gr_opengl_set_clip);
	s.gf_reset_clip = live(gr_opengl_reset_clip);
	s.gf_clear = live(gr_opengl_clear);
	s.gf_set_clear_color = live(gr_opengl_set_clear_color);
	s.gf_print_screen = live(gr_opengl_print_screen);
	s.gf_get_region = live(gr_opengl_get_region);
	s.gf_set_viewport = live(gr_opengl_set_viewport);
	s.gf_create_buffer = live(gr_opengl_create_buffer, gr_buffer_handle::invalid());
	s.gf_delete_buffer = live(gr_opengl_delete_buffer);
	s.gf_update_buffer_data = live(gr_opengl_update_buffer_data);
	s.gf_update_buffer_data_offset = live(gr_opengl_update_buffer_data_offset);
	s.gf_render_primitives = live(gr_opengl_render_primitives);
	s.gf_render_nanovg = live(gr_opengl_render_nanovg);
	s.gf_bind_uniform_buffer = live(gr_opengl_bind_uniform_buffer);
	s.gf_update_texture = live(gr_opengl_update_texture);
	s.gf_zbuffer_get = [] { return 0; };
	s.gf_zbuffer_set = [](int) { return 0; };
	s.gf_zbuffer_clear = [](int) {};
	s.gf_stencil_set = [](int) { return 0; };
	s.gf_stencil_clear = [] {};
	s.gf_set_cull = [](int) { return 0; };
	s.gf_set_color_buffer = [](int) { return 1; };
	s.gf_zbias = [](int) {};
	s.gf_set_fill_mode = [](int) {};
	s.gf_clear_states = [] {};
	s.gf_is_capable = [](gr_capability) { return false; };
	s.gf_get_property = live(gr_opengl_get_property, false);
	s.gf_create_viewport = gr_opengl_create_viewport;
	s.gf_use_viewport = live(gr_opengl_use_viewport);
	s.gf_openxr_flip = [] { return false; };
}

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
	create_program();
	return true;
}

void gr_opengl_shutdown(bool closing)
{
	if (closing) {
		gr_opengl_cleanup();
	} else {
		release_gl_objects();
	}
}
