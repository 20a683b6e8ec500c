/*
 * Keeps a shader's four channel values in its record and turns the ambient light and shade calls
 * into text notes with their numbers.
 */
#include "graphics/2d_loading.h"

#include <string>

#include "globalincs/least_calls.h"
#include "graphics/2d.h"
#include "vantor2/vantor2.h"

void gr_post_process_set_defaults() { LEAST_CALL(); }
void gr_reset_temporal_history() { LEAST_CALL(); }

void gr_set_ambient_light(int red, int green, int blue)
{
	least_calls::note("gr_set_ambient_light " + std::to_string(red) + " " + std::to_string(green) + " " +
	                  std::to_string(blue));
}

void gr_create_shader(shader* shade, ubyte r, ubyte g, ubyte b, ubyte c)
{
	shade->r = r;
	shade->g = g;
	shade->b = b;
	shade->c = c;
}

void gr_set_shader(shader*) {}

// The resize mode is left out of the note, so calls that differ only in it read the same.
void gr_shade(int x, int y, int w, int h, int)
{
	least_calls::note("gr_shade " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
	                  std::to_string(h));
}
