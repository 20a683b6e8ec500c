// A mission that adds a nav point and carries its fighters: cycled to and flown on autopilot
// through the entry points the autopilot keys call.

#include "mission/mission_fixture.h"

#include "autopilot/autopilot.h"
#include "controlconfig/controlsconfig.h"
#include "io/keycontrol.h"
#include "mission/missiongoals.h"
#include "playerman/playercontrol.h"
#include "playerman/players.h"
#include "vantor2/vantor2.h"

namespace {

using namespace missiontest;

// The formula is true, so the event fires the first time it is evaluated. The path name must match
// the waypoint list the test adds, and waypoint 1 is the first on it.
const char* const Nav_event = R"(
$Formula: ( when
   ( true )
   ( add-nav-waypoint "Jump Point" "Jump Point Path" 1 )
   ( set-nav-carry "Alpha 1" "Alpha 2" )
)
+Name: Nav to the jump point
+Repeat Count: 1
+Interval: 1

)";

// Changes the first match alone. Missing text fails the test but returns the input unchanged, so
// the remaining steps still run.
std::string replaced(std::string text, const std::string& what, const std::string& with)
{
	const size_t at = text.find(what);
	EXPECT_NE(at, std::string::npos) << what;
	return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

class AutopilotMissionTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		saved_player_ = Player;
		Player = &pilot_;
	}
	void TearDown() override
	{
		// The run is ended while its nav points and the player are still there; the clearing below
		// would take them away.
		if (AutoPilotEngaged) {
			EndAutoPilot();
		}
		Navs.clear();
		CurrentNav = -1;
		Mission_events.clear();
		Mission_goals.clear();
		set_time_compression(1.0f, 0.0f);
		lock_time_compression(false);
		Player_use_ai = 0;
		Player_ai = nullptr;
		// Player points into this fixture until here, so it must be put back before pilot_ is
		// destroyed.
		Player = saved_player_;
		MissionTest::TearDown();
	}

	player pilot_;

  private:
	player* saved_player_ = nullptr;
};

TEST_F(AutopilotMissionTest, TheMissionsNavPointIsCycledToAndFlown)
{
	std::string text = mission_text(object_text(with({{"keys", "+Flags: ( \"player-start\" )"}})) +
	                                object_text(with({{"name", "Alpha 2"}, {"location", "-40, 0, -30"}})));
	// Each replacement relies on the section being empty in the generated mission: a heading
	// followed by a blank line.
	text = replaced(text, "#Players\n\n", "#Players\n\n$Starting Shipname: Alpha 1\n");
	text = replaced(text, "#Events\n\n", std::string("#Events\n") + Nav_event);
	text = replaced(text, "#Waypoints\n\n", "#Waypoints\n\n$Name: Jump Point Path\n$List: ( ( 0, 0, 9000 ) )\n\n");

	NavSystem_Init();
	ASSERT_TRUE(load("nav.vt2", text)) << (warnings.empty() ? "" : warnings[0]);
	ASSERT_NE(Player_obj, nullptr);
	EXPECT_FALSE(Sel_NextNav()) << "no point before the event has run";

	ASSERT_EQ(Mission_events.size(), 1u);
	frame(500);
	// Evaluates the event directly, so the nav point exists from here on.
	mission_process_event(0);
	ASSERT_EQ(Navs.size(), 1u);
	// The player's keys: Alt-N cycles to the point, Alt-A engages, and a second Alt-A ends it.
	control_config_common_init_bindings();
	button_function(NAV_CYCLE);
	EXPECT_EQ(CurrentNav, 0);
	EXPECT_EQ(DistanceTo(CurrentNav), 9000u);

	button_function(AUTO_PILOT_TOGGLE);
	ASSERT_TRUE(AutoPilotEngaged);
	button_function(AUTO_PILOT_TOGGLE);
	EXPECT_FALSE(AutoPilotEngaged) << "the autopilot may be interrupted";
	EXPECT_EQ(Player_use_ai, 0);
	button_function(AUTO_PILOT_TOGGLE);
	ASSERT_TRUE(AutoPilotEngaged);
	EXPECT_EQ(Player_use_ai, 1);
	const ship* wingman = live("Alpha 2");
	ASSERT_NE(wingman, nullptr);
	// Alpha 2 was put in the carry by the event, so engaging must give it the waypoint goal and
	// the group's speed cap.
	const ai_info& aip = Ai_info[wingman->ai_index];
	EXPECT_EQ(aip.goals[0].ai_mode, AI_GOAL_WAYPOINTS_ONCE);
	EXPECT_STREQ(aip.goals[0].target_name, "Jump Point Path");
	EXPECT_EQ(aip.waypoint_speed_cap, 50);

	Player_obj->pos = vm_vec_new(0, 0, 600);
	NavSystem_Do();
	// Time compression is held in 16.16 fixed point, so 2 * 65536 means double speed.
	EXPECT_EQ(Desired_time_compression, 2 * 65536) << "600 m flown of a 50 m/s group";
	// At 8200 of 9000 m, 800 m are left, which is under the 1000 m at which the run ends.
	Player_obj->pos = vm_vec_new(0, 0, 8200);
	NavSystem_Do();
	EXPECT_FALSE(AutoPilotEngaged) << "the group has arrived";
	EXPECT_TRUE(IsVisited("Jump Point"));
	EXPECT_EQ(Player_use_ai, 0);
}

} // namespace
