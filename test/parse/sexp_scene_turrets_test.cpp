// Turret control by formulas: free and lock, tagged-only, weapons, target order and priorities,
// forced targets, inaccuracy, and the checks of the beam operators.

#include "ship_ops_fixture.h"

#include "weapon/weapon.h"

namespace shipops {
namespace {

// Runs turret formulas against the two turrets of Alpha 2 and reads the result straight from the
// subsystem's fields and flags. Tests usually plant a recognisable starting value first, run a
// formula, then check both what changed and what had to stay. Most operators write into the turret
// itself, while the class data behind system_info supplies the values that negative or empty
// arguments restore. The beam and field-of-view checks look at the warnings and the returned truth
// value instead, since nothing is fired there.
class SexpSceneTurretsTest : public ShipOpsTest {
  protected:
	// Returns the live subsystem, not a copy, so a value set through the pointer is what the next
	// formula works on, and a pointer kept in a local shows the changes a formula makes.
	ship_subsys* turret(const char* name = "turret01") { return subsys("Alpha 2", name); }
};

TEST_F(SexpSceneTurretsTest, FreeAndLockRestartTheDelayOnlyOnAChange)
{
	ship_subsys* t = turret();
	// The turret starts out free with a stamp of 1, a marker value, so that a restarted delay
	// shows up as anything other than 1.
	t->weapons.flags.set(Ship::Weapon_Flags::Beam_Free);
	t->turret_next_fire_stamp = 1;
	run("( beam-free \"Alpha 2\" \"turret01\" \"engine\" )");
	EXPECT_EQ(t->turret_next_fire_stamp, 1) << "already free";
	// Locking first turns the next beam-free into a real change; only then must the stamp move
	// away from 1.
	run("( beam-lock \"Alpha 2\" \"turret01\" )");
	EXPECT_FALSE(t->weapons.flags[Ship::Weapon_Flags::Beam_Free]);
	run("( beam-free \"Alpha 2\" \"turret01\" )");
	EXPECT_TRUE(t->weapons.flags[Ship::Weapon_Flags::Beam_Free]);
	EXPECT_NE(t->turret_next_fire_stamp, 1);

	// Both turrets get locked here, which lets the single turret-free below prove that turret02 is
	// released while turret01 keeps its lock.
	run("( turret-lock-all \"Alpha 2\" )");
	EXPECT_TRUE(turret("turret02")->weapons.flags[Ship::Weapon_Flags::Turret_Lock]);
	EXPECT_FALSE(subsys("Alpha 2", "engine")->weapons.flags[Ship::Weapon_Flags::Turret_Lock]) << "turrets only";
	run("( turret-free \"Alpha 2\" \"turret02\" )");
	EXPECT_FALSE(turret("turret02")->weapons.flags[Ship::Weapon_Flags::Turret_Lock]);
	EXPECT_TRUE(t->weapons.flags[Ship::Weapon_Flags::Turret_Lock]);

	// The flag goes to the whole ship first, so clearing it by name on turret01 can be told apart
	// from clearing it everywhere.
	run("( turret-tagged-only \"Alpha 2\" )");
	EXPECT_TRUE(t->weapons.flags[Ship::Weapon_Flags::Tagged_Only]);
	run("( turret-tagged-clear-specific \"Alpha 2\" \"turret01\" )");
	EXPECT_FALSE(t->weapons.flags[Ship::Weapon_Flags::Tagged_Only]);
	EXPECT_TRUE(turret("turret02")->weapons.flags[Ship::Weapon_Flags::Tagged_Only]);
}

TEST_F(SexpSceneTurretsTest, ChangeWeaponAppendsOneBankAndGivesEnergyWeaponsNoRounds)
{
	ship_weapon& w = turret()->weapons;
	// With one primary bank and no secondary one in use, the next free indexes are primary 1 and
	// secondary 0. Their capacities are filled in beforehand because the expected ammo of the
	// appended bank is worked out from them.
	w.num_primary_banks = 1;
	w.num_secondary_banks = 0;
	w.primary_bank_capacity[1] = 10;
	w.secondary_bank_capacity[0] = 9;
	// Size zero is what marks the weapon as needing no rounds: the capacity of 10 set above must
	// not turn up as start ammo.
	Weapon_info[0].cargo_size = 0.0f; // an energy weapon
	// The numbers 3 and 2 ask for a primary and a secondary slot at once. Only a primary bank is
	// added, and it lands at index 1, directly after the one in use, not at an index taken from
	// the 3.
	run("( turret-change-weapon \"Alpha 2\" \"turret01\" \"Laser\" 3 2 )");
	EXPECT_EQ(w.num_primary_banks, 2);
	EXPECT_EQ(w.primary_bank_weapons[1], 0);
	EXPECT_EQ(w.primary_bank_start_ammo[1], 0);
	EXPECT_EQ(w.num_secondary_banks, 0) << "a primary slot wins";

	// A primary slot of 0 leaves the choice to the secondary number. The 4 does not become the
	// index either: the bank is appended at 0.
	run("( turret-change-weapon \"Alpha 2\" \"turret01\" \"Missile\" 0 4 )");
	EXPECT_EQ(w.num_secondary_banks, 1);
	EXPECT_EQ(w.secondary_bank_weapons[0], 1);
	EXPECT_EQ(w.secondary_bank_ammo[0], 4) << "9 / 2 truncated";
	// Neither a primary slot for the missile nor secondary slot 5 may add a bank, so both counts
	// stay as the earlier calls left them.
	run("( turret-change-weapon \"Alpha 2\" \"turret01\" \"Missile\" 4 0 )");
	run("( turret-change-weapon \"Alpha 2\" \"turret01\" \"Missile\" 0 5 )");
	EXPECT_EQ(w.num_primary_banks, 2);
	EXPECT_EQ(w.num_secondary_banks, 1);
}

TEST_F(SexpSceneTurretsTest, TurretSettings)
{
	ship_subsys* t = turret();
	// These class values differ from the results of the other rows, so the rows with -1 and -5 can
	// show that a negative argument brings back 3.0 and 1.5.
	t->system_info->favor_current_facing = 3.0f;
	t->system_info->turret_rof_scaler = 1.5f;
	// Each row pairs a formula with the field it must change, reached through a pointer to member.
	// The direction preference follows 11 - percent / 10: 50 gives 6, 1 gives 10.9, and 150 counts
	// as 100 and gives 1. Rows share one turret and are not reset, so the last inaccuracy row has
	// to bring 10 down to 0, and it does so without naming a turret.
	const struct {
		const char* text;
		float ship_subsys::*field;
		float expected;
	} cases[] = {
		{"( turret-set-direction-preference \"Alpha 2\" 50 \"turret01\" )", &ship_subsys::favor_current_facing, 6.0f},
		{"( turret-set-direction-preference \"Alpha 2\" 150 \"turret01\" )", &ship_subsys::favor_current_facing, 1.0f},
		{"( turret-set-direction-preference \"Alpha 2\" 1 \"turret01\" )", &ship_subsys::favor_current_facing, 10.9f},
		{"( turret-set-direction-preference \"Alpha 2\" -1 \"turret01\" )", &ship_subsys::favor_current_facing, 3.0f},
		{"( turret-set-rate-of-fire \"Alpha 2\" 200 \"turret01\" )", &ship_subsys::rof_scaler, 2.0f},
		{"( turret-set-rate-of-fire \"Alpha 2\" -5 \"turret01\" )", &ship_subsys::rof_scaler, 1.5f},
		{"( turret-set-optimum-range \"Alpha 2\" 800 \"turret01\" )", &ship_subsys::optimum_range, 800.0f},
		{"( turret-set-inaccuracy \"Alpha 2\" 100 \"turret01\" )", &ship_subsys::turret_inaccuracy, 10.0f},
		{"( turret-set-inaccuracy \"Alpha 2\" -20 )", &ship_subsys::turret_inaccuracy, 0.0f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		run(c.text);
		EXPECT_FLOAT_EQ(t->*c.field, c.expected);
	}

	// The names become indexes in the order given, whatever their case: "ships" is 1 and "BOMBS"
	// is 0. The -1 in the next place marks the end of what was given.
	run("( turret-set-target-order \"Alpha 2\" \"turret01\" \"ships\" \"BOMBS\" )");
	EXPECT_EQ(t->turret_targeting_order[0], 1);
	EXPECT_EQ(t->turret_targeting_order[1], 0);
	EXPECT_EQ(t->turret_targeting_order[2], -1);
	// The ship-wide form writes to the engine as well, so it is not limited to turrets.
	run("( ship-turret-target-order \"Alpha 2\" \"Asteroids\" )");
	EXPECT_EQ(subsys("Alpha 2", "engine")->turret_targeting_order[0], 2);
}

TEST_F(SexpSceneTurretsTest, TargetPrioritiesKeepTheFirst32)
{
	// The priority list is global. It is replaced by two known entries so that "Fighters" is 0 and
	// "Bombers" is 1, and must be put back at the end or later tests would see these names.
	const auto saved = Ai_tp_list;
	Ai_tp_list.assign(2, ai_target_priority());
	strcpy_s(Ai_tp_list[0].name, "Fighters");
	strcpy_s(Ai_tp_list[1].name, "Bombers");
	// The unknown name comes first on purpose: it must not take up a place, so slot 0 still
	// belongs to "Fighters".
	std::string text = "( turret-set-target-priorities \"Alpha 2\" \"turret01\" ( true ) \"Unknown\"";
	// Even steps add "Fighters" and odd ones "bombers", 40 names in all. The last one kept is step
	// 31, an odd one, so slot 31 holds 1; the lower-case spelling still finds "Bombers".
	for (int i = 0; i < 40; ++i) {
		text += i % 2 ? " \"bombers\"" : " \"Fighters\"";
	}
	run(text + " )");
	ship_subsys* t = turret();
	EXPECT_EQ(t->num_target_priorities, 32);
	EXPECT_EQ(t->target_priority[0], 0);
	EXPECT_EQ(t->target_priority[31], 1);
	// With no names in the formula, the turret takes the list of its class: one entry, index 1.
	// Slot 1 must fall back to -1 and not keep a leftover of the 32 entries.
	t->system_info->num_target_priorities = 1;
	t->system_info->target_priority[0] = 1;
	run("( turret-set-target-priorities \"Alpha 2\" \"turret01\" ( false ) )");
	EXPECT_EQ(t->num_target_priorities, 1);
	EXPECT_EQ(t->target_priority[0], 1);
	EXPECT_EQ(t->target_priority[1], -1);
	Ai_tp_list = saved;
}

TEST_F(SexpSceneTurretsTest, ForcedTargetsAreSetAndCleared)
{
	ship_subsys* t = turret();
	// The target ship and its subsystem come first, the firing ship and its turret after them.
	run("( turret-set-forced-subsys-target \"Beta 1\" \"engine\" \"Alpha 2\" \"turret01\" )");
	EXPECT_EQ(t->turret_enemy_objnum, live("Beta 1")->objnum);
	EXPECT_EQ(t->turret_enemy_sig, obj("Beta 1")->signature);
	EXPECT_EQ(t->targeted_subsys, subsys("Beta 1", "engine"));
	EXPECT_TRUE(t->flags[Ship::Subsystem_Flags::Forced_subsys_target]);
	run("( turret-clear-forced-target \"Alpha 2\" \"turret01\" )");
	EXPECT_EQ(t->turret_enemy_objnum, -1);
	EXPECT_EQ(t->targeted_subsys, nullptr);
	EXPECT_FALSE(t->flags[Ship::Subsystem_Flags::Forced_target]);
	EXPECT_FALSE(t->flags[Ship::Subsystem_Flags::Forced_subsys_target]);
	EXPECT_EQ(t->turret_enemy_sig, obj("Beta 1")->signature) << "the signature is left";
	// A ship that has not arrived has no object to aim at, so the flag must stay clear.
	run("( turret-set-forced-target \"Later\" \"Alpha 2\" \"turret01\" )");
	EXPECT_FALSE(t->flags[Ship::Subsystem_Flags::Forced_target]);
}

TEST_F(SexpSceneTurretsTest, BeamOperatorsReportWhatTheyCannotFire)
{
	// The two checks are taken in turn: first a turret with no bank at all, then one whose only
	// bank holds weapon 0, the laser, which gets past the bank check and fails for not being a
	// beam.
	turret()->weapons.num_primary_banks = 0;
	run_warned("( fire-beam \"Alpha 2\" \"turret01\" \"Beta 1\" )");
	EXPECT_EQ(warnings_containing("Couldn't fire turret on ship Alpha 2; subsystem turret01 has no primary weapons"), 1);
	turret()->weapons.num_primary_banks = 1;
	turret()->weapons.primary_bank_weapons[0] = 0;
	run_warned("( fire-beam-at-coordinates \"Alpha 2\" \"turret01\" 0 0 100 ( true ) )");
	EXPECT_EQ(warnings_containing("subsystem turret01 has no beam weapons"), 1);
	run_warned("( beam-create \"Nothing\" \"<none>\" \"Hostile\" 0 0 0 \"<none>\" )");
	run_warned("( beam-create \"Laser\" \"<none>\" \"Hostile\" 0 0 0 \"<none>\" )");
	EXPECT_EQ(warnings_containing("weapon type 'Nothing' does not exist!"), 1);
	EXPECT_EQ(warnings_containing("weapon type 'Laser' is not a beam!"), 1);

	// The answers differ by cause. A turret the ship lacks gives SEXP_KNOWN_FALSE and a warning,
	// while a target that has not arrived, or one beyond the range of 1, gives plain SEXP_FALSE.
	EXPECT_EQ(run_warned("( is-in-turret-fov \"Beta 1\" \"Alpha 2\" \"turret09\" )"), SEXP_KNOWN_FALSE);
	EXPECT_EQ(warnings_containing("Couldn't find turret subsystem 'turret09' on ship 'Alpha 2' in sexp_is_in_turret_fov!"), 1);
	EXPECT_EQ(run("( is-in-turret-fov \"Later\" \"Alpha 2\" \"turret01\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( is-in-turret-fov \"Beta 1\" \"Alpha 2\" \"turret01\" 1 )"), SEXP_FALSE) << "out of range";
}

} // namespace
} // namespace shipops
