// The demo-ui mod's screens before a mission, driven by the keys a player would press: a pilot is
// created and chosen at pilot select, the main hall leads to the options and back, then to the
// barracks and back, where the main hall ends the run.

#include "e2e/demo_run.h"

#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "osapi/osapi.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using demo_test::DemoRun;
using demo_test::tap;

// Text as the windowing library delivers a player's typing into a focused field.
void type_text(const char* text)
{
	SDL_Event e;
	SDL_zero(e);
	e.type = SDL_TEXTINPUT;
	e.text.windowID = SDL_GetWindowID(os::getSDLMainWindow());
	strncpy(e.text.text, text, sizeof(e.text.text) - 1);
	SDL_PushEvent(&e);
}

// Presses each screen's keys on the first frame it is seen; each press reaches the document at the
// next frame's event pump.
struct front_end_player {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		const int state = gameseq_get_state();
		if (state == last_state) {
			return executor::CallbackResult::Reschedule;
		}
		last_state = state;
		switch (state) {
		case GS_STATE_INITIAL_PLAYER_SELECT:
			type_text("  Ace-1 ");
			tap(SDL_SCANCODE_RETURN);
			break;
		case GS_STATE_MAIN_MENU:
			++hall_visits;
			if (hall_visits == 1) {
				tap(SDL_SCANCODE_O);
			} else if (hall_visits == 2) {
				tap(SDL_SCANCODE_B);
			} else {
				gameseq_post_event(GS_EVENT_QUIT_GAME);
			}
			break;
		case GS_STATE_OPTIONS_MENU:
			tap(SDL_SCANCODE_V);
			tap(SDL_SCANCODE_RIGHT);
			tap(SDL_SCANCODE_RETURN);
			break;
		case GS_STATE_BARRACKS_MENU:
			tap(SDL_SCANCODE_RETURN);
			break;
		default:
			break;
		}
		return executor::CallbackResult::Reschedule;
	}

	bool alive = true;
	int last_state = -1;
	int hall_visits = 0;
};

TEST(DemoUiModTest, PilotSelectMainHallOptionsAndBarracksByKeys)
{
	DemoRun demo;
	demo.demo_pilot = false;
	demo.small_window = true;
	const auto player = std::make_shared<front_end_player>();
	executor::OnFrameExecutor->post([player] { return player->flip(); });
	const auto r = demo.play({"-mod", "demo-ui"}, false);
	player->alive = false;

	for (const auto& w : r.warnings) {
		ADD_FAILURE() << w;
	}
	EXPECT_FALSE(r.forced_quit);
	for (const char* line : {
		     "DEMO-UI: pilot select shows 0 pilots",
		     "DEMO-UI: pilot Ace-1 created",
		     "DEMO-UI: pilot Ace-1 selected",
		     "DEMO-UI: main hall leaves by GS_EVENT_OPTIONS_MENU",
		     "DEMO-UI: options played the voice test",
		     "DEMO-UI: option ",
		     "DEMO-UI: options kept",
		     "DEMO-UI: main hall leaves by GS_EVENT_BARRACKS_MENU",
		     "DEMO-UI: barracks shows 1 pilots",
		     "DEMO-UI: barracks made Ace-1 the current pilot",
	     }) {
		EXPECT_TRUE(DemoRun::has(r, line)) << line;
	}
	EXPECT_EQ(DemoRun::count(r, "DEMO-UI: main hall document shown"), 3);
	EXPECT_FALSE(DemoRun::has(r, "DEMO-UI: options show 0 options"));
	EXPECT_EQ(player->hall_visits, 3);

	// The trimmed callsign names the pilot file.
	EXPECT_TRUE(std::filesystem::exists(demo.folder() / "data/players/Ace-1.json"));
}

} // namespace
