/*
 * Owns the GL buffer objects and vertex arrays behind geometry, uniforms and model transforms,
 * turns materials into GL state, and issues indexed model draws. A buffer handle is an index into
 * one table of records, which maps it to a GL name, target, usage and current size. A model draw
 * selects the shader and fixed state from its material, binds maps to set texture units, then
 * binds the vertex array and its buffers before the draw call. Buffer, texture and vertex array
 * binds go through GL_state, so code that changes a binding directly must tell that cache. A
 * persistently mapped buffer has to be created, given its storage once, mapped, and then flushed
 * after writes.
 */
#include "graphics/opengl/gropengltnl.h"

#include <unordered_map>
#include <vector>

#include "cmdline/cmdline.h"
#include "graphics/matrix.h"
#include "graphics/model_draw_run.h"
#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglshadow.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/shader_types.h"
#include "graphics/uniforms.h"
#include "lighting/lighting.h"

namespace {

// Bookkeeping for one GL buffer. A buffer_id of 0 marks a deleted record, size is the byte size of
// the current store (0 until data is first supplied), and texture is non-zero only for a buffer
// that is also viewed through a buffer texture.
struct opengl_buffer_object {
	GLuint buffer_id = 0;
	GLenum type = GL_ARRAY_BUFFER;
	GLenum gl_usage = GL_STATIC_DRAW;
	BufferUsageHint usage = BufferUsageHint::Static;
	size_t size = 0;
	GLuint texture = 0;
};

// Handles index this table, so records are not erased or reordered one at a time; deletion blanks
// the record in place. Adding a buffer may reallocate the vector, so a reference from record()
// must not be kept across a creation.
std::vector<opengl_buffer_object> GL_buffer_objects;
gr_buffer_handle Transform_buffer_handle;
// One vertex array per distinct layout. It holds the attribute formats, while
// opengl_bind_vertex_layout supplies the vertex and index buffers at each use, so meshes with
// equal layouts share an entry.
std::unordered_map<vertex_layout, GLuint> Stored_vertex_arrays;

// How one vertex component feeds the shader: size counts scalars and may exceed 4, in which case
// the component spreads over consecutive locations starting at attribute.
struct opengl_vertex_bind {
	GLint size;
	GLenum data_type;
	GLboolean normalized;
	int attribute;
};

// Indexed directly by the component's format_type, so the rows must keep the order of that enum.
// Alternative forms of the same input share a location, as the three position rows do with 0.
// MATRIX4 has 16 floats and so takes locations 8 to 11; a new attribute must not reuse those.
const opengl_vertex_bind GL_array_binding_data[] = {
    {4, GL_FLOAT, GL_FALSE, 0},         // POSITION4
    {3, GL_FLOAT, GL_FALSE, 0},         // POSITION3
    {2, GL_FLOAT, GL_FALSE, 0},         // POSITION2
    {3, GL_UNSIGNED_BYTE, GL_TRUE, 1},  // COLOR3
    {4, GL_UNSIGNED_BYTE, GL_TRUE, 1},  // COLOR4
    {4, GL_FLOAT, GL_FALSE, 1},         // COLOR4F
    {2, GL_FLOAT, GL_FALSE, 2},         // TEX_COORD2
    {4, GL_FLOAT, GL_FALSE, 2},         // TEX_COORD4
    {3, GL_FLOAT, GL_FALSE, 3},         // NORMAL
    {4, GL_FLOAT, GL_FALSE, 4},         // TANGENT
    {1, GL_FLOAT, GL_FALSE, 5},         // MODEL_ID
    {1, GL_FLOAT, GL_FALSE, 6},         // RADIUS
    {3, GL_FLOAT, GL_FALSE, 7},         // UVEC
    {16, GL_FLOAT, GL_FALSE, 8},        // MATRIX4
};

// Decides which buffers enter the GL_vertex_data_in total; uniform and texture buffers stay out of
// it. Growth and deletion must use the same test or the total would drift.
bool counts_as_geometry(GLenum type) { return type == GL_ARRAY_BUFFER || type == GL_ELEMENT_ARRAY_BUFFER; }

// Turns a handle into its record after checking validity and range. A deleted buffer still passes
// both checks, because its slot remains, and comes back with buffer_id 0.
opengl_buffer_object& record(gr_buffer_handle handle)
{
	Assertion(handle.isValid(), "handle.isValid()");
	Assertion(static_cast<size_t>(handle.value()) < GL_buffer_objects.size(),
	          "(size_t)handle.value() < GL_buffer_objects.size()");
	return GL_buffer_objects[static_cast<size_t>(handle.value())];
}

} // namespace

// Bytes currently held in vertex and index stores, not a count of bytes uploaded: resizing a 1000
// byte buffer to 1500 raises it by 500.
size_t GL_vertex_data_in = 0;

// Generates a GL name and appends its record; the new last index becomes the handle. No store is
// allocated yet, so the size stays 0 until gr_opengl_update_buffer_data runs.
gr_buffer_handle opengl_create_buffer_object(GLenum type, GLenum gl_usage, BufferUsageHint usage)
{
	if (usage == BufferUsageHint::PersistentMapping) {
		Assertion(GL_extensions.buffer_storage, "Persistent mapping is not supported by this OpenGL implementation!");
	}
	opengl_buffer_object buffer;
	glGenBuffers(1, &buffer.buffer_id);
	buffer.type = type;
	buffer.gl_usage = gl_usage;
	buffer.usage = usage;
	GL_buffer_objects.push_back(buffer);
	return gr_buffer_handle(static_cast<int>(GL_buffer_objects.size() - 1));
}

// Maps the engine's type and usage enums to GL ones and registers the buffer. The unnamed last
// parameter has no effect here.
gr_buffer_handle gr_opengl_create_buffer(BufferType type, BufferUsageHint usage, bool)
{
	GLenum gl_type = GL_ARRAY_BUFFER;
	switch (type) {
	case BufferType::Vertex: gl_type = GL_ARRAY_BUFFER; break;
	case BufferType::Index: gl_type = GL_ELEMENT_ARRAY_BUFFER; break;
	case BufferType::Uniform: gl_type = GL_UNIFORM_BUFFER; break;
	default: Error(LOCATION, "Unhandled enum value %d!", static_cast<int>(type)); break;
	}
	GLenum gl_usage = GL_STATIC_DRAW;
	switch (usage) {
	case BufferUsageHint::Static: gl_usage = GL_STATIC_DRAW; break;
	case BufferUsageHint::Dynamic: gl_usage = GL_DYNAMIC_DRAW; break;
	case BufferUsageHint::Streaming: gl_usage = GL_STREAM_DRAW; break;
	// Persistent buffers get their store from glBufferStorageEXT, which takes flags instead of a
	// usage hint, so this value is not passed to GL.
	case BufferUsageHint::PersistentMapping: gl_usage = 0; break;
	default: Error(LOCATION, "Unhandled enum value %d!", static_cast<int>(usage)); break;
	}
	return opengl_create_buffer_object(gl_type, gl_usage, usage);
}

// Binds to the target the buffer was created with, through the state cache. The element array
// binding belongs to the bound vertex array object, so binding an index buffer here also changes
// the current vertex array.
void opengl_bind_buffer_object(gr_buffer_handle handle)
{
	const opengl_buffer_object& buffer = record(handle);
	switch (buffer.type) {
	case GL_ARRAY_BUFFER: GL_state.Array.BindArrayBuffer(buffer.buffer_id); break;
	case GL_ELEMENT_ARRAY_BUFFER: GL_state.Array.BindElementBuffer(buffer.buffer_id); break;
	case GL_UNIFORM_BUFFER: GL_state.Array.BindUniformBuffer(buffer.buffer_id); break;
	case GL_TEXTURE_BUFFER: GL_state.Array.BindTextureBuffer(buffer.buffer_id); break;
	default: Int3(); break;
	}
}

// Returns the raw GL name for callers that bind it themselves, checking that a vertex buffer is
// not passed where an index buffer is expected, or the reverse.
GLuint opengl_buffer_get_id(GLenum expected_type, gr_buffer_handle handle)
{
	const opengl_buffer_object& buffer = record(handle);
	Assertion(buffer.type == expected_type, "Expected buffer type did not match the actual buffer type!");
	return buffer.buffer_id;
}

// Replaces the whole store, and thereby sets the buffer's size. A null data pointer allocates the
// bytes with undefined contents.
void gr_opengl_update_buffer_data(gr_buffer_handle handle, size_t size, const void* data)
{
	Assertion(size > 0, "Buffer updates must include some data!");
	opengl_buffer_object& buffer = record(handle);
	opengl_bind_buffer_object(handle);
	if (buffer.usage == BufferUsageHint::PersistentMapping) {
		// Storage made by glBufferStorageEXT is immutable, so a persistent buffer may come through
		// here once; a recorded size other than 0 means it already has its store.
		Assertion(buffer.size == 0, "Tried to resize a buffer for persistent mapping! This is not allowed.");
		Assertion(GL_extensions.buffer_storage, "Persistent mapping was used when it wasn't supported!");
		glBufferStorageEXT(buffer.type, static_cast<GLsizeiptr>(size), data, GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT_EXT);
	} else {
		glBufferData(buffer.type, static_cast<GLsizeiptr>(size), data, buffer.gl_usage);
	}
	if (counts_as_geometry(buffer.type)) {
		// Adding the new size before removing the old one keeps the unsigned total from dipping
		// below zero.
		GL_vertex_data_in += size;
		GL_vertex_data_in -= buffer.size;
	}
	buffer.size = size;
}

// Rewrites part of an existing store without changing its size. The range may end exactly at the
// end: in a 256 byte buffer, 56 bytes at offset 200 are written, while 57 bytes there are refused
// and the store is left alone.
void gr_opengl_update_buffer_data_offset(gr_buffer_handle handle, size_t offset, size_t size, const void* data)
{
	const opengl_buffer_object& buffer = record(handle);
	Assertion(buffer.usage != BufferUsageHint::PersistentMapping, "Persistently mapped buffers may not be updated!");
	// Writing past the store is a GL error that would silently drop the data: refuse it loudly.
	if (offset + size > buffer.size) {
		mprintf(("Buffer update of %zu bytes at %zu passes the %zu bytes of the buffer; ignored.\n", size, offset,
		         buffer.size));
		return;
	}
	opengl_bind_buffer_object(handle);
	glBufferSubData(buffer.type, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

// Maps the whole store for writing. The size comes from the record, so
// gr_opengl_update_buffer_data must have allocated the storage first. The persistent bit lets the
// pointer stay mapped while GL draws from the buffer.
void* gr_opengl_map_buffer(gr_buffer_handle handle)
{
	const opengl_buffer_object& buffer = record(handle);
	Assertion(buffer.usage == BufferUsageHint::PersistentMapping,
	          "Buffer mapping is only supported for persistently mapped buffers!");
	Assertion(GL_extensions.buffer_storage, "Persistent mapping is not available in this OpenGL context!");
	opengl_bind_buffer_object(handle);
	// Explicit flushing means writes through the pointer are only guaranteed to reach GL once
	// gr_opengl_flush_mapped_buffer covers their range.
	return glMapBufferRange(buffer.type, 0, static_cast<GLsizeiptr>(buffer.size),
	                        GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT_EXT | GL_MAP_FLUSH_EXPLICIT_BIT);
}

// Publishes writes made through the mapped pointer. GL counts the offset from the start of the
// mapped range; the mapping begins at byte 0, so it equals the offset in the buffer.
void gr_opengl_flush_mapped_buffer(gr_buffer_handle handle, size_t offset, size_t size)
{
	const opengl_buffer_object& buffer = record(handle);
	Assertion(buffer.usage == BufferUsageHint::PersistentMapping,
	          "Buffer mapping is only supported for persistently mapped buffers!");
	opengl_bind_buffer_object(handle);
	glFlushMappedBufferRange(buffer.type, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
}

// Frees the GL objects but keeps the slot, so other handles stay correct. Deleting the same handle
// twice is harmless, since the second call sees buffer_id 0, and a call after the table has been
// emptied returns at once.
void gr_opengl_delete_buffer(gr_buffer_handle handle)
{
	if (GL_buffer_objects.empty()) {
		return;
	}
	opengl_buffer_object& buffer = record(handle);
	if (buffer.buffer_id == 0) {
		return;
	}
	// GL drops the current context's bindings of a buffer when it is deleted. Unbinding through
	// the cache first keeps it from remembering a name that glGenBuffers may hand out again.
	switch (buffer.type) {
	case GL_ARRAY_BUFFER: GL_state.Array.BindArrayBuffer(0); break;
	case GL_ELEMENT_ARRAY_BUFFER: GL_state.Array.BindElementBuffer(0); break;
	case GL_UNIFORM_BUFFER: GL_state.Array.BindUniformBuffer(0); break;
	case GL_TEXTURE_BUFFER: GL_state.Array.BindTextureBuffer(0); break;
	default: Int3(); return;
	}
	// The buffer texture goes with its buffer, and the texture cache is told before the name is
	// released, for the same reason.
	if (buffer.texture != 0) {
		GL_state.Texture.Delete(buffer.texture);
		glDeleteTextures(1, &buffer.texture);
		buffer.texture = 0;
	}
	if (counts_as_geometry(buffer.type)) {
		GL_vertex_data_in -= buffer.size;
	}
	buffer.size = 0;
	glDeleteBuffers(1, &buffer.buffer_id);
	buffer.buffer_id = 0;
}

// Attaches a byte range of a uniform buffer to the binding point numbered by the block type. An
// invalid handle binds name 0, which detaches the point. GL requires the offset to be a multiple
// of the implementation's uniform buffer offset alignment; callers must provide that.
void gr_opengl_bind_uniform_buffer(uniform_block_type type, size_t offset, size_t size, gr_buffer_handle handle)
{
	GLuint name = 0;
	if (handle.isValid()) {
		const opengl_buffer_object& buffer = record(handle);
		Assertion(buffer.type == GL_UNIFORM_BUFFER, "Only uniform buffers are valid for this function!");
		name = buffer.buffer_id;
	}
	glBindBufferRange(GL_UNIFORM_BUFFER, static_cast<GLuint>(type), name, static_cast<GLintptr>(offset),
	                  static_cast<GLsizeiptr>(size));
	// glBindBufferRange also moves the generic binding: keep the cache truthful without a call.
	GL_state.Array.BindUniformBuffer(name);
}

// Creates the buffer that carries model transforms together with the texture through which shaders
// read it as RGBA32F texels.
void opengl_create_texture_buffer_object()
{
	opengl_check_for_errors("start of opengl_create_texture_buffer_object()");
	Transform_buffer_handle = opengl_create_buffer_object(GL_TEXTURE_BUFFER, GL_DYNAMIC_DRAW, BufferUsageHint::Dynamic);
	opengl_buffer_object& buffer = record(Transform_buffer_handle);
	glGenTextures(1, &buffer.texture);
	GL_state.Texture.SetActiveUnit(0);
	GL_state.Texture.SetTarget(GL_TEXTURE_BUFFER);
	GL_state.Texture.Enable(buffer.texture);
	// glTexBuffer needs a buffer object that exists, and a name from glGenBuffers becomes one when
	// first bound, which this call does. At 16 bytes a texel, the initial 100 bytes give 6 whole
	// texels; the first update of another size replaces the store.
	gr_opengl_update_buffer_data(Transform_buffer_handle, 100, nullptr);
	glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer.buffer_id);
	GL_state.Texture.Enable(0);
	GL_state.Texture.SetTarget(GL_TEXTURE_2D);
	opengl_check_for_errors("end of opengl_create_texture_buffer_object()");
}

GLuint opengl_get_transform_buffer_texture()
{
	return Transform_buffer_handle.isValid() ? record(Transform_buffer_handle).texture : 0;
}

// Uploads the transforms for the coming draws. Nothing happens for an empty upload or when the
// transform buffer does not exist.
void gr_opengl_update_transform_buffer(void* data, size_t size)
{
	if (!Transform_buffer_handle.isValid() || size == 0) {
		return;
	}
	const opengl_buffer_object& buffer = record(Transform_buffer_handle);
	// The texture views the buffer object, not its store: a frame of the same size rewrites the store
	// in place and keeps the view, where a new store would make the driver rebuild both.
	const bool same_size = buffer.size == size;
	// This must be taken before the upload, because gr_opengl_update_buffer_data overwrites the
	// recorded size and the test below would then match every time.
	if (same_size) {
		opengl_bind_buffer_object(Transform_buffer_handle);
		glBufferSubData(buffer.type, 0, static_cast<GLsizeiptr>(size), data);
	} else {
		gr_opengl_update_buffer_data(Transform_buffer_handle, size, data);
	}
	// glTexBuffer acts on the texture bound to the active unit, so the buffer texture has to be
	// bound first. Batched draws bind it again on unit 10, where their sampler looks.
	GL_state.Texture.Enable(0, GL_TEXTURE_BUFFER, buffer.texture);
	if (!same_size) {
		glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer.buffer_id);
	}
}

// Deletes by index and empties the table only afterwards, since each deletion looks its record up
// there. Already deleted slots are passed over. Invalidating the transform handle makes later
// transform updates return early and the texture query give 0.
void opengl_destroy_all_buffers()
{
	for (size_t i = 0; i < GL_buffer_objects.size(); ++i) {
		gr_opengl_delete_buffer(gr_buffer_handle(static_cast<int>(i)));
	}
	GL_buffer_objects.clear();
	Transform_buffer_handle = gr_buffer_handle::invalid();
}

size_t opengl_get_geometry_bytes() { return GL_vertex_data_in; }
size_t opengl_get_vertex_array_count() { return Stored_vertex_arrays.size(); }

// ---- Vertex arrays -----------------------------------------------------------------------------

void opengl_bind_vertex_array(const vertex_layout& layout)
{
	if (const auto it = Stored_vertex_arrays.find(layout); it != Stored_vertex_arrays.end()) {
		GL_state.BindVertexArray(it->second);
		return;
	}
	GLuint vao = 0;
	glGenVertexArrays(1, &vao);
	GL_state.BindVertexArray(vao);
	for (size_t i = 0; i < layout.get_num_vertex_components(); ++i) {
		const vertex_format_data* component = layout.get_vertex_component(i);
		// The binding table has no rows from MOTION4 onwards, so this test also keeps the lookup
		// below within the array.
		if (component->format_type >= vertex_format_data::MOTION4) {
			continue;
		}
		const opengl_vertex_bind& bind = GL_array_binding_data[component->format_type];
		const auto binding = static_cast<GLuint>(component->buffer_number);
		// A location holds at most 4 scalars, so larger components are cut into steps of 4 floats,
		// or 16 bytes. A MATRIX4 at offset 12 gives locations 8, 9, 10 and 11 at offsets 12, 28,
		// 44 and 60; a NORMAL takes one pass with 3 scalars.
		for (GLint k = 0, remaining = bind.size; remaining > 0; ++k, remaining -= 4) {
			const auto location = static_cast<GLuint>(bind.attribute + k);
			glEnableVertexAttribArray(location);
			glVertexAttribFormat(location, std::min(remaining, 4), bind.data_type, bind.normalized,
			                     static_cast<GLuint>(component->offset + 16 * static_cast<size_t>(k)));
			glVertexAttribBinding(location, binding);
		}
		if (component->divisor != 0) {
			// The divisor belongs to the binding, not to the attribute, so it applies to every
			// component read from the same buffer number.
			glVertexBindingDivisor(binding, static_cast<GLuint>(component->divisor));
		}
	}
	Stored_vertex_arrays.emplace(layout, vao);
}

// The vertex array must be bound first: both the vertex buffer binding and the element buffer are
// stored in whichever array is current. Only binding 0 is filled, with base_offset as the byte
// where its vertices begin.
void opengl_bind_vertex_layout(vertex_layout& layout, GLuint vertex_buffer, GLuint index_buffer, size_t base_offset)
{
	opengl_bind_vertex_array(layout);
	GL_state.Array.BindVertexBuffer(0, vertex_buffer, static_cast<GLintptr>(base_offset),
	                                static_cast<GLsizei>(layout.get_vertex_stride(0)));
	GL_state.Array.BindElementBuffer(index_buffer);
}

void opengl_tnl_buffers_init()
{
	GL_buffer_objects.clear();
	GL_vertex_data_in = 0;
}

void opengl_tnl_vertex_arrays_shutdown()
{
	for (auto& entry : Stored_vertex_arrays) {
		glDeleteVertexArrays(1, &entry.second);
	}
	Stored_vertex_arrays.clear();
	// GL falls back to array 0 when the bound array is deleted. Binding GL_vao gives later code a
	// live array and moves the cache off the deleted names.
	GL_state.BindVertexArray(GL_vao);
}

// ---- Materials ---------------------------------------------------------------------------------

GLenum opengl_convert_comparison(ComparisionFunction func)
{
	switch (func) {
	case ComparisionFunction::Never: return GL_NEVER;
	case ComparisionFunction::Always: return GL_ALWAYS;
	case ComparisionFunction::Less: return GL_LESS;
	case ComparisionFunction::Greater: return GL_GREATER;
	case ComparisionFunction::Equal: return GL_EQUAL;
	case ComparisionFunction::NotEqual: return GL_NOTEQUAL;
	case ComparisionFunction::LessOrEqual: return GL_LEQUAL;
	case ComparisionFunction::GreaterOrEqual: return GL_GEQUAL;
	default: Error(LOCATION, "Unhandled comparision function value %d!", static_cast<int>(func)); return GL_ALWAYS;
	}
}

// Besides translating the value, this reports an unknown operation and falls back to GL_KEEP,
// which leaves the stencil contents alone.
GLenum opengl_convert_stencil_op(StencilOperation op)
{
	switch (op) {
	case StencilOperation::Keep: return GL_KEEP;
	case StencilOperation::Zero: return GL_ZERO;
	case StencilOperation::Replace: return GL_REPLACE;
	case StencilOperation::Increment: return GL_INCR;
	case StencilOperation::IncrementWrap: return GL_INCR_WRAP;
	case StencilOperation::Decrement: return GL_DECR;
	case StencilOperation::DecrementWrap: return GL_DECR_WRAP;
	case StencilOperation::Invert: return GL_INVERT;
	default: Error(LOCATION, "Unhandled enum value %d encountered!", static_cast<int>(op)); return GL_KEEP;
	}
}

// Applies a material to GL. The shader comes first because the clipping check and the default
// material uniforms below depend on Current_shader. Model materials pass false for both switches
// and handle their maps and clip distance themselves.
void opengl_tnl_set_material(material* material_info, bool set_base_map, bool set_clipping)
{
	const int shader_handle = material_info->get_shader_handle();
	Assertion(shader_handle >= 0, "shader_handle >= 0");
	opengl_shader_set_current(shader_handle);
	const int base_map = material_info->get_texture_map(TM_BASE_TYPE);
	const vec4 color = material_info->get_color();

	// With separate blend modes per colour buffer, blending is enabled if at least one buffer
	// needs it; buffers set to ALPHA_BLEND_NONE still get their own mode.
	if (material_info->has_buffer_blend_modes()) {
		bool any = false;
		for (int i = 0; i < NUM_BUFFER_BLENDS; ++i) {
			const gr_alpha_blend mode = material_info->get_blend_mode(i);
			GL_state.SetAlphaBlendModei(i, mode);
			any = any || mode != ALPHA_BLEND_NONE;
		}
		GL_state.Blend(any ? 1 : 0);
	} else {
		GL_state.SetAlphaBlendMode(material_info->get_blend_mode());
	}
	GL_state.SetZbufferType(material_info->get_depth_mode());
	gr_set_cull(material_info->get_cull_mode() ? 1 : 0);
	gr_zbias(material_info->get_depth_bias());
	gr_set_fill_mode(material_info->get_fill_mode());
	gr_opengl_set_texture_addressing(material_info->get_texture_addressing());

	if (set_clipping) {
		if (material_info->is_clipped()) {
			Assertion(Current_shader->shader == SDR_TYPE_MODEL || Current_shader->shader == SDR_TYPE_DEFAULT_MATERIAL,
			          "Clip planes are not supported by this shader!");
			GL_state.ClipDistance(0, true);
		} else {
			GL_state.ClipDistance(0, false);
		}
	}

	GL_state.StencilMask(material_info->get_stencil_mask());
	const auto& func = material_info->get_stencil_func();
	GL_state.StencilFunc(opengl_convert_comparison(func.compare), func.ref, func.mask);
	const auto& front = material_info->get_front_stencil_op();
	GL_state.StencilOpSeparate(GL_FRONT, opengl_convert_stencil_op(front.stencilFailOperation),
	                           opengl_convert_stencil_op(front.depthFailOperation),
	                           opengl_convert_stencil_op(front.successOperation));
	const auto& back = material_info->get_back_stencil_op();
	GL_state.StencilOpSeparate(GL_BACK, opengl_convert_stencil_op(back.stencilFailOperation),
	                           opengl_convert_stencil_op(back.depthFailOperation),
	                           opengl_convert_stencil_op(back.successOperation));
	GL_state.StencilTest(material_info->is_stencil_enabled() ? 1 : 0);

	const bvec4& mask = material_info->get_color_mask();
	GL_state.ColorMask(mask.x, mask.y, mask.z, mask.w);

	// Animation frames are layers of one array texture, so the lookup also returns the layer the
	// shader must read. It stays 0 without a texture.
	std::uint32_t array_index = 0;
	bool textured = false;
	if (set_base_map && base_map >= 0) {
		float u = 1.0f, v = 1.0f;
		textured = gr_opengl_tcache_set(base_map, material_info->get_texture_type(), &u, &v, &array_index, 0) != 0;
		if (!textured) {
			mprintf(("WARNING: Error setting bitmap texture (%i)!\n", base_map));
		}
	}
	if (Current_shader->shader == SDR_TYPE_DEFAULT_MATERIAL) {
		// If the base map was not requested or could not be set, the shader is told to draw
		// untextured and use the colour, so it does not sample whatever unit 0 last held.
		opengl_shader_set_default_material(base_map >= 0 && textured,
		                                   material_info->get_texture_type() == TCACHE_TYPE_AABITMAP, &color,
		                                   material_info->get_color_scale(), array_index,
		                                   material_info->get_clip_plane());
	}
}

// Adds to the common material state what the model shader needs: winding, clip distance, sampler
// units and maps. The unit numbers given to the samplers must agree with the units the maps are
// bound to further down.
void opengl_tnl_set_model_material(model_material* material_info)
{
	opengl_tnl_set_material(material_info, false, false);
	if (GL_state.CullFace()) {
		// Front faces are clockwise on the normal target (rendering_to_texture is -1) and
		// counter-clockwise when drawing into a texture. It is set only with culling on, which the
		// material call above has just decided.
		GL_state.FrontFaceValue(gr_screen.rendering_to_texture == -1 ? GL_CW : GL_CCW);
	}
	Assertion(Current_shader->shader == SDR_TYPE_MODEL, "Current_shader->shader == SDR_TYPE_MODEL");
	GL_state.ClipDistance(0, material_info->is_clipped());
	auto& uniforms = Current_shader->program->Uniforms;

	// Shadow casting draws skip the surface maps and their samplers; the transform sampler after
	// this block is still set for them.
	if (!material_info->is_shadow_casting()) {
		const unsigned int flags = material_info->get_shader_runtime_early_flags() | material_info->get_shader_runtime_flags();
		// With the large shader capability the samplers are assigned whatever the flags say;
		// otherwise only those behind the material's flags are.
		const bool all = gr_opengl_is_capable(gr_capability::CAPABILITY_LARGE_SHADER);
		if (all || (flags & MODEL_SDR_FLAG_DIFFUSE)) {
			uniforms.setTextureUniform("sBasemap", 0);
		}
		if (all || (flags & MODEL_SDR_FLAG_GLOW)) {
			uniforms.setTextureUniform("sGlowmap", 1);
		}
		if (all || (flags & MODEL_SDR_FLAG_SPEC)) {
			uniforms.setTextureUniform("sSpecmap", 2);
		}
		if (all || (flags & MODEL_SDR_FLAG_NORMAL)) {
			uniforms.setTextureUniform("sNormalmap", 4);
		}
		if (all || (flags & MODEL_SDR_FLAG_AMBIENT)) {
			uniforms.setTextureUniform("sAmbientmap", 6);
		}
		if (all || (flags & MODEL_SDR_FLAG_MISC)) {
			uniforms.setTextureUniform("sMiscmap", 7);
		}
		uniforms.setTextureUniform("sFramebuffer", 9);
		// The shadow samplers are of their own types: they must never share a unit with the maps.
		if (all || (flags & MODEL_SDR_FLAG_SHADOWS)) {
			uniforms.setTextureUniform("shadow_map", 8);
			uniforms.setTextureUniform("shadow_map_raw", 11);
		}
		// Forward-lit draws read the shadow map themselves, so it is bound here. The same depth
		// texture goes on units 8 and 11, the second time with its own sampler object, which lets
		// the shader read it in two ways at once.
		if ((flags & MODEL_SDR_FLAG_SHADOWS) && !(flags & MODEL_SDR_FLAG_DEFERRED) && Shadow_map_depth_texture != 0) {
			GL_state.Texture.Enable(8, GL_TEXTURE_2D_ARRAY, Shadow_map_depth_texture);
			if (Shadow_map_raw_sampler != 0) {
				GL_state.Texture.Enable(11, GL_TEXTURE_2D_ARRAY, Shadow_map_depth_texture, Shadow_map_raw_sampler);
			}
		}

		bool spec_gloss = false;
		// Pairs of bitmap handle and texture unit. A negative handle means the material lacks that
		// map, and its unit keeps its earlier binding.
		const int maps[][2] = {{material_info->get_texture_map(TM_BASE_TYPE), 0},
		                       {material_info->get_texture_map(TM_GLOW_TYPE), 1},
		                       {material_info->get_specular_map(&spec_gloss), 2},
		                       {material_info->get_texture_map(TM_NORMAL_TYPE), 4},
		                       {material_info->get_texture_map(TM_HEIGHT_TYPE), 5},
		                       {material_info->get_texture_map(TM_AMBIENT_TYPE), 6},
		                       {material_info->get_texture_map(TM_MISC_TYPE), 7}};
		for (const auto& map : maps) {
			if (map[0] >= 0) {
				float u = 1.0f, v = 1.0f;
				std::uint32_t index = 0;
				gr_opengl_tcache_set(map[0], TCACHE_TYPE_NORMAL, &u, &v, &index, map[1]);
			}
		}
		// The scene composite is not drawn into yet: effects that sample it see transparent black.
		if (material_info->get_animated_effect() > 0) {
			GL_state.Texture.Enable(9, GL_TEXTURE_2D, Framebuffer_fallback_texture_id);
		}
	}
	// The transform sampler is declared whatever the flags: it must never share unit 0 with the
	// array samplers, which GL refuses at the draw.
	uniforms.setTextureUniform("transform_tex", 10);
	// Batched draws fetch their transforms from the buffer texture, so
	// gr_opengl_update_transform_buffer has to fill it before they are issued.
	if (material_info->is_batched()) {
		GL_state.Texture.Enable(10, GL_TEXTURE_BUFFER, opengl_get_transform_buffer_texture());
	}
}

void opengl_tnl_set_material_nanovg(nanovg_material* material_info)
{
	opengl_tnl_set_material(material_info, true, true);
	Current_shader->program->Uniforms.setTextureUniform("nvg_tex", 0);
}

// ---- Model draws -------------------------------------------------------------------------------

namespace {

// What the last model draw set up; read only while a run continues, when it is still alive.
struct model_draw_setup {
	const model_material* material = nullptr;
	const indexed_vertex_source* source = nullptr;
	const vertex_buffer* buffer = nullptr;
};
// Its pointers are compared by address and not followed, so a new object at a reused address would
// look unchanged outside a run; that is why Gr_model_draw_run_continues is tested first.
model_draw_setup Last_model_draw;

} // namespace

// Draws one texture group, texi, of a model buffer. Material setup is skipped while a run
// continues, so whoever sets Gr_model_draw_run_continues must ensure that the materials are alike
// and that nothing else has changed GL state since the previous draw.
void gr_opengl_render_model(model_material* material_info, indexed_vertex_source* vert_source, vertex_buffer* bufferp,
                            size_t texi)
{
	Verify(bufferp != nullptr);
	opengl_check_for_errors("start of render_buffer()");
	buffer_data* datap = &bufferp->tex_buf[texi];
	GL_state.Texture.SetShaderMode(GL_TRUE);
	// Within a run the previous draw's state is still in force: setting an alike material again,
	// or the same vertex arrays, would change nothing.
	const bool continues = Gr_model_draw_run_continues && Last_model_draw.material != nullptr;
	if (!continues) {
		opengl_tnl_set_model_material(material_info);
	}

	Assertion(vert_source != nullptr && vert_source->Vbuffer_handle.isValid(),
	          "The vertex data must be located in a GPU buffer!");
	Assertion(vert_source->Ibuffer_handle.isValid(), "The index values must be located in a GPU buffer!");
	// Even inside a run, another source or vertex buffer needs its own layout and buffers; a
	// different texi alone does not, since it only changes the index range.
	if (!continues || Last_model_draw.source != vert_source || Last_model_draw.buffer != bufferp) {
		opengl_bind_vertex_layout(bufferp->layout, opengl_buffer_get_id(GL_ARRAY_BUFFER, vert_source->Vbuffer_handle),
		                          opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, vert_source->Ibuffer_handle), 0);
	}
	Last_model_draw = {material_info, vert_source, bufferp};
	const GLenum index_type = (datap->flags & VB_FLAG_WIDE_INDICES) ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
	// With an element buffer bound, GL takes this pointer as a byte offset into it, here the
	// source's offset plus that of the group.
	const auto* offset = reinterpret_cast<const void*>(vert_source->Index_offset + datap->index_offset);
	// GL adds this to each index after fetching it: with a base of 1000, index 5 reads vertex
	// 1005. It lets models packed in one vertex buffer keep indices that start at 0.
	const auto base_vertex = static_cast<GLint>(vert_source->Base_vertex_offset + bufferp->vertex_num_offset);
	if (Cmdline_drawelements) {
		glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(datap->n_verts), index_type, offset, base_vertex);
	} else {
		// i_first and i_last bound the raw indices, before base_vertex is added. An index outside
		// that range breaks the promise made to GL and gives undefined results.
		glDrawRangeElementsBaseVertex(GL_TRIANGLES, datap->i_first, datap->i_last, static_cast<GLsizei>(datap->n_verts),
		                              index_type, offset, base_vertex);
	}
	GL_state.Texture.SetShaderMode(GL_FALSE);
	opengl_check_for_errors("end of render_buffer()");
}
