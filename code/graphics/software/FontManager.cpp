/*
 * Loads bitmap font files, owns the loaded fonts and answers lookups by index, name or file name.
 * A bitmap file passes header, block and glyph checks, has its glyphs packed into an atlas and is
 * cached as a record that QFNTFont objects point into. Loaders hand their fonts to addFont(), and
 * the list position becomes the font's index. Name lookups give -1 for no match, which
 * getFont(int) turns into null. The current index lives either here or in the script screen, as
 * current_index() decides.
 */
#include "graphics/software/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/paths/fontstash.h"
#include "globalincs/string_case.h"
#include "graphics/2d.h"
#include "localization/localize.h"
#include "options/OptionBuilder.h"
#include "options/OptionsManager.h"

float Font_Scale_Factor = 1.0f;

namespace {

// Entries are appended and leave together in close(), so an index keeps its meaning until then.
// Growth of the vector moves the unique_ptrs but not the fonts, so raw pointers to fonts stay
// good.
std::vector<std::unique_ptr<font::VTFont>> Fonts;
std::map<std::string, std::unique_ptr<font::font>> Qfnt_font_data;
// Inserting into a map does not move its other entries, so pointers handed out to these stay good
// until close().
std::map<std::string, font::TrueTypeFontData> Allocated_data;
int Current_font_index = -1;

const auto FontScaleFactorOption =
    options::OptionBuilder<float>("Game.FontScaleFactor", options::LocalizedText{"Font Scale Factor", 1862},
                                  options::LocalizedText{"Sets a multipler to scale fonts by. Only works on fonts the "
                                                         "mod has explicitely allowed",
                                                         1863})
        .category({"Game", 1824})
        .range(0.2f, 4.0f)
        .level(options::ExpertLevel::Advanced)
        .default_val(1.0f)
        .importance(55)
        .bind_to(&Font_Scale_Factor)
        .finish();

constexpr int Atlas_sides[] = {64, 128, 256, 512};

int atlas_side(int pixel_data_size)
{
	// Picks the first side whose square is strictly greater than four times the pixel bytes,
	// leaving room for gaps and unfilled row ends. 1024 bytes give 4096, which is not below 64 *
	// 64, so the side is 128. From 65536 bytes up the answer is 1024. The product is 64-bit
	// because a large int size times four would overflow.
	const long long s = 4LL * pixel_data_size;
	for (const int side : Atlas_sides) {
		if (s < static_cast<long long>(side) * side) {
			return side;
		}
	}
	return 1024;
}

template <typename T>
bool read_block(CFILE* fp, std::unique_ptr<T[]>& into, int size, size_t element_size)
{
	// An empty block is fine and leaves the pointer null, while a negative size fails the load.
	if (size <= 0) {
		return size == 0;
	}
	// The size is in bytes and need not be a multiple of the element. Ten bytes of 3-byte pairs
	// give a count of 3, and the spare element makes the 12 bytes that hold them all.
	const size_t count = static_cast<size_t>(size) / element_size;
	into = std::make_unique<T[]>(count + 1);
	return cfread(into.get(), 1, size, fp) == size;
}

// The header must agree with its blocks and every glyph must lie in the pixel block: the atlas is
// filled from these numbers.
bool blocks_agree(const font::font& f)
{
	// No glyph is taller than the largest atlas.
	if (f.num_chars < 0 || f.h < 0 || f.h > 1024 || f.num_kern_pairs < 0 || f.kern_data_size < 0 || f.char_data_size < 0 ||
	    f.pixel_data_size < 0) {
		return false;
	}
	// 16 and 3 are the stored sizes of font_char and font_kernpair. This also proves char_data is
	// not null when there are glyphs, which the loop below relies on.
	if (static_cast<long long>(f.num_chars) * 16 > f.char_data_size ||
	    static_cast<long long>(f.num_kern_pairs) * 3 > f.kern_data_size) {
		return false;
	}
	for (int i = 0; i < f.num_chars; ++i) {
		const font::font_char& c = f.char_data[i];
		// The glyph's last byte must fall inside the block: offset 100, width 8 and height 10 need
		// at least 180 pixel bytes.
		if (c.byte_width < 0 || c.offset < 0 ||
		    static_cast<long long>(c.offset) + static_cast<long long>(c.byte_width) * f.h > f.pixel_data_size) {
			return false;
		}
		// A negative entry passes, since get_char_width_old() takes it as a glyph without kerning.
		if (c.kerning_entry >= f.num_kern_pairs) {
			return false;
		}
	}
	return true;
}

// Packs the glyphs left to right in rows with 2 pixels between them; false when one does not fit.
bool pack_atlas(font::font& f)
{
	const int side = atlas_side(f.pixel_data_size);
	f.bm_w = f.bm_h = side;
	f.bm_data = std::make_unique<ubyte[]>(static_cast<size_t>(side) * side);
	// At least one element is allocated, so the arrays exist even for a font without glyphs.
	f.bm_u = std::make_unique<int[]>(static_cast<size_t>(std::max(f.num_chars, 1)));
	f.bm_v = std::make_unique<int[]>(static_cast<size_t>(std::max(f.num_chars, 1)));

	int x = 0, y = 0;
	for (int i = 0; i < f.num_chars; ++i) {
		const font::font_char& c = f.char_data[i];
		// A glyph that would touch the right edge also wraps. With side 64 and glyphs 20 wide and
		// 10 high, the first two go to x 0 and 22; the third would end at 44 + 20 = 64, so it
		// starts a row at y 12.
		if (x + c.byte_width >= side) {
			x = 0;
			y += f.h + 2;
		}
		// Also a glyph wider than the atlas, or too tall for its first row, is refused.
		if (y + f.h > side || x + c.byte_width > side) {
			return false;
		}
		f.bm_u[i] = x;
		f.bm_v[i] = y;
		const ubyte* src = f.pixel_data.get() + c.offset;
		for (int row = 0; row < f.h; ++row) {
			for (int col = 0; col < c.byte_width; ++col) {
				// Source values are capped at 14 and spread over the alpha range, so 7 becomes 119
				// and 14 or more becomes 238. The gaps keep the zero that make_unique gave them.
				const int v = std::min<int>(src[row * c.byte_width + col], 14);
				f.bm_data[static_cast<size_t>(y + row) * side + x + col] = static_cast<ubyte>(17 * v);
			}
		}
		x += c.byte_width + 2;
	}
	return true;
}

} // namespace

namespace font {

// The whole height counts as ascender, so a text height of 12 with offsets 2 and 1 gives height
// and ascender 15. The result is stored, so run this again after changing an offset.
void VTFont::computeFontMetrics()
{
	const float h = getTextHeight() + offsetTop + offsetBottom;
	_height = h;
	_ascender = h;
	_descender = 0.0f;
	checkFontMetrics();
}

void VTFont::checkFontMetrics()
{
	if (_height <= 1.0f) {
		Warning(LOCATION, "The height of font %s has an invalid height of %f, must be greater than one!", name.c_str(),
		        static_cast<double>(_height));
	}
}

void VTFont::setTabWidth(float width)
{
	Assertion(width >= 0.0f, "Invalid tab width passed!");
	tabWidth = width;
}

float VTFont::scale_for(float scaleMultiplier) const
{
	// A font that may not scale ignores the player's factor but still follows the caller's: factor
	// 1.5 and multiplier 2 give 3 for a scaling font and 2 for another.
	return (canScale ? get_font_scale_factor() : 1.0f) * scaleMultiplier;
}

void FontManager::init() {}

void FontManager::close()
{
	// The faces read glyphs from the TrueType bytes freed here.
	graphics::paths::fontstash::shutdown();
	// Fonts go before the records because a QFNTFont holds a bare pointer into Qfnt_font_data.
	Fonts.clear();
	Allocated_data.clear();
	Qfnt_font_data.clear();
	Current_font_index = -1;
}

size_t FontManager::numberOfFonts()
{
	return Fonts.size();
}

bool FontManager::isFontNumberValid(int id)
{
	return id >= 0 && static_cast<size_t>(id) < Fonts.size();
}

bool FontManager::isReady()
{
	return isFontNumberValid(Current_font_index);
}

VTFont* FontManager::getFont(int index)
{
	return isFontNumberValid(index) ? Fonts[static_cast<size_t>(index)].get() : nullptr;
}

VTFont* FontManager::getFont(const std::string& name)
{
	return getFont(getFontIndex(name));
}

VTFont* FontManager::getFontByFilename(const std::string& filename)
{
	return getFont(getFontIndexByFilename(filename));
}

int FontManager::getFontIndex(const std::string& name)
{
	// Case is ignored, and of several fonts with the same name the one loaded first wins.
	for (size_t i = 0; i < Fonts.size(); ++i) {
		if (lcase_equal(Fonts[i]->getName(), name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int FontManager::getFontIndexByFilename(const std::string& filename)
{
	for (size_t i = 0; i < Fonts.size(); ++i) {
		if (lcase_equal(Fonts[i]->getFilename(), filename)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int& FontManager::current_index()
{
	// Returning a reference lets reads and writes go to the same place, so a font set under a
	// script context leaves the engine's own index alone.
	return gr_lua_context_active() ? gr_lua_screen.current_font_index : Current_font_index;
}

VTFont* FontManager::getCurrentFont()
{
	return getFont(current_index());
}

int FontManager::getCurrentFontIndex()
{
	const int index = current_index();
	return isFontNumberValid(index) ? index : -1;
}

void FontManager::setCurrentFontIndex(int id)
{
	Assertion(isFontNumberValid(id), "New font index must be valid!");
	current_index() = id;
}

bool FontManager::hasScalingFonts()
{
	return std::any_of(Fonts.begin(), Fonts.end(), [](const auto& f) { return f->getScaleBehavior(); });
}

TrueTypeFontData* FontManager::allocatedData(const std::string& fileName)
{
	const auto it = Allocated_data.find(fileName);
	return it != Allocated_data.end() ? &it->second : nullptr;
}

TrueTypeFontData* FontManager::storeAllocatedData(const std::string& fileName, TrueTypeFontData data)
{
	// Storing again under a known name would free bytes that faces may still read; loadNVGFont()
	// stores only after allocatedData() has returned null.
	return &(Allocated_data[fileName] = std::move(data));
}

TrueTypeFontData* FontManager::getTrueTypeFontData(const std::string& name)
{
	VTFont* f = getFont(name);
	if (f == nullptr || f->getType() != NVG_FONT) {
		return nullptr;
	}
	// The bytes are keyed by the file name given to the loader, so the font's own filename must
	// match that text exactly, case included.
	const auto it = Allocated_data.find(f->getFilename());
	return it != Allocated_data.end() ? &it->second : nullptr;
}

font* FontManager::loadFontOld(const std::string& typeface)
{
	// The key is the typeface text as passed. Failed loads are not remembered, so asking again
	// reads the file again.
	const auto known = Qfnt_font_data.find(typeface);
	if (known != Qfnt_font_data.end()) {
		return known->second.get();
	}

	// The language's own copy of the file is tried before the plain name.
	std::string localized = typeface;
	lcl_add_dir_to_path_with_filename(localized);
	CFILE* fp = cfopen(localized.c_str(), "rb", CF_TYPE_ANY);
	if (fp == nullptr) {
		fp = cfopen(typeface.c_str(), "rb", CF_TYPE_ANY);
	}
	if (fp == nullptr) {
		mprintf(("Unable to find font file \"%s\"\n", typeface.c_str()));
		return nullptr;
	}

	auto fnt = std::make_unique<font>();
	// At most 31 characters are copied into an array that starts zeroed, so the result is
	// terminated; longer names are cut.
	strncpy(fnt->filename, typeface.c_str(), sizeof(fnt->filename) - 1);

	// The file is little-endian, as this engine's hosts are.
	int header[10] = {};
	bool ok = cfread(header, sizeof(int), 10, fp) == 10;
	fnt->id = header[0];
	fnt->version = header[1];
	fnt->num_chars = header[2];
	fnt->first_ascii = header[3];
	fnt->w = header[4];
	fnt->h = header[5];
	fnt->num_kern_pairs = header[6];
	fnt->kern_data_size = header[7];
	fnt->char_data_size = header[8];
	fnt->pixel_data_size = header[9];

	// Block sizes are capped by the file so a bad header cannot ask for huge allocations.
	const long long file_len = cfilelength(fp);
	ok = ok && static_cast<long long>(fnt->kern_data_size) + fnt->char_data_size + fnt->pixel_data_size <= file_len;
	// The blocks follow the header in this order, and the first failure skips the remaining reads
	// while still reaching cfclose().
	ok = ok && read_block(fp, fnt->kern_data, fnt->kern_data_size, sizeof(font_kernpair));
	ok = ok && read_block(fp, fnt->char_data, fnt->char_data_size, sizeof(font_char));
	ok = ok && read_block(fp, fnt->pixel_data, fnt->pixel_data_size, 1);
	cfclose(fp);

	// The short circuit matters: after a failed read the glyph block may be missing, and
	// blocks_agree() would index it.
	if (!ok || !blocks_agree(*fnt)) {
		mprintf(("Font file \"%s\" is damaged: its blocks do not agree with its header\n", typeface.c_str()));
		return nullptr;
	}
	if (!pack_atlas(*fnt)) {
		Warning(LOCATION, "Font %s too big!\n", fnt->filename);
		return nullptr;
	}
	// The bitmap uses the record's atlas memory, which lives as long as the record. Text is
	// measured from the record alone, so tools without a bitmap manager still read fonts.
	fnt->bitmap_id = bm_inited ? bm_create(8, fnt->bm_w, fnt->bm_h, fnt->bm_data.get(), BMP_AABITMAP) : -1;

	font* result = fnt.get();
	Qfnt_font_data.emplace(typeface, std::move(fnt));
	return result;
}

std::pair<QFNTFont*, int> FontManager::loadQFNTFont(const std::string& name)
{
	font* data = loadFontOld(name);
	if (data == nullptr) {
		return {nullptr, -1};
	}
	// Loading one name twice adds two fonts with separate indexes that share a single record.
	auto qf = std::make_unique<QFNTFont>(data);
	QFNTFont* ptr = qf.get();
	return {ptr, addFont(std::move(qf))};
}

int FontManager::addFont(std::unique_ptr<VTFont> font)
{
	Fonts.push_back(std::move(font));
	return static_cast<int>(Fonts.size()) - 1;
}

VTFont* get_font(int index)
{
	return FontManager::getFont(index);
}

VTFont* get_font(const std::string& name)
{
	return FontManager::getFont(name);
}

VTFont* get_font_by_filename(const std::string& filename)
{
	return FontManager::getFontByFilename(filename);
}

VTFont* get_current_font()
{
	return FontManager::getCurrentFont();
}

void set_font(int index)
{
	// Checked here because setCurrentFontIndex() asserts on a bad index.
	if (!FontManager::isFontNumberValid(index)) {
		mprintf(("Font %d does not exist (%d fonts are loaded); the current font stays\n", index,
		         static_cast<int>(FontManager::numberOfFonts())));
		return;
	}
	FontManager::setCurrentFontIndex(index);
}

int get_current_fontnum()
{
	return FontManager::getCurrentFontIndex();
}

void checkFontOptions()
{
	// The answer covers the fonts loaded so far, so call this after they are loaded and their
	// scale flags set. With no fonts the option is removed too.
	if (!FontManager::hasScalingFonts()) {
		removeFontMultiplierOption();
	}
}

} // namespace font

float get_font_scale_factor()
{
	return FontScaleFactorOption->getValue();
}

void removeFontMultiplierOption()
{
	options::OptionsManager::instance()->removeOption(FontScaleFactorOption);
}

float calculate_auto_font_size(float current_size)
{
	// The shorter screen side counts, so portrait and wide screens behave alike. Size 16 on
	// 2560x1440 gives 1440 * 16 / 1080 = 21.33, rounded to 21.
	const auto m = static_cast<float>(std::min(gr_screen.max_w, gr_screen.max_h));
	return std::round(m * (current_size / 1080.0f));
}
