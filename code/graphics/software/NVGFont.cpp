// TrueType fonts: the file read once into memory, a face of the path renderer per size, the family
// name from the file's name table, and measuring by tokens.

#include <cstring>
#include <stdexcept>
#include <string>

#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"

namespace font {

namespace {

// Both comparisons are needed because plain char may be signed or not: the first catches bytes
// from 128 up, the second those from Lcl_special_chars up. In Unicode mode no byte is special, so
// runs then break at control characters alone.
bool is_special(char c)
{
	return !Unicode_text_mode && (static_cast<signed char>(c) < 0 || static_cast<unsigned char>(c) >= Lcl_special_chars);
}

// Reads the high byte first whatever the host's order, so bytes 1 and 2 give 258. Bounds are the
// caller's concern.
std::uint32_t be16(const ubyte* p)
{
	return (static_cast<std::uint32_t>(p[0]) << 8) | p[1];
}

std::uint32_t be32(const ubyte* p)
{
	return (be16(p) << 16) | be16(p + 2);
}

// Three bytes suffice because the units passed in are 16 bits wide. Unit 0xE9 becomes 0xC3 0xA9.
void append_utf8(std::string& out, std::uint32_t unit)
{
	if (unit <= 127) {
		out += static_cast<char>(unit);
	} else if (unit <= 2047) {
		out += static_cast<char>(0xC0 | (unit >> 6));
		out += static_cast<char>(0x80 | (unit & 0x3F));
	} else {
		out += static_cast<char>(0xE0 | (unit >> 12));
		out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (unit & 0x3F));
	}
}

std::string family_name_or_throw(const TrueTypeFontData& fontData)
{
	const ubyte* data = fontData.data.get();
	const size_t size = fontData.size;
	if (data == nullptr || size < 12) {
		throw std::runtime_error("Font data too small for table offset");
	}
	// The table count sits at byte 4, after which come a 12-byte header's remainder and 16 bytes
	// for each table.
	const size_t num_tables = be16(data + 4);
	if (size < 12 + 16 * num_tables) {
		throw std::runtime_error("Table directory extends past file size");
	}
	size_t name_table = 0;
	bool found = false;
	for (size_t i = 0; i < num_tables; ++i) {
		const size_t record = 12 + 16 * i;
		if (record + 12 >= size) {
			throw std::runtime_error("Table entry access out of bounds");
		}
		if (std::memcmp(data + record, "name", 4) == 0) {
			name_table = be32(data + record + 8);
			if (name_table >= size) {
				throw std::runtime_error("Name table offset beyond file size");
			}
			found = true;
			break;
		}
	}
	// A found table starts below size, so the subtraction cannot wrap.
	if (!found || size - name_table < 6) {
		throw std::runtime_error("Name table header is missing or truncated");
	}
	const size_t count = be16(data + name_table + 2);
	const size_t string_offset = be16(data + name_table + 4);
	// The records follow a 6-byte header and take 12 bytes each, so three of them need 42 bytes
	// from the table's start.
	if (name_table + 6 + 12 * count > size) {
		throw std::runtime_error("Name records extend beyond font data");
	}
	for (size_t i = 0; i < count; ++i) {
		const ubyte* rec = data + name_table + 6 + 12 * i;
		const std::uint32_t platform = be16(rec), encoding = be16(rec + 2), name_id = be16(rec + 6);
		// These platform and encoding pairs hold big-endian UTF-16; the next one holds single
		// bytes. Name id 1 is the family name, and the first record that fits is used, whatever
		// its language.
		const bool utf16 = (platform == 0 && (encoding == 3 || encoding == 4)) || (platform == 3 && encoding == 1);
		const bool single = platform == 1 && encoding == 0;
		if (name_id != 1 || !(utf16 || single)) {
			continue;
		}
		const size_t length = be16(rec + 8);
		// Both offsets are relative: the string area to the name table, and the string to that
		// area.
		const size_t start = name_table + string_offset + be16(rec + 10);
		if (start + length > size) {
			throw std::runtime_error("Name string extends past font data");
		}
		std::string out;
		if (utf16) {
			// An odd last byte is left out, as it makes no full unit.
			for (size_t j = 0; j + 1 < length; j += 2) {
				append_utf8(out, be16(data + start + j));
			}
		} else {
			out.assign(reinterpret_cast<const char*>(data + start), length);
		}
		return out;
	}
	throw std::runtime_error("No suitable family name found");
}

} // namespace

std::string extractFamilyNameFromTTF(const TrueTypeFontData& fontData)
{
	// No exception leaves this function, so a font whose name cannot be read still loads, with an
	// empty family name.
	try {
		return family_name_or_throw(fontData);
	} catch (const std::exception& e) {
		mprintf(("Failed to extract font name: %s\n", e.what()));
	} catch (...) {
		mprintf(("Failed to extract font name: Unknown exception\n"));
	}
	return {};
}

NVGFont::~NVGFont() = default;

void NVGFont::setHandle(int handle)
{
	Assertion(handle >= 0, "Invalid font handle passed!");
	m_handle = handle;
}

void NVGFont::setSize(float size)
{
	Assertion(size > 0.0f, "Invalid size %f passed!", static_cast<double>(size));
	m_size = size;
}

void NVGFont::setLetterSpacing(float spacing)
{
	Assertion(spacing >= 0.0f, "Invalid letter spacing passed!");
	m_letterSpacing = spacing;
}

void NVGFont::setSpecialCharacterFont(font* fontData)
{
	Assertion(fontData != nullptr, "Invalid font data pointer passed!");
	// The record is borrowed and must outlive this font.
	m_specialCharacters = fontData;
}

size_t NVGFont::getTokenLength(const char* string, size_t maxLength)
{
	Assertion(string != nullptr, "NULL string passed to getTokenLength!");
	if (maxLength == 0) {
		return 0;
	}
	if (is_special(*string)) {
		return 1;
	}
	// The search runs to the terminating zero, not to maxLength, so the string must be terminated
	// even when a limit is given.
	const char* stop = std::strpbrk(string, "\n\t\r");
	// A control character at the start is a token by itself; otherwise the run ends before it.
	// "ab\tc" yields lengths 2, 1 and 1.
	size_t length = stop == nullptr ? std::strlen(string) : (stop == string ? 1 : static_cast<size_t>(stop - string));
	length = std::min(length, maxLength);
	if (!Unicode_text_mode) {
		// The first byte was found not special above, so this returns at least 1 and the caller's
		// loop moves on.
		for (size_t i = 0; i < length; ++i) {
			if (is_special(string[i])) {
				return i;
			}
		}
	}
	return length;
}

void NVGFont::getStringSize(const char* text, size_t textLen, int resize_mode, float* width, float* height,
                            float scaleMultiplier) const
{
	auto* path = graphics::paths::PathRenderer::instance();
	// The renderer is shared, so the caller's state is put aside and the measuring starts from
	// defaults; restoreState() at the end must match this.
	path->saveState();
	path->resetState();
	const float scale = scale_for(scaleMultiplier);
	path->fontFaceId(m_handle);
	path->fontSize(m_size * scale);
	path->textLetterSpacing(m_letterSpacing);
	path->textAlign(graphics::paths::ALIGN_LEFT | graphics::paths::ALIGN_TOP);
	if (resize_mode != -1) {
		// Resizing a 1 by 1 box yields the two screen factors. They go to the renderer alone; tabs
		// and line height below use just the font scale.
		float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;
		gr_resize_screen_posf(&x, &y, &w, &h, resize_mode);
		path->scale(w, h);
	}

	const float line = getHeight() * scale;
	// Height starts at one line even for null or empty text, and a trailing newline adds another.
	// With a line of 20, "a\n" measures 40 high, where QFNTFont counts one line.
	float w = 0.0f, h = line, line_width = 0.0f;
	// All bits set reads as no limit.
	size_t remaining = textLen;
	const char* s = text;
	if (s != nullptr) {
		while (remaining > 0 && *s != '\0') {
			const size_t n = getTokenLength(s, remaining);
			if (n == 0) {
				break;
			}
			if (n == 1 && *s == '\t') {
				// A tab adds a fixed width and does not align to a column.
				line_width += tabWidth * scale;
			} else if (n == 1 && *s == '\n') {
				h += line;
				line_width = 0.0f;
			} else if (n == 1 && is_special(*s)) {
				if (m_specialCharacters == nullptr) {
					Error(LOCATION,
					      "Font %s has no special characters font! This is usually caused by ignoring a font table "
					      "parsing warning.",
					      name.c_str());
				} else {
					int char_width = 0, spacing = 0;
					// A zero second character turns kerning off, and the advance is the spacing,
					// not the glyph's width.
					get_char_width_old(m_specialCharacters, static_cast<ubyte>(*s), 0, &char_width, &spacing);
					line_width += static_cast<float>(spacing);
				}
			} else {
				line_width += path->textBounds(0.0f, 0.0f, s, s + n, nullptr);
			}
			w = std::max(w, line_width);
			s += n;
			// An unlimited length must stay at all bits set. A limited one cannot wrap, since a
			// token is at most the remaining length.
			if (remaining != static_cast<size_t>(-1)) {
				remaining -= n;
			}
		}
	}
	if (height != nullptr) {
		*height = h;
	}
	if (width != nullptr) {
		*width = w;
	}
	path->restoreState();
}

// Needs the handle, size, spacing and offsets set first. Metrics are taken at the unscaled size
// because getStringSize() applies the scale later.
void NVGFont::computeFontMetrics()
{
	auto* path = graphics::paths::PathRenderer::instance();
	path->saveState();
	path->resetState();
	path->fontFaceId(m_handle);
	path->fontSize(m_size);
	path->textLetterSpacing(m_letterSpacing);
	path->textMetrics(&_ascender, &_descender, &m_lineHeight);
	path->restoreState();
	_height = m_lineHeight + offsetTop + offsetBottom;
	checkFontMetrics();
}

std::pair<NVGFont*, int> FontManager::loadNVGFont(const std::string& fileName, float fontSize)
{
	TrueTypeFontData* stored = allocatedData(fileName);
	if (stored == nullptr) {
		CFILE* fp = cfopen(fileName.c_str(), "rb", CF_TYPE_ANY);
		if (fp == nullptr) {
			mprintf(("Couldn't open font file \"%s\"\n", fileName.c_str()));
			return {nullptr, -1};
		}
		const int length = cfilelength(fp);
		TrueTypeFontData data;
		data.size = length > 0 ? static_cast<size_t>(length) : 0;
		data.data = std::make_unique<ubyte[]>(data.size > 0 ? data.size : 1);
		// The file is read as a single element, so anything short of the full length counts as
		// failure.
		if (data.size == 0 || cfread(data.data.get(), static_cast<int>(data.size), 1, fp) != 1) {
			mprintf(("Error while reading font data from \"%s\"\n", fileName.c_str()));
			cfclose(fp);
			return {nullptr, -1};
		}
		cfclose(fp);
		// Stored before the face is made, because the face keeps reading these bytes. If making
		// the face fails they stay, and a retry skips the file.
		stored = storeAllocatedData(fileName, std::move(data));
	}
	const int handle = graphics::paths::PathRenderer::instance()->createFontMem(
		fileName.c_str(), stored->data.get(), static_cast<int>(stored->size), 0);
	if (handle < 0) {
		mprintf(("Couldn't create font for file \"%s\"\n", fileName.c_str()));
		return {nullptr, -1};
	}
	// Another size of the same file becomes a font of its own over the same bytes. Name, filename
	// and metrics are left for the caller to set.
	auto nvg = std::make_unique<NVGFont>();
	nvg->setHandle(handle);
	nvg->setSize(fontSize);
	nvg->setFamilyName(extractFamilyNameFromTTF(*stored));
	NVGFont* ptr = nvg.get();
	return {ptr, addFont(std::move(nvg))};
}

} // namespace font
