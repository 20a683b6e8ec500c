// Flag operators over present ships, ships still to come and wings, and their replay on clients.

#include "hud/hudescort.h"
#include "ship_ops_fixture.h"

namespace shipops {
namespace {

using Object::Object_Flags;
using Ship::Ship_Flags;
using PF = Mission::Parse_Object_Flags;

// Switches flags by formula and checks them where they are kept: on the object, the ship, its AI
// entry or the wing for what is present, and on the parse object for ships still to come. Some
// operators reach both kinds of ship and others only those present, which the tests spell out.
// Other tests cover flag queries, the lookup of flag names and the check made on a mission's
// formulas. The replay tests use one set of ships as host and client in turn, so they first undo
// what the host did and then apply its packet or a hand-made one.
class SexpShipFlagsTest : public ShipOpsTest {
  protected:
	// The fighter has engines: its energy goes to all three systems.
	void prepare_classes() override { Ship_info[0].max_speed = 50.0f; }
};

TEST_F(SexpShipFlagsTest, SwitchesReachPresentShipsAndParseObjectsOfShipsToCome)
{
	// The rows run in order on one mission, and some depend on that: fix-warp clears what
	// break-warp set on "Later", and ship-no-guardian undoes the row before it. The subspace drive
	// and afterburner rows expect "Later" to stay unchanged. Guardian is a threshold of 1 on a
	// present ship but a flag on a parse object.
	const struct {
		const char* text;
		std::function<bool()> holds;
	} cases[] = {
		{"( protect-ship \"Alpha 2\" \"Later\" )",
		 [] { return obj("Alpha 2")->flags[Object_Flags::Protected] && pending("Later")->flags[PF::OF_Protected]; }},
		{"( ship-invulnerable \"Beta 1\" )", [] { return obj("Beta 1")->flags[Object_Flags::Invulnerable]; }},
		{"( break-warp \"Later\" \"Alpha 2\" )",
		 [] { return pending("Later")->flags[PF::SF_Warp_broken] && live("Alpha 2")->flags[Ship_Flags::Warp_broken]; }},
		{"( fix-warp \"Later\" )", [] { return !pending("Later")->flags[PF::SF_Warp_broken]; }},
		{"( ship-stealthy \"Later\" \"Beta 2\" )",
		 [] { return pending("Later")->flags[PF::SF_Stealth] && live("Beta 2")->flags[Ship_Flags::Stealth]; }},
		{"( set-subspace-drive ( false ) \"Alpha 2\" \"Later\" )",
		 [] { return live("Alpha 2")->flags[Ship_Flags::No_subspace_drive] && !pending("Later")->flags[PF::SF_No_subspace_drive]; }},
		{"( lock-afterburner \"Alpha 2\" \"Later\" )",
		 [] { return live("Alpha 2")->flags[Ship_Flags::Afterburner_locked] && !pending("Later")->flags[PF::SF_Afterburner_locked]; }},
		{"( turret-protect-ship \"FLAK\" \"Alpha 2\" \"Later\" )",
		 [] { return obj("Alpha 2")->flags[Object_Flags::Flak_protected] && pending("Later")->flags[PF::OF_Flak_protected]; }},
		{"( ship-guardian \"Alpha 2\" \"Later\" )",
		 [] { return live("Alpha 2")->ship_guardian_threshold == 1 && pending("Later")->flags[PF::SF_Guardian]; }},
		{"( ship-no-guardian \"Alpha 2\" )", [] { return live("Alpha 2")->ship_guardian_threshold == 0; }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		// The formula must run before holds(), which reads the state it leaves behind.
		EXPECT_EQ(run(c.text), SEXP_TRUE);
		EXPECT_TRUE(c.holds());
	}
}

TEST_F(SexpShipFlagsTest, SetMobileClearsTheMovementLocksTogether)
{
	object* a = obj("Alpha 2");
	// The two finer locks are set beforehand, since a flag that was never set could not show that
	// the formula clears it.
	a->flags.set(Object_Flags::Dont_change_position).set(Object_Flags::Dont_change_orientation);
	run("( set-immobile \"Alpha 2\" )");
	EXPECT_TRUE(a->flags[Object_Flags::Immobile]);
	EXPECT_FALSE(a->flags[Object_Flags::Dont_change_position]);
	// They are set again because set-immobile has just cleared them; set-mobile must remove all
	// three locks from a ship that really has them.
	a->flags.set(Object_Flags::Dont_change_position).set(Object_Flags::Dont_change_orientation);
	run("( set-mobile \"Alpha 2\" )");
	EXPECT_FALSE(a->flags[Object_Flags::Immobile]);
	EXPECT_FALSE(a->flags[Object_Flags::Dont_change_position]);
	EXPECT_FALSE(a->flags[Object_Flags::Dont_change_orientation]);
}

TEST_F(SexpShipFlagsTest, UnknownTurretTypeWarnsAndChangesNothing)
{
	run_warned("( turret-protect-ship \"plasma\" \"Alpha 2\" )");
	EXPECT_EQ(warnings_containing("Invalid turret type 'plasma'!"), 1);
	// All four protections are looked at, so a wrong name cannot quietly fall through to one of
	// them.
	for (const auto f : {Object_Flags::Beam_protected, Object_Flags::Flak_protected, Object_Flags::Laser_protected,
	                     Object_Flags::Missile_protected}) {
		EXPECT_FALSE(obj("Alpha 2")->flags[f]);
	}
}

TEST_F(SexpShipFlagsTest, InvisibleTargetIsDroppedAndVisibleEscortRejoinsTheList)
{
	// The rest of the test reads through this pointer, so a null one has to stop it here.
	ASSERT_NE(Player_ai, nullptr);
	// Beta 1 becomes the player's target first; without that, the -1 below might have been there
	// from the start.
	set_target_objnum(Player_ai, live("Beta 1")->objnum);
	run("( ship-invisible \"Beta 1\" )");
	EXPECT_TRUE(live("Beta 1")->flags[Ship_Flags::Hidden_from_sensors]);
	EXPECT_EQ(Player_ai->target_objnum, -1);

	// The escort list outlives the formula, so it is emptied before, to make the count of 1
	// meaningful, and again after the test.
	hud_escort_clear_all(false);
	// Only Beta 1 gets the escort flag, though both ships are made visible.
	live("Beta 1")->flags.set(Ship_Flags::Escort);
	run("( ship-visible \"Beta 1\" \"Beta 2\" )");
	// A wrong count ends the test before entry 0 is read.
	ASSERT_EQ(hud_escort_num_ships_on_list(), 1) << "Beta 2 is no escort";
	EXPECT_EQ(hud_escort_return_objnum(0), live("Beta 1")->objnum);
	hud_escort_clear_all(false);
}

TEST_F(SexpShipFlagsTest, ShieldsOffMovesEnergyAndShieldsOnRestoresOnlyAfterIt)
{
	ship* a = live("Alpha 2");
	obj("Alpha 2")->flags.remove(Object_Flags::No_shields); // the test class has none of its own
	// The three settings add up to 12, and the uneven 2, 6, 4 makes an unwanted reset to even
	// shares visible.
	a->shield_recharge_index = 2;
	a->weapon_recharge_index = 6;
	a->engine_recharge_index = 4;
	run("( shields-on \"Alpha 2\" )");
	EXPECT_EQ(a->shield_recharge_index, 2) << "it never lost its shields";
	// The shields' 2 units go to weapons and engines. Only their sum of 12 is checked, not how it
	// is split.
	run("( shields-off \"Alpha 2\" )");
	EXPECT_TRUE(obj("Alpha 2")->flags[Object_Flags::No_shields]);
	EXPECT_EQ(a->shield_recharge_index, 0);
	EXPECT_EQ(a->weapon_recharge_index + a->engine_recharge_index, 12);
	// Now No_shields was really set, so the energy is shared out evenly: 12 over three systems
	// gives 4 for each.
	run("( shields-on \"Alpha 2\" )");
	EXPECT_EQ(a->shield_recharge_index, 4);
	EXPECT_EQ(a->weapon_recharge_index, 4);
}

TEST_F(SexpShipFlagsTest, AlterShipFlagOnWingsTeamsAndFutureShips)
{
	// The first truth value is the new state of the flag, the second says whether ships still to
	// come are included. The Beta wing is present and Gamma 1 is not, so the two wings show the
	// difference.
	run("( alter-ship-flag \"protect-ship\" ( true ) ( false ) \"Beta\" \"Gamma\" )");
	EXPECT_TRUE(obj("Beta 1")->flags[Object_Flags::Protected]);
	EXPECT_TRUE(obj("Beta 2")->flags[Object_Flags::Protected]);
	EXPECT_FALSE(pending("Gamma 1")->flags[PF::OF_Protected]) << "future ships were not asked for";
	run("( alter-ship-flag \"protect-ship\" ( true ) ( true ) \"Gamma\" )");
	EXPECT_TRUE(pending("Gamma 1")->flags[PF::OF_Protected]);

	// A team name stands for its present ships and, as asked here, for those still to come:
	// "Later" is reached and Alpha 2, on another side, is not.
	run("( alter-ship-flag \"stealth\" ( true ) ( true ) \"Hostile\" )");
	for (const char* n : {"Beta 1", "Beta 2"}) {
		EXPECT_TRUE(live(n)->flags[Ship_Flags::Stealth]) << n;
	}
	EXPECT_TRUE(pending("Later")->flags[PF::SF_Stealth]);
	EXPECT_FALSE(live("Alpha 2")->flags[Ship_Flags::Stealth]);

	// This flag is kept in the AI entry, found through the ship's ai_index, and not on the ship or
	// object.
	run("( alter-ship-flag \"free-afterburner-use\" ( true ) ( false ) \"Alpha 2\" )");
	EXPECT_TRUE(Ai_info[live("Alpha 2")->ai_index].ai_flags[AI::AI_Flags::Free_afterburner_use]);

	// No target at all: every ship of the mission.
	run("( alter-ship-flag \"scannable\" ( true ) ( true ) )");
	for (const char* n : {"Alpha 1", "Alpha 2", "Beta 1"}) {
		EXPECT_TRUE(live(n)->flags[Ship_Flags::Scannable]) << n;
	}
	EXPECT_TRUE(pending("Later")->flags[PF::SF_Scannable]);
}

TEST_F(SexpShipFlagsTest, CollisionFlagsKeepTheCollisionSetInStep)
{
	object* a = obj("Alpha 2");
	// The ship has to collide at the start, or switching collisions off would change nothing and
	// prove nothing.
	ASSERT_TRUE(a->flags[Object_Flags::Collides]);
	// A parse object stores the opposite sense, so "collides" set to false becomes OF_No_collide
	// on "Later".
	run("( alter-ship-flag \"collides\" ( false ) ( true ) \"Alpha 2\" \"Later\" )");
	EXPECT_FALSE(a->flags[Object_Flags::Collides]);
	EXPECT_TRUE(a->flags[Object_Flags::Not_in_coll]) << "out of the collision set";
	EXPECT_TRUE(pending("Later")->flags[PF::OF_No_collide]);

	// Switching back must also return the object to the collision set; the flag alone would leave
	// it marked as outside.
	run("( alter-ship-flag \"collides\" ( true ) ( false ) \"Alpha 2\" )");
	EXPECT_TRUE(a->flags[Object_Flags::Collides]);
	EXPECT_FALSE(a->flags[Object_Flags::Not_in_coll]);

	// "no_collide" has no object flag of its own here: it is answered and set through Collides,
	// turned round. Setting it therefore clears Collides, and the query then says true.
	EXPECT_EQ(run("( are-ship-flags-set \"Alpha 2\" \"no_collide\" )"), SEXP_FALSE);
	run("( alter-ship-flag \"no_collide\" ( true ) ( false ) \"Alpha 2\" )");
	EXPECT_FALSE(a->flags[Object_Flags::Collides]);
	EXPECT_EQ(run("( are-ship-flags-set \"Alpha 2\" \"no_collide\" )"), SEXP_TRUE);
}

TEST_F(SexpShipFlagsTest, AreFlagsSetAnswersByShipStatus)
{
	live("Beta 1")->flags.set(Ship_Flags::Stealth);
	obj("Beta 1")->flags.set(Object_Flags::Protected);
	// An exited ship can never answer again and gives SEXP_NAN_FOREVER, while one still to come
	// gives SEXP_NAN.
	ship_registry_add("Gone", ShipStatus::EXITED);
	Wings[find_wing_name("Beta")].flags.set(Ship::Wing_Flags::No_arrival_warp);
	// Every flag named must be set for a true answer, so "vaporize" spoils the second row. An
	// unknown flag name is passed over and does not make the answer false. A wing that does not
	// exist gives SEXP_NAN_FOREVER.
	const struct {
		const char* text;
		int result;
	} cases[] = {
		{"( are-ship-flags-set \"Beta 1\" \"stealth\" \"protect-ship\" )", SEXP_TRUE},
		{"( are-ship-flags-set \"Beta 1\" \"stealth\" \"vaporize\" )", SEXP_FALSE},
		{"( are-ship-flags-set \"Beta 1\" \"not-a-flag\" )", SEXP_TRUE},
		{"( are-ship-flags-set \"Later\" \"stealth\" )", SEXP_NAN},
		{"( are-ship-flags-set \"Gone\" \"stealth\" )", SEXP_NAN_FOREVER},
		{"( are-wing-flags-set \"Beta\" \"no-arrival-warp\" )", SEXP_TRUE},
		{"( are-wing-flags-set \"Beta\" \"no-arrival-warp\" \"no-arrival-music\" )", SEXP_FALSE},
		{"( are-wing-flags-set \"Nowhere\" \"no-arrival-warp\" )", SEXP_NAN_FOREVER},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.result);
	}
	live("Beta 1")->flags.set(Ship_Flags::Dying);
	EXPECT_EQ(run("( are-ship-flags-set \"Beta 1\" \"stealth\" )"), SEXP_TRUE) << "a dying ship is still asked";
}

TEST_F(SexpShipFlagsTest, AlterWingFlagWithoutWingsChangesEveryWing)
{
	// Gamma has not arrived, yet its flag changes too, since wing flags do not wait for the ships.
	run("( alter-wing-flag \"no-arrival-warp\" ( true ) )");
	EXPECT_TRUE(Wings[find_wing_name("Beta")].flags[Ship::Wing_Flags::No_arrival_warp]);
	EXPECT_TRUE(Wings[find_wing_name("Gamma")].flags[Ship::Wing_Flags::No_arrival_warp]);
	// Once a wing is named, only that one changes. The unknown name after it does no harm.
	run("( alter-wing-flag \"no-arrival-warp\" ( false ) \"Gamma\" \"Nowhere\" )");
	EXPECT_TRUE(Wings[find_wing_name("Beta")].flags[Ship::Wing_Flags::No_arrival_warp]);
	EXPECT_FALSE(Wings[find_wing_name("Gamma")].flags[Ship::Wing_Flags::No_arrival_warp]);
}

TEST_F(SexpShipFlagsTest, FlagNameLookupFillsEveryKindItNames)
{
	// NUM_VALUES stands for "no flag of this kind". The lookup writes only the kinds a name has,
	// so a caller has to fill in these values beforehand.
	Object_Flags o = Object_Flags::NUM_VALUES;
	Ship_Flags s = Ship_Flags::NUM_VALUES;
	PF p = PF::NUM_VALUES;
	AI::AI_Flags a = AI::AI_Flags::NUM_VALUES;
	// The return value does not say whether the name was found: "Immobile" returns false and still
	// fills the object and parse-object flags.
	EXPECT_FALSE(sexp_check_flag_arrays("Immobile", o, s, p, a));
	EXPECT_EQ(o, Object_Flags::Immobile);
	EXPECT_EQ(p, PF::OF_Immobile);
	EXPECT_EQ(s, Ship_Flags::NUM_VALUES);
	// The variables are not reset between the calls, so o still holds its earlier result; the two
	// kinds checked below must have been overwritten.
	EXPECT_TRUE(sexp_check_flag_arrays("cannot-perform-scan", o, s, p, a));
	EXPECT_EQ(s, Ship_Flags::Cannot_perform_scan_hide_cargo);
	EXPECT_EQ(p, PF::SF_Cannot_perform_scan_hide_cargo);
}

TEST_F(SexpShipFlagsTest, MissionCheckRefusesUnknownFlagNames)
{
	// An error of 0 means the formula passes. "stealth" is a ship flag, and the wing operator
	// refuses it even though the name exists.
	const struct {
		const char* text;
		int error;
	} cases[] = {
		{"( alter-ship-flag \"no_collide\" ( true ) ( false ) \"Alpha 2\" )", 0},
		{"( alter-ship-flag \"cannot-perform-scan\" ( true ) ( false ) )", 0},
		{"( alter-ship-flag \"no-such-flag\" ( true ) ( false ) )", SEXP_CHECK_INVALID_SHIP_FLAG},
		{"( alter-wing-flag \"no-arrival-warp\" ( true ) )", 0},
		{"( alter-wing-flag \"stealth\" ( true ) )", SEXP_CHECK_INVALID_WING_FLAG},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		// The formula is only parsed and checked, never run, so no flag changes here.
		const int f = formula(c.text);
		EXPECT_EQ(check_sexp_syntax(f, OPR_NULL, 1), c.error);
	}
}

// ---- Replay -----------------------------------------------------------------------------------------

TEST_F(SexpShipFlagsTest, ClientsReplayWhatTheHostChanged)
{
	// Formulas of three kinds share one packet, along with one that leaves nothing in it.
	const auto packet = as_host({
	    "( ship-stealthy \"Beta 1\" \"Later\" )",
	    "( protect-ship \"Beta 2\" )", // not replayed
	    "( alter-ship-flag \"vaporize\" ( true ) ( true ) \"Beta\" \"Later\" \"Hostile\" )",
	    "( alter-wing-flag \"no-arrival-music\" ( true ) \"Gamma\" )",
	});
	ASSERT_FALSE(packet.empty());
	// The client starts from the mission as loaded.
	live("Beta 1")->flags.remove(Ship_Flags::Stealth);
	// Whatever the host run set has to be cleared first, or a flag left over from it would pass
	// for a replayed one.
	pending("Later")->flags.remove(PF::SF_Stealth);
	for (const char* n : {"Beta 1", "Beta 2"}) {
		live(n)->flags.remove(Ship_Flags::Vaporize);
	}
	pending("Later")->flags.remove(PF::SF_Vaporize);
	Wings[find_wing_name("Gamma")].flags.remove(Ship::Wing_Flags::No_arrival_music);
	// Protection is cleared as well, and it must still be clear after the replay, which shows that
	// protect-ship sent nothing.
	obj("Beta 2")->flags.remove(Object_Flags::Protected);

	as_client(packet);
	// The message is built only when the check fails, so front() is not called on an empty list.
	EXPECT_TRUE(warnings.empty()) << warnings.front();
	EXPECT_TRUE(live("Beta 1")->flags[Ship_Flags::Stealth]);
	EXPECT_TRUE(pending("Later")->flags[PF::SF_Stealth]);
	EXPECT_TRUE(live("Beta 2")->flags[Ship_Flags::Vaporize]);
	EXPECT_TRUE(pending("Later")->flags[PF::SF_Vaporize]);
	EXPECT_TRUE(Wings[find_wing_name("Gamma")].flags[Ship::Wing_Flags::No_arrival_music]);
	EXPECT_FALSE(obj("Beta 2")->flags[Object_Flags::Protected]);
}

TEST_F(SexpShipFlagsTest, ForgedFlagNumbersAreDroppedWithAWarning)
{
	const ushort beta = obj("Beta 1")->net_signature;
	std::vector<ubyte> bad_flag;
	// An entry starts with an object flag, a ship flag and a parse-object flag as integers, where
	// NUM_VALUES means none. A byte for on or off follows, then a byte of 1 and a net signature
	// for each present ship.
	put_int(bad_flag, 4000); // object flag far outside the enumeration
	put_int(bad_flag, static_cast<int>(Ship_Flags::NUM_VALUES));
	put_int(bad_flag, static_cast<int>(PF::NUM_VALUES));
	bad_flag.push_back(1);
	bad_flag.push_back(1);
	put_ushort(bad_flag, beta);
	std::vector<ubyte> wing;
	// The wing entry is wrong at the other end of the range, below the first flag.
	put_int(wing, -3);
	wing.push_back(1);
	wing.push_back(0);
	std::vector<ubyte> stealth; // a sound entry after the forged ones still applies
	put_int(stealth, static_cast<int>(Object_Flags::NUM_VALUES));
	put_int(stealth, static_cast<int>(Ship_Flags::Stealth));
	put_int(stealth, static_cast<int>(PF::NUM_VALUES));
	stealth.push_back(1);
	stealth.push_back(1);
	put_ushort(stealth, beta);

	// The three entries go into one packet, so the reader must find the start of the next entry
	// after refusing one.
	auto bytes = entry(OP_SHIELDS_OFF, bad_flag);
	const auto w = entry(OP_ALTER_WING_FLAG, wing);
	const auto s = entry(OP_SHIP_STEALTHY, stealth);
	bytes.insert(bytes.end(), w.begin(), w.end());
	bytes.insert(bytes.end(), s.begin(), s.end());
	// The whole flag set is kept for comparison, so a stray change to any object flag is noticed,
	// not just an expected one.
	const auto before = obj("Beta 1")->flags;
	as_client(bytes);
	EXPECT_EQ(warnings_containing("invalid flag"), 1);
	EXPECT_EQ(warnings_containing("invalid wing flag"), 1);
	EXPECT_EQ(obj("Beta 1")->flags, before);
	EXPECT_TRUE(live("Beta 1")->flags[Ship_Flags::Stealth]);
}

TEST_F(SexpShipFlagsTest, UnknownShipInAReplayEndsItsList)
{
	std::vector<ubyte> v;
	put_int(v, static_cast<int>(Object_Flags::NUM_VALUES));
	put_int(v, static_cast<int>(Ship_Flags::Stealth));
	put_int(v, static_cast<int>(PF::NUM_VALUES));
	v.push_back(1);
	v.push_back(1);
	// No ship of the test has this signature, so the lookup finds nothing.
	put_ushort(v, 0xFFF0);
	v.push_back(1);
	// Beta 1 is a valid ship, but it comes after the unknown one. The rest of the list is dropped,
	// unlike a bad subsystem index, which is skipped by itself.
	put_ushort(v, obj("Beta 1")->net_signature);
	as_client(entry(OP_SHIP_STEALTHY, v));
	EXPECT_EQ(warnings_containing("Null ship pointer in multi_sexp_deal_with_ship_flag()"), 1);
	EXPECT_FALSE(live("Beta 1")->flags[Ship_Flags::Stealth]);
}

} // namespace
} // namespace shipops
