#pragma once

// Small pieces the front-end rooms (pilot selection, barracks, simulator, campaign room) share.

#include <algorithm>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "ui/ui.h"

namespace menuscreen {

// 0 for the 640x480 layouts, 1 for the 1024x768 ones.
inline int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

// The current font's line height, at least 1.
inline int font_height()
{
	const font::VTFont* f = font::get_current_font();
	return std::max(f != nullptr ? static_cast<int>(f->getHeight()) : 0, 1);
}

// The screen runs without its hot spots when its mask is missing, rather than ending the program.
inline void set_mask_if_present(UI_WINDOW& window, const char* name)
{
	const int mask = bm_load(name);
	if (mask < 0) {
		mprintf(("Mask '%s' is missing; the screen's hot spots are off\n", name));
		return;
	}
	window.set_mask_bmap(mask, name);
}

} // namespace menuscreen
