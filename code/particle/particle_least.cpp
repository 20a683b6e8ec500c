#include "particle/particle.h"

namespace particle {
void move_all(float) {}
void init() {}
void close() {}
} // namespace particle
