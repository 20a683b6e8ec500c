#pragma once

// Particles: the least the game shell calls until the particle system lands.

namespace particle {
void move_all(float frametime);
void init();
void close();
} // namespace particle

namespace particle {
class ParticleManager {
  public:
	static void init();
	static void shutdown();
};
} // namespace particle
