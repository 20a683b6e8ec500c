#include "particle/particle.h"

namespace particle {

TQX_vector<particle> Particles;
TQX_vector<std::shared_ptr<particle>> Persistent_particles;

unsigned get_particle_count()
{
	return static_cast<unsigned>(Particles.size() + Persistent_particles.size());
}

// The least version has no camera to project through.
float getPixelSize(const particle& /*part*/)
{
	return 0.0f;
}

} // namespace particle
