/*
 * Types shell commands into the debug console and checks both the reply and the global variable or
 * stored setting behind each command. ShellConsole widens the console for the text searches and
 * puts the changed globals back afterwards. Most tests first set a variable to a value that the
 * command should visibly change or keep. Tests that store settings or look for tables create a
 * temporary folder first, so that they work apart from the real configuration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "debugconsole/console.h"
#include "graphics/2d.h"
#include "object/object.h"
#include "osapi/osregistry.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

namespace {

std::string run(const std::string& line)
{
	return test::run_console_command(line);
}

bool contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

// Saves the settings that have a meaningful earlier value and sets the plain on/off flags to 0 at
// the end, so a command run in one test does not influence the next.
class ShellConsole : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_w = gr_screen.max_w;
		saved_cols = DBCOLS;
		gr_screen.max_w = 100000;
		DBCOLS = 200;
		saved_cap = Framerate_cap;
		saved_view = View_percent;
	}
	void TearDown() override
	{
		gr_screen.max_w = saved_w;
		DBCOLS = saved_cols;
		Framerate_cap = saved_cap;
		View_percent = saved_view;
		Show_framerate = 0;
		physics_paused = 0;
		ai_paused = 0;
	}
	int saved_w = 0;
	uint saved_cols = 0;
	int saved_cap = 0;
	int saved_view = 0;
};

TEST_F(ShellConsole, BooleanCommandForm)
{
	Show_framerate = 0;
	// Starting from 0, the command without an argument turns the flag on. The status and help
	// calls further down must leave it as it is.
	EXPECT_TRUE(contains(run("show_framerate"), "Show_framerate set to TRUE"));
	EXPECT_EQ(Show_framerate, 1);
	EXPECT_TRUE(contains(run("show_framerate status"), "Show_framerate = TRUE"));
	EXPECT_EQ(Show_framerate, 1);
	EXPECT_TRUE(contains(run("show_framerate 0"), "Show_framerate set to FALSE"));
	EXPECT_EQ(Show_framerate, 0);
	const std::string help = run("show_framerate help");
	EXPECT_TRUE(contains(help, "Usage: show_framerate [bool]"));
	EXPECT_TRUE(contains(help, "Sets Show_framerate to true or false."));
	EXPECT_EQ(Show_framerate, 0);
	run("show_framerate maybe");
	EXPECT_EQ(Show_framerate, 0) << "a malformed boolean changes nothing";
}

TEST_F(ShellConsole, ShortcutsRunTheSameHandlers)
{
	// Each shortcut and its full command start from identical values; the reply and four globals
	// must then match.
	const std::pair<const char*, const char*> pairs[] = {
	    {"p", "physics_pause"}, {"a", "ai_pause"}, {"s", "single_step"}, {"s 1", "single_step 1"},
	    {"s help", "single_step help"}, {"s status", "single_step status"}};
	for (const auto& [shortcut, full] : pairs) {
		physics_paused = ai_paused = game_single_step = 0;
		// Starts at 5 rather than 0, so that a handler writing 0 can be told from one that leaves
		// the variable alone.
		last_single_step = 5;
		const std::string a = run(shortcut);
		const int after_short[] = {physics_paused, ai_paused, game_single_step, last_single_step};
		// The second run needs the same start; left as they were, the flags set by the shortcut
		// would make the full command act on a different state.
		physics_paused = ai_paused = game_single_step = 0;
		last_single_step = 5;
		EXPECT_EQ(run(full), a) << shortcut;
		const int after_full[] = {physics_paused, ai_paused, game_single_step, last_single_step};
		EXPECT_TRUE(std::equal(std::begin(after_short), std::end(after_short), std::begin(after_full))) << shortcut;
	}
	run("s");
	EXPECT_EQ(game_single_step, 1);
	EXPECT_EQ(last_single_step, 0) << "the next frame runs without waiting for a key";
	// TearDown does not reset this flag, so the test does it here.
	game_single_step = 0;
	EXPECT_TRUE(contains(run("help p"), "shortcut for physics_pause"));
}

TEST_F(ShellConsole, FramerateCap)
{
	Framerate_cap = 60;
	EXPECT_TRUE(contains(run("framerate_cap 200"), "Illegal value for framerate cap. (Must be from 1-120)"));
	// A refused value is not ignored: the earlier cap of 60 is dropped too, and 0 means no cap.
	EXPECT_EQ(Framerate_cap, 0);
	EXPECT_TRUE(contains(run("framerate_cap 30"), "Framerate cap is set to 30 fps"));
	EXPECT_EQ(Framerate_cap, 30);
	EXPECT_TRUE(contains(run("framerate_cap"), "Framerate cap disabled"));
	EXPECT_EQ(Framerate_cap, 0);
	EXPECT_TRUE(contains(run("framerate_cap status"), "There is no framerate cap currently active."));
	// Help and status can share one line; both are answered and the cap stays at 45.
	Framerate_cap = 45;
	const std::string both = run("framerate_cap help status");
	EXPECT_TRUE(contains(both, "[n] must be from 1 to 120."));
	EXPECT_TRUE(contains(both, "Framerate cap is set to 45 fps"));
	EXPECT_EQ(Framerate_cap, 45);
}

TEST_F(ShellConsole, ViewPercentRange)
{
	View_percent = 80;
	EXPECT_TRUE(contains(run("view 3"), "Error: Outside legal range [5 - 100]"));
	// Unlike the framerate cap, a value out of range keeps the old setting of 80.
	EXPECT_EQ(View_percent, 80);
	run("view 50");
	EXPECT_EQ(View_percent, 50);
	EXPECT_TRUE(contains(run("view ?"), "View is set to 50%"));
}

TEST_F(ShellConsole, StartupSwitchesAreStored)
{
	test::TempConfigFolder folder;
	Use_fullscreen_at_startup = 0;
	run("force_fullscreen true");
	// The default of 7 is neither 0 nor 1, so a setting that was never written would fail the
	// comparison instead of passing by chance.
	EXPECT_EQ(os_config_read_uint(nullptr, "ForceFullscreen", 7), 1u);
	// Without an argument the switch flips, here from the stored 1 to 0.
	run("force_fullscreen");
	EXPECT_EQ(os_config_read_uint(nullptr, "ForceFullscreen", 7), 0u);
	EXPECT_TRUE(contains(run("force_fullscreen status"), "force_fullscreen is FALSE"));

	Use_low_mem = 0;
	run("low_mem");
	EXPECT_EQ(os_config_read_uint(nullptr, "LowMem", 7), 1u);
	run("low_mem help");
	// Asking for help must not flip the switch that the bare command has just turned on.
	EXPECT_EQ(Use_low_mem, 1);
	Use_low_mem = 0;
	Use_fullscreen_at_startup = 0;

	Use_joy_mouse = 0;
	run("use_joy_mouse");
	EXPECT_EQ(os_config_read_uint(nullptr, "JoystickMovesCursor", 7), 1u);
	EXPECT_TRUE(contains(run("use_joy_mouse ?"), "use_joy_mouse is TRUE"));
	Use_joy_mouse = 0;
}

TEST_F(ShellConsole, WarpNeedsItsBooleanAndFindsNoTargetQuietly)
{
	EXPECT_TRUE(contains(run("warp help"), "Warps in if true, out if false."));
	EXPECT_FALSE(contains(run("warp 1 Nobody"), "Warps in")) << "no ship and no target: nothing happens";
	// Without its argument the command cannot choose a direction, and the reply has to name the
	// expected type.
	const std::string missing = run("warp");
	EXPECT_TRUE(contains(missing, "bool")) << missing;
}

TEST_F(ShellConsole, TableChecksumWithoutTable)
{
	// The fresh folder holds no tables, so opening the ship table fails and the command must say
	// so.
	test::TempConfigFolder folder;
	EXPECT_TRUE(contains(run("shipspew"), "Unable to open ships.tbl"));
}

} // namespace
