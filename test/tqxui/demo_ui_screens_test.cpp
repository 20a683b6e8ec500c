// The demo-ui mod's pause, controls and HUD configuration documents in demo-01, driven as a player
// at the keyboard and mouse would: the Pause key pauses the mission and Escape resumes it; on the
// controls document a click on primary fire and a key press bind it, and Accept makes that key
// fire; on the HUD document a click on a gauge turns it on or off, and Accept keeps that in flight.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "controlconfig/controlsconfig.h"
#include "controlconfig/controlsconfig_screen.h"
#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hudconfig.h"
#include "io/key.h"
#include "libs/rocket/Rocket/Core.h"
#include "missionui/missionpause.h"
#include "object/object.h"
#include "osapi/osapi.h"
#include "playerman/player.h"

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

// The element with that id in a document of the context; null while none is shown.
Rocket::Core::Element* element_in(const char* context_name, const std::string& id)
{
	Rocket::Core::Context* context = Rocket::Core::GetContext(context_name);
	if (context == nullptr) {
		return nullptr;
	}
	for (int i = 0; i < context->GetNumDocuments(); ++i) {
		if (Rocket::Core::Element* e = context->GetDocument(i)->GetElementById(id)) {
			return e;
		}
	}
	return nullptr;
}

// The element of the screens' document with that id.
Rocket::Core::Element* element(const std::string& id)
{
	return element_in("demoui_config", id);
}

void push_mouse(const SDL_Event& e)
{
	SDL_Event copy = e;
	SDL_PushEvent(&copy);
}

// The mouse over the middle of an element. The document reads the windowing library's own mouse
// state, which a queued motion event leaves alone: the pointer is warped there as well.
void mouse_over(Rocket::Core::Element* e)
{
	float x = e->GetAbsoluteLeft() + e->GetOffsetWidth() / 2;
	float y = e->GetAbsoluteTop() + e->GetOffsetHeight() / 2;
	gr_render_to_window_pos(x, y);
	SDL_WarpMouseInWindow(os::getSDLMainWindow(), static_cast<int>(x), static_cast<int>(y));
	// The offscreen driver moves the pointer without telling the event queue.
	SDL_Event m{};
	m.type = SDL_MOUSEMOTION;
	m.motion.windowID = SDL_GetWindowID(os::getSDLMainWindow());
	m.motion.x = static_cast<int>(x);
	m.motion.y = static_cast<int>(y);
	m.motion.xrel = 1;
	push_mouse(m);
}

void left_click()
{
	SDL_Event b{};
	b.button.windowID = SDL_GetWindowID(os::getSDLMainWindow());
	b.button.button = SDL_BUTTON_LEFT;
	for (const bool down : {true, false}) {
		b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
		b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
		push_mouse(b);
	}
}

struct player_at_the_screens {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		const int state = gameseq_get_state();
		// A step that never completes must not hold the run until its clock limit.
		if (++frames_in_phase > 400) {
			gameseq_post_event(GS_EVENT_QUIT_GAME);
			alive = false;
			return executor::CallbackResult::Done;
		}
		if (phase == 0 && through_the_front_end(state)) {
			return executor::CallbackResult::Reschedule;
		}
		switch (phase) {
		case 0:
			if (state == GS_STATE_GAME_PLAY && (Game_mode & GM_IN_MISSION) && Missiontime >= (1 << 16)) {
				tap(SDL_SCANCODE_PAUSE);
				next();
			}
			break;
		case 1:
			if (state == GS_STATE_GAME_PAUSED && pause_is_paused()) {
				if (paused_at < 0) {
					paused_at = Missiontime;
				}
				// The mission stands still while the document shows.
				if (frames_in_phase > 10) {
					held = Missiontime == paused_at;
					tap(SDL_SCANCODE_ESCAPE);
					next();
				}
			}
			break;
		case 2:
			if (state == GS_STATE_GAME_PLAY && !pause_is_paused() && Missiontime > paused_at + (1 << 15)) {
				resumed = true;
				choose_free_key();
				gameseq_post_event(GS_EVENT_CONTROL_CONFIG);
				next();
			}
			break;
		case 3:
			click_when_shown("tab_2");
			break;
		case 4:
			click_when_shown("control_" + std::to_string(FIRE_PRIMARY + 1));
			break;
		case 5:
			if (frames_in_phase == 3) {
				tap(sdl_key);
				next();
			}
			break;
		case 6:
			if (Control_config[FIRE_PRIMARY].first == CC_bind(CID_KEYBOARD, static_cast<short>(key))) {
				bound = true;
				click_when_shown("cc_accept");
			}
			break;
		case 7:
			if (state == GS_STATE_GAME_PLAY) {
				bolts_before = player_bolts();
				push_key(sdl_key, true);
				pressed_at = Missiontime;
				next();
			}
			break;
		case 8:
			max_bolts = std::max(max_bolts, player_bolts());
			if (Missiontime >= pressed_at + (1 << 16)) {
				push_key(sdl_key, false);
				// The HUD's screen is reached from flight through the options menu.
				gameseq_post_event(GS_EVENT_OPTIONS_MENU);
				next();
			}
			break;
		case 9:
			if (state == GS_STATE_OPTIONS_MENU && frames_in_phase > 3) {
				gameseq_post_event(GS_EVENT_HUD_CONFIG);
				next();
			}
			break;
		case 10:
			if (state == GS_STATE_HUD_CONFIG && !HC_gauge_map.empty() && gauge.empty()) {
				gauge = HC_gauge_map.front().first;
				shown_before = HUD_config.is_gauge_visible(gauge);
			}
			if (!gauge.empty()) {
				click_when_shown("gauge_1");
			}
			break;
		case 11:
			if (HUD_config.is_gauge_visible(gauge) != shown_before) {
				toggled = true;
				click_when_shown("hud_accept");
			}
			break;
		case 12:
			if (state == GS_STATE_OPTIONS_MENU) {
				gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
				next();
			}
			break;
		case 13:
			if (state == GS_STATE_GAME_PLAY) {
				kept = HUD_config.is_gauge_visible(gauge) != shown_before;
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

	// Into demo-01 as a player goes: the main hall's campaign room door, the campaign, then the
	// briefing's Commit. True while on those screens.
	bool through_the_front_end(int state)
	{
		if (state != front_state) {
			front_state = state;
			front_frames = 0;
		}
		++front_frames;
		const auto press = [](const char* context, const char* id) {
			if (Rocket::Core::Element* e = element_in(context, id); e != nullptr && e->GetOffsetWidth() > 0) {
				mouse_over(e);
				left_click();
			}
		};
		switch (state) {
		case GS_STATE_MAIN_MENU:
			if (front_frames == 2) {
				press("demoui", "campaign_room");
			}
			return true;
		case GS_STATE_CAMPAIGN_ROOM:
			if (front_frames == 2) {
				press("demoui_campaign_room", "campaign_1");
			} else if (front_frames == 4) {
				press("demoui_campaign_room", "fly");
			}
			return true;
		case GS_STATE_BRIEFING:
			if (front_frames == 3) {
				press("demoui_briefing", "commit");
			}
			return true;
		default:
			return false;
		}
	}

	// Points at the element for two frames, once its document is laid out, and clicks in the next:
	// the document takes the mouse position the game recorded for the motion before.
	void click_when_shown(const std::string& id)
	{
		Rocket::Core::Element* e = element(id);
		if (e == nullptr || e->GetOffsetWidth() <= 0) {
			pointed = 0;
			return;
		}
		if (pointed < 2) {
			mouse_over(e);
			++pointed;
			return;
		}
		left_click();
		pointed = 0;
		next();
	}

	void next()
	{
		++phase;
		frames_in_phase = 0;
	}

	// A letter that no action is bound to, so the new binding conflicts with nothing.
	void choose_free_key() { free_letter_key(sdl_key, key); }

	bool alive = true;
	int front_state = -1;
	int front_frames = 0;
	int phase = 0;
	int frames_in_phase = 0;
	int pointed = 0;
	fix paused_at = -1;
	bool held = false;
	bool resumed = false;
	SDL_Scancode sdl_key = SDL_SCANCODE_P;
	int key = KEY_P;
	bool bound = false;
	int bolts_before = 0;
	int max_bolts = 0;
	fix pressed_at = 0;
	TQX_string gauge;
	bool shown_before = false;
	bool toggled = false;
	bool kept = false;
	bool done = false;
};

TEST(DemoUiScreensTest, PauseControlsAndHudDocumentsTakeEffectInFlight)
{
	DemoRun demo;
	demo.small_window = true;
	demo.window_res = DemoRun::Quarter_screen;
	demo.lighter_under_sanitizers = true;
	const auto p = std::make_shared<player_at_the_screens>();
	executor::OnFrameExecutor->post([p] { return p->flip(); });
	const run_result r = demo.play({"-mod", "demo-ui"}, false);
	p->alive = false;

	EXPECT_EQ(r.code, 0);
	EXPECT_TRUE(p->done) << "stopped in phase " << p->phase;
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: pause document shown"));
	EXPECT_TRUE(p->held) << "the mission stood still while paused";
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: pause lifted"));
	EXPECT_TRUE(p->resumed);
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: control configuration document shown"));
	EXPECT_TRUE(p->bound) << "the key press became the binding";
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: controls accepted as demoui"));
	EXPECT_GT(p->max_bolts, p->bolts_before) << "the new key fires the primaries";
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: HUD configuration document shown"));
	EXPECT_TRUE(p->toggled) << "the click turned the gauge " << p->gauge << " over";
	EXPECT_TRUE(p->kept) << "the change stayed after Accept";
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: HUD configuration kept"));
	for (const auto& w : r.warnings) {
		ADD_FAILURE() << w;
	}
}

} // namespace
