// Ships created, vanished and destroyed at once by formulas.

#include <cstring>

#include "ship_ops_fixture.h"

#include "mission/missionlog.h"

namespace shipops {
namespace {

// Creates and removes ships through formulas, then compares the ship list, the registry and the
// mission log with what the formula asked for. Creation is checked on the live ship and on its
// arrival entry, removal on the registry status or on the object's death flag.
class SexpShipCreateTest : public ShipOpsTest {
  protected:
	// Finds the first arrival entry with exactly this name, including the part after the hash. The
	// result points into the log, so use it before another formula adds to the log.
	static const log_entry* arrival_of(const char* name)
	{
		for (const auto& e : Log_entries) {
			if (e.type == LOG_SHIP_ARRIVED && std::strcmp(e.pname, name) == 0) {
				return &e;
			}
		}
		return nullptr;
	}
};

TEST_F(SexpShipCreateTest, CreatedShipsShowTheNameBeforeTheHashAndAreLogged)
{
	run("( ship-create \"Delta 1 #Escort\" \"Fighter\" 10 20 30 370 0 0 \"Hostile\" )");
	ship* d = live("Delta 1 #Escort");
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(d->display_name, "Delta 1");
	EXPECT_TRUE(d->flags[Ship::Ship_Flags::Has_display_name]);
	EXPECT_EQ(d->team, iff_lookup("Hostile"));
	const object* o = &Objects[d->objnum];
	EXPECT_FLOAT_EQ(o->pos.xyz.z, 30.0f);
	angles a;
	vm_extract_angles_matrix(&a, &o->orient);
	// The angles come back in radians, and 57.295776 is the number of degrees in one.
	EXPECT_NEAR(a.p * 57.295776f, 10.0f, 0.01f) << "370 degrees is 10";
	ASSERT_NE(arrival_of("Delta 1 #Escort"), nullptr);
	EXPECT_EQ(arrival_of("Delta 1 #Escort")->flags & MLF_HIDDEN, 0);

	// The closing ( false ) hides the arrival entry but still writes it. A name without a hash
	// gets no display name.
	run("( ship-create \"Echo\" \"Fighter\" 0 0 500 0 0 0 \"Martians\" ( false ) )");
	ASSERT_NE(live("Echo"), nullptr);
	EXPECT_FALSE(live("Echo")->flags[Ship::Ship_Flags::Has_display_name]);
	EXPECT_NE(live("Echo")->team, -1) << "an unknown team keeps the default";
	ASSERT_NE(arrival_of("Echo"), nullptr);
	EXPECT_NE(arrival_of("Echo")->flags & MLF_HIDDEN, 0);
}

TEST_F(SexpShipCreateTest, UnknownClassWarnsAndCreatesNothing)
{
	const int ships_before = ship_get_num_ships();
	run_warned("( ship-create \"Zed\" \"Battleship\" 0 0 0 )");
	EXPECT_EQ(warnings_containing("Invalid ship class passed to ship-create; ship type 'Battleship' does not exist"), 1);
	EXPECT_EQ(ship_get_num_ships(), ships_before);
}

TEST_F(SexpShipCreateTest, InstantDestructionSparesThePlayer)
{
	// The list mixes the player, a present ship and one not yet arrived; only Beta 1 may go.
	run("( destroy-instantly \"Alpha 1\" \"Beta 1\" \"Later\" )");
	EXPECT_NE(live("Alpha 1"), nullptr);
	EXPECT_FALSE(obj("Alpha 1")->flags[Object::Object_Flags::Should_be_dead]);
	const ship_registry_entry* beta = ship_registry_get("Beta 1");
	// Either the ship has already left the registry or its object is marked to die. The object is
	// asked for only after has_objp.
	EXPECT_TRUE(beta->status == ShipStatus::EXITED ||
	            (beta->has_objp() && beta->objp()->flags[Object::Object_Flags::Should_be_dead]));

	run("( ship-vanish \"Beta 2\" )");
	EXPECT_EQ(ship_registry_get("Beta 2")->status, ShipStatus::EXITED);
}

} // namespace
} // namespace shipops
