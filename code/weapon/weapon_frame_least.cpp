/*
 * Clears the used marks of weapon classes at level start; the other calls do nothing.
 */
#include <algorithm>

#include "weapon/weapon_frame.h"

#include "globalincs/least_calls.h"
#include "weapon/weapon.h"

void emp_process_local() {}
void trail_move_all(float) {}
void shockwave_move_all(float) {}
void weapon_level_init()
{
	LEAST_CALL();
	std::fill(used_weapons.begin(), used_weapons.end(), 0);
}
