// The pause screens: the keys that leave them, the viewable pause handing back the view it found
// (each pause its own), the normal pause over its saved picture, and the debug pause's switches.

#include <gtest/gtest.h>

#include "ai/ai.h"
#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/fixed_font.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "io/key.h"
#include "missionui/missionpause.h"
#include "object/object.h"
#include "test_util.h"
#include "ui/ui_fixture.h"

namespace {

class PauseTest : public ::testing::Test {
  protected:
	PauseTest()
	{
		images.write("data/interface/PleaseWait.png", imgtest::png(imgtest::image::solid(316, 26, 0x203040ff)));
		images.rescan();
		Game_mode = GM_NORMAL;
		// A pause another suite left open would make this one's opening a no-op.
		pause_close();
		test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_GAME_PAUSED); });
		saved_viewer_mode_ = Viewer_mode;
	}
	~PauseTest() override
	{
		pause_close();
		pause_set_type(PAUSE_TYPE_NORMAL);
		gr_screen.gf_save_screen = nullptr;
		gr_screen.gf_restore_screen = nullptr;
		gr_screen.gf_free_screen = nullptr;
		Viewer_mode = saved_viewer_mode_;
		hud_set_draw(1);
		Game_mode = 0;
	}

	// A frame of the pause with the key typed before it; the last event it posted, or -1.
	int frame(int key = 0, bool alt = false)
	{
		if (alt) {
			key_mark(KEY_LALT, 1, 0);
			// The modifier's own press is not the key of the frame.
			key_inkey();
		}
		if (key != 0) {
			uitest::ScopedUiInput::type(key);
		}
		input.advance(20);
		pause_do();
		if (alt) {
			key_mark(KEY_LALT, 0, 0);
		}
		int last = -1;
		for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
			last = e;
		}
		return last;
	}

	test::ScopedStateMachine machine;
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	int saved_viewer_mode_ = 0;
};

TEST_F(PauseTest, EscapeAndPauseLeaveEitherKindAltPauseToo)
{
	struct Case {
		int type;
		int key;
		bool alt;
	};
	const Case cases[] = {
		{PAUSE_TYPE_NORMAL, KEY_ESC, false}, {PAUSE_TYPE_NORMAL, KEY_PAUSE, false},
		{PAUSE_TYPE_VIEWER, KEY_ESC, false}, {PAUSE_TYPE_VIEWER, KEY_PAUSE, false},
		{PAUSE_TYPE_VIEWER, KEY_PAUSE, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		pause_set_type(c.type);
		pause_init();
		EXPECT_TRUE(pause_is_paused());
		EXPECT_EQ(frame(), -1);
		EXPECT_EQ(frame(KEY_A), -1) << "another key stays";
		EXPECT_EQ(frame(c.key, c.alt), GS_EVENT_PREVIOUS_STATE);
		pause_close();
		EXPECT_FALSE(pause_is_paused());
	}
}

TEST_F(PauseTest, EachViewablePauseHandsBackTheViewAndHudItFound)
{
	pause_set_type(PAUSE_TYPE_VIEWER);
	for (const int found : {0, VM_CHASE}) {
		SCOPED_TRACE(found);
		Viewer_mode = found;
		hud_set_draw(1);
		pause_init();
		frame();
		// The player moves the view and hides the HUD while paused.
		Viewer_mode = VM_EXTERNAL;
		hud_set_draw(0);
		frame();
		EXPECT_EQ(frame(KEY_ESC), GS_EVENT_PREVIOUS_STATE);
		EXPECT_EQ(Viewer_mode, found) << "the view of this pause, not the first one's";
		EXPECT_FALSE(hud_disabled());
		pause_close();
	}
}

TEST_F(PauseTest, ANormalPauseShowsItsSavedPictureOrBecomesViewable)
{
	int restored = 0;
	int freed = -1;
	gr_screen.gf_save_screen = [] { return 7; };
	gr_screen.gf_restore_screen = [&](int id) { restored += id == 7 ? 1 : 0; };
	gr_screen.gf_free_screen = [&](int id) { freed = id; };
	pause_set_type(PAUSE_TYPE_NORMAL);
	pause_init();
	frame();
	frame();
	EXPECT_EQ(restored, 2);
	EXPECT_EQ(pause_get_type(), PAUSE_TYPE_NORMAL);
	pause_close();
	EXPECT_EQ(freed, 7);

	// Without a saved picture there is nothing stale to show: the world is drawn instead.
	gr_screen.gf_save_screen = [] { return -1; };
	pause_init();
	frame();
	EXPECT_EQ(pause_get_type(), PAUSE_TYPE_VIEWER);
	pause_close();
	EXPECT_EQ(freed, 7) << "nothing to free";
}

TEST_F(PauseTest, TheDebugPauseCopiesOnlyTheBoxesChangedThisFrame)
{
	const int saved_physics = physics_paused, saved_ai = ai_paused, saved_firing = Ai_firing_enabled;
	physics_paused = 0;
	ai_paused = 0;
	Ai_firing_enabled = 1;
	pause_debug_init();

	const auto debug_frame = [&](int key) {
		if (key != 0) {
			uitest::ScopedUiInput::type(key);
		}
		input.advance(20);
		pause_debug_do();
		int last = -1;
		for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
			last = e;
		}
		return last;
	};
	// A click on a box: pressed in one frame, let go in the next.
	const auto click = [&](int x, int y) {
		uitest::ScopedUiInput::move(x, y);
		uitest::ScopedUiInput::press();
		EXPECT_EQ(debug_frame(0), -1);
		uitest::ScopedUiInput::release();
		EXPECT_EQ(debug_frame(0), -1);
	};
	click(205, 155);
	EXPECT_EQ(physics_paused, 1);
	EXPECT_EQ(Ai_firing_enabled, 1);
	// A switch set elsewhere while the window is open keeps its value.
	ai_paused = 1;
	click(205, 230);
	EXPECT_EQ(ai_paused, 1);
	EXPECT_EQ(Ai_firing_enabled, 0);
	EXPECT_EQ(physics_paused, 1);
	EXPECT_EQ(debug_frame(KEY_PAUSE), GS_EVENT_PREVIOUS_STATE);
	EXPECT_EQ(debug_frame(KEY_ESC), GS_EVENT_PREVIOUS_STATE) << "the leave button's hotkey";
	pause_debug_close();

	physics_paused = saved_physics;
	ai_paused = saved_ai;
	Ai_firing_enabled = saved_firing;
}

} // namespace
