// Least forms of the support and bay-departure checks of live ships: support is allowed while a
// support ship of the team can still come, and a ship takes departing ships while it lives and its
// model has an allowed bay path.

#include "ship/ship.h"

#include "model/model.h"
#include "object/object.h"

bool is_support_allowed(object* objp, bool)
{
	return objp != nullptr && objp->type == OBJ_SHIP && ship_find_repair_ship(objp) != 4;
}

bool ship_useful_for_departure(int shipnum, int path_mask)
{
	if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0 || Ships[shipnum].is_dying_or_departing()) {
		return false;
	}
	const polymodel* pm = model_get(object_get_model_num(&Objects[Ships[shipnum].objnum]));
	if (pm == nullptr || pm->ship_bay == nullptr) {
		return false;
	}
	for (int i = 0; i < pm->ship_bay->num_paths; ++i) {
		if (path_mask == 0 || (path_mask & (1 << i))) {
			return true;
		}
	}
	return false;
}

int ship_get_ship_for_departure(int team)
{
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object* objp = &Objects[so->objnum];
		if (Ships[objp->instance].team == team && ship_useful_for_departure(objp->instance, 0)) {
			return objp->instance;
		}
	}
	return -1;
}
