#include "graphics/software/font.h"

namespace font {
void init() {}
void checkFontOptions() {}
} // namespace font

const char* font_stuff_first()
{
	return "";
}
