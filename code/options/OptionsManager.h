#pragma once

// The registry of every declared option. Options register during static initialisation, so the
// manager is created on first use.

#include <memory>

#include "globalincs/pstypes.h"
#include "options/Option.h"

namespace options {

class OptionsManager {
	TQX_vector<std::shared_ptr<const OptionBase>> _options;
	TQX_unordered_map<TQX_string, std::shared_ptr<const OptionBase>> _optionsMapping;

	OptionsManager() = default;

  public:
	static OptionsManager* instance();

	OptionsManager(const OptionsManager&) = delete;
	OptionsManager& operator=(const OptionsManager&) = delete;

	// The stored JSON value of the key (from the per-mod settings profile), or none. Throws for a
	// key without a section or stored text that is not JSON.
	json_ptr getValueFromConfig(const TQX_string& key) const;

	// Appends the option; the key map keeps the first option registered under a key.
	void addOption(const std::shared_ptr<const OptionBase>& option);
	void removeOption(const std::shared_ptr<const OptionBase>& option);
	const OptionBase* getOptionByKey(const TQX_string& key) const;
	const TQX_vector<std::shared_ptr<const OptionBase>>& getOptions() const { return _options; }

	// Gives every option its initial value (its change listener with initial = true).
	void loadInitialValues();
};

} // namespace options
