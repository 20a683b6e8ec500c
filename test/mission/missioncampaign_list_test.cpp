// The list of campaigns and the header and mission queries on campaign files.

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"

namespace campaigntest {
namespace {

// Gives each test its own campaign folder. The campaign list, Ignored_campaigns and the warning
// recorder are global, so TearDown resets them: an ignored name would otherwise carry over to
// later tests, and the recorder would point to a warnings vector that dies with the fixture.
class CampaignListTest : public ::testing::Test {
  protected:
	void TearDown() override
	{
		mission_campaign_free_list();
		Ignored_campaigns.clear();
		os::dialogs::set_warning_recorder(nullptr);
	}
	ScopedCampaignFolder folder;
	std::vector<std::string> warnings;
};

TEST_F(CampaignListTest, TheListHoldsSinglePlayerCampaignsSortedWithoutTheLeadingThe)
{
	folder.put("b.vc2", campaign_text("The Zephyr", {{"z1.vt2", ""}}, "+Description:\nWindy.\n$end_multi_text\n"));
	folder.put("a.vc2", campaign_text("Meteor", {{"m1.vt2", ""}}));
	folder.put("c.vc2", campaign_text("Arc", {{"a1.vt2", ""}}));
	folder.put("hidden.vc2", campaign_text("Aardvark", {{"h1.vt2", ""}}));
	folder.put("coop.vc2", "$Name: Together\n$Type: multi coop\n+Num Players: 4\n$Mission: t1.vt2\n#End\n");
	Ignored_campaigns = {"hidden"};

	mission_campaign_build_list(true, true, false);
	ASSERT_EQ(Num_campaigns, 3);
	EXPECT_EQ(Campaign_names, (TQX_vector<TQX_string>{"Arc", "Meteor", "The Zephyr"}));
	// The three arrays run in parallel: entry 0 is the title "Arc" with the file "c". The file
	// names therefore follow the order of the titles and not their own.
	EXPECT_EQ(Campaign_file_names, (TQX_vector<TQX_string>{"c", "a", "b"}));
	EXPECT_EQ(Campaign_descs[2], "Windy.");

	mission_campaign_free_list();
	mission_campaign_build_list(false, true, true);
	EXPECT_EQ(Num_campaigns, 0) << "the campaign room's list holds no single-player campaign";

	char name[NAME_LENGTH];
	int type = -1;
	int players = 0;
	TQX_string first;
	ASSERT_TRUE(mission_campaign_get_info("coop", name, &type, &players, nullptr, &first));
	EXPECT_STREQ(name, "Together");
	EXPECT_EQ(type, CAMPAIGN_TYPE_MULTI_COOP);
	EXPECT_EQ(players, 4);
	EXPECT_EQ(first, "t1.vt2");
	EXPECT_EQ(mission_campaign_parse_is_multi("coop.vc2", name), CAMPAIGN_TYPE_MULTI_COOP);
	EXPECT_EQ(mission_campaign_parse_is_multi("missing.vc2"), -1);
	EXPECT_FALSE(mission_campaign_get_info("../a", name, &type));
}

TEST_F(CampaignListTest, MissionListsStopAtTheirSize)
{
	folder.put("three.vc2", campaign_text("Three", {{"m1.vt2", ""}, {"m2.vt2", ""}, {"m3.vt2", ""}}));
	TQX_vector<TQX_string> list;
	os::dialogs::set_warning_recorder(&warnings);
	// The list is capped at 2, so "m3.vt2" is left out and one warning is given. A campaign that
	// does not exist gives -1 instead of a count.
	EXPECT_EQ(mission_campaign_get_mission_list("three", list, 2), 2);
	EXPECT_EQ(list, (TQX_vector<TQX_string>{"m1.vt2", "m2.vt2"}));
	EXPECT_EQ(warnings.size(), 1u);
	EXPECT_EQ(mission_campaign_get_mission_list("none", list, 2), -1);

	char files[MAX_CAMPAIGN_MISSIONS][NAME_LENGTH];
	int num = 0;
	// This call returns a status, 0 for success and 1 for failure, and hands the count back
	// through num, while mission_campaign_get_mission_list returns the count itself.
	EXPECT_EQ(mission_campaign_get_filenames("three.vc2", files, &num), 0);
	ASSERT_EQ(num, 3);
	EXPECT_STREQ(files[2], "m3.vt2");
	EXPECT_EQ(mission_campaign_get_filenames("none.vc2", files, &num), 1);
}

} // namespace
} // namespace campaigntest

namespace campaigntest {
namespace {

TEST_F(CampaignListTest, GoalAndEventNamesOfACampaignMission)
{
	folder.put("m1.vt2", "#Mission Info\n$Version: 23.1\n$Notes:\nRead me.\n$End Notes:\n\n"
	                     "#Events\n$Formula: ( when ( true ) ( do-nothing ) )\n+Name: First\n"
	                     "$Formula: ( when ( false ) ( do-nothing ) )\n+Repeat Count: 1\n\n"
	                     "#Goals\n$Type: Primary\n+Name: Win\n+Formula: ( true )\n$Type: Secondary\n+Formula: ( false )\n\n#End\n");
	// read_mission_goal_list takes an index into Campaign.missions, so the entry and its file name
	// must be there before the call. The notes, events and goals land in that same entry.
	Campaign.num_missions = 1;
	Campaign.missions.resize(1);
	Campaign.missions[0].name = "m1.vt2";
	read_mission_goal_list(0);
	const cmission& cm = Campaign.missions[0];
	EXPECT_NE(cm.notes.find("Read me."), std::string::npos);
	ASSERT_EQ(cm.events.size(), 2u);
	EXPECT_STREQ(cm.events[0].name, "First");
	// An entry without "+Name:" is named by its place counted from one: index 1 becomes "Event
	// #2", and goals follow the same rule.
	EXPECT_STREQ(cm.events[1].name, "Event #2");
	ASSERT_EQ(cm.goals.size(), 2u);
	EXPECT_STREQ(cm.goals[0].name, "Win");
	EXPECT_STREQ(cm.goals[1].name, "Goal #2");
}

} // namespace
} // namespace campaigntest
