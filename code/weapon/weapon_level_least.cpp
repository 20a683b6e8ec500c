/*
 * Defines the global Weapon_energy_cheat, which starts out as 0.
 */
#include "weapon/weapon_frame.h"

#include "globalincs/least_calls.h"
#include "weapon/weapon.h"


int Weapon_energy_cheat = 0;
