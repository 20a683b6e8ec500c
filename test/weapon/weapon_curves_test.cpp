/*
 * Checks that modular curves written in a weapon entry reach the right curve set and read the
 * right value from the weapon, target or beam they are evaluated on. The fixture fills one weapon
 * class and three object slots with values that can be told apart. Tests build table text with
 * block(), parse it into that class and ask a curve set for an output. Because the bound curve
 * returns its input unchanged, the output shows which value was read. Inputs that cannot be worked
 * out must give the neutral multiplier 1.
 */
#include "weapon/weapon.h"

#include "globalincs/systemvars.h"
#include "math/curve_test_support.h"

namespace {

// A line through the origin with slope 1 (a power-of-two span keeps it exact) makes every bound output read its input.
const char* const Identity = "(0 0) -- (1024 1024)";

class WeaponCurvesTest : public CurveTest {
  protected:
	// The numbers are chosen so that a curve reading the wrong field gives a visibly wrong result,
	// for example 25 for the parent's radius but 60 for the target's.
	void SetUp() override
	{
		CurveTest::SetUp();
		Weapon_info.assign(1, weapon_info{});
		Weapon_info[0].damage = 40.0f;
		Weapon_info[0].weapon_hitpoints = 10;
		Weapon_info[0].lifetime = 4.0f;
		Weapon_info[0].b_info.beam_warmup = 2000;
		Objects[Parent].radius = 25.0f;
		Objects[Parent].parent = -1;
		// Half of the class's 10 hitpoints, so the hitpoints fraction is 5 / 10 = 0.5.
		Objects[Shot].hull_strength = 5.0f;
		// Parent-based inputs follow this index to slot 10 and its radius of 25.
		Objects[Shot].parent = Parent;
		Objects[Target].hull_strength = 300.0f;
		Objects[Target].radius = 60.0f;
		wp.objnum = Shot;
		wp.weapon_info_index = 0;
		wp.weapon_max_vel = 750.0f;
		m_missiontime = Missiontime;
	}

	void TearDown() override
	{
		// The object slots are global and outlive the test, so the fields set in SetUp go back to
		// neutral values.
		for (int i : {Parent, Shot, Target}) {
			Objects[i].radius = 0.0f;
			Objects[i].hull_strength = 0.0f;
			Objects[i].parent = -1;
		}
		Weapon_info.clear();
		Missiontime = m_missiontime;
		CurveTest::TearDown();
	}

	// Makes one curve entry as it would stand in a table. The tag picks the curve set, and the
	// curve itself is written inline, so no named curve has to be defined first.
	static std::string block(const char* tag, const char* input, const char* output)
	{
		return std::string(tag) + "\n+Input: " + input + "\n+Output: " + output + "\n+Curve: " + Identity + "\n";
	}

	// Fixed slots in the global Objects array, used without creating real objects.
	static constexpr int Parent = 10, Shot = 11, Target = 12;
	weapon wp;

  private:
	fix m_missiontime = 0;
};

} // namespace

TEST_F(WeaponCurvesTest, DefinitionsHaveTheirVocabulary)
{
	struct Row {
		// last_input_index is the place expected for the input that closes the list, and found is
		// where the lookup by name puts it.
		size_t outputs, inputs, last_input_index;
		size_t found;
	};
	const Row rows[] = {
	    {weapon_info::weapon_launch_modular_curves_definition.num_outputs,
	     weapon_info::weapon_launch_modular_curves_definition.num_inputs, 3,
	     weapon_info::weapon_launch_modular_curves_definition.get_input_idx_by_name("target forward speed")},
	    {weapon_info::weapon_modular_curves_definition.num_outputs,
	     weapon_info::weapon_modular_curves_definition.num_inputs, 10,
	     weapon_info::weapon_modular_curves_definition.get_input_idx_by_name("Dot To Target")},
	    {weapon_info::weapon_hit_modular_curves_definition.num_outputs,
	     weapon_info::weapon_hit_modular_curves_definition.num_inputs, 13,
	     weapon_info::weapon_hit_modular_curves_definition.get_input_idx_by_name("Dot")},
	    {weapon_info::beam_modular_curves_definition.num_outputs,
	     weapon_info::beam_modular_curves_definition.num_inputs, 6,
	     weapon_info::beam_modular_curves_definition.get_input_idx_by_name("Parent Radius")},
	    {weapon_info::beam_hit_modular_curves_definition.num_outputs,
	     weapon_info::beam_hit_modular_curves_definition.num_inputs, 8,
	     weapon_info::beam_hit_modular_curves_definition.get_input_idx_by_name("Target Radius")},
	};
	// Pairs of output and input counts, in the order of the rows above. The index expected for the
	// last input is one less than the input count, for example 10 with 11 inputs, so an input
	// added, dropped or moved to the end shows up here.
	const size_t expected[][2] = {{8, 4}, {27, 11}, {5, 14}, {7, 7}, {5, 9}};
	for (size_t i = 0; i < std::size(rows); ++i) {
		EXPECT_EQ(rows[i].outputs, expected[i][0]) << i;
		EXPECT_EQ(rows[i].inputs, expected[i][1]) << i;
		EXPECT_EQ(rows[i].found, rows[i].last_input_index) << i;
	}
	EXPECT_EQ(*weapon_info::weapon_modular_curves_definition.find_output("Child Spawn Count Mult"),
	          weapon_info::WeaponCurveOutputs::SPAWN_COUNT_MULT);
	EXPECT_EQ(*weapon_info::beam_modular_curves_definition.find_output("move end position by target velocity"),
	          weapon_info::BeamCurveOutputs::END_POSITION_BY_VELOCITY);
}

TEST_F(WeaponCurvesTest, WeaponEntryCurvesReadTheirHosts)
{
	using WO = weapon_info::WeaponCurveOutputs;
	// Within a set every output is bound to a different input, so a result can be traced to a
	// single input. The closing $Name: line stands for the next table entry and gives the parser a
	// place to stop.
	load(block("$Launch Curve:", "Num Firepoints", "Shots Mult") +
	     block("$Lifetime Curve:", "Base Damage", "Laser Length Mult") +
	     block("$Lifetime Curve:", "Hitpoints Fraction", "Laser Radius Mult") +
	     block("$Lifetime Curve:", "Parent Radius", "Laser Alpha Mult") +
	     block("$Lifetime Curve:", "Age", "Turn Rate Mult") + block("$Lifetime Curve:", "Lifetime", "Light R Mult") +
	     block("$Lifetime Curve:", "Base Velocity", "Light G Mult") +
	     block("$Hit Curve:", "Dot", "Damage Mult") + block("$Hit Curve:", "Target Radius", "Mass Mult") +
	     block("$Hit Curve:", "Max Hitpoints", "Hull Damage Mult") +
	     block("$Beam Curve:", "Beam Lifetime", "Beam Width Mult") +
	     block("$Beam Curve:", "Warmup Lifetime", "Beam Alpha Mult") +
	     block("$Beam Hit Curve:", "Target Hitpoints", "Damage Mult") +
	     block("$Beam Hit Curve:", "Beam Total Life", "Mass Mult") + "$Name: next\n");
	weapon_info& wip = Weapon_info[0];
	parse_weapon_curves(&wip);
	// The parser must take in the curve blocks and nothing more: the read position has to rest on
	// the next entry's name.
	EXPECT_EQ(std::string(Mp).substr(0, 6), "$Name:");

	WeaponLaunchCurveData launch;
	launch.num_firepoints = 3;
	EXPECT_FLOAT_EQ(wip.weapon_launch_curves.get_output(weapon_info::WeaponLaunchCurveOutputs::SHOTS_MULT, launch), 3.0f);

	// Mission time is 16.16 fixed point, 65536 to the second, so the shot is 2 s old. With a
	// lifetime of 4 s that gives an age of 2 and a lifetime fraction of 2 / 4 = 0.5.
	wp.creation_time = Missiontime - 2 * 65536;
	EXPECT_FLOAT_EQ(wip.weapon_curves.get_output(WO::LASER_LENGTH_MULT, wp), 40.0f);
	EXPECT_FLOAT_EQ(wip.weapon_curves.get_output(WO::LASER_RADIUS_MULT, wp), 0.5f);
	EXPECT_FLOAT_EQ(wip.weapon_curves.get_output(WO::LASER_ALPHA_MULT, wp), 25.0f);
	EXPECT_FLOAT_EQ(wip.weapon_curves.get_output(WO::TURN_RATE_MULT, wp), 2.0f);
	EXPECT_FLOAT_EQ(wip.weapon_curves.get_output(WO::LIGHT_R_MULT, wp), 0.5f);
	EXPECT_FLOAT_EQ(wip.weapon_curves.get_output(WO::LIGHT_G_MULT, wp), 750.0f);
	Objects[Shot].parent = -1; // no parent: unavailable, so 1 rather than 0
	EXPECT_EQ(wip.weapon_curves.get_output(WO::LASER_ALPHA_MULT, wp), 1.0f);
	// Without a class there is no base damage to read, so the output falls back to 1 just as it
	// does without a parent.
	wp.weapon_info_index = -1;
	EXPECT_EQ(wip.weapon_curves.get_output(WO::LASER_LENGTH_MULT, wp), 1.0f);
	// The hit curves below read the same weapon and need its class again.
	wp.weapon_info_index = 0;

	using HO = weapon_info::WeaponHitCurveOutputs;
	// A hit is evaluated on the weapon, the object struck and the dot of the impact together. The
	// three outputs read one part each: the dot 0.25, the target's radius 60 and the weapon
	// class's hitpoints 10.
	const weapon_info::weapon_hit_host hit{wp, Objects[Target], 0.25f};
	EXPECT_FLOAT_EQ(wip.weapon_hit_curves.get_output(HO::DAMAGE_MULT, hit), 0.25f);
	EXPECT_FLOAT_EQ(wip.weapon_hit_curves.get_output(HO::MASS_MULT, hit), 60.0f);
	EXPECT_FLOAT_EQ(wip.weapon_hit_curves.get_output(HO::HULL_DAMAGE_MULT, hit), 10.0f);

	beam b;
	b.weapon_info_index = 0;
	b.life_total = 4.0f;
	b.life_left = 1.0f;
	// Three of the beam's four seconds have passed: (4 - 1) / 4 = 0.75.
	EXPECT_FLOAT_EQ(wip.beam_curves.get_output(weapon_info::BeamCurveOutputs::BEAM_WIDTH_MULT, b), 0.75f);
	const weapon_info::beam_hit_host beam_hit{b, Objects[Target]};
	// The target's hull strength is read here, and the next check reads the beam's total life of 4
	// s.
	EXPECT_FLOAT_EQ(wip.beam_hit_curves.get_output(weapon_info::BeamHitCurveOutputs::DAMAGE_MULT, beam_hit), 300.0f);
	EXPECT_FLOAT_EQ(wip.beam_hit_curves.get_output(weapon_info::BeamHitCurveOutputs::MASS_MULT, beam_hit), 4.0f);

	// A reset keeps the launch set: the entry's parser owns it.
	wip.reset();
	EXPECT_TRUE(wip.weapon_launch_curves.has_curve(weapon_info::WeaponLaunchCurveOutputs::SHOTS_MULT));
	EXPECT_FALSE(wip.weapon_curves.has_curve(WO::LASER_LENGTH_MULT));
	EXPECT_FALSE(wip.weapon_hit_curves.has_curve(HO::DAMAGE_MULT));
	EXPECT_FALSE(wip.beam_curves.has_curve(weapon_info::BeamCurveOutputs::BEAM_WIDTH_MULT));
	EXPECT_FALSE(wip.beam_hit_curves.has_curve(weapon_info::BeamHitCurveOutputs::DAMAGE_MULT));
}

TEST_F(WeaponCurvesTest, DividingInputsGuardZero)
{
	load(block("$Lifetime Curve:", "Hitpoints Fraction", "Laser Radius Mult") +
	     block("$Beam Curve:", "Beam Lifetime", "Beam Width Mult"));
	weapon_info& wip = Weapon_info[0];
	parse_weapon_curves(&wip);
	// Set to zero only after parsing, so the fraction would be 5 / 0 at the time of evaluation.
	// The result has to be the neutral 1 and not an infinity that would spread into whatever is
	// multiplied by it.
	wip.weapon_hitpoints = 0;
	EXPECT_EQ(wip.weapon_curves.get_output(weapon_info::WeaponCurveOutputs::LASER_RADIUS_MULT, wp), 1.0f);
	const beam b; // never fired: no total life
	EXPECT_EQ(wip.beam_curves.get_output(weapon_info::BeamCurveOutputs::BEAM_WIDTH_MULT, b), 1.0f);
}
