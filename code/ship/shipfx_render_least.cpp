// Drawing of ship effects until the ship effects land: the calls are noted.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

int WarpEffect::warpShipClip(model_render_params*)
{
	return 0;
}

int WarpEffect::warpShipRender()
{
	LEAST_CALL();
	return 0;
}

void shipfx_large_blowup_queue_render(model_draw_list*, ship* shipp)
{
	least_calls::notef("shipfx_large_blowup_queue_render %d", static_cast<int>(shipp - Ships));
}

void create_shield_explosion_all(object* objp)
{
	least_calls::notef("create_shield_explosion_all %d", OBJ_INDEX(objp));
}
