/*
 * Checks three ship services on ships built by the fixture: whether a ship's engines allow a warp,
 * whether its fighter bays count as destroyed, and how its cargo is revealed, hidden and logged.
 * The suite saves the skill level and empties the mission log around each test, while the cargo
 * test puts back the cargo names, their count and the mission time itself.
 */
#include "ship_instance_fixture.h"

#include <cstring>

#include "globalincs/systemvars.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "vantor2/vantor2.h"

namespace {

class ShipServicesTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_skill = Game_skill_level;
		mission_log_init();
	}
	void TearDown() override
	{
		Game_skill_level = saved_skill;
		mission_log_init();
		Player_ship = nullptr;
		ShipInstanceTest::TearDown();
	}
	int saved_skill = 1;
};

} // namespace

TEST_F(ShipServicesTest, EnginesDecideWarpForThePlayerByDifficulty)
{
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 100.0f);
	object* player_obj = create(0, "Alpha 1");
	object* ai_obj = create(0, "Beta 1", vm_vec_new(500.0f, 0.0f, 0.0f));
	ship& player = ship_of_obj(player_obj);
	ship& ai = ship_of_obj(ai_obj);
	Player_ship = &player;
	ship_set_subsystem_strength(&player, SUBSYSTEM_ENGINE, 0.25f);
	// One percent is far weaker than the player's 25 percent, yet the AI ship is expected to pass
	// at both skill levels, so only the player is held to a strength limit here.
	ship_set_subsystem_strength(&ai, SUBSYSTEM_ENGINE, 0.01f);

	struct skill_case {
		int skill;
		bool player_ok;
	};
	for (const skill_case c : {skill_case{1, false}, skill_case{0, true}}) {
		Game_skill_level = c.skill;
		EXPECT_EQ(ship_engine_ok_to_warp(&player), c.player_ok) << c.skill;
		EXPECT_TRUE(ship_engine_ok_to_warp(&ai)) << c.skill;
	}

	ai.flags.set(Ship::Ship_Flags::Disabled);
	EXPECT_FALSE(ship_engine_ok_to_warp(&ai));
	// The flags pile up on purpose: this one outweighs Disabled for the engine check, and
	// Warp_broken, set last, outweighs this one.
	ai.flags.set(Ship::Ship_Flags::Maneuver_despite_engines);
	EXPECT_TRUE(ship_engine_ok_to_warp(&ai));
	EXPECT_FALSE(ship_can_warp_full_check(&ai)) << "a disabled ship still cannot jump";
	ai.flags.set(Ship::Ship_Flags::Warp_broken);
	EXPECT_FALSE(ship_engine_ok_to_warp(&ai));
}

TEST_F(ShipServicesTest, FighterBaysCountOnlyWhenTheyCanBeDestroyed)
{
	object* none_obj = create(0, "Plain");
	EXPECT_FALSE(ship_fighterbays_all_destroyed(&ship_of_obj(none_obj))) << "no bay at all";

	add_subsystem(Ship_info[0], SUBSYSTEM_UNKNOWN, "fighterbay01", 50.0f);
	object* carrier_obj = create(0, "Carrier", vm_vec_new(0.0f, 800.0f, 0.0f));
	ship& carrier = ship_of_obj(carrier_obj);
	ship_subsys* bay = GET_FIRST(&carrier.subsys_list);
	ASSERT_NE(bay, END_OF_LIST(&carrier.subsys_list));
	EXPECT_FALSE(ship_fighterbays_all_destroyed(&carrier));
	bay->current_hits = 0.0f;
	EXPECT_TRUE(ship_fighterbays_all_destroyed(&carrier));
	// Current hits are still zero, so only the tiny maximum turns the answer back to false.
	bay->max_hits = 0.005f;
	EXPECT_FALSE(ship_fighterbays_all_destroyed(&carrier)) << "a bay that takes no damage never falls";
	EXPECT_FALSE(ship_useful_for_departure(carrier_obj->instance))
	    << "the test model has no hangar";
	EXPECT_FALSE(ship_useful_for_departure(-1));
}

TEST_F(ShipServicesTest, CargoRevealsOnceAndNothingIsNotLogged)
{
	const int saved_num_cargo = Num_cargo;
	char saved_names[2][NAME_LENGTH];
	// Just slots 0 and 1 are overwritten, so saving those two names is enough.
	memcpy(saved_names, Cargo_names, sizeof(saved_names));
	strcpy_s(Cargo_names[0], "Nothing");
	strcpy_s(Cargo_names[1], "Crates");
	Num_cargo = 2;
	const int crates = 1;

	object* empty_obj = create(0, "Empty");
	object* full_obj = create(0, "Full", vm_vec_new(300.0f, 0.0f, 0.0f));
	ship& empty = ship_of_obj(empty_obj);
	ship& full = ship_of_obj(full_obj);
	empty.cargo1 = 0;
	// This stores 0x41 rather than 1; the single log entry expected below shows that the 0x40 bit
	// must not stop the reveal.
	full.cargo1 = static_cast<char>(crates | 0x40);
	Missiontime = 7 * 65536;

	ship_do_cargo_revealed(&empty);
	EXPECT_TRUE(empty.flags[Ship::Ship_Flags::Cargo_revealed]);
	EXPECT_EQ(empty.time_cargo_revealed, Missiontime);
	EXPECT_EQ(mission_log_get_count(LOG_CARGO_REVEALED, "Empty", nullptr), 0);

	ship_do_cargo_revealed(&full);
	// A later clock makes a second reveal visible: the stored time has to stay at the first value.
	Missiontime = 9 * 65536;
	ship_do_cargo_revealed(&full);
	EXPECT_EQ(mission_log_get_count(LOG_CARGO_REVEALED, "Full", nullptr), 1) << "revealed once";
	EXPECT_EQ(full.time_cargo_revealed, 7 * 65536);

	ship_do_cargo_hidden(&full);
	EXPECT_FALSE(full.flags[Ship::Ship_Flags::Cargo_revealed]);
	Num_cargo = saved_num_cargo;
	memcpy(Cargo_names, saved_names, sizeof(saved_names));
	Missiontime = 0;
}
