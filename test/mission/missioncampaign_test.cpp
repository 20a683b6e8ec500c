// Campaign files, progression through them, what they carry between missions and the save file.

#include "mission_fixture.h"

#include <random>

#include "campaign_fixture.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "playerman/player.h"

namespace missiontest {
namespace {

// Picks m2 only if goal G1 of m1 was met. The cond has no second clause, so a failed G1 leaves the
// campaign without a next mission.
const std::string Branch_to_m2 = "+Formula: ( cond ( ( is-previous-goal-true \"m1.vt2\" \"G1\" ) ( next-mission \"m2.vt2\" ) ) )\n";

// Runs the campaign code with a pilot of its own, whose save files go to data/players in the
// temporary folder. Tests load a campaign text, play it through finish_mission and look at the
// global Campaign, which TearDown clears.
class CampaignTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		std::filesystem::create_directories(folder.file("data/players"));
		strcpy(pilot.callsign, "Tester");
		Player = &pilot;
	}
	void TearDown() override
	{
		mission_campaign_clear();
		Player = nullptr;
		MissionTest::TearDown();
	}
	std::string save_path(const std::string& campaign) const
	{
		return folder.file("data/players/Tester." + campaign + ".csg");
	}
	// Writes the text as c.vc2 each time, so a second call replaces the campaign while the save
	// file of the first stays. If the load throws, the recorder is still set, which is why
	// load_or_fail resets it.
	int load_campaign(const std::string& text)
	{
		put("c.vc2", text);
		os::dialogs::set_warning_recorder(&warnings);
		const int rc = mission_campaign_load("c");
		os::dialogs::set_warning_recorder(nullptr);
		return rc;
	}
	// A load whose parse error reaches the error report counts as a corrupt file.
	int load_or_fail(const std::string& text)
	{
		try {
			return load_campaign(text);
		} catch (const os::dialogs::DialogException&) {
			os::dialogs::set_warning_recorder(nullptr);
			// Gives -1 if the throw left no missions or no file name behind. Otherwise -99, which
			// no test accepts, marks a campaign that stayed partly loaded.
			return Campaign.num_missions == 0 || Campaign.filename[0] == '\0' ? -1 : -99;
		}
	}
	// Plays the current mission to its end as the debriefing does: goals stored, next chosen.
	void finish_mission(std::initializer_list<std::pair<const char*, int>> goals)
	{
		Mission_goals.clear();
		for (const auto& g : goals) {
			mission_goal goal;
			goal.name = g.first;
			goal.satisfied = g.second;
			Mission_goals.push_back(goal);
		}
		Mission_events.clear();
		// Goals are stored before the next mission is chosen, because a formula such as
		// Branch_to_m2 asks for the result of a goal in the mission just played.
		mission_campaign_store_goals_and_events();
		test::ScopedPlayerMode player_mode; // the log writes
		mission_campaign_eval_next_mission();
	}
	player pilot;
};

TEST_F(CampaignTest, FirstLoadWritesTheSaveFileAndAnUnreadableOneIsKept)
{
	const std::string text = campaigntest::campaign_text("Campaign", {{"m1.vt2", "+Level: 0\n"}, {"m2.vt2", "+Level: 0\n"}});
	ASSERT_EQ(load_campaign(text), 0);
	EXPECT_STREQ(Campaign.name, "Campaign");
	EXPECT_STREQ(Campaign.filename, "c");
	EXPECT_EQ(Campaign.num_missions, 2);
	EXPECT_EQ(Campaign.next_mission, 0) << "without a save file the campaign starts at its first mission";
	ASSERT_TRUE(std::filesystem::exists(save_path("c")));

	const std::string corrupt = "VT2CSG 1\nnext\tbroken\n";
	test::TempConfigFolder::write(save_path("c"), corrupt);
	// The save file now has a "next" entry that is no number. That gives -4, apart from the -1 of
	// a corrupt campaign file, and leaves no campaign loaded.
	EXPECT_EQ(load_campaign(text), -4);
	EXPECT_EQ(Campaign.num_missions, 0);
	EXPECT_EQ(test::TempConfigFolder::read(save_path("c")), corrupt) << "the player's progress is never overwritten";
	EXPECT_TRUE(campaign_reportable_error(Campaign_load_failure));
}

TEST_F(CampaignTest, NamesNeverWidenAPathOrAWildcard)
{
	struct Case {
		const char* callsign;
		const char* campaign;
		bool usable;
	} cases[] = {
	    {"Tester", "c", true},        {"Test*", "c", false},  {"Tester", "../c", false},
	    {"a/b", "c", false},          {"Tester", "c?", false}, {"", "c", false},
	};
	// The name must come back empty for a path separator, a wildcard character or an empty
	// callsign. "Test*", taken as a pattern, would match the files of "Tester" too.
	for (const auto& c : cases) {
		EXPECT_EQ(mission_campaign_savefile_name(c.callsign, c.campaign).empty(), !c.usable) << c.callsign << " " << c.campaign;
	}
	EXPECT_EQ(load_campaign(campaigntest::campaign_text("C", {{"m1.vt2", ""}})), 0);
	put("sub.vc2", campaigntest::campaign_text("Sub", {}));
	EXPECT_EQ(mission_campaign_load("../missions/sub"), -3);

	// Deleting one pilot's files leaves a pilot whose name is a prefix of it alone.
	test::TempConfigFolder::write(folder.file("data/players/Tester.x.csg"), "x");
	test::TempConfigFolder::write(folder.file("data/players/TesterTwo.x.csg"), "x");
	put("unused.txt", "");
	mission_campaign_delete_all_savefiles("Tester");
	EXPECT_FALSE(std::filesystem::exists(folder.file("data/players/Tester.x.csg")));
	EXPECT_TRUE(std::filesystem::exists(folder.file("data/players/TesterTwo.x.csg")));
}

TEST_F(CampaignTest, BranchFormulaChoosesTheNextMission)
{
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	ASSERT_EQ(load_campaign(campaigntest::campaign_text("C", {{"m1.vt2", Branch_to_m2}, {"m2.vt2", ""}})), 0);
	ASSERT_EQ(mission_campaign_next_mission(), 0);
	EXPECT_EQ(Campaign.current_mission, 0);

	outwnd_clear_log_history();
	finish_mission({{"G1", GOAL_COMPLETE}});
	EXPECT_EQ(Campaign.next_mission, 1);
	EXPECT_TRUE(log_contains("Next mission is number 1 [m2.vt2]"));
	ASSERT_EQ(Campaign.missions[0].goals.size(), 1u);

	outwnd_clear_log_history();
	// The current mission stays m1 until mission_campaign_mission_over is called, so it can be
	// finished again with another result and the branch is decided anew.
	finish_mission({{"G1", GOAL_FAILED}});
	EXPECT_EQ(Campaign.next_mission, -1);
	EXPECT_TRUE(log_contains("No next mission to proceed to."));

	finish_mission({{"G1", GOAL_COMPLETE}});
	// This call moves the campaign on. The three finish_mission calls before it count as one
	// completed mission, and current_mission goes from 0 to 1.
	mission_campaign_mission_over(true);
	EXPECT_EQ(Campaign.current_mission, 1);
	EXPECT_EQ(Campaign.prev_mission, 0);
	EXPECT_EQ(Campaign.num_missions_completed, 1);
	EXPECT_EQ(mission_campaign_get_valid_next_missions(), (TQX_vector<TQX_string>{"m2.vt2"}));

	// The save file holds what was stored: a fresh load finds the pilot where they were.
	mission_campaign_clear();
	// Campaign was just cleared, so next_mission 1 and the goal G1 can come only from the save
	// file. The text in c.vc2 is still in place and need not be written again.
	ASSERT_EQ(mission_campaign_load("c"), 0);
	EXPECT_EQ(Campaign.next_mission, 1);
	EXPECT_EQ(Campaign.missions[0].completed, 1);
	ASSERT_EQ(Campaign.missions[0].goals.size(), 1u);
	EXPECT_STREQ(Campaign.missions[0].goals[0].name, "G1");
}

TEST_F(CampaignTest, LookupsJumpsAndBadData)
{
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	ASSERT_EQ(load_campaign(campaigntest::campaign_text(
	              "C", {{"m1.vt2", ""}, {"M2.VT2", "+Formula: ( cond ( ( true ) ( next-mission \"nowhere\" ) ) )\n"}, {"m3.vt2", ""}})),
	          0);
	// The lookup works without the extension and ignores case, so "m2" finds "M2.VT2" at index 1.
	EXPECT_EQ(mission_campaign_find_mission("m2"), 1);
	EXPECT_EQ(mission_campaign_find_mission("m2.Vt2"), 1);
	EXPECT_EQ(mission_campaign_find_mission("m9"), -1);

	strcpy(pilot.current_campaign, "c");
	EXPECT_FALSE(mission_campaign_jump_to_mission("m9"));
	EXPECT_EQ(Campaign.num_missions_completed, 0) << "a failed jump leaves the progress alone";
	EXPECT_TRUE(mission_campaign_jump_to_mission("m2"));
	EXPECT_EQ(Campaign.current_mission, 1);
	EXPECT_TRUE(Campaign.missions[0].flags & CMISSION_FLAG_SKIPPED);

	// A branch naming a mission that is not in the campaign warns and chooses none.
	warnings.clear();
	os::dialogs::set_warning_recorder(&warnings);
	// The jump made m2 current, and the condition in its formula is plain true, so evaluating it
	// reaches the unknown mission "nowhere".
	mission_campaign_eval_next_mission();
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(Campaign.next_mission, -1);
	EXPECT_EQ(warnings_containing("Mission name nowhere not found in campaign file for next-mission command"), 1);
}

TEST_F(CampaignTest, CorruptCampaignFilesFailCleanly)
{
	struct Case {
		const char* text;
		int code;
	} cases[] = {
	    {"$Name: C\n$Type: single\n$Mission: m1.vt2\n", -1},              // no "#End"
	    {"$Name: C\n$Type: sideways\n#End\n", -1},                         // unknown type
	    {"$Name: C\n$Type: multi coop\n#End\n", -1},                        // players required
	    {"$Name: C\n$Type: single\n$Mission: m1.vt2\n+Formula: ( cond\n#End\n", -1},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(load_or_fail(c.text), c.code) << c.text;
		// load_or_fail accepts a throw if either field is clear. Here both must be, so a failed
		// load may not leave part of a campaign.
		EXPECT_EQ(Campaign.num_missions, 0);
		EXPECT_EQ(Campaign.filename[0], '\0');
	}
	EXPECT_EQ(mission_campaign_load("missing"), -3);
	Ignored_campaigns = {"c"};
	// The c.vc2 of the last case is still there and corrupt. Getting -5 and not -1 shows that the
	// ignore list decides before the contents do.
	EXPECT_EQ(mission_campaign_load("c"), -5);
	Ignored_campaigns.clear();
}

TEST_F(CampaignTest, SeededMutationsOfACampaignNeverCrash)
{
	const std::string base = campaigntest::campaign_text(
	    "C", {{"m1.vt2", Branch_to_m2 + "+Mission Loop:\n+Mission Loop Text:\nText\n$end_multi_text\n+Level: 0\n"},
	          {"m2.vt2", "+Flags: 255\n+Main Hall: 1\n+Position: 3\n"}},
	    "+Description:\nAbout\n$end_multi_text\n$Flags: 1\n$begin_custom_data_map\n+Val: k v\n$end_custom_data_map\n");
	// The fixed seed makes the 200 texts the same on each run. The standard defines the numbers of
	// mt19937, and they are reduced with % and not by a distribution, whose results may differ
	// between libraries.
	std::mt19937 rng(35);
	const char alphabet[] = "$+#()\"\n :0123456789abc";
	for (int i = 0; i < 200; ++i) {
		std::string text = base;
		const int edits = 1 + static_cast<int>(rng() % 6);
		// Erasing can use up the whole text. The loop then stops, as taking rng() % 0 is
		// undefined.
		for (int e = 0; e < edits && !text.empty(); ++e) {
			const size_t at = rng() % text.size();
			switch (rng() % 3) {
			case 0:
				text[at] = alphabet[rng() % (sizeof(alphabet) - 1)];
				break;
			case 1:
				text.erase(at, 1 + rng() % 8);
				break;
			default:
				text.insert(at, 1, alphabet[rng() % (sizeof(alphabet) - 1)]);
				break;
			}
		}
		const int rc = load_or_fail(text);
		EXPECT_TRUE(rc == 0 || rc == -1 || rc == -4) << rc;
		EXPECT_LE(Campaign.num_missions, MAX_CAMPAIGN_MISSIONS);
		// Each round starts without a save file; otherwise progress written for one variant would
		// be read back for the next.
		std::filesystem::remove(save_path("c"));
	}
}

TEST_F(CampaignTest, VariablesAndContainersCarryIntoLaterMissions)
{
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	ASSERT_EQ(load_campaign(campaigntest::campaign_text("C", {{"m1.vt2", ""}, {"m2.vt2", ""}})), 0);
	ASSERT_EQ(mission_campaign_next_mission(), 0);
	const std::string data =
	    "#Sexp_variables\n$Variables:\n(\n0 \"progress\" \"0\" \"number\" \"campaign-persistent\"\n"
	    "1 \"forever\" \"0\" \"number\" \"eternal\" \"campaign-persistent\"\n)\n\n"
	    "#Sexp_containers\n$Lists\n$Name: log\n$Data Type: String\n$Data: ( )\n+Save On Mission Close\n$End Lists\n\n";
	const std::string player = with({{"keys", "+Flags: ( \"player-start\" )\n"}}).keys;
	// Puts the variables and the container ahead of "#Briefing". Both missions get the same data,
	// with "0" in both variables and an empty list, so other values seen after the second load
	// must have been carried over.
	auto mission_with_data = [&](const std::string& objects) {
		std::string text = mission_text(objects);
		return text.insert(text.find("#Briefing"), data);
	};
	ASSERT_TRUE(load("m1.vt2", mission_with_data(object_text(with({{"keys", player}}))))) << (warnings.empty() ? "" : warnings[0]);
	ASSERT_EQ(sexp_variable_count(), 2);
	strcpy_s(Sexp_variables[0].text, "7");
	strcpy_s(Sexp_variables[1].text, "9");
	get_sexp_container("log")->list_data.push_back("m1 closed");

	// Every mission close keeps the containers saved on close; accepting keeps the progress ones.
	mission_campaign_store_variables(SEXP_VARIABLE_SAVE_ON_MISSION_CLOSE, false);
	mission_campaign_store_containers(CONTAINER_SAVE_ON_MISSION_CLOSE, false);
	ASSERT_EQ(Campaign.persistent_containers.size(), 1u);
	EXPECT_EQ(Campaign.persistent_containers[0].list_data, (TQX_list<TQX_string>{"m1 closed"}));
	mission_campaign_store_variables(SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS, false);
	// Both variables are saved on progress but to different places: "progress" goes to the
	// campaign, and "forever", marked eternal, goes to the pilot.
	ASSERT_EQ(Campaign.persistent_variables.size(), 1u) << "the eternal one lives in the pilot";
	ASSERT_EQ(pilot.variables.size(), 1u);
	EXPECT_STREQ(pilot.variables[0].text, "9");
	Campaign.next_mission = 1;
	mission_campaign_mission_over(true);

	// The level closes between the two missions.
	Player_obj = nullptr;
	obj_delete_all();
	ship_level_init();
	mission_parse_close();
	ASSERT_TRUE(load("m2.vt2", mission_with_data(object_text(with({{"keys", player}})))));
	EXPECT_STREQ(Sexp_variables[get_index_sexp_variable_name("progress")].text, "7");
	EXPECT_STREQ(Sexp_variables[get_index_sexp_variable_name("forever")].text, "9");
	EXPECT_EQ(get_sexp_container("log")->list_data, (TQX_list<TQX_string>{"m1 closed"}));
}

} // namespace
} // namespace missiontest
