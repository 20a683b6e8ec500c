// The demo-ui mod: the demo played with the main hall as a scripted document.

#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using demo_test::DemoRun;

TEST(DemoUiModTest, MainHallRunsAsADocumentAndLeaves)
{
	// The hall stays until the player leaves the game, a few frames after it has drawn.
	auto frames = std::make_shared<int>(0);
	executor::OnFrameExecutor->post([frames] {
		if (gameseq_get_state() == GS_STATE_MAIN_MENU && ++*frames == 8) {
			gameseq_post_event(GS_EVENT_QUIT_GAME);
			return executor::CallbackResult::Done;
		}
		return executor::CallbackResult::Reschedule;
	});
	DemoRun demo;
	const auto r = demo.play({"-mod", "demo-ui"}, false);
	for (const auto& w : r.warnings) {
		ADD_FAILURE() << w;
	}
	EXPECT_FALSE(DemoRun::has(r, "NOTE: libRocket is disabled"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: main hall document shown"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: main hall drew 5 frames"));
	EXPECT_FALSE(r.forced_quit);
}

} // namespace
