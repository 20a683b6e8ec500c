/*
 * Turns decoded movie frames into textures and draws them as a rectangle. The constructor gives
 * each plane a tightly packed CPU buffer and a bitmap created from it; uploadVideoFrame copies a
 * frame into those buffers and pushes them to the textures, and displayFrame draws whatever was
 * uploaded last. The pixel format fixed at construction steers all three: three 8-bit planes for
 * YUV420, one packed plane for BGR or BGRA.
 */
#include "cutscene/player/VideoPresenter.h"

#include <algorithm>
#include <cstring>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/render.h"

namespace cutscene {
namespace player {

namespace {
// Depth of one plane's texture, not of a whole pixel: YUV420 gives 8 because its three planes each
// sit in an 8-bit texture of their own.
int bits_per_pixel(FramePixelFormat format)
{
	switch (format) {
	case FramePixelFormat::YUV420:
		return 8;
	case FramePixelFormat::BGR:
		return 24;
	case FramePixelFormat::BGRA:
		return 32;
	default:
		Error(LOCATION, "Unhandled enum value %d!", static_cast<int>(format));
		return 0;
	}
}
} // namespace

VideoPresenter::VideoPresenter(const MovieProperties& props) : _properties(props)
{
	graphics::DebugScope scope("Init video");
	const size_t w = props.size.width;
	const size_t h = props.size.height;
	// A 640x480 YUV420 movie gets 307200 bytes for plane 0 and 320x240, or 76800 bytes, for each
	// of the other two. At least one byte is allocated, so a zero-sized plane still has a non-null
	// buffer, which uploadVideoFrame takes as the sign that the plane exists.
	auto make_plane = [this](size_t plane, size_t pw, size_t ph, int bpp, int flags) {
		_planeBufferSizes[plane] = pw * ph * static_cast<size_t>(bpp / 8);
		_planeTextureBuffers[plane] = std::make_unique<ubyte[]>(std::max<size_t>(_planeBufferSizes[plane], 1));
		_planeSizes[plane] = FrameSize{pw, ph, pw * static_cast<size_t>(bpp / 8)};
		_planeTextureHandles[plane] = bm_create(bpp, static_cast<int>(pw), static_cast<int>(ph),
		                                        _planeTextureBuffers[plane].get(), flags);
	};
	switch (props.pixelFormat) {
	case FramePixelFormat::YUV420:
		make_plane(0, w, h, 8, BMP_AABITMAP);
		make_plane(1, w / 2, h / 2, 8, BMP_AABITMAP);
		make_plane(2, w / 2, h / 2, 8, BMP_AABITMAP);
		material_set_movie(&_movie_material, _planeTextureHandles[0], _planeTextureHandles[1],
		                   _planeTextureHandles[2], 1.0f);
		break;
	case FramePixelFormat::BGR:
		make_plane(0, w, h, 24, 0);
		material_set_unlit(&_rgb_material, _planeTextureHandles[0], 1.0f, false, false);
		break;
	case FramePixelFormat::BGRA:
		make_plane(0, w, h, 32, 0);
		material_set_unlit(&_rgb_material, _planeTextureHandles[0], 1.0f, true, false);
		break;
	default:
		Error(LOCATION, "Unhandled enum value %d!", static_cast<int>(props.pixelFormat));
		break;
	}
}

VideoPresenter::~VideoPresenter()
{
	graphics::DebugScope scope("Deinit video");
	for (int& handle : _planeTextureHandles) {
		// Handle 0 is a valid bitmap too.
		if (handle >= 0) {
			bm_release(handle);
			handle = -1;
		}
	}
}

void VideoPresenter::uploadVideoFrame(VideoFrame* frame)
{
	graphics::DebugScope scope("Update video frame");
	if (frame == nullptr) {
		return;
	}
	const int bpp = bits_per_pixel(_properties.pixelFormat);
	// The arrays hold three planes, so a frame that reports more is cut off here. The null check
	// below skips planes this format did not create.
	const size_t planes = std::min<size_t>(frame->getPlaneNumber(), 3);
	for (size_t plane = 0; plane < planes; ++plane) {
		if (_planeTextureBuffers[plane] == nullptr) {
			continue;
		}
		const FrameSize size = frame->getPlaneSize(plane);
		const auto* data = static_cast<const ubyte*>(frame->getPlaneData(plane));
		if (data == nullptr) {
			continue;
		}
		// Row by row, so a stride wider than our plane (odd sizes, padding) never spills over.
		const FrameSize& mine = _planeSizes[plane];
		const size_t row = std::min(mine.stride, size.stride);
		const size_t rows = std::min(mine.height, size.height);
		for (size_t y = 0; y < rows; ++y) {
			memcpy(_planeTextureBuffers[plane].get() + y * mine.stride, data + y * size.stride, row);
		}
		// The whole plane is sent even when the frame supplied fewer rows or bytes than it holds;
		// the remainder keeps what the buffer had before.
		gr_update_texture(_planeTextureHandles[plane], bpp, _planeTextureBuffers[plane].get(),
		                  static_cast<int>(mine.width), static_cast<int>(mine.height));
	}
}

void VideoPresenter::displayFrame(float x1, float y1, float x2, float y2, float alpha)
{
	graphics::DebugScope scope("Draw video frame");
	// Each v4 packs x, y, u, v, which is why the texture coordinates start at byte 8. The corner
	// order lets the strip's two triangles share the edge from (x1, y2) to (x2, y1).
	const v4 verts[4] = {{x1, y1, 0.0f, 0.0f}, {x1, y2, 0.0f, 1.0f}, {x2, y1, 1.0f, 0.0f}, {x2, y2, 1.0f, 1.0f}};
	const size_t offset = gr_add_to_immediate_buffer(sizeof(verts), verts);

	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(v4), 0);
	layout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(v4), 8);

	if (_properties.pixelFormat == FramePixelFormat::YUV420) {
		// The material is filled again on each draw because alpha can differ from call to call.
		material_set_movie(&_movie_material, _planeTextureHandles[0], _planeTextureHandles[1],
		                   _planeTextureHandles[2], alpha);
		gr_render_movie(&_movie_material, PRIM_TYPE_TRISTRIP, &layout, 4, gr_immediate_buffer(), offset);
	} else {
		material_set_unlit(&_rgb_material, _planeTextureHandles[0], alpha,
		                   _properties.pixelFormat == FramePixelFormat::BGRA, false);
		gr_render_primitives(&_rgb_material, PRIM_TYPE_TRISTRIP, &layout, 0, 4, gr_immediate_buffer(), offset);
	}
}

} // namespace player
} // namespace cutscene
