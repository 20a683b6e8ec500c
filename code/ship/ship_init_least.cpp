/*
 * Gives armor_init and ship_init empty bodies, so calling either changes nothing.
 */
#include "ship/ship.h"

void armor_init() {}
void ship_init() {}
