#include "nebula/neblightning.h"
#include "render/call_log_least.h"

void nebl_render_all()
{
	least_calls::note("nebl_render_all");
}
