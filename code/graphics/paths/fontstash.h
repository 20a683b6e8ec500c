#pragma once

// The text engine of vector drawing: TrueType faces read by FreeType from memory the caller keeps,
// measured at any pixel size. A size is the height from the lowest descender to the highest
// ascender, as the path renderer's callers expect.

#include <cstddef>

namespace graphics {
namespace paths {
namespace fontstash {

// A new face over the bytes, which must outlive the engine; -1 when FreeType cannot read them.
int add_font_mem(const char* name, const unsigned char* data, size_t ndata);
// Horizontal advance of UTF-8 text with kerning and spacing after every glyph.
float text_advance(int face, float size, float spacing, const char* begin, const char* end);
// The face's ascender (positive), descender (negative) and line height at the size.
void text_metrics(int face, float size, float* ascender, float* descender, float* line_height);
bool valid_face(int face);
// Frees every face; the ids become invalid.
void shutdown();

} // namespace fontstash
} // namespace paths
} // namespace graphics
