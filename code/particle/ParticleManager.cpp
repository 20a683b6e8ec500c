/*
 * Owns the registered effects and the running sources behind a single global instance, which must
 * be created by init before get is used. An effect is a list of sub-effects, and its handle is its
 * index in the registry. Sources are created against a handle, advanced once per frame by doFrame
 * and dropped when they finish. The helpers at the end read effect names and bitmap lists from
 * tables and look names up in the same registry.
 */
#include "particle/ParticleManager.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"

namespace particle {

std::unique_ptr<ParticleManager> ParticleManager::m_manager;

// The instance has to exist before the tables are read, since parsing helpers such as parseEffect
// reach it through get.
void ParticleManager::init()
{
	Assertion(m_manager == nullptr, "ParticleManager was not properly shut down!");
	m_manager = std::make_unique<ParticleManager>();
	::particle::init();
	m_manager->parseConfigFiles();
}

// Destroys effects and sources together, so handles and source pointers obtained earlier are
// meaningless afterwards.
void ParticleManager::shutdown()
{
	Assertion(m_manager != nullptr, "ParticleManager was not properly inited!");
	m_manager.reset();
}

ParticleManager* ParticleManager::get()
{
	Assertion(m_manager != nullptr, "ParticleManager was not properly inited!");
	return m_manager.get();
}

ParticleEffectHandle ParticleManager::addEffect(ParticleEffect&& effect)
{
	TQX_vector<ParticleEffect> list;
	list.push_back(std::move(effect));
	return addEffect(std::move(list));
}

// Checks the list as a whole and registers it only if all sub-effects pass. Callers must test the
// returned handle, as a standalone server and each failed check give an invalid one.
ParticleEffectHandle ParticleManager::addEffect(TQX_vector<ParticleEffect>&& effect)
{
	if (Is_standalone) {
		return ParticleEffectHandle::invalid();
	}
	Assertion(!effect.empty(), "!effect.empty()");
	// Repeats the assertion's test for builds that compile assertions out, because front() below
	// needs an element.
	if (effect.empty()) {
		return ParticleEffectHandle::invalid();
	}
	const TQX_string& name = effect.front().m_name;
	// Sources keep one running bit per sub-effect.
	if (effect.size() > max_composite_size) {
		Warning(LOCATION, "Particle effect with name '%s' has %zu sub-effects; at most %zu are allowed!",
		        name.c_str(), effect.size(), max_composite_size);
		return ParticleEffectHandle::invalid();
	}
	for (const auto& sub : effect) {
		// An empty list would make the spawning step draw an index from [0, -1].
		bool bad = sub.m_bitmap_list.empty();
		for (const int bitmap : sub.m_bitmap_list) {
			bad = bad || bitmap < 0;
		}
		if (!bad) {
			continue;
		}
		if (name.empty()) {
			mprintf(("Internal legacy particle effect did not have a valid bitmap. Check particleexp01, "
			         "particlesmoke01, and particlesmoke02!\n"));
		} else {
			Warning(LOCATION, "Particle effect with name '%s' contains invalid bitmaps!", name.c_str());
		}
		return ParticleEffectHandle::invalid();
	}
	// The first registration wins: the new effect is dropped and the caller receives the existing
	// handle. Only the first sub-effect's name is compared.
	if (!name.empty()) {
		const auto existing = getEffectByName(name);
		if (existing.isValid()) {
			Warning(LOCATION, "Effect with name '%s' already exists!", name.c_str());
			return existing;
		}
	}
	// The handle is the index the list is about to get, so with seven effects registered it is 7.
	// It is written into each sub-effect before the move. Removing or reordering entries later
	// would make stored handles point at other effects.
	const ParticleEffectHandle handle(static_cast<int64_t>(m_effects.size()));
	for (size_t i = 0; i < effect.size(); ++i) {
		effect[i].m_self = ParticleSubeffectHandle{handle, i};
	}
	m_effects.push_back(std::move(effect));
	return handle;
}

// The range is guarded only by the assertion, so check isValid on a handle before passing it in.
const TQX_vector<ParticleEffect>& ParticleManager::getEffect(ParticleEffectHandle effectID) const
{
	Assertion(effectID.value() >= 0 && effectID.value() < static_cast<int64_t>(m_effects.size()),
	          "Particle effect index %zd is invalid!", static_cast<ssize_t>(effectID.value()));
	return m_effects[static_cast<size_t>(effectID.value())];
}

// Linear search that ignores case. An empty name returns invalid at once, so unnamed effects are
// never matched.
ParticleEffectHandle ParticleManager::getEffectByName(const TQX_string& name) const
{
	if (name.empty()) {
		return ParticleEffectHandle::invalid();
	}
	for (size_t i = 0; i < m_effects.size(); ++i) {
		if (!m_effects[i].empty() && !stricmp(m_effects[i].front().m_name.c_str(), name.c_str())) {
			return ParticleEffectHandle(static_cast<int64_t>(i));
		}
	}
	return ParticleEffectHandle::invalid();
}

// Sources made while doFrame is running go to a separate list, because growing m_sources could
// move the source whose process call is still on the stack. Adding can also invalidate earlier
// pointers, which the counter signals.
ParticleSource* ParticleManager::createSource()
{
	++m_sourceValidityCounter;
	auto& list = m_processingSources ? m_deferredSourceAdding : m_sources;
	list.emplace_back();
	return &list.back();
}

ParticleSource* ParticleManager::createSource(ParticleEffectHandle effect)
{
	ParticleSource* source = createSource();
	source->setEffect(effect);
	return source;
}

void ParticleManager::doFrame(float)
{
	tracing::complete::ScopedCompleteEvent scope(tracing::ProcessParticleEffects);
	if (Is_standalone) {
		return;
	}
	m_processingSources = true;
	bool changed = false;
	size_t i = 0;
	while (i < m_sources.size()) {
		if (m_sources[i].isValid() && m_sources[i].process()) {
			++i;
			continue;
		}
		changed = true;
		if (i + 1 == m_sources.size()) {
			m_sources.pop_back();
			break;
		}
		// Fills the gap with the last source and leaves i unchanged, so the moved source still
		// gets its turn. With four sources, if index 1 ends then the one at index 3 moves there
		// and runs next. Order is not kept.
		m_sources[i] = std::move(m_sources.back());
		m_sources.pop_back();
	}
	// Cleared before the merge below. Sources created during this pass therefore first run in the
	// next frame.
	m_processingSources = false;

	for (auto& source : m_deferredSourceAdding) {
		m_sources.push_back(std::move(source));
		changed = true;
	}
	m_deferredSourceAdding.clear();
	if (changed) {
		++m_sourceValidityCounter;
	}
}

// Empties the waiting list as well, otherwise sources created during processing would reappear at
// the next merge.
void ParticleManager::clearSources()
{
	m_sources.clear();
	m_deferredSourceAdding.clear();
	++m_sourceValidityCounter;
}

void ParticleManager::pageIn()
{
	for (const auto& effect : m_effects) {
		for (const auto& sub : effect) {
			sub.pageIn();
		}
	}
}

void ParticleManager::parseConfigFiles()
{
	parse_modular_table("*-part.tbm", ParticleParse::parseCallback, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

namespace util {

// An unknown name is reported but parsing continues, and the caller receives an invalid handle.
// objectName only adds context to the message.
ParticleEffectHandle parseEffect(const TQX_string& objectName)
{
	TQX_string name;
	stuff_string(name, STRING_TYPE_NAME);
	const auto handle = ParticleManager::get()->getEffectByName(name);
	if (!handle.isValid()) {
		if (objectName.empty()) {
			error_display(0, "Unknown particle effect name '%s' encountered!", name.c_str());
		} else {
			error_display(0, "Unknown particle effect name '%s' encountered while parsing '%s'!", name.c_str(),
			              objectName.c_str());
		}
	}
	return handle;
}

} // namespace util

namespace internal {

// Returns whether a value follows to be read. A new entry must contain the token, while with
// no_create it may be left out and the earlier value stays.
bool required_string_if_new(const char* token, bool no_create)
{
	if (!no_create) {
		required_string(token);
		return true;
	}
	return optional_string(token) != 0;
}

// Accepts one bare name or a list in parentheses. Names that fail to load are left out, so the
// result can be shorter than the input or empty, and addEffect refuses an effect with an empty
// list. The critical flag raises the severity of the message.
TQX_vector<int> parseAnimationList(bool critical)
{
	TQX_vector<TQX_string> names;
	ignore_white_space();
	if (*Mp == '(') {
		stuff_string_list(names);
	} else {
		TQX_string name;
		stuff_string(name, STRING_TYPE_NAME);
		names.push_back(name);
	}

	TQX_vector<int> handles;
	for (const auto& name : names) {
		// No bitmap is loaded in this mode; each name gets handle 0, which keeps the list length
		// and passes the check for negative handles.
		if (Quim_running) {
			handles.push_back(0);
			continue;
		}
		const int handle = bm_load_animation(name.c_str());
		if (handle >= 0) {
			handles.push_back(handle);
		} else {
			error_display(critical ? 1 : 0, "Failed to load effect %s!", name.c_str());
		}
	}
	return handles;
}

} // namespace internal

} // namespace particle
