#include "weapon/weapon_frame.h"

#include "globalincs/least_calls.h"
#include "weapon/weapon.h"

void beam_level_init() { LEAST_CALL(); }
void beam_level_close() { LEAST_CALL(); }
void flak_level_init() { LEAST_CALL(); }
void flak_level_close() { LEAST_CALL(); }

int Weapon_energy_cheat = 0;
