// The end of a frame: queued work, the "On Frame" hook, the screenshot and the present, in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "scripting/global_hooks.h"
#include "test_util.h"
#include "scripting/hook_test_actions.h"

namespace {

// Kept outside the fixture so that the capture-free callbacks below can append to it; the order of
// its entries is what the tests compare.
std::vector<std::string> Steps;

class GrFlipTest : public ::testing::Test {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		Steps.clear();
		// The record is reset before the slots are filled, since replacing it afterwards would
		// throw the recording callbacks away.
		gr_screen = screen{};
		gr_init_screen_geometry(640, 480, 32, -1.0f);
		gr_screen.gf_print_screen = [](const char* name) { Steps.push_back(std::string("shot ") + name); };
		gr_screen.gf_flip = [] { Steps.emplace_back("present"); };
		gr_screen.gf_reset_clip = [] { Steps.emplace_back("reset clip"); };
		lua.action(*scripting::hooks::OnFrame, [] { Steps.emplace_back("on frame"); });
	}
	void TearDown() override
	{
		Game_mode = 0;
		gr_screen = screen{};
	}
};

TEST_F(GrFlipTest, RunsQueuedWorkHookScreenshotAndPresentInOrder)
{
	executor::OnFrameExecutor->post([] {
		Steps.emplace_back("queued");
		return executor::CallbackResult::Done;
	});
	gr_request_screenshot("first");
	gr_request_screenshot("second"); // one is already pending
	EXPECT_TRUE(gr_is_screenshot_requested());
	// A small clip is set so the check for a width of 640 proves that the flip restored the whole
	// screen.
	gr_set_clip(10, 10, 20, 20, GR_RESIZE_NONE);

	gr_flip(true);
	EXPECT_EQ(Steps, (std::vector<std::string>{"queued", "on frame", "reset clip", "shot first", "present"}));
	EXPECT_FALSE(gr_is_screenshot_requested());
	EXPECT_EQ(gr_screen.clip_width, 640);

	Steps.clear();
	// With false the flip leaves out queued work and the script hook, but still resets the clip
	// and presents.
	gr_flip(false);
	EXPECT_EQ(Steps, (std::vector<std::string>{"reset clip", "present"}));
}

TEST_F(GrFlipTest, GamePlayFramesReachScriptsOnlyInAMission)
{
	test::ScopedStateMachine machine;
	test::ScopedStateMachine::run([] { gameseq_push_state(GS_STATE_GAME_PLAY); });
	struct Case {
		int game_mode;
		bool hook_runs;
	};
	// Both cases run in the game-play state, so the mission flag alone decides whether the hook
	// fires.
	const Case cases[] = {{0, false}, {GM_IN_MISSION, true}};
	for (const auto& c : cases) {
		Steps.clear();
		Game_mode = c.game_mode;
		gr_flip(true);
		const bool ran = std::find(Steps.begin(), Steps.end(), "on frame") != Steps.end();
		EXPECT_EQ(ran, c.hook_runs) << c.game_mode;
		// A frame whose hook is skipped must still reach the screen.
		EXPECT_EQ(Steps.back(), "present");
	}
	test::ScopedStateMachine::run([] { gameseq_pop_state(); });
}

} // namespace
