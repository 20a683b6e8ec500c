#include "render/call_log_least.h"
#include "weapon/beam.h"

void beam_render_all()
{
	least_calls::note("beam_render_all");
}
