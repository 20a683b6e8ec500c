#include "decals/decals.h"
#include "globalincs/least_calls.h"

namespace decals {
void initialize() {}
void shutdown() {}
} // namespace decals

void decals::initializeMission()
{
	least_calls::note("decals::initializeMission");
}
