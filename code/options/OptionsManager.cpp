/*
 * Keeps the registered options and decides which value a key has at the moment. A read tries an
 * override, then enforcement, then a pending edit and last the settings store; a null result sends
 * the option to its default. Edits collect in one map until they are discarded or persisted;
 * persisting writes the store, tells the options and then runs the hooks. Overriding or enforcing
 * a key drops its pending edit and blocks new ones, so a held key is not written to the store.
 */
#include "options/OptionsManager.h"

#include <algorithm>
#include <cstdio>

#include "mod_table/mod_table.h"
#include "osapi/osregistry.h"

namespace options {

namespace {

// The section runs up to the first dot ("Graphics.HDR.Peak" is HDR.Peak in Graphics); a key
// without a dot yields an empty section, which marks it invalid.
std::pair<TQX_string, TQX_string> split_key(const TQX_string& key)
{
	const auto dot = key.find('.');
	if (dot == TQX_string::npos) {
		return {};
	}
	return {key.substr(0, dot), key.substr(dot + 1)};
}

json_ptr new_reference(json_t* value)
{
	// The result owns a reference of its own beside the map entry's, so releasing either leaves
	// the other valid. The JSON value itself is shared, not copied.
	return json_ptr(json_incref(value));
}

// Every option value lives in the per-mod settings profile, so each mod keeps its own.
void save_value(const TQX_string& section, const TQX_string& name, const json_t* value)
{
	const TQX_string text = json_dump_string(value, internal::Json_value_flags);
	os_config_write_string(section.c_str(), name.c_str(), text.c_str(), true);
}

} // namespace

OptionsManager* OptionsManager::instance()
{
	// Built on the first call, so options declared at namespace scope can register during static
	// initialization in whatever order their source files run.
	static OptionsManager manager;
	return &manager;
}

json_ptr OptionsManager::getValueFromConfig(const TQX_string& key) const
{
	const auto over = _config_overrides.find(key);
	if (over != _config_overrides.end()) {
		return new_reference(over->second.value.get());
	}
	// A locked option reads its (table-given) default, whatever the player saved before.
	if (isOptionEnforced(key)) {
		return nullptr;
	}
	const auto pending = _changed_values.find(key);
	if (pending != _changed_values.end()) {
		return new_reference(pending->second.get());
	}
	const auto [section, name] = split_key(key);
	if (section.empty()) {
		throw std::runtime_error("Invalid key");
	}
	// The null default marks a missing entry, which sends the option to its default; stored text
	// that does not parse throws instead.
	const char* text = os_config_read_string(section.c_str(), name.c_str(), nullptr, true);
	if (text == nullptr) {
		return nullptr;
	}
	return internal::parse_json_text(text);
}

void OptionsManager::setConfigValue(const TQX_string& key, json_ptr value)
{
	// A refused edit is dropped silently. If kept, it would stay hidden behind the override or
	// lock and still reach the store at the next persist.
	if (!value || isOverridden(key) || isOptionEnforced(key)) {
		return;
	}
	_changed_values[key] = std::move(value);
}

bool OptionsManager::hasPendingEdit(const TQX_string& key) const
{
	return _changed_values.count(key) != 0;
}

bool OptionsManager::isOverridden(const TQX_string& key) const
{
	return _config_overrides.count(key) != 0;
}

void OptionsManager::setOverride(const TQX_string& key, json_ptr value, const TQX_string& reason,
                                 OverrideSource source)
{
	if (!value) {
		return;
	}
	_changed_values.erase(key);
	_config_overrides.insert_or_assign(key, OverrideEntry(std::move(value), reason, source));
}

void OptionsManager::setOverride(const TQX_string& key, const TQX_string& json_text, const TQX_string& reason,
                                 OverrideSource source)
{
	json_error_t error;
	// JSON_DECODE_ANY admits bare values such as true or 5. Text that does not parse gives null,
	// which the other overload ignores, so an earlier override stays in place.
	json_ptr value(json_loads(json_text.c_str(), JSON_DECODE_ANY, &error));
	setOverride(key, std::move(value), reason, source);
}

void OptionsManager::clearOverrides()
{
	_config_overrides.clear();
}

std::optional<TQX_string> OptionsManager::getOverrideReason(const TQX_string& key) const
{
	const auto it = _config_overrides.find(key);
	if (it == _config_overrides.end()) {
		return std::nullopt;
	}
	return it->second.reason;
}

std::optional<OverrideSource> OptionsManager::getOverrideSource(const TQX_string& key) const
{
	const auto it = _config_overrides.find(key);
	if (it == _config_overrides.end()) {
		return std::nullopt;
	}
	return it->second.source;
}

const OptionBase* OptionsManager::addOption(std::shared_ptr<const OptionBase> option)
{
	const OptionBase* raw = option.get();
	// These plain pointers rely on _options to own the objects. When a key is registered twice,
	// emplace keeps the first option.
	_optionsMapping.emplace(raw->getConfigKey(), raw);
	_options.push_back(std::move(option));
	_optionsSorted = false;
	return raw;
}

void OptionsManager::removeOption(const std::shared_ptr<const OptionBase>& option)
{
	const auto it = _optionsMapping.find(option->getConfigKey());
	if (it == _optionsMapping.end()) {
		return;
	}
	_optionsMapping.erase(it);
	_options.erase(std::remove_if(_options.begin(), _options.end(),
	                              [&option](const std::shared_ptr<const OptionBase>& o) { return o == option; }),
	               _options.end());
}

const OptionBase* OptionsManager::getOptionByKey(const TQX_string& key) const
{
	for (const auto& opt : _options) {
		if (opt->getConfigKey() == key) {
			return opt.get();
		}
	}
	return nullptr;
}

const TQX_vector<std::shared_ptr<const OptionBase>>& OptionsManager::getOptions()
{
	// Sorting waits for the first request after an addOption, so registering many options costs
	// one sort.
	if (!_optionsSorted) {
		std::sort(_options.begin(), _options.end(),
		          [](const std::shared_ptr<const OptionBase>& a, const std::shared_ptr<const OptionBase>& b) {
			          return *a < *b;
		          });
		_optionsSorted = true;
	}
	return _options;
}

void OptionsManager::enforceOption(const TQX_string& key)
{
	_enforcedOptions.insert(key);
	_changed_values.erase(key);
}

void OptionsManager::unenforceOption(const TQX_string& key)
{
	// The stored value shows again, but an edit dropped by enforceOption does not come back.
	_enforcedOptions.erase(key);
}

bool OptionsManager::isOptionEnforced(const TQX_string& key) const
{
	return _enforcedOptions.count(key) != 0;
}

bool OptionsManager::persistOptionChanges(const OptionBase* option)
{
	const auto it = _changed_values.find(option->getConfigKey());
	if (it == _changed_values.end()) {
		return true;
	}
	const auto [section, name] = split_key(it->first);
	if (section.empty()) {
		return false;
	}
	save_value(section, name, it->second.get());
	// The listener runs before the erase because it is handed JSON that the map entry owns. The
	// erase comes before the hooks, so a hook that reads this option gets the stored value, not
	// the edit.
	bool applied = option->valueChanged(it->second.get());
	_changed_values.erase(it);

	for (const auto* unapplied : runPostPersistHooks({option})) {
		// The return value speaks for this option alone, so another option reported by a hook is
		// only logged.
		if (unapplied == option) {
			applied = false;
		} else {
			mprintf(("%s did not take effect after %s was persisted\n", unapplied->getConfigKey().c_str(),
			         option->getConfigKey().c_str()));
		}
	}
	return applied;
}

TQX_vector<const OptionBase*> OptionsManager::persistChanges()
{
	// Every value is written before any option hears of it, so listeners see a consistent store.
	for (const auto& [key, value] : _changed_values) {
		const auto [section, name] = split_key(key);
		if (!section.empty()) {
			save_value(section, name, value.get());
		}
	}

	TQX_vector<const OptionBase*> notified;
	TQX_vector<const OptionBase*> unapplied;
	for (const auto& [key, value] : _changed_values) {
		const auto it = _optionsMapping.find(key);
		if (it == _optionsMapping.end()) {
			continue;
		}
		notified.push_back(it->second);
		// An option declared with bind_to_once lands in the result although its value was stored,
		// because its listener returns true only for the initial value.
		if (!it->second->valueChanged(value.get())) {
			unapplied.push_back(it->second);
		}
	}
	// The loop above reads JSON owned by this map, so clearing waits for its end. Clearing before
	// the hooks lets an edit made by a hook stay pending.
	_changed_values.clear();

	for (const auto* opt : runPostPersistHooks(notified)) {
		unapplied.push_back(opt);
	}
	return unapplied;
}

int OptionsManager::addPostPersistHook(PostPersistHook hook)
{
	// Ids only count up, so the id of a removed hook cannot later remove a different one.
	const int id = _next_post_persist_hook++;
	_post_persist_hooks.emplace(id, std::move(hook));
	return id;
}

void OptionsManager::removePostPersistHook(int id)
{
	_post_persist_hooks.erase(id);
}

TQX_vector<const OptionBase*> OptionsManager::runPostPersistHooks(const TQX_vector<const OptionBase*>& changed) const
{
	TQX_vector<const OptionBase*> result;
	for (const auto& [id, hook] : _post_persist_hooks) {
		(void)id;
		for (const auto* opt : hook(changed)) {
			result.push_back(opt);
		}
	}
	return result;
}

void OptionsManager::discardChanges()
{
	_changed_values.clear();
}

void OptionsManager::loadInitialValues()
{
	// removeOption erases from _options, which would invalidate the running loop, so locked
	// options are gathered first and removed afterwards.
	TQX_vector<std::shared_ptr<const OptionBase>> enforced;
	for (const auto& opt : _options) {
		if (isOptionEnforced(opt->getConfigKey())) {
			enforced.push_back(opt);
		} else {
			opt->loadInitial();
		}
	}
	for (const auto& opt : enforced) {
		removeOption(opt);
	}
}

void OptionsManager::printValues()
{
	mprintf(("Printing in-game options values!\n"));
	for (const auto& opt : _options) {
		if (Using_in_game_options || opt->getFlags()[OptionFlags::RetailBuiltinOption]) {
			mprintf(("Option.%s: %s\n", opt->getConfigKey().c_str(), opt->getCurrentValueDescription().display.c_str()));
		}
	}
}

void OptionsManager::set_ingame_binary_option(TQX_string key, bool value)
{
	if (!Using_in_game_options) {
		return;
	}
	if (const auto* opt = getOptionByKey(key)) {
		// Only the JSON text decides the new value, so the old display text can be passed along.
		// setValueDescription refuses the value if the option's deserializer throws on it.
		opt->setValueDescription(ValueDescription(opt->getCurrentValueDescription().display, value ? "true" : "false"));
	}
}

void OptionsManager::set_ingame_multi_option(const TQX_string& key, int index)
{
	if (!Using_in_game_options) {
		return;
	}
	if (const auto* opt = getOptionByKey(key)) {
		const auto values = opt->getValidValues();
		// The index is a position in the enumerated values: with three of them, 0 to 2 are
		// accepted, while -1 or 3 changes nothing.
		if (index >= 0 && static_cast<size_t>(index) < values.size()) {
			opt->setValueDescription(values[static_cast<size_t>(index)]);
		}
	}
}

void OptionsManager::set_ingame_range_option(const TQX_string& key, int value)
{
	if (!Using_in_game_options) {
		return;
	}
	if (const auto* opt = getOptionByKey(key)) {
		const TQX_string text = std::to_string(value);
		opt->setValueDescription(ValueDescription(text, text));
	}
}

void OptionsManager::set_ingame_range_option(const TQX_string& key, float value)
{
	if (!Using_in_game_options) {
		return;
	}
	if (const auto* opt = getOptionByKey(key)) {
		char buf[64];
		// %f writes six decimals and no exponent, so 0.5 becomes 0.500000. The largest float has
		// 39 digits before the point, which still fits the buffer.
		std::snprintf(buf, sizeof(buf), "%f", static_cast<double>(value));
		opt->setValueDescription(ValueDescription(buf, buf));
	}
}

} // namespace options
