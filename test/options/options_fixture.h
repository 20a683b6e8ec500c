#pragma once

// A fresh configuration store in a temporary folder for each options test. Options a test makes
// are registered with the one global manager, so the fixture unregisters them afterwards and
// clears the manager's layers; a test's listeners may therefore capture its locals.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "cmdline/cmdline.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "test_util.h"

// Removes every list entry of the option, also one left behind by a second option of its key.
inline void unregister_option(const std::shared_ptr<const options::OptionBase>& option)
{
	auto* manager = options::OptionsManager::instance();
	manager->unenforceOption(option->getConfigKey());
	manager->removeOption(option);
	const auto& list = manager->getOptions();
	if (std::find(list.begin(), list.end(), option) != list.end()) {
		manager->addOption(option);
		manager->removeOption(option);
	}
}

inline std::string log_history_text()
{
	std::string text;
	for (const auto& entry : outwnd_get_log_history()) {
		text += entry.text;
	}
	return text;
}

class OptionsTest : public ::testing::Test {
  protected:
	test::TempConfigFolder folder;
	options::OptionsManager* manager = options::OptionsManager::instance();
	TQX_vector<std::shared_ptr<const options::OptionBase>> created;
	bool log_open = false;

	void SetUp() override
	{
		std::filesystem::create_directories(folder.path() / "data"); // the settings profile lives there
		os_init_registry_stuff(nullptr, nullptr);
	}

	void TearDown() override
	{
		for (const auto& opt : created) {
			unregister_option(opt);
		}
		manager->discardChanges();
		manager->clearOverrides();
		if (log_open) {
			outwnd_close();
			outwnd_clear_log_history();
		}
		running_unittests = true;
		Cmdline_noninteractive = false;
		Using_in_game_options = true;
		os_deinit_registry_stuff();
	}

	template <typename T>
	std::shared_ptr<const options::Option<T>> keep(std::shared_ptr<const options::Option<T>> option)
	{
		created.push_back(option);
		return option;
	}

	bool listed(const options::OptionBase* option)
	{
		const auto& list = manager->getOptions();
		return std::any_of(list.begin(), list.end(), [option](const auto& o) { return o.get() == option; });
	}

	static void store(const char* section, const char* name, const char* text)
	{
		os_config_write_string(section, name, text, true);
	}
	static std::string stored(const char* section, const char* name)
	{
		const char* text = os_config_read_string(section, name, nullptr, true);
		return text != nullptr ? text : "<none>";
	}
	std::string settings_file() const { return test::TempConfigFolder::read(folder.file("data/retail_vt2_settings.ini")); }

	// Reports log and return, as in a non-interactive game run.
	static void player_mode()
	{
		running_unittests = false;
		Cmdline_noninteractive = true;
	}
	void capture_log()
	{
		player_mode();
		load_filter_info();
		outwnd_init();
		log_open = true;
		outwnd_clear_log_history();
	}
	static std::string log_text() { return log_history_text(); }
};
