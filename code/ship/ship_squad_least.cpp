// Least squadron insignia of wings until the ship module's own form lands: the bitmap is loaded,
// nothing more is prepared for drawing.

#include "bmpman/bmpman.h"
#include "globalincs/least_calls.h"
#include "ship/ship.h"

void wing_load_squad_bitmap(wing* w)
{
	LEAST_CALL();
	if (w->wing_squad_filename[0] != '\0') {
		w->wing_insignia_texture = bm_load(w->wing_squad_filename);
	}
}
