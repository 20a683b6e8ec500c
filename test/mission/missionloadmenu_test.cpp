// The mission load menu, driven headless: what it lists under each filter, which mission a
// press or a double click starts, and the keys that move between its lists.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "campaign_fixture.h"
#include "gamesequence/gamesequence.h"
#include "graphics/fixed_font.h"
#include "io/key.h"
#include "io/timer.h"
#include "mission/missionload.h"
#include "osapi/outwnd.h"
#include "ui/ui.h"
#include "ui/ui_fixture.h"
#include "vantor2/vantor2.h"

namespace {

// Screen positions of the menu's gadgets; list rows are the fixed font's 16 pixels high.
constexpr int Ok_x = 130, Ok_y = 425;
constexpr int Missions_x = 460;
constexpr int Recent_x = 260;
constexpr int Filter_x = 60;
constexpr int row_y(int row)
{
	return 150 + row * 16 + 8;
}

class MissionLoadMenuTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		for (const char* m : {"beta.vt2", "alpha.vt2", "gamma.vt2"}) {
			folder.put(m, "x");
		}
		folder.put("tour.vc2", campaigntest::campaign_text("Tour", {{"gamma.vt2", ""}, {"alpha.vt2", ""}}));
		Num_recent_missions = 0;
		ml_update_recent_missions("old.vt2");
		Game_current_mission_filename[0] = '\0';
	}
	void TearDown() override
	{
		mission_load_menu_close();
		mission_campaign_free_list();
		Num_recent_missions = 0;
	}
	static void type(int key)
	{
		key_mark(static_cast<unsigned int>(key), 1, 0);
		key_mark(static_cast<unsigned int>(key), 0, 0);
	}
	// One frame; answers the events it posted.
	static std::vector<int> frame()
	{
		mission_load_menu_do();
		std::vector<int> events;
		for (int e = gameseq_get_event(); e >= 0; e = gameseq_get_event()) {
			events.push_back(e);
		}
		return events;
	}
	// A left click at (x, y) over two frames; answers the events they posted.
	std::vector<int> click(int x, int y)
	{
		uitest::ScopedUiInput::move(x, y);
		uitest::ScopedUiInput::press();
		auto events = frame();
		input.advance(50);
		uitest::ScopedUiInput::release();
		for (int e : frame()) {
			events.push_back(e);
		}
		// Later presses are no double-click with this one.
		input.advance(300);
		return events;
	}
	std::vector<int> double_click(int x, int y)
	{
		uitest::ScopedUiInput::move(x, y);
		std::vector<int> events;
		for (int i = 0; i < 2; ++i) {
			uitest::ScopedUiInput::press();
			for (int e : frame()) {
				events.push_back(e);
			}
			input.advance(50);
			uitest::ScopedUiInput::release();
			for (int e : frame()) {
				events.push_back(e);
			}
			input.advance(50);
		}
		input.advance(300);
		return events;
	}

	campaigntest::ScopedCampaignFolder folder;
	test::ScopedStateMachine machine;
	bmtest::ScopedBmpman bitmaps;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
};

TEST_F(MissionLoadMenuTest, OkStartsTheCurrentMissionOutsideTheCampaign)
{
	mission_load_menu_init();
	Campaign.current_mission = 3;
	click(Missions_x, row_y(1));
	EXPECT_EQ(click(Ok_x, Ok_y), std::vector<int>{GS_EVENT_START_GAME});
	EXPECT_STREQ(Game_current_mission_filename, "beta") << "files are listed by name";
	EXPECT_EQ(Campaign.current_mission, -1);
}

TEST_F(MissionLoadMenuTest, FiltersChooseTheMissionsListed)
{
	mission_load_menu_init();
	click(Filter_x, row_y(2)); // "Tour"
	frame();
	EXPECT_EQ(double_click(Missions_x, row_y(0)), std::vector<int>{GS_EVENT_START_GAME});
	EXPECT_STREQ(Game_current_mission_filename, "gamma.vt2") << "the campaign's own order";

	// "Player Missions" lists nothing, but the recent list still starts its mission.
	click(Filter_x, row_y(1));
	frame();
	EXPECT_TRUE(double_click(Missions_x, row_y(0)).empty());
	EXPECT_EQ(double_click(Recent_x, row_y(0)), std::vector<int>{GS_EVENT_START_GAME});
	EXPECT_STREQ(Game_current_mission_filename, "old.vt2");
}

TEST_F(MissionLoadMenuTest, OkWithoutACurrentMissionStartsNothing)
{
	mission_load_menu_init();
	click(Recent_x, row_y(0)); // the mission list loses its current item
	type(KEY_RIGHT);
	frame(); // the focus goes back to the mission list, its first item current
	EXPECT_EQ(click(Ok_x, Ok_y), std::vector<int>{GS_EVENT_START_GAME});
	EXPECT_STREQ(Game_current_mission_filename, "alpha");

	click(Filter_x, row_y(1));
	frame();
	EXPECT_TRUE(click(Ok_x, Ok_y).empty()) << "no current item in either list";
	type(KEY_ESC);
	EXPECT_EQ(frame(), std::vector<int>{GS_EVENT_MAIN_MENU});
}

} // namespace
