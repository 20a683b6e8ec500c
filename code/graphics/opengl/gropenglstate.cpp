/*
 * Carries out the state changes: a setter either issues the GL call and updates its record, or
 * returns early because the record already holds the value. The record is trusted and not read
 * back, so a raw GL call on the same state, or a deleted object whose id is still recorded, can
 * make a later setter skip a call that is needed. Where one call upsets other recorded state, that
 * state is marked unknown: BindVertexArray invalidates buffer bindings, BindArrayBuffer marks
 * attribute pointers for reissue, and the blend functions store GL_INVALID_ENUM. The blend and
 * depth modes are built from the smaller setters.
 */
#include "graphics/opengl/gropenglstate.h"

#include <cmath>

#include "graphics/opengl/gropenglinternal.h"

opengl_state GL_state;

// ---- Texture units -----------------------------------------------------------------------------

void opengl_texture_state::default_values(GLuint unit)
{
	// Leaves this unit active without noting it in active_texture_unit; init() ends with
	// SetActiveUnit(0) to bring the two back together.
	glActiveTexture(GL_TEXTURE0 + unit);
	glBindTexture(GL_TEXTURE_2D, 0);
	glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
	units[unit].texture_target = GL_TEXTURE_2D;
	units[unit].texture_id = 0;
}

// Sizes the unit table, so it has to run before other methods index units, and it needs a current
// GL context.
void opengl_texture_state::init(GLuint n_units)
{
	Assertion(n_units > 0, "n_units > 0");
	units.assign(n_units, opengl_texture_unit{});
	for (GLuint i = 0; i < n_units; ++i) {
		units[i].enabled = GL_FALSE;
		units[i].bound_sampler = 0;
		default_values(i);
	}
	SetActiveUnit(0);
}

void opengl_texture_state::SetActiveUnit(GLuint unit)
{
	// An out-of-range unit falls back to unit 0 after the debug break, so the active index stays
	// usable as a subscript.
	if (unit >= units.size()) {
		Int3();
		unit = 0;
	}
	glActiveTexture(GL_TEXTURE0 + unit);
	active_texture_unit = unit;
}

// GL keeps a separate binding per target on each unit, but the record holds just one. The old
// target is therefore unbound before switching, and texture_id becomes 0 so that the Enable that
// follows can't match an id that belonged to the old target.
void opengl_texture_state::SetTarget(GLenum target)
{
	opengl_texture_unit& u = units[active_texture_unit];
	if (u.texture_target == target) {
		return;
	}
	if (u.texture_id != 0) {
		glBindTexture(u.texture_target, 0);
		u.texture_id = 0;
	}
	glActiveTexture(GL_TEXTURE0 + active_texture_unit);
	u.texture_target = target;
}

// Works on the active unit and its current target, so SetActiveUnit and SetTarget come first.
// Binding the texture already there returns early and leaves the sampler as it is.
void opengl_texture_state::Enable(GLuint texture_id)
{
	opengl_texture_unit& u = units[active_texture_unit];
	if (u.texture_id == texture_id) {
		return;
	}
	glBindTexture(u.texture_target, texture_id);
	u.texture_id = texture_id;
	// A bound sampler overrides the texture's own filtering and compare settings, so one left from
	// the previous texture must not carry over to this one.
	BindSampler(active_texture_unit, 0);
}

// glBindSampler takes the unit as an argument, so the active unit is neither needed nor changed.
void opengl_texture_state::BindSampler(GLuint unit, GLuint sampler)
{
	Assertion(unit < units.size(), "Invalid texture unit value!");
	if (units[unit].bound_sampler == sampler) {
		return;
	}
	glBindSampler(unit, sampler);
	units[unit].bound_sampler = sampler;
}

void opengl_texture_state::Enable(GLuint unit, GLenum target, GLuint texture_id, GLuint sampler)
{
	Assertion(unit < units.size(), "Invalid texture unit value!");
	const opengl_texture_unit& u = units[unit];
	// On a full match the active unit is not switched, so a caller can't count on this unit being
	// active after the call.
	if (u.texture_target == target && u.texture_id == texture_id && u.bound_sampler == sampler) {
		return;
	}
	// The order matters: SetTarget and the one-argument Enable act on the active unit, and Enable
	// resets the sampler to 0 when it binds, so the wanted sampler goes last.
	SetActiveUnit(unit);
	SetTarget(target);
	Enable(texture_id);
	BindSampler(unit, sampler);
}

// Clears the texture from the units and their records; the caller still has to call
// glDeleteTextures. With unit 3 active and the texture on units 1 and 3, both are cleared and unit
// 0 ends up active; had unit 2 been active, it would be active again afterwards.
void opengl_texture_state::Delete(GLuint texture_id)
{
	if (texture_id == 0) {
		Int3();
		return;
	}
	GLuint remembered = active_texture_unit;
	for (GLuint i = 0; i < units.size(); ++i) {
		if (units[i].texture_id != texture_id) {
			continue;
		}
		glActiveTexture(GL_TEXTURE0 + i);
		glBindTexture(units[i].texture_target, 0);
		units[i].texture_id = 0;
		active_texture_unit = i;
		BindSampler(i, 0);
		if (i == remembered) {
			remembered = 0;
		}
	}
	SetActiveUnit(remembered);
}

// ---- Buffers and vertex attributes -------------------------------------------------------------

void opengl_array_state::init(GLuint n_units)
{
	client_texture_units.assign(n_units, opengl_client_texture_unit{});
	vertex_attrib_units.clear();
	vertex_buffer_bindings.clear();
	array_buffer = element_array_buffer = texture_array_buffer = uniform_buffer = 0;
	// With the flags false, the first array and element buffer binds are issued even for id 0. The
	// texture and uniform bindings have no such flag, so a first bind of 0 is skipped.
	array_buffer_valid = element_array_buffer_valid = false;
	for (auto& binding : uniform_buffer_index_bindings) {
		binding = 0;
	}
}

void opengl_array_state::EnableVertexAttrib(GLuint index)
{
	opengl_vertex_attrib_unit& u = vertex_attrib_units[index];
	// Set before the early return: an attribute that is already on must still count as used, or
	// BindPointersEnd would switch it off.
	u.used_for_draw = true;
	// A record just created by the map lookup has status_init false, so the first call for an
	// attribute reaches GL whatever status says.
	if (u.status_init && u.status == GL_TRUE) {
		return;
	}
	glEnableVertexAttribArray(index);
	u.status = GL_TRUE;
	u.status_init = true;
}

void opengl_array_state::DisableVertexAttrib(GLuint index)
{
	opengl_vertex_attrib_unit& u = vertex_attrib_units[index];
	if (u.status_init && u.status == GL_FALSE) {
		return;
	}
	glDisableVertexAttribArray(index);
	u.status = GL_FALSE;
	u.status_init = true;
}

void opengl_array_state::VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                             GLsizei stride, const GLvoid* pointer)
{
	opengl_vertex_attrib_unit& u = vertex_attrib_units[index];
	// glVertexAttribPointer also captures the array buffer bound at that moment, so the buffer is
	// compared too. reset_ptr overrules a full match: after binding another buffer and then the
	// first one again, the next pointer call is still issued.
	if (!u.reset_ptr && u.ptr_init && u.normalized == normalized && u.pointer == pointer && u.size == size &&
	    u.stride == stride && u.type == type && u.buffer == array_buffer) {
		return;
	}
	glVertexAttribPointer(index, size, type, normalized, stride, pointer);
	u.size = size;
	u.type = type;
	u.normalized = normalized;
	u.stride = stride;
	u.pointer = pointer;
	u.buffer = array_buffer;
	u.reset_ptr = false;
	u.ptr_init = true;
}

// Switches off attributes that are on or whose state is unknown, then forgets the records, so the
// next enable and pointer calls are issued afresh.
void opengl_array_state::ResetVertexAttribs()
{
	for (auto& entry : vertex_attrib_units) {
		if (!entry.second.status_init || entry.second.status == GL_TRUE) {
			glDisableVertexAttribArray(entry.first);
		}
	}
	vertex_attrib_units.clear();
}

// Opens a bracket closed by BindPointersEnd. Attributes enabled in between are marked as used, and
// the end disables the rest: if the last draw used 0, 1 and 2 and this one enables 0 and 1,
// attribute 2 goes off.
void opengl_array_state::BindPointersBegin()
{
	for (auto& unit : client_texture_units) {
		unit.used_for_draw = false;
	}
	for (auto& entry : vertex_attrib_units) {
		entry.second.used_for_draw = false;
	}
}

void opengl_array_state::BindPointersEnd()
{
	for (auto& entry : vertex_attrib_units) {
		if (!entry.second.used_for_draw) {
			DisableVertexAttrib(entry.first);
		}
	}
}

void opengl_array_state::BindArrayBuffer(GLuint id)
{
	if (array_buffer_valid && array_buffer == id) {
		return;
	}
	glBindBuffer(GL_ARRAY_BUFFER, id);
	array_buffer = id;
	array_buffer_valid = true;
	// Recorded pointers were set against some earlier binding, so they are marked for reissue the
	// next time they are set.
	for (auto& unit : client_texture_units) {
		unit.reset_ptr = true;
	}
	for (auto& entry : vertex_attrib_units) {
		entry.second.reset_ptr = true;
	}
}

// Unlike BindArrayBuffer, no pointers are marked: attribute pointers don't depend on the element
// buffer.
void opengl_array_state::BindElementBuffer(GLuint id)
{
	if (element_array_buffer_valid && element_array_buffer == id) {
		return;
	}
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
	element_array_buffer = id;
	element_array_buffer_valid = true;
}

// This binding belongs to the context and not to the vertex array object, so VertexArrayChanged
// leaves it alone and no valid flag is needed.
void opengl_array_state::BindTextureBuffer(GLuint id)
{
	if (texture_array_buffer == id) {
		return;
	}
	glBindBuffer(GL_TEXTURE_BUFFER, id);
	texture_array_buffer = id;
}

void opengl_array_state::BindUniformBuffer(GLuint id)
{
	if (uniform_buffer == id) {
		return;
	}
	glBindBuffer(GL_UNIFORM_BUFFER, id);
	uniform_buffer = id;
}

void opengl_array_state::BindUniformBufferBindingIndex(GLuint id, GLuint index)
{
	Assertion(index < NUM_UNIFORM_INDEX_BINDINGS, "Uniform buffer binding index %u is out of range!", index);
	if (uniform_buffer_index_bindings[index] == id) {
		return;
	}
	glBindBufferBase(GL_UNIFORM_BUFFER, index, id);
	uniform_buffer_index_bindings[index] = id;
}

void opengl_array_state::BindVertexBuffer(GLuint bindingindex, GLuint buffer, GLintptr offset, GLsizei stride)
{
	// Grows the table on demand. Going from size 1 to binding index 3 adds entries 1 to 3 with
	// valid_data false, so their first bind is issued even if the values equal the defaults.
	if (vertex_buffer_bindings.size() <= bindingindex) {
		vertex_buffer_bindings.resize(bindingindex + 1);
	}
	vertex_buffer_binding& b = vertex_buffer_bindings[bindingindex];
	if (b.valid_data && b.buffer == buffer && b.offset == offset && b.stride == stride) {
		return;
	}
	glBindVertexBuffer(bindingindex, buffer, offset, stride);
	b = {buffer, offset, stride, true};
}

// The element buffer and the vertex buffer bindings are part of a vertex array object, so the
// recorded ones describe the previous object. Dropping the array buffer as well forces the next
// BindArrayBuffer through, and that marks the attribute pointers for reissue.
void opengl_array_state::VertexArrayChanged()
{
	array_buffer_valid = false;
	element_array_buffer_valid = false;
	for (auto& b : vertex_buffer_bindings) {
		b.valid_data = false;
	}
}

// ---- Limits ------------------------------------------------------------------------------------

void opengl_constant_state::init()
{
	glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &_uniform_buffer_offset_alignment);
	glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &_max_uniform_block_size);
	glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &_max_uniform_block_bindings);
	// The query is valid only with the extension; otherwise -1 tells callers that there is no
	// anisotropic filtering.
	if (GL_extensions.texture_filter_anisotropic) {
		glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &_max_anisotropy);
	} else {
		_max_anisotropy = -1.0f;
	}
}

// ---- The state record --------------------------------------------------------------------------

void opengl_state::init()
{
	// The setters skip a value equal to the recorded one, so a GL call here and the field beside
	// it have to be changed together. The Texture, Array and Constants members have their own init
	// methods, which this one doesn't call.
	glDisable(GL_BLEND);
	blend_Status = GL_FALSE;
	glDisable(GL_DEPTH_TEST);
	depthtest_Status = GL_FALSE;
	glDisable(GL_SCISSOR_TEST);
	scissortest_Status = GL_FALSE;
	glDisable(GL_CULL_FACE);
	cullface_Status = GL_FALSE;
	glDisable(GL_POLYGON_OFFSET_FILL);
	polygonoffsetfill_Status = GL_FALSE;
	glDisable(GL_STENCIL_TEST);
	stenciltest_Status = GL_FALSE;
	polygon_offset_Factor = polygon_offset_Unit = 0.0f;
	normalize_Status = GL_FALSE;
	for (int i = 0; i < 6; ++i) {
		clipplane_Status[i] = GL_FALSE;
		clipdistance_Status[i] = false;
	}
	glDepthMask(GL_FALSE);
	depthmask_Status = GL_FALSE;
	glFrontFace(GL_CCW);
	frontface_Value = GL_CCW;
	glCullFace(GL_BACK);
	cullface_Value = GL_BACK;
	glBlendFunc(GL_ONE, GL_ZERO);
	// glBlendFunc applies to colour and alpha of all draw buffers, so the alpha pair and the
	// per-buffer pairs are set along with the global one.
	blendfunc_Value = blendfunc_alpha_Value = {GL_ONE, GL_ZERO};
	for (auto& pair : buffer_blendfunc_Value) {
		pair = {GL_ONE, GL_ZERO};
	}
	glDepthFunc(GL_LESS);
	depthfunc_Value = GL_LESS;
	// Read from the context instead of being set, so the record starts from whatever width is in
	// force.
	glGetFloatv(GL_LINE_WIDTH, &line_width_Value);
	glUseProgram(0);
	current_program = 0;
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	current_framebuffer = {0, 0};
	// Saved bindings from before the reset would be stale, so a later pop must not find them.
	framebuffer_stack.clear();
	glStencilFunc(GL_ALWAYS, 0, ~0u);
	stencilFunc = GL_ALWAYS;
	stencilFuncRef = 0;
	stencilFuncMask = ~0u;
	glStencilMask(~0u);
	stencilMask = ~0u;
	glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
	stencilOpFrontStencilFail = stencilOpFrontDepthFail = stencilOpFrontPass = GL_KEEP;
	stencilOpBackStencilFail = stencilOpBackDepthFail = stencilOpBackPass = GL_KEEP;
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	colormask_Status = bvec4{};
	current_vao = 0;
	coverage_alpha = false;
	polygon_mode_Mode = GL_FILL;
}

// Shared body of the on/off setters; cached is a reference to the caller's field. Returning the
// earlier state allows save and restore: gr_opengl_shadow_map_start calls DepthMask(GL_TRUE), gets
// GL_FALSE if writes were off, and passes that back after its clear.
GLboolean opengl_state::switch_capability(GLboolean& cached, GLenum cap, GLint state)
{
	const GLboolean before = cached;
	// The setters' default argument of -1 ends here, as a query that changes nothing.
	if (state < 0) {
		return before;
	}
	// Values above 1 trip the assertion and are then taken as on.
	if (state > 1) {
		Assertion(state == GL_TRUE, "state == GL_TRUE");
		state = 1;
	}
	const GLboolean wanted = state ? GL_TRUE : GL_FALSE;
	if (wanted == cached) {
		return before;
	}
	if (cap == GL_NONE) {
		glDepthMask(wanted);
	} else if (wanted) {
		glEnable(cap);
	} else {
		glDisable(cap);
	}
	cached = wanted;
	return before;
}

GLboolean opengl_state::Blend(GLint state) { return switch_capability(blend_Status, GL_BLEND, state); }
GLboolean opengl_state::DepthTest(GLint state) { return switch_capability(depthtest_Status, GL_DEPTH_TEST, state); }
GLboolean opengl_state::ScissorTest(GLint state)
{
	return switch_capability(scissortest_Status, GL_SCISSOR_TEST, state);
}
GLboolean opengl_state::StencilTest(GLint state)
{
	return switch_capability(stenciltest_Status, GL_STENCIL_TEST, state);
}
GLboolean opengl_state::CullFace(GLint state) { return switch_capability(cullface_Status, GL_CULL_FACE, state); }
GLboolean opengl_state::PolygonOffsetFill(GLint state)
{
	return switch_capability(polygonoffsetfill_Status, GL_POLYGON_OFFSET_FILL, state);
}
// GL_NONE stands for the depth mask, which has its own call.
GLboolean opengl_state::DepthMask(GLint state) { return switch_capability(depthmask_Status, GL_NONE, state); }

// Has no query form, unlike the other switches. The recorded state follows the request even when
// the extension is absent; only the GL call is left out.
bool opengl_state::ClipDistance(GLint num, bool state)
{
	Assertion(num >= 0 && num < 6, "Clip distance index %d is out of range!", num);
	const bool before = clipdistance_Status[num];
	if (before != state && GL_extensions.clip_cull_distance) {
		if (state) {
			glEnable(GL_CLIP_DISTANCE0_EXT + num);
		} else {
			glDisable(GL_CLIP_DISTANCE0_EXT + num);
		}
	}
	clipdistance_Status[num] = state;
	return before;
}

// Because the new value is returned, not the old one, a caller that wants to restore the setting
// has to read it with no argument before changing it.
GLenum opengl_state::DepthFunc(GLenum new_val)
{
	if (new_val != GL_INVALID_ENUM && new_val != depthfunc_Value) {
		glDepthFunc(new_val);
		depthfunc_Value = new_val;
	}
	return depthfunc_Value;
}

GLenum opengl_state::FrontFaceValue(GLenum new_val)
{
	if (new_val != GL_INVALID_ENUM && new_val != frontface_Value) {
		glFrontFace(new_val);
		frontface_Value = new_val;
	}
	return frontface_Value;
}

GLenum opengl_state::CullFaceValue(GLenum new_val)
{
	if (new_val != GL_INVALID_ENUM && new_val != cullface_Value) {
		glCullFace(new_val);
		cullface_Value = new_val;
	}
	return cullface_Value;
}

// Returns the mask from before the call, so the result can be passed back, component by component,
// to restore it.
bvec4 opengl_state::ColorMask(bool red, bool green, bool blue, bool alpha)
{
	const bvec4 before = colormask_Status;
	if (before.x != red || before.y != green || before.z != blue || before.w != alpha) {
		glColorMask(red, green, blue, alpha);
		colormask_Status = bvec4{red, green, blue, alpha};
	}
	return before;
}

void opengl_state::SetLineWidth(GLfloat width)
{
	// A NaN never counts as equal, so a NaN width, given or recorded, leads to a GL call.
	if (width == line_width_Value && !std::isnan(width) && !std::isnan(line_width_Value)) {
		return;
	}
	glLineWidth(width);
	line_width_Value = width;
}

// The values take effect only while PolygonOffsetFill is on; this call doesn't switch it.
void opengl_state::SetPolygonOffset(GLfloat factor, GLfloat units)
{
	if (factor == polygon_offset_Factor && units == polygon_offset_Unit) {
		return;
	}
	glPolygonOffset(factor, units);
	polygon_offset_Factor = factor;
	polygon_offset_Unit = units;
}

// OpenGL ES has no polygon mode: the request is only remembered.
void opengl_state::SetPolygonMode(GLenum face, GLenum mode)
{
	polygon_mode_Face = face;
	polygon_mode_Mode = mode;
}

void opengl_state::StencilFunc(GLenum func, GLint ref, GLuint mask)
{
	if (func == stencilFunc && ref == stencilFuncRef && mask == stencilFuncMask) {
		return;
	}
	glStencilFunc(func, ref, mask);
	stencilFunc = func;
	stencilFuncRef = ref;
	stencilFuncMask = mask;
}

void opengl_state::StencilMask(GLuint mask)
{
	if (mask == stencilMask) {
		return;
	}
	glStencilMask(mask);
	stencilMask = mask;
}

void opengl_state::StencilOpSeparate(GLenum face, GLenum stencil_fail, GLenum depth_fail, GLenum depth_pass)
{
	// Both faces are handled as two separate calls because each has its own record; if only the
	// back differs, only the back is sent to GL.
	if (face == GL_FRONT_AND_BACK) {
		StencilOpSeparate(GL_FRONT, stencil_fail, depth_fail, depth_pass);
		StencilOpSeparate(GL_BACK, stencil_fail, depth_fail, depth_pass);
		return;
	}
	const bool front = face == GL_FRONT;
	// References to the chosen face's three fields, so the assignments at the end update the
	// record itself. A face other than GL_FRONT is taken as the back here.
	GLenum& sf = front ? stencilOpFrontStencilFail : stencilOpBackStencilFail;
	GLenum& df = front ? stencilOpFrontDepthFail : stencilOpBackDepthFail;
	GLenum& dp = front ? stencilOpFrontPass : stencilOpBackPass;
	if (sf == stencil_fail && df == depth_fail && dp == depth_pass) {
		return;
	}
	glStencilOpSeparate(front ? GL_FRONT : GL_BACK, stencil_fail, depth_fail, depth_pass);
	sf = stencil_fail;
	df = depth_fail;
	dp = depth_pass;
}

void opengl_state::UseProgram(GLuint program)
{
	if (current_program == program) {
		return;
	}
	glUseProgram(program);
	current_program = program;
}

void opengl_state::BindVertexArray(GLuint vao)
{
	if (current_vao == vao) {
		return;
	}
	glBindVertexArray(vao);
	current_vao = vao;
	// Runs only after a real switch; on the early return the recorded buffer bindings still
	// describe the bound object.
	Array.VertexArrayChanged();
}

void opengl_state::BlendFunc(GLenum s_factor, GLenum d_factor) { BlendFuncSeparate(s_factor, d_factor, s_factor, d_factor); }

void opengl_state::BlendFuncSeparate(GLenum s_factor, GLenum d_factor, GLenum s_factor_alpha, GLenum d_factor_alpha)
{
	const blend_pair color{s_factor, d_factor};
	const blend_pair alpha{s_factor_alpha, d_factor_alpha};
	// Both pairs must match. After BlendFunci the colour pair is GL_INVALID_ENUM, so this test
	// fails and the global call is issued again.
	if (blendfunc_Value == color && blendfunc_alpha_Value == alpha) {
		return;
	}
	if (color == alpha) {
		glBlendFunc(s_factor, d_factor);
		// The global call overwrites the function of each draw buffer. If BlendFunci gave buffer 2
		// GL_ONE, GL_ONE, a following BlendFunc(GL_ONE, GL_ZERO) puts that buffer and its record
		// back too.
		for (auto& pair : buffer_blendfunc_Value) {
			pair = color;
		}
	} else {
		glBlendFuncSeparate(s_factor, d_factor, s_factor_alpha, d_factor_alpha);
		for (auto& pair : buffer_blendfunc_Value) {
			// A per-buffer record holds one pair and can't express separate alpha factors, so it
			// is marked unknown and the next BlendFunci is issued.
			pair = {GL_INVALID_ENUM, GL_INVALID_ENUM};
		}
	}
	blendfunc_Value = color;
	blendfunc_alpha_Value = alpha;
}

void opengl_state::BlendFunci(int buffer, GLenum s_factor, GLenum d_factor)
{
	// Valid buffers are 0 to 7, the size of buffer_blendfunc_Value.
	Assertion(buffer >= 0 && buffer < 8, "Unsupported index %d specified for buffer blend mode!", buffer);
	const blend_pair wanted{s_factor, d_factor};
	if (buffer_blendfunc_Value[buffer] == wanted) {
		return;
	}
	glBlendFunci(static_cast<GLuint>(buffer), s_factor, d_factor);
	buffer_blendfunc_Value[buffer] = wanted;
	// The global pair no longer describes every buffer: the next global call must be issued.
	blendfunc_Value = {GL_INVALID_ENUM, GL_INVALID_ENUM};
}

namespace {

bool blend_factors(gr_alpha_blend mode, GLenum& src, GLenum& dst)
{
	switch (mode) {
	case ALPHA_BLEND_NONE:
		src = GL_ONE, dst = GL_ZERO;
		return true;
	case ALPHA_BLEND_ADDITIVE:
		src = GL_ONE, dst = GL_ONE;
		return true;
	case ALPHA_BLEND_ALPHA_ADDITIVE:
		src = GL_SRC_ALPHA, dst = GL_ONE;
		return true;
	case ALPHA_BLEND_ALPHA_BLEND_ALPHA:
		src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA;
		return true;
	case ALPHA_BLEND_ALPHA_BLEND_SRC_COLOR:
		src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_COLOR;
		return true;
	case ALPHA_BLEND_PREMULTIPLIED:
		src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
		return true;
	default:
		return false;
	}
}

} // namespace

void opengl_state::SetAlphaBlendMode(gr_alpha_blend mode)
{
	GLenum src = GL_ONE, dst = GL_ZERO;
	if (blend_factors(mode, src, dst)) {
		// With coverage_alpha on, the target's alpha gathers coverage. Additive modes keep the
		// destination alpha (factors 0 and 1), since they add light without covering; the others
		// combine it, so source 0.5 over destination 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
		if (!coverage_alpha) {
			BlendFunc(src, dst);
		} else if (mode == ALPHA_BLEND_ADDITIVE || mode == ALPHA_BLEND_ALPHA_ADDITIVE) {
			BlendFuncSeparate(src, dst, GL_ZERO, GL_ONE);
		} else {
			BlendFuncSeparate(src, dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		}
	}
	// An unknown mode keeps the previous factors but still turns blending on.
	Blend(mode != ALPHA_BLEND_NONE ? 1 : 0);
}

// Sets the factors of one buffer and leaves GL_BLEND and coverage_alpha out of it.
// ALPHA_BLEND_NONE still works while blending is on, because GL_ONE, GL_ZERO simply copies the
// source.
void opengl_state::SetAlphaBlendModei(int buffer, gr_alpha_blend mode)
{
	GLenum src = GL_ONE, dst = GL_ZERO;
	if (blend_factors(mode, src, dst)) {
		BlendFunci(buffer, src, dst);
	}
}

void opengl_state::SetZbufferType(gr_zbuffer_type type)
{
	switch (type) {
	case ZBUFFER_TYPE_NONE:
		DepthFunc(GL_ALWAYS);
		DepthMask(0);
		break;
	case ZBUFFER_TYPE_READ:
		DepthFunc(GL_LESS);
		DepthMask(0);
		break;
	case ZBUFFER_TYPE_WRITE:
		// Writing without testing uses GL_ALWAYS with the test left on, because GL writes no depth
		// at all while the depth test is disabled.
		DepthFunc(GL_ALWAYS);
		DepthMask(1);
		break;
	case ZBUFFER_TYPE_FULL:
		DepthFunc(GL_LESS);
		DepthMask(1);
		break;
	default:
		break;
	}
	// An unknown type keeps the earlier function and mask but enables the test.
	DepthTest(type != ZBUFFER_TYPE_NONE ? 1 : 0);
}

// In the recorded pair, first is the read binding and second the draw binding. With {3, 0}
// recorded, binding 3 to GL_FRAMEBUFFER is still issued because the draw side differs, and the
// record becomes {3, 3}.
void opengl_state::BindFrameBuffer(GLuint name, GLenum mode)
{
	switch (mode) {
	case GL_READ_FRAMEBUFFER:
		if (current_framebuffer.first != name) {
			glBindFramebuffer(GL_READ_FRAMEBUFFER, name);
			current_framebuffer.first = name;
		}
		break;
	case GL_DRAW_FRAMEBUFFER:
		if (current_framebuffer.second != name) {
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
			current_framebuffer.second = name;
		}
		break;
	case GL_FRAMEBUFFER:
		if (current_framebuffer.first != name || current_framebuffer.second != name) {
			glBindFramebuffer(GL_FRAMEBUFFER, name);
			current_framebuffer = {name, name};
		}
		break;
	default:
		Error(LOCATION, "Invalid BindFrameBuffer mode %d!", static_cast<int>(mode));
		break;
	}
}

void opengl_state::BindFrameBufferBoth(GLuint read, GLuint draw)
{
	BindFrameBuffer(read, GL_READ_FRAMEBUFFER);
	BindFrameBuffer(draw, GL_DRAW_FRAMEBUFFER);
}

// Saves the two bindings and changes nothing in GL; the caller binds its own framebuffer next and
// later calls PopFramebufferState once.
void opengl_state::PushFramebufferState() { framebuffer_stack.push_back(current_framebuffer); }

// Restores the read and draw bindings only. Viewport, scissor and other state are up to the
// caller, as in gr_opengl_shadow_map_end.
void opengl_state::PopFramebufferState()
{
	Assertion(!framebuffer_stack.empty(), "Tried to pop the framebuffer state stack while it was empty!");
	if (framebuffer_stack.empty()) {
		return;
	}
	const framebuffer_pair saved = framebuffer_stack.back();
	framebuffer_stack.pop_back();
	BindFrameBufferBoth(saved.first, saved.second);
}

// True only when each push has been popped and both bindings are the default framebuffer, so a
// forgotten pop shows up here as false.
bool opengl_state::ValidForFlip() const
{
	return framebuffer_stack.empty() && current_framebuffer.first == 0 && current_framebuffer.second == 0;
}
