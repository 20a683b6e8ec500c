#pragma once

// Fonts: the ordered list of loaded fonts (a font's index is its position), the current font, the
// bitmap (.qf) font records with their glyph atlas, and the player's font scale factor.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "globalincs/pstypes.h"

namespace font {

enum FontType { QFNT_FONT = 0, NVG_FONT = 1, UNKNOWN_FONT = 2 };

class VTFont {
  public:
	virtual ~VTFont() = default;

	virtual std::string getFamilyName() const { return familyName; }
	virtual FontType getType() const = 0;
	// The glyphs alone, without the offsets.
	virtual float getTextHeight() const = 0;
	// textLen: bytes to measure, all bits set for up to the terminating zero; resize_mode -1 for
	// none. Either output may be null.
	virtual void getStringSize(const char* text, size_t textLen, int resize_mode, float* width, float* height,
	                           float scaleMultiplier = 1.0f) const = 0;
	virtual void computeFontMetrics();

	void checkFontMetrics();

	void setName(const std::string& n) { name = n; }
	const std::string& getName() const { return name; }
	void setFilename(const std::string& f) { filename = f; }
	const std::string& getFilename() const { return filename; }
	void setFamilyName(const std::string& f) { familyName = f; }
	float getHeight() const { return _height; }
	float getAscender() const { return _ascender; }
	float getDescender() const { return _descender; }
	void setTopOffset(float v) { offsetTop = v; }
	float getTopOffset() const { return offsetTop; }
	void setBottomOffset(float v) { offsetBottom = v; }
	float getBottomOffset() const { return offsetBottom; }
	void setAutoScaleBehavior(bool v) { autoScale = v; }
	bool getAutoScaleBehavior() const { return autoScale; }
	void setScaleBehavior(bool v) { canScale = v; }
	bool getScaleBehavior() const { return canScale; }
	void setTabWidth(float width);
	float getTabWidth() const { return tabWidth; }

  protected:
	// The player's factor when this font may scale, times the caller's.
	float scale_for(float scaleMultiplier) const;

	std::string name = "<Invalid>";
	std::string filename;
	std::string familyName;
	bool autoScale = false;
	bool canScale = false;
	float offsetTop = 0.0f;
	float offsetBottom = 0.0f;
	float tabWidth = 20.0f;
	float _height = 0.0f;
	float _ascender = 0.0f;
	float _descender = 0.0f;
};

#pragma pack(push, 1)
struct font_kernpair {
	signed char c1, c2, offset;
};
#pragma pack(pop)
static_assert(sizeof(font_kernpair) == 3, "kerning pairs are read as stored");

struct font_char {
	int spacing;
	int byte_width;
	int offset;
	short kerning_entry;
	short user_data;
};
static_assert(sizeof(font_char) == 16, "glyph records are read as stored");

// One bitmap font file: its header, blocks and the square alpha atlas its glyphs are packed into.
struct font {
	char filename[32] = "";
	int id = 0, version = 0, num_chars = 0, first_ascii = 0, w = 0, h = 0;
	int num_kern_pairs = 0, kern_data_size = 0, char_data_size = 0, pixel_data_size = 0;
	std::unique_ptr<font_kernpair[]> kern_data;
	std::unique_ptr<font_char[]> char_data;
	std::unique_ptr<ubyte[]> pixel_data;
	int bitmap_id = -1;
	int bm_w = 0, bm_h = 0;
	std::unique_ptr<ubyte[]> bm_data;
	std::unique_ptr<int[]> bm_u;
	std::unique_ptr<int[]> bm_v;
};

class QFNTFont : public VTFont {
  public:
	explicit QFNTFont(font* fnt);

	std::string getFamilyName() const override;
	FontType getType() const override { return QFNT_FONT; }
	float getTextHeight() const override;
	void getStringSize(const char* text, size_t textLen, int resize_mode, float* width, float* height,
	                   float scaleMultiplier = 1.0f) const override;

	font* getFontData() const { return fontPtr; }

  private:
	font* fontPtr;
};

// A TrueType font: vector glyphs drawn and measured through the path renderer. Unless Unicode
// text mode is on, the language's special characters come from a bitmap font instead.
class NVGFont : public VTFont {
  public:
	~NVGFont() override;

	FontType getType() const override { return NVG_FONT; }
	float getTextHeight() const override { return m_lineHeight; }
	void getStringSize(const char* text, size_t textLen, int resize_mode, float* width, float* height,
	                   float scaleMultiplier = 1.0f) const override;
	void computeFontMetrics() override;

	void setHandle(int handle);
	int getHandle() const { return m_handle; }
	void setSize(float size);
	float getSize() const { return m_size; }
	void setLetterSpacing(float spacing);
	float getLetterSpacing() const { return m_letterSpacing; }
	void setSpecialCharacterFont(font* fontData);
	font* getSpecialCharacterFont() const { return m_specialCharacters; }

	// Length of the next run measured or drawn as one piece: a tab, newline or carriage return alone,
	// a special byte alone, or the text up to the next of these.
	static size_t getTokenLength(const char* string, size_t maxLength);

  private:
	int m_handle = -1;
	float m_letterSpacing = 0.0f;
	float m_size = 12.0f;
	font* m_specialCharacters = nullptr;
	float m_lineHeight = 0.0f;
};

// A TrueType file held for the fonts made from it; its storage never moves.
struct TrueTypeFontData {
	size_t size = 0;
	std::unique_ptr<ubyte[]> data;
};

class FontManager {
  public:
	static void init();
	static void close();

	static size_t numberOfFonts();
	static bool isFontNumberValid(int id);
	// Whether the engine's current font is valid; the script context's font plays no part.
	static bool isReady();
	static VTFont* getFont(int index);
	static VTFont* getFont(const std::string& name);
	static VTFont* getFontByFilename(const std::string& filename);
	static int getFontIndex(const std::string& name);
	static int getFontIndexByFilename(const std::string& filename);
	static VTFont* getCurrentFont();
	static int getCurrentFontIndex();
	static void setCurrentFontIndex(int id);
	static bool hasScalingFonts();
	static TrueTypeFontData* getTrueTypeFontData(const std::string& name);

	// Reads a bitmap font file once; null when it cannot be found or its glyphs do not fit.
	static font* loadFontOld(const std::string& typeface);
	static std::pair<QFNTFont*, int> loadQFNTFont(const std::string& name);
	// Reads a TrueType file once and makes a font of it at the size; (null, -1) on failure.
	static std::pair<NVGFont*, int> loadNVGFont(const std::string& fileName, float fontSize);
	// Appends a font made by a loader; returns its index.
	static int addFont(std::unique_ptr<VTFont> font);
	// The TrueType bytes read for a file, null before the first read; storing keeps them for good.
	static TrueTypeFontData* allocatedData(const std::string& fileName);
	static TrueTypeFontData* storeAllocatedData(const std::string& fileName, TrueTypeFontData data);

  private:
	static int& current_index();
};

VTFont* get_font(int index);
VTFont* get_font(const std::string& name);
VTFont* get_font_by_filename(const std::string& filename);
VTFont* get_current_font();
// An index no font has is logged and changes nothing: tables and screens name fonts by number.
void set_font(int index);
int get_current_fontnum();
void checkFontOptions();

// The family name from a TrueType file's name table; empty (and logged) when it cannot be read.
std::string extractFamilyNameFromTTF(const TrueTypeFontData& fontData);

// Glyph lookup with kerning of c1 followed by c2; the glyph index, -1 when the font lacks c1.
int get_char_width_old(const font* fnt, ubyte c1, ubyte c2, int* width, int* spacing);

// Shortens str in place to at most max_str_len bytes and max_width pixels, ending it with "..."
// when cut for width; returns the width of the result.
int force_fit_string(char* str, size_t max_str_len, int max_width, float scale = 1.0f);

// The font table: init reads it once and makes font 0 current.
void init();
void close();
// The file name of the first entry of "fonts.tbl", for telling the language from its checksum.
void stuff_first(std::string& firstFont);
// A font reference in any table: a font number or a font name; -1 when it names no font.
int parse_font();

} // namespace font

extern float Font_Scale_Factor;
float get_font_scale_factor();
void removeFontMultiplierOption();
// The size a font made for a 1080-pixel-high screen has on the current screen.
float calculate_auto_font_size(float current_size);

// File name of the first font of the font table; empty while there is none.
const char* font_stuff_first();
