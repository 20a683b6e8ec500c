// The pieces of a large explosion do not cast shadows until the explosion queues them itself.

#include "globalincs/least_calls.h"
#include "ship/shipfx.h"

void shipfx_shadow_render_blowup(shadow_render_list*, ship*)
{
	LEAST_CALL();
}
