// Cargo, tag, waypoint and ship-type status queries.

#include "mission/missiongoals.h"
#include "mission_fixture.h"
#include "parse/parse_fixture.h"

namespace missiontest {
namespace {

class SexpCargoStatusTest : public MissionTest {
  protected:
	// Records pushed by exited() live in a global list, so they are removed here before the next
	// test can find ships that left in this one.
	void TearDown() override
	{
		Ships_exited.clear();
		MissionTest::TearDown();
	}
	// Prefers the value recorded in the formula's top node to the one eval_sexp returns, since a
	// settled node answers plain true or false and the difference between "false now" and "false
	// for good" is kept in the node. For values outside the four listed, the returned result
	// stands.
	static int value(const std::string& text)
	{
		load_table_text(text, "status.vt2");
		const int f = get_sexp_main();
		const int result = eval_sexp(f);
		const int recorded = Sexp_nodes[f].value;
		return (recorded == SEXP_KNOWN_TRUE || recorded == SEXP_KNOWN_FALSE || recorded == SEXP_CANT_EVAL ||
		        recorded == SEXP_NAN_FOREVER)
		           ? recorded
		           : result;
	}
	// Mission time is 16.16 fixed point, 65536 units to the second, and the cast drops the
	// remainder: 14.9 s become 976486 units.
	static fix seconds(double s) { return static_cast<fix>(s * 65536.0); }
	// A departed ship needs both the registry status and a record in Ships_exited, which holds its
	// flags and times. The last two arguments are mission seconds: when it left and when its cargo
	// was revealed.
	static void exited(const char* name, std::initializer_list<Ship::Exit_Flags> flags, double left, double revealed)
	{
		ship_registry_add(name, ShipStatus::EXITED);
		exited_ship e;
		strcpy_s(e.ship_name, name);
		for (const auto f : flags) {
			e.flags.set(f);
		}
		e.time = seconds(left);
		e.time_cargo_revealed = seconds(revealed);
		Ships_exited.push_back(e);
	}
};

TEST_F(SexpCargoStatusTest, CargoAndTagsCountWholeSecondsSinceTheFact)
{
	ship* here = &Ships[create(0, "Here")->instance];
	here->flags.set(Ship::Ship_Flags::Cargo_revealed);
	here->time_cargo_revealed = seconds(10);
	here->time_first_tagged = seconds(10);
	create(0, "Hidden");
	ship_registry_add("Waiting", ShipStatus::NOT_YET_PRESENT);
	exited("Gone known", {Ship::Exit_Flags::Cargo_known, Ship::Exit_Flags::Been_tagged}, 12, 8);
	exited("Gone hidden", {}, 12, 0);
	// At 14.9 s, "Gone known" has had its cargo revealed since 8, so 6.9 s have passed and a delay
	// of 6 is met. Its tag counts from leaving at 12, and 2.9 s do not meet a delay of 3.
	Missiontime = seconds(14.9);
	const struct {
		const char* text;
		int result;
	} cases[] = {
		{"( is-cargo-known \"Here\" \"Gone known\" )", SEXP_TRUE},
		{"( is-cargo-known \"Here\" \"Hidden\" )", SEXP_FALSE},
		{"( is-cargo-known \"Waiting\" )", SEXP_CANT_EVAL},
		{"( is-cargo-known \"Nobody\" )", SEXP_FALSE},
		{"( is-cargo-known \"Gone hidden\" )", SEXP_KNOWN_FALSE},
		// 4.9 s are 4 whole seconds.
		{"( is-cargo-known-delay 4 \"Here\" )", SEXP_TRUE},
		{"( is-cargo-known-delay 5 \"Here\" )", SEXP_FALSE},
		{"( is-cargo-known-delay 6 \"Gone known\" )", SEXP_TRUE},
		{"( has-been-tagged-delay 4 \"Here\" )", SEXP_KNOWN_TRUE},
		{"( has-been-tagged-delay 1 \"Hidden\" )", SEXP_FALSE},
		// A ship that left counts from the moment it left.
		{"( has-been-tagged-delay 3 \"Gone known\" )", SEXP_FALSE},
		{"( has-been-tagged-delay 0 \"Gone hidden\" )", SEXP_KNOWN_FALSE},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(value(c.text), c.result);
	}
	// The cases above may have moved the counter, so it is zeroed first. One of the two ships
	// named next is known, and naming the unknown one first shows that the count does not stop
	// there.
	Directive_count = 0;
	value("( is-cargo-known \"Hidden\" \"Here\" )");
	EXPECT_EQ(Directive_count, 1);
}

TEST_F(SexpCargoStatusTest, WaypointsDoneCountsCompletionsAndTheDelay)
{
	create(0, "Here");
	Missiontime = seconds(20);
	mission_log_add_entry(LOG_WAYPOINTS_DONE, "Here", "Path");
	Missiontime = seconds(30);
	mission_log_add_entry(LOG_WAYPOINTS_DONE, "Here", "Path");
	// At 34 s the completions are 14 s and 4 s old. With no count given, the first one satisfies a
	// delay of 5; with a count of 2 the second decides and is one second short; a third does not
	// exist.
	Missiontime = seconds(34);
	EXPECT_EQ(value("( are-waypoints-done \"Here\" \"Path\" )"), SEXP_KNOWN_TRUE);
	EXPECT_EQ(value("( are-waypoints-done \"Here\" \"Other\" )"), SEXP_FALSE);
	EXPECT_EQ(value("( are-waypoints-done-delay \"Here\" \"Path\" 5 )"), SEXP_KNOWN_TRUE);
	EXPECT_EQ(value("( are-waypoints-done-delay \"Here\" \"Path\" 5 2 )"), SEXP_FALSE);
	EXPECT_EQ(value("( are-waypoints-done-delay \"Here\" \"Path\" 5 3 )"), SEXP_FALSE);
	os::dialogs::set_warning_recorder(&warnings);
	// Both completions are older than the delay of 1, so the answer is true whichever of them is
	// used; what the case pins down is that a count of 0 warns and still gets an answer.
	EXPECT_EQ(value("( are-waypoints-done-delay \"Here\" \"Path\" 1 0 )"), SEXP_KNOWN_TRUE);
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(warnings_containing("Are-waypoints-done-delay count should be at least 1!"), 1);
}

TEST_F(SexpCargoStatusTest, ShipTypeDestroyedComparesTheKilledShare)
{
	// The ship type table is global and may be filled already by an earlier test, so it is read
	// only when empty.
	if (Ship_types.empty()) {
		parse_shiptype_tbl(nullptr);
	}
	const int fighter = ship_type_name_lookup("fighter");
	ASSERT_GE(fighter, 0);
	// One counter per ship type, so that the looked-up fighter index is within the list.
	Ship_type_counts.assign(Ship_types.size(), ship_counts());
	// One of four fighters is killed, a share of exactly 25 percent: a threshold of 25 is met and
	// 26 is not.
	Ship_type_counts[static_cast<size_t>(fighter)] = {4, 1};
	EXPECT_EQ(value("( ship-type-destroyed 25 \"fighter\" )"), SEXP_KNOWN_TRUE);
	EXPECT_EQ(value("( ship-type-destroyed 26 \"fighter\" )"), SEXP_FALSE);
	os::dialogs::set_warning_recorder(&warnings);
	EXPECT_EQ(value("( ship-type-destroyed 10 \"dreadnought\" )"), SEXP_FALSE);
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(warnings_containing("Invalid shiptype 'dreadnought' passed to ship-type-destroyed"), 1);
}

} // namespace
} // namespace missiontest
