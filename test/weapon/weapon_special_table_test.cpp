/*
 * Loads small weapon tables and checks the rarer keys: spawning, effect modifiers,
 * countermeasures, particle spews, bursts and substitution. Each test writes its table text, loads
 * it through the shared helper and gets back the reports raised on the way. It then compares the
 * finished classes with the table text and looks for the expected warnings among the reports. Many
 * entries are wrong on purpose, to pin down which value a class ends up with after a bad number.
 */
#include "ship/class_tables_fixture.h"

#include <string>

#include "math/curve.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"
#include "particle/particle.h"

namespace {

class WeaponSpecialTableTest : public ClassTablesTest {
  protected:
	// Adds the precedence list itself, so a caller passes just the sections, and these must define
	// "Laser", the one name in that list. A modular text is written as a second table whose
	// entries can change those of the base table. The capture is created before load_all() so that
	// it holds what the load reports.
	std::string load_weapons(const std::string& text, const std::string& modular = "")
	{
		table("weapons.tbl", text + "$Player Weapon Precedence: ( \"Laser\" )\n");
		if (!modular.empty()) {
			table("z-wep.tbm", modular);
		}
		Cmdline_noparseerrors = 1;
		test::ReportCapture capture;
		load_all();
		return capture.reports();
	}
	static bool has(const std::string& reports, const char* text)
	{
		return reports.find(text) != std::string::npos;
	}
	// Counts matches instead of looking one up, because a lookup by name would not show that a
	// curve had been added twice.
	static int curves_named(const char* name)
	{
		int n = 0;
		for (const Curve& c : Curves) {
			n += c.name == name ? 1 : 0;
		}
		return n;
	}
};

} // namespace

TEST_F(WeaponSpecialTableTest, SpawnTotalsCountDetonationAndIntervalChildrenOnce)
{
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n$Name: Child\n#End\n"
	    "#Secondary Weapons\n"
	    "$Name: Mother\n$Lifetime: 10\n$Flags: ( \"spawn Child,2\" )\n$Spawn Interval: 1\n+Delay: 2\n"
	    "$Name: Late\n$Lifetime: 1\n$Flags: ( \"spawn Child,3\" )\n$Spawn Interval: 0.5\n+Delay: 5\n"
	    "$Name: Fussy\n$Flags: ( \"spawn Child,1\" \"spawn Child,4\" )\n"
	    "$Spawn Angle: 10\n$Spawn Angle: 20\n$Spawn Angle: 30\n"
	    "$Spawn Interval: 0.05\n$Spawn Interval: 0.1\n"
	    "$Spawn Chance: 2\n$Spawn Chance: 0.5\n$Spawn Aim Lead: -1\n$Spawn Aim Lead: 0.5\n"
	    "#End\n",
	    "#Secondary Weapons\n$Name: Mother\n$Spawn Interval: 1\n+Delay: 2\n#End\n");

	// Mother lives 10 seconds and waits 2, which leaves 8 intervals of one second with 2 children
	// each, 16 in all, plus the 2 at detonation. The modular entry repeats the interval and the
	// delay, so a total that was added to on each parse would come out higher than 18.
	const weapon_info& mother = wep("Mother");
	EXPECT_EQ(mother.maximum_children_spawned, 2 + 16) << "two at detonation, two a second for eight seconds";
	EXPECT_FLOAT_EQ(mother.spawn_info[0].spawn_interval, 1.0f);
	EXPECT_EQ(curves_named("MotherSpawnDelayCurve0"), 1) << "the modifying entry reuses the delay curve";

	// The delay of 5 seconds is longer than the life of 1, so the time left for spawning must
	// count as zero and not as a negative number that would eat into the 3 detonation children.
	EXPECT_EQ(wep("Late").maximum_children_spawned, 3) << "a delay past the lifetime adds nothing";

	const weapon_info& fussy = wep("Fussy");
	// A repeated key fills the spawn slots in order, one slot for each line. Two child types are
	// defined here but three angles are given.
	EXPECT_FLOAT_EQ(fussy.spawn_info[0].spawn_angle, 10.0f);
	EXPECT_FLOAT_EQ(fussy.spawn_info[1].spawn_angle, 20.0f);
	EXPECT_FLOAT_EQ(fussy.spawn_info[2].spawn_angle, 30.0f) << "a third type beyond the defined ones is filled too";
	// A refused value still uses up its slot: 0.05 leaves slot 0 at -1, and the next line's 0.1
	// goes to slot 1 instead of moving up.
	EXPECT_FLOAT_EQ(fussy.spawn_info[0].spawn_interval, -1.0f) << "an interval under 0.1 s is refused";
	EXPECT_FLOAT_EQ(fussy.spawn_info[1].spawn_interval, 0.1f);
	// The chance of 2 is out of range and the slot ends at 1, while the valid 0.5 goes to the next
	// slot.
	EXPECT_FLOAT_EQ(fussy.spawn_info[0].spawn_chance, 1.0f);
	EXPECT_FLOAT_EQ(fussy.spawn_info[1].spawn_chance, 0.5f);
	EXPECT_FLOAT_EQ(fussy.spawn_info[0].spawn_aim_lead, 0.0f);
	EXPECT_TRUE(has(reports, "Weapon 'Fussy' spawn interval must be greater than 0.1 seconds.")) << reports;
	EXPECT_TRUE(has(reports, "Weapon 'Fussy' spawn chance is invalid. Only 0 - 1 is valid."));
	EXPECT_TRUE(has(reports, "Weapon 'Fussy': $Spawn Aim Lead cannot be negative. Setting to 0."));
	// Slots are numbered from 0 in the report: the lead of 0.5 belongs to the second slot, and the
	// table has no $Spawn Aimed line.
	EXPECT_TRUE(has(reports, "Weapon 'Fussy' spawn 1: $Spawn Aim Lead is set but $Spawn Aimed is NO."));
}

TEST_F(WeaponSpecialTableTest, ModifiersSetTheFlagsTheyNeed)
{
	const std::string reports =
	    load_weapons("#Primary Weapons\n$Name: Laser\n"
	                 "$EMP Intensity: 50\n$EMP Time: 3\n$Recoil Modifier: 2\n$Leech Weapon: 4\n"
	                 "$Vampiric Healing Factor: 0\n"
	                 "$Corkscrew:\n+Num Fired: 6\n+Fire Delay: 45\n+Counter rotate: NO\n"
	                 "$Electronics:\n+Old Style:\n+Area Of Effect\n+Intensity: 3\n+Lifetime: 900\n"
	                 "+Engine Multiplier: 2\n"
	                 "#End\n");
	// The entry has no $Flags line, so the flags checked below can come from nothing but the keys
	// themselves.
	const weapon_info& laser = wep("Laser");
	EXPECT_FLOAT_EQ(laser.emp_intensity, 50.0f);
	EXPECT_FLOAT_EQ(laser.recoil_modifier, 2.0f);
	EXPECT_TRUE(laser.wi_flags[Weapon::Info_Flags::Apply_Recoil]);
	EXPECT_FLOAT_EQ(laser.weapon_reduce, 4.0f);
	EXPECT_TRUE(laser.wi_flags[Weapon::Info_Flags::Vampiric]);
	// A healing factor of 0 is replaced by 1, and the key still turns the vampiric flag on.
	EXPECT_FLOAT_EQ(laser.vamp_regen, 1.0f);
	EXPECT_EQ(laser.cs_num_fired, 6);
	EXPECT_EQ(laser.cs_delay, 45);
	EXPECT_FALSE(laser.cs_crotate);
	// Old style is stored as 0. The area flag is set in this style too, whereas the engine
	// multiplier belongs to the new style and so draws a report.
	EXPECT_EQ(laser.elec_use_new_style, 0);
	EXPECT_TRUE(laser.wi_flags[Weapon::Info_Flags::Aoe_Electronics]);
	EXPECT_EQ(laser.elec_time, 900);
	EXPECT_FLOAT_EQ(laser.elec_eng_mult, 2.0f) << "the value stays, with a warning";
	for (const char* text : {"$Recoil Modifier specified for weapon Laser",
	                         "$Vampiric Healing Factor specified for weapon Laser",
	                         "Vampiric Healing Factor 'Laser' must be greater than zero", "+Intensity is deprecated",
	                         "+Engine multiplier may only be used with new style electronics"}) {
		EXPECT_TRUE(has(reports, text)) << text << "\n" << reports;
	}
}

TEST_F(WeaponSpecialTableTest, CountermeasureKeysRefuseBadNumbers)
{
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n#End\n"
	    "#Countermeasures\n"
	    "$Name: Flare\n$Fire Wait: 0.25\n$Countermeasure:\n+Heat Effectiveness: 0.7\n+Launch Vector: 0, -1, 0\n"
	    "+Launch Speed: -3\n+Launch Variance: 4\n+Pulse Interval: 200\n+Use Fire Wait\n"
	    "+Failure Launch Delay Multiplier for AI: 0\n+Successful Launch Delay Multiplier for AI: 1.5\n"
	    "#End\n");
	const weapon_info& flare = wep("Flare");
	EXPECT_FLOAT_EQ(flare.cm_heat_effectiveness, 0.7f);
	EXPECT_FLOAT_EQ(flare.cm_launch_vec.xyz.y, -1.0f);
	// The table's -3 is refused and the speed ends at 25, while the variance read after it is
	// kept, so one bad key does not end the block.
	EXPECT_FLOAT_EQ(flare.cm_launch_speed, 25.0f);
	EXPECT_FLOAT_EQ(flare.cm_launch_variance, 4.0f);
	EXPECT_EQ(flare.cmeasure_timer_interval, 200);
	// +Use Fire Wait takes the entry's $Fire Wait of 0.25 seconds and stores it as 250
	// milliseconds.
	EXPECT_EQ(flare.cmeasure_firewait, 250);
	// Here -1 means that no multiplier is set. The report quotes the 0 that was read, and the
	// success multiplier of 1.5 is accepted on its own.
	EXPECT_FLOAT_EQ(flare.cmeasure_failure_delay_multiplier_ai, -1.0f) << "a multiplier of 0 is not used";
	EXPECT_FLOAT_EQ(flare.cmeasure_success_delay_multiplier_ai, 1.5f);
	EXPECT_TRUE(has(reports, "Countermeasure launch speed for weapon 'Flare' should be non-negative.")) << reports;
	EXPECT_TRUE(has(reports, "\"+Failure Launch Delay Multiplier for AI:\" should be > 0 (read 0.000000)."));
	// The entry has no $Flags line either; standing in the #Countermeasures section is enough to
	// avoid this report.
	EXPECT_FALSE(has(reports, "the \"countermeasure\" flag wasn't found"));
}

TEST_F(WeaponSpecialTableTest, OlderSpewsBecomeEffectsWithTheirPatternAndACappedRate)
{
	// This global is set before the load, while the spews are turned into effects, and goes back
	// to -1 at the end of the test.
	particle::Anim_bitmap_id_smoke = 0;
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n"
	    "$Name: Cone\n$Flags: ( \"particle spew\" )\n"
	    "$Name: Fast\n$Pspew:\n+Time: 10\n+Offset: 0, 0, 0.001\n"
	    "$Name: Helix\n$Pspew:\n+Type: HELIX\n+Count: 4\n+Time: 25\n"
	    "$Name: Ring\n$Pspew:\n+Type: ring\n+Time: 0\n"
	    "$Name: Slots\n$Pspew:\n+Type: PLUME\n$Pspew:\n+Index: 2\n+Remove\n$Pspew:\n+Index: -1\n+Remove\n"
	    "#End\n");
	using particle::ParticleEffect;
	// Returns the effect in a weapon's first spew slot. If the slot is missing or invalid it
	// returns an empty static effect, so the reference stays good and the checks that follow fail
	// without reading past the list.
	const auto first_effect = [](const char* name) -> const ParticleEffect& {
		const weapon_info& wi = wep(name);
		EXPECT_FALSE(wi.particle_spewers.empty()) << name;
		static const ParticleEffect none;
		if (wi.particle_spewers.empty() || !wi.particle_spewers[0].isValid()) {
			return none;
		}
		return particle::ParticleManager::get()->getEffect(wi.particle_spewers[0]).front();
	};

	const ParticleEffect& cone = first_effect("Cone");
	EXPECT_EQ(wep("Cone").particle_spewers.size(), 1u) << "the flag alone gives one default spewer";
	EXPECT_FLOAT_EQ(cone.m_particlesPerSecond.max(), 40.0f);
	EXPECT_EQ(cone.m_direction, ParticleEffect::ShapeDirection::REVERSE);
	// The cast gives null for another kind of volume, hence the ASSERT before the length is read.
	const auto* volume = dynamic_cast<const particle::ConeVolume*>(cone.m_spawnVolume.get());
	ASSERT_NE(volume, nullptr);
	EXPECT_FLOAT_EQ(volume->m_length.max(), 0.8f * 0.8f * 0.8f);
	EXPECT_FALSE(cone.m_manual_offset.has_value());
	EXPECT_FALSE(cone.m_keep_anim_length_if_available) << "the smoke animation's length is disregarded";

	const ParticleEffect& fast = first_effect("Fast");
	EXPECT_TRUE(wep("Fast").wi_flags[Weapon::Info_Flags::Particle_spew]) << "a spew block sets the flag";
	// A time of 10 ms asks for 1000 / 10 = 100 spawns a second, above the limit of 60.
	EXPECT_FLOAT_EQ(fast.m_particlesPerSecond.max(), 60.0f) << "100 spawns a second are capped";
	ASSERT_TRUE(fast.m_manual_offset.has_value());
	// An offset as small as 0.001 still counts as given; the Cone entry, which has no +Offset,
	// gets none.
	EXPECT_FLOAT_EQ(fast.m_manual_offset->xyz.z, 0.001f);

	const ParticleEffect& helix = first_effect("Helix");
	EXPECT_FLOAT_EQ(helix.m_particleNum.max(), 1.0f);
	// The cap applies to spawns and not to particles: 1000 / 25 = 40 spawns a second is under 60,
	// and 40 x 4 gives 160 single particles.
	EXPECT_FLOAT_EQ(helix.m_particlesPerSecond.max(), 160.0f) << "a helix spawns its count one by one";
	EXPECT_GE(curve_get_by_name(";PSPEWHelixCurve;Helix"), 0);

	EXPECT_FLOAT_EQ(first_effect("Ring").m_particlesPerSecond.max(), 60.0f) << "a time of 0 gives the cap";
	EXPECT_EQ(curves_named(";PSPEWRingCurve"), 1);

	// The block without an index fills slot 0. Removing slot 2 stretches the list to three and
	// leaves that slot invalid, while index -1 is refused with two reports and changes no slot.
	const weapon_info& slots = wep("Slots");
	ASSERT_EQ(slots.particle_spewers.size(), 3u);
	EXPECT_TRUE(slots.particle_spewers[0].isValid());
	EXPECT_FALSE(slots.particle_spewers[2].isValid());

	EXPECT_TRUE(has(reports, "$Pspew specified for weapon Fast but this weapon does not have the \"Particle Spew\""))
	    << reports;
	EXPECT_TRUE(has(reports, "+Index in particle spewer out of range. It must be positive."));
	EXPECT_TRUE(has(reports, "+Index not specified or is out of range, can not remove spewer."));
	EXPECT_TRUE(has(reports, "At least one legacy PSPEW was requested with a spawn frequency of over 60FPS."));
	particle::Anim_bitmap_id_smoke = -1;
}

TEST_F(WeaponSpecialTableTest, PatternsBurstsFieldsOfFireAndSubstitution)
{
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n"
	    "$Name: W\n$Fire Wait: 0.2\n$FOF: 2\n+FOF Spread Rate: 1\n+FOF Reset Rate: 1\n"
	    "$Firing Pattern: random nonrepeating\n$Shots: 3\n$Transparent:\n+Alpha: 0\n"
	    "$Burst Shots: 3\n$Burst Delay: 300\n$Burst Flags: ( \"resets\" \"bogus\" )\n"
	    "$Thruster Glow Radius Factor: 1.75\n"
	    "$substitute: Laser\n+period: 3\n$substitute: Laser\n+index: 4\n$Score: 12\n"
	    "$Name: V\n$FOF: 2\n$Firing Pattern: sideways\n$Burst Shots: 3\n$Burst Delay: 100\n"
	    "$substitute: Laser\n+period: 2\n+offset: 1\n"
	    "#End\n");
	const weapon_info& w = wep("W");
	EXPECT_FLOAT_EQ(w.field_of_fire, 2.0f);
	// The spread rate needs +Max FOF. Without it both rates go to zero, but the fixed field of
	// fire of 2 remains.
	EXPECT_FLOAT_EQ(w.fof_spread_rate, 0.0f) << "a spread without a maximum is switched off";
	EXPECT_FLOAT_EQ(w.fof_reset_rate, 0.0f);
	EXPECT_EQ(w.firing_pattern, FiringPattern::RANDOM_NONREPEATING);
	EXPECT_EQ(w.shots, 3);
	EXPECT_FLOAT_EQ(w.alpha_max, 1.0f);
	// The fire wait of 0.2 seconds is 200 ms, shorter than the burst delay of 300 ms. The burst
	// flags survive this, and the unknown "bogus" does not stop "resets" from being set.
	EXPECT_EQ(w.burst_shots, 0) << "a burst delay as long as the fire wait switches bursts off";
	EXPECT_TRUE(w.burst_flags[Weapon::Burst_Flags::Resets]);
	EXPECT_FLOAT_EQ(w.thruster_glow_factor, 1.75f);
	EXPECT_EQ(w.score, 12);
	// Places count from 0. A period of 3 marks place 2, the last of the three, and the rest hold
	// the weapon itself; +index: 4 then stretches the pattern to five places.
	ASSERT_EQ(w.num_substitution_patterns, 5u);
	const int laser = weapon_info_lookup("Laser");
	const int self = weapon_info_lookup("W");
	const int expected[] = {self, self, laser, laser, laser};
	for (size_t i = 0; i < 5; ++i) {
		EXPECT_EQ(w.weapon_substitution_pattern[i], expected[i]) << i;
	}

	const weapon_info& v = wep("V");
	EXPECT_EQ(v.firing_pattern, FiringPattern::STANDARD) << "an unknown pattern changes nothing";
	// V has no $Fire Wait, so its delay of 100 ms is compared with the default of one second and
	// the burst stays. The table's 3 shots are stored as 2.
	EXPECT_EQ(v.burst_shots, 2);
	ASSERT_EQ(v.num_substitution_patterns, 2u);
	EXPECT_EQ(v.weapon_substitution_pattern[0], laser) << "offset 1 marks the first place of each period";
	EXPECT_EQ(v.weapon_substitution_pattern[1], weapon_info_lookup("V"));

	EXPECT_TRUE(has(reports, "+Max FOF for 'W' must be used if +FOF Spread Rate: is used!")) << reports;
	EXPECT_TRUE(has(reports, "Alpha is set to 0 or a negative value for 'W'"));
}
