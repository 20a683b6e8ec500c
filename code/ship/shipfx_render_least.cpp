// Drawing of the break-up pieces and shield effects until they land: the calls are noted.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

void shipfx_large_blowup_queue_render(model_draw_list*, ship* shipp)
{
	least_calls::notef("shipfx_large_blowup_queue_render %d", static_cast<int>(shipp - Ships));
}

void create_shield_explosion_all(object* objp)
{
	least_calls::notef("create_shield_explosion_all %d", OBJ_INDEX(objp));
}
