/*
 * Records the call through least_calls::note and does no drawing itself.
 */
#include "globalincs/least_calls.h"
#include "weapon/beam.h"

void beam_render_all()
{
	least_calls::note("beam_render_all");
}
