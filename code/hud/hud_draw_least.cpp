#include "graphics/2d.h"
#include "hud/hud.h"

// Least version until the HUD lands: the HUD is drawn, and its default colour is green.

int HUD_draw = 1;

void hud_set_default_color()
{
	static color default_color = [] {
		color c;
		gr_init_alphacolor(&c, 0, 255, 0, 255);
		return c;
	}();
	gr_set_color_fast(&default_color);
}
