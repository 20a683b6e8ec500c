#pragma once

// Particles: the least the game shell calls until the particle system lands.

namespace particle {
void move_all(float frametime);
void init();
void close();
} // namespace particle
