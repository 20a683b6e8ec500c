// The demo-ui mod's loadout document: a player empties the banks of the first slot, clicks a
// weapon into the first bank, commits and flies with it. (That a commit refuses the emptied banks
// is the loadout script tests' part: its popup runs frames, which a frame callback must not.)

#include "e2e/demo_run.h"

#include "cmdline/cmdline.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "osapi/osapi.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using demo_test::DemoRun;

// The document's context fills the 1024 x 768 render area from its corner; the pointer is read
// from the window, so it is put there as well as told.
void mouse_to(int& x, int& y)
{
	float wx = static_cast<float>(x), wy = static_cast<float>(y);
	gr_render_to_window_pos(wx, wy);
	x = static_cast<int>(wx);
	y = static_cast<int>(wy);
	SDL_WarpMouseInWindow(os::getSDLMainWindow(), x, y);
	SDL_Event e{};
	e.type = SDL_MOUSEMOTION;
	e.motion.windowID = SDL_GetWindowID(os::getSDLMainWindow());
	e.motion.x = x;
	e.motion.y = y;
	e.motion.xrel = 1;
	SDL_PushEvent(&e);
}

void left_button(bool down, int x, int y)
{
	SDL_Event e{};
	e.button.x = x;
	e.button.y = y;
	e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	e.button.windowID = SDL_GetWindowID(os::getSDLMainWindow());
	e.button.button = SDL_BUTTON_LEFT;
	e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
	SDL_PushEvent(&e);
}

// Where the document's boxes sit (demoui_loadout.rcss).
constexpr int Clear_at[2] = {140, 660};
constexpr int Bank1_at[2] = {600, 100};
constexpr int Commit_at[2] = {620, 660};

bool banks_empty(const wss_unit& u)
{
	for (const int w : u.wep) {
		if (w >= 0) {
			return false;
		}
	}
	return true;
}

struct loadout_player {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		const int state = gameseq_get_state();
		if (popup_active()) {
			if (++popup_frames % 5 == 0) {
				demo_test::tap(SDL_SCANCODE_ESCAPE);
			}
		} else if (state == GS_STATE_MAIN_MENU) {
			if (++hall_frames == 1) {
				// The briefing waits for this player instead of committing the mission's loadout.
				Cmdline_noninteractive = false;
				gameseq_post_event(GS_EVENT_NEW_CAMPAIGN);
			}
		} else if (state == GS_STATE_BRIEFING || state == GS_STATE_CMD_BRIEF) {
			if (++briefing_frames == 3) {
				gameseq_post_event(GS_EVENT_SHIP_SELECTION);
			}
		} else if (state == GS_STATE_SHIP_SELECT) {
			loadout_frame();
		} else if (state == GS_STATE_GAME_PLAY && !flying) {
			flying = true;
			if (Player_ship != nullptr) {
				flown_first_gun = Player_ship->weapons.primary_bank_weapons[0];
			}
			if (Player_ship != nullptr) {
				flown_second_gun = Player_ship->weapons.primary_bank_weapons[1];
				flown_first_missile = Player_ship->weapons.secondary_bank_weapons[0];
			}
			gameseq_post_event(GS_EVENT_QUIT_GAME);
		}
		return executor::CallbackResult::Reschedule;
	}

	// One step a frame: point, press, release.
	bool click(const int (&at)[2])
	{
		switch (click_step++) {
		case 0:
			click_x = at[0];
			click_y = at[1];
			mouse_to(click_x, click_y);
			return false;
		case 1: left_button(true, click_x, click_y); return false;
		case 2: left_button(false, click_x, click_y); return false;
		default: click_step = 0; return true;
		}
	}

	void loadout_frame()
	{
		// Popups from here on report themselves instead of waiting.
		Cmdline_noninteractive = true;
		++loadout_frames;
		if (loadout_frames < 5 || Wss_slots == nullptr) {
			return;
		}
		switch (step) {
		case 0:
			default_first_gun = Wss_slots[0].wep[0];
			step = 1;
			break;
		case 1:
			if (click(Clear_at)) {
				step = 2;
			}
			break;
		case 2:
			emptied = banks_empty(Wss_slots[0]);
			step = 3;
			break;
		case 3:
			if (click(Bank1_at)) {
				clicked_first_gun = Wss_slots[0].wep[0];
				step = 4;
			}
			break;
		case 4:
			if (click(Commit_at)) {
				step = 5;
			}
			break;
		default:
			// The document's commit goes through the briefing library; a screen still showing
			// three frames later means it did not.
			if (++waited == 3 && gameseq_get_state() == GS_STATE_SHIP_SELECT) {
				final_commit = commit_pressed(true);
			}
			break;
		}
	}

	bool alive = true;
	int popup_frames = 0;
	int hall_frames = 0;
	int briefing_frames = 0;
	int loadout_frames = 0;
	int click_step = 0;
	int click_x = 0;
	int click_y = 0;
	int step = 0;
	int waited = 0;
	bool emptied = false;
	bool flying = false;
	int default_first_gun = -2;
	int clicked_first_gun = -2;
	int flown_first_gun = -2;
	int final_commit = -1;
	int flown_second_gun = -2;
	int flown_first_missile = -2;
};

TEST(DemoUiLoadoutTest, AWeaponClickedIntoEmptiedBanksFlies)
{
	DemoRun demo;
	const auto player = std::make_shared<loadout_player>();
	executor::OnFrameExecutor->post([player] { return player->flip(); });
	const auto r = demo.play({"-mod", "demo-ui"}, false);
	player->alive = false;

	for (const auto& w : r.warnings) {
		ADD_FAILURE() << w;
	}
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: loadout document shown"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: loadout banks emptied"));
	EXPECT_TRUE(player->emptied);
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: loadout bank 1 holds"));
	EXPECT_GE(player->clicked_first_gun, 0);
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: loadout commit"));
	EXPECT_TRUE(player->flying) << "the commit entered the mission";
	EXPECT_EQ(player->final_commit, -1) << "the document's commit did not enter the mission";
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: loadout commit COMMIT_SUCCESS"));
	EXPECT_EQ(player->flown_first_gun, player->clicked_first_gun);
	EXPECT_EQ(player->flown_second_gun, -1) << "the emptied banks fly empty";
	EXPECT_EQ(player->flown_first_missile, -1);
	EXPECT_FALSE(r.forced_quit);
}

} // namespace
