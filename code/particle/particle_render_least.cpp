/*
 * render_all draws nothing itself; it only passes its name to least_calls::note.
 */
#include "particle/particle.h"
#include "globalincs/least_calls.h"

namespace particle {
void render_all()
{
	least_calls::note("particle::render_all");
}
} // namespace particle
