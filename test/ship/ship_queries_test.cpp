/*
 * Puts small ship lookups to live ships: random picks from wings, guard ranges, class priority,
 * time to a waypoint goal, orders text, squadron wing names and the push given to jettisoned
 * cargo. Much of what they read is global, such as wings, AI goals, waypoint lists and squadron
 * names, so the tests fill in that state first and leave the teardown or their own last lines to
 * put it back. The player's wings are found through Starting_wings, so those picks need both the
 * wing and that entry.
 */
#include "ship_instance_fixture.h"

#include "ai/aigoals.h"
#include "mission/missionlog.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "ship/ship_queries.h"
#include "utils/Random.h"

namespace {

class ShipQueriesTest : public ShipInstanceTest {
  protected:
	// The wing holds indices of ships that the base teardown deletes, so it is cleared first.
	void TearDown() override
	{
		Num_wings = 0;
		Wings[0] = wing();
		Starting_wings[0] = -1;
		ShipInstanceTest::TearDown();
	}
	// A starting wing of three ships: the player, a silent one and a plain one.
	void three_ship_wing()
	{
		for (int i = 0; i < 3; ++i) {
			members[i] = create(0, nullptr, vm_vec_new(static_cast<float>(i) * 100.0f, 0.0f, 0.0f))->instance;
			Wings[0].ship_index[i] = members[i];
			// Wing and ship refer to each other, so both directions are set by hand.
			Ships[members[i]].wingnum = 0;
		}
		Wings[0].current_count = 3;
		Num_wings = 1;
		Starting_wings[0] = 0;
		Player_obj = &Objects[Ships[members[0]].objnum];
		Player_obj->flags.set(Object::Object_Flags::Player_ship);
		Player_ship = &Ships[members[0]];
		Ships[members[1]].flags.set(Ship::Ship_Flags::No_builtin_messages);
	}
	// Gathers the distinct ships from 200 draws. If three ships are equally likely, the chance
	// that a given one never turns up is (2/3)^200, about 6e-36, so the set can be compared
	// exactly.
	std::set<int> picks(int mode)
	{
		std::set<int> seen;
		for (int n = 0; n < 200; ++n) {
			seen.insert(ship_get_random_player_wing_ship(mode));
		}
		return seen;
	}
	// Ship indices, not object numbers; -1 until three_ship_wing fills them.
	int members[3] = {-1, -1, -1};
};

} // namespace

// The modes narrow the same wing step by step: all three ships, then two without the player, then
// only the plain one, since the unsilenced mode leaves out the player as well as the silent ship.
TEST_F(ShipQueriesTest, RandomPicksHonourTheSelectionModes)
{
	three_ship_wing();
	util::Random::seed(5);
	const std::set<int> all = {members[0], members[1], members[2]};
	EXPECT_EQ(picks(SHIP_GET_ANY_SHIP), all);
	EXPECT_EQ(picks(SHIP_GET_ONLY_PLAYERS), all) << "the wing pick acts on modes 1 and 3 only";
	EXPECT_EQ(picks(SHIP_GET_NO_PLAYERS), (std::set<int>{members[1], members[2]}));
	EXPECT_EQ(picks(SHIP_GET_UNSILENCED), (std::set<int>{members[2]}));
	EXPECT_EQ(ship_get_random_player_wing_ship(SHIP_GET_ANY_SHIP, 150.0f, -1, 1), members[0])
	    << "get_first returns the first that passes";
	EXPECT_EQ(ship_get_random_ship_in_wing(0, SHIP_GET_UNSILENCED), members[2]);

	// The plain ship was the last one to pass the unsilenced mode, so once it is dying the pick
	// has no candidate and gives -1.
	Ships[members[2]].flags.set(Ship::Ship_Flags::Dying);
	EXPECT_EQ(ship_get_random_player_wing_ship(SHIP_GET_UNSILENCED), -1);
	Starting_wings[0] = -1;
	EXPECT_EQ(ship_get_random_player_wing_ship(SHIP_GET_ANY_SHIP), -1) << "only the player's wings count";
}

TEST_F(ShipQueriesTest, GuardRangesAndClassRank)
{
	object* objp = create();
	ship& guarder = ship_of_obj(objp);
	set_guard_range_ship(500.0f, 7, &guarder);
	set_guard_range_ship(800.0f, 7, &guarder);
	set_guard_range_ship(200.0f, 9, &guarder);
	EXPECT_FLOAT_EQ(get_guard_range_ship(7, &guarder), 800.0f);
	EXPECT_EQ(guarder.max_guard_ranges.size(), 2u) << "one entry per guarded ship";
	// A range of zero drops the entry. The lookup then gives -1, and the list can only be empty
	// after ship 7 is cleared if the entry for 9 has already gone.
	set_guard_range_ship(0.0f, 9, &guarder);
	EXPECT_FLOAT_EQ(get_guard_range_ship(9, &guarder), -1.0f);
	clear_guard_ranges_for_ship(7);
	EXPECT_TRUE(guarder.max_guard_ranges.empty());

	Ship_info.resize(3);
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	Ship_info[1].flags.set(Ship::Info_Flags::Capital);
	// Class 2 gets a name but no type flag, which leads to the fallback priority and its warning.
	strcpy_s(Ship_info[2].name, "Odd");
	EXPECT_EQ(ship_class_compare(1, 0), -1) << "capital ships lead docked groups";
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	EXPECT_EQ(ship_class_get_priority(2), 19);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Unknown priority for ship class 'Odd'!"), std::string::npos);
}

namespace {

// A null result becomes the word "null", as a std::string must not be built from a null pointer.
// The buffer starts with known text, so a result that was never written would show up in the
// comparison.
std::string time_to_goal(ship* sp)
{
	char buf[32] = "untouched";
	const char* text = ship_return_time_to_goal(buf, sp);
	return text != nullptr ? text : "null";
}

TEST_F(ShipQueriesTest, TimeToGoalAlongTheRemainingWaypoints)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	ai_info& ai = Ai_info[s.ai_index];
	EXPECT_EQ(time_to_goal(&s), "null") << "no goal with an end";

	// Three legs of 600 m ahead of the ship at the origin.
	waypoint_add_list("Run", {vm_vec_new(0, 0, 600), vm_vec_new(0, 0, 1200), vm_vec_new(0, 0, 1800)});
	ai.mode = AIM_WAYPOINTS;
	ai.wp_list_index = 0;
	ai.wp_index = 0;
	objp->phys_info.max_vel.xyz.z = 50.0f;
	struct goal_case {
		const char* what;
		float speed;
		int wp_index, wp_flags, speed_cap;
		vec3d pos;
		int seconds;
		std::string text;
	};
	// The path is 1800 m. At 50 m/s it takes 36 s; a slow ship is reckoned at 90 % of its top
	// speed, 1800 / 45 = 40 s; a cap of 20 gives 1800 / 18 = 100 s. Backtracking from the last
	// point to the first covers 1200 m, 24 s.
	const goal_case cases[] = {
	    {"standing still", 0.0f, 0, 0, -1, vmd_zero_vector, -1, "Unknown"},
	    {"at full speed", 50.0f, 0, 0, -1, vmd_zero_vector, 36, "00:36"},
	    {"slower than 90 % counts 90 %", 10.0f, 0, 0, -1, vmd_zero_vector, 40, "00:40"},
	    {"capped", 10.0f, 0, 0, 20, vmd_zero_vector, 100, "01:40"},
	    {"backtracking from the last", 50.0f, 2, 2, -1, vm_vec_new(0, 0, 1800), 24, "00:24"},
	    {"half a metre from the end", 50.0f, 2, 0, -1, vm_vec_new(0, 0, 1799.5f), 0, "00:00"},
	    {"100 minutes shows 99:99", 0.3f, 0, 0, -1, vmd_zero_vector, 6000, "99:99"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		objp->phys_info.speed = c.speed;
		objp->pos = c.pos;
		ai.wp_index = c.wp_index;
		ai.wp_flags = c.wp_flags;
		ai.waypoint_speed_cap = c.speed_cap;
		// The last case needs a top speed of 0.3 too; with 50 the 90 % floor would lift the speed
		// to 45 and give 40 s instead of 1800 / 0.3 = 6000.
		objp->phys_info.max_vel.xyz.z = c.seconds == 6000 ? 0.3f : 50.0f;
		EXPECT_EQ(ship_return_seconds_to_goal(&s), c.seconds);
		EXPECT_EQ(time_to_goal(&s), c.text);
	}
	// The base teardown does not close the waypoint lists, so the test clears its own.
	waypoint_level_close();
}

TEST_F(ShipQueriesTest, OrdersTextNamesTheTargetAsShown)
{
	object* objp = create(0, "Alpha 1");
	object* other = create(0, "Beta 1");
	ship_of_obj(other).display_name = "Mystery";
	// The display name takes effect only together with this flag.
	ship_of_obj(other).flags.set(Ship::Ship_Flags::Has_display_name);
	ship& s = ship_of_obj(objp);
	ai_goal& goal = Ai_info[s.ai_index].goals[0];
	const std::string chase = Ai_goal_text(AI_GOAL_CHASE, 0);
	const std::string guard = Ai_goal_text(AI_GOAL_GUARD_WING, 0);
	struct orders_case {
		ai_goal_mode mode;
		const char* target;
		std::string text;
	};
	// A ship target appears under its display name and a wing target gets " wing" added. Without a
	// target there are no orders, while chasing anything gives an empty text even with a target
	// set.
	const orders_case cases[] = {
	    {AI_GOAL_CHASE, "Beta 1", chase + "Mystery"},
	    {AI_GOAL_CHASE, nullptr, "no orders"},
	    {AI_GOAL_GUARD_WING, "Alpha", guard + "Alpha wing"},
	    {AI_GOAL_CHASE_ANY, "Beta 1", ""},
	};
	for (const auto& c : cases) {
		goal.ai_mode = c.mode;
		goal.target_name = c.target;
		EXPECT_EQ(ship_return_orders(&s), c.text) << c.mode;
	}
	goal = ai_goal();
}

// The lookup ignores case and compares up to the '#', but the whole name has to match: "beta#2"
// finds entry 1, while the longer "Betamax" and the shorter "Bet" find nothing.
TEST_F(ShipQueriesTest, SquadronWingsMatchUpToTheWaveMark)
{
	char saved[5][NAME_LENGTH];
	// The size of the local copy decides how much is copied both ways, so its shape has to follow
	// that of the global table.
	memcpy(saved, Squadron_wing_names, sizeof(saved));
	strcpy_s(Squadron_wing_names[0], "Alpha");
	strcpy_s(Squadron_wing_names[1], "Beta");
	EXPECT_EQ(ship_squadron_wing_lookup("beta#2"), 1);
	EXPECT_EQ(ship_squadron_wing_lookup("ALPHA"), 0);
	EXPECT_EQ(ship_squadron_wing_lookup("Betamax"), -1);
	EXPECT_EQ(ship_squadron_wing_lookup("Bet"), -1);
	memcpy(Squadron_wing_names, saved, sizeof(saved));
}

TEST_F(ShipQueriesTest, OldStyleJettisonPushesHarderFromFarther)
{
	// Each case docks a fresh cargo pod and lets go of it; the farther one leaves faster.
	float speeds[2] = {};
	const float distances[2] = {20.0f, 60.0f};
	object* carrier = create(0, "Carrier");
	for (int i = 0; i < 2; ++i) {
		object* cargo = create(0, i == 0 ? "Near" : "Far", vm_vec_new(0.0f, 0.0f, distances[i]));
		dock_dock_objects(carrier, 0, cargo, 0);
		object_jettison_cargo(carrier, cargo, 5.0f, false);
		EXPECT_FALSE(object_is_docked(cargo));
		// Only the size of the velocity is kept, since the claim is about speed and not direction.
		speeds[i] = vm_vec_mag(&cargo->phys_info.vel);
	}
	EXPECT_GT(speeds[1], speeds[0]);
	EXPECT_GT(speeds[0], 0.0f);
	mission_log_init();
}

} // namespace
