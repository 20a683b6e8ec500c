/*
 * Exercises the ini-backed settings store through real files in a user folder: parsing, lookup,
 * rewriting on each change, and the choice of a separate settings file per mod. Tests write an ini
 * file, start the store, then read values back or compare the file byte for byte. The store and
 * the mod name are process-wide, so the fixture closes the one and restores the other after each
 * test. A mod name has to be in place before the store starts, since the start picks the settings
 * file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "cfile/mod_bootstrap.h"
#include "osapi/config_test_support.h"
#include "osapi/osregistry.h"
#include "utils/test_support.h"

using namespace vt2_test;

namespace {

class ConfigStore : public UserFolderTest {
  protected:
	char* saved_mod = Cmdline_mod;
	// Owns the characters Cmdline_mod points to after start(mod), so it must not change or go away
	// while that pointer is in use.
	std::string mod_text;

	std::string ini() const { return prefs + "/vt2_open.ini"; }

	// A null mod leaves Cmdline_mod as it is; it does not clear it.
	void start(const char* mod = nullptr)
	{
		if (mod != nullptr) {
			mod_text = mod;
			Cmdline_mod = mod_text.data();
		}
		os_init_registry_stuff(nullptr, nullptr);
	}

	// Cmdline_mod is set back here because it may point into mod_text, which is destroyed together
	// with the fixture.
	void TearDown() override
	{
		os_deinit_registry_stuff();
		Cmdline_mod = saved_mod;
		UserFolderTest::TearDown();
	}

	static std::string read(const char* section, const char* name, bool mod = false)
	{
		const char* value = os_config_read_string(section, name, "<none>", mod);
		return value;
	}
};

} // namespace

TEST_F(ConfigStore, ParsesLinesAsWritten)
{
	write_file(ini(), "\xEF\xBB\xBF"
	                  "orphan=before any section\n"
	                  "[Default]\n"
	                  "  Key = Value ; a note\n"
	                  "Colour=#ff0000\n"
	                  "Hash=abc#def\n"
	                  "no equals sign\n"
	                  "=empty key\n"
	                  "Empty=\n"
	                  "[]\n"
	                  "AfterEmptyHeader=1\n"
	                  "[Broken\n"
	                  "AfterBrokenHeader=2\r\n"
	                  "[Video] trailing\n"
	                  "Width=800\n"
	                  "[Default]\n"
	                  "Width=1\n"
	                  "Key =second\n"
	                  "Last=no newline");
	start();

	// A key before the first section header belongs to no section and is dropped, even for a null
	// section.
	EXPECT_EQ(read(nullptr, "orphan"), "<none>");
	// Blanks before the key and after the value are removed, but those next to the equals sign
	// stay: "  Key = Value ; a note" gives the key "Key " and the value " Value".
	EXPECT_EQ(read("Default", "Key "), " Value");
	EXPECT_EQ(read("Default", "Key"), "<none>");
	// A # starts a comment even inside a value, so "#ff0000" leaves nothing and "abc#def" leaves
	// "abc".
	EXPECT_EQ(read("Default", "Colour"), "");
	EXPECT_EQ(read("Default", "Hash"), "abc");
	EXPECT_EQ(read("Default", "Empty"), "");
	EXPECT_EQ(read("Default", "=empty key"), "<none>");
	// A header with no name or no closing bracket opens no section, so the keys after it still go
	// to [Default].
	EXPECT_EQ(read("Default", "AfterEmptyHeader"), "1");
	EXPECT_EQ(read("Default", "AfterBrokenHeader"), "2");
	EXPECT_EQ(read("Video", "Width"), "800");
	// duplicate sections stay; the first one holding the key answers
	EXPECT_EQ(read("Default", "Width"), "1");
	EXPECT_EQ(read("Default", "Last"), "no newline");
	// A null section name means "Default".
	EXPECT_TRUE(os_config_has_value(nullptr, "Last"));
	EXPECT_FALSE(os_config_has_value(nullptr, "Missing"));
}

TEST_F(ConfigStore, SavingKeepsOrderAndDropsComments)
{
	write_file(ini(), "; header comment\n[Default]\nB=2\nA=1 # note\n\n[Other]\nX=y\n[Default]\nC=3\n");
	start();
	os_config_write_string("Other", "Z", "new");
	// A write saves the whole store from memory, so comments vanish even from sections it did not
	// touch. Each section ends with one blank line, and the two [Default] sections are not merged.
	EXPECT_EQ(read_file(ini()), "[Default]\nB=2\nA=1\n\n[Other]\nX=y\nZ=new\n\n[Default]\nC=3\n\n");

	os_config_write_string("Default", "B", "changed");
	// A null value deletes the key, while B above is changed in its place and the unknown section
	// below is added at the end.
	os_config_write_string("Default", "A", nullptr);
	os_config_write_uint("Fresh", "Count", 42);
	EXPECT_EQ(read_file(ini()), "[Default]\nB=changed\n\n[Other]\nX=y\nZ=new\n\n[Default]\nC=3\n\n[Fresh]\nCount=42\n\n");
}

TEST_F(ConfigStore, HugeFilesReadInOrderAndCloseCleanly)
{
	// 100,000 keys and as many sections: appending at the end of each list must not walk it, and
	// freeing the lists must not recurse once per entry.
	std::string text = "[Default]\n";
	for (int i = 0; i < 100000; ++i) {
		text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
	}
	// The first entry of a name answers, so K5 must still read as 5 and not as "duplicate".
	text += "K5=duplicate\n";
	for (int i = 0; i < 100000; ++i) {
		text += "[S" + std::to_string(i) + "]\nV=" + std::to_string(i) + "\n";
	}
	write_file(ini(), text);
	start();
	EXPECT_EQ(read("Default", "K0"), "0");
	EXPECT_EQ(read("Default", "K99999"), "99999");
	EXPECT_EQ(read("Default", "K5"), "5");
	EXPECT_EQ(read("S99999", "V"), "99999");
	os_config_write_string("S99999", "W", "added");
	EXPECT_EQ(read("S99999", "W"), "added");
}

// Reading ignores the case of section names, writing does not. The write therefore adds a second
// section, [default], and a read still finds the older [Default] first. A value reads back only if
// it is written with the section spelling already in the file.
TEST_F(ConfigStore, SectionCaseDiffersBetweenReadAndWrite)
{
	write_file(ini(), "[Default]\nKey=old\n");
	start();
	EXPECT_EQ(read("default", "Key"), "old");
	EXPECT_EQ(read("Default", "key"), "<none>"); // keys are exact
	os_config_write_string("default", "Key", "new");
	EXPECT_EQ(read_file(ini()), "[Default]\nKey=old\n\n[default]\nKey=new\n\n");
	EXPECT_EQ(read("default", "Key"), "old");
}

TEST_F(ConfigStore, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
	start();
	EXPECT_EQ(read(nullptr, "Key"), "<none>");
	EXPECT_EQ(os_config_read_string(nullptr, "Key"), nullptr);
	EXPECT_EQ(os_config_read_uint(nullptr, "Key", 7), 7u);

	// Deleting a key that does not exist must not create the file; only the first real value does.
	os_config_write_string(nullptr, "Gone", nullptr);
	EXPECT_FALSE(std::filesystem::exists(ini()));

	os_config_write_string(nullptr, "Key", "v");
	EXPECT_EQ(read_file(ini()), "[Default]\nKey=v\n\n");
	os_config_write_string(nullptr, "Other", nullptr);
	EXPECT_EQ(read_file(ini()), "[Default]\nKey=v\n\n");
}

TEST_F(ConfigStore, ReadsUnsignedLikeDecimalText)
{
	write_file(ini(), "[Default]\nA=12abc\nB=abc\nC=  +34\nD=-1\nE=\n");
	start();
	// Digits are read up to the first other character, after optional blanks and a sign: "12abc"
	// gives 12 and "-1" wraps to 4294967295. Text without digits gives 0 and not the default 99,
	// because the key exists.
	const std::pair<const char*, unsigned> cases[] = {{"A", 12}, {"B", 0}, {"C", 34}, {"D", 4294967295u}, {"E", 0}};
	for (const auto& [key, expected] : cases) {
		EXPECT_EQ(os_config_read_uint(nullptr, key, 99), expected) << key;
	}
}

TEST_F(ConfigStore, MalformedContentNeverCrashes)
{
	const std::string long_value(5000, 'v');
	std::string garbage = "[Default]\nLong=" + long_value + "\n";
	// The explicit length of 15 keeps the leading zero byte, at which a string built from the
	// literal alone would end.
	garbage += std::string("\x00\x01\xFF\xFE[\n=\n[[]]\n]\n", 15);
	garbage += "Still=here\n";
	write_file(ini(), garbage);
	start();
	// Values are cut to 1023 characters, here from 5000.
	EXPECT_EQ(read(nullptr, "Long"), long_value.substr(0, 1023));
	// "[[]]" names a section "["
	EXPECT_EQ(read("[", "Still"), "here");
}

TEST_F(ConfigStore, WideUnicodeFilesAreFatal)
{
	// These are the two UTF-16 byte order marks. The lengths are given because the text after them
	// contains zero bytes.
	for (const std::string& bom : {std::string("\xFF\xFE", 2), std::string("\xFE\xFF", 2)}) {
		write_file(ini(), bom + std::string("[\0D\0", 4));
		try {
			start();
			FAIL() << "expected a fatal error";
		} catch (const os::dialogs::ErrorException& e) {
			EXPECT_NE(std::string(e.what()).find("vt2_open.ini is in an Unicode/UTF format that cannot be read by "
			                                     "Vantor Open. Please convert it to UTF-8\n"),
			          std::string::npos)
			    << e.what();
		}
	}
}

TEST_F(ConfigStore, UnwritableFileKeepsChangesInMemory)
{
	std::filesystem::create_directories(ini()); // a folder where the file should be
	start();
	// Saving fails because the path is a folder, yet the write itself neither throws nor loses the
	// value.
	os_config_write_string(nullptr, "Key", "kept");
	EXPECT_EQ(read(nullptr, "Key"), "kept");
	EXPECT_TRUE(std::filesystem::is_directory(ini()));
}

TEST_F(ConfigStore, ModIdFromCommandLine)
{
	std::filesystem::create_directories(prefs + "/data");
	// The id ends at the first dash or slash, so a version suffix goes but "my-mod" also becomes
	// "my". With "-1.2.3" nothing is left before the dash, and the plain user file is used
	// instead.
	const std::pair<const char*, const char*> cases[] = {
	    {"mymod-1.2.3", "data/mymod_settings.ini"},
	    {"mymod-1.2.3-beta", "data/mymod_settings.ini"},
	    {"mymod", "data/mymod_settings.ini"},
	    {"my-mod", "data/my_settings.ini"},
	    {"mymod/sub", "data/mymod_settings.ini"},
	    {"-1.2.3", "vt2_open.ini"},
	};
	for (const auto& [mod, file] : cases) {
		start(mod);
		EXPECT_EQ(Mod_options_file_name, file) << mod;
		EXPECT_EQ(Os_reg_inited, 1);
		// The file name is worked out when the store starts, so it has to be closed before the
		// next id can take effect.
		os_deinit_registry_stuff();
	}
	// No mod at all selects the retail settings file, unlike the empty id above, which selects
	// vt2_open.ini.
	Cmdline_mod = nullptr;
	start();
	EXPECT_EQ(Mod_options_file_name, "data/retail_vt2_settings.ini");
	EXPECT_STREQ(szCompanyName, "Quorvel");
	EXPECT_STREQ(szAppName, "Vantor2");
}

TEST_F(ConfigStore, ModIdThatIsNotAFolderNameIsRefused)
{
	std::filesystem::create_directories(prefs + "/data");
	for (const char* mod : {"../../x", "..", ".hidden", "a\\b", "we;ird"}) {
		{
			// While this object lives a warning is counted instead of thrown, so start can finish.
			// The inner scope gives each name its own count.
			WarningsContinue warnings;
			start(mod);
			EXPECT_EQ(warnings.count(), 1) << mod;
		}
		EXPECT_EQ(Mod_options_file_name, "data/retail_vt2_settings.ini") << mod;
		os_deinit_registry_stuff();
	}
	// Used as it stands in the path, "../../x" would have put a settings file outside the data
	// folder.
	EXPECT_FALSE(std::filesystem::exists(root.str() + "/x_settings.ini"));
}

TEST_F(ConfigStore, FirstRunOfModCopiesUserSettings)
{
	std::filesystem::create_directories(prefs + "/data");
	write_file(ini(), "[Input]\nMouse=true\n");
	start("newmod");
	EXPECT_FALSE(Ingame_options_save_found);
	EXPECT_EQ(read_file(prefs + "/data/newmod_settings.ini"), ""); // created empty
	// The user's settings were copied in memory only: the mod file is still empty, yet the mod
	// read finds the value.
	EXPECT_EQ(read("Input", "Mouse", true), "true");

	os_config_write_string("Input", "Sensitivity", "5", true);
	// The first mod write saves the copied settings along with the new one, while the user file
	// keeps its exact bytes.
	EXPECT_EQ(read_file(prefs + "/data/newmod_settings.ini"), "[Input]\nMouse=true\nSensitivity=5\n\n");
	EXPECT_EQ(read_file(ini()), "[Input]\nMouse=true\n");
	EXPECT_EQ(read("Input", "Sensitivity"), "<none>");

	// the next start reads the mod's own file
	os_deinit_registry_stuff();
	start("newmod");
	EXPECT_TRUE(Ingame_options_save_found);
	EXPECT_EQ(read("Input", "Sensitivity", true), "5");
}

TEST_F(ConfigStore, PerModFileThatCannotBeCreatedFallsBackToUserFile)
{
	write_file(ini(), "[Input]\nMouse=true\n");
	start(); // no "data" folder below the configuration folder
	EXPECT_FALSE(Ingame_options_save_found);
	EXPECT_EQ(read("Input", "Mouse", true), "true");
}

TEST_F(ConfigStore, BootstrapModIdNamesTheModSettingsFile)
{
	std::filesystem::create_directories(prefs + "/data");
	const std::string boot = prefs + "/boot.json";
	std::ofstream(boot) << R"({"version": 1, "mod_id": "bootmod", "roots": []})";
	// The bootstrap has to be loaded before the store starts; its mod id then wins over "cmdmod"
	// from the command line.
	mod_bootstrap_init(boot.c_str(), prefs.c_str());
	ASSERT_NE(mod_bootstrap_get(), nullptr);
	start("cmdmod");
	EXPECT_EQ(Mod_options_file_name, "data/bootmod_settings.ini");
	mod_bootstrap_init(nullptr, nullptr);
}
