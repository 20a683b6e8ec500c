#pragma once

// One running instance of an effect on a host: when each sub-effect started, spawns next and
// ends. Held by value in the manager; a pointer to one lives until the next source is created
// or the next manager frame.

#include <bitset>
#include <memory>
#include <optional>

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "particle/EffectHost.h"
#include "particle/particle.h"

namespace particle {

class ParticleEffect;

// An effect run by a source has at most this many sub-effects.
constexpr size_t max_composite_size = 64;

struct SourceTiming {
	TIMESTAMP m_startTimestamp;
	TIMESTAMP m_nextCreation;
	TIMESTAMP m_endTimestamp;
};

class ParticleSource {
  public:
	ParticleSource();
	ParticleSource(ParticleSource&&) noexcept = default;
	ParticleSource& operator=(ParticleSource&&) noexcept = default;
	ParticleSource(const ParticleSource&) = delete;
	ParticleSource& operator=(const ParticleSource&) = delete;

	void setEffect(ParticleEffectHandle eff);
	void setHost(std::unique_ptr<EffectHost> host);
	void setNormal(const vec3d& normal);
	void setTriggerRadius(float radius) { m_triggerRadius = radius; }
	void setTriggerVelocity(float velocity) { m_triggerVelocity = velocity; }

	const TQX_vector<ParticleEffect>& getEffect() const;
	const EffectHost* getHost() const { return m_host.get(); }
	const std::optional<vec3d>& getNormal() const { return m_normal; }

	bool isValid() const;
	// Once, after host, effect and the optional values are set.
	void finishCreation();
	// Spawns what is due; false when the source is finished.
	bool process();

	// Curve inputs of sub-effect effect_index.
	static float getEffectRemainingTime(const ParticleSource& source, size_t effect_index);
	static float getEffectRunningTime(const ParticleSource& source, size_t effect_index);
	static float getEffectRemainingLife(const ParticleSource& source, size_t effect_index);
	static float getEffectPixelSize(const ParticleSource& source, size_t effect_index, const vec3d& position);
	static float getEffectApparentSize(const ParticleSource& source, size_t effect_index, const vec3d& position);

	std::unique_ptr<EffectHost> m_host;
	std::optional<vec3d> m_normal;
	std::optional<float> m_triggerRadius;
	std::optional<float> m_triggerVelocity;
	TQX_vector<SourceTiming> m_timing;
	ParticleEffectHandle m_effect;
	std::bitset<max_composite_size> m_effect_is_running;
};

} // namespace particle
