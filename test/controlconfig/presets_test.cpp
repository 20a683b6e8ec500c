/*
 * Writes control presets as JSON files into a test user folder, loads them back and checks which
 * ones end up in the global preset list. Most tests save a variation of the default bindings, edit
 * the text of the file, call load_preset_files() and then look the name up in the list. Duplicates
 * are judged by their bindings, so files meant to load side by side need different ones. Warnings
 * go to a vector of the fixture and log lines are gathered for one load at a time. The remaining
 * tests cover names that must not leave the presets folder, deletion, and randomly damaged files.
 */
#include "controlconfig/presets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cfile/cfile_fixture.h"
#include "io/key.h"
#include "libs/jansson.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own file tree, a default control table and a list of the warnings raised.
// The warning recorder points at a member, so it must be removed before the fixture is destroyed.
class ControlPresets : public CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		control_config_common_init_bindings();
		start();
		// Set last, so that warnings from the set-up itself are not counted by tests that expect
		// an exact number.
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		// Taken off first, so that rebuilding the table and closing the file system no longer
		// write to the vector.
		os::dialogs::set_warning_recorder(nullptr);
		control_config_common_init_bindings();
		CFileTest::TearDown();
	}

	fs::path folder() const { return user() / "data/players/presets"; }
	std::string file_text(const std::string& name) const { return read_all((folder() / (name + ".json")).string()); }
	void write_file(const std::string& name, const std::string& text) const
	{
		user_file("data/players/presets/" + name + ".json", text);
	}

	// The default bindings with one change, so that it is no duplicate of the default.
	static CC_preset changed(const char* name, short key)
	{
		// Copies entry 0 of the preset list, the built-in default, so that list has to be built
		// before this is called.
		CC_preset preset(name, Preset_t::pst);
		preset.bindings = Control_config_presets[0].bindings;
		preset.bindings[FIRE_PRIMARY].first = CC_bind(CID_KEYBOARD, key);
		return preset;
	}

	// Returns a pointer into the global list, or null when the name is absent. Loading, deleting
	// or rebuilding presets can move or remove the entry, so look it up again afterwards.
	const CC_preset* listed(const std::string& name) const
	{
		for (const auto& p : Control_config_presets) {
			if (p.name == name.c_str()) {
				return &p;
			}
		}
		return nullptr;
	}

	// The log lines of a load, as a player's run has them.
	std::string load_logged(const TQX_string& clone = "")
	{
		// Player mode holds until the function returns, so the whole load is logged under it.
		test::ScopedPlayerMode player;
		if (!outwnd_is_open()) {
			load_filter_info();
			outwnd_init();
		}
		// Cleared right before the load, so the returned text has no lines from earlier work. The
		// entries are joined into one string, which lets a test search for a message together with
		// its line end.
		outwnd_clear_log_history();
		load_preset_files(clone);
		std::string text;
		for (const auto& entry : outwnd_get_log_history()) {
			text += entry.text.c_str();
		}
		return text;
	}

	std::vector<std::string> warnings;
};

} // namespace

TEST_F(ControlPresets, SavedFileCarriesTheFormatAndReadsBack)
{
	CC_preset preset = changed("Mine", KEY_A);
	// These bindings cover both ways a half is stored. One that the plain fields cannot express
	// has NONE there and its real values in a nested "v1" object; the others use the plain fields
	// alone.
	preset.bindings[JOY_HEADING_AXIS].first = CC_bind(CID_KEYBOARD, KEY_LEFT);     // a key on an axis
	preset.bindings[YAW_LEFT].second = CC_bind(CID_JOY0, 0, CCF_AXIS_BTN | CCF_AXIS); // half an axis as a button
	preset.bindings[FIRE_SECONDARY].second = CC_bind(CID_JOY0, 3);                   // a plain button
	preset.bindings[JOY_BANK_AXIS].first = CC_bind(CID_JOY1, 5, CCF_AXIS | CCF_INVERTED);
	preset.bindings[PADLOCK_UP].first = CC_bind(CID_MOUSE, 2, CCF_BUTTON);
	ASSERT_TRUE(save_preset_file(preset, false));

	json_error_t error;
	const std::string text = file_text("Mine");
	// The pointer owns the whole JSON tree. The objects fetched from it below are borrowed and
	// stay valid only as long as it does.
	json_ptr root(json_loads(text.c_str(), 0, &error));
	ASSERT_TRUE(root) << text.substr(0, 200);
	EXPECT_EQ(json_integer_value(json_object_get(root.get(), "signature")), 1599361872);
	EXPECT_EQ(json_integer_value(json_object_get(root.get(), "version")), 1);
	// Finding the text at position 0 fixes the order of the keys and the four-space indentation,
	// not just the values.
	EXPECT_EQ(text.find("{\n    \"signature\": 1599361872,\n    \"version\": 1,\n    \"actions\": ["), 0u)
	    << text.substr(0, 120);
	json_t* actions = json_object_get(root.get(), "actions");
	ASSERT_EQ(json_array_size(actions), static_cast<size_t>(CCFG_MAX));

	// Reads one text field of one half of an action, from "v1" when nested is set. Jansson's
	// getters accept null and return null, so a missing object at any step ends as "<absent>".
	const auto field = [&](IoActionId id, const char* half, const char* key, bool nested) {
		json_t* action = json_array_get(actions, static_cast<size_t>(id));
		// The array position has to agree with the action id, so every lookup also checks that the
		// entry names the expected action.
		EXPECT_STREQ(json_string_value(json_object_get(action, "bind")), ValToAction(id).c_str());
		json_t* bind = json_object_get(action, half);
		if (nested) {
			bind = json_object_get(bind, "v1");
		}
		const char* value = json_string_value(json_object_get(bind, key));
		return std::string(value != nullptr ? value : "<absent>");
	};
	EXPECT_EQ(field(JOY_HEADING_AXIS, "primary", "cid", false), "CID_NONE");
	EXPECT_EQ(field(JOY_HEADING_AXIS, "primary", "flags", false), "NONE");
	EXPECT_EQ(field(JOY_HEADING_AXIS, "primary", "input", false), "NONE");
	EXPECT_EQ(field(JOY_HEADING_AXIS, "primary", "cid", true), "CID_KEYBOARD");
	EXPECT_EQ(field(YAW_LEFT, "secondary", "cid", false), "CID_NONE");
	EXPECT_EQ(field(YAW_LEFT, "secondary", "flags", true), "AXIS_BTN, AXIS");
	EXPECT_EQ(field(FIRE_SECONDARY, "secondary", "input", false), "3");
	// A plain joystick button fits the plain fields, so no "v1" object is written for it.
	EXPECT_EQ(field(FIRE_SECONDARY, "secondary", "cid", true), "<absent>");
	EXPECT_EQ(field(JOY_BANK_AXIS, "primary", "flags", false), "INVERTED, AXIS");
	EXPECT_EQ(field(JOY_BANK_AXIS, "primary", "cid", true), "<absent>");

	load_preset_files();
	const CC_preset* read = listed("Mine");
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(read->get_type(), Preset_t::pst);
	ASSERT_EQ(read->bindings.size(), static_cast<size_t>(CCFG_MAX));
	// Comparing every action shows that the bindings stored as NONE come back whole from their
	// nested form.
	for (size_t i = 0; i < read->bindings.size(); ++i) {
		EXPECT_TRUE(read->bindings[i] == preset.bindings[i]) << ValToAction(static_cast<int>(i));
	}
}

TEST_F(ControlPresets, FilesThatAreNoCurrentPresetAreSkippedWithALogLine)
{
	ASSERT_TRUE(save_preset_file(changed("Good", KEY_B), false));
	const std::string good = file_text("Good");
	// Replaces the first occurrence of a piece of the good file. The piece must be there:
	// otherwise find() gives npos and replace() throws.
	const auto with = [&](const std::string& from, const std::string& to) {
		std::string text = good;
		text.replace(text.find(from), from.size(), to);
		return text;
	};
	// Each row breaks one thing, so its log line can be tied to one cause. An older version, 0,
	// still loads, while a newer one is refused.
	const struct {
		const char* name;
		std::string text;
		const char* log; // null: loads
	} rows[] = {
		{"Old", with("\"version\": 1", "\"version\": 0"), nullptr},
		{"Newer", with("\"version\": 1", "\"version\": 2"), "PST => `Newer` has version 2, newer than this build's 1, skipping...\n"},
		{"Foreign", with("1599361872", "12345"), "PST => Invalid header id for `Foreign`, skipping...\n"},
		{"Torn", good.substr(0, good.size() / 2), "PST => Failed to open JSON: `"},
		{"NoActions", with("\"actions\"", "\"activities\""), "PST => `NoActions` is not a valid preset file"},
		{"TextVersion", with("\"version\": 1", "\"version\": \"1\""), "must be an integer"},
		{"NumberInput", with("\"input\": \"KEY_B\"", "\"input\": 5"), "must be a string"},
		{"FlatArray", with("\"actions\": [", "\"actions\": [ 7,"), "not an object"},
	};
	// The unedited file would load as well and is not one of the rows.
	fs::remove(folder() / "Good.json");
	for (size_t i = 0; i < std::size(rows); ++i) {
		// Distinct bindings each, so that none is dropped as a duplicate of another.
		std::string text = rows[i].text;
		const std::string key = "\"input\": \"KEY_B\"";
		// Row 0 gets KEY_C, row 1 KEY_D and so on up to KEY_J. The lookup can fail, for instance
		// where the input was turned into a number, and the text is then left alone.
		if (text.find(key) != std::string::npos) {
			text.replace(text.find(key), key.size(), "\"input\": \"KEY_" + std::string(1, static_cast<char>('C' + i)) + "\"");
		}
		// The preset takes its name from the file name; the edited texts all come from the file
		// saved as Good.
		write_file(rows[i].name, text);
	}
	const std::string log = load_logged();
	for (const auto& row : rows) {
		SCOPED_TRACE(row.name);
		if (row.log == nullptr) {
			EXPECT_NE(listed(row.name), nullptr);
			EXPECT_NE(log.find(std::string("PST => Loading `") + row.name + "` with version 0\n"), std::string::npos)
			    << log;
		} else {
			EXPECT_EQ(listed(row.name), nullptr);
			EXPECT_NE(log.find(row.log), std::string::npos) << log;
		}
	}
}

TEST_F(ControlPresets, UnknownActionsAreSkippedAndDuplicatesDropped)
{
	ASSERT_TRUE(save_preset_file(changed("Alpha", KEY_C), false));
	ASSERT_TRUE(save_preset_file(changed("beta", KEY_C), false)); // equal bindings: sorts after Alpha
	CC_preset plain("Plain", Preset_t::pst);
	plain.bindings = Control_config_presets[0].bindings;
	ASSERT_TRUE(save_preset_file(plain, false)); // equal to the built-in default

	std::string text = file_text("Alpha");
	const std::string bind = "\"bind\": \"FIRE_PRIMARY\"";
	// Renaming the action makes the entry unknown to the loader. It is skipped, and FIRE_PRIMARY
	// stays empty instead of falling back to its default.
	text.replace(text.find(bind), bind.size(), "\"bind\": \"NO_SUCH_THING\"");
	write_file("Alpha", text);

	load_preset_files();
	const CC_preset* alpha = listed("Alpha");
	ASSERT_NE(alpha, nullptr);
	EXPECT_TRUE(alpha->bindings[FIRE_PRIMARY].empty());
	EXPECT_TRUE(alpha->bindings[FIRE_SECONDARY] == Control_config_presets[0].bindings[FIRE_SECONDARY]);
	// Alpha lost its changed entry, so it and the default differ only there; beta is a second Alpha no more.
	EXPECT_NE(listed("beta"), nullptr);
	EXPECT_EQ(listed("Plain"), nullptr);
	// Only Plain warns. The unknown action in Alpha was passed over without a warning.
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("PST => Preset 'Plain' is a duplicate of an existing preset, ignoring"), std::string::npos)
	    << warnings[0];

	// The same files read again into the list that holds them: dropped without a word (Plain is
	// still a duplicate of the default, under another name).
	warnings.clear();
	// The count has to stay the same: a file whose preset is already listed must not be added a
	// second time.
	const size_t count = Control_config_presets.size();
	load_preset_files();
	EXPECT_EQ(Control_config_presets.size(), count);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("'Plain'"), std::string::npos);

	// A clone keeps its file even though its bindings repeat the default's.
	load_preset_files("Plain");
	EXPECT_NE(listed("Plain"), nullptr);

	// Two files with equal bindings: the one whose name sorts first stays.
	reload_preset_files();
	ASSERT_TRUE(save_preset_file(changed("Gamma", KEY_D), false));
	ASSERT_TRUE(save_preset_file(changed("delta", KEY_D), false));
	warnings.clear();
	reload_preset_files();
	// The order ignores case. By character code the capital G would come before the small d and
	// Gamma would have stayed.
	EXPECT_NE(listed("delta"), nullptr);
	EXPECT_EQ(listed("Gamma"), nullptr);
	EXPECT_EQ(Control_config_presets[0].name, "default");
}

TEST_F(ControlPresets, SavesAndDeletesStayInThePresetsFolderAndReportFailure)
{
	EXPECT_FALSE(save_preset_file(changed("", KEY_E), false));
	ASSERT_TRUE(save_preset_file(changed("Keep", KEY_E), false));
	const std::string kept = file_text("Keep");
	// Without the overwrite argument an existing file is refused and its content stays untouched;
	// the same call with true replaces it.
	EXPECT_FALSE(save_preset_file(changed("Keep", KEY_F), false));
	EXPECT_EQ(file_text("Keep"), kept);
	EXPECT_TRUE(save_preset_file(changed("Keep", KEY_F), true));
	EXPECT_NE(file_text("Keep"), kept);

	// A file that cannot be opened for writing is a failure, not a success.
	fs::create_directories(folder() / "Blocked.json" / "inside");
	// Blocked.json is a folder here, so it cannot be opened as a file even with overwriting
	// allowed. The folder inside it is checked later, to show that the failed save removed
	// nothing.
	EXPECT_FALSE(save_preset_file(changed("Blocked", KEY_H), true));

	EXPECT_TRUE(preset_file_exists("Keep"));
	EXPECT_TRUE(preset_file_exists("Keep.json"));
	EXPECT_FALSE(preset_file_exists("Gone"));

	// A victim one folder up, where a climbing name would reach.
	const std::string victim = user_file("data/players/victim.json", "{}");
	// The last name has 32 characters, one more than the longest accepted name, which is checked
	// further down.
	const char* const unsafe[] = {"../victim", "a/b", "a\\b", "..", ".hidden", "c:d", "tab\there",
	                              "abcdefghijklmnopqrstuvwxyz012345" /* 32 */};
	for (const char* name : unsafe) {
		SCOPED_TRACE(name);
		EXPECT_FALSE(preset_name_is_safe(name));
		// Overwriting is allowed, so an existing file cannot be the reason for the refusal.
		EXPECT_FALSE(save_preset_file(changed(name, KEY_G), true));
		CC_preset target(name, Preset_t::pst);
		// For "../victim" a real file lies where the name points, so false here and in the next
		// check must come from the name and not from a missing file.
		EXPECT_FALSE(delete_preset_file(target));
		EXPECT_FALSE(preset_file_exists(name));
	}
	EXPECT_TRUE(fs::exists(victim));
	EXPECT_EQ(read_all(victim), "{}");
	// Walks the whole user folder rather than just the presets, so a file written to an unexpected
	// place shows up too.
	for (const auto& entry : fs::recursive_directory_iterator(user())) {
		if (entry.is_regular_file() && entry.path().extension() == ".json") {
			const std::string rel = fs::relative(entry.path(), user()).string();
			EXPECT_TRUE(rel == "data/players/victim.json" || rel == "data/players/presets/Keep.json") << rel;
		}
		if (entry.is_directory() && entry.path().filename() == "Blocked.json") {
			EXPECT_TRUE(fs::exists(entry.path() / "inside"));
		}
	}
	EXPECT_TRUE(preset_name_is_safe("Pilot 2 (old)"));
	EXPECT_TRUE(preset_name_is_safe("abcdefghijklmnopqrstuvwxyz01234"));

	// Deleting: never the default or the preset in force; a file that is not there is no success.
	CC_preset def("default", Preset_t::pst);
	EXPECT_FALSE(delete_preset_file(def));
	EXPECT_FALSE(delete_preset_file(CC_preset("Gone", Preset_t::pst)));

	load_preset_files();
	ASSERT_NE(listed("Keep"), nullptr);
	// A copy, because the list is rebuilt and shortened below while this preset is still needed.
	const CC_preset keep = *listed("Keep");
	for (size_t i = 0; i < Control_config.size(); ++i) {
		// Once the live table equals Keep's bindings, Keep is the preset in force and its deletion
		// is refused.
		Control_config[i] = keep.bindings[i];
	}
	EXPECT_FALSE(delete_preset_file(keep));
	EXPECT_TRUE(fs::exists(folder() / "Keep.json"));

	// Back to the default bindings, so that Keep is no longer in force and can be deleted.
	control_config_common_init_bindings();
	Control_config_presets.emplace_back("FromTable", Preset_t::tbl);
	// A preset from a table has no file. It must survive the deletion of another preset with its
	// type unchanged, as must the built-in default at the front.
	Control_config_presets.back().bindings.resize(CCFG_MAX);
	load_preset_files();
	ASSERT_NE(listed("Keep"), nullptr);
	EXPECT_TRUE(delete_preset_file(keep));
	EXPECT_FALSE(fs::exists(folder() / "Keep.json"));
	EXPECT_EQ(listed("Keep"), nullptr);
	ASSERT_NE(listed("FromTable"), nullptr);
	EXPECT_EQ(listed("FromTable")->get_type(), Preset_t::tbl);
	EXPECT_EQ(Control_config_presets[0].get_type(), Preset_t::hardcode);
}

TEST_F(ControlPresets, FuzzMutatedPresetFilesNeverCrash)
{
	CC_preset preset = changed("Seed", KEY_H);
	// A key on an axis puts a nested "v1" object into the seed file, so the mutations can hit that
	// form too.
	preset.bindings[JOY_HEADING_AXIS].first = CC_bind(CID_KEYBOARD, KEY_LEFT);
	preset.bindings[PADLOCK_UP].first = CC_bind(CID_MOUSE, 2, CCF_BUTTON);
	ASSERT_TRUE(save_preset_file(preset, false));
	const std::string base = file_text("Seed");
	fs::remove(folder() / "Seed.json");

	const char* const pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "\"v1\": {", "null", "-1", "1e400",
	                              "99999999999999999999", "\"CID_JOY0\"", "\"500\"", "\\u0000", "\xff", "\"AXIS\""};
	// A fixed seed repeats the same damage on every run with the same standard library, so a
	// failure can be reproduced.
	std::mt19937 rng(20261228);
	const int rounds = test::sanitizer_build ? 30 : 120;
	for (int round = 0; round < rounds; ++round) {
		// Each round starts again from the intact file, and its one to five mutations add up
		// within the round.
		std::string text = base;
		const int n = std::uniform_int_distribution<int>(1, 5)(rng);
		for (int i = 0; i < n; ++i) {
			// size() - 1 needs a text that is not empty. Five erasures of at most 16 characters
			// remove 80 at the most, far less than a preset file holds.
			const size_t pos = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
			// Cut off at the end of the text: 3 characters before the end, a drawn span of 16
			// becomes 3.
			const size_t span = std::min<size_t>(std::uniform_int_distribution<size_t>(1, 16)(rng), text.size() - pos);
			switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
			case 0: text.erase(pos, span); break;
			case 1: text[pos] = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng)); break;
			default: text.insert(pos, pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(rng)]); break;
			}
		}
		write_file("Fuzz", text);
		// Empties the list down to the default, so no preset of an earlier round can hide the new
		// one as a duplicate.
		control_config_common_init_bindings();
		try {
			load_preset_files();
		} catch (const os::dialogs::DialogException& e) {
			FAIL() << "a preset file stopped the game: " << e.what();
		}
		for (const auto& p : Control_config_presets) {
			// Whatever the damage, a preset is either left out or listed with one binding for each
			// action, which code indexing by action id depends on.
			ASSERT_EQ(p.bindings.size(), static_cast<size_t>(CCFG_MAX));
		}
	}
}
