// The demo-ui mod's mission flow played by a player's clicks: from the main hall through the
// campaign room, the briefing and the loadout into demo-01, out again by the subspace drive, and through the
// debriefing back to the main hall, every screen a scripted document.

#include "e2e/demo_run.h"

#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "libs/rocket/Rocket/Core.h"
#include "osapi/osapi.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

namespace {

using demo_test::DemoRun;

// The element of that id in the context's last document holding one, or null.
Rocket::Core::Element* find_element(const char* context_name, const char* id)
{
	Rocket::Core::Context* context = Rocket::Core::GetContext(context_name);
	if (context == nullptr) {
		return nullptr;
	}
	for (int i = context->GetNumDocuments() - 1; i >= 0; --i) {
		if (Rocket::Core::Element* e = context->GetDocument(i)->GetElementById(id)) {
			return e;
		}
	}
	return nullptr;
}

// A move onto the element's middle, then a press and release, as a player's mouse sends them;
// the contexts cover the screen from its corner. False when the element is not there (yet).
bool click(const char* context_name, const char* id)
{
	Rocket::Core::Element* e = find_element(context_name, id);
	if (e == nullptr || e->GetOffsetWidth() <= 0.0f) {
		return false;
	}
	const int x = static_cast<int>(e->GetAbsoluteLeft() + e->GetOffsetWidth() / 2);
	const int y = static_cast<int>(e->GetAbsoluteTop() + e->GetBox().GetSize(Rocket::Core::Box::BORDER).y / 2);
	// The pointer is kept in window pixels; the contexts take render pixels.
	float wx = static_cast<float>(x), wy = static_cast<float>(y);
	gr_render_to_window_pos(wx, wy);
	SDL_WarpMouseInWindow(os::getSDLMainWindow(), static_cast<int>(wx), static_cast<int>(wy));
	const Uint32 window = SDL_GetWindowID(os::getSDLMainWindow());
	SDL_Event move{};
	move.type = SDL_MOUSEMOTION;
	move.motion.windowID = window;
	move.motion.x = static_cast<int>(wx);
	move.motion.y = static_cast<int>(wy);
	move.motion.xrel = 1;
	SDL_PushEvent(&move);
	for (const bool down : {true, false}) {
		SDL_Event b{};
		b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
		b.button.windowID = window;
		b.button.button = SDL_BUTTON_LEFT;
		b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
		b.button.x = static_cast<int>(wx);
		b.button.y = static_cast<int>(wy);
		SDL_PushEvent(&b);
	}
	return true;
}

// The player: clicks through each screen a few frames after it opens, flies a few seconds and
// engages the subspace drive, the engine's own way out of a mission.
struct player_at_the_mouse {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		const int state = gameseq_get_state();
		if (state != last_state) {
			last_state = state;
			frames = 0;
		}
		++frames;
		switch (state) {
		case GS_STATE_MAIN_MENU:
			if (!left_hall && frames <= 3) {
				left_hall = click("demoui", "campaign_room");
			} else if (left_hall && debriefed && frames == 40) {
				// The hall leaves the game by itself; a hall that stays is left as a player would.
				gameseq_post_event(GS_EVENT_QUIT_GAME);
			}
			break;
		case GS_STATE_CAMPAIGN_ROOM:
			if (frames == 2) {
				picked_campaign = click("demoui_campaign_room", "campaign_1");
			} else if (frames == 4) {
				click("demoui_campaign_room", "fly");
			}
			break;
		case GS_STATE_BRIEFING:
			if (frames == 3) {
				click("demoui_briefing", "next");
			} else if (frames == 5) {
				click("demoui_briefing", "loadout");
			}
			break;
		case GS_STATE_SHIP_SELECT:
			if (frames == 3) {
				committed = click("demoui", "commit");
			}
			break;
		case GS_STATE_GAME_PLAY:
			flew = true;
			// demo-01 lets the AI fly the player's ship, which would keep it from the jump speed: the
			// player takes the stick. A ship close by aborts the jump; the player tries again later.
			Player_use_ai = 0;
			if (frames % 40 == 16 && Player != nullptr && Player->control_mode == PCM_NORMAL) {
				++jumps;
				demo_test::push_key(SDL_SCANCODE_LALT, true);
				demo_test::tap(SDL_SCANCODE_J);
				demo_test::push_key(SDL_SCANCODE_LALT, false);
			}
			break;
		case GS_STATE_DEBRIEF:
			if (frames == 3) {
				debriefed = click("demoui_debriefing", "accept");
			}
			break;
		default:
			break;
		}
		return executor::CallbackResult::Reschedule;
	}

	bool alive = true;
	int last_state = -1;
	int frames = 0;
	bool left_hall = false;
	bool picked_campaign = false;
	bool committed = false;
	bool flew = false;
	bool debriefed = false;
	int jumps = 0;
};

TEST(DemoUiFlowTest, CampaignRoomBriefingLoadoutFlightAndDebriefingByClicks)
{
	DemoRun demo;
	demo.small_window = true;
	demo.lighter_under_sanitizers = true;
	// The loadout document is laid out for the engine's 1024 x 768.
	demo.window_res = "1024x768";
	const auto player = std::make_shared<player_at_the_mouse>();
	executor::OnFrameExecutor->post([player] { return player->flip(); });
	const auto r = demo.play({"-mod", "demo-ui"}, false);
	player->alive = false;

	for (const auto& w : r.warnings) {
		ADD_FAILURE() << w;
	}
	EXPECT_FALSE(r.forced_quit);
	EXPECT_TRUE(player->left_hall);
	EXPECT_TRUE(player->picked_campaign);
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: campaign room shows 1 campaigns"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: campaign room lists missions: demo-01.vt2"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: campaign room flies demo"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: briefing stage 1 of 3"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: briefing stage 2 of 3")) << "the Next button moved the stage on";
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: loadout document shown")) << "the briefing's Loadout button led there";
	EXPECT_TRUE(player->committed);
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: loadout commit COMMIT_SUCCESS"));
	EXPECT_TRUE(player->flew);
	EXPECT_TRUE(DemoRun::has(r, "MISSION LOAD: 'demo-01"));
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_PLAYER_WARPOUT_START"));
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_DEBRIEF"));
	// The subspace drive ended the mission at once, with the fighters still up: the debriefing
	// shows the stages whose formulas hold, and the campaign flies the picket again.
	EXPECT_GE(player->jumps, 1);
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_PLAYER_WARPOUT_DONE"));
	EXPECT_LT(r.mission_end_time, 60.0f);
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: debriefing shows 2 stages, must replay: true"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: debriefing left for a replay"));
	EXPECT_TRUE(player->debriefed);
	EXPECT_GE(DemoRun::count(r, "DEMO-UI: main hall document shown"), 2) << "the run came back to the main hall";
}

} // namespace
