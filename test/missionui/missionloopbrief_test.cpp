// The mission loop offer: accept takes the loop mission next, decline the regular one; Escape
// asks, and cannot be escaped, before it returns to the main hall.

#include <gtest/gtest.h>

#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/fixed_font.h"
#include "io/key.h"
#include "mission/missioncampaign.h"
#include "missionui/missionloopbrief.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "popup/popup_internal.h"
#include "scripting/dialog_hooks.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_test_actions.h"
#include "test_util.h"
#include "ui/ui_fixture.h"

namespace {

// Opens the loop offer on a campaign at mission 0, with mission 1 next and mission 2 as the loop,
// and checks where current_mission ends up. Choices come from a button press, from keys typed into
// the popup, or from the noninteractive switch. The popup runs inside loop_brief_do, so its keys
// are queued beforehand in pending_ and typed by a dialog-frame hook, which also records the
// question in prompt_.
class LoopBriefTest : public ::testing::Test {
  protected:
	LoopBriefTest()
	{
		const auto solid = [](int w, int h) { return imgtest::png(imgtest::image::solid(w, h, 0x203040ff)); };
		images.write("data/interface/LoopBrief.png", solid(640, 480));
		images.write("data/interface/Pop2.png", solid(443, 163));
		for (int i = 0; i < 3; ++i) {
			images.write("data/interface/slider000" + std::to_string(i) + ".png", solid(15, 20));
		}
		images.rescan();
		alpha_colors_init();
		popup_set_headless_frame_budget(20);
		// Runs on each frame of a dialog. Only the first text is kept until a test clears prompt_,
		// and the queue is emptied once typed, so the keys go in a single time.
		lua.action(*scripting::hooks::OnDialogFrame, [this] {
			if (prompt_.empty()) {
				prompt_ = Popup_info.raw_text;
			}
			for (int k : pending_) {
				uitest::ScopedUiInput::type(k);
			}
			pending_.clear();
		});
		Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
		strcpy_s(pilot.callsign, "Tester");
		Player = &pilot;
		strcpy_s(Campaign.name, "Test");
		Campaign.num_missions = 3;
		Campaign.missions.resize(3);
		Campaign.missions[0].name = "m0.vt2";
		Campaign.missions[0].flags = CMISSION_FLAG_HAS_LOOP;
		Campaign.missions[0].mission_branch_desc = "An optional patrol.";
		Campaign.missions[1].name = "m1.vt2";
		Campaign.missions[2].name = "loop.vt2";
		Campaign.current_mission = 0;
		Campaign.next_mission = 1;
		Campaign.loop_mission = 2;
	}
	~LoopBriefTest() override
	{
		popup_set_headless_frame_budget(-1);
		Campaign = campaign();
		Player = nullptr;
		Game_mode = 0;
	}

	static int last_event()
	{
		int last = -1;
		for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
			last = e;
		}
		return last;
	}

	void answer(std::vector<int> keys) { pending_ = std::move(keys); }

	test::ScopedStateMachine machine;
	hook_test::LuaActions lua;
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	player pilot;
	std::vector<int> pending_;
	std::string prompt_;
};

TEST_F(LoopBriefTest, AcceptTakesTheLoopAndDeclineGoesOn)
{
	// Button 1 accepts and button 0 declines; the same number is then expected in loop_enabled.
	struct Case {
		int button;
		int then_current;
	};
	for (const Case c : {Case{1, 2}, Case{0, 1}}) {
		SCOPED_TRACE(c.button);
		Campaign.current_mission = 0;
		Campaign.next_mission = 1;
		// The accepting pass leaves this at 1, so it is cleared before the declining one.
		Campaign.loop_enabled = 0;
		loop_brief_init();
		input.advance(20);
		loop_brief_do(0.02f);
		loop_brief_button_pressed(c.button);
		EXPECT_EQ(last_event(), GS_EVENT_START_GAME);
		loop_brief_close();
		EXPECT_EQ(Campaign.current_mission, c.then_current);
		EXPECT_EQ(Campaign.loop_enabled, c.button);
		if (c.button == 1) {
			EXPECT_EQ(Campaign.loop_reentry, 1) << "the campaign comes back to its regular next mission";
		}
	}
}

TEST_F(LoopBriefTest, EscapeMustBeAnsweredAndThenReturnsToTheMainHall)
{
	struct Case {
		std::vector<int> keys;
		int then_current;
	};
	// Escape on the question changes nothing; Tab moves to "Accept".
	const Case cases[] = {{{KEY_ESC, KEY_ENTER}, 1}, {{KEY_ESC, KEY_TAB, KEY_ENTER}, 2}};
	for (const Case& c : cases) {
		Campaign.current_mission = 0;
		Campaign.next_mission = 1;
		// The hook records a text only while this is empty, so without clearing it the second pass
		// would check the first pass's question.
		prompt_.clear();
		loop_brief_init();
		// This Escape is for the briefing and opens the question; the one queued below is typed
		// into the question itself and must not close it.
		uitest::ScopedUiInput::type(KEY_ESC);
		answer({c.keys.begin() + 1, c.keys.end()});
		pending_.insert(pending_.begin(), KEY_ESC);
		input.advance(20);
		// One call is enough: it returns when the question has been answered, with the event
		// already posted.
		loop_brief_do(0.02f);
		EXPECT_EQ(prompt_, "You must either Accept or Decline before returning to the Main Hall");
		EXPECT_EQ(last_event(), GS_EVENT_MAIN_MENU);
		loop_brief_close();
		EXPECT_EQ(Campaign.current_mission, c.then_current);
	}
}

TEST_F(LoopBriefTest, AHeadlessRunDeclinesByItself)
{
	// The switch is a global that other suites read too, so its value is put back at the end.
	const bool saved = Cmdline_noninteractive;
	Cmdline_noninteractive = true;
	loop_brief_init();
	// No key or button is given; a single frame has to decline.
	loop_brief_do(0.02f);
	EXPECT_EQ(last_event(), GS_EVENT_START_GAME);
	loop_brief_close();
	EXPECT_EQ(Campaign.current_mission, 1);
	Cmdline_noninteractive = saved;
}

} // namespace
