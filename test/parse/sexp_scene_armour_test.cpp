// Armour and damage types set by formulas, the motion of rotating and translating subsystems, and
// the checks of the animation triggers.

#include <cmath>

#include "ship_ops_fixture.h"

#include "asteroid/asteroid.h"
#include "model/model.h"
#include "weapon/weapon.h"

namespace shipops {
namespace {

// Checks operators that change armour, damage types and subsystem motion, mostly by running a
// formula and reading the index or rate it wrote. Types are stored as positions in global tables,
// which SetUp replaces with two known entries each and TearDown restores, so the expected numbers
// 0 and 1 depend on the order given there. Motion tests get their submodel instance from moving,
// and the animation test compares warning texts instead of state.
class SexpSceneArmourTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		// Whole tables are copied because the tests overwrite them, and the copies must be taken
		// before the assignments below.
		saved_armour_ = Armor_types;
		saved_damage_ = Damage_types;
		saved_asteroids_ = Asteroid_info;
		Armor_types = {ArmorType("Heavy"), ArmorType("Light")};
		Damage_types.assign(2, DamageTypeStruct());
		strcpy_s(Damage_types[0].name, "Laser");
		strcpy_s(Damage_types[1].name, "Plasma");
	}
	void TearDown() override
	{
		Armor_types = saved_armour_;
		Damage_types = saved_damage_;
		Asteroid_info = saved_asteroids_;
		ShipOpsTest::TearDown();
	}
	// Gives a subsystem of Alpha 2 a submodel instance of its own, flagged to move.
	submodel_instance* moving(const char* name)
	{
		ship_subsys* ss = subsys("Alpha 2", name);
		// The instance is a member, so it outlives the test body. There is only one: a second
		// subsystem passed to this helper would share its state.
		ss->submodel_instance_1 = &smi_;
		ss->flags.set(Ship::Subsystem_Flags::Rotates);
		ss->flags.set(Ship::Subsystem_Flags::Translates);
		return &smi_;
	}

  private:
	TQX_vector<ArmorType> saved_armour_;
	TQX_vector<DamageTypeStruct> saved_damage_;
	TQX_vector<asteroid_info> saved_asteroids_;
	submodel_instance smi_;
};

TEST_F(SexpSceneArmourTest, ArmourIsSetPerPartAndResetToTheClass)
{
	ship* s = live("Alpha 2");
	ship_subsys* engine = subsys("Alpha 2", "engine");
	// The class values differ from what the formulas set, so a reset to 1 cannot be mistaken for
	// Heavy, which is 0.
	Ship_info[0].armor_type_idx = 1;
	Ship_info[0].shield_armor_type_idx = -1;
	engine->system_info->armor_type_idx = 1;

	run("( set-armor-type \"Alpha 2\" ( true ) \"Heavy\" \"Hull\" \"Shields\" \"engine\" )");
	EXPECT_EQ(s->armor_type_idx, 0);
	EXPECT_EQ(s->shield_armor_type_idx, 0);
	EXPECT_EQ(engine->armor_type_idx, 0);
	EXPECT_EQ(subsys("Alpha 2", "sensors")->armor_type_idx, -1) << "only the named parts";

	run("( set-armor-type \"Alpha 2\" ( true ) \"<none>\" \"Shields\" )");
	EXPECT_EQ(s->shield_armor_type_idx, -1);
	// Resetting ignores the named armour.
	run("( set-armor-type \"Alpha 2\" ( false ) \"Heavy\" \"Hull\" \"engine\" )");
	EXPECT_EQ(s->armor_type_idx, 1);
	// A subsystem resets from its own system_info, while the hull resets from the ship class.
	EXPECT_EQ(engine->armor_type_idx, 1);
}

TEST_F(SexpSceneArmourTest, DamageTypes)
{
	weapon_info& laser = Weapon_info[0];
	// The _sav fields hold the values a reset returns to: Laser for the weapon itself, none for
	// its shockwave.
	laser.damage_type_idx = laser.damage_type_idx_sav = 0;
	laser.shockwave.damage_type_idx = laser.shockwave.damage_type_idx_sav = -1;
	ship* s = live("Alpha 2");
	Ship_info[0].collision_damage_type_idx = 0;
	Ship_info[0].debris_damage_type_idx = 0;
	Ship_info[0].shockwave.damage_type_idx_sav = 0;
	Asteroid_info.assign(2, asteroid_info());
	Asteroid_info[1].damage_type_idx_sav = 1;

	run("( weapon-set-damage-type ( true ) \"Unknown\" ( true ) \"Laser\" )");
	EXPECT_EQ(laser.damage_type_idx, 0) << "a damage type that does not exist changes nothing";
	// Names match without regard to case, and the unknown weapon at the end is skipped.
	run("( weapon-set-damage-type ( true ) \"plasma\" ( true ) \"Laser\" \"Nothing\" )");
	EXPECT_EQ(laser.damage_type_idx, 1);
	// The first flag picks the weapon's own damage (true) or its shockwave (false); the later one
	// chooses between setting and resetting.
	run("( weapon-set-damage-type ( false ) \"Plasma\" ( true ) \"Laser\" )");
	EXPECT_EQ(laser.shockwave.damage_type_idx, 1);
	run("( weapon-set-damage-type ( true ) \"Plasma\" ( false ) \"Laser\" )");
	EXPECT_EQ(laser.damage_type_idx, 0);

	// For ships the first flag picks collision (true) or debris (false) damage. Later is not in
	// play and does not hinder Alpha 2.
	run("( ship-set-damage-type ( true ) \"<none>\" ( true ) \"Alpha 2\" \"Later\" )");
	EXPECT_EQ(s->collision_damage_type_idx, -1);
	run("( ship-set-damage-type ( false ) \"Plasma\" ( true ) \"Alpha 2\" )");
	EXPECT_EQ(s->debris_damage_type_idx, 1);
	// The reset takes the class's collision type, 0, and ignores the Plasma named in the formula.
	run("( ship-set-damage-type ( true ) \"Plasma\" ( false ) \"Alpha 2\" )");
	EXPECT_EQ(s->collision_damage_type_idx, 0);

	// This one changes the ship class itself, so its reset needs the _sav field set above.
	run("( ship-set-shockwave-damage-type \"Plasma\" ( true ) \"Fighter\" )");
	EXPECT_EQ(Ship_info[0].shockwave.damage_type_idx, 1);
	run("( ship-set-shockwave-damage-type \"Plasma\" ( false ) \"Fighter\" )");
	EXPECT_EQ(Ship_info[0].shockwave.damage_type_idx, 0);

	run("( field-set-damage-type \"Laser\" ( true ) )");
	EXPECT_EQ(Asteroid_info[0].damage_type_idx, 0);
	EXPECT_EQ(Asteroid_info[1].damage_type_idx, 0);
	// Each asteroid entry returns to its own saved type: the first has none and goes to -1, the
	// second goes to 1.
	run("( field-set-damage-type \"Laser\" ( false ) )");
	EXPECT_EQ(Asteroid_info[0].damage_type_idx, -1);
	EXPECT_EQ(Asteroid_info[1].damage_type_idx, 1);
}

TEST_F(SexpSceneArmourTest, LockingPausesTheStepAndFreeingResumesIt)
{
	submodel_instance* smi = moving("turret01");
	ship_subsys* ss = subsys("Alpha 2", "turret01");
	advance(100); // game time 0 is no valid start
	// While the subsystem turns, this field holds the start time of the step; while it is locked,
	// it holds the elapsed milliseconds.
	smi->stepped_rotation_started = timestamp();
	advance(500);
	run("( lock-rotating-subsystem \"Alpha 2\" \"turret01\" )");
	EXPECT_FALSE(ss->flags[Ship::Subsystem_Flags::Rotates]);
	EXPECT_EQ(smi->stepped_rotation_started, 500) << "the elapsed step time";
	advance(300);
	run("( lock-rotating-subsystem \"Alpha 2\" \"turret01\" )");
	EXPECT_EQ(smi->stepped_rotation_started, 500) << "locking twice stores it once";
	// The time spent locked must not count. Freeing sets the start back so that 500 ms have again
	// elapsed, as at the moment of locking.
	advance(1000);
	run("( free-rotating-subsystem \"Alpha 2\" \"turret01\" \"nothing\" )");
	EXPECT_TRUE(ss->flags[Ship::Subsystem_Flags::Rotates]);
	EXPECT_EQ(timestamp_since(smi->stepped_rotation_started), 500);

	run("( lock-translating-subsystem \"Alpha 2\" \"turret01\" )");
	EXPECT_FALSE(ss->flags[Ship::Subsystem_Flags::Translates]);
	// Rotation and translation are locked through separate flags, so one can stop while the other
	// goes on.
	EXPECT_TRUE(ss->flags[Ship::Subsystem_Flags::Rotates]);
	run("( free-translating-subsystem \"Alpha 2\" \"turret01\" )");
	EXPECT_TRUE(ss->flags[Ship::Subsystem_Flags::Translates]);
}

TEST_F(SexpSceneArmourTest, TurnTimeSpeedAndReversing)
{
	submodel_instance* smi = moving("turret01");
	// Times are in milliseconds for a full turn: -4000 gives 2 pi / -4 radians a second. Without
	// an acceleration argument the current rate jumps to the desired one.
	run("( rotating-subsys-set-turn-time \"Alpha 2\" \"turret01\" -4000 )");
	EXPECT_FLOAT_EQ(smi->desired_turn_rate, -PI2 / 4.0f) << "a quarter turn a second the other way";
	EXPECT_FLOAT_EQ(smi->current_turn_rate, -PI2 / 4.0f);

	run("( rotating-subsys-set-turn-time \"Alpha 2\" \"turret01\" 1000 2000 )");
	EXPECT_FLOAT_EQ(smi->desired_turn_rate, PI2);
	EXPECT_FLOAT_EQ(smi->current_turn_rate, -PI2 / 4.0f) << "an acceleration leaves the current rate";
	// 2000 ms gives an acceleration of 2 pi / 2, or pi radians per second squared.
	EXPECT_FLOAT_EQ(smi->turn_accel, PI2 / 2.0f);

	EXPECT_EQ(run_warned("( rotating-subsys-set-turn-time \"Alpha 2\" \"turret01\" 0 )"), SEXP_TRUE);
	EXPECT_EQ(warnings_containing("In rotating-subsys-set-turn-time, turn time cannot be zero!"), 1);
	run_warned("( translating-subsys-set-speed \"Alpha 2\" \"turret01\" 1500 0 )");
	EXPECT_EQ(warnings_containing("In translating-subsys-set-speed, acceleration cannot be zero!"), 1);
	// The acceleration is checked before the speed is written, so 1500 has no effect here.
	EXPECT_FLOAT_EQ(smi->desired_shift_rate, 0.0f) << "a bad acceleration changes nothing";
	EXPECT_FLOAT_EQ(smi->desired_turn_rate, PI2);

	// The speed is given in thousandths, so 1500 becomes 1.5 a second.
	run("( translating-subsys-set-speed \"Alpha 2\" \"turret01\" 1500 )");
	EXPECT_FLOAT_EQ(smi->current_shift_rate, 1.5f);
	run("( reverse-rotating-subsystem \"Alpha 2\" \"turret01\" )");
	run("( reverse-translating-subsystem \"Alpha 2\" \"turret01\" )");
	EXPECT_FLOAT_EQ(smi->desired_turn_rate, -PI2);
	// Reversing flips the current rate too: it was still -pi/2 from the first call and is now
	// pi/2.
	EXPECT_FLOAT_EQ(smi->current_turn_rate, PI2 / 4.0f);
	EXPECT_FLOAT_EQ(smi->desired_shift_rate, -1.5f);
}

TEST_F(SexpSceneArmourTest, AnimationTriggersCheckTheirArguments)
{
	// Each formula has one bad argument and names the warning it must give. In the last, hits-left
	// on a ship that has not arrived yields NaN, which cannot be used as a value.
	const struct {
		const char* text;
		const char* warning;
	} cases[] = {
		{"( trigger-submodel-animation \"Alpha 2\" \"initial\" 0 2 )", "Direction is 2; it must be 1 or -1!"},
		{"( trigger-submodel-animation \"Alpha 2\" \"wobble\" 0 1 )", "Unable to match animation type \"wobble\"!"},
		{"( trigger-submodel-animation \"Alpha 2\" \"initial\" 0 1 ( false ) \"hatch\" )",
		 "Subsystem \"hatch\" not found on ship \"Alpha 2\"!"},
		{"( trigger-ship-animation \"Alpha 2\" \"wobble\" \"door\" )", "Unable to match animation type \"wobble\"!"},
		{"( stop-looping-animation \"Alpha 2\" \"wobble\" \"door\" )", "Unable to match animation type \"wobble\"!"},
		{"( update-moveable-animation \"Alpha 2\" \"arm\" 5 ( hits-left \"Later\" ) )",
		 "Value for moveable arm on ship Alpha 2 was NaN!"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		// Cleared for each case, so the count of 1 belongs to this formula alone. The operator
		// still returns true after warning.
		warnings.clear();
		EXPECT_EQ(run_warned(c.text), SEXP_TRUE);
		EXPECT_EQ(warnings_containing(c.warning), 1);
	}
	// Animations the class does not have start nothing and warn about nothing.
	warnings.clear();
	// These arguments are well formed, including direction -1, so unlike the cases above they pass
	// the checks.
	run_warned("( trigger-submodel-animation \"Alpha 2\" \"initial\" 0 -1 ( true ) \"engine\" )");
	run_warned("( trigger-ship-animation \"Alpha 2\" \"scripted\" \"door\" )");
	run_warned("( advance-moveable-animation \"Alpha 2\" \"arm\" )");
	EXPECT_TRUE(warnings.empty());
}

} // namespace
} // namespace shipops
