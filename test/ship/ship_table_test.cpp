/*
 * Loads small table texts through the ship, weapon, armor and object-type parsers and checks the
 * class records and warnings that result. A test registers its texts first, base tables and
 * modular ones alike, and then loads them in one go, with later files building on what earlier
 * ones left. load_reporting hands back the warnings as one string to search, while load_all alone
 * leaves a parse error free to throw. Some cases skip the tables and work on class records or a
 * console command directly.
 */
#include "class_tables_fixture.h"

#include <cfloat>
#include <cmath>

#include "debugconsole/console.h"
#include "math/curve.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"

namespace {

class ShipTableTest : public ClassTablesTest {
  protected:
	void ships(const std::string& text) { table("ships.tbl", text); }
	// Loads everything with warnings recorded, returning the recorded reports.
	std::string load_reporting()
	{
		// Parse errors become warnings so a case can read what a player would see.
		Cmdline_noparseerrors = 1;
		test::ReportCapture capture;
		load_all();
		return capture.reports();
	}
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		table("weapons.tbl", Minimal_weapons);
	}
};

// A turn time of t seconds becomes a rate of Two_pi / t radians per second, so 2 s gives about
// 3.14.
constexpr float Two_pi = 6.2831855f;

} // namespace

TEST_F(ShipTableTest, BaseAndModularTablesCreateRemoveAndModifyClasses)
{
	// Hit points travel down a chain here: Heavy gives Beta 500, and Gamma copies Beta. The second
	// Alpha is a duplicate in a base table, so its 7 hit points are dropped.
	ships("#Ship Templates\n$Template: Heavy\n$Hitpoints: 500\n#End\n"
	      "#Ship Classes\n"
	      "$Name: @Alpha\n$Short name: A\n"
	      "$Name: Beta\n+Use Template: Heavy\n"
	      "$Name: Gamma#Red\n+Use Ship as Template: Beta\n"
	      "$Name: Alpha\n$Hitpoints: 7\n"
	      "$Name: Delta\n+nocreate\n"
	      "#End\n");
	table("a-shp.tbm",
	      "#Ship Classes\n$Name: Beta\n+remove\n$Name: Ghost\n+nocreate\n$Name: Alpha\n$Hitpoints: 60\n#End\n");
	// Beta was removed by the previous modular file, and this entry must not bring it back.
	table("b-shp.tbm", "#Ship Classes\n$Name: Beta\n$Hitpoints: 1\n#End\n");
	const std::string reports = load_reporting();

	ASSERT_EQ(Ship_info.size(), 3u);
	EXPECT_STREQ(Ship_info[0].name, "Alpha") << "a leading at sign is dropped";
	EXPECT_FLOAT_EQ(cls("alpha").max_hull_strength, 60.0f) << "a modular entry modifies; the duplicate is skipped";
	EXPECT_EQ(ship_info_lookup("Beta"), -1) << "removed, and a later entry of the name is skipped";
	EXPECT_EQ(ship_info_lookup("Ghost"), -1);
	EXPECT_GE(ship_info_lookup("Delta"), 0) << "+nocreate outside a modular table still creates";
	// Gamma took its values by copy, so removing Beta afterwards does not affect it.
	const ship_info& gamma = cls("Gamma#Red");
	EXPECT_FLOAT_EQ(gamma.max_hull_strength, 500.0f) << "copied from a class built on the template";
	EXPECT_TRUE(gamma.has_display_name());
	EXPECT_STREQ(gamma.get_display_name(), "Gamma");
	EXPECT_EQ(test::count_of(reports, "Error:  Ship name Alpha already exists in ships.tbl.  All ship class names "
	                                  "must be unique."),
	          1);
	EXPECT_NE(reports.find("ships.tbl(line"), std::string::npos) << "table warnings name file and line";
	EXPECT_NE(reports.find("+nocreate flag used for ship in non-modular table"), std::string::npos);
	EXPECT_TRUE(Ship_templates.empty());
	EXPECT_STREQ(default_player_ship, "Alpha") << "no flagged class: the first one";
	EXPECT_EQ(get_default_player_ship_index(), 0);
}

TEST_F(ShipTableTest, ShortNamesSpeciesAndTemplatesKeepTheirOrigins)
{
	// From T names both kinds of template; the ship template is ignored with a warning and T wins.
	ships("#Ship Templates\n$Template: T\n$Short name: Tmpl\n#End\n"
	      "#Ship Classes\n$Name: Big Ship One\n$Species: Merenti\n"
	      "$Name: From T\n+Use Template: T\n+Use Ship as Template: Big Ship One\n#End\n");
	const std::string reports = load_reporting();
	EXPECT_STREQ(cls("Big Ship One").short_name, "BigShipOne");
	EXPECT_EQ(cls("Big Ship One").species, species_info_lookup("Merenti"));
	// The short name copied from the template is kept instead of a derived FromT.
	EXPECT_STREQ(cls("From T").short_name, "Tmpl");
	EXPECT_NE(reports.find("ignoring '+Use Ship as Template:'"), std::string::npos);
}

TEST_F(ShipTableTest, ASyntaxErrorEndsOnlyItsFile)
{
	// The letter x stands where a number is needed, on the fourth line of the text, which is the
	// line the report must name.
	ships("#Ship Classes\n$Name: Kept\n$Name: Broken\n$Player Minimum Velocity: x\n#End\n");
	table("z-shp.tbm", "#Ship Classes\n$Name: Later\n#End\n");
	Cmdline_noparseerrors = 1;
	const std::string reports = load_reporting();
	EXPECT_GE(ship_info_lookup("Kept"), 0);
	EXPECT_GE(ship_info_lookup("Later"), 0) << "the next file is still read";
	EXPECT_NE(reports.find("ships.tbl(line 4)"), std::string::npos) << reports;
}

TEST_F(ShipTableTest, BuiltInShipTypesLoadInOrder)
{
	load_all();
	ASSERT_EQ(Ship_types.size(), 17u);
	EXPECT_STREQ(Ship_types[0].name, "Navbuoy");
	EXPECT_STREQ(Ship_types[16].name, "Orvath Device");
	const ship_type_info& fighter = Ship_types[ship_type_name_lookup("fighter")];
	EXPECT_TRUE(fighter.flags[Ship::Type_Info_Flags::AI_can_form_wing]);
	EXPECT_EQ(fighter.ai_actively_pursues.size(), 17u);
	EXPECT_EQ(Ship_types[ship_type_name_lookup("capital")].ai_actively_pursues.size(), 10u);
	EXPECT_TRUE(Ship_types[ship_type_name_lookup("cruiser")]
	                .flags[Ship::Type_Info_Flags::Targeted_by_huge_Ignored_by_small_only]);
	EXPECT_FLOAT_EQ(Ship_types[ship_type_name_lookup("freighter")].fog_complete_dist, 600.0f);
	EXPECT_EQ(Ship_types[ship_type_name_lookup("freighter")].ai_active_dock, 1);
	EXPECT_EQ(ship_type_name_lookup("sentrygun"), 1) << "old names are redirected";
	// Real types take indexes 0 to 16, so 18 cannot be mistaken for one of them.
	EXPECT_EQ(Ship_type_fighter_bomber, 18);
	EXPECT_TRUE(Fighter_bomber_valid);
}

TEST_F(ShipTableTest, TypeTablesRedirectRemoveStealthAndRangeTheDeathRollChance)
{
	// Fighters has a rule of its own, Caps gains one only because the Fighter type names it, and
	// Empty gains none, so just the last is reported. The types given here stand in place of the
	// built-in 17: Fighter, Cruiser and sentrygun stay, and Stealth is taken out again.
	table("objecttypes.tbl",
	      "#Target Priorities\n$Name: Fighters\n+Object Type: ship\n$Name: Caps\n$Name: Empty\n#End\n"
	      "#Ship Types\n$Name: Fighter\n$Target Priority Groups: ( \"Fighters\" \"Caps\" )\n"
	      "$Skip Death Roll Percent Chance: 150\n"
	      "$Name: Cruiser\n$AI:\n$Vaporize Percent Chance: 25\n"
	      "$Name: Stealth\n$Name: sentrygun\n#End\n");
	const std::string reports = load_reporting();
	ASSERT_EQ(Ship_types.size(), 3u);
	// 150 is beyond 100 percent and falls back to 0 instead of being cut to 1; the valid 25
	// becomes 0.25 through the other key, which fills the same field.
	EXPECT_FLOAT_EQ(Ship_types[0].skip_deathroll_chance, 0.0f);
	EXPECT_FLOAT_EQ(Ship_types[1].skip_deathroll_chance, 0.25f);
	EXPECT_TRUE(Ship_types[1].flags[Ship::Type_Info_Flags::Targeted_by_huge_Ignored_by_small_only]);
	EXPECT_STREQ(Ship_types[2].name, "sentrygun");
	EXPECT_NE(reports.find("Replace \"sentrygun\" with \"sentry gun\""), std::string::npos);
	EXPECT_NE(reports.find("A ship type \"stealth\" was found"), std::string::npos);
	// Caps is entry 1, and 0 is the index of the Fighter type that listed it.
	EXPECT_EQ(Ai_tp_list[1].ship_type, TQX_vector<int>{0});
	EXPECT_NE(reports.find("Target priority group 'Empty' had no targeting rules"), std::string::npos);
	EXPECT_EQ(reports.find("Target priority group 'Fighters' had no"), std::string::npos);
}

TEST_F(ShipTableTest, FlightKeysDeriveSpeedsAndTurnRates)
{
	ships("#Ship Classes\n$Name: F\n$Max Velocity: 10, 4, 75\n$Player Minimum Velocity: -1, 5, 3\n"
	      "$Rotation Time: 2, 0, 4\n$Rear Velocity: 15\n"
	      "$Autoaim FOV: 200\n$Convergence:\n+Offset: 0, 0.5, 0\n#End\n");
	const std::string reports = load_reporting();
	const ship_info& f = cls("F");
	EXPECT_FLOAT_EQ(f.max_speed, 75.0f);
	EXPECT_FLOAT_EQ(f.max_accel, 75.0f);
	EXPECT_FLOAT_EQ(f.min_speed, -15.0f);
	// The mean of the first two turn times, (2 + 0) / 2; the third, 4, has no part in it.
	EXPECT_FLOAT_EQ(f.srotation_time, 1.0f);
	EXPECT_FLOAT_EQ(f.max_rotvel.xyz.x, Two_pi / 2.0f);
	EXPECT_EQ(f.max_rotvel.xyz.y, 0.0f) << "a zero turn time turns not at all rather than infinitely fast";
	EXPECT_TRUE(std::isfinite(f.max_rotvel.xyz.y));
	EXPECT_NE(reports.find("Rotation time must have non-zero values"), std::string::npos);
	// Of the minimums -1, 5 and 3, the first is negative and the second is above its maximum of 4,
	// so both become 0; 3 lies below 75 and is kept.
	EXPECT_FLOAT_EQ(f.min_vel.xyz.x, 0.0f);
	EXPECT_FLOAT_EQ(f.min_vel.xyz.y, 0.0f);
	EXPECT_FLOAT_EQ(f.min_vel.xyz.z, 3.0f);
	EXPECT_FLOAT_EQ(f.autoaim_fov, 3.14159265f);
	EXPECT_TRUE(f.aiming_flags[Object::Aiming_Flags::Convergence_offset]);
	EXPECT_FLOAT_EQ(f.max_overclocked_speed, 112.5f) << "first-time default from the forward speed";
}

TEST_F(ShipTableTest, WarpSetsArePooledAndSupercapsLookAhead)
{
	// A and B give the same times, so B should find A's sets in the pool and add none.
	ships("#Ship Classes\n$Name: A\n$Warpin time: 2.5\n$Warpout engage time: 1\n"
	      "$Name: B\n$Warpin time: 2.5\n$Warpout engage time: 1\n"
	      "$Name: Super\n$Flags: ( \"SuperCap\" )\n#End\n");
	load_reporting();
	const ship_info& a = cls("A");
	EXPECT_EQ(a.warpin_params_index, cls("B").warpin_params_index) << "equal sets share one index";
	// Table times are in seconds and stored in milliseconds, so 2.5 becomes 2500.
	EXPECT_EQ(Warp_params[a.warpin_params_index].time, 2500);
	EXPECT_EQ(Warp_params[a.warpout_params_index].warpout_engage_time, 1000);
	// Super gives no warp keys; its flag alone has to switch this on in the set it uses.
	EXPECT_TRUE(Warp_params[cls("Super").warpin_params_index].supercap_warp_physics);
	EXPECT_FALSE(Warp_params[a.warpin_params_index].supercap_warp_physics);
}

TEST_F(ShipTableTest, FlagsSetTypesAndWarnAboutBogusWords)
{
	ships("#Ship Classes\n$Name: F\n$Afterburner: YES\n+Aburn Fuel: 0\n"
	      "$Name: G\n$Flags: ( \"fighter\" \"in tech database\" \"ballistic primaries\" \"wobbly\" )\n"
	      "$Trails:\n$Ask Help Hull Percent: 1.5\n"
	      "$Name: F\n$Flags: ( \"stealth\" )\n#End\n");
	table("z-shp.tbm", "#Ship Classes\n$Name: F\n$Flags: ( \"cargo\" )\n+noreplace\n#End\n");
	Cmdline_noparseerrors = 1;
	const std::string reports = load_reporting();
	const ship_info& g = cls("G");
	EXPECT_TRUE(g.flags[Ship::Info_Flags::Fighter]);
	EXPECT_EQ(g.class_type, ship_type_name_lookup("fighter"));
	EXPECT_TRUE(g.flags[Ship::Info_Flags::Default_in_tech_database]);
	EXPECT_FALSE(g.flags[Ship::Info_Flags::Ballistic_primaries]);
	EXPECT_TRUE(g.is_small_ship());
	// 1.5 lies above 1 and is refused, so the field holds 0.3 rather than a clamped 1.
	EXPECT_FLOAT_EQ(g.ask_help_hull_percent, 0.3f);
	EXPECT_NE(reports.find("Bogus string in ship flags: wobbly"), std::string::npos);
	EXPECT_NE(reports.find("'ballistic primaries' flag for Ship Class 'G' - this flag is no longer needed."),
	          std::string::npos);
	EXPECT_NE(reports.find("Ship Class G entry has $Trails field specified, but no properties given."),
	          std::string::npos);
	const ship_info& f = cls("F");
	EXPECT_FLOAT_EQ(f.afterburner_fuel_capacity, 1.0f);
	EXPECT_TRUE(f.flags[Ship::Info_Flags::Cargo]) << "+noreplace adds";
	EXPECT_FALSE(f.flags[Ship::Info_Flags::Stealth]) << "the duplicate base entry was skipped";
	// Set by the base entry's afterburner block, so it also shows that the modular flag list left
	// earlier flags alone.
	EXPECT_TRUE(f.flags[Ship::Info_Flags::Afterburner]);
}

TEST_F(ShipTableTest, BanksRestrictionsAndCountermeasures)
{
	table("weapons.tbl", "#Primary Weapons\n$Name: L1\n$Name: L2\n$Name: Gun\n$Flags: ( \"ballistic\" )\n#End\n"
	                     "#Beam Weapons\n$Name: Ray\n$Flags: ( \"beam\" )\n#End\n"
	                     "#Countermeasures\n$Name: Flare\n#End\n"
	                     "$Player Weapon Precedence: ( \"L1\" )\n");
	ships("#Ship Classes\n"
	      "$Name: One\n$Allowed PBanks: ( \"L1\" )\n$Default PBanks: ( \"Gun\" \"L1\" )\n"
	      "$Default SBanks: ( \"Flare\" \"Flare\" )\n$SBank Capacity: ( 1 2 3 )\n"
	      "$Allowed Firing Patterns for Dynamic Primary Linking: ( \"cycle forward\" )\n"
	      "$Countermeasure type: Ray\n"
	      "$Name: Two\n$Allowed PBanks: ( \"L1\" ) ( \"L2\" \"L1\" )\n#End\n");
	const std::string reports = load_reporting();
	const ship_info& one = cls("One");
	// The count follows the two names in the default list; the allowed list does not set it.
	EXPECT_EQ(one.num_primary_banks, 2);
	EXPECT_EQ(one.allowed_weapons.find_flags(weapon_info_lookup("L1")), 1);
	EXPECT_EQ(one.restricted_loadout_flag[0], 0) << "a single list restricts no slot";
	EXPECT_EQ(one.primary_bank_ammo_capacity[0], 1) << "ballistic default needs a capacity";
	EXPECT_NE(reports.find("Pbank capacity not specified for ballistic-primary-enabled ship One"), std::string::npos);
	// Three capacities are given for two Flare banks, and the mismatch is reported.
	EXPECT_NE(reports.find("Ship class 'One' has 2 secondary banks, but 3 secondary capacities"), std::string::npos);
	EXPECT_NE(reports.find("cycle forward is not a valid firing pattern!"), std::string::npos);
	EXPECT_EQ(one.dyn_firing_patterns_allowed[0], TQX_vector<FiringPattern>{FiringPattern::CYCLE_FORWARD});
	EXPECT_EQ(one.cmeasure_type, weapon_info_lookup("Flare")) << "a beam is refused; the default stays";
	const ship_info& two = cls("Two");
	// Two lists mean one per bank, so both slots are restricted and L2 is allowed in the second.
	EXPECT_EQ(two.restricted_loadout_flag[0], 1);
	EXPECT_EQ(two.restricted_loadout_flag[1], 1);
	EXPECT_EQ(two.allowed_bank_restricted_weapons[1].find_flags(weapon_info_lookup("L2")), 1);
}

TEST_F(ShipTableTest, ShieldHullAndRepairKeysClamp)
{
	table("armor.tbl", "#Armor Type\n$Name: Plate\n$Damage Type: Laser\n+Calculation: set\n+Value: 1\n#End\n");
	ships("#Ship Classes\n$Name: S\n$Shields: 50\n+Spread From LOD: 2\n"
	      "$Model Point Shield Controls: ( \"front\" \"rear\" \"none\" \"left\" )\n$Max Shield Recharge: 1.7\n"
	      "$Hitpoints: -5\n$Hull Repair Rate: 150\n$Support Hull Repair Rate: 20\n"
	      "$Armor Type: Plate\n$Shield Armor Type: Cardboard\n#End\n");
	const std::string reports = load_reporting();
	const ship_info& s = cls("S");
	EXPECT_EQ(s.auto_shield_spread_from_lod, -1);
	// The list is stored inverted: each element stands for a quadrant and holds the position at
	// which the list named it. Front, rear and left are at positions 0, 1 and 3, so elements 1, 2
	// and 3 hold those numbers. The word none uses up position 2, and the quadrant at element 0,
	// which the list never names, stays -1.
	EXPECT_EQ(std::vector<int>(std::begin(s.shield_point_augment_ctrls), std::end(s.shield_point_augment_ctrls)),
	          (std::vector<int>{-1, 0, 1, 3}));
	// 1.7 is cut to 1, a hull of -5 is replaced by 100, and the repair percentages become
	// fractions, with 150 cut to 1 and 20 giving 0.2.
	EXPECT_FLOAT_EQ(s.max_shield_recharge, 1.0f);
	EXPECT_FLOAT_EQ(s.max_hull_strength, 100.0f);
	EXPECT_FLOAT_EQ(s.hull_repair_rate, 1.0f);
	EXPECT_FLOAT_EQ(s.sup_hull_repair_rate, 0.2f);
	EXPECT_EQ(s.armor_type_idx, 0);
	EXPECT_EQ(s.shield_armor_type_idx, -1);
	EXPECT_NE(reports.find("Invalid armor name Cardboard specified for shield in Ship Class 'S'"), std::string::npos);
	EXPECT_FLOAT_EQ(s.max_shield_regen_per_second, 0.02f);
}

TEST_F(ShipTableTest, SubsystemEntriesTakeHitPointsTurnRatesAndTheCap)
{
	// The fields after the name are hit points as a percentage of the hull and the time of a full
	// turn. Turret01 gets 20 percent of 1000, which is 200, and 2 pi / 6 radians per second.
	// Sensors leaves the first field empty but keeps its comma, so the 4 is still read as a turn
	// time.
	std::string text = "#Ship Classes\n$Name: Cap\n$Hitpoints: 1000\n$Subsystem: Turret01, 20, 6\n"
	                   "$Turret Direction Preference: 50\n$Flags: ( \"no impact debris\" \"fixed firingpoints\" )\n"
	                   "$Subsystem: Sensors,,4\n$Name: Full\n";
	for (int i = 0; i < 198; ++i) {
		text += "$Subsystem: s" + std::to_string(i) + "\n";
	}
	text += "#End\n";
	ships(text);
	// Full already holds 198 of at most 200 subsystems, so two of these five fit and three are
	// dropped.
	std::string more = "#Ship Classes\n$Name: Full\n";
	for (int i = 0; i < 5; ++i) {
		more += "$Subsystem: extra" + std::to_string(i) + "\n";
	}
	// The lower-case turret01 has to match Turret01 and edit it; a third subsystem would fail the
	// count of 2 below.
	table("z-shp.tbm", more + "$Name: Cap\n$Subsystem: turret01\n$Turret Optimum Range: 900\n#End\n");
	const std::string reports = load_reporting();

	const ship_info& cap = cls("Cap");
	ASSERT_EQ(cap.n_subsystems, 2);
	const model_subsystem& turret = cap.subsystems[0];
	EXPECT_FLOAT_EQ(turret.max_subsys_strength, 200.0f);
	EXPECT_FLOAT_EQ(turret.turret_turning_rate, Two_pi / 6.0f);
	EXPECT_FLOAT_EQ(turret.favor_current_facing, 6.0f);
	EXPECT_FLOAT_EQ(turret.optimum_range, 900.0f) << "a modular entry edits the subsystem of that name";
	EXPECT_TRUE(turret.flags[Model::Subsystem_Flags::Disable_all_generic_impact_debris]);
	EXPECT_TRUE(turret.flags[Model::Subsystem_Flags::Use_multiple_guns]);
	EXPECT_FLOAT_EQ(cap.subsystems[1].max_subsys_strength, 0.0f);
	EXPECT_FLOAT_EQ(cap.subsystems[1].turret_turning_rate, Two_pi / 4.0f);
	EXPECT_EQ(cls("Full").n_subsystems, 200);
	EXPECT_NE(reports.find("number of existing subsystems (198) plus additional subsystems (5) exceeds max of 200; "
	                       "only the first 2 additional subsystems will be used"),
	          std::string::npos);
	EXPECT_EQ(reports.find("Bogus string in subsystem flags"), std::string::npos);
}

TEST_F(ShipTableTest, AHitPointValueWithoutATurnTimeIsFatal)
{
	// Unlike an entry such as Sensors,,4 this one has no second comma, so the turn time is missing
	// altogether.
	ships("#Ship Classes\n$Name: Bad\n$Subsystem: Engine, 20\n#End\n");
	EXPECT_THROW(load_all(), os::dialogs::ErrorException);
}

TEST_F(ShipTableTest, ClassRecordsPredicatesAndMoves)
{
	ship_info first;
	EXPECT_STREQ(first.short_name, "ShipClass0");
	EXPECT_FALSE(first.is_small_ship() || first.is_big_ship() || first.is_huge_ship());
	EXPECT_TRUE(first.is_flyable());
	first.flags.set(Ship::Info_Flags::Cruiser).set(Ship::Info_Flags::Capital);
	EXPECT_TRUE(first.is_big_ship() && first.is_huge_ship() && first.is_big_or_huge());
	first.n_subsystems = 3;
	ship_info moved(std::move(first));
	// Reads the source after the move on purpose: its count must drop to zero, or it would claim
	// subsystems that now belong to the other record.
	EXPECT_EQ(first.n_subsystems, 0);
	EXPECT_EQ(moved.n_subsystems, 3);

	allowed_weapon_bank bank;
	bank.set_flag(5, 1);
	bank.set_flag(5, 2);
	EXPECT_EQ(bank.find_flags(5), 3);
	bank.clear_flag(5, 1);
	EXPECT_EQ(bank[5], 2);
	// With one argument the flag is cleared for every weapon; weapon 5 has nothing left and its
	// entry goes away.
	bank.clear_flag(2);
	EXPECT_TRUE(bank.weapons().empty());
	bank.set_flag(1, 1);
	bank.set_flag(2, 3);
	bank.set_flag(3, 2);
	// An index of -1 also means every weapon. Weapon 1 loses its only flag and drops out, weapon 2
	// goes from 3 to 2, and weapon 3 keeps its 2.
	bank.clear_flag(-1, 1);
	ASSERT_EQ(bank.weapons().size(), 2u);
	EXPECT_EQ(bank.weapons()[0], (std::pair<int, ubyte>{2, 2}));
	EXPECT_EQ(bank.weapons()[1], (std::pair<int, ubyte>{3, 2}));
	EXPECT_EQ(bank.find_flags(9), 0);
}

TEST_F(ShipTableTest, ShowVelocityDotToggles)
{
	// The start value is fixed so that the bare command, which flips the switch, has a known
	// result; a given argument sets it outright.
	ship_show_velocity_dot = false;
	TQX_string cmd = "show_velocity_dot";
	dc_do_command(&cmd);
	EXPECT_TRUE(ship_show_velocity_dot);
	cmd = "show_velocity_dot false";
	dc_do_command(&cmd);
	EXPECT_FALSE(ship_show_velocity_dot);
}

TEST_F(ShipTableTest, DeathKeysAndOlderParticleBlocks)
{
	// Older particle blocks draw the legacy art; effects without valid art are refused.
	particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = 0;
	ships("#Ship Classes\n$Name: D\n$Expl Propagates: YES\n$Base Death-Roll Time: 0\n"
	      "$Death-Roll Explosion Intensity Mult: -2\n$Ship Splitting Particles:\n+Max Velocity: 0\n"
	      "$Alternate Death Particles:\n+Max Radius: 2\n+Min Radius: 3\n+Normal Variance: 2.5\n"
	      "$Vaporize Percent Chance: 40\n$Shockwave Damage Type: Blast\n#End\n");
	const std::string reports = load_reporting();
	const ship_info& d = cls("D");
	EXPECT_TRUE(d.explosion_splits_ship) << "a new class that propagates splits";
	// Zero or negative settings are not taken over: a base time of 0 becomes 2, and an intensity
	// of -2 becomes 1.
	EXPECT_EQ(d.death_roll_base_time, 2);
	EXPECT_FLOAT_EQ(d.death_roll_time_mult, 1.0f);
	EXPECT_FLOAT_EQ(d.skip_deathroll_chance, 0.4f);
	EXPECT_EQ(d.shockwave.damage_type_idx, damage_type_get_idx("blast"));
	EXPECT_EQ(d.shockwave.damage_type_idx_sav, d.shockwave.damage_type_idx);

	const auto& split_list = particle::ParticleManager::get()->getEffect(d.split_particles);
	ASSERT_FALSE(split_list.empty());
	const auto* split = &split_list[0];
	EXPECT_NE(d.split_particles, ship_get_default_particle_effects().split_particles);
	EXPECT_FLOAT_EQ(split->m_lifetime.min(), 0.5f);
	EXPECT_FLOAT_EQ(split->m_lifetime.max(), 6.0f);
	EXPECT_FLOAT_EQ(split->m_radius.max(), 1.5f);
	EXPECT_EQ(split->m_velocity_scaling.max(), FLT_MIN) << "a maximum that is not positive stays unset";
	EXPECT_NE(reports.find("defined as ship split spew particle velocity (max) in ship 'D'.\nValue should be positive."),
	          std::string::npos);

	const auto& alternate_list = particle::ParticleManager::get()->getEffect(d.orvath_end_particles);
	ASSERT_FALSE(alternate_list.empty());
	const auto* alternate = &alternate_list[0];
	// A minimum radius of 3 above the maximum of 2 is pulled down, so both are 2.
	EXPECT_FLOAT_EQ(alternate->m_radius.min(), alternate->m_radius.max());
	EXPECT_FLOAT_EQ(alternate->m_radius.max(), 2.0f);
	const auto* volume = dynamic_cast<const particle::LegacyAACuboidVolume*>(alternate->m_velocityVolume.get());
	ASSERT_NE(volume, nullptr);
	// 2.5 is out of range for the variance and comes out as 0.
	EXPECT_FLOAT_EQ(volume->m_normalVariance, 0.0f);
	EXPECT_EQ(alternate->m_direction, particle::ParticleEffect::ShapeDirection::HIT_NORMAL);
	EXPECT_FLOAT_EQ(alternate->m_distanceCulled, 50.0f);
	EXPECT_GE(curve_get_by_name(";ShipParticleSplitLifetime"), 0);
	particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
}

TEST_F(ShipTableTest, AnUnknownBankWeaponLeavesItsBankEmptyAtItsLine)
{
	table("weapons.tbl", "#Primary Weapons\n$Name: L1\n#End\n");
	ships("#Ship Classes\n$Name: One\n$Default PBanks: ( \"L1\" \"Blaster\" )\n#End\n");
	const std::string reports = load_reporting();
	const ship_info& one = cls("One");
	EXPECT_EQ(one.num_primary_banks, 2) << "the bank stays, empty";
	EXPECT_EQ(one.primary_bank_weapons[0], weapon_info_lookup("L1"));
	EXPECT_EQ(one.primary_bank_weapons[1], -1);
	EXPECT_NE(reports.find("ships.tbl(line 3)"), std::string::npos) << reports;
	EXPECT_NE(reports.find("Ship class One names the unknown weapon Blaster in its default banks; that bank is left empty."),
	          std::string::npos)
	    << reports;
}
