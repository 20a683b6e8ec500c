#pragma once

// The one registry of every option and the keeper of its values. Per configuration key it holds
// an override (forced by the command line or a mod), a pending edit (chosen in a front end, not yet
// saved) and, behind them, the text saved in the per-mod settings profile of the configuration
// store. Options register during static initialisation, so the manager is created on first use.

#include <functional>
#include <memory>
#include <optional>

#include "globalincs/pstypes.h"
#include "options/Option.h"

namespace options {

enum class OverrideSource { CommandLine = 0, Mod = 1 };

class OptionsManager {
  public:
	struct OverrideEntry {
		json_ptr value;
		TQX_string reason; // the switch as typed, or "an active mod"
		OverrideSource source;

		OverrideEntry(json_ptr v, TQX_string r, OverrideSource s) : value(std::move(v)), reason(std::move(r)), source(s)
		{
		}
		OverrideEntry(OverrideEntry&&) = default;
		OverrideEntry& operator=(OverrideEntry&&) = default;
		OverrideEntry(const OverrideEntry&) = delete;
		OverrideEntry& operator=(const OverrideEntry&) = delete;
	};

	// Given the options just persisted, returns those whose change needs a restart.
	using PostPersistHook = std::function<TQX_vector<const OptionBase*>(const TQX_vector<const OptionBase*>&)>;

  private:
	TQX_unordered_map<TQX_string, OverrideEntry> _config_overrides;
	TQX_unordered_map<TQX_string, json_ptr> _changed_values;
	TQX_unordered_map<TQX_string, const OptionBase*> _optionsMapping;
	TQX_unordered_set<TQX_string> _enforcedOptions;
	TQX_vector<std::shared_ptr<const OptionBase>> _options;
	bool _optionsSorted = false;
	TQX_map<int, PostPersistHook> _post_persist_hooks;
	int _next_post_persist_hook = 0;

	OptionsManager() = default;

	TQX_vector<const OptionBase*> runPostPersistHooks(const TQX_vector<const OptionBase*>& changed) const;

  public:
	static OptionsManager* instance();

	OptionsManager(const OptionsManager&) = delete;
	OptionsManager& operator=(const OptionsManager&) = delete;

	// Value layers -----------------------------------------------------------------------------

	// The override, else (unless the key is enforced) the pending edit, else the stored JSON; null
	// when none. Throws for a key without a section or stored text that is not JSON.
	json_ptr getValueFromConfig(const TQX_string& key) const;
	// Records or replaces the pending edit; ignored for an overridden or enforced key.
	void setConfigValue(const TQX_string& key, json_ptr value);
	bool hasPendingEdit(const TQX_string& key) const;

	bool isOverridden(const TQX_string& key) const;
	// Drops the key's pending edit; a null value (or text that does not parse) changes nothing.
	void setOverride(const TQX_string& key, json_ptr value, const TQX_string& reason, OverrideSource source);
	void setOverride(const TQX_string& key, const TQX_string& json_text, const TQX_string& reason,
	                 OverrideSource source);
	void clearOverrides();
	std::optional<TQX_string> getOverrideReason(const TQX_string& key) const;
	std::optional<OverrideSource> getOverrideSource(const TQX_string& key) const;

	// Registry ---------------------------------------------------------------------------------

	// Appends the option; the key map keeps the first option registered under a key.
	const OptionBase* addOption(std::shared_ptr<const OptionBase> option);
	void removeOption(const std::shared_ptr<const OptionBase>& option);
	// The first option in the list with the key (a linear search), or null.
	const OptionBase* getOptionByKey(const TQX_string& key) const;
	// The options in display order (sorted on the first call after a registration).
	const TQX_vector<std::shared_ptr<const OptionBase>>& getOptions();

	// Keys locked by the default-settings table: their stored value and pending edits are ignored.
	void enforceOption(const TQX_string& key);
	void unenforceOption(const TQX_string& key);
	bool isOptionEnforced(const TQX_string& key) const;

	// Persistence ------------------------------------------------------------------------------

	// Saves the option's pending edit; true when it took effect at once or nothing was pending.
	bool persistOptionChanges(const OptionBase* option);
	// Saves every pending edit; returns the options whose change needs a restart.
	TQX_vector<const OptionBase*> persistChanges();
	int addPostPersistHook(PostPersistHook hook);
	void removePostPersistHook(int id);
	void discardChanges();

	// Start-up and logging ---------------------------------------------------------------------

	// Gives every option its initial value and unregisters the enforced ones.
	void loadInitialValues();
	void printValues();

	// Pending edits mirrored from the classic front ends; nothing without in-game options.
	void set_ingame_binary_option(TQX_string key, bool value);
	void set_ingame_multi_option(const TQX_string& key, int index);
	void set_ingame_range_option(const TQX_string& key, int value);
	void set_ingame_range_option(const TQX_string& key, float value);
};

} // namespace options
