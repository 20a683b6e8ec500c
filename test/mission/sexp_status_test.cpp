// Status queries of ships and wings over the mission log, and the references they resolve.

#include "mission_fixture.h"

#include "parse/parse_fixture.h"

namespace missiontest {
namespace {

class SexpStatusTest : public MissionTest {
  protected:
	// Parsing is kept apart from evaluating so that a test can hold on to one node and evaluate it
	// at several mission times.
	static int formula(const std::string& text)
	{
		load_table_text(text, "status.vt2");
		return get_sexp_main();
	}
	// Once a node is settled, eval_sexp gives plain SEXP_TRUE for it, as the destroyed-delay test
	// shows, so the node's recorded value is read to tell a final answer from a passing one.
	// Counts, such as the 2 from num-ships-in-battle, come through as the returned result.
	static int value(int f)
	{
		const int result = eval_sexp(f);
		const int recorded = Sexp_nodes[f].value;
		return (recorded == SEXP_KNOWN_TRUE || recorded == SEXP_KNOWN_FALSE || recorded == SEXP_CANT_EVAL ||
		        recorded == SEXP_NAN || recorded == SEXP_NAN_FOREVER)
		           ? recorded
		           : result;
	}
	static fix seconds(double s) { return static_cast<fix>(s * 65536.0); }
};

TEST_F(SexpStatusTest, DestroyedDelayCountsFromTheLogEntry)
{
	ship_registry_add("Alpha", ShipStatus::EXITED);
	// The log entry is stamped with the current mission time, so the clock is set before the entry
	// is added. With a delay of 10 the answer turns at 110 s, and 109.9 s is still too early.
	Missiontime = seconds(100);
	mission_log_add_entry(LOG_SHIP_DESTROYED, "Alpha", nullptr);
	const int f = formula("( is-destroyed-delay 10 \"Alpha\" )");
	Missiontime = seconds(109.9);
	EXPECT_EQ(value(f), SEXP_FALSE);
	Missiontime = seconds(110.0);
	EXPECT_EQ(value(f), SEXP_KNOWN_TRUE);
	Missiontime = seconds(200.0);
	// Evaluated directly, not through value(), which would hand back the recorded SEXP_KNOWN_TRUE
	// instead.
	EXPECT_EQ(eval_sexp(f), SEXP_TRUE) << "settled for good";
}

TEST_F(SexpStatusTest, DepartNodeDelayCountsFromTheLastDepartureThroughTheNode)
{
	ship_registry_add("First", ShipStatus::EXITED);
	ship_registry_add("Second", ShipStatus::EXITED);
	ship_registry_add("Elsewhere", ShipStatus::EXITED);
	ship_registry_add("Waiting", ShipStatus::NOT_YET_PRESENT);
	create(0, "Here");
	Missiontime = seconds(100);
	mission_log_add_entry(LOG_SHIP_DEPARTED, "First", "Gate");
	Missiontime = seconds(120);
	mission_log_add_entry(LOG_SHIP_DEPARTED, "Second", "Gate");
	// This ship leaves at 120 s as well, but its entry names no node, so it has departed without
	// counting for the gate.
	mission_log_add_entry(LOG_SHIP_DEPARTED, "Elsewhere", nullptr);
	// The delay runs from the latest departure among the ships named: First at 100 and Second at
	// 120 give 125 s, while First alone gives 105 s. The node name matches regardless of case.
	const struct {
		const char* text;
		double at;
		int result;
	} cases[] = {
		{"( depart-node-delay 5 \"Gate\" \"First\" \"Second\" )", 124.9, SEXP_FALSE},
		{"( depart-node-delay 5 \"Gate\" \"First\" \"Second\" )", 125.0, SEXP_KNOWN_TRUE},
		{"( depart-node-delay 5 \"gate\" \"First\" )", 105.0, SEXP_KNOWN_TRUE},
		{"( depart-node-delay 0 \"Gate\" \"First\" \"Here\" )", 200.0, SEXP_FALSE},
		{"( depart-node-delay 0 \"Gate\" \"Elsewhere\" )", 200.0, SEXP_KNOWN_FALSE},
		{"( depart-node-delay 0 \"Other Gate\" \"First\" )", 200.0, SEXP_KNOWN_FALSE},
		{"( depart-node-delay 0 \"Gate\" \"First\" \"Waiting\" )", 200.0, SEXP_CANT_EVAL},
		{"( depart-node-delay 0 \"Gate\" \"Nobody\" \"First\" )", 200.0, SEXP_FALSE},
	};
	// The kinds of false differ. A ship that is gone without having used the node can no longer do
	// so, hence known false; a ship still present or a name nobody has gives false for now; a ship
	// yet to arrive cannot be evaluated, even next to one that has departed.
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.at));
		// The clock runs backwards between some cases, from 125 to 105 s for instance. That does
		// no harm because each case parses its own formula and starts without a settled answer.
		Missiontime = seconds(c.at);
		EXPECT_EQ(value(formula(c.text)), c.result);
	}
}

TEST_F(SexpStatusTest, QueriesAnswerByRegistryStatusAndLog)
{
	ship_registry_add("Waiting", ShipStatus::NOT_YET_PRESENT);
	ship_registry_add("Left", ShipStatus::EXITED);
	mission_log_add_entry(LOG_SHIP_DEPARTED, "Left", nullptr);
	// This ship is on the Friendly team, so naming both it and the team to num-ships-in-battle
	// counts it twice, which gives 2.
	create(0, "Here");
	// One of the two ships has left undestroyed, so at most 50 percent can still be destroyed. A
	// threshold of 50 is therefore false for now, while 60 is out of reach and known false.
	const struct {
		const char* text;
		int result;
	} cases[] = {
		{"( is-destroyed \"Waiting\" )", SEXP_CANT_EVAL},
		{"( is-destroyed \"Left\" )", SEXP_KNOWN_FALSE},
		{"( is-destroyed \"Here\" )", SEXP_FALSE},
		{"( has-departed \"Left\" )", SEXP_KNOWN_TRUE},
		{"( has-departed \"Waiting\" )", SEXP_CANT_EVAL},
		{"( has-arrived \"Here\" )", SEXP_FALSE},
		{"( percent-ships-departed 50 \"Left\" \"Here\" )", SEXP_KNOWN_TRUE},
		{"( percent-ships-destroyed 50 \"Left\" \"Here\" )", SEXP_FALSE},
		{"( percent-ships-destroyed 60 \"Left\" \"Here\" )", SEXP_KNOWN_FALSE},
		{"( num-ships-in-battle )", 1},
		{"( num-ships-in-battle \"Here\" \"Friendly\" )", 2},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(value(formula(c.text)), c.result);
	}
}

TEST_F(SexpStatusTest, ReferencesPreferShipsThenWingsThenTeams)
{
	ship_registry_add("Later", ShipStatus::NOT_YET_PRESENT);
	object* here = create(0, "Here");
	object_ship_wing_point_team r;
	eval_object_ship_wing_point_team(&r, -1, "Later");
	EXPECT_EQ(r.type, oswpt_type::PARSE_OBJECT);
	// A ship that has not arrived has no object yet, so the reference carries no object number.
	EXPECT_EQ(r.objnum, -1);
	eval_object_ship_wing_point_team(&r, -1, "Here");
	EXPECT_EQ(r.type, oswpt_type::SHIP);
	EXPECT_EQ(r.objp(), here);
	EXPECT_TRUE(r.matches(&Ships[here->instance]));
	eval_object_ship_wing_point_team(&r, -1, "<NONE>");
	EXPECT_EQ(r.type, oswpt_type::NONE);
	// The same team name gives two kinds of reference: one ship on the team in the bracketed form,
	// the whole team when bare. A bracketed name that is no team resolves to nothing.
	eval_object_ship_wing_point_team(&r, -1, "<any Friendly>");
	EXPECT_EQ(r.type, oswpt_type::SHIP_ON_TEAM);
	EXPECT_EQ(r.team, iff_lookup("Friendly"));
	eval_object_ship_wing_point_team(&r, -1, "Friendly");
	EXPECT_EQ(r.type, oswpt_type::WHOLE_TEAM);
	EXPECT_TRUE(r.matches(&Ships[here->instance]));
	eval_object_ship_wing_point_team(&r, -1, "<any Nobody>");
	EXPECT_EQ(r.type, oswpt_type::NONE);

	Num_wings = 1;
	strcpy_s(Wings[0].name, "Gamma");
	Wings[0].num_waves = 2;
	Wings[0].total_arrived_count = 2;
	// Both waves have arrived and the wing has no ships, yet it counts as not present until its
	// Gone flag is set.
	object_ship_wing_point_team absent(&Wings[0]);
	EXPECT_EQ(absent.type, oswpt_type::WING_NOT_PRESENT);
	Wings[0].flags.set(Ship::Wing_Flags::Gone);
	eval_object_ship_wing_point_team(&r, -1, "Gamma");
	EXPECT_EQ(r.type, oswpt_type::EXITED);
	// The first reference keeps the type it was given when it was built, so the two differ
	// although they stand for the same wing.
	EXPECT_NE(r, absent);
}

TEST_F(SexpStatusTest, AShipDestroyedBeforeTheMissionIsDestroyed)
{
	// The key has the ship destroyed before the mission begins, so both queries settle at once
	// without the test adding a log entry of its own.
	object_entry wreck = with({{"name", "Wreck"}, {"location", "0, 0, 300"}, {"keys", "+Destroy At: 30\n"}});
	ASSERT_TRUE(load("m.vt2", mission_text(object_text(with({{"keys", "+Flags: ( \"player-start\" )\n"}})) + object_text(wreck))));
	EXPECT_EQ(value(formula("( is-destroyed \"Wreck\" )")), SEXP_KNOWN_TRUE);
	EXPECT_EQ(value(formula("( percent-ships-destroyed 100 \"Wreck\" )")), SEXP_KNOWN_TRUE);
}

} // namespace
} // namespace missiontest
