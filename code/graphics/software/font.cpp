/*
 * Ignores requests to set a font and reports no current font.
 */
#include "graphics/software/font.h"

namespace font {

void set_font(int) {}

FSFont* get_current_font()
{
	return nullptr;
}

} // namespace font
