/*
 * Gives the particle manager a start, shutdown and frame step that do nothing, and one shared
 * instance; clearing sources and paging in only note the call.
 */
#include "particle/particle.h"
#include "globalincs/least_calls.h"

namespace particle {
void ParticleManager::init() {}
void ParticleManager::shutdown() {}
} // namespace particle

namespace particle {
ParticleManager* ParticleManager::get()
{
	static ParticleManager manager;
	return &manager;
}
void ParticleManager::doFrame(float) {}
void ParticleManager::clearSources()
{
	least_calls::note("ParticleManager::clearSources");
}
void page_in()
{
	least_calls::note("particle::page_in");
}
} // namespace particle
