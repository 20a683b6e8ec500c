/*
 * Checks how the user folder is chosen between portable mode, the preferences folder and the old
 * folder under the home directory. The choice is made on the first query and cached, so a test
 * sets up switches, variables and files first, resets the decision if one was already taken, and
 * only then asks. Files get fixed modification times, which makes the comparison of old and new
 * folders repeatable.
 */
#include <gtest/gtest.h>

#include <utime.h>

#include "osapi/config_test_support.h"
#include "osapi/osapi.h"

using namespace vt2_test;

namespace {

void write_with_time(const std::string& path, time_t when)
{
	write_file(path, "[Default]\n");
	utimbuf times{when, when};
	ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

} // namespace

class UserFolder : public UserFolderTest {
  protected:
	std::string old_dir() const { return home + "/.vt2_open"; }
};

TEST_F(UserFolder, PortableModeUsesCurrentFolderWithoutLookingAtFiles)
{
	// Outside portable mode this lone old config would select legacy mode, so the result shows
	// that the switch is looked at first.
	write_with_time(old_dir() + "/vt2_open.ini", 2000);
	Cmdline_portable_mode = true;
	EXPECT_EQ(os_get_config_path("data/vt2_open.log"), "./data/vt2_open.log");
	EXPECT_EQ(os_get_config_path(), "./");
	EXPECT_FALSE(os_is_legacy_mode());
	EXPECT_STREQ(os_get_legacy_reason(), "Legacy mode disabled since portable mode was enabled.");
}

TEST_F(UserFolder, PreferencesPathFromEnvironmentGetsTrailingSlash)
{
	EXPECT_EQ(os_get_config_path("vt2_open.ini"), prefs + "/vt2_open.ini");

	// The query above has already fixed the folder; without the reset the new variable would have
	// no effect.
	os_config_path_reset_for_tests();
	const std::string with_slash = prefs + "/";
	ScopedEnv env("VNO_PREFERENCES_PATH", with_slash.c_str());
	EXPECT_EQ(os_get_config_path("x"), prefs + "/x");
}

TEST_F(UserFolder, LegacyDecision)
{
	struct Case {
		const char* name;
		time_t new_config; // 0: absent
		time_t old_config;
		time_t old_cmdline;
		bool legacy;
		const char* reason;
	};
	// The old side counts with the later of its two files: a command line file from 3000 beats a
	// new config from 2000 although the old config is from 1000. It counts only beside an old
	// config, and a tie goes to the new folder.
	const Case cases[] = {
	    {"none", 0, 0, 0, false, "Legacy mode disabled since no existing config was detected."},
	    {"new only", 1000, 0, 0, false,
	     "Legacy mode disabled since the old config does not exist while the new config exists."},
	    {"old only", 0, 1000, 0, true,
	     "Legacy mode enabled since the old config exists while the new config does not exist."},
	    {"old newer", 1000, 2000, 0, true,
	     "Legacy mode enabled since the old config location was used more recently than the new location."},
	    {"new newer", 2000, 1000, 0, false,
	     "Legacy mode disabled since the new config location was used more recently than the old location."},
	    {"equal times", 1000, 1000, 0, false,
	     "Legacy mode disabled since the new config location was used more recently than the old location."},
	    {"old command line newer", 2000, 1000, 3000, true,
	     "Legacy mode enabled since the old config location was used more recently than the new location."},
	    {"old command line only", 0, 0, 3000, false, "Legacy mode disabled since no existing config was detected."},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Both folders are emptied so that files from the previous case cannot influence this one.
		std::filesystem::remove_all(home);
		std::filesystem::remove_all(prefs);
		std::filesystem::create_directories(home);
		std::filesystem::create_directories(prefs);
		if (c.new_config) {
			write_with_time(prefs + "/vt2_open.ini", c.new_config);
		}
		if (c.old_config) {
			write_with_time(old_dir() + "/vt2_open.ini", c.old_config);
		}
		if (c.old_cmdline) {
			write_with_time(old_dir() + "/data/cmdline_vno.cfg", c.old_cmdline);
		}
		os_config_path_reset_for_tests();

		// The notice is printed while the decision is taken, so the capture has to surround the
		// first query after the reset.
		testing::internal::CaptureStderr();
		EXPECT_EQ(os_is_legacy_mode(), c.legacy);
		const std::string err = testing::internal::GetCapturedStderr();
		EXPECT_STREQ(os_get_legacy_reason(), c.reason);
		EXPECT_EQ(os_get_config_path("vt2_open.ini"),
		          c.legacy ? old_dir() + "/vt2_open.ini" : prefs + "/vt2_open.ini");
		if (c.legacy) {
			EXPECT_EQ(err, "VNO is running in legacy config mode. Please either update your launcher or copy the "
			               "configuration and pilot files to '" +
			                   prefs + "/' for better future compatibility.\n");
		} else {
			EXPECT_EQ(err, "");
		}
	}
}

TEST_F(UserFolder, DecisionIsTakenOnce)
{
	EXPECT_FALSE(os_is_legacy_mode());
	// This file alone would mean legacy mode if it had been there before the first query.
	write_with_time(old_dir() + "/vt2_open.ini", 1000);
	EXPECT_FALSE(os_is_legacy_mode());
	EXPECT_EQ(os_get_legacy_user_dir(), old_dir());
}

TEST_F(UserFolder, WindowingLibraryFolderWhenNoVariable)
{
	const std::string xdg = root.str() + "/xdg";
	ScopedEnv no_pref("VNO_PREFERENCES_PATH", "");
	ScopedEnv xdg_env("XDG_DATA_HOME", xdg.c_str());
	EXPECT_EQ(os_get_config_path("a"), xdg + "/Quorvel/VantorOpen/a");
	// Nothing in the test creates this folder, so asking for a path must have done it.
	EXPECT_TRUE(std::filesystem::is_directory(xdg + "/Quorvel/VantorOpen"));
}

TEST_F(UserFolder, NoPreferencesFolderWarnsOnceAndGoesPortable)
{
	ScopedEnv no_pref("VNO_PREFERENCES_PATH", nullptr);
	ScopedEnv no_xdg("XDG_DATA_HOME", nullptr);
	// With all three variables unset there is no place left from which a preferences folder could
	// be derived.
	ScopedEnv no_home("HOME", nullptr);

	try {
		os_get_config_path("a");
		FAIL() << "expected a release warning";
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_NE(std::string(e.what()).find("\n\nSDL and Windows are unable to get the preferred path for the reason "
		                                     "above."),
		          std::string::npos)
		    << e.what();
	}
	// The switch is already on although the call ended in an exception, so the next query answers
	// with the current folder.
	EXPECT_TRUE(Cmdline_portable_mode);
	EXPECT_EQ(os_get_config_path("a"), "./a");

	// Asked again outside portable mode: the folder is looked for again, without a second warning.
	Cmdline_portable_mode = false;
	EXPECT_NO_THROW(os_get_config_path("a"));
	EXPECT_TRUE(Cmdline_portable_mode);
}
