// Navigation points and the autopilot: selection, ships that vanish, visits, linking, the checks,
// the time-compression ramp and the jump ahead.

#include "ai/ai_fixture.h"

#include <climits>

#include "ai/aigoals.h"
#include "asteroid/asteroid.h"
#include "autopilot/autopilot.h"
#include "cmdline/cmdline.h"
#include "mission/missionmessage.h"
#include "object/waypoint.h"
#include "playerman/playercontrol.h"
#include "playerman/players.h"

namespace {

// Runs the autopilot on a player ship standing at the origin. The player pointers, messages, nav
// points and time compression are globals, so they are saved or reset around a test.
class AutopilotTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		saved_player_ = Player;
		Player = &pilot_;
		saved_messages_ = Messages;
		saved_num_messages_ = Num_messages;
		// Also reloads the settings, so a value a test changed, such as AutopilotMinEnemyDistance,
		// does not carry over into the next.
		NavSystem_Init();
		player_ = create(0, "Alpha 1", vmd_zero_vector);
		Player_obj = player_;
		Player_ship = &ship_of_obj(player_);
		Player_ai = &ai_of(player_);
		player_->flags.set(Object::Object_Flags::Player_ship);
		// Being carried makes the player's own ship count towards the group's speed cap.
		Player_ship->flags.set(Ship::Ship_Flags::Navpoint_carry);
		Player_ship->team = 0;
	}
	void TearDown() override
	{
		// Ends the run before the nav points and Player_ai it works with are taken away.
		if (AutoPilotEngaged) {
			EndAutoPilot();
		}
		Navs.clear();
		CurrentNav = -1;
		Waypoint_lists.clear();
		The_mission.flags.reset();
		Messages = saved_messages_;
		Num_messages = saved_num_messages_;
		set_time_compression(1.0f, 0.0f);
		lock_time_compression(false);
		Player_ai = nullptr;
		Player = saved_player_;
		AiShipTest::TearDown();
	}

	// A waypoint nav point dist metres ahead of the player, selected.
	void nav_ahead(float dist, const char* name = "Nav 1")
	{
		// The path shares the point's name, which is why the goal checks compare target_name with
		// "Nav 1". To call this twice in a test, clear Navs, CurrentNav and Waypoint_lists in
		// between.
		waypoint_add_list(name, {vm_vec_new(0.0f, 0.0f, dist)});
		ASSERT_TRUE(AddNav_Waypoint(name, name, 1, 0));
		SelectNav(name);
	}

	// The text of the last autopilot message, empty when none was sent.
	static std::string autopilot_message()
	{
		// Returns the first entry with this name, which is the latest text because a new autopilot
		// message takes the old one's place.
		for (int i = 0; i < Num_messages; ++i) {
			if (!strcmp(Messages[i].name, "autopilot builtin message")) {
				return Messages[i].message;
			}
		}
		return "";
	}

	// Converts from 16.16 fixed point: 131072 gives 2.0.
	static float compression() { return static_cast<float>(Desired_time_compression) / 65536.0f; }

	player pilot_;
	object* player_ = nullptr;

  private:
	player* saved_player_ = nullptr;
	TQX_vector<MissionMessage> saved_messages_;
	int saved_num_messages_ = 0;
};

TEST_F(AutopilotTest, CyclingSkipsHiddenPointsAndWrapsAround)
{
	waypoint_add_list("Path", {vm_vec_new(0, 0, 5000), vm_vec_new(0, 0, 6000), vm_vec_new(0, 0, 7000)});
	ASSERT_TRUE(AddNav_Waypoint("A", "Path", 1, 0));
	ASSERT_TRUE(AddNav_Waypoint("B", "Path", 2, NP_HIDDEN));
	ASSERT_TRUE(AddNav_Waypoint("C", "Path", 0, 0));
	EXPECT_EQ(Navs[2].waypoint_num, 1) << "position 0 counts as the first waypoint";

	// With nothing selected, cycling starts at index 0; it then passes over hidden B at 1 to reach
	// 2, and wraps back to 0.
	EXPECT_TRUE(Sel_NextNav());
	EXPECT_EQ(CurrentNav, 0);
	EXPECT_TRUE(Sel_NextNav());
	EXPECT_EQ(CurrentNav, 2);
	EXPECT_TRUE(Sel_NextNav());
	EXPECT_EQ(CurrentNav, 0);

	SelectNav("B");
	EXPECT_EQ(CurrentNav, 0) << "a hidden point is never selected";
	// The lower-case name finds "B", so lookups ignore case.
	Nav_UnSet_Hidden("b");
	SelectNav("b");
	EXPECT_EQ(CurrentNav, 1);

	// Three slots are taken, so the last three adds of this loop are refused. The repeated name is
	// no obstacle.
	for (int i = 0; i < MAX_NAVPOINTS; ++i) {
		AddNav_Waypoint("More", "Path", 1, 0);
	}
	EXPECT_EQ(Navs.size(), static_cast<size_t>(MAX_NAVPOINTS));
	EXPECT_FALSE(AddNav_Waypoint("Ninth", "Path", 1, 0)) << "no free slot";
	// MAX_NAVPOINTS is one past the last valid index. A bad index gives the largest distance, or
	// "not visited", instead of reading outside the list.
	EXPECT_EQ(DistanceTo(MAX_NAVPOINTS), UINT_MAX);
	EXPECT_FALSE(IsVisited(-1));
}

TEST_F(AutopilotTest, DeletingMovesTheSelectionOrEndsTheAutopilot)
{
	waypoint_add_list("Path", {vm_vec_new(0, 0, 50000)});
	for (const char* name : {"A", "B", "C", "D"}) {
		AddNav_Waypoint(name, "Path", 1, 0);
	}
	SelectNav("D");
	ASSERT_TRUE(StartAutopilot());
	// Removing index 1 shifts D from 3 to 2, so CurrentNav must drop by one to stay on the same
	// point without disturbing the run.
	EXPECT_TRUE(DelNavPoint("B"));
	EXPECT_EQ(CurrentNav, 2) << "the selection follows its point down";
	EXPECT_TRUE(AutoPilotEngaged);
	EXPECT_STREQ(Navs[static_cast<size_t>(CurrentNav)].m_NavName, "D");

	EXPECT_TRUE(DelNavPoint("D"));
	EXPECT_EQ(CurrentNav, -1);
	EXPECT_FALSE(AutoPilotEngaged) << "losing the selected point ends the autopilot";
	EXPECT_EQ(Player_use_ai, 0);
	EXPECT_FALSE(Time_compression_locked);
	EXPECT_FALSE(DelNavPoint("Nowhere"));
}

TEST_F(AutopilotTest, AShipPointStandsOnlyWhereItsShipLives)
{
	os::dialogs::set_warning_recorder(&warnings);
	EXPECT_FALSE(AddNav_Ship("Ghost", "Nobody", 0)) << "a point for a ship not in the mission is refused";
	EXPECT_TRUE(Navs.empty());
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("'Nobody'"), std::string::npos);
	os::dialogs::set_warning_recorder(nullptr);

	object* escort = create(0, "Escort", vm_vec_new(0, 0, 3000));
	ASSERT_TRUE(AddNav_Ship("Follow", "Escort", 0));
	// Unlike a ship point, a waypoint point is accepted before its target exists. Until then it
	// has no position and cannot be flown to.
	ASSERT_TRUE(AddNav_Waypoint("Later", "No such path", 1, 0));
	EXPECT_EQ(DistanceTo("Follow"), 3000u);
	EXPECT_EQ(DistanceTo("Later"), UINT_MAX) << "a point on a path that does not exist stands nowhere";
	SelectNav("Later");
	EXPECT_FALSE(CanAutopilot());
	SelectNav("Follow");

	// Follow is at index 0 and selected. Dropping it clears the selection, and Later moves down
	// into its slot.
	escort->flags.set(Object::Object_Flags::Should_be_dead);
	NavSystem_Do();
	ASSERT_EQ(Navs.size(), 1u) << "the dead ship's point is gone within the frame";
	EXPECT_STREQ(Navs[0].m_NavName, "Later");
	EXPECT_EQ(CurrentNav, -1);

	// An object slot freed and taken by another object does not carry the point over.
	object* other = create(0, "Other", vm_vec_new(0, 0, 2000));
	ASSERT_TRUE(AddNav_Ship("Other", "Other", 0));
	ASSERT_EQ(DistanceTo("Other"), 2000u);
	// A new signature at the same index looks just like a slot reused by another object. The
	// position is refused at once, while the point itself stays listed until NavSystem_Do() runs.
	++other->signature;
	EXPECT_FALSE(Navs[1].HasPosition());
	EXPECT_EQ(DistanceTo("Other"), UINT_MAX);
	NavSystem_Do();
	EXPECT_EQ(FindNav("Other"), -1) << "and is dropped";
}

TEST_F(AutopilotTest, PassingWithin999MetresMarksAPointVisited)
{
	// The player stands at the origin, so the points are 999 m ahead and 1000 m behind; the limit
	// is strictly less than 1000.
	waypoint_add_list("Path", {vm_vec_new(0, 0, 999), vm_vec_new(0, 0, -1000)});
	AddNav_Waypoint("Near", "Path", 1, 0);
	AddNav_Waypoint("Edge", "Path", 2, 0);
	NavSystem_Do();
	EXPECT_TRUE(IsVisited("Near")) << "selected or not";
	EXPECT_FALSE(IsVisited("Edge")) << "1000 m is not within reach";
}

TEST_F(AutopilotTest, AShipNeedingALinkJoinsWithinTheLinkDistancePlusItsRadius)
{
	object* far_ship = create(0, "Far", vm_vec_new(0, 0, 1200));
	// The centre at 1200 m is beyond the link distance of 1000, but 1000 + 250 = 1250 takes the
	// ship in. Linking swaps the needs-link flag for the carry flag.
	far_ship->radius = 250.0f;
	ship_of_obj(far_ship).flags.set(Ship::Ship_Flags::Navpoint_needslink);
	NavSystem_Do();
	EXPECT_TRUE(ship_of_obj(far_ship).flags[Ship::Ship_Flags::Navpoint_carry]);
	EXPECT_FALSE(ship_of_obj(far_ship).flags[Ship::Ship_Flags::Navpoint_needslink]);
	EXPECT_EQ(autopilot_message(), "Autopilot Linked");
}

TEST_F(AutopilotTest, ChecksRefuseInOrderAndSayWhy)
{
	EXPECT_FALSE(CanAutopilot(true));
	EXPECT_EQ(autopilot_message(), "Cannot engage autopilot, no navpoint selected.");

	nav_ahead(900.0f);
	EXPECT_FALSE(CanAutopilot(true));
	EXPECT_EQ(autopilot_message(), "Cannot engage autopilot: waypoint too close.");
	// The second call to nav_ahead() reuses the name "Nav 1", so the old point and path must go
	// first.
	Navs.clear();
	CurrentNav = -1;
	Waypoint_lists.clear();
	nav_ahead(20000.0f);
	EXPECT_TRUE(CanAutopilot(true));

	// At 4000 m the hostile is within the 5000 m limit of the player. Measured from 12000 it is
	// 8000 m away, so the same check passes.
	object* hostile = create(0, "Hostile", vm_vec_new(0, 0, 4000));
	ship_of_obj(hostile).team = 1;
	EXPECT_FALSE(CanAutopilot(true));
	EXPECT_EQ(autopilot_message(), "Cannot engage autopilot: hostile craft near.");
	EXPECT_TRUE(CanAutopilot(vm_vec_new(0, 0, 12000), false)) << "the test is made where the group would be";
	AutopilotMinEnemyDistance = 0;
	EXPECT_TRUE(CanAutopilot()) << "0 switches the hostile test off";

	// The asteroid borrows the player's own object, which puts the hazard at distance zero. The
	// hostile test is off by now, so the refusal can come from the asteroid.
	Asteroids[3].flags = AF_USED;
	Asteroids[3].objnum = OBJ_INDEX(player_);
	EXPECT_FALSE(CanAutopilot(true));
	EXPECT_EQ(autopilot_message(), "Cannot engage autopilot: Hazard Near");
	// The asteroid array is global, so the slot is emptied for later tests.
	Asteroids[3] = asteroid();
}

TEST_F(AutopilotTest, CompressionRampsUpWithDistanceFlownAndDownWithDistanceLeft)
{
	nav_ahead(40000.0f);
	ASSERT_TRUE(StartAutopilot());
	EXPECT_TRUE(Time_compression_locked);
	EXPECT_EQ(Player_use_ai, 1);
	EXPECT_EQ(Player_ai->waypoint_speed_cap, 50) << "the slowest carried ship sets the cap";
	EXPECT_EQ(compression(), 1.0f);

	// A position along one continuous run and the compression expected there; the rows must stay
	// in ascending order.
	struct step {
		float flown;
		float expected;
	};
	// The first seven rows climb with distance flown, doubling from 2 at 400 m to 64 at 3000 m.
	// The later rows depend on what is left of 40000 m: 7001 m still gives 64, 7000 gives 32, 4999
	// gives 16, 3999 gives 8, 2999 gives 4 and 1999 gives 2.
	const step steps[] = {
	    {399, 1},   {400, 2},   {800, 4},   {1200, 8},  {1600, 16}, {2000, 32}, {3000, 64},
	    {20000, 64}, {32999, 64}, {33000, 32}, {35001, 16}, {36001, 8}, {37001, 4}, {38001, 2},
	    {38900, 2},
	};
	for (const step& s : steps) {
		SCOPED_TRACE(s.flown);
		player_->pos = vm_vec_new(0, 0, s.flown);
		NavSystem_Do();
		ASSERT_TRUE(AutoPilotEngaged);
		EXPECT_EQ(compression(), s.expected);
	}
	// 999 m remain, just inside the arrival distance.
	player_->pos = vm_vec_new(0, 0, 39001);
	NavSystem_Do();
	EXPECT_FALSE(AutoPilotEngaged) << "the run ends within 1000 m of the point";
	EXPECT_EQ(compression(), 1.0f);
	EXPECT_FALSE(Time_compression_locked);
}

TEST_F(AutopilotTest, CarriedShipsGetTheGoalAndLoseItAtTheEnd)
{
	object* wingman = create(0, "Wingman", vm_vec_new(100, 0, 0));
	ship_of_obj(wingman).flags.set(Ship::Ship_Flags::Navpoint_carry);
	Ship_info.resize(2);
	fighter(Ship_info[1], "Slow");
	// At 30 this class is slower than the others at 50, so the whole group must be capped at 30.
	Ship_info[1].max_vel = vm_vec_new(0, 0, 30);
	object* slow = create(1, "Slow", vm_vec_new(-100, 0, 0));
	ship_of_obj(slow).flags.set(Ship::Ship_Flags::Navpoint_carry);
	nav_ahead(30000.0f);

	ASSERT_TRUE(StartAutopilot());
	EXPECT_EQ(Autopilot_flight_leader, player_) << "without a wing the player leads";
	for (object* o : {wingman, slow}) {
		const ai_info& aip = ai_of(o);
		EXPECT_EQ(aip.waypoint_speed_cap, 30);
		EXPECT_EQ(aip.goals[0].ai_mode, AI_GOAL_WAYPOINTS_ONCE);
		EXPECT_STREQ(aip.goals[0].target_name, "Nav 1");
	}
	EndAutoPilot();
	for (object* o : {wingman, slow}) {
		const ai_info& aip = ai_of(o);
		// A cap of -1 means no limit, so the ships are free to fly at their own speed again.
		EXPECT_EQ(aip.waypoint_speed_cap, -1);
		EXPECT_EQ(ai_goal_num(aip.goals), 0) << "the autopilot's goal is taken back";
	}
}

TEST_F(AutopilotTest, ABusySupportShipKeepsTheAutopilotOff)
{
	Ship_info.resize(2);
	fighter(Ship_info[1], "Support");
	Ship_info[1].flags.set(Ship::Info_Flags::Support);
	object* support = create(1, "Support", vm_vec_new(0, 0, 500));
	// The goal alone marks the support ship as busy; no repair has to be under way.
	ai_of(support).goals[0].ai_mode = AI_GOAL_REARM_REPAIR;
	nav_ahead(30000.0f);
	EXPECT_FALSE(StartAutopilot());
	EXPECT_EQ(autopilot_message(), "Cannot engage autopilot: Support Ship is rearming or repairing a ship");

	// Without goals the ship is idle. Trying to engage orders it to warp out, yet still fails
	// because the ship is present at that moment.
	ai_clear_ship_goals(&ai_of(support));
	EXPECT_FALSE(StartAutopilot()) << "an idle one is sent away, but is still there";
	EXPECT_EQ(ai_of(support).goals[0].ai_mode, AI_GOAL_WARP);
	EXPECT_FALSE(AutoPilotEngaged);
}

TEST_F(AutopilotTest, TheJumpStopsShortOfThePointInQuarterKilometreSteps)
{
	object* wingman = create(0, "Wingman", vm_vec_new(100, 0, 0));
	ship_of_obj(wingman).flags.set(Ship::Ship_Flags::Navpoint_carry);
	nav_ahead(10100.0f);
	ASSERT_TRUE(StartAutopilot());
	// Jumps in 250 m steps: 9000 leaves 1100 m to go, which is too far, and 9250 leaves 850, so it
	// stops there. The wingman keeps its 100 m sideways offset.
	nav_warp(false);
	EXPECT_NEAR(player_->pos.xyz.z, 9250.0f, 0.01f) << "the first step less than 1000 m from the point";
	EXPECT_NEAR(wingman->pos.xyz.z, 9250.0f, 0.01f) << "the group moves together";
	EXPECT_NEAR(wingman->pos.xyz.x, 100.0f, 0.01f);
	EXPECT_NEAR(player_->phys_info.vel.xyz.z, 50.0f, 0.01f);
}

TEST_F(AutopilotTest, TheCinematicLinesWingLeadersUpBesideTheFlightLeader)
{
	The_mission.flags.set(Mission::Mission_Flags::Use_ap_cinematics);
	std::vector<object*> leaders;
	for (int w = 0; w < 3; ++w) {
		const std::string name = "Wing " + std::to_string(w);
		// The leaders start 500, 1000 and 1500 m behind the player, so reaching z 0 shows that
		// they were moved.
		object* o = create(0, name.c_str(), vm_vec_new(0, 0, -500.0f * static_cast<float>(w + 1)));
		const int wingnum = Num_wings++;
		wing& wg = Wings[wingnum];
		strcpy_s(wg.name, name.c_str());
		// A wing's first ship is its leader, the one the cinematic places.
		wg.ship_index[0] = o->instance;
		wg.current_count = 1;
		wg.flags.set(Ship::Wing_Flags::Nav_carry);
		ship_of_obj(o).wingnum = wingnum;
		leaders.push_back(o);
	}
	nav_ahead(30000.0f);
	ASSERT_TRUE(StartAutopilot());
	// Places alternate left and right at 166 m spacing: the first wing at -166, the second at 166,
	// and the third back on the left at twice the distance, -332.
	EXPECT_NEAR(leaders[0]->pos.xyz.x, -166.0f, 0.01f);
	EXPECT_NEAR(leaders[1]->pos.xyz.x, 166.0f, 0.01f);
	EXPECT_NEAR(leaders[2]->pos.xyz.x, -332.0f, 0.01f);
	EXPECT_NEAR(leaders[2]->pos.xyz.z, 0.0f, 0.01f);
	EXPECT_EQ(autopilot_wings[ship_of_obj(leaders[2]).wingnum], 3);

	// The bars and the first part of the jump come with the next frame's update, not with
	// StartAutopilot().
	NavSystem_Do();
	EXPECT_TRUE(Cutscene_bar_flags & CUB_CUTSCENE);
	EXPECT_GT(player_->pos.xyz.z, 10000.0f) << "half the jump is made as the filming starts";
	EndAutoPilot();
	EXPECT_FALSE(Cutscene_bar_flags & CUB_CUTSCENE);
	// The wings name ships of this test, so they are blanked by hand. Clearing slots 0 to 2 relies
	// on Num_wings having been 0 when the test began.
	for (int w = 0; w < 3; ++w) {
		Wings[w] = wing();
	}
	Num_wings = 0;
}

} // namespace
