#include "particle/particle.h"
#include "render/call_log_least.h"

namespace particle {
void render_all()
{
	least_calls::note("particle::render_all");
}
} // namespace particle
