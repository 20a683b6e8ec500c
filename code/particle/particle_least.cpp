/*
 * Registers particle effects in one list and finds them again by id or by name, while the particle
 * step, start and close do nothing. An id is the effect's index in that list, so removing or
 * reordering entries would break the ids already given out.
 */
#include "particle/particle.h"

#include "particle/ParticleEffect.h"
#include "parse/parselo.h"

namespace particle {
void move_all(float) {}
void init() {}
void close() {}

int Anim_bitmap_id_fire = -1;
int Anim_bitmap_id_smoke = -1;
int Anim_bitmap_id_smoke2 = -1;

namespace {
// Least effect registry: effects are kept, never played.
TQX_vector<ParticleEffect>& effects()
{
	static TQX_vector<ParticleEffect> list;
	return list;
}
} // namespace

ParticleEffectHandle ParticleManager::addEffect(ParticleEffect&& effect)
{
	effects().push_back(std::move(effect));
	return ParticleEffectHandle{static_cast<int>(effects().size()) - 1};
}

const ParticleEffect* ParticleManager::getEffect(ParticleEffectHandle handle) const
{
	if (!handle.isValid() || handle.value >= static_cast<int>(effects().size())) {
		return nullptr;
	}
	// Points into the list, so a later addEffect can leave it dangling.
	return &effects()[handle.value];
}

ParticleEffectHandle ParticleManager::getEffectByName(const char* name) const
{
	if (name == nullptr || *name == '\0') {
		return ParticleEffectHandle::invalid();
	}
	for (size_t i = 0; i < effects().size(); ++i) {
		// Case is ignored, and of two effects with the same name the one added first is found.
		if (!stricmp(effects()[i].m_name.c_str(), name)) {
			return ParticleEffectHandle{static_cast<int>(i)};
		}
	}
	return ParticleEffectHandle::invalid();
}

namespace util {
ParticleEffectHandle parseEffect(const char* owner_name)
{
	TQX_string name;
	stuff_string(name, STRING_TYPE_NAME);
	const ParticleEffectHandle handle = ParticleManager::get()->getEffectByName(name.c_str());
	// After the message the invalid id is still returned, so callers must check it.
	if (!handle.isValid()) {
		if (owner_name != nullptr) {
			error_display(0, "Unknown particle effect name '%s' encountered while parsing '%s'!", name.c_str(),
			              owner_name);
		} else {
			error_display(0, "Unknown particle effect name '%s' encountered!", name.c_str());
		}
	}
	return handle;
}
} // namespace util
} // namespace particle
