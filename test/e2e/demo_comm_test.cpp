// demo-01 as shipped, with the comm menu worked as a player does: C opens it, and the number keys
// of its rows pick "Ships", then Alpha 2, then "Destroy my target". The wingman takes the order as
// an AI goal against the player's target and answers it on the HUD.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "hud/hudsquadmsg.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"

namespace {

using namespace demo_test;

// The number key of the comm menu row whose text is the given one, on the page shown; none if the
// row is missing or greyed.
SDL_Scancode key_of_row(const char* text)
{
	static const SDL_Scancode number_keys[SQUADMSG_ROWS_PER_PAGE] = {
	    SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5,
	    SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9, SDL_SCANCODE_0};
	for (int row = 0; row < SQUADMSG_ROWS_PER_PAGE; ++row) {
		const size_t i = static_cast<size_t>(First_menu_item + row);
		if (i < MsgItems.size() && MsgItems[i].active == 1 && MsgItems[i].text == text) {
			return number_keys[row];
		}
	}
	return SDL_SCANCODE_UNKNOWN;
}

struct order_record {
	std::string failed_at;
	std::string target;
	bool goal = false;
	bool reply = false;
};

class commander {
  public:
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		if (gameseq_get_state() != GS_STATE_GAME_PLAY || !(Game_mode & GM_IN_MISSION) || Player_obj == nullptr ||
		    Player_ai == nullptr) {
			return executor::CallbackResult::Reschedule;
		}
		const float now = static_cast<float>(Missiontime) / 65536.0f;
		if (now > Give_up_at) {
			record.failed_at = Step_names[step];
			return quit();
		}
		// A key goes in one frame; the menu shows the next rows a frame later.
		if (waiting_frames > 0) {
			--waiting_frames;
			return executor::CallbackResult::Reschedule;
		}
		switch (step) {
		case 0: {
			// The player's ship flies itself in this run and picks its own target among Beta.
			const int t = Player_ai->target_objnum;
			if (now >= 1.0f && t >= 0 && Objects[t].type == OBJ_SHIP &&
			    Ships[Objects[t].instance].team != Player_ship->team) {
				record.target = Ships[Objects[t].instance].ship_name;
				press(SDL_SCANCODE_C);
			}
			break;
		}
		case 1:
			pick(SM_MODE_TYPE_SELECT, "Ships");
			break;
		case 2:
			pick(SM_MODE_SHIP_SELECT, "Alpha 2");
			break;
		case 3:
			pick(SM_MODE_SHIP_COMMAND, "Destroy my target");
			scrollback_before = Msg_scrollback_vec.size();
			break;
		case 4: {
			const int alpha2 = ship_name_lookup("Alpha 2");
			if (alpha2 < 0) {
				break;
			}
			for (const ai_goal& g : Ai_info[Ships[alpha2].ai_index].goals) {
				if (g.ai_mode == AI_GOAL_CHASE && g.target_name != nullptr && record.target == g.target_name) {
					record.goal = true;
				}
			}
			for (size_t i = scrollback_before; i < Msg_scrollback_vec.size(); ++i) {
				if (Msg_scrollback_vec[i].text.find("Alpha 2") != TQX_string::npos) {
					record.reply = true;
				}
			}
			if (record.goal && record.reply) {
				return quit();
			}
			break;
		}
		default:
			break;
		}
		return executor::CallbackResult::Reschedule;
	}

	static constexpr float Give_up_at = 25.0f;
	static constexpr const char* Step_names[] = {"waiting for a target", "opening the menu", "choosing ships",
	                                             "choosing Alpha 2", "waiting for the goal and the reply"};
	bool alive = true;
	order_record record;

  private:
	void press(SDL_Scancode key)
	{
		tap(key);
		++step;
		waiting_frames = 2;
	}

	void pick(int mode, const char* row)
	{
		if (Squad_msg_mode != mode) {
			return;
		}
		const SDL_Scancode key = key_of_row(row);
		if (key != SDL_SCANCODE_UNKNOWN) {
			press(key);
		}
	}

	executor::CallbackResult quit()
	{
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		alive = false;
		return executor::CallbackResult::Done;
	}

	int step = 0;
	int waiting_frames = 0;
	size_t scrollback_before = 0;
};

TEST(DemoCommTest, CommMenuOrdersAWingmanToDestroyThePlayersTarget)
{
	DemoRun demo;
	demo.small_window = true;
	const auto player = std::make_shared<commander>();
	executor::OnFrameExecutor->post([player] { return player->flip(); });
	const run_result r = demo.play({"-start_mission", "demo-01"});
	player->alive = false;
	const order_record& f = player->record;

	EXPECT_EQ(r.code, 0);
	EXPECT_TRUE(f.failed_at.empty()) << "the run gave up " << f.failed_at;
	EXPECT_TRUE(f.goal) << "Alpha 2 chases " << f.target;
	EXPECT_TRUE(f.reply) << "Alpha 2 answers the order";
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

} // namespace
