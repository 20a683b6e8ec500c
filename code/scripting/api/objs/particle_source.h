#pragma once

// The "particle_source" script value: a source inside the particle manager's list, usable only
// until the manager's source validity counter moves on (the next source creation, or the next
// particle frame that removed or added sources).

#include <cstdint>

namespace particle {
class ParticleSource;
}

namespace scripting {
namespace api {

struct particle_source_h {
	particle::ParticleSource* source = nullptr;
	uint32_t sourceValidityCounter = 0;

	particle_source_h() = default;
	particle_source_h(particle::ParticleSource* s, uint32_t counter) : source(s), sourceValidityCounter(counter) {}

	bool isValid() const;
	// The source of a valid handle, else null.
	particle::ParticleSource* Get() const;
};

} // namespace api
} // namespace scripting
