// The controls screen reached from flight, fire bound to a free key there by the screen's own
// binding mode with a key press the windowing library delivers, accepted, and that key then firing
// the player's guns.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "controlconfig/controlsconfig_screen.h"
#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/key.h"
#include "object/object.h"
#include "osapi/osapi.h"
#include "playerman/player.h"
#include "vantor2/vantor2.h"

namespace {

using namespace demo_test;

int player_bolts()
{
	if (Player_obj == nullptr) {
		return 0;
	}
	int n = 0;
	for (int i = 0; i < MAX_OBJECTS; ++i) {
		if (Objects[i].type == OBJ_WEAPON && Objects[i].parent_sig == Player_obj->signature) {
			++n;
		}
	}
	return n;
}

struct rebinder {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		const int state = gameseq_get_state();
		// A step that never completes must not hold the run until its clock limit.
		if (++frames_in_phase > 600) {
			gameseq_post_event(GS_EVENT_QUIT_GAME);
			alive = false;
			return executor::CallbackResult::Done;
		}
		switch (phase) {
		case 0:
			if (state == GS_STATE_GAME_PLAY && (Game_mode & GM_IN_MISSION) && Missiontime >= (1 << 16)) {
				choose_free_key();
				gameseq_post_event(GS_EVENT_CONTROL_CONFIG);
				next();
			}
			break;
		case 1:
			if (state == GS_STATE_CONTROL_CONFIG && control_config_screen_open()) {
				using namespace control_config_screen;
				Tab = Control_config[FIRE_PRIMARY].tab;
				control_config_list_prepare();
				for (int i = 0; i < Num_cc_lines; ++i) {
					if (Cc_lines[static_cast<size_t>(i)].cc_index == FIRE_PRIMARY) {
						Selected_line = i;
					}
				}
				Selected_item = selItem::Primary;
				control_config_do_bind(false);
				screen_reached = true;
				next();
			}
			break;
		case 2:
			tap(sdl_key);
			next();
			break;
		case 3:
			if (!Binding_mode && Control_config[FIRE_PRIMARY].first == CC_bind(CID_KEYBOARD, static_cast<short>(key))) {
				bound = true;
				// Preset files cannot be written in this build: the new bindings are listed as a preset
				// so that Accept closes the screen without asking for a name.
				CC_preset p("e2e", Preset_t::pst);
				for (const auto& ci : Control_config) {
					p.bindings.push_back(ci);
				}
				Control_config_presets.push_back(p);
				push_key(SDL_SCANCODE_LCTRL, true);
				tap(SDL_SCANCODE_RETURN);
				push_key(SDL_SCANCODE_LCTRL, false);
				next();
			}
			break;
		case 4:
			if (state == GS_STATE_GAME_PLAY) {
				bolts_before = player_bolts();
				push_key(sdl_key, true);
				pressed_at = Missiontime;
				next();
			}
			break;
		case 5:
			max_bolts = std::max(max_bolts, player_bolts());
			if (Missiontime >= pressed_at + (1 << 16)) {
				push_key(sdl_key, false);
				gameseq_post_event(GS_EVENT_QUIT_GAME);
				done = true;
				alive = false;
				return executor::CallbackResult::Done;
			}
			break;
		default:
			break;
		}
		return executor::CallbackResult::Reschedule;
	}

	void next()
	{
		++phase;
		frames_in_phase = 0;
	}

	// A letter that no action is bound to, so the new binding conflicts with nothing.
	void choose_free_key() { free_letter_key(sdl_key, key); }

	bool alive = true;
	int phase = 0;
	int frames_in_phase = 0;
	SDL_Scancode sdl_key = SDL_SCANCODE_P;
	int key = KEY_P;
	bool screen_reached = false;
	bool bound = false;
	bool done = false;
	int bolts_before = 0;
	int max_bolts = 0;
	fix pressed_at = 0;
};

TEST(DemoControlsKeysTest, FireBoundToANewKeyOnTheControlsScreenFiresInFlight)
{
	DemoRun demo;
	demo.small_window = true;
	demo.window_res = DemoRun::Quarter_screen;
	demo.lighter_under_sanitizers = true;
	const auto r_ = std::make_shared<rebinder>();
	executor::OnFrameExecutor->post([r_] { return r_->flip(); });
	const run_result r = demo.play({"-start_mission", "demo-01"});
	r_->alive = false;

	EXPECT_EQ(r.code, 0);
	EXPECT_TRUE(r_->screen_reached);
	EXPECT_TRUE(r_->bound) << "the key press became the binding";
	EXPECT_TRUE(r_->done) << "stopped in phase " << r_->phase;
	EXPECT_GT(r_->max_bolts, r_->bolts_before) << "the new key fires the primaries";
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_CONTROL_CONFIG"));
	EXPECT_TRUE(DemoRun::has(r, "Got event GS_EVENT_PREVIOUS_STATE"));
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

} // namespace
