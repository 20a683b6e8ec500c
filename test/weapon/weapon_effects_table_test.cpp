/*
 * Checks how weapon tables turn trails, impact effects, beam data and beam sections into class
 * data, and how wrong values are reported and repaired. Each test writes a small table, in one
 * case with a modular table on top, and loads it through load_weapons, which starts the game
 * shell, reads the tables and returns the messages raised meanwhile. The test then looks at the
 * parsed classes and searches that text for the expected messages. Animations must be written with
 * anim before loading, because effects are built while the table is read.
 */
#include "ship/class_tables_fixture.h"

#include <memory>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "particle/ParticleManager.h"
#include "weapon/beam.h"

namespace {

class WeaponEffectsTableTest : public ClassTablesTest {
  protected:
	// The tables are reset while the bitmap manager still exists, and the base fixture goes last,
	// since the manager was made on top of its shell.
	void TearDown() override
	{
		reset_tables();
		bmpman.reset();
		ClassTablesTest::TearDown();
	}
	std::string load_weapons(const std::string& text, const std::string& modular = "")
	{
		// The precedence list names Laser, so every table passed in has to define a weapon of that
		// name.
		table("weapons.tbl", text + "$Player Weapon Precedence: ( \"Laser\" )\n");
		if (!modular.empty()) {
			// A modular table is read after the main one and changes or extends its entries.
			table("z-wep.tbm", modular);
		}
		Cmdline_noparseerrors = 1;
		// Capturing starts before the shell does, so no message from the table parsing is missed.
		test::ReportCapture capture;
		start_shell();
		// The order counts: weapon parsing loads animations through the bitmap manager and looks
		// up armor types by name, so both must be ready before weapon_init.
		bmpman = std::make_unique<bmtest::ScopedBmpman>();
		armor_init();
		weapon_init();
		ship_init();
		return capture.reports();
	}
	// A two-frame animation of 4x4 PNG frames below data/maps.
	void anim(const std::string& name)
	{
		// The .eff file names two frames, which are looked up as separate images with the suffixes
		// _0000 and _0001.
		game_file("data/maps/" + name + ".eff", "$Type: png\n$Frames: 2\n$FPS: 10\n");
		const auto png = imgtest::png(imgtest::image::solid(4, 4, 0xFFFFFFFFu));
		for (const char* frame : {"_0000", "_0001"}) {
			game_file("data/maps/" + name + frame + ".png", std::string(png.begin(), png.end()));
		}
	}
	static bool has(const std::string& reports, const std::string& text)
	{
		return reports.find(text) != std::string::npos;
	}
	// An index past the end is recorded as a failure and part 0 is returned instead, because a
	// function that returns a reference has to give something back.
	static const particle::ParticleEffect& part(ParticleEffectHandle h, size_t i = 0)
	{
		const auto& parts = particle::ParticleManager::get()->getEffect(h);
		EXPECT_GT(parts.size(), i);
		return parts[i < parts.size() ? i : 0];
	}
	std::unique_ptr<bmtest::ScopedBmpman> bmpman;
};

} // namespace

TEST_F(WeaponEffectsTableTest, TrailsIconsAndOlderImpactExplosions)
{
	// Only boom gets files. The effect name nothere has none, which is what the Missing weapon
	// tests.
	anim("boom");
	const std::string reports = load_weapons(
	    "#Primary Weapons\n"
	    "$Name: Laser\n$Trail:\n+Start Width: 1\n+Alpha Decay Exponent: -2\n+Max Life: 1\n+Bitmap: streak\n"
	    "+Bitmap Stretch: 0\n+Faded Out Sections: 3\n$Icon: iconlaser\n$Anim: animlaser\n"
	    "$Impact Explosion: boom\n$Impact Explosion Radius: 2\n"
	    "$Name: Flat\n$Impact Explosion: boom\n$Impact Explosion Radius: 0\n"
	    "$Name: Missing\n$Impact Explosion: nothere\n"
	    "#End\n"
	    "#Beam Weapons\n$Name: Ray\n$Impact Explosion: boom\n$Impact Explosion Radius: 2\n#End\n");

	const weapon_info& laser = wep("Laser");
	EXPECT_TRUE(laser.wi_flags[Weapon::Info_Flags::Trail]);
	EXPECT_FLOAT_EQ(laser.tr_info.w_start, 1.0f);
	// A negative exponent is reported and replaced by 1.
	EXPECT_FLOAT_EQ(laser.tr_info.a_decay_exponent, 1.0f);
	// 1000 / 129 is about 7.75 and is cut to a whole 7.
	EXPECT_EQ(laser.tr_info.spew_duration, 7) << "1000 ms / 129";
	EXPECT_STREQ(laser.tr_info.texture.filename, "streak");
	// A stretch of 0 is reported and replaced by 1.
	EXPECT_FLOAT_EQ(laser.tr_info.texture_stretch, 1.0f);
	EXPECT_EQ(laser.tr_info.n_fade_out_sections, 3);
	EXPECT_STREQ(laser.icon_filename, "iconlaser");
	EXPECT_STREQ(laser.anim_filename, "animlaser");
	ASSERT_TRUE(laser.impact_weapon_expl_effect.isValid());
	EXPECT_FLOAT_EQ(part(laser.impact_weapon_expl_effect).m_radius.max(), 2.0f);
	EXPECT_FLOAT_EQ(laser.shield_impact_explosion_radius, 2.0f) << "the mean radius of the impact effect";
	EXPECT_EQ(laser.dinky_impact_weapon_expl_effect, laser.impact_weapon_expl_effect) << "dinky hits fall back";

	// A radius of 0 means no effect is built, even though the animation exists, and the shield
	// explosion radius keeps the value 1.
	EXPECT_FALSE(wep("Flat").impact_weapon_expl_effect.isValid());
	EXPECT_FLOAT_EQ(wep("Flat").shield_impact_explosion_radius, 1.0f);
	EXPECT_FALSE(wep("Missing").impact_weapon_expl_effect.isValid());
	const particle::ParticleEffect& ray = part(wep("Ray").impact_weapon_expl_effect);
	// From the table radius of 2 the range is 1.2 x 2 = 2.4 up to 1.9 x 2 = 3.8, while the primary
	// weapon above keeps a plain 2.
	EXPECT_FLOAT_EQ(ray.m_radius.min(), 2.4f) << "beams scatter the size";
	EXPECT_FLOAT_EQ(ray.m_radius.max(), 3.8f);

	// The last text shows that messages carry the table's name and line.
	for (const char* text : {"Trail Alpha Decay Exponent of weapon Laser cannot be negative.",
	                         "Trail bitmap stretch of weapon Laser cannot be 0.",
	                         "Couldn't load effect 'nothere' for weapon 'Missing'.", "weapons.tbl(line"}) {
		EXPECT_TRUE(has(reports, text)) << text << "\n" << reports;
	}
}

TEST_F(WeaponEffectsTableTest, ConditionalImpactsCollectByCondition)
{
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n"
	    "$Conditional Impact:\n+Asteroid\n+Effect Name: rocks1\n"
	    "$Conditional Impact:\n+Asteroid\n+Dinky: yes\n+Effect Name: rocks2\n"
	    "$Conditional Impact:\n+Min Health Threshold: 0.5\n+Effect Name: plain\n"
	    "$Conditional Impact:\n+Armor Type: no armor\n+Effect Name: bare\n"
	    "$Conditional Impact:\n+Armor Type: Nonesuch\n+Effect Name: lost\n"
	    "+Laser Pokethrough Effect Name: poke\n+Laser Pokethrough Threshold: 0.3\n"
	    "#End\n");
	// Impacts are kept in a map from a condition to a list. Armor types and special conditions
	// such as asteroids share the key space.
	const auto& impacts = wep("Laser").conditional_impacts;
	// Five blocks leave three keys: the two asteroid blocks share one, the block without a
	// condition and the one for no armor have one each, and the fifth is lost.
	ASSERT_EQ(impacts.size(), 3u) << "the block with an unknown armor is dropped";
	const auto& rocks = impacts.at(SpecialImpactCondition::ASTEROID);
	ASSERT_EQ(rocks.size(), 2u);
	EXPECT_FALSE(rocks[0].dinky);
	EXPECT_TRUE(rocks[1].dinky) << "in table order";
	const auto& plain = impacts.at(0);
	ASSERT_EQ(plain.size(), 1u) << "no condition key means armor type 0";
	EXPECT_FLOAT_EQ(plain[0].min_health_threshold.max(), 0.5f);
	// Still the default. The 0.3 in the table belongs to the dropped block, whose options are read
	// past without touching another impact.
	EXPECT_FLOAT_EQ(plain[0].laser_pokethrough_threshold, 0.1f);
	// The name "no armor" is a real condition with the key -1, different from armor type 0.
	EXPECT_EQ(impacts.count(-1), 1u);
	EXPECT_TRUE(has(reports, "Armor type 'Nonesuch' not found for conditional impact in weapon Laser!")) << reports;
}

TEST_F(WeaponEffectsTableTest, BeamDataRepairsAndOlderEffects)
{
	anim("pierce");
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n#End\n"
	    "#Beam Weapons\n"
	    "$Name: Flak Ray\n$BeamInfo:\n+Type: 3\n+Life: 2\n+Warmup: 500\n+Radius: 4\n"
	    "+PCount: 5\n+PRadius: 2\n"
	    "+Miss Factor: 1 2 3\n+Hostile Miss Factor: 9\n+Muzzleglow: glowy\n+Directional Glow: 7\n"
	    "+Shots: 0\n+ShrinkFactor: 1.5\n+GrowPct: -1\n+Range: 900\n"
	    "+Beam Flash Radius: 0\n"
	    "+Beam Piercing Effect: pierce\n+Beam Piercing Radius: 10\n+Beam Piercing Effect Variance: 0.5\n"
	    "$Name: Odd Ray\n$BeamInfo:\n+Type: Sideways\n"
	    "$Name: Plain Ray\n$BeamInfo:\n"
	    "#End\n");

	const weapon_info& flak = wep("Flak Ray");
	const auto& bi = flak.b_info;
	EXPECT_TRUE(flak.is_beam());
	// The type may be given as a number, as here with 3, or as a name such as Omni in the next
	// test.
	EXPECT_EQ(bi.beam_type, BeamType::ANTIFIGHTER);
	// An antifighter beam needs at least one shot, so 0 is raised to 1.
	EXPECT_EQ(bi.beam_shots, 1);
	EXPECT_FLOAT_EQ(bi.beam_life, 2.0f);
	EXPECT_EQ(bi.beam_warmup, 500);
	EXPECT_FALSE(bi.beam_muzzle_effect.isValid()) << "a count without an animation builds nothing";
	const int friendly = iff_lookup("Friendly");
	const int hostile = iff_lookup("Hostile");
	// The general key fills the factors of the teams, one value for each skill level in turn.
	EXPECT_FLOAT_EQ(bi.beam_iff_miss_factor.at(friendly)[2], 3.0f);
	EXPECT_FLOAT_EQ(bi.beam_iff_miss_factor.at(hostile)[0], 9.0f) << "the team key overrides its team";
	// The hostile key gives one value only, so index 0 becomes 9 while index 1 keeps the 2 from
	// the general list.
	EXPECT_FLOAT_EQ(bi.beam_iff_miss_factor.at(hostile)[1], 2.0f);
	EXPECT_STREQ(bi.beam_glow.filename, "glowy");
	EXPECT_TRUE(bi.directional_glow);
	// A shrink factor of 1.5 is cut to the upper bound 1, and on the next line a negative growth
	// is raised to 0.
	EXPECT_FLOAT_EQ(bi.beam_shrink_factor, 1.0f);
	EXPECT_FLOAT_EQ(bi.beam_grow_pct, 0.0f);
	EXPECT_FLOAT_EQ(bi.range, 900.0f);
	EXPECT_FALSE(flak.flash_impact_weapon_expl_effect.isValid()) << "a flash of size 0";
	ASSERT_TRUE(flak.piercing_impact_effect.isValid());
	// A piercing effect is a pair: one part sprays forward and the other back toward the shooter.
	const auto& spray = particle::ParticleManager::get()->getEffect(flak.piercing_impact_effect);
	ASSERT_EQ(spray.size(), 2u);
	EXPECT_FLOAT_EQ(spray[0].m_vel_inherit_from_orientation->min(), 10.0f) << "no velocity: the radius";
	// The backward part runs at a fifth of the forward speed with the sign turned: -10 / 5 = -2.
	EXPECT_FLOAT_EQ(spray[1].m_vel_inherit_from_orientation->max(), -2.0f) << "back at a fifth";
	// The variance is a share of the speed: 0.5 x 10 = 5.
	EXPECT_FLOAT_EQ(spray[0].m_velocity_scaling.max(), 5.0f);
	// An unknown type name is reported and the beam becomes direct fire.
	EXPECT_EQ(wep("Odd Ray").b_info.beam_type, BeamType::DIRECT_FIRE);

	for (const char* text : {"Antifighter beam weapon, 'Flak Ray', has less than one \"+Shots\" specified!",
	                         "Beam 'Flak Ray' ShrinkFactor must be between 0 and 1",
	                         "Beam 'Flak Ray' GrowPct must be positive.",
	                         "Beam weapon, 'Odd Ray', has an unknown beam type Sideways",
	                         "Beam weapon, 'Plain Ray', does not specify a beam type."}) {
		EXPECT_TRUE(has(reports, text)) << text << "\n" << reports;
	}
}

TEST_F(WeaponEffectsTableTest, TypeFiveOptionsFlagsAndSections)
{
	std::string sections;
	// One section more than a beam can hold. The widths run from 1 to 6, so the width of the last
	// one kept tells whether the sixth was dropped or written over the fifth.
	for (int i = 0; i < 6; ++i) {
		sections += "$Section:\n+Width: " + std::to_string(i + 1) + "\n+Texture: tex" + std::to_string(i) + "\n";
	}
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n#End\n"
	    "#Beam Weapons\n"
	    "$Name: Omni\n$BeamInfo:\n+Type: Omni\n$Type 5 Beam Options:\n+Start Position: SAME RANDOM\n"
	    "+Slash position over beam lifetime curve: nocurve\n+Continuous Rotation Axis: sideways\n"
	    "+Burst Rotation Pattern: ( 90 180 )\n+Per Burst Rotation: 400\n"
	    "+Beam Flags: ( \"direct fire lead target\" \"unheard of\" )\n" +
	        sections +
	        "$Name: Three\n$BeamInfo:\n+Type: Direct Fire\n"
	        "$Section:\n+Texture: a\n$Section:\n+Texture: b\n+Flicker: 3\n$Section:\n+Index: 0\n+Texture: c\n"
	        "$Name: Slash\n$BeamInfo:\n+Type: Omni\n$Type 5 Beam Options:\n+End Position: CENTER\n"
	        "+Per Burst Rotation: 360\n"
	        "#End\n",
	    "#Beam Weapons\n$Name: Three\n"
	    "$BeamInfo:\n$Section:\n+Index: 1\n+Width: 8\n$Section:\n+Index: 3\n+Texture: d\n"
	    "$Section:\n+Index: 4\n+remove\n+Width: 99\n"
	    "#End\n");

	const auto& omni = wep("Omni").b_info;
	EXPECT_EQ(omni.t5info.start_pos, weapon_info::Type5BeamPos::CENTER) << "SAME RANDOM cannot start a beam";
	// The curve name is unknown and leaves the index at -1, meaning no curve.
	EXPECT_EQ(omni.t5info.slash_pos_curve_idx, -1);
	EXPECT_EQ(omni.t5info.continuous_rot_axis, weapon_info::Type5BeamRotAxis::UNSPECIFIED);
	ASSERT_EQ(omni.t5info.burst_rot_pattern.size(), 2u);
	// Angles are written in degrees and stored in radians, so 180 becomes pi.
	EXPECT_NEAR(omni.t5info.burst_rot_pattern[1], 3.14159265f, 1e-5f);
	// 400 degrees is over the limit of 360 and is replaced by 0 rather than cut to a full turn.
	EXPECT_FLOAT_EQ(omni.t5info.per_burst_rot, 0.0f);
	// An unknown flag name in the same list does not cost the known one its effect.
	EXPECT_TRUE(omni.flags[Weapon::Beam_Info_Flags::Direct_fire_lead_target]);
	EXPECT_FALSE(omni.flags[Weapon::Beam_Info_Flags::Burst_share_random]);
	EXPECT_EQ(omni.beam_num_sections, 5);
	EXPECT_FLOAT_EQ(omni.sections[4].width, 5.0f);

	const auto& three = wep("Three").b_info;
	// The main table gives sections 0 to 2. In the modular table index 1 edits a section, index 3
	// is one past the end and so appends, and index 4 asks to remove a section that does not
	// exist.
	ASSERT_EQ(three.beam_num_sections, 4) << "+Index 3 appended a fourth section";
	EXPECT_STREQ(three.sections[0].texture.filename, "a") << "+Index in a first entry appends";
	EXPECT_STREQ(three.sections[2].texture.filename, "c");
	// Comes from the modular table, which changes only the width. The flicker on the next line is
	// still the main table's 3, limited to 1.
	EXPECT_FLOAT_EQ(three.sections[1].width, 8.0f);
	EXPECT_FLOAT_EQ(three.sections[1].flicker, 1.0f);
	EXPECT_STREQ(three.sections[3].texture.filename, "d");

	const auto& slash = wep("Slash").b_info.t5info;
	// An end position makes the beam slash from one point to another. Omni has none, which is why
	// its slash curve is reported.
	EXPECT_FALSE(slash.no_translate);
	EXPECT_EQ(slash.end_pos, weapon_info::Type5BeamPos::CENTER);
	EXPECT_NEAR(slash.per_burst_rot, 2 * 3.14159265f, 1e-5f) << "a full turn is allowed";

	for (const char* text : {
	         "'SAME RANDOM' is not applicable for start position on beam Omni!",
	         "Beam weapon Omni has a slash position curve defined, but doesn't slash!",
	         "Invalid continuous rotation axis on beam Omni!",
	         "Per Burst Rotation on beam 'Omni' must not exceed 360 degrees.",
	         "Too many beam sections for weapon Omni - max is 5",
	         "+Index should not be used on weapon 'Three' in its initial definition.",
	         "Invalid +Index value of 3 specified for beam section on weapon 'Three'; valid values at this point are 0 "
	         "to 2.",
	     }) {
		EXPECT_TRUE(has(reports, text)) << text << "\n" << reports;
	}
	// The width of 99 that follows +remove is read and thrown away, so it neither creates a
	// section nor raises a message.
	EXPECT_FALSE(has(reports, "Invalid +Index value of 4")) << "+remove of a missing section is quiet";
	EXPECT_FALSE(has(reports, "manually-indexed beam section 4")) << reports;
}
