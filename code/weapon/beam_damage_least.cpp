// Least form of a beam's damage to a ship until beam damage lands: the class's damage per second
// over the frame.

#include "weapon/beam.h"

#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

float beam_get_ship_damage(beam* b, object*, const vec3d*)
{
	LEAST_CALL();
	if (b == nullptr || b->weapon_info_index < 0 || b->weapon_info_index >= static_cast<int>(Weapon_info.size())) {
		return 0.0f;
	}
	return Weapon_info[static_cast<size_t>(b->weapon_info_index)].damage * flFrametime;
}
