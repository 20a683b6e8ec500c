// Cargo, docking, flight settings, collision groups, team colours (with the clients' replay),
// shader effects and the ship queries of the same group.

#include "ship_ops_fixture.h"

#include "cmdline/cmdline.h"
#include "hud/hudartillery.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/objectdock.h"

namespace shipops {
namespace {

// Runs cargo, docking and ship setting formulas on the base's ships and checks the ship, wing and
// object structures directly. Alpha 2, Beta 1 and Beta 2 are in the mission, Later is a ship still
// to arrive, and Nobody is no ship at all. Many operators treat these three cases differently.
class SexpSceneCargoTest : public ShipOpsTest {
  protected:
	void prepare_classes() override
	{
		// The docking formulas name this bay as front. TearDown removes it from the model again,
		// so that other tests see a model without docks.
		add_front_dock_bay();
	}
	void TearDown() override
	{
		Cmdline_extra_warn = saved_extra_warn_;
		pm->n_docks = 0;
		pm->docking_bays.reset();
		ShipOpsTest::TearDown();
	}
	// Finds a cargo name without regard to case and returns its table index, or -1 when the table
	// does not hold it.
	static int cargo_named(const char* name)
	{
		for (int i = 0; i < Num_cargo; ++i) {
			if (!stricmp(Cargo_names[i], name)) {
				return i;
			}
		}
		return -1;
	}

  private:
	// Taken when the fixture object is built, before a test body can raise the setting, and
	// written back in TearDown.
	int saved_extra_warn_ = Cmdline_extra_warn;
};

TEST_F(SexpSceneCargoTest, CargoNamesAndTheNoDepleteBit)
{
	ship* alpha = live("Alpha 2");
	run("( set-cargo \"Gold\" \"Alpha 2\" )");
	const int gold = cargo_named("Gold");
	ASSERT_GE(gold, 0);
	EXPECT_EQ(alpha->cargo1, gold);
	// The 0x40 bit shares cargo1 with the table index. The table is limited to 60 names, so an
	// index stays below 64 and cannot touch the bit.
	alpha->cargo1 = static_cast<char>(alpha->cargo1 | 0x40);
	run("( set-cargo \"Iron\" \"Alpha 2\" )");
	EXPECT_EQ(alpha->cargo1, cargo_named("Iron") | 0x40) << "set-cargo keeps the no-deplete bit";
	run("( set-cargo \"Gold\" \"Later\" )");
	EXPECT_EQ(pending("Later")->cargo1, gold);
	// A subsystem holds its own cargo. The ship keeps Iron while its engine gets Gold, which the
	// table below relies on.
	run("( set-cargo \"Gold\" \"Alpha 2\" \"engine\" )");
	EXPECT_EQ(subsys("Alpha 2", "engine")->subsys_cargo_name, gold);

	const struct {
		const char* text;
		int expected;
	} cases[] = {
		{"( is-cargo \"iron\" \"Alpha 2\" )", SEXP_TRUE},
		{"( is-cargo \"Gold\" \"Alpha 2\" )", SEXP_FALSE},
		{"( is-cargo \"GOLD\" \"Alpha 2\" \"engine\" )", SEXP_TRUE},
		{"( is-cargo \"Gold\" \"Alpha 2\" \"sensors\" )", SEXP_FALSE},
		{"( is-cargo \"Gold\" \"Later\" )", SEXP_TRUE},
		{"( is-cargo \"Gold\" \"Later\" \"engine\" )", SEXP_NAN},
		{"( is-cargo \"Gold\" \"Nobody\" )", SEXP_NAN},
	};
	// Names match in any case. Later can answer for its own cargo before it arrives but not for a
	// subsystem, which gives SEXP_NAN, as an unknown ship does.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.expected);
	}

	// The table keeps its last slot free for the readers.
	while (Num_cargo < MAX_CARGO - 1) {
		sprintf(Cargo_names[Num_cargo], "Filler %d", Num_cargo);
		++Num_cargo;
	}
	// The table now holds MAX_CARGO - 1 names, so a new one is refused with a warning and not
	// added.
	run_warned("( set-cargo \"Silver\" \"Alpha 2\" )");
	EXPECT_EQ(warnings_containing("set-cargo: Maximum number of cargo names (60) reached."), 1);
	EXPECT_EQ(cargo_named("Silver"), -1);
}

TEST_F(SexpSceneCargoTest, TransferExchangeAndDepletion)
{
	ship* alpha = live("Alpha 2");
	ship* beta = live("Beta 1");
	run("( set-cargo \"Gold\" \"Alpha 2\" )");
	run("( set-cargo \"Iron\" \"Beta 1\" )");
	run_warned("( transfer-cargo \"Alpha 2\" \"Beta 1\" )");
	// The warning does not stop the transfer: Gold replaces the Iron that Beta 1 carried.
	EXPECT_EQ(warnings_containing("Transferring cargo to Beta 1 which already\nhas cargo Iron."), 1);
	EXPECT_EQ(beta->cargo1, cargo_named("Gold"));
	EXPECT_EQ(alpha->cargo1, cargo_named("nothing")) << "the source now carries nothing";
	run("( transfer-cargo \"Alpha 2\" \"Beta 1\" )");
	EXPECT_EQ(beta->cargo1, cargo_named("Gold")) << "nothing to pass on";

	beta->cargo1 = static_cast<char>(beta->cargo1 | 0x40);
	run("( transfer-cargo \"Beta 1\" \"Alpha 2\" )");
	// The receiver gets Gold without the no-deplete bit. The source keeps both its cargo and its
	// bit, so it can give again.
	EXPECT_EQ(alpha->cargo1, cargo_named("Gold"));
	EXPECT_EQ(beta->cargo1, cargo_named("Gold") | 0x40) << "cargo that never runs out stays";

	run("( set-cargo \"Iron\" \"Alpha 2\" )");
	run_warned("( exchange-cargo \"Alpha 2\" \"Beta 1\" )");
	EXPECT_EQ(warnings_containing("Tried to exchange cargo between Alpha 2 and Beta 1 although they aren't docked!"), 1);
	// Ships that are not docked keep what they have; the docking test covers an exchange that
	// works.
	EXPECT_EQ(alpha->cargo1, cargo_named("Iron"));

	run_warned("( cargo-no-deplete \"Alpha 2\" )");
	EXPECT_EQ(warnings_containing("Trying to make non BIG or HUGE ship Alpha 2 with non-depletable cargo."), 1);
	// Alpha 2 belongs to class 0, and the freighter flag lifts that class over the size check that
	// has just refused it.
	Ship_info[0].flags.set(Ship::Info_Flags::Freighter);
	run("( cargo-no-deplete \"Alpha 2\" )");
	EXPECT_EQ(alpha->cargo1, cargo_named("Iron") | 0x40);
	// The trailing 0 clears the bit and leaves the index alone, while leaving the number out, as
	// above, sets it.
	run("( cargo-no-deplete \"Alpha 2\" 0 )");
	EXPECT_EQ(alpha->cargo1, cargo_named("Iron"));
}

TEST_F(SexpSceneCargoTest, DockingAtOnceAndJettison)
{
	object* alpha = obj("Alpha 2");
	object* beta = obj("Beta 1");
	run("( set-docked \"Alpha 2\" \"front\" \"Beta 1\" \"front\" )");
	// The rest of the test needs this docked pair, so it stops here if docking failed.
	ASSERT_TRUE(dock_check_find_direct_docked_object(alpha, beta));
	const struct {
		const char* text;
		int expected;
	} cases[] = {
		{"( is-docked \"Alpha 2\" )", SEXP_TRUE},
		{"( is-docked \"Alpha 2\" \"Beta 1\" )", SEXP_TRUE},
		{"( is-docked \"Alpha 2\" \"Beta 2\" )", SEXP_FALSE},
		{"( is-docked \"Beta 2\" )", SEXP_FALSE},
		{"( is-docked \"Alpha 2\" \"Later\" )", SEXP_NAN},
	};
	// With one name the question is whether the ship is docked to anything; a second name asks
	// about that pair. A partner still to arrive gives SEXP_NAN, not false.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.expected);
	}

	run("( set-cargo \"Gold\" \"Alpha 2\" )");
	run("( set-cargo \"Iron\" \"Beta 1\" )");
	// Sets the bit by hand so that the exchange has one to drop. The plain comparisons below would
	// fail if 0x40 stayed in either value.
	live("Alpha 2")->cargo1 = static_cast<char>(live("Alpha 2")->cargo1 | 0x40);
	run("( exchange-cargo \"Alpha 2\" \"Beta 1\" )");
	EXPECT_EQ(live("Alpha 2")->cargo1, cargo_named("Iron")) << "both lose the no-deplete bit";
	EXPECT_EQ(live("Beta 1")->cargo1, cargo_named("Gold"));

	// The dock point is taken: a second docking changes nothing.
	run("( set-docked \"Beta 2\" \"front\" \"Beta 1\" \"front\" )");
	// Beta 1's only bay is held by Alpha 2, so Beta 2 stays free.
	EXPECT_FALSE(dock_check_find_direct_docked_object(obj("Beta 2"), beta));
	run_warned("( set-docked \"Beta 2\" \"rear\" \"Alpha 1\" \"front\" )");
	EXPECT_EQ(warnings_containing("set-docked: dock point rear not found on ship Beta 2!"), 1);

	run("( jettison-cargo \"Alpha 2\" )");
	EXPECT_EQ(dock_get_first_docked_object(alpha), nullptr) << "every docked object is released";
	EXPECT_EQ(run("( is-docked \"Alpha 2\" )"), SEXP_FALSE);
}

TEST_F(SexpSceneCargoTest, FlightSettings)
{
	const int beta = wing_name_lookup("Beta", 1);
	const int gamma = wing_name_lookup("Gamma", 1);
	// A reference, so each check below reads the value as the latest formula left it.
	const ai_info& aip = Ai_info[live("Alpha 2")->ai_index];
	run("( cap-waypoint-speed \"Alpha 2\" 100000 )");
	// The cap is held to the range of a short: 100000 becomes 32767. A negative value such as -5
	// becomes -1.
	EXPECT_EQ(aip.waypoint_speed_cap, 32767);
	run("( cap-waypoint-speed \"Alpha 2\" -5 )");
	EXPECT_EQ(aip.waypoint_speed_cap, -1);

	// Any change from this value would show that the unknown formation name was not ignored.
	Wings[beta].formation = 3;
	run("( set-wing-formation \"Nonexistent\" 50 \"Beta\" )");
	EXPECT_EQ(Wings[beta].formation, 3);
	run_warned("( set-wing-formation \"default\" 0 \"Beta\" \"Gamma\" )");
	EXPECT_EQ(warnings_containing("Formation percent cannot be 0!  Defaulting to 100."), 1);
	// The default formation is stored as -1, and its name matches in any case. The refused 0
	// percent counts as 100, a scale of 1.0, and the 250 below gives 2.5.
	EXPECT_EQ(Wings[beta].formation, -1);
	EXPECT_FLOAT_EQ(Wings[gamma].formation_scale, 1.0f) << "a wing still to come takes it too";
	run("( set-wing-formation \"Default\" 250 \"Beta\" )");
	EXPECT_FLOAT_EQ(Wings[beta].formation_scale, 2.5f);

	Wings[gamma].num_waves = 3;
	run("( cancel-future-waves \"Gamma\" )");
	// The wave total drops from 3 to the current wave, so none is left to come.
	EXPECT_EQ(Wings[gamma].num_waves, Wings[gamma].current_wave);
}

TEST_F(SexpSceneCargoTest, CollisionGroups)
{
	Cmdline_extra_warn = 1;
	object* alpha = obj("Alpha 2");
	alpha->collision_group_id = 0;
	run_warned("( add-to-collision-group \"Alpha 2\" 3 40 5 )");
	// Each id is one bit of the mask, so 3 and 5 give 8 + 32 = 40. The invalid id between them is
	// skipped with a warning and does not stop the one after it.
	EXPECT_EQ(alpha->collision_group_id, (1 << 3) | (1 << 5));
	EXPECT_EQ(warnings_containing("Invalid collision group id 40 specified for object Alpha 2."), 1);
	run("( remove-from-collision-group \"Alpha 2\" 5 )");
	EXPECT_EQ(alpha->collision_group_id, 1 << 3);
	run_warned("( add-to-collision-group \"Nobody\" 1 )");
	EXPECT_EQ(warnings_containing("Invalid object Nobody specified in manipulate-colgroup SEXP"), 1);

	// The new form takes the id first and then the ships. The unknown name is passed over, and
	// Later keeps its mask with its pending data.
	run("( add-to-collision-group-new 31 \"Alpha 2\" \"Later\" \"Nobody\" )");
	// Id 31 is the sign bit of the int, so the masks are compared as unsigned values.
	EXPECT_EQ(static_cast<unsigned>(alpha->collision_group_id), (1u << 3) | (1u << 31));
	EXPECT_EQ(static_cast<unsigned>(pending("Later")->collision_group_id), 1u << 31) << "before it arrives";
	run_warned("( remove-from-collision-group-new 32 \"Alpha 2\" )");
	EXPECT_EQ(warnings_containing("Invalid collision group id 32 specified. Valid IDs range from 0 to 31."), 1);
	run("( remove-from-collision-group-new 3 \"Alpha 2\" )");
	EXPECT_EQ(static_cast<unsigned>(alpha->collision_group_id), 1u << 31);

	// With only bit 31 set, the formula returns a negative number, -2147483648, which is still a
	// valid answer.
	EXPECT_EQ(run("( get-collision-group \"Later\" )"), static_cast<int>(1u << 31));
	EXPECT_EQ(run("( get-collision-group \"Nobody\" )"), SEXP_NAN);
}

TEST_F(SexpSceneCargoTest, IsInBoxAndIsInMission)
{
	// Alpha 2 sits at (100, 0, 0); the Beta wing at (0, 0, 1000) and (0, 100, 1000).
	const struct {
		const char* text;
		int expected;
	} cases[] = {
		{"( is-in-box \"Alpha 2\" 200 100 -1 1 -1 1 )", SEXP_TRUE},
		{"( is-in-box \"Alpha 2\" 101 200 -1 1 -1 1 )", SEXP_FALSE},
		{"( is-in-box \"Beta\" -1 1 0 100 999 1001 )", SEXP_TRUE},
		{"( is-in-box \"Beta\" -1 1 0 50 999 1001 )", SEXP_FALSE},
		{"( is-in-box \"Alpha 1\" -101 -99 -1 1 -1 1 \"Alpha 2\" )", SEXP_TRUE},
		{"( is-in-box \"Alpha 1\" -1 1 -1 1 -1 1 \"Alpha 2\" )", SEXP_FALSE},
		{"( is-in-box \"Alpha 1\" -1 1 -1 1 -1 1 \"Later\" )", SEXP_FALSE},
		{"( is-in-box \"Alpha 2\" -1 ( hits-left \"Later\" ) -1 1 -1 1 )", SEXP_FALSE},
		{"( is-in-mission \"Alpha 2\" \"Beta\" )", SEXP_TRUE},
		{"( is-in-mission \"Alpha 2\" \"Later\" )", SEXP_FALSE},
		{"( is-in-mission \"Gamma\" )", SEXP_FALSE},
		{"( is-in-mission \"Nobody\" )", SEXP_FALSE},
	};
	// Bounds are inclusive and a wing needs every ship inside: Beta 2 at y = 100 passes a limit of
	// 100 and fails 50. With a reference ship, positions are relative to it, so Alpha 1 lies at x
	// = -100 seen from Alpha 2. A missing reference or a bound without a value gives false.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.expected);
	}
}

TEST_F(SexpSceneCargoTest, ArmourQueryAndShipEffects)
{
	const auto saved = Armor_types;
	Armor_types = {ArmorType("Heavy")};
	// Index 0 is Heavy and applies to the hull only. Shields and engine stay without armour, so
	// the none name is true for the shields and Heavy is false for the engine.
	live("Alpha 2")->armor_type_idx = 0;
	const struct {
		const char* text;
		int expected;
	} cases[] = {
		{"( has-armor-type \"Alpha 2\" \"heavy\" \"Hull\" )", SEXP_TRUE},
		{"( has-armor-type \"Alpha 2\" \"<none>\" \"Shields\" )", SEXP_TRUE},
		{"( has-armor-type \"Alpha 2\" \"Heavy\" \"engine\" )", SEXP_FALSE},
		{"( has-armor-type \"Later\" \"Heavy\" \"Hull\" )", SEXP_NAN},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.expected);
	}
	// An armour name that is not in the table, or a subsystem the ship lacks, gives a warning and
	// SEXP_NAN instead of false.
	EXPECT_EQ(run_warned("( has-armor-type \"Alpha 2\" \"Paper\" \"Hull\" )"), SEXP_NAN);
	EXPECT_EQ(warnings_containing("Armor Paper is not a valid entry in armor.tbl!"), 1);
	EXPECT_EQ(run_warned("( has-armor-type \"Alpha 2\" \"Heavy\" \"hatch\" )"), SEXP_NAN);
	EXPECT_EQ(warnings_containing("Subsystem hatch not found on ship Alpha 2"), 1);
	Armor_types = saved;

	Cmdline_extra_warn = 1;
	run("( ship-effect \"vt1 ship select\" 800 \"Beta\" \"Alpha 2\" )");
	// The wing name reaches both of its ships, so two names in the formula touch three ships.
	for (const char* name : {"Beta 1", "Beta 2", "Alpha 2"}) {
		SCOPED_TRACE(name);
		EXPECT_EQ(live(name)->shader_effect_num, 0);
		EXPECT_EQ(live(name)->shader_effect_duration, 800);
		EXPECT_EQ(timestamp_until(live(name)->shader_effect_timestamp), 800);
	}
	run_warned("( ship-effect \"Sparkle\" 800 \"Alpha 1\" )");
	EXPECT_EQ(warnings_containing("Invalid effect name passed to ship-effect"), 1);
}

TEST_F(SexpSceneCargoTest, TeamColoursReplayOnClients)
{
	// A fixed mission time makes the start stamp of the timed change predictable below.
	Missiontime = i2f(12);
	const auto bytes = as_host({"( change-team-color \"Red\" 0 \"Alpha 2\" \"Later\" )",
	                            "( change-team-color \"Blue\" 1500 \"Beta 1\" )"});
	// A change over 0 ms sets the team name at once. With 1500 ms the new colour goes into the
	// secondary name, together with the duration and the start time.
	EXPECT_STREQ(live("Alpha 2")->team_name, "Red");
	EXPECT_STREQ(live("Beta 1")->secondary_team_name, "Blue");
	EXPECT_EQ(live("Beta 1")->team_change_time, 1500);
	EXPECT_EQ(live("Beta 1")->team_change_timestamp, i2f(12));

	// Both results are wiped, so the names below can only come from the replay.
	strcpy_s(live("Alpha 2")->team_name, "none");
	strcpy_s(live("Beta 1")->secondary_team_name, "none");
	as_client(bytes);
	EXPECT_STREQ(live("Alpha 2")->team_name, "Red");
	EXPECT_STREQ(live("Beta 1")->secondary_team_name, "Blue");
	EXPECT_TRUE(warnings.empty());

	// A client entry without any data ends in one warning.
	as_client(entry(OP_CHANGE_TEAM_COLOR, {}));
	EXPECT_EQ(warnings_containing("Received an incomplete team colour"), 1);
}

TEST_F(SexpSceneCargoTest, SubspaceStrikesAndForcedGlide)
{
	const auto saved = Ssm_info;
	// Puts one known strike in place of the loaded ones, so that Strike resolves and Nope does
	// not.
	Ssm_info.assign(1, ssm_info());
	strcpy_s(Ssm_info[0].name, "Strike");
	Ssm_info[0].weapon_info_index = 1;
	object* alpha = obj("Alpha 2");
	const vec3d before = alpha->pos;
	const size_t strikes = Ssm_strikes.size();
	run("( call-ssm-strike \"Nope\" \"Hostile\" \"Alpha 2\" )");
	run("( call-ssm-strike \"Strike\" \"Nobody's\" \"Alpha 2\" )");
	EXPECT_EQ(Ssm_strikes.size(), strikes) << "an unknown strike or team launches nothing";
	run("( call-ssm-strike \"Strike\" \"Hostile\" \"Alpha 2\" \"Later\" )");
	// Two targets are named but one strike is added, since Later is not in the mission. The test
	// stops here on a wrong count because the next line reads the last strike.
	ASSERT_EQ(Ssm_strikes.size(), strikes + 1);
	EXPECT_EQ(Ssm_strikes.back().sinfo.target.objp_or_null(), alpha);
	EXPECT_TRUE(vm_vec_same(&alpha->pos, &before)) << "the target stays where it is";
	// Strikes made from the temporary entry go before the old definitions come back.
	Ssm_strikes.clear();
	Ssm_info = saved;

	run("( force-glide \"Alpha 2\" ( true ) )");
	EXPECT_FALSE(alpha->phys_info.flags & PHYS_FORCE_GLIDE) << "the class cannot glide";
	// The same formula was refused a moment ago, so the class setting alone decides whether it
	// works.
	Ship_info[0].can_glide = true;
	run("( force-glide \"Alpha 2\" ( true ) )");
	EXPECT_TRUE(alpha->phys_info.flags & PHYS_FORCE_GLIDE);
	run("( force-glide \"Alpha 2\" ( false ) )");
	EXPECT_FALSE(alpha->phys_info.flags & PHYS_FORCE_GLIDE);
}

} // namespace
} // namespace shipops
