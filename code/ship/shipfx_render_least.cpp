// Shield effects until they land: the calls are noted.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

void create_shield_explosion_all(object* objp)
{
	least_calls::notef("create_shield_explosion_all %d", OBJ_INDEX(objp));
}
