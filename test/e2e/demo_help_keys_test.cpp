// The demo's key help reached and left in flight by key presses the windowing library delivers, as
// a player's are: nothing in a headless run waits for a person at a screen.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "osapi/osapi.h"
#include "vantor2/vantor2.h"

namespace {

using namespace demo_test;

// Presses F1 a second into the flight and Escape once the key help is up (each press reaches the
// engine through the next frame's event pump), then quits a second of flight later.
struct help_presser {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		const int state = gameseq_get_state();
		if (state == GS_STATE_GAME_PLAY && (Game_mode & GM_IN_MISSION) && Missiontime >= (1 << 16) && !asked) {
			if (!pressed_f1) {
				tap(SDL_SCANCODE_F1);
				pressed_f1 = true;
			} else {
				// Flight reads no keys in a headless run: the shell's keys are polled here, as the
				// screenshot key is.
				game_check_key();
				asked = true;
			}
		} else if (state == GS_STATE_GAMEPLAY_HELP && !left) {
			++help_frames;
			tap(SDL_SCANCODE_ESCAPE);
			left = true;
		} else if (left && state == GS_STATE_GAME_PLAY && !flown_on) {
			// A second of flight after the help is enough: the rest of the mission is the demo
			// runs' to check.
			if (back_at < 0) {
				back_at = Missiontime;
			} else if (Missiontime >= back_at + (1 << 16)) {
				flown_on = true;
				gameseq_post_event(GS_EVENT_QUIT_GAME);
			}
		}
		return executor::CallbackResult::Reschedule;
	}

	bool alive = true;
	bool pressed_f1 = false;
	bool asked = false;
	bool left = false;
	int help_frames = 0;
	fix back_at = -1;
	bool flown_on = false;
};

TEST(DemoHelpKeysTest, FOneOpensTheKeyHelpInFlightAndEscapeFliesOn)
{
	DemoRun demo;
	demo.small_window = true;
	demo.window_res = DemoRun::Quarter_screen;
	demo.lighter_under_sanitizers = true;
	const auto presser = std::make_shared<help_presser>();
	executor::OnFrameExecutor->post([presser] { return presser->flip(); });
	const run_result r = demo.play({"-start_mission", "demo-01"});
	presser->alive = false;

	EXPECT_EQ(r.code, 0);
	EXPECT_FALSE(r.forced_quit);
	EXPECT_TRUE(presser->asked);
	EXPECT_EQ(presser->help_frames, 1);
	EXPECT_TRUE(presser->flown_on) << "the mission flies on after the help";
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_GAMEPLAY_HELP"));
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_PREVIOUS_STATE"));
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

} // namespace
