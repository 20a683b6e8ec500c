// Waypoint orders, staying near and keeping safe, and formation slots and leaders.

#include "ai/ai_fixture.h"

#include <cmath>

#include "mission/missionlog.h"
#include "object/waypoint.h"

namespace {

// Drives waypoint orders, formation queries and the stay-near and safety orders one call at a
// time, without running physics. The waypoint lists, mission log and wings are global, so the
// fixture empties them before and after a test. A test adds lists or fills a wing, gives an order,
// points Pl_objp at the ship whose turn it is, and then calls the frame function, which takes no
// arguments and acts on that ship. Code here that rewrites Wings before more queries also
// invalidates the formation cache, so that no answer comes from an earlier wing.
class AiNavigationTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		Waypoint_lists.clear();
		Log_entries.clear();
		for (auto& w : Wings) {
			w = wing();
		}
		ai_formation_invalidate_cache();
	}
	void TearDown() override
	{
		Waypoint_lists.clear();
		Log_entries.clear();
		for (auto& w : Wings) {
			w = wing();
		}
		// Cleared before the base teardown, so the global does not go on pointing at an object of
		// the finished test.
		Pl_objp = nullptr;
		AiShipTest::TearDown();
	}

	// The index that ai_start_waypoints takes is the position in Waypoint_lists, so the first list
	// added in a test is number 0. An empty point list is allowed and gives a list without
	// waypoints.
	static void add_list(const char* name, std::initializer_list<vec3d> points)
	{
		waypoint_list list(name);
		for (const vec3d& p : points) {
			list.get_waypoints().emplace_back(&p);
		}
		Waypoint_lists.push_back(list);
	}

	// Members take slots in the order given, so the first one starts as leader in slot 0. The link
	// is written both ways, from the wing to the ship instance and from the ship to the wing
	// number. The number of members is not checked against the size of ship_index.
	static void put_in_wing(int wingnum, std::initializer_list<object*> members)
	{
		wing& w = Wings[wingnum];
		strcpy_s(w.name, "Alpha");
		w.current_count = 0;
		for (object* objp : members) {
			w.ship_index[w.current_count++] = objp->instance;
			Ships[objp->instance].wingnum = wingnum;
		}
		ai_formation_invalidate_cache();
	}
};

TEST_F(AiNavigationTest, ReversedWaypointsFromABadIndexFlyBackToTheStartAndReportOnce)
{
	add_list("Patrol", {vm_vec_new(0.0f, 0.0f, 1000.0f), vm_vec_new(0.0f, 0.0f, 2000.0f), vm_vec_new(0.0f, 0.0f, 3000.0f)});
	object* objp = create(0, "Scout");
	ai_info& aip = ai_of(objp);
	// The order needs an active goal here, because the end of the test checks that finishing the
	// route clears exactly this goal.
	aip.active_goal = 0;
	aip.goals[0].ai_mode = AI_GOAL_WAYPOINTS_ONCE;
	aip.goals[0].type = ai_goal_type::EVENT_SHIP;
	os::dialogs::set_warning_recorder(&warnings);

	// Three points allow the indices 0 to 2, so 5 is out of range. In reverse the route then
	// begins at the far end, index 2, and the whole list is still flown.
	ai_start_waypoints(objp, 0, WAYPOINTS_REVERSE, 5, false);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Starting index for Scout on 'Patrol' is out of range!"), std::string::npos);
	EXPECT_EQ(aip.mode, AIM_WAYPOINTS);
	EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Formation_wing]);

	Pl_objp = objp;
	std::vector<int> flown;
	for (int frame = 0; frame < 3; ++frame) {
		// Noted before the frame runs, because ai_waypoints may already move the index on.
		flown.push_back(aip.wp_index);
		// The old position is kept first, so the frame sees a move that ends exactly on the
		// waypoint.
		objp->last_pos = objp->pos;
		objp->pos = *Waypoint_lists[0].get_waypoints()[static_cast<size_t>(aip.wp_index)].get_pos();
		ai_waypoints();
	}
	EXPECT_EQ(flown, (std::vector<int>{2, 1, 0}));
	EXPECT_EQ(aip.wp_index, 0) << "the index ends on the last waypoint flown";
	EXPECT_EQ(aip.goals[0].ai_mode, AI_GOAL_NONE) << "the goal is complete";
	// One entry after three frames: reaching a single waypoint is not logged, only the end of the
	// route.
	ASSERT_EQ(Log_entries.size(), 1u);
	EXPECT_EQ(Log_entries[0].type, LOG_WAYPOINTS_DONE);
	EXPECT_STREQ(Log_entries[0].pname, "Scout");
	EXPECT_STREQ(Log_entries[0].sname, "Patrol");
}

TEST_F(AiNavigationTest, StartingWaypointsWarnsAboutMissingOrEmptyLists)
{
	object* objp = create(0, "Scout");
	os::dialogs::set_warning_recorder(&warnings);
	// A mode other than AIM_NONE is set first, so the check can tell that the failed order reset
	// it.
	ai_of(objp).mode = AIM_CHASE;
	ai_start_waypoints(objp, 0, 0, 0, false);
	EXPECT_EQ(ai_of(objp).mode, AIM_NONE);

	add_list("Empty", {});
	ai_of(objp).mode = AIM_CHASE;
	// This one call gives two warnings. Index 3 is invalid with a single list present, and the
	// next message names 'Empty', so the order fell back to that list and then found no points in
	// it. With the warning from the call above that makes three.
	ai_start_waypoints(objp, 3, 0, 0, false);
	EXPECT_EQ(ai_of(objp).mode, AIM_NONE);
	ASSERT_EQ(warnings.size(), 3u);
	EXPECT_NE(warnings[0].find("No waypoint lists in mission!"), std::string::npos);
	EXPECT_NE(warnings[1].find("wp_list_index 3 must be a valid waypoint list index!"), std::string::npos);
	EXPECT_NE(warnings[2].find("Waypoint list 'Empty' is empty!"), std::string::npos);
}

TEST_F(AiNavigationTest, RepeatingWaypointsWrapWithoutEverCompleting)
{
	add_list("Loop", {vm_vec_new(0.0f, 0.0f, 500.0f), vm_vec_new(500.0f, 0.0f, 500.0f), vm_vec_new(500.0f, 0.0f, 0.0f)});
	object* objp = create(0, "Scout");
	ai_info& aip = ai_of(objp);
	aip.active_goal = 0;
	aip.goals[0].ai_mode = AI_GOAL_WAYPOINTS;
	ai_start_waypoints(objp, 0, WAYPOINTS_REPEAT, 0, false);
	Pl_objp = objp;
	std::vector<int> flown;
	// Five frames over three points cover one full lap and two points of the next, enough to see
	// the wrap from 2 to 0.
	for (int frame = 0; frame < 5; ++frame) {
		flown.push_back(aip.wp_index);
		objp->last_pos = objp->pos;
		objp->pos = *Waypoint_lists[0].get_waypoints()[static_cast<size_t>(aip.wp_index)].get_pos();
		ai_waypoints();
	}
	EXPECT_EQ(flown, (std::vector<int>{0, 1, 2, 0, 1}));
	EXPECT_TRUE(Log_entries.empty());
	EXPECT_EQ(aip.goals[0].ai_mode, AI_GOAL_WAYPOINTS);
}

TEST_F(AiNavigationTest, FormationSlotsFormAWedgeThatSpreadsWithLeaderSpeed)
{
	// 1.625 is 1 + 0.0625 + 0.5625, the squared length of (1, 0.25, 0.75), so dividing by s scales
	// that vector to length 1. The expected sideways part is half of its x, which puts slot 1 at
	// about (-0.392, 0.196, -0.588).
	const float s = std::sqrt(1.625f);
	struct Slot {
		int index;
		vec3d delta;
	};
	// Slots 1 and 2 mirror each other in x. Slot 10 sits on the centre line, higher than both and
	// half as far back.
	for (const Slot c : {Slot{1, vm_vec_new(-0.5f / s, 0.25f / s, -0.75f / s)}, Slot{2, vm_vec_new(0.5f / s, 0.25f / s, -0.75f / s)},
	                     Slot{10, vm_vec_new(0.0f, 2.25f * 0.25f / s, -0.5f * 0.75f / s)}}) {
		vec3d delta;
		get_wing_delta(&delta, c.index);
		EXPECT_NEAR(vm_vec_dist(&delta, &c.delta), 0.0f, 1e-5f) << "slot " << c.index;
	}

	object* leader = create(0, "Leader", vm_vec_new(100.0f, 0.0f, 0.0f));
	object* wingman = create(0, "Wingman");
	put_in_wing(0, {leader, wingman});
	vec3d d1;
	get_wing_delta(&d1, 1);
	struct Speed {
		float v;
		bool autopilot;
		float factor;
	};
	// The three rows without autopilot fit a factor of 1 + v / 70 on a base spacing of 50: at
	// speed 35 the wingman is 50 * 1.5 = 75 delta lengths away. With autopilot a leader at rest
	// already gets 1.5.
	for (const Speed c : {Speed{0.0f, false, 1.0f}, Speed{35.0f, false, 1.5f}, Speed{70.0f, false, 2.0f}, Speed{0.0f, true, 1.5f}}) {
		leader->phys_info.speed = c.v;
		vec3d pos;
		get_absolute_wing_pos(&pos, leader, 0, 1, false, c.autopilot);
		const vec3d expected = leader->pos + d1 * (50.0f * c.factor);
		EXPECT_NEAR(vm_vec_dist(&pos, &expected), 0.0f, 1e-3f) << c.v;
	}
	vec3d own;
	// Slot 0 is the leader's own place, so no offset is added and the positions must match
	// exactly.
	get_absolute_wing_pos(&own, leader, 0, 0, false, false);
	EXPECT_EQ(own, leader->pos);
}

TEST_F(AiNavigationTest, ALeaderWithoutEnginesHandsOverToTheNextCapableShip)
{
	object* first = create(0, "First");
	object* second = create(0, "Second", vm_vec_new(100.0f, 0.0f, 0.0f));
	object* third = create(0, "Third", vm_vec_new(200.0f, 0.0f, 0.0f));
	put_in_wing(0, {first, second, third});
	EXPECT_EQ(get_wing_leader(0), first);

	// This is a reference, so the two writes below change the ship itself. A maximum of 10 with 0
	// left stands for engines that exist but are destroyed.
	auto& engines = Ships[first->instance].subsys_info[SUBSYSTEM_ENGINE];
	engines.aggregate_max_hits = 10.0f;
	engines.aggregate_current_hits = 0.0f;
	// Asking for the leader is not a pure query. It moves the new leader into slot 0 and the old
	// one into slot 1, as the next two checks show, so slot numbers read before the call may be
	// stale after it.
	EXPECT_EQ(get_wing_leader(0), second);
	EXPECT_EQ(Wings[0].ship_index[0], second->instance);
	EXPECT_EQ(get_wing_index(first, 0), 1);

	Ships[second->instance].subsys_info[SUBSYSTEM_ENGINE] = engines;
	Ships[third->instance].subsys_info[SUBSYSTEM_ENGINE] = engines;
	EXPECT_EQ(get_wing_leader(0), &Objects[Ships[Wings[0].ship_index[2]].objnum]) << "none can lead: the last";
}

TEST_F(AiNavigationTest, WingSpeedsCountOnlyTheWaypointFliers)
{
	object* fast = create(0, "Fast");
	object* slow = create(0, "Slow", vm_vec_new(100.0f, 0.0f, 0.0f));
	object* idle = create(0, "Idle", vm_vec_new(200.0f, 0.0f, 0.0f));
	put_in_wing(0, {fast, slow, idle});
	fast->phys_info.max_vel.xyz.z = 80.0f;
	slow->phys_info.max_vel.xyz.z = 60.0f;
	idle->phys_info.max_vel.xyz.z = 20.0f;
	// These are the mode and the flag that ai_start_waypoints leaves on a ship, set by hand here.
	// The idle ship gets neither, so its 20 must not drag the wing's result below 60.
	for (object* o : {fast, slow}) {
		ai_of(o).mode = AIM_WAYPOINTS;
		ai_of(o).ai_flags.set(AI::AI_Flags::Formation_wing);
	}
	EXPECT_FLOAT_EQ(get_wing_lowest_max_speed(fast), 60.0f);
	EXPECT_FLOAT_EQ(get_wing_lowest_av_ab_speed(fast), 60.0f);
	EXPECT_FLOAT_EQ(get_wing_lowest_max_speed(idle), 20.0f) << "a ship's own speed always counts";
}

TEST_F(AiNavigationTest, StayNearKeepsEachEscortOnItsOwnSideAndSafetyFliesAwayFromEnemies)
{
	object* vip = create(0, "VIP", vm_vec_new(0.0f, 0.0f, 2000.0f));
	object* a = create(0, "Escort A");
	object* b = create(0, "Escort B", vm_vec_new(10.0f, 0.0f, 0.0f));
	ai_do_stay_near(a, vip, 0.0f, 1);
	ai_do_stay_near(b, vip, 300.0f, 1);
	Pl_objp = a;
	ai_stay_near();
	// Kept to show that the chosen side is stable: while the VIP stands still, a second frame must
	// give the identical point, not a new one.
	const vec3d first = ai_of(a).goal_point;
	EXPECT_NEAR(vm_vec_dist(&first, &vip->pos), 1.0f, 1e-3f) << "a distance of 0 becomes 1";
	ai_stay_near();
	EXPECT_EQ(ai_of(a).goal_point, first);
	Pl_objp = b;
	ai_stay_near();
	EXPECT_NEAR(vm_vec_dist(&ai_of(b).goal_point, &vip->pos), 300.0f, 1e-2f);

	// The object slot is still in use, so its index alone looks valid. Only the changed signature
	// shows that it no longer holds the ship the order was given for.
	vip->signature += 1;
	ai_stay_near();
	EXPECT_EQ(ai_of(b).mode, AIM_NONE) << "a goal whose slot was reused ends the order";

	object* enemy = create(0, "Enemy", vm_vec_new(0.0f, 0.0f, 500.0f));
	Ships[enemy->instance].team = 1;
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	ai_do_safety(a);
	Pl_objp = a;
	ai_safety();
	EXPECT_EQ(ai_of(a).submode, AIS_SAFETY_GOTO_SPOT);
	// The enemy is at z 500 and the ship at the origin, so away means towards negative z. The spot
	// lies 2000 from the enemy on the ship's side: 500 - 2000 = -1500.
	EXPECT_NEAR(ai_of(a).goal_point.xyz.z, 500.0f - 2000.0f, 1e-2f);
	// A submode that ai_safety does not know is an error, not a silent no-op.
	ai_of(a).submode = 7;
	EXPECT_THROW(ai_safety(), os::dialogs::ErrorException);
}

} // namespace
