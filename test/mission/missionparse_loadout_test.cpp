/*
 * Checks how ships whose class is chosen at load time draw on a team's ship pool, and what changes
 * when a ship is moved to another class. No mission text is parsed: the fixture fills Ship_info,
 * Team_data, Parse_objects and Subsys_status directly, and the tests call
 * process_loadout_objects() or swap_parse_object() on them. These tables are global, so SetUp()
 * empties the ones the tests append to.
 */
#include "mission/missionparse_sections.h"
#include "mission_fixture.h"

namespace missiontest {
namespace {

class LoadoutAssignTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		Ship_info.resize(2);
		fighter(Ship_info[1], "Bomber");
		Ship_info[0].max_hull_strength = 100.0f;
		Ship_info[0].max_shield_strength = 40.0f;
		Ship_info[1].max_hull_strength = 300.0f;
		Ship_info[1].max_shield_strength = 90.0f;
		Ship_info[1].num_primary_banks = 1;
		mission_parse_reset_team_data();
		Parse_objects.clear();
		Subsys_status.clear();
	}
	void TearDown() override
	{
		mission_parse_reset_team_data();
		MissionTest::TearDown();
	}

	// Entries are stored in the given order and duplicates are kept, since one case depends on a
	// class that is listed twice.
	static void pool(std::initializer_list<std::pair<int, int>> entries)
	{
		Team_data[0].ship_choices.clear();
		for (const auto& e : entries) {
			loadout_entry entry;
			entry.class_index = e.first;
			entry.count = e.second;
			Team_data[0].ship_choices.push_back(entry);
		}
	}
	// Hull and shields start at the class's own maximum, so the ship counts as unmodified until a
	// test changes them. The returned reference lasts until a later call makes Parse_objects grow.
	static p_object& dynamic_ship(int ship_class, std::initializer_list<alt_class> alts = {})
	{
		p_object& p = Parse_objects.emplace_back();
		p.ship_class = ship_class;
		p.team = 0;
		p.flags.set(Mission::Parse_Object_Flags::SF_Set_class_dynamically);
		p.alt_classes = alts;
		p.ship_max_hull_strength = Ship_info[static_cast<size_t>(ship_class)].max_hull_strength;
		p.ship_max_shield_strength = Ship_info[static_cast<size_t>(ship_class)].max_shield_strength;
		return p;
	}
	static std::vector<int> counts()
	{
		std::vector<int> out;
		for (const auto& e : Team_data[0].ship_choices) {
			out.push_back(e.count);
		}
		return out;
	}
};

TEST_F(LoadoutAssignTest, OwnClassesAndAlternatesComeFirstThenTheLeftovers)
{
	// Pool entries are {class, count}. With {0, 0}, {1, 2} the ship finds none of its own class
	// and moves to class 1: a default alternate lowers the 2 to 1, a plain one leaves it at 2. In
	// the last case the 3 in the second entry for class 0 is not used, because the first entry
	// already says 0.
	struct {
		const char* what;
		std::initializer_list<std::pair<int, int>> pool;
		std::initializer_list<alt_class> alts;
		int second_ship_class; // -1: only one ship
		int class_after;
		std::vector<int> counts_after;
	} cases[] = {
	    {"own class served first, second keeps it with nothing left", {{0, 1}}, {}, 0, 0, {0}},
	    {"default alternate taken from the pool", {{0, 0}, {1, 2}}, {{1, -1, true}}, -1, 1, {0, 1}},
	    {"plain alternate taken without the pool", {{0, 0}, {1, 2}}, {{1, -1, false}}, -1, 1, {0, 2}},
	    {"only the first entry of a class counts", {{0, 0}, {0, 3}, {1, 1}}, {{1, -1, true}}, -1, 1, {0, 3, 0}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		Parse_objects.clear();
		pool(c.pool);
		Parse_objects.reserve(2);
		dynamic_ship(0, c.alts);
		if (c.second_ship_class >= 0) {
			dynamic_ship(c.second_ship_class);
		}
		process_loadout_objects();
		EXPECT_EQ(Parse_objects[0].ship_class, c.class_after);
		EXPECT_EQ(counts(), c.counts_after);
		if (c.second_ship_class >= 0) {
			EXPECT_EQ(Parse_objects[1].ship_class, c.second_ship_class);
		}
	}
}

TEST_F(LoadoutAssignTest, SwapScalesHullAndShieldsAndFitsBanks)
{
	p_object& special = dynamic_ship(0);
	// The ratio to the old class is carried over: hull 200 / 100 = 2 gives 2 * 300 = 600, and
	// shields 20 / 40 = 0.5 give 0.5 * 90 = 45.
	special.ship_max_hull_strength = 200.0f; // twice the class's hull
	special.ship_max_shield_strength = 20.0f;
	// Ties the ship to the Subsys_status entry added below, whose banks the swap then adjusts.
	special.subsys_index = 0;
	special.subsys_count = 1;
	subsys_status& pilot = Subsys_status.emplace_back();
	pilot.primary_banks[0] = -1;
	pilot.primary_banks[1] = 0;
	pilot.secondary_banks[0] = -999;
	swap_parse_object(&special, 1);
	EXPECT_EQ(special.ship_class, 1);
	EXPECT_FLOAT_EQ(special.ship_max_hull_strength, 600.0f);
	EXPECT_FLOAT_EQ(special.ship_max_shield_strength, 45.0f);
	// The -1 in a bank the new class has is replaced by that class's own weapon, while the -999
	// below is left as it is.
	EXPECT_EQ(pilot.primary_banks[0], Ship_info[1].primary_bank_weapons[0]);
	EXPECT_EQ(pilot.primary_banks[1], -1); // beyond the new class's banks
	EXPECT_EQ(pilot.secondary_banks[0], -999);

	p_object& plain = dynamic_ship(0);
	swap_parse_object(&plain, 1);
	// An unmodified ship has a ratio of 1 and so gets the new class's full shields.
	EXPECT_FLOAT_EQ(plain.ship_max_shield_strength, 90.0f);
}

} // namespace
} // namespace missiontest
