/*
 * Notes each nebl_render_all call by name and draws nothing.
 */
#include "nebula/neblightning.h"
#include "globalincs/least_calls.h"

void nebl_render_all()
{
	least_calls::note("nebl_render_all");
}
