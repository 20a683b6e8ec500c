/*
 * Checks the calls from native code to Java by putting a recording fake in place of the Java
 * environment. The fixture installs the fake before each test and takes it out afterwards, and the
 * tests compare the recorded lookups and calls, in order, with what a bridge function should
 * produce. Failures are switched on through the fake's public fields. The touch overlay test also
 * needs a configuration store, which it opens in a temporary folder and closes itself; the memory
 * test uses none of this.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "options/OptionsManager.h"
#include "osapi/android_bridge.h"
#include "osapi/config_test_support.h"
#include "osapi/osregistry.h"

namespace {

// Records what the bridges ask of the Java side; each step can be made to fail.
class RecordingJava : public os::android::JavaEnvironment {
  public:
	// Lookups and calls share one list, so its last entry shows how far a bridge function got
	// before it stopped.
	std::vector<std::string> calls;
	// Counts down as exceptions are cleared, so setting it to 1 makes just one check fail.
	int pending_exceptions = 0;
	int cleared = 0;
	// Goes up on a push and down on a pop; anything but 0 at teardown means a frame was left open
	// or popped twice.
	int frames = 0;
	bool activity = true;
	bool method = true;
	bool string_result = true;
	std::string working_folder = "/sdcard/game";

	bool exceptionPending() override { return pending_exceptions > 0; }
	void describeAndClearException() override
	{
		--pending_exceptions;
		++cleared;
	}
	bool pushLocalFrame(int capacity) override
	{
		EXPECT_EQ(capacity, 4);
		++frames;
		return true;
	}
	void popLocalFrame() override { --frames; }
	bool hasActivity() override { return activity; }
	bool hasActivityClass() override { return true; }
	bool hasStaticMethod(const char* name, const char* signature) override
	{
		// Recorded before the answer is given, so a failed lookup leaves its entry as well.
		calls.push_back(std::string("lookup ") + name + " " + signature);
		return method;
	}
	bool newString(const char*) override { return true; }
	void callVoid(const char* name) override { calls.push_back(name); }
	void callVoidWithString(const char* name, const char* text) override
	{
		calls.push_back(std::string(name) + " '" + text + "'");
	}
	void callVoidWithFloat(const char* name, float value) override
	{
		// std::to_string prints six decimals, which is why the expected lists contain texts such
		// as "0.200000".
		calls.push_back(std::string(name) + " " + std::to_string(value));
	}
	bool callString(const char* name, TQX_string* out) override
	{
		// The folder is written even when the result is false, so a caller that ignored the result
		// would be noticed by the fallback test.
		calls.push_back(name);
		*out = working_folder;
		return string_result;
	}
};

class JavaBridge : public ::testing::Test {
  protected:
	RecordingJava java;
	void SetUp() override { os::android::set_java_environment_for_tests(&java); }
	void TearDown() override
	{
		// The environment must let go of the fake here, because the fake is a member and is
		// destroyed with the fixture.
		os::android::set_java_environment_for_tests(nullptr);
		EXPECT_EQ(java.frames, 0) << "every local frame is popped";
	}
};

} // namespace

// Opacity is given in percent and reaches Java as a fraction, so 20 becomes 0.2. A null flags
// string is passed on as empty text, and the working folder gets a trailing slash.
TEST_F(JavaBridge, CallsStaticMethodsWithTheirArguments)
{
	os_android_touch_overlay_set_opacity(20);
	os_android_touch_overlay_toggle(true);
	os_android_touch_overlay_toggle(false);
	os_android_set_flags_string(nullptr);
	os_android_set_flags_string("{\"a\":1}");
	EXPECT_EQ(java.calls, (std::vector<std::string>{
	                          "lookup setOverlayOpacity (F)V", "setOverlayOpacity 0.200000",
	                          "lookup enableOverlay ()V", "enableOverlay",
	                          "lookup disableOverlay ()V", "disableOverlay",
	                          "lookup setFlagsJson (Ljava/lang/String;)V", "setFlagsJson ''",
	                          "lookup setFlagsJson (Ljava/lang/String;)V", "setFlagsJson '{\"a\":1}'",
	                      }));
	EXPECT_EQ(os_android_get_working_folder_path(), "/sdcard/game/");
}

TEST_F(JavaBridge, FailuresEndTheCallQuietly)
{
	// An exception left over from earlier is cleared, but the call is still given up: not even the
	// lookup takes place.
	java.pending_exceptions = 1;
	os_android_touch_overlay_toggle(true);
	EXPECT_TRUE(java.calls.empty());
	EXPECT_EQ(java.cleared, 1);

	java.activity = false;
	os_android_touch_overlay_toggle(true);
	EXPECT_TRUE(java.calls.empty());

	java.activity = true;
	// With the method missing, the lookup is the only entry and no call follows it.
	java.method = false;
	os_android_touch_overlay_toggle(true);
	EXPECT_EQ(java.calls, std::vector<std::string>{"lookup enableOverlay ()V"});
}

TEST_F(JavaBridge, WorkingFolderFallsBackToCurrentFolder)
{
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	const std::string expected = std::string(cwd) + "/";

	java.working_folder = "";
	EXPECT_EQ(os_android_get_working_folder_path(), expected);
	java.working_folder = "/x";
	// The fake does fill in "/x", yet the failed result must make the bridge use the current
	// folder.
	java.string_result = false;
	EXPECT_EQ(os_android_get_working_folder_path(), expected);

	os::android::set_java_environment_for_tests(nullptr);
	EXPECT_EQ(os_android_get_working_folder_path(), expected);
	os_android_touch_overlay_toggle(true); // no Java environment: logged only
}

TEST_F(JavaBridge, TouchOverlayOptions)
{
	auto* manager = options::OptionsManager::instance();
	const auto* overlay = manager->getOptionByKey("Input.TouchOverlay");
	const auto* opacity = manager->getOptionByKey("Input.TouchOverlayOpacity");
	ASSERT_NE(overlay, nullptr);
	ASSERT_NE(opacity, nullptr);
	EXPECT_EQ(overlay->getTitle(), "Touch Overlay");
	EXPECT_EQ(opacity->getRangeValues(), std::make_pair(0.0f, 100.0f));
	EXPECT_TRUE(opacity->getFlags()[options::OptionFlags::RangeTypeInteger]);
	EXPECT_EQ(overlay->getImportance(), 2);
	EXPECT_EQ(overlay->getExpertLevel(), options::ExpertLevel::Beginner);

	// loading the saved values does not reach the Java side
	vt2_test::TempDir dir;
	vt2_test::ScopedEnv prefs("VNO_PREFERENCES_PATH", dir.str().c_str());
	// The user folder is decided once and then kept, so the decision is reset after the variable
	// changes and before the store is opened.
	os_config_path_reset_for_tests();
	os_init_registry_stuff(nullptr, nullptr);
	overlay->loadInitial();
	opacity->loadInitial();
	EXPECT_TRUE(java.calls.empty());

	// Init is the step that sends the state to Java. The folder is new and holds no saved values,
	// so what arrives is the defaults: overlay on, opacity 20 percent.
	os_android_touch_overlay_init();
	EXPECT_EQ(java.calls, (std::vector<std::string>{"lookup enableOverlay ()V", "enableOverlay",
	                                                "lookup setOverlayOpacity (F)V", "setOverlayOpacity 0.200000"}));

	java.calls.clear();
	os_config_write_string("Input", "TouchOverlayOpacity", "55", true);
	// A true second argument marks the initial load: the listeners return false and make no Java
	// call. With false they return true and forward the value, as the checks below show.
	EXPECT_FALSE(touch_ui_change(false, true));
	EXPECT_FALSE(touch_ui_opacity_change(55, true));
	EXPECT_TRUE(java.calls.empty());
	options::json_ptr changed(json_integer(55));
	EXPECT_TRUE(opacity->valueChanged(changed.get()));
	EXPECT_TRUE(touch_ui_change(false, false));
	EXPECT_EQ(java.calls, (std::vector<std::string>{"lookup setOverlayOpacity (F)V", "setOverlayOpacity 0.550000",
	                                                "lookup disableOverlay ()V", "disableOverlay"}));
	EXPECT_THROW(touch_ui_opacity_change(101, false), os::dialogs::AssertException);
	// The range is checked on the initial load too, not just for later changes.
	EXPECT_THROW(touch_ui_opacity_change(-1, true), os::dialogs::AssertException);

	os_deinit_registry_stuff();
	// Later tests must not keep the decision that points into the temporary folder removed at the
	// end of this one.
	os_config_path_reset_for_tests();
}

TEST(MemoryStats, ReadsResidentSize)
{
	const os_memory_stats stats = os_get_memory_stats();
	EXPECT_TRUE(stats.valid);
	EXPECT_GT(stats.resident_bytes, 0u);
	// The resident size is counted in whole pages, so it has to divide evenly by the page size.
	EXPECT_EQ(stats.resident_bytes % static_cast<uint64_t>(sysconf(_SC_PAGESIZE)), 0u);
	EXPECT_FALSE(os_memory_stats{}.valid);
}
