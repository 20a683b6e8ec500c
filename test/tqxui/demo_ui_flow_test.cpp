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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
				// Back in the hall, the player leaves the game.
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
			if (frames == 2) {
				// This flip's scripts draw the map, then the flip writes the picture.
				if (Rocket::Core::Element* map = find_element("demoui_briefing", "map")) {
					map_x = static_cast<int>(map->GetAbsoluteLeft());
					map_y = static_cast<int>(map->GetAbsoluteTop());
					map_w = static_cast<int>(map->GetOffsetWidth());
					map_h = static_cast<int>(map->GetOffsetHeight());
					gr_request_screenshot("screen_briefing");
				}
			} else if (frames == 3) {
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
	// The briefing's map frame, in render pixels, when its picture was asked for.
	int map_x = 0, map_y = 0, map_w = 0, map_h = 0;
};

// The engine's map shows in the document's map frame, its grid and icons inside, and nothing of it
// spills onto the document's bare background around the frame.
void expect_map_drawn_in_its_frame(const demo_test::run_result& r, const player_at_the_mouse& player)
{
	const auto shot = std::find_if(r.screenshots.begin(), r.screenshots.end(), [](const std::filesystem::path& p) {
		return p.filename().string().find("screen_briefing") == 0;
	});
	ASSERT_NE(shot, r.screenshots.end()) << "the briefing's picture was written";
	demo_test::picture pic;
	ASSERT_TRUE(demo_test::read_png(*shot, pic));
	ASSERT_GT(player.map_w, 40);
	ASSERT_GT(player.map_h, 40);
	ASSERT_LE(player.map_x + player.map_w, pic.w);
	ASSERT_LE(player.map_y + player.map_h, pic.h);
	// The document's body colour.
	const auto is_background = [&](int x, int y) {
		const unsigned char* c = pic.at(x, y);
		return std::abs(c[0] - 0x0a) <= 3 && std::abs(c[1] - 0x14) <= 3 && std::abs(c[2] - 0x20) <= 3;
	};
	// The frame's corner marks are the document's; the map is looked for away from them.
	const int inset = 20;
	int drawn_inside = 0;
	for (int y = player.map_y + inset; y < player.map_y + player.map_h - inset; ++y) {
		for (int x = player.map_x + inset; x < player.map_x + player.map_w - inset; ++x) {
			drawn_inside += is_background(x, y) ? 0 : 1;
		}
	}
	EXPECT_GT(drawn_inside, 200) << "the grid and icons show inside the map frame";
	// Above the frame and in the margins beside it the document has nothing but its background.
	int drawn_outside = 0;
	for (int y = 0; y < player.map_y + player.map_h; ++y) {
		for (int x = 0; x < pic.w; ++x) {
			const bool in_frame = y >= player.map_y - 1 && x >= player.map_x - 1 && x <= player.map_x + player.map_w;
			if (!in_frame) {
				drawn_outside += is_background(x, y) ? 0 : 1;
			}
		}
	}
	EXPECT_EQ(drawn_outside, 0) << "nothing of the map is drawn outside its frame";
}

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
	expect_map_drawn_in_its_frame(r, *player);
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
