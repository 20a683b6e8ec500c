/*
 * Covers how the weapon tables become the sorted class list: defaults, entry heads, flags, homing,
 * mines, ranges and the repair of bad values. Each test writes a base table, sometimes with a
 * modular one that modifies it, loads both and compares the classes and the captured reports with
 * what was written. Classes are looked up by name after the load, because removal and sorting
 * change their places in the list.
 */
#include "ship/class_tables_fixture.h"

#include <cmath>

namespace {

class WeaponTableTest : public ClassTablesTest {
  protected:
	// Writes the text as given and adds no precedence list, so a test can leave that list out or
	// supply its own. The modular text, if there is one, goes into a separate table that modifies
	// the base.
	std::string load_weapons(const std::string& text, const std::string& modular = "")
	{
		table("weapons.tbl", text);
		if (!modular.empty()) {
			table("z-wep.tbm", modular);
		}
		Cmdline_noparseerrors = 1;
		test::ReportCapture capture;
		load_all();
		return capture.reports();
	}
};

// Goes after the last section's #End, where the base table must have its list.
const char* const Precedence = "$Player Weapon Precedence: ( \"Laser\" )\n";

} // namespace

TEST_F(WeaponTableTest, AFreshClassHasItsDefaults)
{
	// Built directly, without a table, so these are the values an entry keeps for keys it leaves
	// out. Tests further down rely on some of them, such as the lock field of view of 0.85 and the
	// spawn count of 10.
	const weapon_info wi;
	EXPECT_EQ(wi.subtype, WP_UNUSED);
	EXPECT_EQ(wi.render_type, WRT_NONE);
	EXPECT_FLOAT_EQ(wi.lifetime, 1.0f);
	EXPECT_FLOAT_EQ(wi.max_speed, 10.0f);
	EXPECT_FLOAT_EQ(wi.fire_wait, 1.0f);
	EXPECT_FLOAT_EQ(wi.weapon_range, 1e9f);
	EXPECT_FLOAT_EQ(wi.lock_fov, 0.85f);
	EXPECT_EQ(wi.SwarmWait, 150);
	EXPECT_FLOAT_EQ(wi.b_info.range, 30000.0f);
	EXPECT_FLOAT_EQ(wi.b_info.sections[0].z_add, 4.0f);
	EXPECT_FLOAT_EQ(wi.b_info.sections[4].z_add, 0.0f);
	EXPECT_EQ(wi.spawn_info[2].spawn_count, 10);
	EXPECT_EQ(wi.targeting_priorities[31], -1);
	EXPECT_FALSE(wi.is_beam());
	EXPECT_STREQ(wi.get_display_name(), "");
}

TEST_F(WeaponTableTest, PostProcessingSortsIntoTheSevenGroups)
{
	load_weapons("#Primary Weapons\n$Name: Laser\n$Name: Child Gun\n$Flags: ( \"child\" \"big ship\" )\n"
	             "$Name: Big Laser\n$Flags: ( \"big ship\" )\n#End\n"
	             "#Secondary Weapons\n$Name: Missile A\n$Name: Missile B\n#End\n"
	             "#Beam Weapons\n$Name: Ray\n#End\n"
	             "$Player Weapon Precedence: ( \"Ray\" \"Nope\" \"Laser\" )\n");
	// An ASSERT, because the loop below reads six entries and must not run on a shorter list.
	ASSERT_EQ(Weapon_info.size(), 6u);
	// Sorted by kind and not by table order: the beam moves ahead of the child gun and the
	// secondaries. Child Gun also has "big ship" but lands behind the beam, so "child" decides its
	// group. Within a group the table order stays, as Missile A and Missile B show.
	const char* const order[] = {"Laser", "Big Laser", "Ray", "Child Gun", "Missile A", "Missile B"};
	for (size_t i = 0; i < 6; ++i) {
		EXPECT_STREQ(Weapon_info[i].name, order[i]);
	}
	EXPECT_EQ(First_secondary_index, 4);
	// The list holds sorted positions in the order of preference: Ray is at 2 and Laser at 0. The
	// unknown "Nope" is dropped and leaves no gap.
	EXPECT_EQ(Player_weapon_precedence, (TQX_vector<int>{2, 0}));
	EXPECT_TRUE(Weapon_info[4].wi_flags[Weapon::Info_Flags::Detonate_on_expiration]) << "secondaries expire";
	EXPECT_FALSE(Weapon_info[0].wi_flags[Weapon::Info_Flags::Detonate_on_expiration]);
	EXPECT_EQ(weapon_info_lookup("missile b"), 5) << "lookups after the sort";
}

TEST_F(WeaponTableTest, TheBaseTableNeedsAPrecedenceList)
{
	const std::string reports = load_weapons("#Primary Weapons\n$Name: Laser\n#End\n");
	EXPECT_NE(reports.find("weapons.tbl(line"), std::string::npos);
	EXPECT_NE(reports.find("$Player Weapon Precedence:"), std::string::npos) << reports;
	// The missing list comes to light after the sections have been read, so the error does not
	// undo the classes already added.
	EXPECT_EQ(weapon_info_lookup("Laser"), 0) << "what was read before stays";
}

TEST_F(WeaponTableTest, EntryHeadsCreateRemoveAndModify)
{
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: @Laser\n$Name: Twin##Gun#Mk2\n$Name: Laser\n$Damage: 99\n$Name: Gone\n#End\n"
	    "#Secondary Weapons\n$Name: Missile\n$Subtype: Primary\n#End\n"
	    "#Countermeasures\n$Name: Chaff\n$Name: Flare\n#End\n" +
	        std::string(Precedence),
	    "#Primary Weapons\n$Name: Gone\n+remove\n$Name: Later\n+nocreate\n$Name: Laser\n$Damage: 12\n#End\n");
	// Gone is created by the base table and then removed by the modular one. Later is named just
	// in the modular table, where +nocreate keeps an unknown name from becoming a new class.
	EXPECT_EQ(weapon_info_lookup("Gone"), -1);
	EXPECT_EQ(weapon_info_lookup("Later"), -1);
	// The first entry is written "@Laser" and is stored without the @, which is why the plain
	// "Laser" further down counts as a duplicate. Its damage of 99 is skipped, and the modular 12
	// is applied.
	EXPECT_FLOAT_EQ(wep("Laser").damage, 12.0f) << "the base duplicate is skipped, the modular entry modifies";
	EXPECT_NE(reports.find("Weapon name Laser already exists in weapons.tbl."), std::string::npos);
	// A doubled # stands for one visible #, and a single # ends the visible name, so
	// "Twin##Gun#Mk2" is shown as "Twin#Gun".
	EXPECT_STREQ(wep("Twin##Gun#Mk2").get_display_name(), "Twin#Gun");
	// $Subtype overrides the section the entry stands in, and the class then loses what
	// secondaries get by default.
	EXPECT_EQ(wep("Missile").subtype, WP_LASER);
	EXPECT_FALSE(wep("Missile").wi_flags[Weapon::Info_Flags::Detonate_on_expiration]) << "no longer a secondary";
	EXPECT_TRUE(wep("Flare").wi_flags[Weapon::Info_Flags::Cmeasure]);
	// Two countermeasures are defined and the first becomes the default.
	EXPECT_EQ(Default_cmeasure_index, weapon_info_lookup("Chaff"));
}

TEST_F(WeaponTableTest, DamageLifetimeAndMineRules)
{
	const std::string reports =
	    load_weapons("#Primary Weapons\n$Name: Laser\n$Damage: -5\n$Damage Time: 3\n$Lifetime: 1\n"
	                 "$Name: Ranged\n$Lifetime Min: 4\n$Lifetime Max: 2\n"
	                 "$Name: Fixed\n$Lifetime Min: 2\n"
	                 "$Name: Mine\n$MineInfo:\n$Name: Wide\n$Proximity Radius: 10\n+Proximity Relation: ( \"friendly\" "
	                 "\"neutral\" )\n"
	                 "$MineInfo:\n+Sensors Range: 200\n+Targetable Range: 500\n#End\n" +
	                 std::string(Precedence));
	const weapon_info& laser = wep("Laser");
	// The negative damage is raised to 0 and the shockwave's damage is 0 as well. The damage time
	// of 3 seconds is longer than the life of 1 and comes down to 0.5.
	EXPECT_FLOAT_EQ(laser.damage, 0.0f);
	EXPECT_FLOAT_EQ(laser.shockwave.damage, 0.0f);
	EXPECT_FLOAT_EQ(laser.damage_time, 0.5f);
	const weapon_info& ranged = wep("Ranged");
	// The maximum of 2 is below the minimum of 4, so it is moved to just above it, 4.1. The
	// lifetime is the mean taken afterwards: (4 + 4.1) / 2 = 4.05.
	EXPECT_FLOAT_EQ(ranged.life_max, 4.1f);
	EXPECT_FLOAT_EQ(ranged.lifetime, 4.05f) << "the mean follows the repaired range";
	EXPECT_NE(reports.find("cannot be less than its Lifetime Min"), std::string::npos);
	EXPECT_FLOAT_EQ(wep("Fixed").lifetime, 2.0f);
	// A minimum without a maximum is a fixed lifetime: the 2 moves to lifetime and the minimum
	// goes back to -1, meaning unset.
	EXPECT_FLOAT_EQ(wep("Fixed").life_min, -1.0f);
	const weapon_info& mine = wep("Mine");
	EXPECT_TRUE(mine.is_mine());
	// An empty $MineInfo block is enough to make a mine, with these three distances as its
	// defaults.
	EXPECT_FLOAT_EQ(mine.proximity_radius, 50.0f);
	EXPECT_FLOAT_EQ(mine.mine_sensors_range, 3000.0f);
	EXPECT_FLOAT_EQ(mine.mine_targetable_range, 1500.0f);
	const weapon_info& wide = wep("Wide");
	// Two relations are listed, and the mask has one bit for each: 2 + 4 = 6.
	EXPECT_EQ(wide.proximity_relation_mask, 6);
	// The sensors must reach at least as far as the mine can be targeted, so the 200 from the
	// table is raised to 500.
	EXPECT_FLOAT_EQ(wide.mine_sensors_range, 500.0f);
	EXPECT_FLOAT_EQ(wide.mine_targetable_range, 500.0f);
}

TEST_F(WeaponTableTest, HomingBlocksAndTheirRepairs)
{
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n$Name: Seeker Gun\n$Homing: YES\n+Type: ASPECT\n+Lock FOV: 360\n#End\n"
	    "#Secondary Weapons\n$Name: Aspect\n$Fire Wait: 1\n$Homing: YES\n+Type: ASPECT\n+Lock FOV: 361\n"
	    "+Target Lead Scaler: 1\n+Target Lock Restriction: current target only\n+Target Lock Objecttypes: bombs\n"
	    "+IFFs: ( \"Hostile\" )\n$Swarm: 4\n+SwarmWait: 0.2\n"
	    "$Name: Heat\n$Homing: YES\n+Type: HEAT\n+Seeker Strength: 0\n$Rearm Rate: 0\n#End\n" +
	        std::string(Precedence),
	    "#Secondary Weapons\n$Name: Aspect\n+IFFs: ( \"Friendly\" )\n#End\n");
	const weapon_info& gun = wep("Seeker Gun");
	EXPECT_TRUE(gun.wi_flags[Weapon::Info_Flags::Homing_heat]) << "homing primaries are heat seekers";
	// The angle is stored as the cosine of its half: 360 / 2 = 180 degrees gives -1. That this
	// value is present shows that the +Lock FOV line was accepted under ASPECT, before the type
	// was changed to heat.
	EXPECT_FLOAT_EQ(gun.lock_fov, -1.0f) << "the aspect keys were read before the repair";
	EXPECT_NE(reports.find("Homing primary Seeker Gun must be a heat seeker. Setting to heat"), std::string::npos);
	const weapon_info& aspect = wep("Aspect");
	// 361 degrees is more than a full circle, so the default of 0.85 stays.
	EXPECT_FLOAT_EQ(aspect.lock_fov, 0.85f);
	// A lead scaler of 1 changes nothing about the homing and does not turn the flag on.
	EXPECT_FALSE(aspect.wi_flags[Weapon::Info_Flags::Variable_lead_homing]);
	EXPECT_EQ(aspect.target_restrict, 2);
	// Seconds in the table, milliseconds in the class: 0.2 becomes 200.
	EXPECT_EQ(aspect.SwarmWait, 200);
	// The table gives no batch size, so it is filled in by kind: 4 for this missile, 100 for the
	// primary Laser below.
	EXPECT_EQ(aspect.reloaded_per_batch, 4);
	EXPECT_FLOAT_EQ(aspect.free_flight_time, 0.5f);
	const weapon_info& heat = wep("Heat");
	// A seeker strength of 0 is replaced by 3. A rearm wait of 0 becomes 1 in the same way, but
	// with a report.
	EXPECT_FLOAT_EQ(heat.seeker_strength, 3.0f);
	EXPECT_FLOAT_EQ(heat.rearm_rate, 1.0f);
	EXPECT_NE(reports.find("Rearm wait of less than 0 on weapon Heat; setting to 1"), std::string::npos);
	EXPECT_FLOAT_EQ(wep("Laser").rearm_rate, 1.0f);
	EXPECT_EQ(wep("Laser").reloaded_per_batch, 100);
}

TEST_F(WeaponTableTest, AnUnknownHomingTypeIsFatal)
{
	table("weapons.tbl",
	      "#Secondary Weapons\n$Name: Odd\n$Homing: YES\n+Type: SONAR\n#End\n" + std::string(Precedence));
	// The steps are run one by one instead of through load_weapons(), so that the try block holds
	// weapon_init() alone and an error from an earlier step is not taken for the expected one.
	start_shell();
	armor_init();
	try {
		weapon_init();
		// Reached when weapon_init() returns normally; without it a load that accepts the type
		// would pass.
		FAIL() << "no error";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Illegal homing type = SONAR.\nMust be HEAT, ASPECT or JAVELIN.\n"),
		          std::string::npos);
	}
}

TEST_F(WeaponTableTest, FlagListsHandlersAndOverride)
{
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n"
	    "$Flags: ( \"spawn Laser,3\" \"spawn Missile\" \"beam\" \"no pierce shields\" \"interceptable\" "
	    "\"flak\" \"corkscrew\" \"cycle\" \"stream\" \"wibble\" \"pulls aspect seekers\" )\n"
	    "$Name: Other\n$Flags: ( \"beam no whack\" \"in tech database\" )\n#End\n"
	    "#Secondary Weapons\n$Name: Missile\n$Homing: YES\n+Type: ASPECT\n$Flags: ( \"big ship\" )\n#End\n" +
	        std::string(Precedence),
	    "#Secondary Weapons\n$Name: Missile\n$Flags: ( \"bomb\" )\n+override\n#End\n");
	const weapon_info& laser = wep("Laser");
	using F = Weapon::Info_Flags;
	EXPECT_EQ(laser.num_spawn_weapons_defined, 2);
	EXPECT_EQ(laser.spawn_info[0].spawn_count, 3);
	EXPECT_EQ(laser.spawn_info[1].spawn_count, 10);
	// "spawn Laser,3" gives its count, "spawn Missile" falls back to the default of 10, and
	// together they make 13.
	EXPECT_EQ(laser.maximum_children_spawned, 13);
	EXPECT_EQ(laser.spawn_info[0].spawn_wep_index, weapon_info_lookup("Laser")) << "spawns itself, with a warning";
	// Missile is defined after Laser and sorted behind it, so its index cannot be known while the
	// flag list is being read; it is filled in later.
	EXPECT_EQ(laser.spawn_info[1].spawn_wep_index, weapon_info_lookup("Missile"));
	EXPECT_TRUE(laser.wi_flags[F::Beam]);
	// "no pierce shields" turns the piercing off for this beam.
	EXPECT_FALSE(laser.wi_flags[F::Pierce_shields]);
	// One word in the table, "interceptable", sets both flags.
	EXPECT_TRUE(laser.wi_flags[F::Turret_Interceptable] && laser.wi_flags[F::Fighter_Interceptable]);
	EXPECT_TRUE(laser.wi_flags[F::Flak]);
	// Flak and corkscrew are both in the list, and flak is the one that stays.
	EXPECT_FALSE(laser.wi_flags[F::Corkscrew]);
	EXPECT_FALSE(laser.wi_flags[F::Cmeasure_aspect_home_on]);
	// "cycle" is a word in the flag list but ends up as a firing pattern.
	EXPECT_EQ(laser.firing_pattern, FiringPattern::CYCLE_FORWARD);
	EXPECT_NE(reports.find("Unrecognized flag in flag list for weapon Laser: \"wibble\""), std::string::npos);
	EXPECT_NE(reports.find("Weapon Laser spawns itself."), std::string::npos);
	// "beam no whack" works by taking away the mass and not by setting a flag of its own.
	EXPECT_FLOAT_EQ(wep("Other").mass, 0.0f);
	EXPECT_TRUE(wep("Other").wi_flags[F::Default_in_tech_database]);
	const weapon_info& missile = wep("Missile");
	// With +override the new list replaces the old one, so "big ship" goes. Homing came from its
	// own block and not from a flag list, so it must survive.
	EXPECT_TRUE(missile.wi_flags[F::Bomb]);
	EXPECT_TRUE(missile.wi_flags[F::Homing_aspect]) << "kept by +override";
	EXPECT_FALSE(missile.wi_flags[F::Big_only]) << "dropped by +override";
}

TEST_F(WeaponTableTest, ProximityFiltersReachTheirClassAfterRemovalAndSort)
{
	table("ships.tbl", "#Ship Classes\n$Name: Target\n#End\n");
	const std::string reports = load_weapons(
	    "#Primary Weapons\n$Name: Laser\n$Name: Doomed\n#End\n"
	    "#Secondary Weapons\n$Name: Fuse\n$Proximity Radius: 5\n+Proximity Type: ( \"fighter\" \"blimp\" )\n"
	    "+Proximity Class: ( \"Target\" )\n#End\n"
	    "#Beam Weapons\n$Name: Ray\n#End\n" +
	        std::string(Precedence),
	    "#Primary Weapons\n$Name: Doomed\n+remove\n#End\n");
	// Fuse is read at position 2, moves to 1 when Doomed is removed, and returns to 2 when the
	// sort puts Ray ahead of it. Filters tied to a position taken in between would end up on
	// another class.
	const weapon_info& fuse = wep("Fuse");
	// The unknown "blimp" is reported and skipped, and "fighter" still takes effect.
	EXPECT_EQ(fuse.proximity_type, TQX_vector<int>{ship_type_name_lookup("fighter")});
	EXPECT_EQ(fuse.proximity_class, TQX_vector<int>{ship_info_lookup("Target")});
	EXPECT_TRUE(wep("Laser").proximity_type.empty());
	EXPECT_NE(reports.find("Weapon 'Fuse': +Proximity Type entry 'blimp' not found."), std::string::npos);
}

TEST_F(WeaponTableTest, LaserLookAndRanges)
{
	load_weapons("#Primary Weapons\n$Name: Laser\n@Laser Bitmap: bolt\n@Laser Glow: glow\n@Laser Color: 10, 20, 300\n"
	             "$Light color: 10, 20\n$Velocity: 100\n$Lifetime: 2\n+Weapon Range: 150\n+Weapon Min Range: 150\n"
	             "$Name: Model\n$Model file: thing.qmf\n@Laser Glow: glow\n#End\n" +
	                 std::string(Precedence),
	             "#Primary Weapons\n$Name: Laser\n@Laser Color: 1, 2, 3\n#End\n");
	const weapon_info& laser = wep("Laser");
	EXPECT_EQ(laser.render_type, WRT_LASER);
	EXPECT_STREQ(laser.laser_glow_bitmap.filename, "glow");
	EXPECT_EQ(laser.laser_color_1.blue, 3);
	// The base table gave no second colour, so it copied the first. The modular table changes the
	// first alone, and the second has to change with it.
	EXPECT_EQ(laser.laser_color_2.blue, 3) << "a second colour that followed the first keeps following it";
	// The light colour has two numbers in the table, and the blue left out counts as full.
	EXPECT_FLOAT_EQ(laser.light_color.blue, 1.0f);
	// Velocity and lifetime would allow 100 x 2 = 200, but +Weapon Range sets 150. A minimum that
	// is also 150 would leave no distance to fire from, so it goes back to 0.
	EXPECT_FLOAT_EQ(laser.weapon_min_range, 0.0f) << "the minimum range must stay below the range";
	EXPECT_EQ(wep("Model").render_type, WRT_MODEL);
	// The glow bitmap belongs to the laser look, so an entry drawn as a model does not keep it.
	EXPECT_STREQ(wep("Model").laser_glow_bitmap.filename, "");
}

TEST_F(WeaponTableTest, CreationProgramsAreReadForPrimariesAndSecondariesOnly)
{
	const std::string reports =
	    load_weapons(std::string("#Primary Weapons\n$Name: Laser\n$On Create:\n+Wait: 1.5\n$Name: Plain\n#End\n"
	                             "#Secondary Weapons\n$Name: Missile\n$On Create:\n+Wait: 1\n$On Create:\n+Wait: 2\n#End\n"
	                             "#Beam Weapons\n$Name: Ray\n#End\n") +
	                 Precedence);
	// Missile has two $On Create blocks, and an empty report shows that repeating the block is
	// allowed.
	EXPECT_EQ(reports, "");
	EXPECT_FALSE(Weapon_info[weapon_info_lookup("Laser")].on_create_program.isEmpty());
	EXPECT_FALSE(Weapon_info[weapon_info_lookup("Missile")].on_create_program.isEmpty());
	EXPECT_TRUE(Weapon_info[weapon_info_lookup("Plain")].on_create_program.isEmpty());
	EXPECT_TRUE(Weapon_info[weapon_info_lookup("Ray")].on_create_program.isEmpty());
}
