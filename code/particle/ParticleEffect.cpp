#include "particle/ParticleEffect.h"

namespace particle {

void ParticleEffect::parseCurves()
{
	m_modular_curves.parse("$Particle Source Curve:");
	m_lifetime_curves.parse("$Particle Lifetime Curve:");
}

} // namespace particle
