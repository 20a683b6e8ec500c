// Drawing of the break-up pieces until they land: the calls are noted.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

void shipfx_large_blowup_queue_render(model_draw_list*, ship* shipp)
{
	least_calls::notef("shipfx_large_blowup_queue_render %d", static_cast<int>(shipp - Ships));
}
