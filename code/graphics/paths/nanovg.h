#pragma once

// The records the vector-graphics tessellator hands to its render backend: paints, scissors and
// tessellated paths in screen pixels, and the image kinds and flags of its textures.

namespace graphics {
namespace paths {

struct NVGcolor {
	float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct NVGpaint {
	float xform[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
	float extent[2] = {0.0f, 0.0f};
	float radius = 0.0f;
	float feather = 0.0f;
	NVGcolor innerColor;
	NVGcolor outerColor;
	int image = 0;
};

// An extent below -0.5 in either axis means no scissor.
struct NVGscissor {
	float xform[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
	float extent[2] = {-1.0f, -1.0f};
};

// For fills and strokes, u and v carry the edge coverage.
struct NVGvertex {
	float x, y, u, v;
};

struct NVGpath {
	int first = 0;
	int count = 0;
	unsigned char closed = 0;
	int nbevel = 0;
	NVGvertex* fill = nullptr;
	int nfill = 0;
	NVGvertex* stroke = nullptr;
	int nstroke = 0;
	int winding = 1;
	int convex = 0;
};

enum NVGtexture { NVG_TEXTURE_ALPHA = 0x01, NVG_TEXTURE_RGBA = 0x02 };

enum NVGimageFlags {
	NVG_IMAGE_GENERATE_MIPMAPS = 1 << 0,
	NVG_IMAGE_REPEATX = 1 << 1,
	NVG_IMAGE_REPEATY = 1 << 2,
	NVG_IMAGE_FLIPY = 1 << 3,
	NVG_IMAGE_PREMULTIPLIED = 1 << 4,
};

} // namespace paths
} // namespace graphics

// How the vector-graphics code reports problems (a glyph missing from a font, for one): to the log.
[[gnu::format(printf, 1, 2)]] void nvgOldCPrintf(const char* format, ...);
