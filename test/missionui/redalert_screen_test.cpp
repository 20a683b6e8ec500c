// The red alert screen driven by keys: continue, Escape and the refused replay, a mission without
// a briefing going straight in, and the title's pulse.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/fixed_font.h"
#include "io/key.h"
#include "mission/missionparse.h"
#include "missionui/missionbrief.h"
#include "missionui/redalert.h"
#include "test_util.h"
#include "ui/ui_fixture.h"
#include "vantor2/vantor2.h"

namespace {

// Each test opens the red alert screen over a plain background image and a one-stage briefing,
// then drives it through frame(), which feeds a key and returns the last game event posted. The
// destructor closes the screen and resets the briefing, the mission flag and the game mode.
class RedAlertScreenTest : public ::testing::Test {
  protected:
	RedAlertScreenTest()
	{
		images.write("data/interface/RedAlert.png", imgtest::png(imgtest::image::solid(640, 480, 0x200808ff)));
		images.rescan();
		alpha_colors_init();
		// No campaign flag is set, which is why the replay button has no mission to go back to.
		Game_mode = GM_NORMAL;
		brief_reset();
		Briefings[0].num_stages = 1;
		Briefings[0].stages[0].text = "The Resolute is lost.";
	}
	~RedAlertScreenTest() override
	{
		red_alert_close();
		The_mission.flags.set(Mission::Mission_Flags::No_briefing, false);
		brief_reset();
		Game_mode = 0;
	}

	// Frames enough for a key (with a modifier) to be read; the last event posted, or -1.
	int frame(int key = 0)
	{
		if (key != 0) {
			uitest::ScopedUiInput::type(key);
		}
		int last = -1;
		for (int i = 0; i < 2; ++i) {
			input.advance(20);
			red_alert_do_frame(0.02f);
			// The queue is emptied after each frame, so an event from one call cannot be taken for
			// the result of the next.
			for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
				last = e;
			}
		}
		return last;
	}

	test::ScopedStateMachine machine;
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
};

TEST_F(RedAlertScreenTest, KeysContinueOrLeaveAndReplayIsRefusedOutsideACampaign)
{
	struct Case {
		int key;
		int event;
	};
	// The last case types no key and expects no event: the screen must not move on by itself.
	const Case cases[] = {{KEY_CTRLED | KEY_ENTER, GS_EVENT_ENTER_GAME}, {KEY_ESC, GS_EVENT_MAIN_MENU}, {0, -1}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		red_alert_init();
		// An idle frame first drains anything that opening the screen posted, so the event
		// compared next belongs to the key.
		frame();
		EXPECT_EQ(frame(c.key), c.event);
		red_alert_close();
	}
	red_alert_init();
	red_alert_button_pressed(0);
	EXPECT_EQ(frame(), -1) << "no previous campaign mission to go back to";
}

TEST_F(RedAlertScreenTest, AMissionWithoutABriefingGoesStraightIn)
{
	The_mission.flags.set(Mission::Mission_Flags::No_briefing);
	red_alert_init();
	EXPECT_EQ(frame(), GS_EVENT_ENTER_GAME);
}

TEST_F(RedAlertScreenTest, TheTitleTurnsEveryQuarterSecond)
{
	red_alert_init();
	// The clock and the direction are set by hand to start from a known point. Steps of 0.1 s
	// reach 0.1 and 0.2, both below the quarter second; the third passes it, which flips the
	// direction and sets the clock back to zero.
	Ra_flash_time = 0.0f;
	Ra_flash_up = 1;
	flFrametime = 0.1f;
	const int up = Ra_flash_up;
	for (int i = 0; i < 2; ++i) {
		input.advance(100);
		red_alert_do_frame(flFrametime);
	}
	EXPECT_EQ(Ra_flash_up, up) << "0.2 s: still the same half";
	input.advance(100);
	red_alert_do_frame(flFrametime);
	EXPECT_NE(Ra_flash_up, up) << "0.3 s: the direction turned";
	EXPECT_FLOAT_EQ(Ra_flash_time, 0.0f);
}

} // namespace
