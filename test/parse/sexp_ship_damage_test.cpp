// Subsystem and hull damage, repair and destruction by name, and the walk over subsystem names.

#include "ship_ops_fixture.h"

#include "mission/missionlog.h"

#include "ship/shipfx.h"

namespace shipops {
namespace {

// Damages and repairs Alpha 2 and the Beta ships through formulas and compares strengths as
// percentages of the maximum. Subsystems are reached by name, by group names such as "<all
// turrets>" or through the hull names, and the tests pin down which operator accepts which. Two
// tests turn to the network side: one replays the host's packet on the same ships, the other feeds
// hand-made subsystem indexes. The last one sets up a small parent chain in the shared model to
// follow how far a repair reaches.
class SexpShipDamageTest : public ShipOpsTest {};

TEST_F(SexpShipDamageTest, StrengthOperatorsOnSubsystemsAndHull)
{
	// Repair adds to the percentage, sabotage subtracts and set replaces, and the result is held
	// between 0 and 100: 80 + 50 ends at 100, 20 - 50 at 0. The group rows look at different
	// members of the ship to show who is reached and who is left alone.
	const struct {
		const char* setup; // set before, as "subsystem percent"
		float before;
		const char* text;
		const char* subsystem; // nullptr: the hull
		float after;
	} cases[] = {
		{"engine", 80, "( repair-subsystem \"Alpha 2\" \"engine\" 50 )", "engine", 100},
		{"engine", 100, "( sabotage-subsystem \"Alpha 2\" \"engine\" 30 )", "engine", 70},
		{"engine", 20, "( sabotage-subsystem \"Alpha 2\" \"ENGINE\" 50 )", "engine", 0},
		{"engine", 40, "( sabotage-subsystem \"Alpha 2\" \"engine\" 0 )", "engine", 40},
		{"engine", 40, "( set-subsystem-strength \"Alpha 2\" \"engine\" 150 )", "engine", 100},
		{"turret02", 90, "( set-subsystem-strength \"Alpha 2\" \"<all turrets>\" 25 )", "turret01", 25},
		{"turret02", 90, "( set-subsystem-strength \"Alpha 2\" \"<all turrets>\" 25 )", "turret02", 25},
		{"engine", 90, "( set-subsystem-strength \"Alpha 2\" \"<all subsystems>\" 10 )", "sensors", 10},
		{"engine", 90, "( set-subsystem-strength \"Alpha 2\" \"<all turrets>\" 25 )", "engine", 90},
		{nullptr, 30, "( repair-subsystem \"Alpha 2\" \"Hull\" 50 )", nullptr, 80},
		{nullptr, 90, "( repair-subsystem \"Alpha 2\" \"hull\" 50 )", nullptr, 100},
		{nullptr, 90, "( set-subsystem-strength \"Alpha 2\" \"Hull\" 40 )", nullptr, 40},
	};
	ship* a = live("Alpha 2");
	object* o = obj("Alpha 2");
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		// Full strength everywhere keeps one row's damage out of the next, so that a group row can
		// only pass through its own formula.
		for (ship_subsys& ss : a->subsys_list) {
			ss.current_hits = ss.max_hits;
		}
		if (c.setup != nullptr) {
			// The percentage is turned into hit points of this subsystem: 80 means 0.8 times its
			// maximum.
			subsys("Alpha 2", c.setup)->current_hits = subsys("Alpha 2", c.setup)->max_hits * c.before / 100.0f;
		} else {
			o->hull_strength = a->ship_max_hull_strength * c.before / 100.0f;
		}
		run(c.text);
		if (c.subsystem != nullptr) {
			EXPECT_FLOAT_EQ(percent_of(subsys("Alpha 2", c.subsystem)), c.after);
		} else {
			EXPECT_FLOAT_EQ(100.0f * o->hull_strength / a->ship_max_hull_strength, c.after);
		}
	}
	{
		test::ScopedPlayerMode player; // the log is written as in a player's run
		run("( set-subsystem-strength \"Alpha 2\" \"engine\" 150 )");
	}
	EXPECT_TRUE(log_contains("Percentage for set-subsystem-strength > 100 on ship Alpha 2 for subsystem 'engine' -- "
	                         "setting to 100"));
}

TEST_F(SexpShipDamageTest, SimulatedHullGoesBelowZeroAndRealHullAtZeroSelfDestructs)
{
	object* o = obj("Alpha 2");
	// Taking 50 percent of the hull from a strength of 10 has to end below zero, so this value is
	// not held at 0 and the ship does not start to die.
	o->sim_hull_strength = 10.0f;
	run("( sabotage-subsystem \"Alpha 2\" \"Simulated Hull\" 50 )");
	EXPECT_LT(o->sim_hull_strength, 0.0f);
	EXPECT_FALSE(live("Alpha 2")->flags[Ship::Ship_Flags::Dying]);

	run("( sabotage-subsystem \"Alpha 2\" \"Hull\" 100 )");
	EXPECT_TRUE(live("Alpha 2")->flags[Ship::Ship_Flags::Dying]);
	// A fresh ship is used for each way of dying, so a Dying flag cannot be left over from the
	// step before. Names without a present ship in the self-destruct list are passed over.
	run("( set-subsystem-strength \"Beta 1\" \"Hull\" 0 )");
	EXPECT_TRUE(live("Beta 1")->flags[Ship::Ship_Flags::Dying]);
	run("( self-destruct \"Beta 2\" \"Later\" \"Nobody\" )");
	EXPECT_TRUE(live("Beta 2")->flags[Ship::Ship_Flags::Dying]);
}

TEST_F(SexpShipDamageTest, SubsystemNamesTheShipLacksWarnUnlessItsClassChanged)
{
	run_warned("( repair-subsystem \"Alpha 2\" \"warpdrive\" 50 )");
	EXPECT_EQ(warnings_containing("Invalid subsystem passed to repair-subsystem: Alpha 2 does not have a warpdrive "
	                              "subsystem"),
	          1);
	run_warned("( sabotage-subsystem \"Alpha 2\" \"Shields\" 10 )");
	run_warned("( set-subsystem-strength \"Alpha 2\" \"Shields\" 10 )");
	EXPECT_EQ(warnings_containing("sabotage-subsystem does not support Shields"), 1);
	EXPECT_EQ(warnings_containing("set-subsystem-strength does not support Shields"), 1);

	// Earlier warnings are dropped so that an empty list speaks for the next formula alone.
	warnings.clear();
	// The parse object now names another class than the live ship has. A missing subsystem is then
	// to be expected, and the same formula that warned above must stay silent.
	pending("Alpha 2")->ship_class = 7; // as after a class change by the mission
	run_warned("( repair-subsystem \"Alpha 2\" \"warpdrive\" 50 )");
	EXPECT_TRUE(warnings.empty());
}

TEST_F(SexpShipDamageTest, GenericNamesAreRefusedWhereTheWalkDoesNotAllowThem)
{
	const ship_registry_entry* e = ship_registry_get("Alpha 2");
	// The "debug" formula is never run; it only carries the names, and the walk starts at the node
	// after the operator.
	int n = formula("( debug \"<all engines>\" \"engine\" )");
	std::vector<std::string> seen;
	os::dialogs::set_warning_recorder(&warnings);
	process_ship_subsystems(e, false, CDR_or_none(n), true, "test-op", [&](ProcessSubsystemType, ship_subsys* ss) {
		seen.push_back(ss->system_info->subobj_name);
	});
	os::dialogs::set_warning_recorder(nullptr);
	// Refusing the group name does not end the walk: the plain name after it is still visited.
	EXPECT_EQ(seen, std::vector<std::string>{"engine"});
	EXPECT_EQ(warnings_containing("Generic subsystem <all engines> passed to test-op.  This operator does not support "
	                              "generic subsystems."),
	          1);
}

TEST_F(SexpShipDamageTest, DestroySubsysInstantlyWithoutExplosionsAndOnClients)
{
	std::vector<std::string> calls;
	least_calls::record(&calls);
	// The host's packet is kept for the replay further down.
	const auto packet = as_host({"( destroy-subsys-instantly \"Alpha 2\" \"<all turrets>\" \"Hull\" )"});
	least_calls::record(nullptr);
	EXPECT_EQ(subsys("Alpha 2", "turret01")->current_hits, 0.0f);
	EXPECT_EQ(subsys("Alpha 2", "turret02")->current_hits, 0.0f);
	EXPECT_GT(subsys("Alpha 2", "engine")->current_hits, 0.0f);
	EXPECT_GT(obj("Alpha 2")->hull_strength, 0.0f) << "the hull is not a subsystem here";
	EXPECT_EQ(std::count_if(Log_entries.begin(), Log_entries.end(),
	                        [](const log_entry& e) { return e.type == LOG_SHIP_SUBSYS_DESTROYED; }),
	          2)
	    << "each turret's destruction is logged";

	// Host and client share the same ships here. The turrets must have strength again, or the
	// zeros checked after the replay would be those of the host run.
	for (const char* t : {"turret01", "turret02"}) {
		subsys("Alpha 2", t)->current_hits = 20.0f;
	}
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	EXPECT_EQ(subsys("Alpha 2", "turret01")->current_hits, 0.0f);
	EXPECT_EQ(subsys("Alpha 2", "turret02")->current_hits, 0.0f);
}

TEST_F(SexpShipDamageTest, ReplayedSubsystemIndexesOutsideTheListAreIgnored)
{
	// The entry holds the ship's net signature followed by subsystem indexes. The two bad ones
	// stand first, so the destroyed sensors prove that they are skipped and do not end the list.
	std::vector<ubyte> v;
	put_ushort(v, obj("Alpha 2")->net_signature);
	put_int(v, 99);
	put_int(v, -1);
	put_int(v, ship_get_subsys_index(subsys("Alpha 2", "sensors")));
	as_client(entry(OP_DESTROY_SUBSYS_INSTANTLY, v));
	EXPECT_EQ(subsys("Alpha 2", "sensors")->current_hits, 0.0f);
	EXPECT_GT(subsys("Alpha 2", "engine")->current_hits, 0.0f);
}

// A turret barrel (submodel 2) on a base (submodel 1) on the hull: repairing the barrel brings the
// destroyed base back only when destroyed parents are to be repaired too.
TEST_F(SexpShipDamageTest, RepairClimbsToDestroyedParentsWhenAsked)
{
	// The model is shared by the ships of the test, so its submodels and their count are saved
	// here and put back at the end.
	const auto saved_submodels = pm->submodel;
	const int saved_n_models = pm->n_models;
	pm->submodel.reset(3);
	pm->n_models = 3;
	pm->submodel[1].parent = 0;
	pm->submodel[2].parent = 1;
	ship_subsys* barrel = subsys("Alpha 2", "turret01");
	ship_subsys* base = subsys("Alpha 2", "turret02");
	// A subsystem is tied to its submodel through subobj_num: turret01 becomes the barrel on
	// submodel 2, and turret02 the base on submodel 1, the barrel's parent.
	barrel->system_info->subobj_num = 2;
	base->system_info->subobj_num = 1;
	// Both strengths start at 0 in each pass, so the base can reach 50 only by the climb from the
	// barrel. It receives the same percentage as the subsystem named in the formula.
	for (const bool ancestors : {false, true}) {
		SCOPED_TRACE(ancestors);
		barrel->current_hits = 0.0f;
		base->current_hits = 0.0f;
		run(std::string("( repair-subsystem \"Alpha 2\" \"turret01\" 50 ( true ) ( ") + (ancestors ? "true" : "false") +
		    " ) )");
		EXPECT_FLOAT_EQ(percent_of(barrel), 50.0f);
		EXPECT_FLOAT_EQ(percent_of(base), ancestors ? 50.0f : 0.0f);
	}
	// A base that still stands ends the climb; submodel repair off restores nothing above.
	barrel->current_hits = 0.0f;
	base->current_hits = 0.0f;
	// The first option is off and the second on: asking for the parents has no effect by itself,
	// and the base stays at 0.
	run("( set-subsystem-strength \"Alpha 2\" \"turret01\" 30 ( false ) ( true ) )");
	EXPECT_FLOAT_EQ(percent_of(base), 0.0f);
	barrel->system_info->subobj_num = -1;
	base->system_info->subobj_num = -1;
	pm->submodel = saved_submodels;
	pm->n_models = saved_n_models;
}

} // namespace
} // namespace shipops
