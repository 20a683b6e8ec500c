/*
 * Reads mod tables that give registered options new defaults and may lock them. Each entry names
 * an option key, has that option parse its own value, and can then make OptionsManager enforce the
 * key. Options must already be registered, since keys are looked up as the table is read.
 */
#include "options/default_settings_table.h"

#include "cfile/cfile.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"
#include "parse/parselo.h"

void parse_default_settings_table(const char* filename)
{
	auto* manager = options::OptionsManager::instance();
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();

		optional_string("#DEFAULT SETTINGS");
		while (!check_for_string("#END")) {
			if (!optional_string("$Option Key:")) {
				break;
			}
			TQX_string key;
			stuff_string(key, STRING_TYPE_NAME);

			const auto* option = manager->getOptionByKey(key);
			if (option == nullptr) {
				mprintf(("Warning: %s is not a valid option for the default_settings table!\n", key.c_str()));
				// An unknown key costs only its own entry: parsing resumes at the next "$Option
				// Key:" or at "#END".
				skip_to_start_of_string_either("$Option Key:", "#END");
				continue;
			}
			required_string("+Value:");
			option->parseDefaultSetting();
			// The longer token first, so that "+Enforced" is consumed whole.
			if (optional_string_one_of(2, "+Enforced", "+Enforce") >= 0) {
				// A refused lock still leaves the new default in place, as the value was parsed
				// above.
				if (option->getFlags()[options::OptionFlags::RetailBuiltinOption]) {
					error_display(0, "%s is a retail builtin option and cannot be enforced!", key.c_str());
				} else {
					manager->enforceOption(key);
				}
			}
		}
		required_string("#END");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n",
		         filename != nullptr ? filename : "<default_settings.tbl>", e.what()));
	}
}

void default_settings_init()
{
	if (!Using_in_game_options) {
		return;
	}
	if (cf_exists_full("default_settings.tbl", CF_TYPE_TABLES)) {
		parse_default_settings_table("default_settings.tbl");
	}
	parse_modular_table("*-defs.tbm", parse_default_settings_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
}
