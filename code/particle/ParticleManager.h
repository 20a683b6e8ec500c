#pragma once

// The particle manager: owns every registered effect list and every running source, and lets
// the sources spawn once per simulation frame. Also the table helpers that read effect names and
// animation lists for every table that refers to effects.

#include <memory>

#include "globalincs/pstypes.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleSource.h"

namespace particle {

class ParticleManager {
  public:
	static void init();
	static void shutdown();
	static ParticleManager* get();
	static bool initialized() { return m_manager != nullptr; }

	ParticleEffectHandle addEffect(ParticleEffect&& effect);
	ParticleEffectHandle addEffect(TQX_vector<ParticleEffect>&& effect);
	const TQX_vector<ParticleEffect>& getEffect(ParticleEffectHandle effectID) const;
	ParticleEffectHandle getEffectByName(const TQX_string& name) const;

	// Valid until the next source is created or the next doFrame.
	ParticleSource* createSource();
	ParticleSource* createSource(ParticleEffectHandle effect);

	void doFrame(float frametime);
	void clearSources();
	uint32_t getSourceValidityCounter() const { return m_sourceValidityCounter; }
	void pageIn();

	size_t getSourceCount() const { return m_sources.size() + m_deferredSourceAdding.size(); }

	// Reads every "*-part.tbm" of the tables folder.
	void parseConfigFiles();

  private:
	static std::unique_ptr<ParticleManager> m_manager;

	TQX_vector<TQX_vector<ParticleEffect>> m_effects;
	TQX_vector<ParticleSource> m_sources;
	bool m_processingSources = false;
	uint32_t m_sourceValidityCounter = 0;
	TQX_vector<ParticleSource> m_deferredSourceAdding;
};

namespace util {
// Reads an effect name (the rest of the line) and finds it; unknown names warn.
ParticleEffectHandle parseEffect(const TQX_string& objectName = "");
} // namespace util

namespace internal {
bool required_string_if_new(const char* token, bool no_create);
// Handles of the animations that loaded, in the order given.
TQX_vector<int> parseAnimationList(bool critical = true);
} // namespace internal

namespace ParticleParse {
void parseCallback(const char* fileName);
} // namespace ParticleParse

} // namespace particle
