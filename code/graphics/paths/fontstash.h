#pragma once

// The text engine of vector drawing: TrueType faces read by FreeType from memory the caller keeps,
// measured at any pixel size, and their glyphs rendered into one alpha atlas. A size is the height
// from the lowest descender to the highest ascender, as the path renderer's callers expect.

#include <cstddef>

namespace graphics {
namespace paths {
namespace fontstash {

// A new face over the bytes, which must outlive the engine; -1 when FreeType cannot read them.
int add_font_mem(const char* name, const unsigned char* data, size_t ndata);
bool valid_face(int face);

// Called for each glyph of the text with its glyph index and the pen position before it.
using GlyphVisitor = void (*)(void* user, unsigned glyph, float pen_x);
// Walks UTF-8 text with kerning and `spacing` after every glyph; returns the horizontal advance.
float walk_glyphs(int face, float size, float spacing, const char* begin, const char* end, GlyphVisitor visit,
                  void* user);
inline float text_advance(int face, float size, float spacing, const char* begin, const char* end)
{
	return walk_glyphs(face, size, spacing, begin, end, nullptr, nullptr);
}
// The face's ascender (positive), descender (negative) and line height at the size.
void text_metrics(int face, float size, float* ascender, float* descender, float* line_height);

// A glyph's place in the atlas (pixels, x1/y1 exclusive) and its bitmap's offset from the pen on
// the baseline (`top` upwards).
struct AtlasGlyph {
	int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	float left = 0.0f, top = 0.0f;
};
// The glyph rendered at `pixel_size` (size in pixels after scaling), placed in the atlas on first
// use; null for an unknown face. The atlas grows when full; at its largest it starts over empty,
// which invalidates every earlier answer (see `atlas_resets`).
const AtlasGlyph* atlas_glyph(int face, unsigned glyph, float pixel_size);

struct AtlasImage {
	const unsigned char* pixels = nullptr; // width × height bytes of coverage
	int width = 0;
	int height = 0;
	// Changes whenever the atlas is reallocated (grown or started over): a new texture is needed.
	unsigned generation = 0;
	// Glyphs were added since the last `atlas_mark_clean`.
	bool dirty = false;
};
AtlasImage atlas_image();
void atlas_mark_clean();
// How often the atlas started over empty.
unsigned atlas_resets();

// Frees every face and the atlas; the ids become invalid.
void shutdown();

} // namespace fontstash
} // namespace paths
} // namespace graphics
