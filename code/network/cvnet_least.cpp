/*
 * Empty network layer: start and close do nothing, and it never reports itself active.
 */
#include "network/cvnet.h"

void cvnet_init(int) {}
void cvnet_close() {}
bool cvnet_is_active()
{
	return false;
}
