/*
 * Takes wash damage straight off the ship's hull strength, after noting the call.
 */
#include "ship/ship.h"

#include "globalincs/least_calls.h"
#include "object/object.h"

void ship_apply_wash_damage(object* ship_objp, object*, float damage)
{
	least_calls::notef("ship_apply_wash_damage %g", damage);
	ship_objp->hull_strength -= damage;
}
