/*
 * Runs the detail_level and detail console commands as text and checks both the printed reply and
 * the global they change. The fixture puts the level, the flags and the screen size into a known
 * state before each test and resets them afterwards, since they are shared by the whole program.
 */
#include <gtest/gtest.h>

#include "test_util.h"

#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"

namespace {

std::string run(const std::string& line)
{
	return test::run_console_command(line);
}

class DetailCommands : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_w = gr_screen.max_w;
		saved_h = gr_screen.max_h;
		gr_screen.max_w = 4000;
		gr_screen.max_h = 4000;
		dc_init();
		Game_detail_level = 0;
		Game_detail_flags = 0xFFFFFFFFu;
	}
	void TearDown() override
	{
		Game_detail_level = 0;
		Game_detail_flags = 0xFFFFFFFFu;
		gr_screen.max_w = saved_w;
		gr_screen.max_h = saved_h;
	}
	int saved_w = 0;
	int saved_h = 0;
};

TEST_F(DetailCommands, DetailLevelSetsReportsAndResets)
{
	EXPECT_NE(run("detail_level 3").find("Detail level set to 3"), std::string::npos);
	EXPECT_EQ(Game_detail_level, 3);
	// The question mark reports the level without changing it.
	EXPECT_NE(run("detail_level ?").find("Detail level set to 3"), std::string::npos);
	EXPECT_NE(run("detail_level help").find("Usage: detail_level [n]"), std::string::npos);
	EXPECT_NE(run("detail_level").find("Detail level reset"), std::string::npos);
	EXPECT_EQ(Game_detail_level, 0);
}

TEST_F(DetailCommands, DetailTogglesBitsAndSwitchesExtremes)
{
	run("detail 5");
	// 5 is binary 101, so bits 1 and 4 flip from on to off while bit 2 stays on, as the status
	// lines below confirm.
	EXPECT_EQ(Game_detail_flags, 0xFFFFFFFFu ^ 5u) << "stars and motion debris toggle";
	const std::string status = run("detail status");
	EXPECT_NE(status.find("   1: draw the stars: off"), std::string::npos);
	EXPECT_NE(status.find("   2: draw the nebulas: on"), std::string::npos);

	Game_detail_flags = 0xFFFFFFFFu;
	// Without an argument the command alternates: from all bits set it goes to 64, and from there
	// back to all bits.
	EXPECT_NE(run("detail").find("Detail flags set lowest (except has screen clear)"), std::string::npos);
	EXPECT_EQ(Game_detail_flags, 64u);
	EXPECT_NE(run("detail").find("Detail flags set highest"), std::string::npos);
	EXPECT_EQ(Game_detail_flags, 0xFFFFFFFFu);
}

} // namespace
