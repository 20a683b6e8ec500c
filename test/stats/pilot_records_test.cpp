// Pilot management on the front-end (picture lists, deleting a pilot, callsign forms) and the
// debriefing's statistics columns.

#include "cfile/cfile_fixture.h"

#include "globalincs/systemvars.h"
#include "mission/campaign_fixture.h"
#include "mod_table/mod_table.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "stats/stats.h"

#include <filesystem>

namespace {

using PilotManagementTest = CFileTest;

TEST_F(PilotManagementTest, PictureListsStopAtSixtyFourAndAreSortedByName)
{
	// Seventy pictures are more than the list can hold. They are made from Pic170 down to Pic101,
	// so creation order cannot pass for sorted order, and with three digits throughout, string
	// order is number order.
	for (int i = 70; i > 0; --i) {
		game_file("data/players/images/Pic" + std::to_string(100 + i) + ".pcx");
	}
	game_file("data/players/squads/zulu.pcx");
	game_file("data/players/squads/Alpha.pcx");
	// A file that is no picture must not be counted: the squad list ends at two.
	game_file("data/players/squads/notes.txt");
	start();
	pilot_load_pic_list();
	pilot_load_squad_pic_list();
	ASSERT_EQ(Num_pilot_images, MAX_PILOT_IMAGES);
	for (int i = 1; i < Num_pilot_images; ++i) {
		// Strictly less, so a name listed twice fails as well as a wrong order.
		EXPECT_LT(stricmp(Pilot_image_names[i - 1], Pilot_image_names[i]), 0);
	}
	ASSERT_EQ(Num_pilot_squad_images, 2);
	EXPECT_STREQ(Pilot_squad_image_names[0], "Alpha");
	EXPECT_STREQ(Pilot_squad_image_names[1], "zulu");

	player p;
	pilot_set_random_pic(&p);
	// The pick is random, so only the first letter, shared by all the pictures here, can be
	// checked.
	EXPECT_EQ(p.image_filename[0], 'P');
	// With no pictures to choose from, the name left by the first pick must be cleared, not kept.
	Num_pilot_images = 0;
	pilot_set_random_pic(&p);
	EXPECT_EQ(p.image_filename[0], '\0');
}

TEST_F(PilotManagementTest, DeletingAPilotTakesItsFilesAndSavesOnly)
{
	const std::string folder = "data/players/";
	// Acer begins with the letters of Ace, so a match on the bare prefix would also delete Acer's
	// record and save.
	for (const char* f : {"Ace.json", "Ace.plr", "Ace.demo.csg", "Acer.json", "Acer.demo.csg"}) {
		user_file(folder + f);
	}
	start();
	EXPECT_TRUE(delete_pilot_file("Ace.json"));
	namespace fs = std::filesystem;
	const fs::path players = user() / folder;
	EXPECT_FALSE(fs::exists(players / "Ace.json"));
	EXPECT_FALSE(fs::exists(players / "Ace.plr"));
	EXPECT_FALSE(fs::exists(players / "Ace.demo.csg"));
	EXPECT_TRUE(fs::exists(players / "Acer.json"));
	EXPECT_TRUE(fs::exists(players / "Acer.demo.csg"));
	// Gone already: false. A path is cut to its base name, so nothing outside the folder goes.
	EXPECT_FALSE(delete_pilot_file("Ace"));
	// This file lies one level above the pilot folder. Cut to "Outside", the name matches nothing
	// among the players, so the call returns false.
	user_file("data/Outside.json");
	EXPECT_FALSE(delete_pilot_file("../Outside"));
	EXPECT_TRUE(fs::exists(user() / "data/Outside.json"));
	EXPECT_TRUE(fs::exists(players / "Acer.json"));
}

TEST(PilotRecordTest, ResetGivesANewRecordAndAssignCopiesWithItsOwnHotkeyHeads)
{
	player a;
	strcpy_s(a.callsign, "Ace");
	// Reset gives 1, so a zero here shows that the later check does not pass on a left-over value.
	a.tips = 0;
	a.stats.score = 1200;
	a.stats.kills.assign(3, 2);
	// Hotkey set 2 is an empty list: its head links to itself.
	a.keyed_targets[2].next = a.keyed_targets[2].prev = &a.keyed_targets[2];

	player b;
	// A plain member copy would leave b's head for set 2 pointing into a. Assign has to turn a
	// self-linked head towards b's own, and the two records must still compare equal although
	// those addresses differ.
	b.assign(&a);
	EXPECT_TRUE(b == a);
	EXPECT_EQ(b.keyed_targets[2].next, &b.keyed_targets[2]) << "the copy's list is its own";
	EXPECT_EQ(b.keyed_targets[2].prev, &b.keyed_targets[2]);
	EXPECT_EQ(b.keyed_targets[0].next, nullptr) << "a null link stays null";

	b.reset();
	EXPECT_EQ(b.callsign[0], '\0');
	EXPECT_EQ(b.tips, 1);
	EXPECT_EQ(b.stats.score, 0);
	// No kills may be an empty list or a list of zeros; the check accepts both, whatever the
	// length.
	EXPECT_TRUE(b.stats.kills.empty() || b.stats.kills == std::vector<int>(b.stats.kills.size(), 0));
	EXPECT_EQ(b.keyed_targets[2].next, nullptr);
}

TEST(PilotStartCampaignTest, DefaultCampaignFirstElseFirstByNameIgnoringThe)
{
	// The global is put back by the last line of the test. The checks in between are EXPECT,
	// because an ASSERT would return early and skip that.
	const std::string saved_default = Default_campaign_file_name;
	campaigntest::ScopedCampaignFolder folder;
	player p;
	// No campaign has been put in the folder yet, so there is nothing to choose.
	pilot_set_start_campaign(&p);
	EXPECT_STREQ(p.current_campaign, "<none>");

	using campaigntest::campaign_text;
	folder.put("zeta.vc2", campaign_text("The Zulu War", {{"z.vtm", ""}}));
	folder.put("alpha.vc2", campaign_text("Yankee", {{"y.vtm", ""}}));
	// "Aardvark" would sort first if campaigns were not filtered by type.
	folder.put("coop.vc2", "$Name: Aardvark\n$Type: multi coop\n$Mission: c.vtm\n#End\n");
	// An empty default forces the choice by name. Were "The" not ignored, "The Zulu War" would
	// come before "Yankee" and zeta would win.
	strcpy_s(Default_campaign_file_name, "");
	pilot_set_start_campaign(&p);
	EXPECT_STREQ(p.current_campaign, "alpha"); // "Yankee" before "(The) Zulu War"; no cooperative one

	// The default is matched without regard to case, and the pilot gets the name as the file has
	// it.
	strcpy_s(Default_campaign_file_name, "ZETA");
	pilot_set_start_campaign(&p);
	EXPECT_STREQ(p.current_campaign, "zeta");
	strcpy_s(Default_campaign_file_name, saved_default.c_str());
}

TEST(PilotCallsignTest, PossessiveForm)
{
	const struct {
		const char* in;
		// Only a lower-case s at the end takes the bare apostrophe; the capital S of BOSS does
		// not. The empty callsign has no last character to look at and still gets "'s".
		const char* out;
	} cases[] = {{"Hawk", "Hawk's"}, {"Atlas", "Atlas'"}, {"BOSS", "BOSS's"}, {"", "'s"}};
	for (const auto& c : cases) {
		char out[40] = {};
		pilot_format_callsign_personal(c.in, out);
		EXPECT_STREQ(out, c.out) << c.in;
	}
	// There is nothing to compare here: the call passes by returning.
	pilot_format_callsign_personal(nullptr, nullptr);
}

class StatsDisplayTest : public ::testing::Test {
  protected:
	void SetUp() override { saved_mode_ = Game_mode; }
	void TearDown() override
	{
		Game_mode = saved_mode_;
		// A test points this at a record on its own stack, which is gone once the test ends.
		Player_stats = nullptr;
	}
	static std::string at_row(const TQX_vector<stats_line>& lines, int row)
	{
		for (const auto& l : lines) {
			if (l.row == row) {
				return l.text;
			}
		}
		return "<none>";
	}
	int saved_mode_ = 0;
};

TEST_F(StatsDisplayTest, PercentagesTruncateAndNeedShots)
{
	const struct {
		unsigned int hits, shots;
		// 3 of 7 is 42.86 and gives 42; 2 of 3 is 66.67 and gives 66. Without shots the result is
		// 0 even with hits, so nothing is divided by zero.
		int percent;
	} cases[] = {{3, 7, 42}, {2, 3, 66}, {0, 0, 0}, {5, 0, 0}, {7, 7, 100}};
	for (const auto& c : cases) {
		EXPECT_EQ(stats_hit_percent(c.hits, c.shots), c.percent) << c.hits << "/" << c.shots;
	}
	scoring_struct s;
	s.mp_shots_fired = 7;
	s.mp_shots_hit = 3;
	s.mp_bonehead_hits = 1;
	s.p_shots_fired = 100;
	const auto mission = show_stats_number_lines(s, true);
	EXPECT_EQ(at_row(mission, 7), "42%");
	// One hit on a friend in seven shots is 14.28 percent, cut to 14.
	EXPECT_EQ(at_row(mission, 8), "14%");
	EXPECT_EQ(at_row(mission, 13), "0%"); // no secondary shots
	EXPECT_EQ(at_row(show_stats_number_lines(s, false), 4), "100");
}

TEST_F(StatsDisplayTest, NetworkGamesAddDeathsAndScores)
{
	scoring_struct s;
	s.m_player_deaths = 2;
	s.m_score = 300;
	s.score = 9000;
	Game_mode = GM_NORMAL;
	EXPECT_EQ(show_stats_label_lines(MISSION_STATS).size(), 13u);
	EXPECT_EQ(show_stats_number_lines(s, true).size(), 12u);
	EXPECT_EQ(at_row(show_stats_label_lines(MISSION_STATS), 0), "Mission Stats");
	EXPECT_EQ(at_row(show_stats_label_lines(ALL_TIME_EVER_STATS), 7), "Primary hit %");

	Game_mode = GM_MULTIPLAYER;
	const auto mission = show_stats_number_lines(s, true);
	EXPECT_EQ(at_row(mission, 18), "2");
	EXPECT_EQ(at_row(mission, 20), "300");
	// The all-time column has no deaths row, so its score stands in row 18, where the mission
	// column shows deaths.
	EXPECT_EQ(at_row(show_stats_number_lines(s, false), 18), "9000");
	EXPECT_EQ(at_row(show_stats_label_lines(ALL_TIME_EVER_STATS), 18), "Score");
	EXPECT_EQ(at_row(show_stats_label_lines(ALL_TIME_EVER_STATS), 20), "<none>");
}

TEST_F(StatsDisplayTest, KillsPerClassComeFromTheChosenRecord)
{
	scoring_struct shown;
	shown.kills = {0, 4};
	shown.m_okKills = {0, 2};
	Player_stats = &shown;
	// The counts 2, 4 and 9 differ, so each result tells which list it was read from. In a network
	// game the all-time figure comes from Player_stats, giving 4 and not 9.
	All_time_ever_stats.kills = {0, 9};
	Game_mode = GM_NORMAL;
	EXPECT_EQ(stats_get_kills(MISSION_STATS, 1), 2);
	EXPECT_EQ(stats_get_kills(ALL_TIME_CAMPAIGN_STATS, 1), 4);
	EXPECT_EQ(stats_get_kills(ALL_TIME_EVER_STATS, 1), 9);
	Game_mode = GM_MULTIPLAYER;
	EXPECT_EQ(stats_get_kills(ALL_TIME_EVER_STATS, 1), 4);
}

} // namespace
