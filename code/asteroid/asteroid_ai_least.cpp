#include "asteroid/asteroid.h"

#include "object/object.h"

// Asteroid fields are not part of the engine yet: no asteroid is counted or aimed at a ship.
int asteroid_count()
{
	return 0;
}

int asteroid_collide_objnum(const object*)
{
	return -1;
}
