#pragma once

// The "particle" script value: a weak reference to one persistent particle of the particle
// module, which owns it; the handle turns invalid as soon as the module drops the particle.

#include "particle/particle.h"

namespace scripting {
namespace api {

struct particle_h {
	particle::WeakParticlePtr part;

	particle_h() = default;
	explicit particle_h(particle::WeakParticlePtr p) : part(std::move(p)) {}

	bool isValid() const { return !part.expired(); }
	// The particle, or null once it is gone.
	particle::ParticlePtr Get() const { return part.lock(); }
};

} // namespace api
} // namespace scripting
