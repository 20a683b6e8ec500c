#include "graphics/2d.h"
#include "hud/hud.h"

// Least version until the HUD colours land: the default colour is the HUD's green.
void hud_set_default_color()
{
	static color default_color = [] {
		color c;
		gr_init_alphacolor(&c, 0, 255, 0, 255);
		return c;
	}();
	gr_set_color_fast(&default_color);
}
