#include "graphics/paths/fontstash.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <string>
#include <vector>

#include "globalincs/pstypes.h"
#include "graphics/paths/nanovg.h"

namespace graphics {
namespace paths {
namespace fontstash {

namespace {

FT_Library Library = nullptr;

struct Face {
	std::string name;
	FT_Face face = nullptr;
	// Font units from the lowest descender to the highest ascender.
	float units_height = 1.0f;
};

std::vector<Face> Faces;

// One code point of UTF-8; malformed bytes stand for themselves so text never stalls.
unsigned next_code_point(const char*& p, const char* end)
{
	const auto c = static_cast<unsigned char>(*p++);
	int extra = 0;
	unsigned cp = c;
	if (c >= 0xF0 && c < 0xF8) {
		extra = 3, cp = c & 0x07;
	} else if (c >= 0xE0) {
		extra = c < 0xF0 ? 2 : 0, cp = c < 0xF0 ? (c & 0x0F) : c;
	} else if (c >= 0xC0) {
		extra = 1, cp = c & 0x1F;
	}
	const char* start = p;
	for (int i = 0; i < extra; ++i) {
		if (p >= end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
			p = start;
			return c;
		}
		cp = (cp << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
	}
	return cp;
}

} // namespace

int add_font_mem(const char* name, const unsigned char* data, size_t ndata)
{
	if (Library == nullptr && FT_Init_FreeType(&Library) != 0) {
		Library = nullptr;
		return -1;
	}
	Face f;
	f.name = name != nullptr ? name : "";
	if (FT_New_Memory_Face(Library, data, static_cast<FT_Long>(ndata), 0, &f.face) != 0) {
		return -1;
	}
	const float units = static_cast<float>(f.face->ascender - f.face->descender);
	f.units_height = units > 0.0f ? units : static_cast<float>(f.face->units_per_EM > 0 ? f.face->units_per_EM : 1);
	Faces.push_back(std::move(f));
	return static_cast<int>(Faces.size()) - 1;
}

bool valid_face(int face)
{
	return face >= 0 && static_cast<size_t>(face) < Faces.size() && Faces[static_cast<size_t>(face)].face != nullptr;
}

float text_advance(int face, float size, float spacing, const char* begin, const char* end)
{
	if (!valid_face(face) || begin == nullptr) {
		return 0.0f;
	}
	const Face& f = Faces[static_cast<size_t>(face)];
	const float scale = size / f.units_height;
	float x = 0.0f;
	FT_UInt previous = 0;
	const char* p = begin;
	while (p < end && *p != '\0') {
		const unsigned cp = next_code_point(p, end);
		const FT_UInt glyph = FT_Get_Char_Index(f.face, cp);
		if (glyph == 0 && cp != ' ') {
			nvgOldCPrintf("WARNING: A font character is probably missing. Unicode decimal index is %u.\n", cp);
		}
		if (previous != 0 && glyph != 0 && FT_HAS_KERNING(f.face)) {
			FT_Vector kern;
			if (FT_Get_Kerning(f.face, previous, glyph, FT_KERNING_UNSCALED, &kern) == 0) {
				x += static_cast<float>(kern.x) * scale;
			}
		}
		FT_Fixed advance = 0;
		if (FT_Get_Advance(f.face, glyph, FT_LOAD_NO_SCALE, &advance) == 0) {
			x += static_cast<float>(advance) * scale;
		}
		x += spacing;
		previous = glyph;
	}
	return x;
}

void text_metrics(int face, float size, float* ascender, float* descender, float* line_height)
{
	float a = 0.0f, d = 0.0f, h = 0.0f;
	if (valid_face(face)) {
		const Face& f = Faces[static_cast<size_t>(face)];
		const float scale = size / f.units_height;
		a = static_cast<float>(f.face->ascender) * scale;
		d = static_cast<float>(f.face->descender) * scale;
		h = static_cast<float>(f.face->height) * scale;
	}
	if (ascender != nullptr) {
		*ascender = a;
	}
	if (descender != nullptr) {
		*descender = d;
	}
	if (line_height != nullptr) {
		*line_height = h;
	}
}

void shutdown()
{
	for (auto& f : Faces) {
		if (f.face != nullptr) {
			FT_Done_Face(f.face);
		}
	}
	Faces.clear();
	if (Library != nullptr) {
		FT_Done_FreeType(Library);
		Library = nullptr;
	}
}

} // namespace fontstash
} // namespace paths
} // namespace graphics
