/*
 * Checks what a ship holds right after creation, and what it keeps when its class is changed. Each
 * case edits the class tables first, since creation reads them to fill in the name, ammunition,
 * countermeasures and subsystems. Expected numbers are chosen so that rounding, scaling and
 * clamping each show up in the result.
 */
#include "ship_instance_fixture.h"

#include "mod_table/mod_table.h"

namespace {

using ShipCreateTest = ShipInstanceTest;

TEST_F(ShipCreateTest, FiveHundredShipsFitAndTheNextIsRefused)
{
	// A class name of 29 characters leaves 27 for the name of a ship in slot 137.
	strcpy_s(Ship_info[0].name, "Abcdefghijklmnopqrstuvwxyz012");
	for (int i = 0; i < MAX_SHIPS; ++i) {
		ASSERT_GE(ship_create(&vmd_identity_matrix, &vmd_zero_vector, 0), 0) << i;
	}
	EXPECT_STREQ(Ships[137].ship_name, "Abcdefghijklmnopqrstuvwxyz0 137");
	EXPECT_EQ(strlen(Ships[137].ship_name), 31u);
	try {
		// All slots are taken by now, and the refusal arrives as an exception whose text names the
		// limit.
		ship_create(&vmd_identity_matrix, &vmd_zero_vector, 0);
		FAIL() << "the 501st ship was created";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("There is a limit of 500 ships in the mission at once."), std::string::npos);
	}
}

TEST_F(ShipCreateTest, NamesAreUniqueAndCutAtTheHash)
{
	strcpy_s(Ship_info[0].name, "Fighter#Red");
	const object* a = create(0, "Alpha 1");
	// The requested name is already in use, so the ship falls back to its class name, cut before
	// the '#', plus its slot number: "Fighter#Red" in slot 1 becomes "Fighter 1".
	const object* b = create(0, "Alpha 1");
	EXPECT_STREQ(ship_of_obj(a).ship_name, "Alpha 1");
	EXPECT_STREQ(ship_of_obj(b).ship_name, "Fighter 1");
	EXPECT_NE(ship_of_obj(a).create_time, ship_of_obj(b).create_time);
}

TEST_F(ShipCreateTest, AmmunitionFollowsOneRoundingRuleAndMissingCountermeasuresGiveNone)
{
	const bool saved = Countermeasures_use_capacity;
	Countermeasures_use_capacity = true;
	Ship_info[0].secondary_bank_ammo_capacity[0] = 41; // 20.5 missiles of size 2
	Ship_info[0].cmeasure_type = -1;
	Ship_info[0].cmeasure_max = 10;
	const ship& s = ship_of_obj(create());
	// The half missile is rounded up to 21, and the current load, the starting load and the
	// maximum query must agree on it.
	EXPECT_EQ(s.weapons.secondary_bank_ammo[0], 21);
	EXPECT_EQ(s.weapons.secondary_bank_start_ammo[0], 21);
	EXPECT_EQ(get_max_ammo_count_for_bank(0, 0, 1), 21);
	// The class allows 10 countermeasures, but with no type to carry (-1) the count is 0.
	EXPECT_EQ(s.cmeasure_count, 0);
	EXPECT_EQ(s.weapon_energy, Ship_info[0].max_weapon_reserve);
	EXPECT_EQ(Objects[s.objnum].hull_strength, 100.0f);
	Countermeasures_use_capacity = saved;
}

TEST_F(ShipCreateTest, TurretCountsIgnoreOtherSubsystemTypes)
{
	// The order of these calls fixes the indices: turret01 is 1 and solar is 2.
	add_subsystem(Ship_info[0], SUBSYSTEM_SENSORS, "sensors", 10.0f);
	add_subsystem(Ship_info[0], SUBSYSTEM_TURRET, "turret01", 10.0f);
	add_subsystem(Ship_info[0], SUBSYSTEM_SOLAR, "solar", 10.0f);
	add_subsystem(Ship_info[0], SUBSYSTEM_WEAPONS, "weapons", 10.0f);
	add_subsystem(Ship_info[0], SUBSYSTEM_TURRET, "turret02", 10.0f);
	const object* objp = create();
	EXPECT_EQ(ship_find_num_turrets(objp), 2);
	EXPECT_EQ(ship_find_num_crewpoints(objp), 0);
	ship& s = ship_of_obj(objp);
	// The lookup ignores case and a plural ending, so "Turret01s" still finds "turret01".
	EXPECT_EQ(ship_get_subsys(&s, "Turret01s"), ship_get_indexed_subsys(&s, 1));
	EXPECT_EQ(ship_get_subsys_index(ship_get_subsys(&s, "solar")), 2);
	EXPECT_EQ(s.subsys_info[SUBSYSTEM_TURRET].type_count, 2);
	ship_set_subsystem_strength(&s, SUBSYSTEM_TURRET, 0.0f);
	EXPECT_TRUE(ship_subsystems_blown(&s, SUBSYSTEM_TURRET));
	EXPECT_FALSE(ship_subsystems_blown(&s, SUBSYSTEM_ENGINE)) << "nothing to blow";
}

TEST_F(ShipCreateTest, ClassChangeKeepsTheDamageAndGuardsAZeroShieldRecharge)
{
	// The table is resized before any reference into it is taken, because growing a vector can
	// move its elements.
	Ship_info.resize(2);
	fighter(Ship_info[1], "Heavy");
	Ship_info[1].max_hull_strength = 200.0f;
	Ship_info[0].max_shield_strength = 50.0f;
	// A shield with no recharge is the edge case that the class change below must get through
	// without an error.
	Ship_info[0].max_shield_recharge = 0.0f;
	Ship_info[1].afterburner_fuel_capacity = 50.0f;
	Ship_info[0].afterburner_fuel_capacity = 100.0f;
	add_subsystem(Ship_info[0], SUBSYSTEM_TURRET, "turret", 10.0f);
	add_subsystem(Ship_info[1], SUBSYSTEM_TURRET, "Turrets", 40.0f);
	object* objp = create();
	ship& s = ship_of_obj(objp);
	objp->hull_strength = 40.0f;
	s.afterburner_fuel = 80.0f;
	ship_get_subsys(&s, "turret")->current_hits = 0.0f;
	EXPECT_NO_THROW(change_ship_type(objp->instance, 1));
	EXPECT_EQ(s.ship_info_index, 1);
	// The hull keeps its fraction, 40 of 100 becoming 80 of 200, while the fuel keeps the amount
	// used: 20 spent out of 100 leaves 30 of 50.
	EXPECT_FLOAT_EQ(objp->hull_strength, 80.0f);
	EXPECT_FLOAT_EQ(s.afterburner_fuel, 30.0f);
	EXPECT_EQ(ship_get_subsys(&s, "turret")->current_hits, 0.0f) << "a destroyed turret stays destroyed";
	objp->hull_strength = 1.0f; // 0.5 %
	change_ship_type(objp->instance, 0);
	// 1 of 200 would scale to 0.5 of 100, which is below the floor of one percent.
	EXPECT_FLOAT_EQ(objp->hull_strength, 1.0f) << "raised to 1 %";
}

} // namespace
