#pragma once

// Least version of the particle source: the members the source and volume curves read. The
// particle subsystem fills in the rest in place.

#include <bitset>
#include <memory>
#include <optional>

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "particle/EffectHost.h"

namespace particle {

class ParticleEffect;

class ParticleSource {
  public:
	// Game-time span over which one effect of the source spawns.
	struct EffectTiming {
		TIMESTAMP m_startTimestamp = TIMESTAMP::immediate();
		TIMESTAMP m_endTimestamp = TIMESTAMP::immediate();
	};

	std::optional<float> m_triggerRadius;
	std::optional<float> m_triggerVelocity;
	std::unique_ptr<EffectHost> m_host;
	std::bitset<64> m_effect_is_running;
	// The effect list this source runs, owned by the effect table.
	const TQX_vector<ParticleEffect>* m_effects = nullptr;
	TQX_vector<EffectTiming> m_timing;

	const TQX_vector<ParticleEffect>& getEffect() const;

	static float getEffectRemainingTime(const ParticleSource& source, size_t effect_index);
	static float getEffectRemainingLife(const ParticleSource& source, size_t effect_index);
	static float getEffectRunningTime(const ParticleSource& source, size_t effect_index);
	static float getEffectPixelSize(const ParticleSource& source, size_t effect_index, const vec3d& position);
};

} // namespace particle
