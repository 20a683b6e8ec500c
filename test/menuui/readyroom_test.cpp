// The mission simulator's single list and the campaign room's choice of campaign, over a
// temporary game folder of hand-written missions and campaigns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "graphics/fixed_font.h"
#include "menuui/readyroom.h"
#include "test_util.h"
#include "ui/ui_fixture.h"
#include "mission/campaign_fixture.h"
#include "mission/missioncampaign.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "popup/popup_internal.h"
#include "vantor2/vantor2.h"
#include "playerman/player.h"

namespace {

// Checks which missions and campaigns the simulator and the campaign room offer, and what choosing
// one does to the pilot, the current campaign and the game mode. This function supplies a mission
// that consists of little more than its header, with the title and game type as the parts that
// vary. Tests write such files into a temporary folder, then either call the listing and selection
// functions directly or open a room and run it. Player and Campaign are globals, so they are
// cleared at the end, while the pilot that Player points to still exists.
std::string mission_text(const std::string& name, int game_type)
{
	return "#Mission Info\n\n$Version: 23.1\n$Name: " + name + "\n$Author: Test\n$Created: 01/01/26 at 00:00:00\n"
	       "$Modified: 01/01/26 at 00:00:00\n$Notes:\nNone.\n$End Notes:\n\n$Mission Desc:\nA test.\n"
	       "$end_multi_text\n\n+Game Type Flags: " + std::to_string(game_type) + "\n\n#End\n";
}

class ReadyRoomTest : public ::testing::Test {
  protected:
	~ReadyRoomTest() override
	{
		Player = nullptr;
		Campaign = {};
	}

	campaigntest::ScopedCampaignFolder folder;
	player pilot;
};

TEST_F(ReadyRoomTest, CampaignMissionsInAnyLetterCaseStayOutOfTheSingleList)
{
	// The campaign and the files on disk spell the same missions differently, so alpha and beta
	// drop out only if letter case is ignored. Of the others, types 1, 3 and 0 are listed and type
	// 2 is not. The result is in alphabetical order, not in the order of writing.
	folder.put("c.vc2", campaigntest::campaign_text("C", {{"alpha.vt2", ""}, {"Beta.VT2", ""}}));
	folder.put("ALPHA.vt2", mission_text("Alpha", 1));
	folder.put("beta.vt2", mission_text("Beta", 1));
	folder.put("solo.vt2", mission_text("Solo", 1));
	folder.put("both.vt2", mission_text("Both", 3));
	folder.put("net.vt2", mission_text("Net", 2));
	folder.put("plain.vt2", mission_text("Plain", 0));
	EXPECT_EQ(sim_room_single_mission_files(), (std::vector<TQX_string>{"both", "plain", "solo"}));
}

// The pilot keeps the campaign it could fly: one that does not load, or that is no bare campaign
// file of the missions folder, changes nothing.
TEST_F(ReadyRoomTest, ACampaignThatFailsToLoadLeavesThePreviousOneCurrent)
{
	folder.put("good.vc2", campaigntest::campaign_text("Good", {{"m1.vt2", ""}}));
	folder.put("other.vc2", campaigntest::campaign_text("Other", {{"m1.vt2", ""}}));
	folder.put("broken.vc2", "$Name: Broken\n");
	strcpy(pilot.callsign, "Tester");
	strcpy(pilot.current_campaign, "good");
	Player = &pilot;
	ASSERT_EQ(mission_campaign_load("good", nullptr, Player, true), 0);

	// The names with a path lead to campaigns that do exist, so it is their form that has them
	// refused. Both the pilot's choice and the loaded campaign must remain "good" after each
	// attempt.
	for (const char* bad : {"broken", "missing", "../missions/good", "good/../other"}) {
		campaign_select_campaign(bad);
		EXPECT_STREQ(pilot.current_campaign, "good") << bad;
		EXPECT_STREQ(Campaign.filename, "good") << bad;
	}
	EXPECT_EQ(campaign_reset("../good"), -1);

	campaign_select_campaign("other");
	EXPECT_STREQ(pilot.current_campaign, "other");
	EXPECT_STREQ(Campaign.filename, "other");
	EXPECT_EQ(campaign_reset("other"), 0);
	EXPECT_EQ(Campaign.current_mission, 0);
}

// The campaign list shows only the rows that fit above the description box.
TEST(CampaignRoomTest, ListRowsStopAboveTheDescription)
{
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	// Fifteen campaigns, named ca to co, are more than the list can show, so the limit comes from
	// the space and not from the number of files.
	for (int i = 0; i < 15; ++i) {
		const std::string name = "c" + std::string(1, static_cast<char>('a' + i));
		test::TempConfigFolder::write(images.path("data/missions/" + name + ".vc2"),
		                              campaigntest::campaign_text(name, {{"m1.vt2", ""}}));
	}
	images.rescan();
	player pilot;
	strcpy(pilot.callsign, "Tester");
	Player = &pilot;
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	campaign_room_init();
	// Rows of 16 pixels every 18 in a list 233 high: 13 fit.
	EXPECT_TRUE(sim_room_line_query_visible(12));
	// Row 12 ends at 12 * 18 + 16 = 232, just inside the 233; row 13 would end at 250.
	EXPECT_FALSE(sim_room_line_query_visible(13));
	campaign_room_close();
	// The recorder points to a local vector and Player to a local pilot, so both are released
	// before the test returns.
	os::dialogs::set_warning_recorder(nullptr);
	Player = nullptr;
	Campaign = {};
}

// The simulator lists a single mission from its header and commits it outside the campaign.
TEST(SimRoomTest, ASingleMissionIsListedByTitleAndCommitStartsIt)
{
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	test::ScopedStateMachine machine;
	test::TempConfigFolder::write(images.path("data/missions/solo.vt2"), mission_text("Solo Run", 1));
	images.rescan();
	popup_set_headless_frame_budget(20);
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	player pilot;
	strcpy(pilot.callsign, "Tester");
	pilot.readyroom_listing_mode = 1;
	Player = &pilot;
	// Campaign mode is on at the start, so the check at the end shows that committing a single
	// mission turned it off.
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	sim_room_init();
	EXPECT_TRUE(sim_room_line_query_visible(0));
	EXPECT_FALSE(sim_room_line_query_visible(1));
	int posted = -1;
	uitest::ScopedUiInput::type(KEY_CTRLED | KEY_ENTER);
	// Ctrl and Enter commit the selected mission. The event may take a few frames, so up to three
	// are run, and the inner flag keeps each pass to one frame of the room.
	for (int i = 0; i < 3 && posted == -1; ++i) {
		bool done = false;
		test::ScopedStateMachine::run([&] {
			if (!done) {
				done = true;
				sim_room_do_frame(0.0f);
				posted = gameseq_get_event();
			}
		});
	}
	EXPECT_EQ(posted, GS_EVENT_START_GAME);
	EXPECT_STREQ(Game_current_mission_filename, "solo");
	EXPECT_EQ(Game_mode & GM_CAMPAIGN_MODE, 0);
	sim_room_close();
	os::dialogs::set_warning_recorder(nullptr);
	popup_set_headless_frame_budget(-1);
	// There is no fixture here, so the test resets the globals it changed by itself.
	Game_current_mission_filename[0] = '\0';
	Game_mode = 0;
	Player = nullptr;
	Campaign = {};
}

} // namespace
