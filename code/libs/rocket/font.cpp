// Font faces through FreeType: metrics, advances and glyphs packed into atlas textures.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rocket_internal.h"

namespace Rocket {
namespace Core {

namespace {
// Keeps font files in memory, matches a request for family, weight, style and pixel size to one of
// them, and turns strings into textured quads. Loading a face stores its bytes and traits in
// faces; the first request for a face at a given size opens a separate FreeType face and keeps it
// in handles. A handle rasterises a glyph when it is first asked for and packs it into its own
// atlas pages, which GenerateString refreshes after walking a string. FreeType starts with the
// first load and has to outlive the handles.
FT_Library ft_library = nullptr;

// The bytes are shared with the handles opened from this entry, because FreeType reads a memory
// face straight from the caller's buffer and does not copy it.
struct FaceFile {
	std::shared_ptr<std::vector<uint8_t>> data;
	String family;
	bool bold, italic;
	String source;
};
std::vector<FaceFile> faces;
// Keyed by index into faces and pixel size. The indexes stay valid because faces is only appended
// to until ShutdownFonts clears both.
std::map<std::tuple<int, int>, std::unique_ptr<FontFaceHandle>> handles;
int atlas_serial = 0;

constexpr int ATLAS_SIZE = 512;

// Starts FreeType on first use. A failure puts the pointer back to null, so the next load tries
// again.
bool EnsureLibrary()
{
	if (ft_library)
		return true;
	if (FT_Init_FreeType(&ft_library) != 0) {
		Log::Message(Log::LT_ERROR, "FreeType failed to start.");
		ft_library = nullptr;
		return false;
	}
	return true;
}
} // namespace

struct FontFaceHandle::Impl {
	FT_Face face = nullptr;
	std::shared_ptr<std::vector<uint8_t>> data;
	struct Glyph {
		float advance = 0;
		int left = 0, top = 0, width = 0, height = 0;
		// Stays -1 for a glyph with nothing to draw, such as a space; its advance still moves the
		// pen.
		int page = -1;
		int x = 0, y = 0;
	};
	struct Page {
		// The texture is created with a pointer to this vector, so a Page must not move in memory;
		// pages therefore holds unique_ptr.
		std::vector<uint8_t> pixels = std::vector<uint8_t>(ATLAS_SIZE * ATLAS_SIZE * 4, 0);
		Texture texture;
		int pen_x = 1, pen_y = 1, row_height = 0;
		bool dirty = false;
	};
	std::unordered_map<uint32_t, Glyph> glyphs;
	std::vector<std::unique_ptr<Page>> pages;

	const Glyph& Get(uint32_t cp)
	{
		auto it = glyphs.find(cp);
		if (it != glyphs.end())
			return it->second;
		Glyph g;
		if (face && FT_Load_Char(face, cp, FT_LOAD_RENDER) == 0) {
			FT_GlyphSlot slot = face->glyph;
			// FreeType gives advances in 1/64 pixel: 672 becomes 10.5.
			g.advance = slot->advance.x / 64.0f;
			g.left = slot->bitmap_left;
			g.top = slot->bitmap_top;
			g.width = (int)slot->bitmap.width;
			g.height = (int)slot->bitmap.rows;
			// A bitmap too large for a page is not drawn but keeps its advance.
			if (g.width > 0 && g.height > 0 && g.width < ATLAS_SIZE - 2 && g.height < ATLAS_SIZE - 2)
				Pack(g, slot->bitmap);
			else
				g.width = g.height = 0;
		}
		// Failed loads are stored too, so a missing glyph is not tried again for each use.
		return glyphs[cp] = g;
	}

	// Fills the last page in rows from left to right, with one texel between glyphs. With pen_x at
	// 500, a glyph 20 wide would reach 521, past 512, so it starts a new row below the tallest
	// glyph of the current one. If the height does not fit either, a new page is opened.
	void Pack(Glyph& g, const FT_Bitmap& bitmap)
	{
		if (pages.empty() || pages.back()->pen_x + g.width + 1 > ATLAS_SIZE) {
			if (!pages.empty()) {
				Page& p = *pages.back();
				p.pen_x = 1;
				p.pen_y += p.row_height + 1;
				p.row_height = 0;
			}
		}
		if (pages.empty() || pages.back()->pen_y + g.height + 1 > ATLAS_SIZE) {
			pages.push_back(std::make_unique<Page>());
			Page& p = *pages.back();
			p.texture = Internal::MakeGeneratedTexture("?font-atlas-" + std::to_string(++atlas_serial), &p.pixels,
				Vector2i(ATLAS_SIZE, ATLAS_SIZE));
		}
		Page& p = *pages.back();
		g.page = (int)pages.size() - 1;
		g.x = p.pen_x;
		g.y = p.pen_y;
		for (int row = 0; row < g.height; ++row)
			for (int col = 0; col < g.width; ++col) {
				uint8_t value;
				// Mono bitmaps hold eight pixels a byte, highest bit first: column 10 is in byte 1
				// under mask 0x20.
				if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
					value = (bitmap.buffer[row * bitmap.pitch + col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
				else
					value = bitmap.buffer[row * bitmap.pitch + col];
				uint8_t* px = &p.pixels[((g.y + row) * ATLAS_SIZE + g.x + col) * 4];
				// White with the coverage in alpha, so the vertex colour alone decides the text
				// colour.
				px[0] = px[1] = px[2] = 255;
				px[3] = value;
			}
		p.pen_x += g.width + 1;
		p.row_height = std::max(p.row_height, g.height);
		p.dirty = true;
	}
};

// Takes ownership of impl_. FreeType's descender is negative below the baseline, hence the flipped
// sign for descent.
FontFaceHandle::FontFaceHandle(Impl* impl_, int size_) : impl(impl_), size(size_)
{
	if (impl->face) {
		const FT_Size_Metrics& m = impl->face->size->metrics;
		ascent = m.ascender / 64.0f;
		descent = -m.descender / 64.0f;
		line_height = m.height / 64.0f;
	}
}

FontFaceHandle::~FontFaceHandle()
{
	// The face has to go before impl, which holds the bytes it reads from.
	if (impl->face)
		FT_Done_Face(impl->face);
	delete impl;
}

float FontFaceHandle::GetAdvance(uint32_t cp) { return impl->Get(cp).advance; }

float FontFaceHandle::GetStringWidth(const String& utf8)
{
	float w = 0;
	const char* p = utf8.data();
	const char* end = p + utf8.size();
	// The loop ends only because DecodeUtf8 moves p forward.
	while (p < end) {
		uint32_t cp;
		Internal::DecodeUtf8(p, end, cp);
		w += impl->Get(cp).advance;
	}
	return w;
}

// Appends one quad per visible glyph, with origin on the baseline, and returns the total advance.
// Glyphs on the same atlas page share one Geometry, and one already in the list with that texture
// is extended.
float FontFaceHandle::GenerateString(std::vector<std::unique_ptr<Geometry>>& geometry, Element* host, const String& utf8,
	const Vector2f& origin, const Colourb& colour)
{
	float pen = 0;
	const char* p = utf8.data();
	const char* end = p + utf8.size();
	std::vector<Geometry*> per_page;
	while (p < end) {
		uint32_t cp;
		Internal::DecodeUtf8(p, end, cp);
		const Impl::Glyph& g = impl->Get(cp);
		if (g.page >= 0) {
			if ((int)per_page.size() <= g.page)
				per_page.resize(g.page + 1, nullptr);
			Geometry*& target = per_page[g.page];
			if (!target) {
				const Texture* tex = &impl->pages[g.page]->texture;
				for (auto& existing : geometry)
					if (existing && existing->GetTexture() == tex)
						target = existing.get();
				if (!target) {
					geometry.push_back(std::make_unique<Geometry>(host));
					target = geometry.back().get();
					target->SetTexture(tex);
				}
			}
			auto& v = target->GetVertices();
			auto& ix = target->GetIndices();
			size_t base = v.size();
			v.resize(base + 4);
			ix.resize(ix.size() + 6);
			float s = 1.0f / ATLAS_SIZE;
			// Screen y grows downwards while top counts upwards from the baseline: origin.y 100
			// and top 12 put the quad at 88.
			GeometryUtilities::GenerateQuad(&v[base], &ix[ix.size() - 6],
				Vector2f(origin.x + pen + g.left, origin.y - g.top), Vector2f((float)g.width, (float)g.height), colour,
				Vector2f(g.x * s, g.y * s), Vector2f((g.x + g.width) * s, (g.y + g.height) * s), (int)base);
		}
		pen += g.advance;
	}
	// New glyphs reach the render interface as a regenerated atlas.
	for (auto& page : impl->pages)
		if (page->dirty) {
			page->dirty = false;
			Internal::RefreshGeneratedTexture(page->texture);
		}
	return pen;
}

// ---- The database ----

bool FontDatabase::LoadFontFace(const String& file_name)
{
	StreamFile stream;
	if (!stream.Open(file_name)) {
		Log::Message(Log::LT_ERROR, "Failed to open font face '%s'.", file_name.c_str());
		return false;
	}
	const std::string& text = stream.GetText();
	return LoadFontFace((const uint8_t*)text.data(), (int)text.size(), file_name);
}

bool FontDatabase::LoadFontFace(const uint8_t* bytes, int length, const String& source)
{
	if (!EnsureLibrary() || !bytes || length <= 0)
		return false;
	auto data = std::make_shared<std::vector<uint8_t>>(bytes, bytes + length);
	FT_Face face = nullptr;
	if (FT_New_Memory_Face(ft_library, data->data(), (FT_Long)data->size(), 0, &face) != 0 || !face) {
		Log::Message(Log::LT_ERROR, "Failed to load font face from '%s': not a font FreeType reads.", source.c_str());
		return false;
	}
	// A handle may be asked for at any pixel size, which fixed bitmap strikes cannot serve.
	if (!FT_IS_SCALABLE(face)) {
		Log::Message(Log::LT_ERROR, "Font face '%s' is not scalable.", source.c_str());
		FT_Done_Face(face);
		return false;
	}
	FaceFile f;
	f.data = data;
	f.family = String(face->family_name ? face->family_name : "").ToLower();
	f.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
	f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
	f.source = source;
	FT_Done_Face(face);
	faces.push_back(f);
	Log::Message(Log::LT_INFO, "Loaded font face %s (%s%s%s).", f.family.c_str(), source.c_str(), f.bold ? ", bold" : "",
		f.italic ? ", italic" : "");
	return true;
}

FontFaceHandle* FontDatabase::GetFontFaceHandle(const String& family, bool bold, bool italic, int size)
{
	if (faces.empty() || size <= 0 || size > 1000)
		return nullptr;
	String want = family.ToLower();
	// Best match: family first, then weight and style; any face stands in for an unknown family.
	int best = -1, best_score = -1;
	// The family's 4 points outweigh weight and style together, 2 + 1. On a tie the face loaded
	// first wins, since only a higher score replaces it.
	for (size_t i = 0; i < faces.size(); ++i) {
		int score = (faces[i].family == want ? 4 : 0) + (faces[i].bold == bold ? 2 : 0) + (faces[i].italic == italic ? 1 : 0);
		if (score > best_score) {
			best = (int)i;
			best_score = score;
		}
	}
	auto key = std::make_tuple(best, size);
	auto it = handles.find(key);
	if (it != handles.end())
		return it->second.get();
	auto* impl = new FontFaceHandle::Impl;
	impl->data = faces[best].data;
	if (FT_New_Memory_Face(ft_library, impl->data->data(), (FT_Long)impl->data->size(), 0, &impl->face) != 0 ||
		FT_Set_Pixel_Sizes(impl->face, 0, (FT_UInt)size) != 0) {
		if (impl->face)
			FT_Done_Face(impl->face);
		impl->face = nullptr;
	}
	auto handle = std::make_unique<FontFaceHandle>(impl, size);
	FontFaceHandle* raw = handle.get();
	handles[key] = std::move(handle);
	return raw;
}

int FontDatabase::GetNumFaces() { return (int)faces.size(); }

void Internal::ShutdownFonts()
{
	// Handles close their FreeType faces in their destructors, so they must go before the library
	// does.
	handles.clear();
	faces.clear();
	if (ft_library)
		FT_Done_FreeType(ft_library);
	ft_library = nullptr;
}

} // namespace Core
} // namespace Rocket
