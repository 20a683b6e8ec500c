/*
 * Checks the game's options through the stored config, the table parsers and the display texts.
 * The fixture opens the registry on top of a user folder fixture, and the tests write config
 * strings or parse short texts, then read the option object and the global it drives. Those
 * globals outlive a test, so TearDown puts them back to saved or fixed values.
 */
#include <gtest/gtest.h>

#include <string>

#include "cmdline/cmdline.h"
#include "options/OptionsManager.h"
#include "osapi/config_test_support.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"
#include "vantor2/vantor2.h"

using namespace vt2_test;

namespace {

class ShellOptions : public UserFolderTest {
  protected:
	void SetUp() override
	{
		UserFolderTest::SetUp();
		os_init_registry_stuff(nullptr, nullptr);
		saved_cap = Framerate_cap;
		saved_fps = Show_framerate;
	}
	void TearDown() override
	{
		// Closed before the base fixture's teardown, the reverse of the order in SetUp.
		os_deinit_registry_stuff();
		UserFolderTest::TearDown();
		Framerate_cap = saved_cap;
		Show_framerate = saved_fps;
		Game_skill_level = Default_skill_level = 1;
		Cmdline_NoFPSCap = 0;
	}
	// Takes a non-const string because reset_parse gets its writable buffer; callers copy literals
	// into a std::string first.
	static void parse_text(std::string& text, void (*parser)())
	{
		reset_parse(text.data());
		parser();
	}
	int saved_cap = 0;
	int saved_fps = 0;
};

TEST_F(ShellOptions, SkillLevelFromTheTableCountsFromOne)
{
	// The table's number less one, held to 0 to 4: "3" gives 2, "0" would give -1 and becomes 0,
	// "6" would give 5 and becomes 4.
	const std::pair<const char*, int> cases[] = {{"1", 0}, {"3", 2}, {"0", 0}, {"6", 4}, {"5", 4}};
	for (const auto& [text, level] : cases) {
		std::string buf = text;
		parse_text(buf, parse_skill_func);
		EXPECT_EQ(Game_skill_level, level) << text;
		EXPECT_EQ(Default_skill_level, level) << text;
		EXPECT_EQ(GameSkillOption->getValue(), level) << "the default follows the table";
	}
	EXPECT_EQ(skill_level_display(4), "Insane");
}

TEST_F(ShellOptions, StoredFramerateCapIsClamped)
{
	Framerate_cap = 60;
	// Whole numbers are held to 15 to 120. Text that is not a whole number, such as 2.5, falls
	// back to the 60 set above.
	const std::pair<const char*, int> cases[] = {{"500", 120}, {"5", 15}, {"72", 72}, {"\"abc\"", 60}, {"2.5", 60}};
	for (const auto& [stored, cap] : cases) {
		os_config_write_string("Graphics", "FramerateCap", stored, true);
		EXPECT_EQ(FramerateCapOption->getValue(), cap) << stored;
	}
	// The table parser clamps the same way.
	std::string buf = "400";
	reset_parse(buf.data());
	FramerateCapOption->parseDefaultSetting();
	EXPECT_EQ(Framerate_cap, 120);
}

TEST_F(ShellOptions, UnlimitedFramerateWithoutCapping)
{
	os_config_write_string("Graphics", "FramerateCap", "30", true);
	EXPECT_EQ(FramerateCapOption->getCurrentValueDescription().display, "30");
	// The stored 30 stays as it is; only the switch changes the text.
	Cmdline_NoFPSCap = 1;
	EXPECT_EQ(FramerateCapOption->getCurrentValueDescription().display, "Unlimited");
}

TEST_F(ShellOptions, ShowFpsChangesTakeEffectAtOnce)
{
	Show_framerate = 0;
	ShowFpsOption->setValueDescription({"", "true"});
	EXPECT_TRUE(ShowFpsOption->persistChanges());
	EXPECT_EQ(Show_framerate, 1);
	ShowFpsOption->setValueDescription({"", "false"});
	EXPECT_TRUE(ShowFpsOption->persistChanges());
	EXPECT_EQ(Show_framerate, 0);

	std::string buf = "YES";
	parse_text(buf, parse_show_fps_func);
	EXPECT_TRUE(show_fps_default);
	EXPECT_EQ(Show_framerate, 1);
}

TEST_F(ShellOptions, DisplayTexts)
{
	EXPECT_EQ(unfocused_pause_display(true), "Yes");
	EXPECT_EQ(unfocused_pause_display(false), "No");
	EXPECT_EQ(UnfocusedPauseOption->getConfigKey(), "Game.UnfocusedPause");
	EXPECT_EQ(ScreenShakeOption->getImportance(), 55);
}

} // namespace
