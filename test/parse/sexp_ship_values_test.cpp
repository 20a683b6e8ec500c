// Time, hull, shield, subsystem, energy and damage queries, and the energy setters.

#include "ship_ops_fixture.h"

#include "mission/missiongoals.h"
#include "mission/missionlog.h"

namespace shipops {
namespace {

class SexpShipValuesTest : public ShipOpsTest {};

// Missiontime counts 65536 units to the second, and mission-time drops the fraction, so 98304
// reads as 1 second but as 1500 milliseconds.
TEST_F(SexpShipValuesTest, MissionClock)
{
	Missiontime = 98304; // 1.5 s
	EXPECT_EQ(run("( mission-time )"), 1);
	EXPECT_EQ(run("( mission-time-msecs )"), 1500);
	// 9.99 s is about 9989 ms: short of 10 whole seconds, yet past 9980 ms. At exactly 10 s the
	// check holds, so the limit itself counts as elapsed.
	Missiontime = static_cast<fix>(9.99 * 65536);
	EXPECT_EQ(run("( has-time-elapsed 10 )"), SEXP_FALSE);
	EXPECT_EQ(run("( has-time-elapsed-msecs 9980 )"), SEXP_KNOWN_TRUE);
	Missiontime = 10 * 65536;
	EXPECT_EQ(run("( has-time-elapsed 10 )"), SEXP_KNOWN_TRUE);
}

// Fixes the rounding of the percentage queries, and the two answers for a ship that is not there:
// SEXP_NAN while it may still arrive, SEXP_NAN_FOREVER once it has exited.
TEST_F(SexpShipValuesTest, ConditionQueries)
{
	ship* a = live("Alpha 2");
	object* o = obj("Alpha 2");
	const ship_info& sip = Ship_info[static_cast<size_t>(a->ship_info_index)];
	o->hull_strength = a->ship_max_hull_strength * 0.55f;
	o->sim_hull_strength = a->ship_max_hull_strength * 0.2f;
	subsys("Alpha 2", "engine")->current_hits = 12.5f; // of 50
	subsys("Alpha 2", "turret01")->current_hits = 5.0f; // of 20, turret02 full
	a->weapon_energy = sip.max_weapon_reserve * 0.5f;
	// The hit points above were written straight into the subsystems, so the per-type totals must
	// be rebuilt before a generic query reads them. The turrets then hold 5 + 20 of 40, or 62.5
	// percent, which is reported as 63.
	ship_recalc_subsys_strength(a);
	live("Beta 1")->flags.set(Ship::Ship_Flags::Stealth);
	Ship_info[static_cast<size_t>(a->ship_info_index)].afterburner_fuel_capacity = 100.0f;
	// 0.005 of 100 is far below one percent and must come out as 0, not be lifted to 1.
	a->afterburner_fuel = 0.005f;
	ship_registry_add("Gone", ShipStatus::EXITED);
	// Naming turret01 in hits-left-subsystem still yields the figure for its whole type, 63; the
	// added ( true ) narrows it to that one turret, 5 of 20, or 25.
	const struct {
		const char* text;
		int result;
	} cases[] = {
		{"( hits-left \"Alpha 2\" )", 55},
		{"( sim-hits-left \"Alpha 2\" )", 20},
		{"( hits-left \"Later\" )", SEXP_NAN},
		{"( hits-left \"Gone\" )", SEXP_NAN_FOREVER},
		{"( shields-left \"Alpha 2\" )", 0},
		{"( hits-left-subsystem-specific \"Alpha 2\" \"engine\" )", 25},
		{"( hits-left-subsystem-generic \"Alpha 2\" \"turrets\" )", 63},
		{"( hits-left-subsystem-generic \"Alpha 2\" \"NONE\" )", 0},
		{"( hits-left-subsystem \"Alpha 2\" \"turret01\" )", 63},
		{"( hits-left-subsystem \"Alpha 2\" \"turret01\" ( true ) )", 25},
		{"( weapon-energy-pct \"Alpha 2\" )", 50},
		{"( afterburner-energy-pct \"Alpha 2\" )", 0},
		{"( is-ship-stealthy \"Beta 1\" )", 1},
		{"( is-ship-stealthy \"Beta 2\" )", 0},
		{"( is-friendly-stealth-visible \"Gone\" )", SEXP_NAN_FOREVER},
		{"( num-players )", 1},
		{"( time-ship-destroyed \"Alpha 2\" )", SEXP_NAN},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.result);
	}
}

// An unknown subsystem name gives SEXP_NAN, whereas a type that can never be valid gives
// SEXP_NAN_FOREVER. Each call also raises a warning that names the operator.
TEST_F(SexpShipValuesTest, BadSubsystemArgumentsWarn)
{
	EXPECT_EQ(run_warned("( hits-left-subsystem-specific \"Alpha 2\" \"warpdrive\" )"), SEXP_NAN);
	EXPECT_EQ(run_warned("( hits-left-subsystem-generic \"Alpha 2\" \"Unknown\" )"), SEXP_NAN_FOREVER);
	EXPECT_EQ(run_warned("( hits-left-subsystem-generic \"Alpha 2\" \"Plumbing\" )"), SEXP_NAN_FOREVER);
	EXPECT_EQ(warnings_containing("Attempted to check subsystem 'warpdrive' on ship 'Alpha 2' in "
	                              "hits-left-subsystem-specific"),
	          1);
	EXPECT_EQ(warnings_containing("Cannot use SUBSYSTEM_UNKNOWN in hits-left-subsystem-generic!"), 1);
	EXPECT_EQ(warnings_containing("Subsystem type 'Plumbing' not recognized in hits-left-subsystem-generic!"), 1);
}

// The host run returns the bytes it recorded, and as_client plays them back on the same ships.
TEST_F(SexpShipValuesTest, SetEnergyClampsAndReplaysAfterburnerFuel)
{
	Ship_info[static_cast<size_t>(live("Alpha 2")->ship_info_index)].afterburner_fuel_capacity = 80.0f;
	// 150 percent of a capacity of 80 is cut to 80. The ship that has not arrived is passed over
	// without spoiling the entry for Alpha 2.
	const auto packet = as_host({"( set-afterburner-energy 150 \"Alpha 2\" \"Later\" )",
	                             "( set-weapon-energy 25 \"Alpha 2\" )"});
	EXPECT_FLOAT_EQ(live("Alpha 2")->afterburner_fuel, 80.0f);
	EXPECT_FLOAT_EQ(live("Alpha 2")->weapon_energy, Ship_info[0].max_weapon_reserve * 0.25f);
	// Both values are zeroed so that whatever the replay writes shows up; without this the host's
	// results would still be in place.
	live("Alpha 2")->afterburner_fuel = 0.0f;
	live("Alpha 2")->weapon_energy = 0.0f;
	as_client(packet);
	EXPECT_FLOAT_EQ(live("Alpha 2")->afterburner_fuel, 80.0f);
	EXPECT_FLOAT_EQ(live("Alpha 2")->weapon_energy, 0.0f) << "weapon energy is not replayed";
}

// Covers queries that depend on when something was logged or ordered, so the steps must run in
// this order as the clock moves on.
TEST_F(SexpShipValuesTest, DockTimesVisibilityAndOrderAge)
{
	Missiontime = 20 * 65536;
	mission_log_add_entry(LOG_SHIP_DOCKED, "Alpha 2", "Beta 1");
	Missiontime = 40 * 65536;
	// The second identical entry makes the count argument matter: 2 picks the docking at 40 s,
	// while a count of 0 warns and is treated as 1, the one at 20 s.
	mission_log_add_entry(LOG_SHIP_DOCKED, "Alpha 2", "Beta 1");
	EXPECT_EQ(run("( time-docked \"Alpha 2\" \"Beta 1\" 2 )"), 40);
	EXPECT_EQ(run_warned("( time-docked \"Alpha 2\" \"Beta 1\" 0 )"), 20);
	EXPECT_EQ(warnings_containing("Time-docked count should be at least 1!"), 1);
	EXPECT_EQ(run("( time-undocked \"Alpha 2\" \"Beta 1\" 1 )"), SEXP_NAN);
	EXPECT_EQ(run("( time-docked \"Alpha 2\" \"Later\" 1 )"), SEXP_NAN);

	EXPECT_EQ(run("( is-ship-visible \"Later\" )"), SEXP_NAN);
	// The degree of visibility is left open here; the check is that a present ship gets a
	// non-negative answer.
	EXPECT_GE(run("( is-ship-visible \"Beta 1\" \"Alpha 1\" )"), 0);

	EXPECT_EQ(run("( time-elapsed-last-order 10 \"Alpha 2\" )"), SEXP_TRUE) << "never ordered";
	run("( add-goal \"Alpha 2\" ( ai-chase \"Beta 1\" 50 ) )");
	EXPECT_EQ(run("( time-elapsed-last-order 10 \"Alpha 2\" )"), SEXP_FALSE);
	// Eleven seconds after the goal was given the 10 second limit has passed. A ship name nobody
	// knows is plain false, unlike a known ship that was never ordered.
	Missiontime += 11 * 65536;
	EXPECT_EQ(run("( time-elapsed-last-order 10 \"Alpha 2\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( time-elapsed-last-order 10 \"Nobody\" )"), SEXP_FALSE);
}

// A false second argument adds, 2 + 3 = 5. Leaving the argument out replaces the count, so 5
// becomes 4 and not 9.
TEST_F(SexpShipValuesTest, DirectiveValueReplacesOrAdds)
{
	Directive_count = 2;
	run("( directive-value 3 ( false ) )");
	EXPECT_EQ(Directive_count, 5);
	run("( directive-value 4 )");
	EXPECT_EQ(Directive_count, 4);
}

TEST_F(SexpShipValuesTest, DamageCausedSumsTheAttackersSlots)
{
	ship* a = live("Alpha 2");
	// Slots pair an attacker's signature with its damage by index, so both arrays must be filled
	// at the same position.
	a->damage_ship_id[0] = obj("Beta 1")->signature;
	a->damage_ship[0] = 10.0f;
	a->damage_ship_id[1] = obj("Beta 2")->signature;
	a->damage_ship[1] = 15.5f;
	const float hull = Ship_info[static_cast<size_t>(a->ship_info_index)].max_hull_strength;
	// 10 + 15.5 = 25.5 is taken as a percentage of the class's full hull and truncated. An
	// attacker that has not arrived adds nothing, and a victim that has not arrived has taken 0.
	EXPECT_EQ(run("( get-damage-caused \"Alpha 2\" \"Beta 1\" \"Beta 2\" \"Later\" )"),
	          static_cast<int>(25.5f / hull * 100.0f));
	EXPECT_EQ(run("( get-damage-caused \"Later\" \"Beta 1\" )"), 0);
	EXPECT_EQ(run("( get-damage-caused \"Nobody\" \"Beta 1\" )"), SEXP_NAN);
}

} // namespace
} // namespace shipops
