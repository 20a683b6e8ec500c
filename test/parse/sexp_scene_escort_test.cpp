// Escort priorities, the support ship settings and arrival and departure changes at run time.

#include "ship_ops_fixture.h"

#include "hud/hudescort.h"

namespace shipops {
namespace {

// Runs the escort, support ship, arrival and departure formulas on the fixture's ships and reads
// the outcome straight from the ship, wing, parse object and mission records. Where a formula also
// travels to clients, as_host yields the bytes it sends and as_client plays them back. The host's
// result is wiped in between, so what reappears can only come from the packet. Formulas that
// should complain go through run_warned, and the expected warning text is then counted.
class SexpSceneEscortTest : public ShipOpsTest {
  protected:
	// The fraction is of the ship's own maximum, so 0.4 leaves 40 percent whatever the class.
	static void hull(const char* name, float fraction)
	{
		obj(name)->hull_strength = live(name)->ship_max_hull_strength * fraction;
	}
};

TEST_F(SexpSceneEscortTest, MostDamagedShipGetsTheFirstPriority)
{
	hull("Alpha 1", 1.0f);
	hull("Alpha 2", 0.4f);
	hull("Beta 1", 0.6f);
	// Alpha 2 has the least hull left (40 percent against 60 and 100) and gets 1, while the others
	// get 2. "Later" has not arrived and does not disturb the choice.
	run("( damaged-escort-priority 1 2 \"Alpha 1\" \"Alpha 2\" \"Beta 1\" \"Later\" )");
	EXPECT_EQ(live("Alpha 1")->escort_priority, 2);
	EXPECT_EQ(live("Alpha 2")->escort_priority, 1);
	EXPECT_EQ(live("Beta 1")->escort_priority, 2);

	// The second form takes no ship names, so the candidates are marked with the Escort flag
	// first. Beta 2 at 10 percent then drops below Alpha 2's 40.
	for (const char* name : {"Alpha 1", "Alpha 2", "Beta 1", "Beta 2"}) {
		live(name)->flags.set(Ship::Ship_Flags::Escort);
	}
	hull("Beta 2", 0.1f);
	run("( damaged-escort-priority-all 10 5 )");
	EXPECT_EQ(live("Beta 2")->escort_priority, 10);
	for (const char* name : {"Alpha 1", "Alpha 2", "Beta 1"}) {
		EXPECT_EQ(live(name)->escort_priority, 5) << name;
	}
}

TEST_F(SexpSceneEscortTest, AddRemoveEscortReplays)
{
	// Start from a list without Alpha 2, so that the later before + 1 is the formula's doing.
	hud_remove_ship_from_escort(live("Alpha 2")->objnum);
	const int before = hud_escort_num_ships_on_list();
	run("( add-remove-escort \"Alpha 2\" 0 )");
	EXPECT_EQ(hud_escort_num_ships_on_list(), before) << "removing a ship not listed changes nothing";
	const auto packet = as_host({"( add-remove-escort \"Alpha 2\" 7 )"});
	EXPECT_EQ(live("Alpha 2")->escort_priority, 7);
	EXPECT_EQ(hud_escort_num_ships_on_list(), before + 1);
	// Both traces of the host's run, the list entry and the priority, are undone before the
	// replay.
	run("( add-remove-escort \"Alpha 2\" 0 )");
	live("Alpha 2")->escort_priority = 0;
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	EXPECT_EQ(live("Alpha 2")->escort_priority, 7);
	EXPECT_EQ(hud_escort_num_ships_on_list(), before + 1);
	run("( add-remove-escort \"Alpha 2\" 0 )");
}

TEST_F(SexpSceneEscortTest, SupportShipSettingsStopAtTheFirstBadArgument)
{
	support_ship_info& support = The_mission.support_ships;
	support.ship_class = -1;
	// Arguments are stored in order and nothing is rolled back: the two locations and the anchor
	// are already in place when the class name fails.
	run_warned("( set-support-ship \"Near Ship\" \"Alpha 2\" \"Docking Bay\" \"Alpha 1\" \"Nothing\" 3 )");
	EXPECT_EQ(warnings_containing("Support ship class 'Nothing' not found."), 1);
	EXPECT_EQ(support.arrival_location, ArrivalLocation::NEAR_SHIP);
	EXPECT_EQ(support.arrival_anchor.value(), ship_registry_get_index("Alpha 2"));
	EXPECT_EQ(support.departure_location, DepartureLocation::TO_DOCK_BAY);
	EXPECT_EQ(support.ship_class, -1);

	// The 4 is a marker. The formula ends at -1 and gives no concurrent limit, which must then
	// come back to 1.
	support.max_concurrent_ships = 4;
	run("( set-support-ship \"Near Ship\" \"<no anchor>\" \"Hyperspace\" \"<no anchor>\" \"<any support ship class>\" -1 )");
	EXPECT_EQ(support.arrival_location, ArrivalLocation::AT_LOCATION) << "no anchor: through hyperspace";
	EXPECT_EQ(support.max_support_ships, -1);
	EXPECT_EQ(support.max_concurrent_ships, 1);
	run_warned("( set-support-ship \"Nowhere\" \"<no anchor>\" \"Hyperspace\" \"<no anchor>\" \"<any support ship class>\" 1 )");
	EXPECT_EQ(warnings_containing("Support ship arrival location 'Nowhere' not found."), 1);
}

TEST_F(SexpSceneEscortTest, ArrivalInfoReachesShipsWingsAndShipsToCome)
{
	// A ship still to arrive has only its parse object, so that is where the new values must land.
	run("( set-arrival-info \"Later\" \"In front of ship\" \"Alpha 2\" 3 500 20 ( false ) )");
	const p_object* later = pending("Later");
	EXPECT_EQ(later->arrival_location, ArrivalLocation::IN_FRONT_OF_SHIP);
	EXPECT_EQ(later->arrival_anchor.value(), ship_registry_get_index("Alpha 2"));
	EXPECT_EQ(later->arrival_path_mask, 3);
	EXPECT_EQ(later->arrival_distance, 500);
	EXPECT_EQ(later->arrival_delay, 20);
	// The flag is the negative of the argument: ( false ) for the warp effect sets it.
	EXPECT_TRUE(later->flags[Mission::Parse_Object_Flags::SF_No_arrival_warp]);
	EXPECT_FALSE(later->flags[Mission::Parse_Object_Flags::SF_Same_arrival_warp_when_docked]);

	run("( set-arrival-info \"Gamma\" \"Near Ship\" )");
	const wing& gamma = Wings[wing_name_lookup("Gamma", 1)];
	EXPECT_EQ(gamma.arrival_location, ArrivalLocation::AT_LOCATION) << "no anchor: through hyperspace";

	// Here a second ( false ) follows the first, and it is the one that sets the flag for docked
	// ships. The arrival formula above left it out, so its flag stayed clear.
	run("( set-departure-info \"Alpha 2\" \"Docking Bay\" \"Alpha 1\" 0 5 ( false ) ( false ) )");
	const ship* a = live("Alpha 2");
	EXPECT_EQ(a->departure_location, DepartureLocation::TO_DOCK_BAY);
	EXPECT_EQ(a->departure_delay, 5);
	EXPECT_TRUE(a->flags[Ship::Ship_Flags::No_departure_warp]);
	EXPECT_TRUE(a->flags[Ship::Ship_Flags::Same_departure_warp_when_docked]);
	run_warned("( set-departure-info \"Alpha 2\" \"Jump\" )");
	EXPECT_EQ(warnings_containing("Departure location 'Jump' not found."), 1);

	run("( primitive-sensors-set-range \"Alpha 2\" 2500 )");
	EXPECT_EQ(a->primitive_sensor_range, 2500);
}

} // namespace
} // namespace shipops
