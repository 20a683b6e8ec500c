/*
 * Notes each asteroid message by the object's index, the creation also by the asteroid type; the
 * other arguments are ignored and no packet is built.
 */
#include "globalincs/least_calls.h"
#include "network/multimsgs.h"
#include "object/object.h"

void send_asteroid_create(object* new_objp, object*, int asteroid_type, const vec3d*)
{
	least_calls::notef("send_asteroid_create %d %d", OBJ_INDEX(new_objp), asteroid_type);
}

void send_asteroid_throw(object* objp)
{
	least_calls::notef("send_asteroid_throw %d", OBJ_INDEX(objp));
}

void send_asteroid_hit(object* objp, object*, const vec3d*, float, const vec3d*)
{
	least_calls::notef("send_asteroid_hit %d", OBJ_INDEX(objp));
}
