#include "particle/particle.h"

namespace particle {
void ParticleManager::init() {}
void ParticleManager::shutdown() {}
} // namespace particle
