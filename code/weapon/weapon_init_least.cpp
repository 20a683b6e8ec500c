/*
 * Gives weapon_init an empty body, so calling it changes nothing.
 */
#include "weapon/weapon.h"

void weapon_init() {}
