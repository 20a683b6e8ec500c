/*
 * Checks the work done once a mission text has been parsed: setting up the player's ship and
 * testing the event formulas. with_events() makes the one ship a player start and inserts event
 * text, load() runs everything, and the tests look at the player globals or at the warnings of a
 * refused load.
 */
#include "mission/missiongoals.h"
#include "mission_fixture.h"
#include "playerman/player.h"

namespace missiontest {
namespace {

using MissionPostTest = MissionTest;

std::string with_events(const std::string& events)
{
	std::string text = mission_text(object_text(with({{"before_arrival", "+Initial Velocity: 50\n"}, {"keys", "+Flags: ( \"player-start\" )\n"}})));
	// 9 is the length of the header with its two newlines.
	text.replace(text.find("#Events\n\n"), 9, "#Events\n\n" + events);
	return text;
}

TEST_F(MissionPostTest, PlayerShipIsSetUpAndFormulasAreChecked)
{
	Ship_info[0].max_speed = 50.0f;
	player pilot;
	player* const saved = Player;
	Player = &pilot;
	const bool loaded = load("m.vt2", with_events("$Formula: ( when ( true ) ( do-nothing ) )\n+Name: Fine\n"));
	// Restored before the first ASSERT, which could leave the function and let Player point to a
	// dead local.
	Player = saved;
	ASSERT_TRUE(loaded) << (warnings.empty() ? "" : warnings[0]);
	ASSERT_NE(Player_obj, nullptr);
	EXPECT_TRUE(Player_obj->flags[Object::Object_Flags::Player_ship]);
	EXPECT_EQ(Player_ai->targeted_subsys_parent, -1);
	// The mission's 50 is a percentage of the top speed. Taken as a speed, it would give 100
	// against a max_speed of 50.
	EXPECT_NEAR(pilot.ci.forward_cruise_percent, 50.0f, 0.01f);
	EXPECT_EQ(pilot.objnum, OBJ_INDEX(Player_obj));
	EXPECT_EQ(Mission_end_time, -1);
	EXPECT_EQ(Last_file_checksum, Current_file_checksum);
}

TEST_F(MissionPostTest, AFormulaTheMissionCannotRunWithFailsTheLoad)
{
	// "not" has no argument here, so the formula reads well but fails the check.
	std::string events = "$Formula: ( when ( not ) ( do-nothing ) )\n+Name: Broken\n";
	EXPECT_FALSE(load("m.vt2", with_events(events)));
	ASSERT_EQ(warnings_containing("Error in mission event: \"Broken\": "), 1);
	EXPECT_EQ(warnings_containing("\n\nIn sexpression: "), 1);
	EXPECT_EQ(warnings_containing("(Bad node appears to be: "), 1);
}

TEST_F(MissionPostTest, AnArgumentOfferAsAWholeFormulaFailsTheLoad)
{
	for (const char* op : {"any-of", "every-of", "random-of", "number-of", "first-of", "in-sequence"}) {
		SCOPED_TRACE(op);
		warnings.clear();
		const std::string events = std::string("$Formula: ( ") + op + " \"Warden\" )\n+Name: Offer\n";
		EXPECT_FALSE(load("m.vt2", with_events(events)));
		EXPECT_EQ(warnings_containing("Error in mission event: \"Offer\": "), 1);
		// Clears up between rounds, because TearDown() runs once, after the last operator.
		// Player_obj is reset before the objects are deleted so that it does not point to one of
		// them.
		Player_obj = nullptr;
		obj_delete_all();
		ship_level_init();
		mission_parse_close();
	}
}

} // namespace
} // namespace missiontest
