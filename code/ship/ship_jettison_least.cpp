// Least form of cargo jettison until the ship services land: the two objects part at once and
// nothing is pushed, so callers that jettison until nothing is docked still finish.

#include "ai/ai.h"
#include "globalincs/least_calls.h"
#include "object/objectdock.h"
#include "ship/ship.h"
#include "ship/ship_jettison.h"

void object_jettison_cargo(object* objp, object* cargo_objp, float jettison_speed, bool jettison_new)
{
	(void)jettison_speed;
	(void)jettison_new;
	LEAST_CALL();
	if (objp == nullptr || cargo_objp == nullptr || !dock_check_find_direct_docked_object(objp, cargo_objp)) {
		return;
	}
	ai_do_objects_undocked_stuff(objp, cargo_objp);
}
