/*
 * Checks how a mission file's briefing, cutscene, fiction, debriefing and player sections end up
 * in the global tables. Small builders put together section text, mission_with() swaps it into the
 * fixture's standard mission, and the fixture's load() parses the result. The tests then read
 * globals such as Briefings, Cmd_briefs and Team_data, and count the warnings gathered during the
 * load. Several tests expect load() to succeed in spite of bad input, so the warning text and the
 * repaired value are checked side by side.
 */
#include "mission/missioncampaign.h"
#include "mission_fixture.h"
#include "missionui/fictionviewer.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missiondebrief.h"
#include "missionui/missionscreencommon.h"

namespace missiontest {
namespace {

// Has to match the fixture's mission text character for character. mission_with() passes the found
// position straight to replace(), which throws std::out_of_range when the text is not there.
const std::string Plain_briefing = "#Briefing\n\n$start_briefing\n$num_stages: 0\n$end_briefing\n\n";
const std::string Plain_players =
    "#Players\n\n$Ship Choices: ( )\n+Weaponry Pool: ( )\n\n";

// The standard test mission with its briefing and player sections replaced.
std::string mission_with(const std::string& before_debriefing, const std::string& players = Plain_players)
{
	// before_debriefing takes the place of the whole briefing section, so a caller that just wants
	// to add sections in front of it has to append Plain_briefing itself.
	std::string text = mission_text(object_text(object_entry()));
	text.replace(text.find(Plain_briefing), Plain_briefing.size(), before_debriefing);
	text.replace(text.find(Plain_players), Plain_players.size(), players);
	return text;
}

// before: keys between the label and "$hlight:"; after: the flag keys that follow it.
std::string icon(const std::string& label, const std::string& before = "", const std::string& after = "")
{
	// The fixed "$hlight: 1" is why BI_HIGHLIGHT appears in each expected flag value below. No
	// "+id:" is written unless before holds one, which leaves the choice of id to the parser.
	return "$start_icon\n$type: 1\n$team: Friendly\n$class: Fighter\n$pos: 1, 2, 3\n$label: " + label + "\n" +
	       before + "$hlight: 1\n" + after + "$multi_text\n\n$end_multi_text\n$end_icon\n";
}

// The declared icon count is separate from the icon text, so that a test can make the two
// disagree. extra is placed ahead of "$num_icons:", where the grid keys go.
std::string stage(int num_icons, const std::string& icons, const std::string& extra = "")
{
	return "$start_stage\n$multi_text\nStage text.\n$end_multi_text\n$voice: none.wav\n$camera_pos: 0, 0, -100\n"
	       "$camera_orient:\n\t1, 0, 0,\n\t0, 1, 0,\n\t0, 0, 1\n$camera_time: 500\n" +
	       extra + "$num_icons: " + std::to_string(num_icons) + "\n" + icons + "$end_stage\n";
}

// As in stage(), num_stages is what the file claims and need not equal the number of stage blocks
// in stages.
std::string briefing_text(int num_stages, const std::string& stages)
{
	return "#Briefing\n\n$start_briefing\n$briefing_background_640: brief640\n$num_stages: " +
	       std::to_string(num_stages) + "\n" + stages + "$end_briefing\n\n";
}

using MissionBriefTest = MissionTest;

TEST_F(MissionBriefTest, CutscenesAndFictionStagesAreKept)
{
	// The first cutscene has no formula and the second has one, to tell the default from a parsed
	// formula. The fiction stages have a false formula, a true one and none at all.
	const std::string sections = "#Cutscenes\n\n$Post-briefing Cutscene: intro.mve\n"
	                             "$Debriefing Cutscene: outro.mve\n+formula: ( false )\n#end\n\n"
	                             "#Fiction Viewer\n\n$File: first.txt\n$Formula: ( false )\n"
	                             "$File: second.txt\n$Font: font01.vf\n$Formula: ( true )\n"
	                             "$File: third.txt\n\n" +
	                             Plain_briefing;
	ASSERT_TRUE(load("m.vt2", mission_with(sections))) << (warnings.empty() ? "" : warnings[0]);
	ASSERT_EQ(The_mission.cutscenes.size(), 2u);
	// The post-briefing key has no type of its own here: it is turned into a pre-game cutscene,
	// and the conversion is logged.
	EXPECT_EQ(The_mission.cutscenes[0].type, CUTSCENE_PRE_GAME);
	EXPECT_STREQ(The_mission.cutscenes[0].filename, "intro.mve");
	EXPECT_EQ(The_mission.cutscenes[0].formula, Locked_sexp_true);
	EXPECT_EQ(The_mission.cutscenes[1].type, CUTSCENE_DEBRIEFING);
	EXPECT_NE(The_mission.cutscenes[1].formula, Locked_sexp_true);
	EXPECT_TRUE(log_contains("Found cutscene defined as '$Post-briefing Cutscene' and converted it to '$Pre-game cutscene'"));

	ASSERT_EQ(Fiction_viewer_stages.size(), 3u);
	EXPECT_STREQ(Fiction_viewer_stages[1].font_filename, "font01.vf");
	// The first stage whose formula holds is shown, not the last one that holds.
	EXPECT_EQ(Fiction_viewer_active_stage, 1);
}

TEST_F(MissionBriefTest, BriefingIconsTakeIdsByLabelAcrossStages)
{
	// Labels tie the two stages together: Alpha and Beta come back in the second stage in another
	// order and with Gamma between them, so matching by position would give wrong ids. The grid
	// keys are given for the first stage alone, to show that they do not carry over.
	const std::string stages =
	    stage(2, icon("Alpha", "+id: 5\n") + icon("Beta"), "$no_grid\n$grid_color: ( 10 20 30 40 )\n") +
	    stage(3, icon("alpha", "$icon scale: 150\n", "$mirror: 1\n") + icon("Gamma") + icon("Beta", "", "$use cargo icon: 0\n"));
	ASSERT_TRUE(load("m.vt2", mission_with(briefing_text(2, stages)))) << (warnings.empty() ? "" : warnings[0]);
	const briefing& b = Briefings[0];
	ASSERT_EQ(b.num_stages, 2);
	EXPECT_STREQ(b.background[0], "brief640");
	EXPECT_FALSE(b.stages[0].draw_grid);
	// Blue is the third of the four numbers in "10 20 30 40".
	EXPECT_EQ(b.stages[0].grid_color.blue, 30);
	EXPECT_TRUE(b.stages[1].draw_grid);
	EXPECT_EQ(b.stages[0].camera_time, 500);
	// A stage without a formula gets the constant true one.
	EXPECT_EQ(b.stages[1].formula, Locked_sexp_true);

	// Ids traced in file order: Alpha asks for 5, Beta gets 6, "alpha" finds 5 again, Gamma is a
	// new label and gets 7, and Beta finds 6 again. The "$use cargo icon: 0" on the last icon adds
	// no flag.
	struct {
		int stage, icon, id, flags;
		float scale;
	} expected[] = {
	    {0, 0, 5, BI_HIGHLIGHT, 1.0f},
	    {0, 1, 6, BI_HIGHLIGHT, 1.0f},                  // the next free id after an explicit 5
	    {1, 0, 5, BI_HIGHLIGHT | BI_MIRROR_ICON, 1.5f}, // label match ignores case
	    {1, 1, 7, BI_HIGHLIGHT, 1.0f},
	    {1, 2, 6, BI_HIGHLIGHT, 1.0f},
	};
	for (const auto& e : expected) {
		SCOPED_TRACE(testing::Message() << "stage " << e.stage << " icon " << e.icon);
		// Checked before the indexing below, because an icon missing from the vector would
		// otherwise be read out of bounds.
		ASSERT_EQ(b.stages[e.stage].num_icons, static_cast<int>(b.stages[e.stage].icons.size()));
		const brief_icon& i = b.stages[e.stage].icons[static_cast<size_t>(e.icon)];
		EXPECT_EQ(i.id, e.id);
		EXPECT_EQ(i.flags, e.flags);
		// The file gives the scale in percent, so 150 becomes 1.5, and an icon without the key
		// stays at 1.0.
		EXPECT_FLOAT_EQ(i.scale_factor, e.scale);
		EXPECT_EQ(i.ship_class, 0);
	}
	// The counter stays one past the highest id handed out, which was 7.
	EXPECT_EQ(Cur_brief_id, 8);
}

TEST_F(MissionBriefTest, StageAndIconCountsThatDisagreeAreReported)
{
	// Three stages where one is declared, and a stage with one icon more than declared.
	const std::string stages = stage(0, icon("Extra")) + stage(0, "") + stage(0, "");
	// Wrong counts are reported but do not make the load fail.
	ASSERT_TRUE(load("m.vt2", mission_with(briefing_text(1, stages))));
	// One warning comes for each stage beyond the declared one, so the second and third stage give
	// two. Both name the declared count of 1, not the count reached so far.
	EXPECT_EQ(warnings_containing("$num_stages did not match the number of specified stages! 1 stages were specified "
	                              "but there is at least one more."),
	          2);
	EXPECT_EQ(warnings_containing("$num_icons did not match the number of specified icons! 0 icons were specified but "
	                              "there is at least one more."),
	          1);
	// The two kinds of surplus are treated differently: extra stages are kept and raise num_stages
	// to 3, while the extra icon is left out of its stage.
	EXPECT_EQ(Briefings[0].num_stages, 3);
	EXPECT_TRUE(Briefings[0].stages[0].icons.empty());
}

TEST_F(MissionBriefTest, CommandBriefingAndDebriefingStagesStopAtCapacity)
{
	// Writes 12 command stages for 10 places and 41 debriefing stages for 40. The command text is
	// numbered so that the test can tell which stage ended up in the last place.
	std::string cmd = "#Command Briefing\n\n";
	for (int i = 0; i < CMD_BRIEF_STAGES_MAX + 2; ++i) {
		cmd += "$Stage Text:\nText " + std::to_string(i) + "\n$end_multi_text\n$Ani Filename: cb.ani\n";
	}
	// The 41 is written out and equals MAX_DEBRIEF_STAGES + 1 as used by the loop below. It has to
	// be changed along with that constant, or the declared and the written counts part.
	std::string debrief = "#Debriefing_info\n\n$Num stages: 41\n";
	for (int i = 0; i < MAX_DEBRIEF_STAGES + 1; ++i) {
		debrief += "$Formula: ( true )\n$multi text\nText.\n$end_multi_text\n$Voice: none.wav\n"
		           "$Recommendation text:\nFly better.\n$end_multi_text\n";
	}
	std::string text = mission_with(cmd + "\n" + Plain_briefing);
	// Another exact copy of fixture text, with the same need to match as Plain_briefing.
	const std::string plain_debrief = "#Debriefing_info\n\n$Num stages: 0\n\n";
	text.replace(text.find(plain_debrief), plain_debrief.size(), debrief + "\n");
	ASSERT_TRUE(load("m.vt2", text)) << (warnings.empty() ? "" : warnings[0]);
	EXPECT_EQ(Cmd_briefs[0].num_stages, CMD_BRIEF_STAGES_MAX);
	// Index 9 is the last place. "Text 9" shows that the surplus stages 10 and 11 were not written
	// over it.
	EXPECT_EQ(Cmd_briefs[0].stage[9].text, "Text 9");
	EXPECT_EQ(Debriefings[0].num_stages, MAX_DEBRIEF_STAGES);
	EXPECT_EQ(Debriefings[0].stages[39].recommendation_text, "Fly better.");
	// One warning covers the whole section, although two command stages are over the limit.
	EXPECT_EQ(warnings_containing("Command briefing has more than 10 stages"), 1);
	EXPECT_EQ(warnings_containing("Debriefing has more than 40 stages"), 1);
}

// Here the replacement leaves out Plain_briefing. A command briefing does not count as a briefing,
// so the single team has none, and unlike a wrong stage count this makes load() return false.
TEST_F(MissionBriefTest, TooFewBriefingsFailTheLoad)
{
	// A command briefing and no briefing after it.
	EXPECT_FALSE(load("m.vt2", mission_with("#Command Briefing\n\n")));
	EXPECT_EQ(warnings_containing("Not enough briefings in mission file.  There are 1 teams and only 0 briefings."), 1);
}

// Adds the classes that the loadout tests name. The tests compare plain indices: Bomber is ship 1
// and Scout ship 2, while Laser, Missile and Torpedo are weapons 0, 1 and 2.
class MissionPlayersTest : public MissionTest {
  protected:
	void SetUp() override
	{
		// Has to run first: the resize() calls below keep the entries already in the tables, and
		// the tests rely on Laser and Missile, which are not set up here.
		MissionTest::SetUp();
		Ship_info.resize(3);
		fighter(Ship_info[1], "Bomber");
		fighter(Ship_info[2], "Scout");
		for (auto& si : Ship_info) {
			si.flags.set(Ship::Info_Flags::Player_ship);
		}
		Weapon_info.resize(3);
		set_weapon(2, "Torpedo", WP_MISSILE);
		Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Player_allowed);
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Player_allowed);
		Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Player_allowed);
		// Torpedo may be in a loadout but not be rearmed, which the rearm pool test depends on.
		Weapon_info[2].disallow_rearm = true;
	}
	void TearDown() override
	{
		// Campaign is global, so a restriction left in it would reach later tests.
		Campaign.ships_allowed.clear();
		MissionTest::TearDown();
	}
};

TEST_F(MissionPlayersTest, PoolsDefaultsAndRequiredWeapons)
{
	// Scout is listed before Bomber although its index is higher, so a default of 2 shows that the
	// first choice in the list is taken and not the lowest class. "Cruiser" and "Nothing" name no
	// known ship or weapon.
	const std::string players = "#Alternate Types:\n$Alt: Heavy Fighter\n#end\n#Callsigns:\n$Callsign: Ace\n#end\n"
	                            "#Players\n\n$Starting Shipname: Alpha 1\n+Do Not Validate Loadout\n"
	                            "$Ship Choices: ( \"Scout\" 4 \"Bomber\" 2 )\n+Default_ship: Cruiser\n"
	                            "+Weaponry Pool: ( \"Laser\" 10 \"Missile\" 5 )\n+Required for mission: ( \"Missile\" \"Nothing\" )\n\n";
	ASSERT_TRUE(load("m.vt2", mission_with(Plain_briefing, players)));
	const team_data& team = Team_data[0];
	ASSERT_EQ(team.ship_choices.size(), 2u);
	EXPECT_EQ(team.ship_choices[0].class_index, 2);
	EXPECT_EQ(team.ship_choices[0].count, 4);
	EXPECT_EQ(team.default_ship, 2);
	EXPECT_EQ(warnings_containing("Unknown default ship Cruiser!  Defaulting to Scout."), 1);
	EXPECT_TRUE(team.do_not_validate);
	ASSERT_EQ(team.weapon_choices.size(), 2u);
	EXPECT_EQ(team.weapon_choices[1].count, 5);
	// Missile is index 1. The unknown "Nothing" is dropped instead of being stored as an invalid
	// index.
	EXPECT_EQ(team.required_weapons, (TQX_set<int>{1}));
	EXPECT_EQ(mission_parse_lookup_alt("Heavy Fighter"), 0);
	EXPECT_EQ(mission_parse_lookup_callsign("Ace"), 0);

	// Without choices an unknown default stays unset; a restricted campaign drops what it forbids.
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	// The set holds class indices, so Bomber alone is allowed. Scout is lost as a choice and also
	// as the default, which then moves to Bomber.
	Campaign.ships_allowed = {1};
	const std::string restricted = "#Players\n\n$Ship Choices: ( \"Scout\" 4 \"Bomber\" 2 )\n+Default_ship: Scout\n"
	                               "+Weaponry Pool: ( )\n\n";
	ASSERT_TRUE(load("r.vt2", mission_with(Plain_briefing, restricted)));
	ASSERT_EQ(Team_data[0].ship_choices.size(), 1u);
	EXPECT_EQ(Team_data[0].ship_choices[0].class_index, 1);
	EXPECT_EQ(Team_data[0].default_ship, 1);
	EXPECT_TRUE(Team_data[0].weapon_choices.empty());
}

TEST_F(MissionPlayersTest, RearmPoolFromLoadoutOrExplicit)
{
	// In the first case the loadout is copied without Torpedo, which may not be rearmed. In the
	// second, repeated Laser entries add up to 5 + 3 = 8, Missile keeps an entry of 0, and
	// Torpedo's 6 is forced to 0. In the third, the -1 takes away the 5 before it and leaves no
	// entry for Laser.
	struct {
		const char* support_keys; // in #Mission Info
		const char* pools;
		std::map<int, int> after;
	} cases[] = {
	    {"+Support Rearm Pool From Loadout: 1\n", "+Weaponry Pool: ( \"Laser\" 10 \"Missile\" 10 \"Torpedo\" 3 )\n",
	     {{0, 10}, {1, 10}}},
	    {"", "+Weaponry Pool: ( )\n+Support Rearm Pool: ( \"Laser\" 5 \"Laser\" 3 \"Missile\" 0 \"Torpedo\" 6 )\n",
	     {{0, 8}, {1, 0}, {2, 0}}},
	    {"", "+Weaponry Pool: ( )\n+Support Rearm Pool: ( \"Laser\" 5 \"Laser\" -1 )\n", {}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.pools);
		std::string text =
		    mission_with(Plain_briefing, std::string("#Players\n\n$Ship Choices: ( )\n") + c.pools + "\n");
		// 20 is the length of the "+Game Type Flags: 1" line with its newline. The line is put
		// back and the support keys follow it.
		text.replace(text.find("+Game Type Flags: 1\n"), 20, std::string("+Game Type Flags: 1\n") + c.support_keys);
		ASSERT_TRUE(load("m.vt2", text)) << (warnings.empty() ? "" : warnings[0]);
		const auto& pool = The_mission.support_ships.rearm_weapon_pool[0];
		// Each round loads into the same global mission, so the empty result of the last case also
		// shows that the pool of the case before it was cleared.
		EXPECT_EQ((std::map<int, int>(pool.begin(), pool.end())), c.after);
	}
}

} // namespace
} // namespace missiontest
