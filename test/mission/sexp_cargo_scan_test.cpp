// "set-scanned" and "set-unscanned" against the cargo queries that read the same state.

#include "mission/missiongoals.h"
#include "mission_fixture.h"
#include "parse/parse_fixture.h"

namespace missiontest {
namespace {

const std::string Player_start = "+Flags: ( \"player-start\" )\n";

class SexpCargoScanTest : public MissionTest {
  protected:
	// The text is parsed afresh on each call, so what carries from one call to the next is game
	// state such as the ship's flag, not an answer recorded in a node.
	static int run(const std::string& text)
	{
		load_table_text(text, "scan.vt2");
		return eval_sexp(get_sexp_main());
	}
	// A subsystem that does not exist reads as not revealed, so a false result alone cannot tell a
	// missing subsystem from a hidden one. The const_cast is there because ship_get_subsys takes a
	// non-const ship.
	static bool subsystem_revealed(const ship& s, const char* name)
	{
		const ship_subsys* ss = ship_get_subsys(const_cast<ship*>(&s), name);
		return ss != nullptr && ss->flags[Ship::Subsystem_Flags::Cargo_revealed];
	}
};

TEST_F(SexpCargoScanTest, ScanningAndHidingTheWholeShip)
{
	ship& cargo = Ships[create(0, "Cargo")->instance];
	Missiontime = i2f(20);
	EXPECT_EQ(run("( is-cargo-known \"Cargo\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( set-scanned \"Cargo\" )"), SEXP_TRUE);
	EXPECT_TRUE(cargo.flags[Ship::Ship_Flags::Cargo_revealed]);
	EXPECT_EQ(run("( is-cargo-known \"Cargo\" )"), SEXP_TRUE);
	run("( set-unscanned \"Cargo\" )");
	EXPECT_FALSE(cargo.flags[Ship::Ship_Flags::Cargo_revealed]);
	EXPECT_EQ(run("( is-cargo-known \"Cargo\" )"), SEXP_FALSE) << "hidden cargo is unknown again";
	EXPECT_EQ(run("( set-scanned \"Nobody\" )"), SEXP_TRUE) << "a name without a ship does nothing";
}

TEST_F(SexpCargoScanTest, NamedSubsystemsAreScannedAloneAndUnknownNamesWarn)
{
	// The subsystems go into the ship class before the mission is loaded, because the ship built
	// during the load takes its subsystems from the class.
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "Engine", 100.0f);
	add_subsystem(Ship_info[0], SUBSYSTEM_SENSORS, "Sensors", 100.0f);
	ASSERT_TRUE(load("m.vt2", mission_text(object_text(with({{"keys", Player_start}})))));
	ship* alpha = live("Alpha 1");
	ASSERT_NE(alpha, nullptr);
	// The later check that the hull stays unrevealed means something only if the flag is clear
	// beforehand, whatever the load left in it.
	alpha->flags.remove(Ship::Ship_Flags::Cargo_revealed);
	os::dialogs::set_warning_recorder(&warnings);
	run("( set-scanned \"Alpha 1\" \"Engine\" \"Thrusters\" )");
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_TRUE(subsystem_revealed(*alpha, "Engine"));
	EXPECT_FALSE(subsystem_revealed(*alpha, "Sensors"));
	EXPECT_FALSE(alpha->flags[Ship::Ship_Flags::Cargo_revealed]) << "naming subsystems leaves the hull alone";
	EXPECT_EQ(warnings_containing("Couldn't find subsystem 'Thrusters' on ship 'Alpha 1' in sexp_set_scanned_unscanned"),
	          1);
	// Engine was found revealed just above, so a false answer here can only come from the hiding.
	run("( set-unscanned \"Alpha 1\" \"Engine\" )");
	EXPECT_FALSE(subsystem_revealed(*alpha, "Engine"));
}

} // namespace
} // namespace missiontest
