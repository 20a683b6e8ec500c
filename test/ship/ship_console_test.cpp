/*
 * Drives the ship console commands as a player would type them and checks both the text they print
 * and the globals or ship state they change. Each line goes through the shared console runner,
 * whose returned output is searched for an expected fragment. Commands that act on the player's
 * ship need the player pointers set first, and one case checks the refusals when they are not.
 */
#include "ship_instance_fixture.h"

#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "test_util.h"

namespace {

class ShipConsoleTest : public ShipInstanceTest {
  protected:
	void TearDown() override
	{
		// The commands write straight into these globals. The 0.5 for t_rad is also the value the
		// first query in the table below expects.
		Ship_auto_repair = 1;
		Ship_shadows = 0;
		t_rad = 0.5f;
		artillery_dist = 10.0f;
		Game_mode = 0;
		ShipInstanceTest::TearDown();
	}
	static std::string run(const std::string& line) { return test::run_console_command(line); }
	static bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }
};

} // namespace

TEST_F(ShipConsoleTest, SwitchesAndTracerValuesReportAndChange)
{
	struct Case {
		const char* line;
		const char* output;
	};
	// The rows run in order and build on each other: auto_repair without a value flips 1 to FALSE,
	// the next row turns it back on, and t_rad reads 0.5 before it is set to 2.
	const Case cases[] = {
	    {"ship_shadows status", "Ship_shadows = FALSE\n"},
	    {"auto_repair", "Ship_auto_repair set to FALSE\n"},
	    {"auto_repair true", "Ship_auto_repair set to TRUE\n"},
	    {"show_paths --help", "Usage: show_paths [bool]\nSets Show_paths to true or false.  If nothing passed, "
	                          "then toggles it.\n"},
	    {"t_rad ?", "t_rad : 0.500000\n"},
	    {"t_rad 2", ""},
	    {"t_rad ?", "t_rad : 2.000000\n"},
	    {"lethality_decay status", "Decay rate is currently"},
	};
	for (const Case& c : cases) {
		const std::string out = run(c.line);
		EXPECT_TRUE(has(out, c.output)) << c.line << " gave: " << out;
	}
	EXPECT_EQ(Ship_auto_repair, 1);
	run("art 25");
	EXPECT_FLOAT_EQ(artillery_dist, 25.0f);
}

TEST_F(ShipConsoleTest, StrengthCommandsActOnThePlayerShip)
{
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 50.0f);
	object* objp = create();
	Player_obj = objp;
	Player_ship = &ship_of_obj(objp);

	// The argument is a fraction of the full hull of 100, so 2 is cut to 1 and gives 100, while
	// 0.25 gives 25.
	EXPECT_TRUE(has(run("set_hull 2"), "Hull set to 100.00\n")) << "clamped to the maximum";
	EXPECT_TRUE(has(run("set_hull 0.25"), "Hull set to 25.00\n"));
	EXPECT_TRUE(has(run("set_hull ?"), "Hull is currently 25.00"));

	// Strength and the Disabled flag must move together in both directions: an engine at 0.1
	// disables the ship, and raising it to 0.5 enables it again.
	run("set_subsys engine 0.1");
	EXPECT_NEAR(ship_get_subsystem_strength(Player_ship, SUBSYSTEM_ENGINE, false, true), 0.1f, 1e-4f);
	EXPECT_TRUE(Player_ship->flags[Ship::Ship_Flags::Disabled]);
	run("set_subsys engine 0.5");
	EXPECT_FALSE(Player_ship->flags[Ship::Ship_Flags::Disabled]);
	EXPECT_TRUE(has(run("set_subsys engine status"), "Subsystem 'engine' is at 0.500000 strength\n"));
	EXPECT_TRUE(has(run("set_subsys Engine 0.2"), "Error: Unknown argument 'Engine'\n")) << "words match whole";
	EXPECT_TRUE(has(run("set_subsys status"), "Error: Must specify a subsystem.\n"));
	EXPECT_TRUE(has(run("set_subsys help"), "communication"));
}

TEST_F(ShipConsoleTest, StrengthCommandsRefuseWithoutAPlayerShipOrInMultiplayer)
{
	object* objp = create();
	Player_obj = nullptr;
	Player_ship = nullptr;
	for (const char* line : {"set_hull 0.5", "set_shield 0.5", "set_subsys engine 0.5"}) {
		EXPECT_TRUE(has(run(line), "Error: No player ship; this command needs a running mission.\n")) << line;
	}
	EXPECT_TRUE(has(run("set_shield help"), "Usage: set_shield [num]\n")) << "help needs no mission";

	// With a player ship in place again, the refusal can come only from the game mode. The hull is
	// read beforehand to show that the refused command changed nothing.
	Player_obj = objp;
	Player_ship = &ship_of_obj(objp);
	Game_mode = GM_MULTIPLAYER;
	const float hull = objp->hull_strength;
	EXPECT_TRUE(has(run("set_hull 0.1"), "Error: This command is not available in multiplayer.\n"));
	EXPECT_FLOAT_EQ(objp->hull_strength, hull);
}
