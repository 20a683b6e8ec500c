/*
 * Lets libRocket draw through the engine's graphics and bitmap calls. The handles given to
 * libRocket stand for heap objects, Texture and CompiledGeometry, which live until the matching
 * release call. Immediate drawing reuses two streaming buffers while compiled geometry has static
 * buffers of its own; both end in renderGeometry(), which adds the render offset. Textures come
 * from files, inline PNG data, existing bitmaps or raw pixels, and getBitmapNum() reduces them all
 * to the bitmap number to draw.
 */
#include "tqxui/RocketRenderingInterface.h"

#include "cfile/cfile.h"
#include "graphics/material.h"
#include "mod_table/mod_table.h"
#include "osapi/osapi.h"
#include "pngutils/pngutils.h"
#include "tqxui/interfaces.h"
#include "tracing/tracing.h"

#include <SDL.h>

#include <cstring>

using namespace Rocket::Core;

namespace tqxui {

namespace {

// On a match, rest is the offset just past the prefix; otherwise it keeps its old value.
bool starts_with(const String& s, const char* prefix, size_t& rest)
{
	const size_t n = std::strlen(prefix);
	if (s.compare(0, n, prefix) != 0) {
		return false;
	}
	rest = n;
	return true;
}

} // namespace

// Creates buffers, so the graphics system must be running before this object is built.
RocketRenderingInterface::RocketRenderingInterface()
{
	vertex_stream_buffer = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Streaming);
	index_stream_buffer = gr_create_buffer(BufferType::Index, BufferUsageHint::Streaming);
	layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(Vertex), offsetof(Vertex, position));
	layout.add_vertex_component(vertex_format_data::COLOR4, sizeof(Vertex), offsetof(Vertex, colour));
	layout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(Vertex), offsetof(Vertex, tex_coord));
}

RocketRenderingInterface::~RocketRenderingInterface()
{
	// The function pointer may be unset, in which case there is nothing to call.
	if (gr_screen.gf_delete_buffer) {
		if (vertex_stream_buffer.isValid()) {
			gr_screen.gf_delete_buffer(vertex_stream_buffer);
		}
		if (index_stream_buffer.isValid()) {
			gr_screen.gf_delete_buffer(index_stream_buffer);
		}
	}
}

// Handle 0 means untextured and gives -1. For an animation the number is the current frame's
// bitmap, so ask again for each draw instead of keeping it.
int RocketRenderingInterface::getBitmapNum(TextureHandle handle)
{
	if (handle == 0) {
		return -1;
	}
	auto tex = get_texture(handle);
	return tex->is_animation ? tex->animation.bitmap_id : tex->bm_handle;
}

void RocketRenderingInterface::renderGeometry(gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer,
                                              int num_elements, int bitmap, const Vector2f& translation)
{
	interface_material material;
	// Moves the document to its place on screen: a translation of 10 with a render offset of 100
	// draws at 110.
	const vec2d offset{translation.x + renderOffset.x, translation.y + renderOffset.y};
	material_set_rocket_interface(&material, bitmap, offset, horizontal_swipe_offset);
	gr_render_rocket_primitives(&material, PRIM_TYPE_TRIS, &layout, num_elements, vertex_buffer, index_buffer);
}

// Each call overwrites the shared streaming buffers, so their contents serve this one draw only.
void RocketRenderingInterface::RenderGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                              TextureHandle texture, const Vector2f& translation)
{
	graphics::DebugScope scope("libRocket::RenderGeometry");
	tracing::complete::ScopedCompleteEvent trace(tracing::RocketRenderGeometry);
	if (gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(vertex_stream_buffer, sizeof(Vertex) * num_vertices, vertices);
		gr_screen.gf_update_buffer_data(index_stream_buffer, sizeof(int) * num_indices, indices);
	}
	renderGeometry(vertex_stream_buffer, index_stream_buffer, num_indices, getBitmapNum(texture), translation);
}

// Uploads the geometry once for repeated drawing. The object and its two buffers belong to the
// returned handle until ReleaseCompiledGeometry().
CompiledGeometryHandle RocketRenderingInterface::CompileGeometry(Vertex* vertices, int num_vertices, int* indices,
                                                                 int num_indices, TextureHandle texture)
{
	graphics::DebugScope scope("libRocket::CompileGeometry");
	tracing::complete::ScopedCompleteEvent trace(tracing::RocketCompileGeometry);
	auto geom = new CompiledGeometry();
	geom->vertex_buffer = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	geom->index_buffer = gr_create_buffer(BufferType::Index, BufferUsageHint::Static);
	if (gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(geom->vertex_buffer, sizeof(Vertex) * num_vertices, vertices);
		gr_screen.gf_update_buffer_data(geom->index_buffer, sizeof(int) * num_indices, indices);
	}
	geom->num_elements = num_indices;
	// The texture is only referenced, not owned, so it must not be released while this geometry is
	// still drawn.
	geom->texture = get_texture(texture);
	return reinterpret_cast<CompiledGeometryHandle>(geom);
}

void RocketRenderingInterface::RenderCompiledGeometry(CompiledGeometryHandle geometry, const Vector2f& translation)
{
	graphics::DebugScope scope("libRocket::RenderCompiledGeometry");
	tracing::complete::ScopedCompleteEvent trace(tracing::RocketRenderCompiledGeometry);
	auto geom = reinterpret_cast<CompiledGeometry*>(geometry);
	// The bitmap is looked up at each draw, so compiled geometry follows an animated texture from
	// frame to frame.
	renderGeometry(geom->vertex_buffer, geom->index_buffer, geom->num_elements,
	               getBitmapNum(get_texture_handle(geom->texture)), translation);
}

// Frees the buffers and the object but leaves the texture alone, since libRocket releases that
// separately.
void RocketRenderingInterface::ReleaseCompiledGeometry(CompiledGeometryHandle geometry)
{
	graphics::DebugScope scope("libRocket::ReleaseCompiledGeometry");
	auto geom = reinterpret_cast<CompiledGeometry*>(geometry);
	if (gr_screen.gf_delete_buffer) {
		if (geom->vertex_buffer.isValid()) {
			gr_screen.gf_delete_buffer(geom->vertex_buffer);
		}
		if (geom->index_buffer.isValid()) {
			gr_screen.gf_delete_buffer(geom->index_buffer);
		}
	}
	delete geom;
}

// Switching off lifts the clip at once. Switching on only sets the flag; the rectangle follows
// through SetScissorRegion().
void RocketRenderingInterface::EnableScissorRegion(bool enable)
{
	graphics::DebugScope scope("libRocket::EnableScissorRegion");
	if (!enable) {
		gr_reset_clip();
	}
	clipping_active = enable;
}

void RocketRenderingInterface::SetScissorRegion(int x, int y, int width, int height)
{
	graphics::DebugScope scope("libRocket::SetScissorRegion");
	// A region given while clipping is off is dropped, not kept for later.
	if (clipping_active) {
		// Shifted by the same render offset as the geometry, so that clip and drawing line up. The
		// values are already screen pixels and need no resizing.
		gr_set_clip(static_cast<int>(x + renderOffset.x), static_cast<int>(y + renderOffset.y), width, height,
		            GR_RESIZE_NONE);
	}
}

// Accepts a file path, "data:image/png;base64,..." with the picture inside, or
// "data:image/bmpman,42" for a bitmap that is already loaded. The handle is set only on success.
bool RocketRenderingInterface::LoadTexture(TextureHandle& texture_handle, Vector2i& texture_dimensions,
                                           const String& source)
{
	graphics::DebugScope scope("libRocket::LoadTexture");
	tracing::complete::ScopedCompleteEvent trace(tracing::RocketLoadTexture);
	size_t rest = 0;
	if (!starts_with(source, "data:image/", rest)) {
		TQX_string name;
		int dir_type = CF_TYPE_ANY;
		if (!RocketFileInterface::getCFilePath(source, name, dir_type)) {
			return false;
		}
		// The loaders below get the bare name and look for the file type themselves: "icon.png" is
		// passed as "icon".
		const auto dot = name.rfind('.');
		if (dot != TQX_string::npos) {
			name.resize(dot);
		}
		auto tex = std::make_unique<Texture>();
		// An animation is tried first; only if none loads is the name taken as a still image.
		if (generic_anim_init_and_stream(&tex->animation, name.c_str(), BM_TYPE_NONE,
		                                 TQXUI_loads_hi_res_animations) == 0) {
			tex->is_animation = true;
			texture_dimensions = {tex->animation.width, tex->animation.height};
			// Ownership passes to the handle here. On the failure paths the unique_ptr still frees
			// the object.
			texture_handle = get_texture_handle(tex.release());
			return true;
		}
		const int bm = bm_load_either(name.c_str(), nullptr, nullptr, nullptr, false, dir_type);
		if (bm < 0) {
			return false;
		}
		int w = 0, h = 0;
		bm_get_info(bm, &w, &h);
		tex->bm_handle = bm;
		texture_dimensions = {w, h};
		texture_handle = get_texture_handle(tex.release());
		return true;
	}

	const String data = source.substr(rest);
	if (starts_with(data, "png;base64,", rest)) {
		const TQX_string b64 = data.substr(rest);
		int w = 0, h = 0, bpp = 0;
		// Reads only the size first, so that it can be checked before memory is reserved for the
		// pixels.
		if (png_read_header(b64, &w, &h, &bpp) != PNG_ERROR_NONE) {
			return false;
		}
		// The header is outside data: a huge size must not turn into a huge allocation.
		const int64_t pixels = int64_t(w) * int64_t(h);
		if (w <= 0 || h <= 0 || w > MAX_INLINE_IMAGE_SIDE || h > MAX_INLINE_IMAGE_SIDE ||
		    pixels > MAX_INLINE_IMAGE_PIXELS) {
			Rocket::Core::Log::Message(Rocket::Core::Log::LT_WARNING,
			                           "Inline PNG image of %d x %d pixels refused; at most %lld pixels are allowed.",
			                           w, h, static_cast<long long>(MAX_INLINE_IMAGE_PIXELS));
			return false;
		}
		// Decoded as 32-bit, four bytes a pixel: 64 x 32 needs 8192 bytes.
		const size_t size = static_cast<size_t>(pixels) * 4;
		std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]());
		bpp = 32;
		if (png_read_bitmap(b64, buffer.get(), &bpp, size) != PNG_ERROR_NONE) {
			return false;
		}
		texture_dimensions = {w, h};
		// GenerateTexture() makes its own copy, so the local buffer may go when this returns.
		return GenerateTexture(texture_handle, buffer.get(), texture_dimensions);
	}
	if (starts_with(data, "bmpman,", rest)) {
		const char* text = data.c_str() + rest;
		const int handle = static_cast<int>(std::strtol(text, nullptr, 10));
		// The number comes from a document: a slot that does not hold it is refused, not asserted.
		if (!bm_is_valid(handle)) {
			return false;
		}
		auto entry = bm_get_entry(handle);
		// The slot can be in use by a different bitmap by now; comparing the full handle detects
		// that.
		if (entry->handle != handle) {
			return false;
		}
		// Counts this texture as one more user, to balance the bm_release() in ReleaseTexture();
		// without it that call would use up the original owner's reference.
		++entry->load_count;
		int w = 0, h = 0;
		bm_get_info(handle, &w, &h);
		auto tex = new Texture();
		tex->bm_handle = handle;
		texture_dimensions = {w, h};
		texture_handle = get_texture_handle(tex);
		return true;
	}
	return false;
}

// Expects four bytes a pixel in source, which may be freed once this returns.
bool RocketRenderingInterface::GenerateTexture(TextureHandle& texture_handle, const uint8_t* source,
                                               const Vector2i& source_dimensions)
{
	graphics::DebugScope scope("libRocket::GenerateTexture");
	tracing::complete::ScopedCompleteEvent trace(tracing::RocketGenerateTexture);
	if (source_dimensions.x <= 0 || source_dimensions.y <= 0) {
		return false;
	}
	const size_t size = size_t(source_dimensions.x) * size_t(source_dimensions.y) * 4;
	std::unique_ptr<uint8_t[]> data(new uint8_t[size]);
	std::memcpy(data.get(), source, size);
	const int bm = bm_create(32, source_dimensions.x, source_dimensions.y, data.get(), 0);
	if (bm < 0) {
		return false;
	}
	auto tex = new Texture();
	tex->bm_handle = bm;
	// The bitmap was created on this memory, so the texture keeps it. Moving the unique_ptr does
	// not change the address.
	tex->data = std::move(data);
	texture_handle = get_texture_handle(tex);
	return true;
}

// Releases the bitmap before deleting the texture, because the delete also frees the pixels that a
// generated bitmap was created on.
void RocketRenderingInterface::ReleaseTexture(TextureHandle texture)
{
	graphics::DebugScope scope("libRocket::ReleaseTexture");
	Assertion(texture != 0, "Invalid texture handle!");
	auto tex = get_texture(texture);
	if (tex->is_animation) {
		generic_anim_unload(&tex->animation);
	} else if (tex->bm_handle >= 0) {
		bm_release(tex->bm_handle);
	}
	delete tex;
}

float RocketRenderingInterface::GetPixelsPerInch()
{
	// The display scale is the drawable's size over the window's (1 on an unscaled display).
	float scale = 1.0f;
	// Without a window, or with a reported width of 0, the scale stays 1.
	if (auto window = os::getSDLMainWindow()) {
		int w = 0, h = 0, dw = 0, dh = 0;
		SDL_GetWindowSize(window, &w, &h);
		SDL_GL_GetDrawableSize(window, &dw, &dh);
		if (w > 0 && dw > 0) {
			scale = static_cast<float>(dw) / static_cast<float>(w);
		}
	}
	// A window 1600 wide with a drawable 3200 wide has scale 2 and gives 320.
	return 160.0f * scale;
}

// Moves an animated texture on by the given seconds; still images are ignored. The next
// getBitmapNum() then returns the new frame.
void RocketRenderingInterface::advanceAnimation(TextureHandle texture, float seconds)
{
	Assertion(texture != 0, "Invalid handle for setAnimationFrame");
	auto tex = get_texture(texture);
	if (!tex->is_animation) {
		return;
	}
	generic_extras extras;
	// Runs the normal animation step with drawing turned off, so only the time and the frame
	// advance and the position arguments do not matter.
	extras.draw = false;
	generic_anim_render(&tex->animation, seconds, -1, -1, false, &extras);
}

} // namespace tqxui
