/*
 * Reads font faces through FreeType, measures text with them and keeps rendered glyphs in one
 * growing coverage atlas. A face's id is its index in a global list; walk_glyphs() decodes the
 * text, adds up kerning and advances in font units, and hands each glyph to a visitor, which may
 * ask atlas_glyph() for its bitmap. That call looks the glyph up by face, index and size, and on a
 * miss renders, places and copies it. The consumer then fetches the pixels with atlas_image() and
 * confirms the upload with atlas_mark_clean(). Faces, atlas and library are global state without
 * locking, so calls must not overlap between threads.
 */
#include "graphics/paths/fontstash.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "globalincs/pstypes.h"
#include "graphics/paths/nanovg.h"

namespace graphics {
namespace paths {
namespace fontstash {

namespace {

// Created by the first add_font_mem() and null again after shutdown(), so fonts can be added anew
// afterwards.
FT_Library Library = nullptr;

struct Face {
	std::string name;
	FT_Face face = nullptr;
	// Font units from the lowest descender to the highest ascender.
	float units_height = 1.0f;
};

// Entries are only appended until shutdown() empties the list, which keeps the ids handed out
// stable.
std::vector<Face> Faces;

constexpr int Atlas_start_size = 512;
constexpr int Atlas_max_size = 4096;
// Added to the right and bottom of a glyph when it is placed, but not counted in its rectangle, so
// neighbours stay a pixel apart.
constexpr int Glyph_padding = 1;

// Shelves of glyphs packed left to right; a glyph goes on the first shelf tall enough that it
// does not waste much of it.
struct Shelf {
	int y = 0;
	int height = 0;
	int x = 0;
};

struct Atlas {
	std::vector<unsigned char> pixels;
	int width = 0;
	int height = 0;
	// Top of the next new shelf; rows below it are still free.
	int next_y = 0;
	std::vector<Shelf> shelves;
	std::unordered_map<unsigned long long, AtlasGlyph> glyphs;
	unsigned generation = 0;
	unsigned resets = 0;
	bool dirty = false;
};

Atlas Glyph_atlas;

// Face, glyph and the size in quarter pixels.
unsigned long long glyph_key(int face, unsigned glyph, float pixel_size)
{
	// Sizes that round to the same quarter share one bitmap: 16.2 and 16.3 give 64.8 and 65.2,
	// both 65. The mask keeps the size inside its 16 bits so that it cannot spill into the glyph
	// index above it.
	const auto quarters = static_cast<unsigned long long>(std::lround(pixel_size * 4.0f)) & 0xFFFFu;
	return (static_cast<unsigned long long>(static_cast<unsigned>(face)) << 48) |
	       (static_cast<unsigned long long>(glyph) << 16) | quarters;
}

void atlas_start(Atlas& a, int size)
{
	a.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
	a.width = a.height = size;
	a.next_y = 0;
	a.shelves.clear();
	a.glyphs.clear();
	// A fresh generation tells contexts that their texture no longer matches, even though the
	// dimensions may be unchanged.
	++a.generation;
	a.dirty = true;
}

// Doubles both sides, keeping every placed glyph where it is.
void atlas_grow(Atlas& a)
{
	const int size = a.width * 2;
	std::vector<unsigned char> grown(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
	// Copied row by row because the row length changes. Shelves keep their positions and simply
	// gain free room on the right, since atlas_place() checks against the new width.
	for (int y = 0; y < a.height; ++y) {
		std::memcpy(grown.data() + static_cast<size_t>(y) * static_cast<size_t>(size),
		            a.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(a.width),
		            static_cast<size_t>(a.width));
	}
	a.pixels.swap(grown);
	a.width = a.height = size;
	++a.generation;
	a.dirty = true;
}

bool atlas_place(Atlas& a, int w, int h, int& x, int& y)
{
	for (auto& shelf : a.shelves) {
		// A shelf takes glyphs between 70 % and 100 % of its height: one of height 20 accepts 14
		// (140 >= 140) but not 13 (130 < 140), which opens a shelf of its own if there is room
		// below.
		if (h <= shelf.height && h * 10 >= shelf.height * 7 && shelf.x + w <= a.width) {
			x = shelf.x, y = shelf.y;
			shelf.x += w;
			return true;
		}
	}
	if (a.next_y + h > a.height || w > a.width) {
		return false;
	}
	// The new shelf's free column starts at w, as the glyph itself takes columns 0 to w - 1.
	a.shelves.push_back({a.next_y, h, w});
	x = 0, y = a.next_y;
	a.next_y += h;
	return true;
}

// One code point of UTF-8; malformed bytes stand for themselves so text never stalls.
unsigned next_code_point(const char*& p, const char* end)
{
	// Needs p < end on entry. The bytes E2 82 AC give 2, then 0x82, then 0x20AC. If a continuation
	// byte is absent or wrong, p goes back to just after the first byte and that byte is returned
	// as its own code, so each call moves at least one byte on.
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
		// Left null so that a later call tries the initialisation again.
		Library = nullptr;
		return -1;
	}
	Face f;
	f.name = name != nullptr ? name : "";
	if (FT_New_Memory_Face(Library, data, static_cast<FT_Long>(ndata), 0, &f.face) != 0) {
		return -1;
	}
	// The descender is negative, so this is the full height: 1900 and -500 give 2400 units. The
	// fallbacks keep it above zero, because sizes are divided by it.
	const float units = static_cast<float>(f.face->ascender - f.face->descender);
	f.units_height = units > 0.0f ? units : static_cast<float>(f.face->units_per_EM > 0 ? f.face->units_per_EM : 1);
	Faces.push_back(std::move(f));
	return static_cast<int>(Faces.size()) - 1;
}

bool valid_face(int face)
{
	return face >= 0 && static_cast<size_t>(face) < Faces.size() && Faces[static_cast<size_t>(face)].face != nullptr;
}

float walk_glyphs(int face, float size, float spacing, const char* begin, const char* end, GlyphVisitor visit,
                  void* user)
{
	if (!valid_face(face) || begin == nullptr) {
		return 0.0f;
	}
	const Face& f = Faces[static_cast<size_t>(face)];
	// At size 24 and a height of 2400 units the scale is 0.01, so an advance of 1000 units moves
	// the pen by 10. Working from unscaled metrics also keeps the walk independent of the
	// character size that atlas_glyph() sets on the same face from within the visitor.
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
		// Glyph 0 stands for a character the face lacks; it is still visited and advanced over,
		// but no kerning is applied on either side of it.
		if (previous != 0 && glyph != 0 && FT_HAS_KERNING(f.face)) {
			FT_Vector kern;
			if (FT_Get_Kerning(f.face, previous, glyph, FT_KERNING_UNSCALED, &kern) == 0) {
				x += static_cast<float>(kern.x) * scale;
			}
		}
		if (visit != nullptr) {
			visit(user, glyph, x);
		}
		FT_Fixed advance = 0;
		if (FT_Get_Advance(f.face, glyph, FT_LOAD_NO_SCALE, &advance) == 0) {
			x += static_cast<float>(advance) * scale;
		}
		// Added in the caller's units, not scaled by the font, and after the last glyph too, so a
		// measured width includes one trailing spacing.
		x += spacing;
		previous = glyph;
	}
	return x;
}

const AtlasGlyph* atlas_glyph(int face, unsigned glyph, float pixel_size)
{
	// Written as a negation so that a NaN size is refused as well.
	if (!valid_face(face) || !(pixel_size > 0.0f)) {
		return nullptr;
	}
	Atlas& a = Glyph_atlas;
	if (a.width == 0) {
		atlas_start(a, Atlas_start_size);
	}
	const unsigned long long key = glyph_key(face, glyph, pixel_size);
	if (const auto it = a.glyphs.find(key); it != a.glyphs.end()) {
		return &it->second;
	}
	const Face& f = Faces[static_cast<size_t>(face)];
	// The em size whose ascender-to-descender height is the pixel size.
	const float ppem = pixel_size * static_cast<float>(f.face->units_per_EM > 0 ? f.face->units_per_EM : 1) /
	                   f.units_height;
	AtlasGlyph entry;
	// At 72 dpi a point equals a pixel, and the size is passed in 1/64 units. For a pixel size of
	// 24, an em of 2000 and a height of 2400 units, ppem is 20 and the value passed is 1280.
	if (FT_Set_Char_Size(f.face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64.0f)), 72, 72) == 0 &&
	    FT_Load_Glyph(f.face, glyph, FT_LOAD_RENDER) == 0) {
		FT_GlyphSlot slot = f.face->glyph;
		const FT_Bitmap& bm = slot->bitmap;
		const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
		if (w > 0 && h > 0 && w + Glyph_padding <= Atlas_max_size && h + Glyph_padding <= Atlas_max_size) {
			int x = 0, y = 0;
			// Ends because the size was checked against the largest atlas: growing doubles up to
			// 4096, and an atlas of that size started over empty has room for the glyph. The reset
			// is counted so that callers holding earlier places can notice.
			while (!atlas_place(a, w + Glyph_padding, h + Glyph_padding, x, y)) {
				if (a.width < Atlas_max_size) {
					atlas_grow(a);
				} else {
					++a.resets;
					atlas_start(a, a.width);
				}
			}
			const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
			for (int row = 0; row < h; ++row) {
				const unsigned char* src = bm.buffer + static_cast<size_t>(row) * static_cast<size_t>(pitch);
				unsigned char* dst = a.pixels.data() + static_cast<size_t>(y + row) * static_cast<size_t>(a.width) +
				                     static_cast<size_t>(x);
				for (int col = 0; col < w; ++col) {
					// Monochrome bitmaps hold eight pixels a byte, leftmost in the highest bit:
					// column 10 is byte 1, shifted right by 5. They are widened to 0 or 255 to
					// match grey coverage.
					dst[col] = bm.pixel_mode == FT_PIXEL_MODE_MONO
					               ? static_cast<unsigned char>(((src[col >> 3] >> (7 - (col & 7))) & 1) ? 255 : 0)
					               : src[col];
				}
			}
			entry.x0 = x, entry.y0 = y, entry.x1 = x + w, entry.y1 = y + h;
			a.dirty = true;
		}
		entry.left = static_cast<float>(slot->bitmap_left);
		entry.top = static_cast<float>(slot->bitmap_top);
	}
	// Stored only after placing, since starting over clears the map. Blank, oversized and failed
	// glyphs are stored too, with an empty rectangle, so they are not rendered again at each use.
	// The pointer survives later insertions but not a clear of the map.
	return &a.glyphs.emplace(key, entry).first->second;
}

AtlasImage atlas_image()
{
	const Atlas& a = Glyph_atlas;
	AtlasImage img;
	// The pointer holds until the atlas grows, starts over or is shut down.
	img.pixels = a.pixels.empty() ? nullptr : a.pixels.data();
	img.width = a.width;
	img.height = a.height;
	img.generation = a.generation;
	img.dirty = a.dirty;
	return img;
}

void atlas_mark_clean()
{
	Glyph_atlas.dirty = false;
}

unsigned atlas_resets()
{
	return Glyph_atlas.resets;
}

void text_metrics(int face, float size, float* ascender, float* descender, float* line_height)
{
	// An unknown face reports zeros, and null outputs are skipped.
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
	// Faces go before the library, because FT_Done_FreeType releases the faces that still belong
	// to it and their handles would then be stale.
	for (auto& f : Faces) {
		if (f.face != nullptr) {
			FT_Done_Face(f.face);
		}
	}
	Faces.clear();
	const unsigned generation = Glyph_atlas.generation;
	Glyph_atlas = Atlas{};
	// Contexts that outlive this keep seeing a new image rather than a stale one.
	Glyph_atlas.generation = generation + 1;
	if (Library != nullptr) {
		FT_Done_FreeType(Library);
		Library = nullptr;
	}
}

} // namespace fontstash
} // namespace paths
} // namespace graphics
