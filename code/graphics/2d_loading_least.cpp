#include "graphics/2d_loading.h"

#include <string>

#include "globalincs/least_calls.h"
#include "graphics/2d.h"
#include "vantor2/vantor2.h"

int gr_screen_res()
{
	return gr_screen.max_w >= 1024 && gr_screen.max_h >= 600 ? 1 : 0;
}

int gr_screen_max_w_unscaled()
{
	return gr_screen_res() == 1 ? 1024 : 640;
}

int gr_screen_max_h_unscaled()
{
	return gr_screen_res() == 1 ? 768 : 480;
}

void gr_post_process_set_defaults() { LEAST_CALL(); }
void gr_reset_temporal_history() { LEAST_CALL(); }

void gr_set_ambient_light(int red, int green, int blue)
{
	least_calls::note("gr_set_ambient_light " + std::to_string(red) + " " + std::to_string(green) + " " +
	                  std::to_string(blue));
}

void gr_set_screen_scale(int w, int h, int, int, int, int, int, int, bool)
{
	least_calls::note("gr_set_screen_scale " + std::to_string(w) + " " + std::to_string(h));
}

void gr_reset_screen_scale() { LEAST_CALL(); }

void gr_set_bitmap(int bitmap_num, int, int, float)
{
	least_calls::note("gr_set_bitmap " + std::to_string(bitmap_num));
}

void gr_bitmap(int x, int y, int, bool, float)
{
	least_calls::note("gr_bitmap " + std::to_string(x) + " " + std::to_string(y));
}

void gr_create_shader(shader* shade, ubyte r, ubyte g, ubyte b, ubyte c)
{
	shade->r = r;
	shade->g = g;
	shade->b = b;
	shade->c = c;
}

void gr_set_shader(shader*) {}

void gr_shade(int x, int y, int w, int h, int)
{
	least_calls::note("gr_shade " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
	                  std::to_string(h));
}
