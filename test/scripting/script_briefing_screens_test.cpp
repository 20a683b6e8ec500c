// The briefing-stage script types and the campaign room, briefing and debriefing screen
// libraries over hand-made briefing, debriefing, fiction and campaign records.

#include "mission/mission_fixture.h"

#include "mission/campaign_fixture.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "missionui/fictionviewer.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missiondebrief.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "playerman/player.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "stats/medals.h"
#include "test_util.h"

#include <lua.hpp>

#include <cstring>

namespace missiontest {
namespace {

// Runs Lua snippets against the briefing, command briefing, debriefing, fiction, loop and campaign
// menu libraries and compares the answers with engine globals filled by hand. A test writes
// records such as Briefings[0], sends statements through run() and expressions through str(), and
// counts the messages the libraries raised with reported(). Those messages reach the fixture
// through a recorder that holds the address of errors, and Player points at the fixture's own
// pilot. TearDown therefore detaches both and puts the shared records back to blank values, so
// that a later test starts from empty briefings and no campaign.
class ScriptBriefingScreensTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		std::filesystem::create_directories(folder.file("data/players"));
		Script_system.Clear();
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		os::dialogs::set_lua_error_recorder(&errors);
		strcpy(pilot.callsign, "Tester");
		Player = &pilot;
	}
	void TearDown() override
	{
		// The recorder goes before the script state is cleared, so messages raised during the
		// clearing are not added to errors, and no pointer to this fixture outlives it.
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
		for (auto& b : Briefings) {
			b = briefing();
		}
		for (auto& c : Cmd_briefs) {
			c = cmd_brief();
		}
		for (auto& d : Debriefings) {
			d = debriefing();
		}
		Fiction_viewer_stages.clear();
		// The index is reset together with the emptied list, since an index of 0 would name a
		// stage that no longer exists.
		Fiction_viewer_active_stage = -1;
		Mission_goals.clear();
		Medals.clear();
		mission_campaign_clear();
		Player = nullptr;
		MissionTest::TearDown();
	}
	// Uses EXPECT rather than ASSERT, so a failing snippet is printed and the test carries on with
	// its later checks.
	void run(const std::string& code) { EXPECT_TRUE(Script_system.EvalString(code.c_str())) << code; }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts messages that contain the text, one per message however often it occurs in it. The
	// list grows through a whole test, so a repeated message is expected as 1 and later as 2.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// Parses the text as if it were a table file and returns the resulting expression's node,
	// which is what a stage's formula field holds. The text has to be loaded first because
	// get_sexp_main reads from the current parse position.
	static int formula(const std::string& text)
	{
		load_table_text(text, "formula.vt2");
		return get_sexp_main();
	}

	player pilot;
	std::vector<std::string> errors;
};

void brief_stage_of(brief_stage& s, const char* text, const char* voice, int flags)
{
	s.text = text;
	strcpy(s.voice, voice);
	s.flags = flags;
}

TEST_F(ScriptBriefingScreensTest, BriefingStagesCountFromOneAndReportPositionsOutside)
{
	// The engine counts stages from 0 and Lua from 1, so stages[2] is read as b[3]. The three flag
	// sets cover no cut, a forward cut alone and both cuts.
	Briefings[0].num_stages = 3;
	brief_stage_of(Briefings[0].stages[0], "Hold the line.", "b1.wav", 0);
	brief_stage_of(Briefings[0].stages[1], "Intercept Beta.", "b2.wav", BS_FORWARD_CUT);
	brief_stage_of(Briefings[0].stages[2], "Return.", "b3.wav", BS_FORWARD_CUT | BS_BACKWARD_CUT);
	run("b = ui.Briefing.getBriefing()");
	EXPECT_EQ(str("#b"), "3");
	EXPECT_EQ(str("b[0]"), "nil");
	EXPECT_EQ(reported("Invalid index 0, only have 3 entries."), 1);
	EXPECT_EQ(str("b[4]"), "nil");
	EXPECT_EQ(reported("Invalid index 4, only have 3 entries."), 1);
	EXPECT_EQ(str("b[1].Text .. '|' .. b[3].Text .. '|' .. b[2].AudioFilename"), "Hold the line.|Return.|b2.wav");

	const struct {
		int stage;
		const char* cuts;
	} cases[] = {{1, "false false"}, {2, "true false"}, {3, "true true"}};
	// The inner tostring calls are needed because Lua's .. operator does not join booleans. Stage
	// 2 carries BS_FORWARD_CUT alone and so must read "true false".
	for (const auto& c : cases) {
		const std::string s = "b[" + std::to_string(c.stage) + "]";
		EXPECT_EQ(str("tostring(" + s + ".hasForwardCut) .. ' ' .. tostring(" + s + ".hasBackwardCut)"), c.cuts)
		    << "stage " << c.stage;
	}

	// Stages only read: an assignment is reported and changes nothing.
	run("b[1].Text = 'changed'");
	EXPECT_EQ(reported("This property is read only."), 1);
	EXPECT_EQ(Briefings[0].stages[0].text, "Hold the line.");

	// A list handle is valid whatever it indexes; one past the briefings has no length.
	scripting::ade_set_args(Script_system.GetLuaSession(), "o", scripting::api::l_Brief.Set(5));
	// ade_set_args leaves the new handle on top of the Lua stack, and lua_setglobal pops it into
	// the global. Index 5 is chosen to lie past the briefing array.
	lua_setglobal(Script_system.GetLuaSession(), "far");
	EXPECT_EQ(str("far:isValid()"), "true");
	EXPECT_EQ(str("#far"), "nil");
}

TEST_F(ScriptBriefingScreensTest, CommandBriefingAndRedAlertStages)
{
	run("cb = ui.CommandBriefing.getCmdBriefing()");
	EXPECT_EQ(str("#cb"), "0");
	EXPECT_EQ(str("cb[1]"), "nil");
	EXPECT_EQ(reported("Invalid index 1, only have 0 entries."), 1);
	EXPECT_EQ(str("ui.RedAlert.getRedAlert()"), "nil") << "no briefing stage to show";

	// The handle cb was taken while there were no stages. It is not fetched again, which shows
	// that it reads the engine's record at each access instead of a snapshot.
	Cmd_briefs[0].num_stages = 1;
	Cmd_briefs[0].stage[0].text = "Orders.";
	strcpy(Cmd_briefs[0].stage[0].ani_filename, "cb_anim");
	strcpy(Cmd_briefs[0].stage[0].wave_filename, "cb1.wav");
	EXPECT_EQ(str("cb[1].Text .. '|' .. cb[1].AniFilename .. '|' .. cb[1].AudioFilename"), "Orders.|cb_anim|cb1.wav");

	Briefings[0].num_stages = 1;
	brief_stage_of(Briefings[0].stages[0], "Red alert!", "ra.wav", 0);
	run("ra = ui.RedAlert.getRedAlert()");
	EXPECT_EQ(str("ra.Text .. '|' .. ra.AudioFilename"), "Red alert!|ra.wav");
}

TEST_F(ScriptBriefingScreensTest, DebriefingStagesEvaluateTheirFormulaAtEachCheck)
{
	Debriefings[0].num_stages = 2;
	Debriefings[0].stages[0].formula = formula("( true )");
	Debriefings[0].stages[0].text = "Well done.";
	Debriefings[0].stages[0].recommendation_text = "Keep it up.";
	strcpy(Debriefings[0].stages[0].voice, "d1.wav");
	Debriefings[0].stages[1].formula = formula("( false )");
	run("d = ui.Debriefing.getDebriefing()");
	EXPECT_EQ(str("#d"), "2");
	EXPECT_EQ(str("d[1]:checkVisible()"), "true");
	EXPECT_EQ(str("d[1]:checkVisible()"), "true") << "a second check evaluates again";
	EXPECT_EQ(str("d[2]:checkVisible()"), "false");
	EXPECT_EQ(str("d[1].Text .. '|' .. d[1].Recommendation .. '|' .. d[1].AudioFilename"),
	          "Well done.|Keep it up.|d1.wav");
	EXPECT_EQ(str("d[3]"), "nil");
	EXPECT_EQ(reported("Invalid index 3, only have 2 entries."), 1);
	// Called with a dot, the method receives 5 where its stage handle belongs. It must answer
	// false instead of stopping the script.
	EXPECT_EQ(str("d[1].checkVisible(5)"), "false") << "no stage to check";
}

TEST_F(ScriptBriefingScreensTest, LoopOfferAndFictionReadTheCampaignAndViewer)
{
	Campaign.num_missions = 2;
	Campaign.missions.resize(2);
	Campaign.missions[0].mission_branch_desc = "Strike the supply run.";
	Campaign.missions[0].mission_branch_brief_anim = "loop_anim";
	Campaign.current_mission = 0;
	EXPECT_EQ(str("ui.LoopBrief.getLoopBrief().Text"), "Strike the supply run.");
	EXPECT_EQ(str("ui.LoopBrief.getLoopBrief().AniFilename"), "loop_anim");
	EXPECT_EQ(str("ui.LoopBrief.getLoopBrief().AudioFilename"), "nil");
	Campaign.current_mission = 1;
	EXPECT_EQ(str("ui.LoopBrief.getLoopBrief().Text"), "nil") << "a mission without a loop";
	// Without a current mission the library still returns an object, but one whose isValid() is
	// false, unlike the briefing lists, which give nil for a bad position.
	Campaign.current_mission = -1;
	EXPECT_EQ(str("ui.LoopBrief.getLoopBrief():isValid()"), "false");
	// This handle is made while there is no current mission and dropped after one has been set, so
	// its creation and its release see different campaign states. Passing means that both snippets
	// run without a script error.
	run("kept = ui.LoopBrief.getLoopBrief()");
	Campaign.current_mission = 1;
	run("kept = nil");

	EXPECT_EQ(str("ui.FictionViewer.getFiction()"), "nil");
	fiction_viewer_stage stage;
	strcpy(stage.story_filename, "story.txt");
	strcpy(stage.font_filename, "font01.vf");
	Fiction_viewer_stages.push_back(stage);
	Fiction_viewer_active_stage = 0;
	run("f = ui.FictionViewer.getFiction()");
	// The expected text ends in a bar because no voice file was set: the field reads as empty
	// text. A nil there would make the joining fail.
	EXPECT_EQ(str("f.TextFile .. '|' .. f.FontFile .. '|' .. f.VoiceFile"), "story.txt|font01.vf|");
	// A handle kept past its list reads nothing rather than past the end.
	Fiction_viewer_stages.clear();
	EXPECT_EQ(str("f.TextFile"), "nil");
}

TEST_F(ScriptBriefingScreensTest, BriefingMapAndStageEntriesCheckTheirArguments)
{
	run("ui.Briefing.runBriefingStageHook(1)");
	EXPECT_EQ(reported("Bad arguments given to ui.runBriefingStageHook!"), 1);
	run("ui.Briefing.drawBriefingMap(5)");
	EXPECT_EQ(reported("X and Y coordinates not provided!"), 1);
	// Shares its message with drawBriefingMap above, which is why the count expected next is 2.
	EXPECT_EQ(str("ui.Briefing.checkStageIcons(5)"), "nil");
	EXPECT_EQ(reported("X and Y coordinates not provided!"), 2);

	// Without its initialisation the briefing draws nothing, but the map takes the rectangle.
	bscreen = brief_screen();
	// With no size given the map is 888 by 371, so the corner (10, 20) leads to x2 = 898 and y2 =
	// 391. The rectangle is stored before the missing initialisation stops the drawing.
	run("ui.Briefing.drawBriefingMap(10, 20)");
	EXPECT_EQ(bscreen.map_x1, 10);
	EXPECT_EQ(bscreen.map_x2, 10 + 888);
	EXPECT_EQ(bscreen.map_y1, 20);
	EXPECT_EQ(bscreen.map_y2, 20 + 371);
	EXPECT_EQ(bscreen.resize, GR_RESIZE_NONE);
	EXPECT_EQ(reported("The briefing is not initialized"), 1);
	run("ui.Briefing.callNextMapStage()");
	EXPECT_EQ(reported("The briefing is not initialized"), 2);
	// An explicit width and height replace the default size: 1 + 300 = 301 and 2 + 100 = 102.
	run("ui.Briefing.drawBriefingMap(1, 2, 300, 100)");
	EXPECT_EQ(bscreen.map_x2, 301);
	EXPECT_EQ(bscreen.map_y2, 102);

	EXPECT_EQ(str("ui.Briefing.renderBriefingModel('none.qmf', 1, ba.createVector(0, 0, 0), 100, 10, 50, 60)"),
	          "false")
	    << "X2 before X1";

	// Two goals make positions 1 and 2 valid. Positions 0 and 3 return invalid handles here, not
	// nil.
	Mission_goals.resize(2);
	EXPECT_EQ(str("#ui.Briefing.Objectives"), "2");
	EXPECT_EQ(str("ui.Briefing.Objectives[0]:isValid()"), "false");
	EXPECT_EQ(str("ui.Briefing.Objectives[3]:isValid()"), "false");
	EXPECT_EQ(str("ui.Briefing.Objectives[1]:isValid()"), "true");
}

TEST_F(ScriptBriefingScreensTest, DebriefingAwardsSkipsAndTheOrderOfItsEntries)
{
	medal_stuff star;
	strcpy(star.name, "Star");
	strcpy(star.debrief_bitmap, "star##");
	star.num_versions = 2;
	Medals.push_back(star);
	// -1 stands for nothing earned; 0 would already name the first medal in Medals.
	pilot.stats.m_medal_earned = -1;
	pilot.stats.m_promotion_earned = -1;
	EXPECT_EQ(str("ui.Debriefing.getEarnedMedal()"), "nil");
	EXPECT_EQ(str("ui.Debriefing.getEarnedPromotion()"), "nil");
	EXPECT_EQ(str("ui.Debriefing.getEarnedBadge()"), "nil");
	// Earned for the third time with two variants: the last variant.
	pilot.stats.m_medal_earned = 0;
	pilot.stats.medal_counts = {3};
	run("name, bitmap = ui.Debriefing.getEarnedMedal()");
	EXPECT_EQ(str("name"), "Star");
	// The ## in the bitmap name becomes a two-digit variant counted from 00. A count of 3 would
	// pass the two variants, so the number is held at 01. Either file name form is accepted, with
	// or without the 2_ prefix.
	const std::string bitmap = str("bitmap");
	EXPECT_TRUE(bitmap == "star01" || bitmap == "2_star01") << bitmap;

	pilot.flags |= PLAYER_FLAGS_PROMOTED;
	run("ui.Debriefing.clearMissionStats()");
	EXPECT_EQ(pilot.stats.m_medal_earned, -1);
	EXPECT_EQ(pilot.flags & PLAYER_FLAGS_PROMOTED, 0);

	// The two calls sit on either side of the limit: four failures do not allow skipping, the
	// fifth does.
	pilot.failures_this_session = 4;
	EXPECT_EQ(str("ui.Debriefing.canSkip()"), "false");
	pilot.failures_this_session = 5;
	EXPECT_EQ(str("ui.Debriefing.canSkip()"), "true");
	EXPECT_EQ(str("ui.Debriefing.getTraitor()"), "nil");

	// Accepting or replaying a debriefing that was never initialised is refused, not closed twice.
	ASSERT_FALSE(Debrief_inited);
	run("ui.Debriefing.acceptMission(false)");
	run("ui.Debriefing.replayMission(false)");
	EXPECT_EQ(reported("the debriefing is not initialized"), 2);
}

TEST_F(ScriptBriefingScreensTest, LoopChoiceAndStepsBackThroughTheCampaign)
{
	Game_mode = GM_NORMAL;
	EXPECT_EQ(str("ui.RedAlert.replayPreviousMission()"), "false") << "outside a campaign";

	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	strcpy(Campaign.filename, "loops");
	Campaign.num_missions = 3;
	Campaign.missions.resize(3);
	// Mission 0 has been flown, 1 would follow and 2 is the loop. Taking the loop must save 1 as
	// the re-entry point before 2 replaces it as the next mission, or the way back to the main
	// line would be lost.
	Campaign.current_mission = 0;
	Campaign.next_mission = 1;
	Campaign.loop_mission = 2;
	run("ui.LoopBrief.setLoopChoice(true)");
	EXPECT_EQ(Campaign.loop_enabled, 1);
	EXPECT_EQ(Campaign.loop_reentry, 1) << "the former next mission";
	EXPECT_EQ(Campaign.next_mission, 2) << "the loop mission is flown next";
	EXPECT_EQ(Campaign.prev_mission, 0) << "the mission is finished";
	EXPECT_EQ(Campaign.missions[0].completed, 1);
}

// Adds nothing to the fixture; it gives the campaign menu tests a suite name of their own.
class ScriptCampaignMenuTest : public ScriptBriefingScreensTest {};

TEST_F(ScriptCampaignMenuTest, TheListIsHandedOutOnceWithADescriptionForEveryCampaign)
{
	put("alpha.vc2", campaigntest::campaign_text("Alpha", {{"a1.vt2", ""}}, "+Description:\nFirst.\n$end_multi_text\n"));
	put("beta.vc2", campaigntest::campaign_text("Beta", {{"b1.vt2", ""}}));
	strcpy(pilot.current_campaign, "alpha");
	run("loaded = ui.CampaignMenu.loadCampaignList()");
	EXPECT_EQ(str("loaded"), "true");
	// The three lists run in parallel, so one position describes one campaign. Beta has no
	// description and still gets an empty entry, which keeps the lists equally long; the brackets
	// below make that empty text visible.
	run("names, files, descs = ui.CampaignMenu.getCampaignList()");
	EXPECT_EQ(str("#names .. ' ' .. #files .. ' ' .. #descs"), "2 2 2");
	EXPECT_EQ(str("names[1] .. '|' .. files[1] .. '|' .. descs[1]"), "Alpha|alpha|First.");
	EXPECT_EQ(str("names[2] .. '|' .. files[2] .. '|[' .. descs[2] .. ']'"), "Beta|beta|[]");
	run("names, files, descs = ui.CampaignMenu.getCampaignList()");
	EXPECT_EQ(str("#names .. ' ' .. #files .. ' ' .. #descs"), "0 0 0") << "the list was handed out";

	EXPECT_EQ(str("ui.CampaignMenu.selectCampaign()"), "false");
	EXPECT_EQ(str("ui.CampaignMenu.selectCampaign('alpha')"), "true") << "the loaded one: nothing changes";
	EXPECT_STREQ(Campaign.filename, "alpha");
	EXPECT_EQ(str("ui.CampaignMenu.selectCampaign('beta')"), "true");
	EXPECT_STREQ(pilot.current_campaign, "beta");
	EXPECT_EQ(str("ui.CampaignMenu.resetCampaign()"), "false");

	// A pilot whose campaign cannot load is told so.
	strcpy(pilot.current_campaign, "missing");
	// The selection above left a campaign loaded. Clearing it means the next call has to load the
	// one named by the pilot.
	mission_campaign_clear();
	EXPECT_EQ(str("ui.CampaignMenu.loadCampaignList()"), "false");
}

} // namespace
} // namespace missiontest
