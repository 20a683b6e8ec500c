/*
 * Runs one source of particles from creation to its end. The effect and host must be set before
 * finishCreation, which fixes start and end times for each sub-effect; process then spawns
 * whatever has come due and returns false once nothing is left to run. The timing list and the
 * running bits share the index of the effect list. The static getters at the end read the same
 * timing to report a sub-effect's progress.
 */
#include "particle/ParticleSource.h"

#include <algorithm>

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"

namespace particle {

ParticleSource::ParticleSource()
{
	// All bits start set so that isValid can succeed before the number of sub-effects is known;
	// finishCreation clears the surplus.
	m_effect_is_running.set();
}

void ParticleSource::setEffect(ParticleEffectHandle eff)
{
	Assertion(eff.isValid() || Is_standalone, "eff.isValid() || Is_standalone");
	m_effect = eff;
}

void ParticleSource::setHost(std::unique_ptr<EffectHost> host)
{
	m_host = std::move(host);
}

void ParticleSource::setNormal(const vec3d& normal)
{
	Assertion(vm_vec_is_normalized(&normal), "Particle source normal must be normalized!");
	m_normal = normal;
}

const TQX_vector<ParticleEffect>& ParticleSource::getEffect() const
{
	// Gives callers a list to refer to even when no effect is set.
	static const TQX_vector<ParticleEffect> none;
	return m_effect.isValid() ? ParticleManager::get()->getEffect(m_effect) : none;
}

bool ParticleSource::isValid() const
{
	return m_host != nullptr && m_effect_is_running.any() && m_effect.isValid() && m_host->isValid();
}

void ParticleSource::finishCreation()
{
	if (Is_standalone) {
		return;
	}
	Assertion(isValid(), "Cannot create a ParticleSource that is not valid!");
	if (!isValid()) {
		return;
	}
	m_host->setupProcessing();
	const auto& effects = getEffect();
	m_timing.clear();
	for (size_t i = 0; i < effects.size(); ++i) {
		const auto [begin, end] = effects[i].getEffectDuration(0.0f, *this, i);
		m_timing.push_back(SourceTiming{timestamp_delta(begin, 0), begin, end});
	}
	// Leftover bits would keep isValid true after the last real sub-effect has finished.
	for (size_t i = effects.size(); i < max_composite_size; ++i) {
		m_effect_is_running.reset(i);
	}
}

bool ParticleSource::process()
{
	Assertion(m_host != nullptr, "Particle Source has no host!");
	const vec3d velocity = m_host->getVelocity();
	const auto attachment = m_host->getParentAttachment();
	const float scale = m_host->getScale();
	const float lifetime = m_host->getLifetime();
	const float multiplier = m_host->getParticleMultiplier();

	// Frametime counts 65536 to the second, so 1092 is about 16.7 milliseconds.
	const float frametime_ms = static_cast<float>(Frametime) / 65536.0f * 1000.0f;
	const auto& effects = getEffect();
	bool result = false;
	for (size_t i = 0; i < effects.size() && i < m_timing.size(); ++i) {
		if (!m_effect_is_running[i]) {
			continue;
		}
		const ParticleEffect& effect = effects[i];
		auto& timing = m_timing[i];
		bool continuing = true;
		// Catches up on every spawn due within the frame. One due 8 ms ago in a 16 ms frame gets
		// an interp of 0.5.
		while (continuing && timestamp_elapsed(timing.m_nextCreation)) {
			// A zero frame time (nothing moved) spawns at the frame's end rather than at -inf.
			const float interp =
			    frametime_ms > 0.0f ? static_cast<float>(timestamp_since(timing.m_nextCreation)) / frametime_ms : 0.0f;
			const float freq =
			    effect.processSource(interp, *this, i, velocity, attachment, lifetime, scale, multiplier);
			// An unset rate (-1) or a frequency of 0 must not reach the integer conversion as -inf or NaN.
			float delay = effect.getNextSpawnDelay() / freq;
			// NaN needs its own test because clamp would pass it through.
			delay = std::isnan(delay) ? 0.001f : std::clamp(delay, 0.001f, 3600.0f);
			// Counting from the planned time instead of the current one avoids drift, and the
			// minimum of 1 ms guarantees that the loop advances.
			timing.m_nextCreation =
			    timestamp_delta(timing.m_nextCreation, std::max(static_cast<int>(delay * 1000.0f), 1));
			// A spawn falling exactly on the end time still happens.
			const bool done = effect.isOnetime() || timestamp_compare(timing.m_endTimestamp, timing.m_nextCreation) < 0;
			m_effect_is_running.set(i, !done);
			continuing = !done;
		}
		result = result || continuing;
	}
	return result;
}

namespace {
// Returns null for an index without timing, which the getters below turn into 0.
const SourceTiming* timing_of(const ParticleSource& source, size_t index)
{
	return index < source.m_timing.size() ? &source.m_timing[index] : nullptr;
}
} // namespace

// Measured from the next planned spawn, not from the current time, so spawns caught up in one
// frame get different values.
float ParticleSource::getEffectRemainingTime(const ParticleSource& source, size_t effect_index)
{
	const auto* t = timing_of(source, effect_index);
	if (t == nullptr || !t->m_endTimestamp.isFinite() || !t->m_nextCreation.isFinite()) {
		return 0.0f;
	}
	return static_cast<float>(timestamp_get_delta(t->m_nextCreation, t->m_endTimestamp)) / 1000.0f;
}

float ParticleSource::getEffectRunningTime(const ParticleSource& source, size_t effect_index)
{
	const auto* t = timing_of(source, effect_index);
	if (t == nullptr || !t->m_startTimestamp.isFinite() || !t->m_nextCreation.isFinite()) {
		return 0.0f;
	}
	return static_cast<float>(timestamp_get_delta(t->m_startTimestamp, t->m_nextCreation)) / 1000.0f;
}

float ParticleSource::getEffectRemainingLife(const ParticleSource& source, size_t effect_index)
{
	const auto* t = timing_of(source, effect_index);
	if (t == nullptr || !t->m_endTimestamp.isFinite() || !t->m_nextCreation.isFinite() ||
	    !t->m_startTimestamp.isFinite()) {
		return 0.0f;
	}
	const int whole = timestamp_get_delta(t->m_startTimestamp, t->m_endTimestamp);
	// A sub-effect that starts and ends at once has no life left.
	if (whole == 0) {
		return 0.0f;
	}
	// With a start at 0, an end at 4000 and the next spawn at 1000, this gives 0.75.
	return static_cast<float>(timestamp_get_delta(t->m_nextCreation, t->m_endTimestamp)) / static_cast<float>(whole);
}

float ParticleSource::getEffectPixelSize(const ParticleSource& source, size_t effect_index, const vec3d& position)
{
	const auto& effects = source.getEffect();
	return effect_index < effects.size() ? effects[effect_index].getApproximatePixelSize(position) : 0.0f;
}

float ParticleSource::getEffectApparentSize(const ParticleSource& source, size_t effect_index, const vec3d& position)
{
	// As a share of the screen width: 192 pixels on a screen 1920 wide give 0.1.
	return getEffectPixelSize(source, effect_index, position) / static_cast<float>(gr_screen.max_w);
}

} // namespace particle
