#include "object/object.h"
#include "weapon/weapon.h"

bool weapon_hit(object* weapon_obj, object*, const vec3d*, int)
{
	weapon_obj->flags.set(Object::Object_Flags::Should_be_dead);
	return true;
}

// Least version: no scaling rules yet.
float weapon_get_damage_scale(const weapon_info*, const object*, const object*)
{
	return 1.0f;
}

// Least version until impact effects land: no class has conditional effects to play.
void maybe_play_conditional_impacts(const ImpactConditions&, const object*, const object*, bool, int, const vec3d*,
                                    const vec3d*, const vec3d*)
{
}
