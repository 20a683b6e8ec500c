// The Campaign library, and the Mission library's mission loop, shudder and gravity.

#include "mission/mission_fixture.h"

#include "mission/campaign_fixture.h"
#include "gamesequence/gamesequence.h"
#include "mission/missioncampaign.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

#include <cstring>

namespace missiontest {
namespace {

using namespace scripting;

// Runs Lua against the campaign library ca and the mission library mn, then checks the answers,
// the reported errors and the engine globals they change, such as Campaign, The_mission, the
// shudder values and the event queue. The base fixture supplies the script session and the error
// recorder. ScriptCampaignTest adds a pilot and a game state machine, because a successful jump
// posts an event that the test reads back. Its SetUp runs the base first and its TearDown runs the
// base last, so the campaign is cleared while the script session still exists.
class ScriptLoopFixture : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		Script_system.Clear();
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		os::dialogs::set_lua_error_recorder(&errors);
	}
	void TearDown() override
	{
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
		MissionTest::TearDown();
	}
	void run(const std::string& code) { EXPECT_TRUE(Script_system.EvalString(code.c_str())) << code; }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	std::vector<std::string> errors;
};

class ScriptCampaignTest : public ScriptLoopFixture {
  protected:
	void SetUp() override
	{
		ScriptLoopFixture::SetUp();
		std::filesystem::create_directories(folder.file("data/players"));
		strcpy(pilot.callsign, "Tester");
		Player = &pilot;
	}
	void TearDown() override
	{
		mission_campaign_clear();
		// Player points at a member of this fixture and must not outlive it.
		Player = nullptr;
		ScriptLoopFixture::TearDown();
	}
	player pilot;
	test::ScopedStateMachine machine;
};

TEST_F(ScriptCampaignTest, MissionsByPositionJumpsAndCustomData)
{
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	put("c.vc2", campaigntest::campaign_text("C", {{"m1.vt2", ""}, {"m2.vt2", ""}, {"m3.vt2", ""}}));
	ASSERT_EQ(mission_campaign_load("c"), 0);
	strcpy(pilot.current_campaign, "c");
	Campaign.custom_data["key1"] = "one";

	// The index counts from 0, so 2 names the third mission, m3.vt2. The next checks go below the
	// range with -1 and just past it with 3, the number of missions.
	Campaign.next_mission = 2;
	EXPECT_EQ(str("ca.getNextMissionFilename()"), "m3.vt2");
	Campaign.next_mission = -1;
	EXPECT_EQ(str("ca.getNextMissionFilename()"), "nil");
	// Past the campaign's own missions there is nothing, whatever the list's capacity.
	Campaign.next_mission = 3;
	Campaign.prev_mission = 5;
	EXPECT_EQ(str("ca.getNextMissionFilename()"), "nil");
	EXPECT_EQ(str("ca.getPrevMissionFilename()"), "nil");

	EXPECT_EQ(str("ca.hasCustomData()"), "true");
	EXPECT_EQ(str("ca.CustomData.key1"), "one");
	run("ca.CustomData = {}");
	EXPECT_EQ(reported("Setting Custom Data is not supported"), 1);

	EXPECT_EQ(str("ca.jumpToMission('m9')"), "false");
	// Both jumps answer false, but the 64-character name is also reported as too long, whereas the
	// unknown m9 adds no such message.
	EXPECT_EQ(str("ca.jumpToMission(string.rep('m', 64))"), "false");
	EXPECT_EQ(reported("is too long"), 1);
	EXPECT_EQ(Campaign.num_missions_completed, 0) << "a failed jump changes nothing";
	// Empties the queue, so that the first event read after the jump is the jump's own.
	// gameseq_get_event gives a negative number once nothing is waiting.
	while (gameseq_get_event() >= 0) {
	}
	// The name is matched without its surrounding blanks and without regard to case, so this finds
	// m3.vt2. Missions 0 and 1 are passed over, which makes two completed missions and leaves
	// m2.vt2 as the previous one.
	EXPECT_EQ(str("ca.jumpToMission('  m3.VT2 ')"), "true");
	EXPECT_EQ(Campaign.num_missions_completed, 2);
	for (int i = 0; i < 2; ++i) {
		EXPECT_EQ(Campaign.missions[i].completed, 1) << i;
		EXPECT_TRUE(Campaign.missions[i].flags & CMISSION_FLAG_SKIPPED) << i;
	}
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_START_GAME);
	EXPECT_EQ(str("ca.getPrevMissionFilename()"), "m2.vt2");
	EXPECT_EQ(str("ca.jumpToMission()"), "nil");
}

TEST_F(ScriptCampaignTest, ValidNextMissionsWithoutACampaignAreEmpty)
{
	mission_campaign_clear();
	EXPECT_EQ(str("#ca.getValidNextMissions()"), "0");
	EXPECT_EQ(str("ca.hasCustomData()"), "false");
}

TEST_F(ScriptLoopFixture, ShudderPropertiesAndGravity)
{
	// Time goes in as seconds and is kept in milliseconds, 2 becoming 2000. Intensity is divided
	// by 100, 1440 becoming 14.4.
	EXPECT_EQ(str("mn.applyShudder(2, 1440)"), "true");
	EXPECT_FLOAT_EQ(Game_shudder_intensity, 14.4f);
	EXPECT_EQ(Game_shudder_total, 2000);
	EXPECT_NEAR(timestamp_until(Game_shudder_time), 2000, 50);
	// Multiplying the stored float by 100 again may land slightly off 1440, so the script rounds
	// before comparing.
	EXPECT_EQ(str("math.floor(mn.ShudderIntensity + 0.5)"), "1440");
	EXPECT_EQ(str("mn.applyShudder(-1, 5)"), "false");
	EXPECT_EQ(reported("Illegal shudder values given."), 1);

	// A negative decay time is reported and the length becomes 0 instead of keeping its 2000.
	run("mn.ShudderDecayTime = -1");
	EXPECT_EQ(reported("Illegal shudder decay time."), 1);
	EXPECT_EQ(Game_shudder_total, 0);
	// Setting the time left moves the end timestamp alone; the decay length stays at the 0 left by
	// the write above.
	run("mn.ShudderTimeLeft = 3 mn.ShudderPerpetual = true mn.ShudderEverywhere = true");
	EXPECT_NEAR(timestamp_until(Game_shudder_time), 3000, 50);
	EXPECT_EQ(Game_shudder_total, 0) << "the time left leaves the decay length";
	EXPECT_TRUE(Game_shudder_perpetual && Game_shudder_everywhere);
	// A negative intensity is raised to 0 without any message being checked.
	run("mn.ShudderIntensity = -4");
	EXPECT_EQ(Game_shudder_intensity, 0.0f);

	run("mn.MissionHUDTimerPadding = 12");
	EXPECT_EQ(The_mission.HUD_timer_padding, 12);

	The_mission.gravity = vmd_zero_vector;
	run("mn.Gravity = ba.createVector(0, -9.81, 0)");
	EXPECT_FLOAT_EQ(The_mission.gravity.xyz.y, -9.81f);
	EXPECT_EQ(str("mn.Gravity.y < -9"), "true");
	run("mn.Gravity = ba.createVector(0, 0, 0)");
	EXPECT_EQ(The_mission.gravity.xyz.y, 0.0f);
}

TEST_F(ScriptLoopFixture, StartingAndLoadingMissions)
{
	strcpy(Game_current_mission_filename, "foo.vt2");
	EXPECT_EQ(str("mn.getMissionFilename()"), "foo");
	EXPECT_EQ(str("mn.getSupportAllowed()"), "false") << "not in a mission";

	// With the recent list empty, MISSION_REPEAT has no mission to name and the start is refused.
	Num_recent_missions = 0;
	EXPECT_EQ(str("mn.startMission(MISSION_REPEAT)"), "false");
	EXPECT_EQ(str("mn.startMission('absent')"), "false") << "no such mission file";
	EXPECT_EQ(str("mn.startMission(string.rep('x', 40))"), "false");
	EXPECT_EQ(reported("is too long"), 1);

	EXPECT_EQ(str("mn.loadMission('absent')"), "false");
	EXPECT_EQ(Game_mode & GM_IN_MISSION, 0);

	// At the main menu a mission that exists starts, named without its extension.
	test::ScopedStateMachine machine;
	// The state change goes through the machine's run helper, because startMission is accepted
	// here from the main menu.
	test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	put("present.vt2", "");
	EXPECT_EQ(str("mn.startMission('present.vt2')"), "true");
	EXPECT_STREQ(Game_current_mission_filename, "present");
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_START_GAME);
	EXPECT_EQ(str("mn.startMission('present', false)"), "true");
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_START_GAME_QUICK);
	// The mode bits are set one at a time and taken back, so each refusal has a single cause. The
	// last check then finds no event, which shows that the refused starts posted nothing.
	Game_mode |= GM_IN_MISSION;
	EXPECT_EQ(str("mn.startMission('present')"), "false") << "not while a mission is loaded";
	Game_mode &= ~GM_IN_MISSION;
	Game_mode |= GM_MULTIPLAYER;
	EXPECT_EQ(str("mn.startMission('present')"), "false") << "nor in a multiplayer game";
	Game_mode &= ~GM_MULTIPLAYER;
	EXPECT_EQ(gameseq_get_event(), -1);
}

} // namespace
} // namespace missiontest
