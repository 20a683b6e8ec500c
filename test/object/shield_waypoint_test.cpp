/*
 * Exercises the shield section functions and the waypoint lists on the live object, ship and AI
 * arrays provided by the pool fixture. The shield tests share one ship with a total strength of
 * 400, so each of its four sections holds at most 100 and the expected numbers follow from that
 * share. The waypoint tests build lists from a name and a point count, then check that names,
 * packed instance numbers and parent links still agree after points are added and removed. Bad
 * arguments are expected to surface as exceptions from the dialog layer.
 */
#include "object_fixture.h"

#include <cstring>

#include "object/objectshield.h"

namespace {

using object_test::PoolTest;

class ShieldTest : public PoolTest {
  protected:
	void SetUp() override
	{
		PoolTest::SetUp();
		objp = &Objects[make_ship(0)];
		// Damage is recorded in the AI entry this index selects; the tests read it back through
		// Ai_info[0].
		Ships[0].ai_index = 0;
		Ships[0].ship_max_shield_strength = 400.0f;
	}
	void set(std::initializer_list<float> values)
	{
		objp->shield_quadrant.assign(values.begin(), values.end());
	}
	object* objp = nullptr;
};

TEST_F(ShieldTest, SectionsClampToTheirShare)
{
	EXPECT_EQ(shield_get_max_quad(objp), 100.0f);
	// Values outside 0 to 100 are clamped: 150 is stored as 100 and -5 as 0.
	shield_set_quad(objp, 0, 150.0f);
	EXPECT_EQ(objp->shield_quadrant[0], 100.0f);
	shield_set_quad(objp, 1, -5.0f);
	EXPECT_EQ(objp->shield_quadrant[1], 0.0f);
	// 200 over four sections is 50 each, and 50 of 100 gives the 0.5 below.
	shield_set_strength(objp, 200.0f);
	EXPECT_EQ(shield_get_strength(objp), 200.0f);
	EXPECT_EQ(shield_get_quad_percent(objp, 2), 0.5f);

	// The flag alone makes both getters answer 0, although 200 was stored just before.
	objp->flags.set(Object::Object_Flags::No_shields);
	EXPECT_EQ(shield_get_quad(objp, 0), 0.0f);
	EXPECT_EQ(shield_get_strength(objp), 0.0f);
}

TEST_F(ShieldTest, DamageOverflowsAndRecordsTheSection)
{
	set({20, 20, 20, 20});
	// 20 of the 30 points are absorbed; the 10 left over are returned, not passed to a neighbour.
	EXPECT_EQ(shield_apply_damage(objp, 1, 30.0f), 10.0f);
	EXPECT_EQ(objp->shield_quadrant[1], 0.0f);
	EXPECT_EQ(Ai_info[0].danger_shield_quadrant, 1);
	// Section 2 still had its full 20, so an exact hit empties it and returns 0.
	EXPECT_EQ(shield_apply_damage(objp, 2, 20.0f), 0.0f);
	EXPECT_EQ(objp->shield_quadrant[2], 0.0f);
	EXPECT_THROW(shield_apply_damage(objp, 7, 5.0f), os::dialogs::AssertException);

	// An object that is no ship absorbs nothing, so all 5 points come back.
	const int weapon = make(OBJ_WEAPON);
	EXPECT_EQ(shield_apply_damage(&Objects[weapon], 0, 5.0f), 5.0f);
}

TEST_F(ShieldTest, RechargeStopsAtTheRechargeLimit)
{
	// The limit is 0.5 · 400 = 200; the ten steps below offer 600.
	Ships[0].max_shield_recharge = 0.5f;
	set({0, 0, 0, 0});
	for (int i = 0; i < 10; ++i) {
		shield_add_strength(objp, 60.0f);
	}
	EXPECT_FLOAT_EQ(shield_get_strength(objp), 200.0f);
}

TEST_F(ShieldTest, SmartRechargeFillsTheWeakestFirst)
{
	Ai_info[0].ai_profile_flags.set(AI::Profile_Flags::Smart_shield_management);
	set({100, 90, 100, 95});
	// The gaps are 10 and 5, so 15 points suffice and the rest is dropped. An even share of 7.5
	// each would leave section 1 at 97.5.
	shield_add_strength(objp, 30.0f);
	EXPECT_EQ(objp->shield_quadrant, (TQX_vector<float>{100, 100, 100, 100}));
}

TEST_F(ShieldTest, HealingSpreadsOrGoesToTheWeakest)
{
	set({50, 50, 50, 48});
	shield_apply_healing(objp, 40.0f); // spread below 400·0.1
	EXPECT_EQ(objp->shield_quadrant, (TQX_vector<float>{60, 60, 60, 58}));
	set({100, 10, 100, 100});
	// The spread is now 90, above 40, so the whole amount goes to section 1: 10 + 40 = 50.
	shield_apply_healing(objp, 40.0f);
	EXPECT_EQ(objp->shield_quadrant[1], 50.0f);
}

TEST_F(ShieldTest, BalanceAndTransfer)
{
	set({40, 0, 0, 0});
	shield_balance(objp, 1.0f, 0.0f);
	EXPECT_EQ(objp->shield_quadrant, (TQX_vector<float>{10, 10, 10, 10}));
	set({40, 0, 0, 0});
	// The last argument is a loss: 40 · 0.98 = 39.2, or 9.8 per section.
	shield_balance(objp, 1.0f, 0.02f);
	for (float s : objp->shield_quadrant) {
		EXPECT_FLOAT_EQ(s, 9.8f);
	}

	set({100, 50, 50, 50});
	// Section 0 is already full, so nothing may be taken from the others.
	shield_transfer(objp, 0, 0.5f);
	EXPECT_EQ(objp->shield_quadrant, (TQX_vector<float>{100, 50, 50, 50}));

	set({20, 60, 60, 60});
	// The fraction applies to the full 400, so 0.1 asks for 40: section 0 rises from 20 to 60 and
	// the total stays 200.
	shield_transfer(objp, 0, 0.1f); // 40 taken evenly from the other three
	EXPECT_FLOAT_EQ(objp->shield_quadrant[0], 60.0f);
	EXPECT_FLOAT_EQ(shield_get_strength(objp), 200.0f);

	// Nothing to take from: no division by zero.
	set({0, 0, 0, 0});
	shield_transfer(objp, 0, 0.5f);
	EXPECT_EQ(objp->shield_quadrant[0], 0.0f);
}

class WaypointTest : public PoolTest {
  protected:
	static void add(const char* name, int points)
	{
		TQX_vector<vec3d> pos;
		for (int i = 0; i < points; ++i) {
			pos.push_back(vm_vec_new(static_cast<float>(i), 0, 0));
		}
		waypoint_add_list(name, pos);
	}
	// Goes through the point's object, so the game objects must have been created first.
	static int instance_of(int list, int point)
	{
		return Objects[Waypoint_lists[list].get_waypoints()[point].get_objnum()].instance;
	}
};

TEST_F(WaypointTest, InstanceEncoding)
{
	// The list index sits above the low 16 bits: 2 · 65536 + 5 = 131077.
	EXPECT_EQ(calc_waypoint_instance(2, 5), 131077);
	int l, w;
	calc_waypoint_indexes(131077, l, w);
	EXPECT_EQ(l, 2);
	EXPECT_EQ(w, 5);
	// -1 means no waypoint and must come back as -1, not be split into bits.
	EXPECT_EQ(calc_waypoint_list_index(-1), -1);
	EXPECT_EQ(calc_waypoint_index(-1), -1);
}

TEST_F(WaypointTest, NamesAndLookups)
{
	add("Alpha", 2);
	add("Alph", 1);
	// Point numbers in names count from 1, and the list name is matched without regard to case.
	EXPECT_EQ(find_matching_waypoint("alpha:1"), &Waypoint_lists[0].get_waypoints()[0]);
	EXPECT_EQ(find_matching_waypoint("Alpha:2"), &Waypoint_lists[0].get_waypoints()[1]);
	// "Alph:2" must fail because Alph has one point; a prefix match would wrongly reach Alpha's
	// second.
	for (const char* bad : {"Alpha:0", "Alpha:", "Alpha:x", "Alpha:99999999999999", "Alph:2", "Beta:1"}) {
		EXPECT_EQ(find_matching_waypoint(bad), nullptr) << bad;
	}

	EXPECT_THROW(waypoint_add_list("ALPHA", {}), os::dialogs::WarningException);
	EXPECT_EQ(Waypoint_lists.size(), 2u);

	waypoint_list list;
	// 31 characters fit whole. A longer name is cut to 27, which leaves room for a suffix such as
	// ":999" within 31.
	list.set_name("0123456789012345678901234567890123456789");
	EXPECT_EQ(strlen(list.get_name()), 27u);
	list.set_name("0123456789012345678901234567890");
	EXPECT_EQ(strlen(list.get_name()), 31u);

	std::string name;
	waypoint_stuff_name(name, "0123456789012345678901234567890", 999);
	EXPECT_EQ(name, "012345678901234567890123456:999");
	// Point numbers run from 1 to 999; the values just outside are errors.
	EXPECT_THROW(waypoint_stuff_name(name, "Alpha", 0), os::dialogs::ErrorException);
	EXPECT_THROW(waypoint_stuff_name(name, "Alpha", 1000), os::dialogs::ErrorException);
}

TEST_F(WaypointTest, ObjectsAndRenumbering)
{
	add("A", 1);
	add("B", 3);
	add("C", 2);
	waypoint_create_game_objects();
	obj_merge_created_list();
	EXPECT_EQ(find_waypoint_with_objnum(Waypoint_lists[1].get_waypoints()[2].get_objnum()),
	          &Waypoint_lists[1].get_waypoints()[2]);

	// Insert after point 0 of list 1.
	const int objnum = waypoint_add(&vmd_zero_vector, calc_waypoint_instance(1, 0), false);
	// The new point takes index 1, the former points 1 and 2 move to 2 and 3, and their instances
	// must follow. The neighbouring lists keep theirs.
	EXPECT_EQ(Objects[objnum].instance, calc_waypoint_instance(1, 1));
	EXPECT_EQ(instance_of(1, 2), calc_waypoint_instance(1, 2));
	EXPECT_EQ(instance_of(1, 3), calc_waypoint_instance(1, 3));
	EXPECT_EQ(instance_of(0, 0), calc_waypoint_instance(0, 0));
	EXPECT_EQ(instance_of(2, 1), calc_waypoint_instance(2, 1));

	// Remove the only point of list 0: lists 1 and 2 become 0 and 1.
	waypoint_remove(&Waypoint_lists[0].get_waypoints()[0]);
	// A list that loses its last point is deleted with it.
	ASSERT_EQ(Waypoint_lists.size(), 2u);
	EXPECT_STREQ(Waypoint_lists[0].get_name(), "B");
	EXPECT_EQ(instance_of(0, 3), calc_waypoint_instance(0, 3));
	EXPECT_EQ(instance_of(1, 1), calc_waypoint_instance(1, 1));
	// The list moved to another slot, so its points must name the new address as their parent.
	EXPECT_EQ(Waypoint_lists[1].get_waypoints()[1].get_parent_list(), &Waypoint_lists[1]);
}

TEST_F(WaypointTest, NewListTakesTheNextFreeName)
{
	waypoint_add_list("Waypoint path 1", {vmd_zero_vector});
	waypoint_add_list("Waypoint path 2", {vmd_zero_vector});
	// With -1 there is no point to insert after, so a new list is started.
	waypoint_add(&vmd_zero_vector, -1, false);
	EXPECT_STREQ(Waypoint_lists[2].get_name(), "Waypoint path 3");
}

} // namespace
