#include "ship_instance_fixture.h"

#include "utils/Random.h"

namespace {

class ShipQueriesTest : public ShipInstanceTest {
  protected:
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
	std::set<int> picks(int mode)
	{
		std::set<int> seen;
		for (int n = 0; n < 200; ++n) {
			seen.insert(ship_get_random_player_wing_ship(mode));
		}
		return seen;
	}
	int members[3] = {-1, -1, -1};
};

} // namespace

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
	set_guard_range_ship(0.0f, 9, &guarder);
	EXPECT_FLOAT_EQ(get_guard_range_ship(9, &guarder), -1.0f);
	clear_guard_ranges_for_ship(7);
	EXPECT_TRUE(guarder.max_guard_ranges.empty());

	Ship_info.resize(3);
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	Ship_info[1].flags.set(Ship::Info_Flags::Capital);
	strcpy_s(Ship_info[2].name, "Odd");
	EXPECT_EQ(ship_class_compare(1, 0), -1) << "capital ships lead docked groups";
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	EXPECT_EQ(ship_class_get_priority(2), 19);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Unknown priority for ship class 'Odd'!"), std::string::npos);
}
