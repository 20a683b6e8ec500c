/*
 * Decal calls that do no work: mission start and decal placement only leave a note, the others do
 * nothing, and decals always report as inactive.
 */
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

void decals::addDecal(const creation_info& info, const object*, int submodel, const vec3d&, const matrix&)
{
	least_calls::notef("decals::addDecal %d %d", info.definition_handle, submodel);
}

namespace decals {
void addSingleFrameDecal(Decal&&) {}
bool decalSystemActive()
{
	return false;
}
} // namespace decals
