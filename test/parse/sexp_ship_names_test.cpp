// Class change and damage copy, names, personas, mood, death message and tags, with replays.

#include "ship_ops_fixture.h"

#include "globalincs/linklist.h"
#include "mission/missionmessage.h"
#include "object/objectshield.h"
#include "playerman/player.h"

namespace shipops {
namespace {

// Renames, reclasses, damages and retags ships, both live ones and parse objects still to arrive,
// and checks the fields that result. The replay cases go in three steps: `as_host` runs formulas
// and returns the bytes sent, the test undoes the changes by hand, and `as_client` must bring them
// back from those bytes alone. Without the undo step the final checks would pass even if the
// replay did nothing. A second ship class, "Heavy", sits at index 1 beside the fixture's class 0
// as the target of class changes.
class SexpShipNamesTest : public ShipOpsTest {
  protected:
	void prepare_classes() override
	{
		Ship_info.resize(2);
		fighter(Ship_info[1], "Heavy");
		// Set after `fighter()`, so this value stands. It is three times the hull of class 0,
		// which makes a rescaled hull easy to tell from a copied one.
		Ship_info[1].max_hull_strength = 300.0f;
		add_subsystem(Ship_info[1], SUBSYSTEM_ENGINE, "engine", 80.0f);
	}
};

TEST_F(SexpShipNamesTest, ClassChangeOfLiveAndPendingShips)
{
	p_object* later = pending("Later");
	ASSERT_NE(later, nullptr);
	later->ship_max_hull_strength = 200.0f; // twice its class's hull
	const auto bytes = as_host({"( change-ship-class \"Heavy\" \"Alpha 2\" \"Later\" \"Nobody\" )"});
	EXPECT_EQ(live("Alpha 2")->ship_info_index, 1);
	EXPECT_EQ(later->ship_class, 1);
	// A ship's own hull keeps its ratio to the class: 200 of 100 is a factor of 2, and 2 * 300 for
	// "Heavy" gives 600.
	EXPECT_FLOAT_EQ(later->ship_max_hull_strength, 600.0f);

	// The client has the old classes and follows the record.
	change_ship_type(live("Alpha 2")->objnum >= 0 ? Objects[live("Alpha 2")->objnum].instance : -1, 0, 1);
	// The pending ship goes back to class 0 as well, so that class 1 below can only come from the
	// replay.
	later->ship_class = 0;
	later->ship_max_hull_strength = 100.0f;
	as_client(bytes);
	EXPECT_EQ(live("Alpha 2")->ship_info_index, 1);
	EXPECT_EQ(later->ship_class, 1);

	// An unknown class changes nothing and sends nothing.
	EXPECT_TRUE(as_host({"( change-ship-class \"Nothing\" \"Alpha 2\" )"}).empty());
}

TEST_F(SexpShipNamesTest, ClassChangeSkipsArrivingShips)
{
	// A ship in the middle of arriving keeps its class. Beta 2 in the same formula still changes,
	// so the skip is per ship and does not end the loop.
	live("Beta 1")->flags.set(Ship::Ship_Flags::Arriving_stage_1);
	run("( change-ship-class \"Heavy\" \"Beta 1\" \"Beta 2\" )");
	EXPECT_EQ(live("Beta 1")->ship_info_index, 0);
	EXPECT_EQ(live("Beta 2")->ship_info_index, 1);
}

TEST_F(SexpShipNamesTest, DamageCopy)
{
	ship* a = live("Alpha 2");
	object* ao = obj("Alpha 2");
	ao->hull_strength = 0.4f * a->ship_max_hull_strength;
	subsys("Alpha 2", "engine")->current_hits = 10.0f; // of 50
	// With a maximum of 0 no share can be worked out by division; the copy below has to cope with
	// that.
	subsys("Alpha 2", "sensors")->max_hits = 0.0f;
	subsys("Alpha 2", "sensors")->current_hits = 0.0f;
	run("( ship-copy-damage \"Alpha 2\" \"Beta 1\" \"Later\" \"Nobody\" )");

	EXPECT_FLOAT_EQ(obj("Beta 1")->hull_strength, ao->hull_strength);
	EXPECT_FLOAT_EQ(subsys("Beta 1", "engine")->current_hits, 10.0f);

	p_object* later = pending("Later");
	// A ship still to come stores its hull as a percentage: 0.4 of the maximum becomes 40.
	EXPECT_EQ(later->initial_hull, 40);
	const subsys_status* engine = parse_get_subsys_status(later, "engine");
	ASSERT_NE(engine, nullptr);
	// For subsystems the percentage is damage taken, not health left: 10 of 50 remaining means 80
	// lost.
	EXPECT_FLOAT_EQ(engine->percent, 80.0f);
	const subsys_status* sensors = parse_get_subsys_status(later, "sensors");
	ASSERT_NE(sensors, nullptr);
	// The subsystem with a maximum of 0 counts as wholly destroyed.
	EXPECT_FLOAT_EQ(sensors->percent, 100.0f);
}

TEST_F(SexpShipNamesTest, ShieldQuadrantsOfDifferentCountsGetEvenShares)
{
	object* src = obj("Alpha 2");
	object* dst = obj("Beta 1");
	// Four quadrants against six cannot be copied one to one. The expected 20 is the source's
	// maximum of 120 divided by the target's six quadrants.
	src->shield_quadrant.assign(4, 10.0f);
	dst->shield_quadrant.assign(6, 0.0f);
	live("Alpha 2")->ship_max_shield_strength = 120.0f;
	run("( ship-copy-damage \"Alpha 2\" \"Beta 1\" )");
	for (const float q : dst->shield_quadrant) {
		EXPECT_FLOAT_EQ(q, 20.0f);
	}
}

TEST_F(SexpShipNamesTest, AltDisplayAndCallsignNames)
{
	// A doubled hash stands for one literal hash, while a single one starts a hidden part that is
	// cut off together with the space before it. The rows share one ship and run in order: the
	// last must clear the name that the second left, so moving it to the front would make it prove
	// nothing.
	const struct {
		const char* formula;
		const char* ship;
		const char* shown; // display name; null: none
	} cases[] = {
		{"( ship-change-display-name \"Red##5\" \"Alpha 2\" )", "Alpha 2", "Red#5"},
		{"( ship-change-display-name \"Red 5 #hidden\" \"Alpha 2\" )", "Alpha 2", "Red 5"},
		{"( ship-change-display-name \"<any string>\" \"Alpha 2\" )", "Alpha 2", nullptr},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.formula);
		run(c.formula);
		const ship* s = live(c.ship);
		EXPECT_EQ(s->flags[Ship::Ship_Flags::Has_display_name], c.shown != nullptr);
		EXPECT_EQ(s->display_name, c.shown != nullptr ? c.shown : "");
	}

	// This is the ship's own class name apart from case, so no alternate name is stored and the
	// index stays -1.
	run("( ship-change-alt-name \"fighter\" \"Alpha 2\" )");
	EXPECT_EQ(live("Alpha 2")->alt_type_index, -1);
	run("( ship-change-alt-name \"Interceptor\" \"Alpha 2\" \"Later\" )");
	const int alt = mission_parse_lookup_alt("Interceptor");
	// -1 is also the value of a ship without an alternate name, so a failed lookup must stop the
	// test before the comparisons below.
	ASSERT_GE(alt, 0);
	EXPECT_EQ(live("Alpha 2")->alt_type_index, alt);
	EXPECT_EQ(pending("Later")->alt_type_index, alt);

	// A wing name stands for its waiting ships too, here Gamma 1.
	run("( ship-change-callsign \"Ace\" \"Gamma\" )");
	const int ace = mission_parse_lookup_callsign("Ace");
	EXPECT_EQ(pending("Gamma 1")->callsign_index, ace);
	run("( ship-change-callsign \"\" \"Gamma\" \"Alpha 2\" )");
	EXPECT_EQ(pending("Gamma 1")->callsign_index, -1);
	EXPECT_EQ(live("Alpha 2")->callsign_index, -1);
}

TEST_F(SexpShipNamesTest, NameReplayReachesShipsWingsAndPendingShips)
{
	// Ship, wing and pending ship travel in one entry and the subsystem rename in another, so the
	// client has to read two operators from the same bytes.
	const auto bytes = as_host({"( ship-change-display-name \"Ghost\" \"Alpha 2\" \"Gamma\" \"Later\" )",
	                            "( change-subsystem-name \"Alpha 2\" \"Main drive\" \"engine\" \"nothing\" )"});
	live("Alpha 2")->display_name.clear();
	pending("Gamma 1")->display_name.clear();
	pending("Later")->display_name.clear();
	ship_subsys_set_name(subsys("Alpha 2", "engine"), "engine");
	as_client(bytes);
	EXPECT_EQ(live("Alpha 2")->display_name, "Ghost");
	EXPECT_EQ(pending("Gamma 1")->display_name, "Ghost");
	EXPECT_EQ(pending("Later")->display_name, "Ghost");
	EXPECT_STREQ(ship_subsys_get_name(subsys("Alpha 2", "engine")), "Main drive");
	// The unknown subsystem "nothing" in the host's formula causes no complaint on the client
	// either.
	EXPECT_TRUE(warnings.empty());
}

TEST_F(SexpShipNamesTest, PersonasMoodAndDeathMessage)
{
	Personas.clear();
	// Index 0 is a command persona and index 1 a wingman; only the second may be given to a ship.
	Personas.resize(2);
	strcpy_s(Personas[0].name, "Command");
	Personas[0].flags = PERSONA_FLAG_COMMAND;
	strcpy_s(Personas[1].name, "Wingman 1");
	Personas[1].flags = PERSONA_FLAG_WINGMAN;
	run_warned("( set-persona \"Command\" \"Alpha 2\" )");
	EXPECT_EQ(warnings_containing("Unable to change to persona type: 'Command'. Persona is not a wingman!"), 1);
	EXPECT_EQ(live("Alpha 2")->persona_index, -1);
	const auto bytes = as_host({"( set-persona \"Wingman 1\" \"Alpha 2\" )"});
	EXPECT_EQ(live("Alpha 2")->persona_index, 1);
	live("Alpha 2")->persona_index = -1;
	as_client(bytes);
	EXPECT_EQ(live("Alpha 2")->persona_index, 1);

	std::vector<ubyte> values;
	// A hand-made entry with index 7, where the table holds just two personas, must be reported by
	// the client and not used.
	put_int(values, 7);
	as_client(entry(OP_SET_PERSONA, values));
	EXPECT_EQ(warnings_containing("multi_sexp_set_persona"), 1);

	Builtin_moods = {"Default", "Angry"};
	run("( set-mission-mood \"Angry\" )");
	EXPECT_EQ(Current_mission_mood, 1);
	// Mood names are compared with case, unlike the message name "lost" further down, which finds
	// "Lost".
	run_warned("( set-mission-mood \"angry\" )");
	EXPECT_EQ(warnings_containing("Sexp-mission-mood attempted to set mood angry"), 1);
	Personas.clear();

	player p;
	player* saved = Player;
	Player = &p;
	// The new message takes the slot at the old `Num_messages`, so table and count have to grow
	// together for a search by name to find it.
	Messages.resize(static_cast<size_t>(Num_messages) + 1);
	MissionMessage& m = Messages.back();
	strcpy_s(m.name, "Lost");
	strcpy_s(m.message, "You fell in battle.");
	++Num_messages;
	run("( set-death-message \"lost\" )");
	EXPECT_EQ(p.death_message, "You fell in battle.");
	// Text that matches no message name is used as the death message itself.
	run("( set-death-message \"Plain text\" )");
	EXPECT_EQ(p.death_message, "Plain text");
	Player = saved;
}

TEST_F(SexpShipNamesTest, UntagEndsBothLevels)
{
	ship* a = live("Alpha 2");
	a->tag_left = 5.0f;
	a->level2_tag_left = 3.0f;
	run("( ship-untag \"Alpha 2\" )");
	// An ended tag is marked by -1, not 0, on both levels.
	EXPECT_EQ(a->tag_left, -1.0f);
	EXPECT_EQ(a->level2_tag_left, -1.0f);
	run("( ship-tag \"Alpha 2\" 1 10 )");
	EXPECT_GT(a->tag_left, 0.0f);
}

} // namespace
} // namespace shipops
