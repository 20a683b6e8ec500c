// Energy transfer, shield quadrant, ammunition, weapon bank, countermeasure and firing operators,
// with the replays of the setters.

#include "ship_ops_fixture.h"

#include "hud/hudets.h"
#include "io/timer.h"
#include "object/objectshield.h"

namespace shipops {
namespace {

// Adds the setup that the energy and ammunition cases rely on. Without a top speed a class would
// have no engines to receive a share of the energy.
class SexpShipWeaponsTest : public ShipOpsTest {
  protected:
	// The fighter has engines: its energy goes to all three systems.
	void prepare_classes() override { Ship_info[0].max_speed = 50.0f; }
	// Both primary banks of a ship become ballistic with room for 100 rounds each.
	static void make_ballistic(ship* s)
	{
		// The flag belongs to weapon class 0 and so reaches any ship mounting that weapon, while
		// the round counts below are set for this ship alone.
		Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Ballistic);
		for (int i = 0; i < 2; ++i) {
			s->weapons.primary_bank_capacity[i] = 100;
			s->weapons.primary_bank_ammo[i] = 30;
			s->weapons.primary_bank_start_ammo[i] = 100;
		}
	}
};

// The three indexes must always total twelve, so the setter corrects its input. 4 4 5 is one too
// many and the 5 gives it up; in 5 5 3 the engine gives way before the equally high shield; 0 0 0
// becomes an even split.
TEST_F(SexpShipWeaponsTest, EtsValuesSumToTwelve)
{
	// The shield share has to stay with the shields here; a ship flagged as having none would hand
	// it to the other two systems, as Beta 1 does below.
	obj("Alpha 2")->flags.set(Object::Object_Flags::No_shields, false);
	const struct {
		const char* values;
		int engine, shield, weapon;
	} cases[] = {
		{"4 4 5", 4, 4, 4},
		{"5 5 3", 4, 5, 3},
		{"0 0 0", 4, 4, 4},
		{"12 0 0", 12, 0, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.values);
		run(std::string("( set-ets-values ") + c.values + " \"Alpha 2\" )");
		const ship* a = live("Alpha 2");
		EXPECT_EQ(a->engine_recharge_index, c.engine);
		EXPECT_EQ(a->shield_recharge_index, c.shield);
		EXPECT_EQ(a->weapon_recharge_index, c.weapon);
		EXPECT_EQ(run("( get-ets-value \"engine\" \"Alpha 2\" )"), c.engine);
		EXPECT_EQ(run("( get-ets-value \"Shield\" \"Alpha 2\" )"), c.shield);
		// The recharge percentage is not the index itself but the Energy_levels entry it points
		// to, times 100 and truncated.
		EXPECT_EQ(run("( weapon-recharge-pct \"Alpha 2\" )"), static_cast<int>(100.0f * Energy_levels[c.weapon]));
	}
	// A system name that does not exist can never be answered, while the ship that has yet to
	// arrive gives SEXP_NAN at the end of this test. Letter case in the name does not matter, as
	// "Shield" shows.
	EXPECT_EQ(run("( get-ets-value \"reactor\" \"Alpha 2\" )"), SEXP_NAN_FOREVER);
	// A ship without shields gives their share to weapons and engines.
	obj("Beta 1")->flags.set(Object::Object_Flags::No_shields);
	run("( set-ets-values 4 4 4 \"Beta 1\" )");
	EXPECT_EQ(live("Beta 1")->shield_recharge_index, 0);
	// How the freed share is divided is left open; what must hold is that the total is still 12.
	EXPECT_EQ(live("Beta 1")->engine_recharge_index + live("Beta 1")->weapon_recharge_index, 12);
	EXPECT_EQ(run("( get-ets-value \"engine\" \"Later\" )"), SEXP_NAN);
}

// Replays a recorded entry for two ships first, then feeds in a hand-built one with a bad index.
TEST_F(SexpShipWeaponsTest, EtsReplayAppliesAndRejectsBadIndexes)
{
	obj("Alpha 2")->flags.set(Object::Object_Flags::No_shields, false);
	obj("Beta 1")->flags.set(Object::Object_Flags::No_shields, false);
	const auto bytes = as_host({"( set-ets-values 2 6 4 \"Alpha 2\" \"Beta 1\" )"});
	ship* a = live("Alpha 2");
	ship* b = live("Beta 1");
	// Moves the engines off the host's value of 2, so that finding 2 again proves the replay wrote
	// it.
	a->engine_recharge_index = b->engine_recharge_index = 4;
	as_client(bytes);
	EXPECT_EQ(a->engine_recharge_index, 2);
	EXPECT_EQ(b->shield_recharge_index, 6);
	EXPECT_TRUE(warnings.empty());

	// The fields must be put in the order the replay reads them: the ship's net signature, then
	// engine, shield and weapon. Valid indexes run from 0 to 12, so 13 drops the entry: the engine
	// stays at 2 and one warning is raised.
	std::vector<ubyte> values;
	put_ushort(values, Objects[a->objnum].net_signature);
	put_int(values, 13); // one past the table
	put_int(values, 0);
	put_int(values, 0);
	as_client(entry(OP_SET_ETS_VALUES, values));
	EXPECT_EQ(a->engine_recharge_index, 2);
	EXPECT_EQ(warnings_containing("multi_sexp_set_ets_values"), 1);
}

TEST_F(SexpShipWeaponsTest, AmmunitionQueriesAndSetters)
{
	ship* a = live("Alpha 2");
	// Energy primaries count as full and never depleted.
	EXPECT_EQ(run("( primary-ammo-pct \"Alpha 2\" 0 )"), 100);
	EXPECT_EQ(run("( primaries-depleted \"Alpha 2\" )"), SEXP_TRUE);
	make_ballistic(a);
	// The banks now hold 30 and 20 rounds. Bank 3, past the two real ones, asks for both together:
	// 50 rounds, or 50 of 200 = 25 percent. A negative bank gives 0 percent.
	a->weapons.primary_bank_ammo[1] = 20;
	const struct {
		const char* text;
		int result;
	} queries[] = {
		{"( get-primary-ammo \"Alpha 2\" 0 )", 30},
		{"( get-primary-ammo \"Alpha 2\" 3 )", 50},
		{"( primary-ammo-pct \"Alpha 2\" 3 )", 25},
		{"( primary-ammo-pct \"Alpha 2\" -1 )", 0},
		{"( primaries-depleted \"Alpha 2\" )", SEXP_FALSE},
		{"( get-secondary-ammo \"Later\" 0 )", SEXP_NAN},
		{"( secondaries-depleted \"Later\" )", SEXP_NAN},
	};
	for (const auto& q : queries) {
		SCOPED_TRACE(q.text);
		EXPECT_EQ(run(q.text), q.result);
	}

	// The missile bank holds 40 cargo units of two-unit missiles: 20 rounds.
	run("( set-secondary-ammo \"Alpha 2\" 0 500 )");
	// The 500 rounds asked for are cut to what fits, and the starting count ends at the same 20.
	EXPECT_EQ(a->weapons.secondary_bank_ammo[0], 20);
	EXPECT_EQ(a->weapons.secondary_bank_start_ammo[0], 20);
	// The optional last argument sets the starting count separately, so it may be lower than the
	// rounds loaded now, here 2 against 5.
	run("( set-secondary-ammo \"Alpha 2\" 0 5 2 )");
	EXPECT_EQ(a->weapons.secondary_bank_ammo[0], 5);
	EXPECT_EQ(a->weapons.secondary_bank_start_ammo[0], 2);
	EXPECT_EQ(run("( get-secondary-ammo \"Alpha 2\" 0 )"), 5);
	// Zero is a valid amount and empties the bank, which is what makes the secondaries count as
	// depleted.
	run("( set-secondary-ammo \"Alpha 2\" 0 0 )");
	EXPECT_EQ(run("( secondaries-depleted \"Alpha 2\" )"), SEXP_TRUE);
	// A bank the ship lacks is left alone.
	run("( set-secondary-ammo \"Alpha 2\" 3 5 )");
	EXPECT_EQ(a->weapons.secondary_bank_ammo[0], 0);
}

// An entry carries the bank, the rounds and the starting count, and the client applies the last
// two to the bank named.
TEST_F(SexpShipWeaponsTest, AmmoReplayCarriesBankRoundsAndLimit)
{
	const auto bytes = as_host({"( set-secondary-ammo \"Alpha 2\" 0 7 3 )"});
	ship* a = live("Alpha 2");
	// Both counts are refilled to 20 so that 7 and 3 can have come from nothing but the replay.
	a->weapons.secondary_bank_ammo[0] = 20;
	a->weapons.secondary_bank_start_ammo[0] = 20;
	as_client(bytes);
	EXPECT_EQ(a->weapons.secondary_bank_ammo[0], 7);
	EXPECT_EQ(a->weapons.secondary_bank_start_ammo[0], 3);

	// Same layout as a real entry: net signature, bank, rounds, limit. Bank 9 is refused before
	// anything is written, so the 7 rounds stay and one warning is raised.
	std::vector<ubyte> values;
	put_ushort(values, Objects[a->objnum].net_signature);
	put_int(values, 9); // a bank this ship lacks
	put_int(values, 1);
	put_int(values, -1);
	as_client(entry(OP_SET_SECONDARY_AMMO, values));
	EXPECT_EQ(a->weapons.secondary_bank_ammo[0], 7);
	EXPECT_EQ(warnings_containing("multi_sexp_set_ammo"), 1);
}

TEST_F(SexpShipWeaponsTest, MountingWeapons)
{
	ship* a = live("Alpha 2");
	// A missile does not fit a primary bank, so the bank keeps weapon 0. The same goes for a
	// weapon name that does not exist: the secondary bank keeps weapon 1.
	run("( set-primary-weapon \"Alpha 2\" 0 \"Missile\" )");
	EXPECT_EQ(a->weapons.primary_bank_weapons[0], 0);
	run("( set-primary-weapon \"Alpha 2\" 2 \"Laser\" )");
	run("( set-secondary-weapon \"Alpha 2\" 0 \"Nothing\" )");
	EXPECT_EQ(a->weapons.secondary_bank_weapons[0], 1);

	// The row must exist before set_weapon fills index 2. Adding it may move the table, so no
	// reference into Weapon_info should be held across this line.
	Weapon_info.push_back(weapon_info());
	set_weapon(2, "Torpedo", WP_MISSILE);
	// At four units each, the 40 units of the bank hold 10 rounds, so the request for 100 is cut
	// to 10.
	Weapon_info[2].cargo_size = 4.0f;
	run("( set-secondary-weapon \"Alpha 2\" 0 \"Torpedo\" 100 )");
	EXPECT_EQ(a->weapons.secondary_bank_weapons[0], 2);
	EXPECT_EQ(a->weapons.secondary_bank_ammo[0], 10);

	// One match among the listed weapons is enough. The Torpedo has replaced the Missile in bank
	// 0, so the next query, listing Missile and an unknown name, is false.
	EXPECT_EQ(run("( has-secondary-weapon \"Alpha 2\" \"<all weapon banks>\" \"Missile\" \"Torpedo\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( has-secondary-weapon \"Alpha 2\" 0 \"Missile\" \"Nothing\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( has-primary-weapon \"Alpha 2\" 1 \"Laser\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( has-primary-weapon \"Alpha 2\" 5 \"Laser\" )"), SEXP_FALSE);
	// The engine is a subsystem but no turret, and that cannot change, hence SEXP_NAN_FOREVER
	// instead of false.
	EXPECT_EQ(run("( turret-has-primary-weapon \"Alpha 2\" \"engine\" 0 \"Laser\" )"), SEXP_NAN_FOREVER);
}

// A count that is no number stops the operator after the weapon is mounted; the record still
// closes, so the next record reads cleanly on the client.
TEST_F(SexpShipWeaponsTest, BadOptionalCountLeavesNoRecordOpen)
{
	Weapon_info.push_back(weapon_info());
	set_weapon(2, "Torpedo", WP_MISSILE);
	// The ship "Later" is not present, so hits-left yields SEXP_NAN in place of a count. The
	// second operator is there to show that its record can still be found after the cut-short one.
	const auto bytes = as_host({"( set-secondary-weapon \"Alpha 2\" 0 \"Torpedo\" ( hits-left \"Later\" ) )",
	                            "( set-num-countermeasures \"Alpha 2\" 0 )"});
	ship* a = live("Alpha 2");
	EXPECT_EQ(a->weapons.secondary_bank_weapons[0], 2);
	// The client starts from other values. Weapon 2 must come back from the record, the 9 rounds
	// must stay because no count was written, and the countermeasures must drop to 0.
	a->weapons.secondary_bank_weapons[0] = 1;
	a->weapons.secondary_bank_ammo[0] = 9;
	a->cmeasure_count = 4;
	as_client(bytes);
	EXPECT_EQ(a->weapons.secondary_bank_weapons[0], 2);
	EXPECT_EQ(a->weapons.secondary_bank_ammo[0], 9);
	EXPECT_EQ(a->cmeasure_count, 0);
	EXPECT_TRUE(warnings.empty());

	// A bank this client's ship lacks drops the record.
	std::vector<ubyte> values;
	// The layout is net signature, a byte for the kind of bank, the bank and the weapon index. The
	// byte has to be one byte wide or the two numbers after it would be misread.
	put_ushort(values, Objects[a->objnum].net_signature);
	values.push_back(0); // secondary
	put_int(values, 4);
	put_int(values, 2);
	as_client(entry(OP_SET_SECONDARY_WEAPON, values));
	EXPECT_EQ(warnings_containing("multi_sexp_set_weapon"), 1);
}

TEST_F(SexpShipWeaponsTest, CountermeasuresShieldsAndEmp)
{
	// The class maximum caps the setter, so 40 becomes 12.
	Ship_info[0].cmeasure_max = 12;
	run("( set-num-countermeasures \"Alpha 2\" 40 )");
	EXPECT_EQ(run("( get-num-countermeasures \"Alpha 2\" )"), 12);
	run("( set-num-countermeasures \"Alpha 2\" 0 )");
	EXPECT_EQ(run("( get-num-countermeasures \"Alpha 2\" )"), 0);

	object* o = obj("Alpha 2");
	o->flags.set(Object::Object_Flags::No_shields, false);
	// Four quadrants have to exist before they can be filled. The maximum is set on both the class
	// and the ship, as each keeps its own copy.
	o->shield_quadrant.assign(4, 0.0f);
	Ship_info[0].max_shield_strength = 400.0f;
	live("Alpha 2")->ship_max_shield_strength = 400.0f;
	for (int q = 0; q < 4; ++q) {
		shield_set_quad(o, q, shield_get_max_quad(o));
	}
	// Only small ships answer.
	EXPECT_EQ(run("( shield-quad-low \"Alpha 2\" 50 )"), SEXP_KNOWN_FALSE);
	// The same query at full shields moves from SEXP_KNOWN_FALSE, which is final, to SEXP_FALSE,
	// which may still change, once the class is a fighter.
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	EXPECT_EQ(run("( shield-quad-low \"Alpha 2\" 50 )"), SEXP_FALSE);
	// One quadrant at 40 percent is enough to fall below the 50 asked for, although the other
	// three are full.
	shield_set_quad(o, 2, 0.4f * shield_get_max_quad(o));
	EXPECT_EQ(run("( shield-quad-low \"Alpha 2\" 50 )"), SEXP_TRUE);

	live("Alpha 2")->emp_intensity = 0.5f;
	EXPECT_EQ(run("( is-ship-emp-active \"Alpha 2\" )"), SEXP_TRUE);
	// The effect has to be active on each ship named, and Beta 1 has none.
	EXPECT_EQ(run("( is-ship-emp-active \"Alpha 2\" \"Beta 1\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( is-ship-emp-active \"Alpha 2\" \"Later\" )"), SEXP_FALSE); // cannot tell yet
}

// The window is measured back from now: a shot 400 ms ago lies within 1000 ms but not within 300.
TEST_F(SexpShipWeaponsTest, FiredSince)
{
	ship* a = live("Alpha 2");
	// A stamp of -1 stands for a bank that has not fired, and it must not be taken for a very old
	// or very recent shot.
	a->weapons.last_primary_fire_stamp[0] = -1;
	EXPECT_EQ(run("( primary-fired-since \"Alpha 2\" 0 1000 )"), SEXP_FALSE);
	a->weapons.last_primary_fire_stamp[0] = timestamp();
	advance(400);
	EXPECT_EQ(run("( primary-fired-since \"Alpha 2\" 0 1000 )"), SEXP_TRUE);
	EXPECT_EQ(run("( primary-fired-since \"Alpha 2\" 0 300 )"), SEXP_FALSE);
	// An empty window holds no shot, and a bank the ship lacks is false as well, without a warning
	// being expected.
	EXPECT_EQ(run("( primary-fired-since \"Alpha 2\" 0 0 )"), SEXP_FALSE);
	EXPECT_EQ(run("( primary-fired-since \"Alpha 2\" 7 1000 )"), SEXP_FALSE);
	EXPECT_EQ(run("( secondary-fired-since \"Later\" 0 1000 )"), SEXP_FALSE); // cannot tell yet
	EXPECT_EQ(run("( turret-fired-since \"Alpha 2\" \"engine\" 1000 )"), SEXP_KNOWN_FALSE);
	// The turret keeps a TIMESTAMP, taken with _timestamp(), where the banks above use the plain
	// number from timestamp().
	subsys("Alpha 2", "turret01")->turret_last_fired = _timestamp();
	advance(200);
	EXPECT_EQ(run("( turret-fired-since \"Alpha 2\" \"turret01\" 1000 )"), SEXP_TRUE);
	EXPECT_EQ(run("( turret-fired-since \"Alpha 2\" \"turret02\" 1000 )"), SEXP_FALSE);
}

} // namespace
} // namespace shipops
