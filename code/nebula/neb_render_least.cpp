#include "camera/camera.h"
#include "nebula/neb.h"
#include "globalincs/least_calls.h"

int Neb2_render_mode = 0;

void neb2_render_setup(camid)
{
	least_calls::note("neb2_render_setup");
}

// Without fog data nothing is lost in the fog.
bool neb2_skip_render(object*, float)
{
	return false;
}

void neb2_render_poofs()
{
	least_calls::note("neb2_render_poofs");
}

// Until the nebula lands its fog is black.
void neb2_get_fog_color(ubyte* r, ubyte* g, ubyte* b)
{
	*r = *g = *b = 0;
}
