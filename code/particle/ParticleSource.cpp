#include "particle/ParticleSource.h"

#include "particle/ParticleEffect.h"

namespace particle {

const TQX_vector<ParticleEffect>& ParticleSource::getEffect() const
{
	static const TQX_vector<ParticleEffect> none;
	return m_effects != nullptr ? *m_effects : none;
}

// A source whose timing was never set has nothing left to spawn.
static const ParticleSource::EffectTiming* effect_timing(const ParticleSource& source, size_t effect_index)
{
	if (effect_index >= source.m_timing.size()) {
		return nullptr;
	}
	const auto& timing = source.m_timing[effect_index];
	return timing.m_startTimestamp.isFinite() && timing.m_endTimestamp.isFinite() ? &timing : nullptr;
}

float ParticleSource::getEffectRemainingTime(const ParticleSource& source, size_t effect_index)
{
	const auto* timing = effect_timing(source, effect_index);
	if (timing == nullptr) {
		return 0.0f;
	}
	return std::max(0, timestamp_until(timing->m_endTimestamp)) / 1000.0f;
}

float ParticleSource::getEffectRemainingLife(const ParticleSource& source, size_t effect_index)
{
	const auto* timing = effect_timing(source, effect_index);
	if (timing == nullptr) {
		return 0.0f;
	}
	const int span = timestamp_get_delta(timing->m_startTimestamp, timing->m_endTimestamp);
	if (span <= 0) {
		return 0.0f;
	}
	return std::max(0, timestamp_until(timing->m_endTimestamp)) / static_cast<float>(span);
}

float ParticleSource::getEffectRunningTime(const ParticleSource& source, size_t effect_index)
{
	const auto* timing = effect_timing(source, effect_index);
	if (timing == nullptr) {
		return 0.0f;
	}
	return std::max(0, timestamp_since(timing->m_startTimestamp)) / 1000.0f;
}

// The least version has no camera to project through.
float ParticleSource::getEffectPixelSize(const ParticleSource& /*source*/, size_t /*effect_index*/,
                                         const vec3d& /*position*/)
{
	return 0.0f;
}

} // namespace particle
