// Weapon class bitmaps until the class-table side loads them: a class keeps whatever handles it
// already has.

#include "globalincs/least_calls.h"
#include "weapon/weapon.h"

void weapon_load_bitmaps(int weapon_index) { least_calls::notef("weapon_load_bitmaps %d", weapon_index); }
void weapon_release_bitmaps() {}
