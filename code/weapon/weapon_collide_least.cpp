#include "object/object.h"
#include "weapon/weapon.h"

bool weapon_hit(object* weapon_obj, object*, const vec3d*, int)
{
	weapon_obj->flags.set(Object::Object_Flags::Should_be_dead);
	return true;
}
