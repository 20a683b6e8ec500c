#include "fireball/fireballs.h"

void fireball_delete(object*) {}
void fireball_process_post(object*, float) {}

bool fireball_is_perishable(const object*)
{
	return true;
}
