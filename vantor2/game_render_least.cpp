#include "graphics/2d.h"
#include "vantor2/vantor2.h"

// The render frame: until the scene pipeline exists a frame is a cleared screen and a flip.
void game_do_full_frame(fix*, fix*, fix*, fix*, fix*, fix*, fix*)
{
	gr_clear();
	gr_flip(true);
}

void game_show_standalone_framerate() {}
