#pragma once

// Fonts of the graphics core. Until fonts load there is no current font.

namespace font {

class FSFont {
  public:
	virtual ~FSFont() = default;
	virtual float getHeight() const = 0;
};

void set_font(int index);
FSFont* get_current_font();

// The loaded fonts. Least version until fonts load: there are none.
class FontManager {
  public:
	static int numberOfFonts();
	// -1 for a font that is not loaded.
	static int getFontIndex(const char* name);
};

} // namespace font

namespace font {
void init();
void checkFontOptions();
} // namespace font

// File name of the first font of the font table; empty while there is none.
const char* font_stuff_first();
