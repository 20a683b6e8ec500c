#include "graphics/software/font.h"

namespace font {
void init() {}
void checkFontOptions() {}
int FontManager::numberOfFonts()
{
	return 0;
}
int FontManager::getFontIndex(const char*)
{
	return -1;
}
} // namespace font

const char* font_stuff_first()
{
	return "";
}
