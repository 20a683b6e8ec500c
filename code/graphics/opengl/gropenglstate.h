/*
 * Holds the CPU-side record of the GL context, split between opengl_state and its three public
 * members for texture units, vertex and buffer bindings, and driver limits. Each of these has its
 * own init, and the per-unit and per-binding tables are empty until it runs. The members work
 * independently except that opengl_state::BindVertexArray tells Array to distrust its buffer
 * bindings. Several records carry a flag or a marker value meaning that the context's real value
 * is unknown, which makes the next setter issue its call.
 */
#pragma once

// The GL state cache: one record mirroring the context state the renderer changes. Every setter
// compares with the cached value first, so draw code may set its whole state before each draw and
// the driver sees only the changes. Renderer modules change GL state only through GL_state.

#include <epoxy/gl.h>

#include <map>
#include <utility>
#include <vector>

#include "graphics/2d.h"
#include "graphics/material.h"

// Records one target and one texture per unit, although GL itself can hold a texture for each
// target; SetTarget keeps the two in line by unbinding the old target.
struct opengl_texture_unit {
	GLboolean enabled = GL_FALSE;
	GLenum texture_target = GL_TEXTURE_2D;
	GLuint texture_id = 0;
	GLuint bound_sampler = 0;
};

class opengl_texture_state {
  public:
	void init(GLuint n_units);
	// Stores the flag and makes no GL call.
	void SetShaderMode(GLboolean mode) { shader_mode = mode; }
	void SetActiveUnit(GLuint unit = 0);
	void SetTarget(GLenum target);
	void Enable(GLuint texture_id);
	void Enable(GLuint unit, GLenum target, GLuint texture_id, GLuint sampler = 0);
	void BindSampler(GLuint unit, GLuint sampler);
	// Unbinds the texture from every unit holding it; call before deleting it.
	void Delete(GLuint texture_id);

	GLuint GetActiveUnit() const { return active_texture_unit; }
	// Indexes the table unchecked, so init must have run; GetBound returns 0 for a unit out of
	// range instead.
	GLenum GetTarget() const { return units[active_texture_unit].texture_target; }
	GLuint GetBound(GLuint unit) const { return unit < units.size() ? units[unit].texture_id : 0; }
	GLuint GetNumUnits() const { return static_cast<GLuint>(units.size()); }

  private:
	void default_values(GLuint unit);

	// Index of the unit that SetTarget and the one-argument Enable work on; it has to agree with
	// the last glActiveTexture.
	GLuint active_texture_unit = 0;
	GLboolean shader_mode = GL_FALSE;
	std::vector<opengl_texture_unit> units;
};

struct opengl_client_texture_unit {
	GLboolean status = GL_FALSE;
	GLuint buffer = 0;
	GLint size = 4;
	GLenum type = GL_FLOAT;
	GLsizei stride = 0;
	const GLvoid* pointer = nullptr;
	bool reset_ptr = false;
	bool used_for_draw = false;
};

// Last known state of one generic vertex attribute. The enable switch and the pointer are tracked
// apart, because either may be known while the other isn't.
struct opengl_vertex_attrib_unit {
	GLboolean status = GL_FALSE;
	// The array buffer that was bound when the pointer was set; the pointer is an offset into it,
	// so equal offsets into different buffers don't match.
	GLuint buffer = 0;
	GLint size = 0;
	GLenum type = GL_FLOAT;
	GLboolean normalized = GL_FALSE;
	GLsizei stride = 0;
	const GLvoid* pointer = nullptr;
	// False until an enable or disable has been issued, so status can't be relied on before that.
	// ptr_init does the same for the pointer fields.
	bool status_init = false;
	bool ptr_init = false;
	// Set when the array buffer binding changes; it forces the next VertexAttribPointer through
	// even if the fields match.
	bool reset_ptr = false;
	// Meaningful between BindPointersBegin and BindPointersEnd.
	bool used_for_draw = false;
};

struct vertex_buffer_binding {
	GLuint buffer = 0;
	GLintptr offset = 0;
	GLsizei stride = 0;
	// While this is false the other fields are not compared, so the next BindVertexBuffer is
	// issued.
	bool valid_data = false;
};

class opengl_array_state {
  public:
	// Accepted uniform binding indices run from 0 to 5; a new binding point beyond that needs this
	// raised.
	static constexpr int NUM_UNIFORM_INDEX_BINDINGS = 6;

	void init(GLuint n_units);
	void EnableVertexAttrib(GLuint index);
	void DisableVertexAttrib(GLuint index);
	void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
	                         const GLvoid* pointer);
	void ResetVertexAttribs();
	void BindPointersBegin();
	void BindPointersEnd();
	void BindArrayBuffer(GLuint id);
	void BindElementBuffer(GLuint id);
	void BindTextureBuffer(GLuint id);
	void BindUniformBuffer(GLuint id);
	void BindUniformBufferBindingIndex(GLuint id, GLuint index);
	void BindVertexBuffer(GLuint bindingindex, GLuint buffer, GLintptr offset, GLsizei stride);
	void VertexArrayChanged();

	// Returns the last id bound through this class, even after VertexArrayChanged has marked it
	// invalid.
	GLuint GetArrayBuffer() const { return array_buffer; }

  private:
	std::vector<opengl_client_texture_unit> client_texture_units;
	// Keyed by attribute index. Entries appear on first use, so a missing one means the
	// attribute's state has not been tracked yet.
	std::map<GLuint, opengl_vertex_attrib_unit> vertex_attrib_units;
	GLuint array_buffer = 0;
	bool array_buffer_valid = false;
	GLuint element_array_buffer = 0;
	bool element_array_buffer_valid = false;
	GLuint texture_array_buffer = 0;
	GLuint uniform_buffer = 0;
	GLuint uniform_buffer_index_bindings[NUM_UNIFORM_INDEX_BINDINGS] = {};
	// The subscript is the binding index; BindVertexBuffer extends the vector when needed.
	std::vector<vertex_buffer_binding> vertex_buffer_bindings;
};

// Driver limits, read once by init so that later checks need no GL query. Until then the integer
// limits are 0.
class opengl_constant_state {
  public:
	void init();
	// A uniform range must start at a multiple of this: with an alignment of 256, data that would
	// begin at byte 300 has to move to 512.
	GLint GetUniformBufferOffsetAlignment() const { return _uniform_buffer_offset_alignment; }
	GLint GetMaxUniformBlockSize() const { return _max_uniform_block_size; }
	GLint GetMaxUniformBlockBindings() const { return _max_uniform_block_bindings; }
	GLfloat GetMaxAnisotropy() const { return _max_anisotropy; }

  private:
	GLint _uniform_buffer_offset_alignment = 0;
	GLint _max_uniform_block_size = 0;
	GLint _max_uniform_block_bindings = 0;
	// Stays -1 when anisotropic filtering isn't supported, so test the sign before using it as a
	// limit.
	GLfloat _max_anisotropy = -1.0f;
};

class opengl_state {
  public:
	using blend_pair = std::pair<GLenum, GLenum>;
	using framebuffer_pair = std::pair<GLuint, GLuint>;

	opengl_texture_state Texture;
	opengl_array_state Array;
	opengl_constant_state Constants;

	// Forces the context into the known start state and the cache to match.
	void init();

	// Each takes 1 (on), 0 (off) or -1 (query) and returns the state before the call.
	GLboolean Blend(GLint state = -1);
	GLboolean DepthTest(GLint state = -1);
	GLboolean ScissorTest(GLint state = -1);
	GLboolean StencilTest(GLint state = -1);
	GLboolean CullFace(GLint state = -1);
	GLboolean PolygonOffsetFill(GLint state = -1);
	GLboolean DepthMask(GLint state = -1);
	bool ClipDistance(GLint num, bool state);

	// Return the value in force after the call; GL_INVALID_ENUM only reads it.
	GLenum DepthFunc(GLenum new_val = GL_INVALID_ENUM);
	GLenum FrontFaceValue(GLenum new_val = GL_INVALID_ENUM);
	GLenum CullFaceValue(GLenum new_val = GL_INVALID_ENUM);

	bvec4 ColorMask(bool red, bool green, bool blue, bool alpha);
	void SetLineWidth(GLfloat width);
	void SetPolygonOffset(GLfloat factor, GLfloat units);
	void SetPolygonMode(GLenum face, GLenum mode);
	// Takes effect at the next SetAlphaBlendMode; blend factors already in force don't change.
	void SetCoverageAlpha(bool enable) { coverage_alpha = enable; }
	void StencilFunc(GLenum func, GLint ref, GLuint mask);
	void StencilMask(GLuint mask);
	void StencilOpSeparate(GLenum face, GLenum stencil_fail, GLenum depth_fail, GLenum depth_pass);
	void UseProgram(GLuint program);
	bool IsCurrentProgram(GLuint program) const { return current_program == program; }
	void BindVertexArray(GLuint vao);

	void BlendFunc(GLenum s_factor, GLenum d_factor);
	void BlendFuncSeparate(GLenum s_factor, GLenum d_factor, GLenum s_factor_alpha, GLenum d_factor_alpha);
	void BlendFunci(int buffer, GLenum s_factor, GLenum d_factor);
	void SetAlphaBlendMode(gr_alpha_blend mode);
	void SetAlphaBlendModei(int buffer, gr_alpha_blend mode);
	void SetZbufferType(gr_zbuffer_type type);

	void BindFrameBuffer(GLuint name, GLenum mode = GL_FRAMEBUFFER);
	void BindFrameBufferBoth(GLuint read, GLuint draw);
	void PushFramebufferState();
	void PopFramebufferState();
	bool ValidForFlip() const;
	// Returns the pair as read binding first, draw binding second.
	framebuffer_pair CurrentFramebuffer() const { return current_framebuffer; }

	GLenum GetPolygonMode() const { return polygon_mode_Mode; }
	GLfloat GetLineWidth() const { return line_width_Value; }
	GLuint GetCurrentProgram() const { return current_program; }

  private:
	// Static because it works on the field passed by reference. The result is the value that field
	// had on entry.
	static GLboolean switch_capability(GLboolean& cached, GLenum cap, GLint state);

	GLboolean blend_Status = GL_FALSE;
	GLboolean depthtest_Status = GL_FALSE;
	GLboolean scissortest_Status = GL_FALSE;
	GLboolean stenciltest_Status = GL_FALSE;
	GLboolean cullface_Status = GL_FALSE;
	GLboolean polygonoffsetfill_Status = GL_FALSE;
	GLboolean normalize_Status = GL_FALSE;
	GLboolean clipplane_Status[6] = {};
	bool clipdistance_Status[6] = {};
	GLboolean depthmask_Status = GL_FALSE;
	bvec4 colormask_Status;
	GLenum frontface_Value = GL_CCW;
	GLenum cullface_Value = GL_BACK;
	// GL_INVALID_ENUM in this pair means that the draw buffers no longer share one function, so
	// the next global blend call can't be skipped.
	blend_pair blendfunc_Value{GL_ONE, GL_ZERO};
	blend_pair blendfunc_alpha_Value{GL_ONE, GL_ZERO};
	bool coverage_alpha = false;
	// One pair per draw buffer, used for both colour and alpha. GL_INVALID_ENUM marks a buffer
	// whose colour and alpha factors differ.
	blend_pair buffer_blendfunc_Value[8];
	GLenum depthfunc_Value = GL_LESS;
	GLenum polygon_mode_Face = GL_FRONT_AND_BACK;
	GLenum polygon_mode_Mode = GL_FILL;
	GLfloat polygon_offset_Factor = 0.0f;
	GLfloat polygon_offset_Unit = 0.0f;
	GLfloat line_width_Value = 1.0f;
	GLenum stencilFunc = GL_ALWAYS;
	GLint stencilFuncRef = 0;
	// With all bits set, the stencil comparison uses the whole value.
	GLuint stencilFuncMask = ~0u;
	GLuint stencilMask = ~0u;
	GLenum stencilOpFrontStencilFail = GL_KEEP;
	GLenum stencilOpFrontDepthFail = GL_KEEP;
	GLenum stencilOpFrontPass = GL_KEEP;
	GLenum stencilOpBackStencilFail = GL_KEEP;
	GLenum stencilOpBackDepthFail = GL_KEEP;
	GLenum stencilOpBackPass = GL_KEEP;
	GLuint current_program = 0;
	framebuffer_pair current_framebuffer{0, 0};
	// Bindings saved by PushFramebufferState, newest last, so nested passes unwind in reverse
	// order.
	std::vector<framebuffer_pair> framebuffer_stack;
	GLuint current_vao = 0;
};

extern opengl_state GL_state;
