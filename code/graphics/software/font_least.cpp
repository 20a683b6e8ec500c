#include "graphics/software/font.h"

// The font table is not read yet: no fonts load, and text falls back to its 16-pixel metrics.

namespace font {
void init() {}
void close()
{
	FontManager::close();
}
} // namespace font

const char* font_stuff_first()
{
	return "";
}
