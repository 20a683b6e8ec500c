/*
 * Declares the renderer that the document library calls through its RenderInterface virtuals, plus
 * extra calls for the engine's side: a drawing offset, a horizontal reveal limit and animation
 * stepping. The library sees textures as opaque handles; the two private casts turn them into
 * Texture pointers and back. Offset, reveal limit and clipping flag are kept between calls, so a
 * value set for one element stays until it is set again.
 */
#pragma once

// The document library's drawing on the engine renderer: compiled geometry in static buffers,
// immediate geometry through two shared streaming buffers, textures backed by engine bitmaps or
// streamed animations.

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "libs/rocket/Rocket/Core.h"

#include <limits>
#include <memory>

namespace tqxui {

class RocketRenderingInterface : public Rocket::Core::RenderInterface {
  public:
	// is_animation tells a streamed animation from a still bitmap, and -1 in bm_handle is the
	// value before a bitmap is assigned. data owns its bytes, so they are freed together with the
	// Texture.
	struct Texture {
		bool is_animation = false;
		generic_anim animation;
		int bm_handle = -1;
		std::unique_ptr<uint8_t[]> data;
	};
	// texture is a plain pointer: destroying this struct does not free the Texture.
	struct CompiledGeometry {
		gr_buffer_handle vertex_buffer;
		gr_buffer_handle index_buffer;
		int num_elements = -1;
		Texture* texture = nullptr;
	};

	RocketRenderingInterface();
	~RocketRenderingInterface() override;

	void RenderGeometry(Rocket::Core::Vertex* vertices, int num_vertices, int* indices, int num_indices,
	                    Rocket::Core::TextureHandle texture, const Rocket::Core::Vector2f& translation) override;
	Rocket::Core::CompiledGeometryHandle CompileGeometry(Rocket::Core::Vertex* vertices, int num_vertices,
	                                                     int* indices, int num_indices,
	                                                     Rocket::Core::TextureHandle texture) override;
	void RenderCompiledGeometry(Rocket::Core::CompiledGeometryHandle geometry,
	                            const Rocket::Core::Vector2f& translation) override;
	void ReleaseCompiledGeometry(Rocket::Core::CompiledGeometryHandle geometry) override;
	void EnableScissorRegion(bool enable) override;
	void SetScissorRegion(int x, int y, int width, int height) override;
	bool LoadTexture(Rocket::Core::TextureHandle& texture_handle, Rocket::Core::Vector2i& texture_dimensions,
	                 const Rocket::Core::String& source) override;
	bool GenerateTexture(Rocket::Core::TextureHandle& texture_handle, const uint8_t* source,
	                     const Rocket::Core::Vector2i& source_dimensions) override;
	void ReleaseTexture(Rocket::Core::TextureHandle texture) override;
	float GetPixelsPerInch() override;

	void setRenderOffset(const vec2d& offset) { renderOffset = offset; }
	const vec2d& getRenderOffset() const { return renderOffset; }
	// Document pixels right of this screen x are not drawn (the scrolling-text reveal).
	void setHorizontalSwipeOffset(float x) { horizontal_swipe_offset = x; }
	float getHorizontalSwipeOffset() const { return horizontal_swipe_offset; }
	// seconds is the time passed since the previous step, not a clock reading;
	// AnimationElement::OnUpdate passes the difference of two readings.
	void advanceAnimation(Rocket::Core::TextureHandle texture, float seconds);
	int getBitmapNum(Rocket::Core::TextureHandle texture);

	// Largest inline image accepted, in pixels; larger headers are refused before allocating.
	static constexpr int MAX_INLINE_IMAGE_SIDE = 16384;
	// The cast makes the product 64-bit. At 67,108,864 pixels, a 16384 by 4096 image just fits,
	// while 16384 by 16384 meets the side limit but not this one.
	static constexpr int64_t MAX_INLINE_IMAGE_PIXELS = int64_t(8192) * 8192;

  private:
	void renderGeometry(gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer, int num_elements,
	                    int bitmap, const Rocket::Core::Vector2f& translation);
	// The handle is the pointer's own bits with no lookup, so it must come from get_texture_handle
	// and its Texture must still exist.
	static Texture* get_texture(Rocket::Core::TextureHandle handle) { return reinterpret_cast<Texture*>(handle); }
	static Rocket::Core::TextureHandle get_texture_handle(Texture* texture)
	{
		return reinterpret_cast<Rocket::Core::TextureHandle>(texture);
	}

	bool clipping_active = false;
	vec2d renderOffset{0.0f, 0.0f};
	gr_buffer_handle vertex_stream_buffer;
	gr_buffer_handle index_stream_buffer;
	vertex_layout layout;
	// Infinity means no limit, since every finite x lies left of it.
	float horizontal_swipe_offset = std::numeric_limits<float>::infinity();
};

} // namespace tqxui
