// The class-table handles (ship and weapon classes, ship types, species, wing formations, teams,
// team colours, props, fireballs, intel entries, decal definitions) and the Tables library, over
// small tables made by hand.

#include <gtest/gtest.h>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "decals/decals.h"
#include "fireball/fireballs.h"
#include "globalincs/alphacolors.h"
#include "hud/hudparse.h"
#include "iff_defs/iff_defs.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include "bmpman/bitmap_fixture.h"
#include "model/qmf_writer.h"
#include "test_util.h"

#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace scripting;
using namespace scripting::api;

// Checks the Lua handles for the class tables and the Tables library over small tables built by
// the test. SetUp trades the engine's tables for empty ones, opens a script session and fills the
// new tables; TearDown closes the session and trades them back. Handles store an index counted
// from 0 while scripts count from 1, so most expectations look at the ends of a table and at what
// an invalid handle answers. The model tests add real model files, a ship object and decals. The
// network tests send handles through their serialized form.
class ScriptClassesTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		swap_tables();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
		fill_tables();
	}
	void TearDown() override
	{
		// The session ends before the tables are swapped back, so handles released here still face
		// the tables they were made for.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		// This flag is not among the swapped values, so it has to be reset by hand after a test
		// that turns it on.
		Lua_API_returns_nil_instead_of_invalid_object = false;
		swap_tables();
	}

	// Every table and flag the handles read trades places with the test's own.
	void swap_tables()
	{
		// The exchange undoes itself: the first call parks the engine's values in saved and
		// installs saved's defaults, the second brings the originals back. A table that a new test
		// modifies needs a line here and a member in saved, or its changes would leak into other
		// tests.
		std::swap(Ship_info, saved.ships);
		std::swap(Weapon_info, saved.weapons);
		std::swap(Ship_types, saved.types);
		std::swap(Species_info, saved.species);
		std::swap(Wing_formations, saved.formations);
		std::swap(Iff_info, saved.iffs);
		std::swap(Iff_colors, saved.iff_colors);
		std::swap(Team_Names, saved.team_names);
		std::swap(Team_Colors, saved.team_colors);
		std::swap(Prop_info, saved.props);
		std::swap(Fireball_info, saved.fireballs);
		std::swap(Intel_info, saved.intel);
		std::swap(decals::DecalDefinitions, saved.decals);
		std::swap(Generic_message_filenames, saved.speech);
		std::swap(Campaign.ships_allowed, saved.ships_allowed);
		std::swap(Campaign.weapons_allowed, saved.weapons_allowed);
		std::swap(Ships_inited, saved.ships_inited);
		std::swap(Weapons_inited, saved.weapons_inited);
		std::swap(Props_inited, saved.props_inited);
		std::swap(Intel_inited, saved.intel_inited);
		std::swap(fireballs_inited, saved.fireballs_inited);
		std::swap(Species_initted, saved.species_initted);
		std::swap(Hud_speed_multiplier, saved.speed_multiplier);
		std::swap(decals::Decal_option_active, saved.decal_option);
		std::swap(Player, saved.pilot);
	}

	void fill_tables()
	{
		// The classes refer to the other tables by index, so the order of the entries counts. For
		// Arrow, species 1 is Keshari, type 0 is fighter and countermeasure 3 is Flare.
		Ship_types.resize(2);
		strcpy(Ship_types[0].name, "fighter");
		strcpy(Ship_types[1].name, "cruiser");
		Species_info.resize(2);
		strcpy(Species_info[0].species_name, "Terran");
		strcpy(Species_info[1].species_name, "Keshari");
		Wing_formations.resize(2);
		strcpy(Wing_formations[0].name, "Wall");
		strcpy(Wing_formations[1].name, "Column");

		Weapon_info.resize(4);
		const char* weapons[] = {"Laser", "Missile", "Beam", "Flare"};
		for (size_t i = 0; i < 4; ++i) {
			strcpy(Weapon_info[i].name, weapons[i]);
		}
		Weapon_info[0].subtype = WP_LASER;
		Weapon_info[1].subtype = WP_MISSILE;
		Weapon_info[2].subtype = WP_BEAM;
		// Stored in milliseconds and read by scripts in seconds: 1500 is expected back as 1.5. The
		// flare's fire wait of 2500 below works the same way, while its timer interval of 350 is
		// read unchanged.
		Weapon_info[2].b_info.beam_warmup = 1500;
		Weapon_info[3].subtype = WP_MISSILE;
		Weapon_info[3].wi_flags.set(Weapon::Info_Flags::Cmeasure);
		Weapon_info[3].cmeasure_firewait = 2500;
		Weapon_info[3].cmeasure_timer_interval = 350;

		Ship_info.resize(3);
		const char* ships[] = {"Arrow", "Lance", "Hulk"};
		for (size_t i = 0; i < 3; ++i) {
			strcpy(Ship_info[i].name, ships[i]);
		}
		ship_info& arrow = Ship_info[0];
		// The two primary banks hold weapon 0, Laser, and weapon 2, Beam. Scripts see them as
		// banks 1 and 2, so the capacity of 40 at index 1 is read with getPrimaryBankCapacity(2).
		arrow.num_primary_banks = 2;
		arrow.primary_bank_weapons[0] = 0;
		arrow.primary_bank_weapons[1] = 2;
		arrow.primary_bank_ammo_capacity[1] = 40;
		arrow.num_secondary_banks = 3;
		arrow.secondary_bank_weapons[0] = 1;
		// The fraction is there on purpose: the velocity text is expected as "75 m/s", which shows
		// that 75.9 is cut and not rounded.
		arrow.max_vel = {{{0.0f, 0.0f, 75.9f}}};
		arrow.afterburner_fuel_capacity = 30.0f;
		arrow.species = 1;
		arrow.class_type = 0;
		arrow.cmeasure_type = 3;
		// Laser and Missile may be mounted on the ship in general. The restriction on bank 3 below
		// then narrows that bank to Missile alone.
		arrow.allowed_weapons.set_flag(0, 1);
		arrow.allowed_weapons.set_flag(1, 1);
		// The first secondary bank (engine bank 3) takes only the missile.
		arrow.restricted_loadout_flag.assign(7, 0);
		arrow.restricted_loadout_flag[3] = 1;
		arrow.allowed_bank_restricted_weapons.resize(7);
		arrow.allowed_bank_restricted_weapons[3].set_flag(1, 1);
		arrow.custom_strings.push_back({"n", "v", "text"});
		// Lookups by name go through an index built from the names as they stand now, so this has
		// to follow every strcpy into the two class tables.
		ship_build_name_index();
		weapon_build_name_index();

		Iff_colors.resize(2);
		gr_init_alphacolor(&Iff_colors[0].first, 0, 255, 0, 255);
		gr_init_alphacolor(&Iff_colors[1].first, 255, 0, 0, 255);
		Iff_info.resize(2);
		strcpy(Iff_info[0].iff_name, "Friendly");
		strcpy(Iff_info[1].iff_name, "Hostile");
		Iff_info[0].color_index = 0;
		Iff_info[1].color_index = 1;
		// Each team's mask holds the other team and not itself, so Friendly attacks Hostile but
		// not Friendly.
		Iff_info[0].attackee_bitmask = iff_get_mask(1);
		Iff_info[1].attackee_bitmask = iff_get_mask(0);

		// Unpainted has a name but no entry in Team_Colors, which gives the tests a team colour
		// that can be listed and is still not valid.
		Team_Names = {"Blue", "Orange", "Unpainted"};
		Team_Colors["Blue"].base = {0.0f, 0.0f, 1.0f};
		// 128/255 is chosen to come back as 128 exactly. The stripe's 0.5 gives 127.5 and is
		// expected as 128, so the conversion rounds.
		Team_Colors["Orange"].base = {1.0f, 128.0f / 255.0f, 0.0f};
		Team_Colors["Orange"].stripe = {0.5f, 0.5f, 0.5f};

		Prop_info.resize(2);
		Prop_info[0].name = "Crate";
		Prop_info[1].name = "Buoy";
		Fireball_info.resize(1);
		strcpy(Fireball_info[0].unique_id, "Boom");
		strcpy(Fireball_info[0].lod[0].filename, "boom_a");
		Fireball_info[0].lod[0].num_frames = 24;
		Fireball_info[0].lod[0].fps = 30;
		Intel_info.resize(2);
		strcpy(Intel_info[0].name, "Nebula");
		strcpy(Intel_info[1].name, "Pirates");
		Intel_info[1].custom_data["k"] = "v";
		decals::DecalDefinitions.emplace_back("Scorch");
		Generic_message_filenames = {"beep", "boop"};

		// Swapping in the defaults left these flags false, and the guarded tables would then look
		// empty to scripts however many entries they hold.
		Ships_inited = Weapons_inited = Props_inited = Intel_inited = fireballs_inited = true;
		Species_initted = 1;
		Hud_speed_multiplier = 1.0f;
		decals::Decal_option_active = true;
		Player = nullptr;
	}

	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	// The extra parentheses reduce a call to its first value before tostring sees it, so checks
	// using select(3, ...) compare just the third result.
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// Both sides are compared as text, so a number is expected in Lua's printed form, such as
	// "1.5", and a missing value as "nil".
	void check(const std::vector<std::pair<std::string, std::string>>& cases)
	{
		for (const auto& [expr, want] : cases) {
			EXPECT_EQ(str(expr), want) << expr;
		}
	}

	// The initial values matter, because right after the first swap they are what the engine runs
	// with: empty tables and nothing initialised.
	struct {
		TQX_vector<ship_info> ships;
		TQX_vector<weapon_info> weapons;
		TQX_vector<ship_type_info> types;
		TQX_vector<species_info> species;
		TQX_vector<wing_formation> formations;
		TQX_vector<iff_info> iffs;
		TQX_vector<std::pair<color, color>> iff_colors;
		TQX_vector<TQX_string> team_names;
		std::map<TQX_string, team_color> team_colors;
		TQX_vector<prop_info> props;
		TQX_vector<fireball_info> fireballs;
		TQX_vector<intel_data> intel;
		TQX_vector<decals::DecalDefinition> decals;
		TQX_vector<TQX_string> speech;
		TQX_set<int> ships_allowed;
		TQX_set<int> weapons_allowed;
		bool ships_inited = false;
		bool weapons_inited = false;
		bool props_inited = false;
		bool intel_inited = false;
		bool fireballs_inited = false;
		int species_initted = 0;
		float speed_multiplier = 1.0f;
		bool decal_option = true;
		player* pilot = nullptr;
	} saved;
	std::vector<std::string> errors;
	std::vector<std::string> warnings;
	lua_State* L = nullptr;
};

// Longer than the 32-byte name fields, so a write through a handle must keep 31 characters and the
// terminator.
const std::string Long40(40, 'x');

// ---- Ship types, species, wing formations ---------------------------------------------------------

TEST_F(ScriptClassesTest, ShipTypesSpeciesAndFormations)
{
	ASSERT_TRUE(run("t = tb.ShipTypes['cruiser'] s = tb.ShipClasses['Arrow'].Species "
	                "w0 = tb.WingFormations['default'] w1 = tb.WingFormations['Wall'] w2 = tb.WingFormations[3]"));
	// A built-in Default takes position 1, which moves Wall to 2 and Column to 3 and makes the
	// length 3 for a table of two. Position 4 is invalid, and an invalid formation handle does not
	// even equal another one for the same position.
	check({{"t.Name", "cruiser"},
	       {"s.Name", "Keshari"},
	       {"w0.Name", "Default"},
	       {"tostring(w0)", "Default"},
	       {"w1.Name", "Wall"},
	       {"tostring(w2)", "Column"},
	       {"w0 == tb.WingFormations[1]", "true"},
	       {"w0 == w1", "false"},
	       {"tb.WingFormations[4]:isValid()", "false"},
	       {"tb.WingFormations[4] == tb.WingFormations[4]", "false"},
	       {"#tb.WingFormations", "3"}});

	// The species name is cut to fit its field. The renamed ship type is found under its new name
	// at once, both from Lua and through the engine's own lookup.
	ASSERT_TRUE(run("s.Name = '" + Long40 + "' t.Name = 'frigate'"));
	EXPECT_EQ(std::string(Species_info[1].species_name), std::string(31, 'x'));
	EXPECT_EQ(str("tb.ShipTypes['frigate'] == nil"), "false");
	EXPECT_EQ(ship_type_name_lookup("frigate"), 1);

	// The default formation is never written; a table formation refuses the write.
	ASSERT_TRUE(run("w0.Name = 'x' w1.Name = 'y'"));
	// Two writes were made and one message is expected, so the write to the default is dropped
	// silently.
	EXPECT_EQ(reported("This property is read-only"), 1);
	EXPECT_EQ(str("w1.Name"), "Wall");

	// Before the ship tables are read a type in range still has no name.
	Ships_inited = false;
	EXPECT_EQ(str("t.Name"), "");
	Species_initted = 0;
	EXPECT_EQ(str("s.Name"), "");
}

// ---- Teams and team colours -------------------------------------------------------------------------

TEST_F(ScriptClassesTest, TeamsAndTeamColours)
{
	// Each ade_set_args pushes one handle, which the following lua_setglobal pops. Index 7 lies
	// outside the two teams and is set up twice to compare two separate invalid handles.
	ade_set_args(L, "o", get_l_Team()->Set(0));
	lua_setglobal(L, "friendly");
	ade_set_args(L, "o", get_l_Team()->Set(1));
	lua_setglobal(L, "hostile");
	ade_set_args(L, "o", get_l_Team()->Set(7));
	lua_setglobal(L, "stray");
	ade_set_args(L, "o", get_l_Team()->Set(7));
	lua_setglobal(L, "stray2");
	// Without an argument getColor returns four numbers, and with true a single colour object.
	// Team colours are found whatever the case of the name, as ORANGE shows.
	ASSERT_TRUE(run("r, g, b, a = friendly:getColor() c = friendly:getColor(true) "
	                "orange = tb.TeamColors['ORANGE'] plain = tb.TeamColors['Unpainted'] far = tb.TeamColors[9]"));
	// Validity affects equality differently in the two types: two team handles with the same bad
	// index are equal, while two invalid team colours are not.
	check({{"friendly.Name", "Friendly"},
	       {"friendly:getBreedName()", "Team"},
	       {"friendly:attacks(hostile)", "true"},
	       {"friendly:attacks(friendly)", "false"},
	       {"friendly:attacks(stray)", "false"},
	       {"stray == stray2", "true"},
	       {"stray.Name", ""},
	       {"string.format('%d %d %d %d', r, g, b, a)", "0 255 0 255"},
	       {"string.format('%d %d %d %d', c.Red, c.Green, c.Blue, c.Alpha)", "0 255 0 255"},
	       {"stray:getColor()", "nil"},
	       {"tostring(orange)", "Orange"},
	       {"orange.Name", "Orange"},
	       {"string.format('%d %d %d %d', orange.BaseColor.Red, orange.BaseColor.Green, orange.BaseColor.Blue, "
	        "orange.BaseColor.Alpha)",
	        "255 128 0 255"},
	       {"orange.StripeColor.Red", "128"},
	       {"#tb.TeamColors", "3"},
	       {"tb.TeamColors[1] == tb.TeamColors['blue']", "true"},
	       // A name without colours reads as a name but is no usable livery.
	       {"tostring(plain)", "Unpainted"},
	       {"plain:isValid()", "false"},
	       {"plain.BaseColor", "nil"},
	       {"tostring(far)", ""},
	       {"far.Name", ""},
	       {"far == tb.TeamColors[9]", "false"}});

	// The team's own name can be changed and is cut to its field, whereas the colour entry refuses
	// both writes and stays as it was.
	ASSERT_TRUE(run("hostile.Name = '" + Long40 + "' orange.Name = 'x' orange.BaseColor = orange.StripeColor"));
	EXPECT_EQ(std::string(Iff_info[1].iff_name), std::string(31, 'x'));
	EXPECT_EQ(reported("Setting Team Color Name is not supported"), 1);
	EXPECT_EQ(reported("Setting Team Color Base is not supported"), 1);
	EXPECT_EQ(Team_Names[1], "Orange");
}

// ---- Weapon classes ---------------------------------------------------------------------------------

TEST_F(ScriptClassesTest, WeaponClassIdentityAndTexts)
{
	ASSERT_TRUE(run("wc = tb.WeaponClasses['laser'] bad = tb.WeaponClasses[5]"));
	check({{"wc:getWeaponClassIndex()", "1"}, {"tostring(wc)", "Laser"}, {"wc == tb.WeaponClasses[1]", "true"}});
	// The three texts have different limits: the name keeps 31 characters, the title keeps 47 of
	// its 60, and the description is stored whole.
	ASSERT_TRUE(run("wc.Name = '" + Long40 + "' wc.Title = '" + std::string(60, 't') + "' wc.Description = 'long'"));
	EXPECT_EQ(std::string(Weapon_info[0].name), std::string(31, 'x'));
	EXPECT_EQ(std::string(Weapon_info[0].title), std::string(47, 't'));
	// A renamed class is found under its new name.
	EXPECT_EQ(weapon_info_lookup(std::string(31, 'x').c_str()), 0);
	EXPECT_EQ(weapon_info_lookup("Laser"), -1);

	// nil is a type error for a text: the name stays, a description empties.
	errors.clear();
	ASSERT_TRUE(run("wc.Name = nil wc.Description = nil"));
	EXPECT_EQ(std::string(Weapon_info[0].name), std::string(31, 'x'));
	EXPECT_EQ(Weapon_info[0].desc, "");

	// The alternative name takes over in tostring. Setting it to the class's own name afterwards
	// counts as having none, so the flag is cleared and AltName reads empty.
	ASSERT_TRUE(run("wc.AltName = 'Zapper'"));
	EXPECT_EQ(str("tostring(wc)"), "Zapper");
	ASSERT_TRUE(run("wc.AltName = wc.Name"));
	check({{"wc.AltName", ""}, {"tostring(wc) == wc.Name", "true"}});
	EXPECT_FALSE(Weapon_info[0].wi_flags[Weapon::Info_Flags::Has_display_name]);

	// An invalid handle touches nothing and answers with each member's failure value.
	check({{"bad:isValid()", "false"},
	       {"bad.Name", ""},
	       {"bad.CloseupZoom", "nil"},
	       {"bad:hasCustomData()", "nil"},
	       {"bad:getWeaponClassIndex()", "-1"},
	       {"bad.CargoSize", "-1"},
	       {"bad:isLaser()", "false"},
	       {"bad == tb.WeaponClasses[5]", "false"},
	       {"bad.Model:isValid()", "false"}});
}

TEST_F(ScriptClassesTest, WeaponClassNumbersAndRefusedWrites)
{
	Weapon_info[1].shockwave.damage = 50.0f;
	Weapon_info[1].custom_strings = {{"a", "1", "first"}, {"b", "2", "second"}};
	ASSERT_TRUE(run("laser = tb.WeaponClasses[1] missile = tb.WeaponClasses[2] beam = tb.WeaponClasses[3] "
	                "flare = tb.WeaponClasses['Flare']"));
	// The number family stores any number and 0 for nil.
	ASSERT_TRUE(run("laser.Damage = -12 laser.Speed = 900 laser.InnerRadius = 3 laser.Mass = nil"));
	EXPECT_FLOAT_EQ(Weapon_info[0].damage, -12.0f);
	EXPECT_FLOAT_EQ(Weapon_info[0].max_speed, 900.0f);
	EXPECT_FLOAT_EQ(Weapon_info[0].shockwave.inner_rad, 3.0f);
	EXPECT_FLOAT_EQ(Weapon_info[0].mass, 0.0f);

	// A value that does not apply reads as a marker rather than an error: the laser is no
	// countermeasure and gives -1 for heatEffectiveness, where the flare gives its default of 1.
	// The missile's shockwave damage of 50 also reads -1, because it has not been marked as
	// overridden yet.
	check({{"flare.FireWait", "2.5"},
	       {"flare.pulseInterval", "350"},
	       {"flare.heatEffectiveness", "1"},
	       {"laser.heatEffectiveness", "-1"},
	       {"missile.ShockwaveDamage", "-1"},
	       {"laser.BurstShots", "1"},
	       {"laser.DamageType", "0"},
	       {"beam.BeamWarmup", "1.5"},
	       {"missile.BeamWarmup", "0"},
	       {"beam:isPrimary()", "false"},
	       {"beam:isBeam()", "true"},
	       {"laser:isNonBeamPrimary()", "true"},
	       {"flare:isCountermeasure()", "true"},
	       {"missile:isSecondary()", "true"},
	       {"laser:isWeaponRequired()", "nil"},
	       {"#missile.CustomStrings", "2"},
	       {"missile.CustomStrings[2].Name .. missile.CustomStrings[2].Value .. missile.CustomStrings[2].String",
	        "b2second"},
	       {"missile:hasCustomStrings()", "true"},
	       {"laser:hasCustomStrings()", "false"}});
	// The damage itself was set at the start of the test; this flag alone decides whether scripts
	// get 50 or -1.
	Weapon_info[1].shockwave.damage_overridden = true;
	EXPECT_EQ(str("missile.ShockwaveDamage"), "50");

	struct Write {
		const char* code;
		const char* message;
	};
	const Write writes[] = {
		{"flare.FireWait = 9", "Setting Countermeasure Fire Wait is not supported"},
		{"flare.heatEffectiveness = 3", "Setting Heat Effectiveness is not supported"},
		{"beam.BeamLife = 3", "Setting BeamLife is not supported"},
		{"laser.SelectIconFilename = 'x'", "Setting Select Icon is not supported"},
		{"laser.EnergyConsumed = 3", "Setting Energy Consumed is not supported"},
		{"laser.SwarmInfo = true", "Setting Swarm Info is not supported"},
		{"laser.CustomStrings = {}", "Setting Custom Data is not supported"},
		{"laser.CargoSize = 0", "Cargo size must be bigger than zero, got 0.000000!"},
		{"laser.CargoSize = nil", "Cargo size must be bigger than zero, got -1.000000!"},
	};
	// A refused write must not stop the script, so each line has to run successfully and yet leave
	// exactly one message. Clearing the list keeps the rows from counting each other's messages.
	for (const auto& w : writes) {
		errors.clear();
		EXPECT_TRUE(run(w.code)) << w.code;
		EXPECT_EQ(reported(w.message), 1) << w.code;
	}
	EXPECT_EQ(Weapon_info[3].cmeasure_firewait, 2500);
	// Neither refused cargo size was stored: 0 is not above zero, and nil arrives as -1, as its
	// message shows.
	EXPECT_FLOAT_EQ(Weapon_info[0].cargo_size, 1.0f);
	ASSERT_TRUE(run("laser.CargoSize = 2"));
	EXPECT_FLOAT_EQ(Weapon_info[0].cargo_size, 2.0f);
	// A non-countermeasure takes writes to countermeasure values silently.
	errors.clear();
	// For an ordinary weapon the fire wait is kept in seconds in fire_wait, so 0.25 is stored
	// unchanged, unlike the flare's wait in milliseconds.
	ASSERT_TRUE(run("laser.heatEffectiveness = 3 laser.FireWait = 0.25"));
	EXPECT_TRUE(errors.empty());
	EXPECT_FLOAT_EQ(Weapon_info[0].fire_wait, 0.25f);

	// The set holds engine indexes, so the first weapon appears as 0. Allowing it twice leaves one
	// entry, and disallowing a weapon that was not in the set does nothing.
	ASSERT_TRUE(run("laser.AllowedInCampaign = true laser.AllowedInCampaign = true missile.AllowedInCampaign = false"));
	EXPECT_EQ(Campaign.weapons_allowed, (TQX_set<int>{0}));
	check({{"select(3, laser:getSwarmInfo())", "150"}, {"select(6, laser:getCorkscrewInfo())", "5"}});
}

// ---- Ship classes -----------------------------------------------------------------------------------

TEST_F(ScriptClassesTest, ShipClassMembers)
{
	ASSERT_TRUE(run("sc = tb.ShipClasses['arrow'] hulk = tb.ShipClasses[3]"));
	// Script banks run through the primaries and then the secondaries. Arrow has 2 + 3 banks, so
	// bank 3 is the first secondary, which the engine keeps at its own index 3, and bank 6 is past
	// the end. The laser is allowed on the ship but not in bank 3, because that bank's restriction
	// admits the missile alone.
	check({{"sc.VelocityString", "75 m/s"},
	       {"sc:getShipClassIndex()", "1"},
	       {"sc == tb.ShipClasses[1]", "true"},
	       {"#sc.defaultPrimaries", "2"},
	       {"sc.defaultPrimaries[2].Name", "Beam"},
	       {"sc.defaultPrimaries[0]", "nil"},
	       {"sc.defaultPrimaries[3]", "nil"},
	       {"sc.defaultSecondaries[1].Name", "Missile"},
	       {"sc:getPrimaryBankCapacity(2)", "40"},
	       {"sc:getPrimaryBankCapacity(3)", "nil"},
	       {"sc.CountermeasureClass.Name", "Flare"},
	       {"hulk.CountermeasureClass:isValid()", "false"},
	       {"sc.Species.Name", "Keshari"},
	       {"sc.Type.Name", "fighter"},
	       // Any bank, the first secondary bank (engine bank 3) and one past the last bank.
	       {"sc:isWeaponAllowedOnShip(1)", "true"},
	       {"sc:isWeaponAllowedOnShip(1, 3)", "false"},
	       {"sc:isWeaponAllowedOnShip(2, 3)", "true"},
	       {"sc:isWeaponAllowedOnShip(2, 6)", "false"},
	       {"sc:isWeaponAllowedOnShip(5)", "false"},
	       {"#sc.CustomStrings", "1"},
	       {"#hulk.CustomStrings", "0"},
	       {"hulk:hasCustomStrings()", "false"},
	       {"sc:isModelLoaded()", "false"}});

	ASSERT_TRUE(run("sc.Name = '" + Long40 + "' sc.AfterburnerFuelMax = -5 sc.CountermeasuresMax = 4 "
	                "sc.Score = -3 sc.PowerOutput = 7 sc.Species = tb.ShipClasses[2].Species sc.Type = tb.ShipTypes[2] "
	                "sc.CockpitModel = nil sc.Model = nil sc.HitpointsMax = 0"));
	// The reference stays good to the end of the test because Ship_info is not resized here.
	const ship_info& si = Ship_info[0];
	EXPECT_EQ(std::string(si.name), std::string(31, 'x'));
	EXPECT_EQ(ship_info_lookup(std::string(31, 'x').c_str()), 0);
	// The negative fuel capacity was ignored and the old 30 stands, while the negative score on
	// the next lines is accepted as written.
	EXPECT_FLOAT_EQ(si.afterburner_fuel_capacity, 30.0f);
	EXPECT_EQ(si.cmeasure_max, 4);
	EXPECT_EQ(si.score, -3);
	EXPECT_FLOAT_EQ(si.power_output, 7.0f);
	// The species was taken from Lance, whose index was left at its default of 0, so Arrow changes
	// from Keshari to Terran.
	EXPECT_EQ(si.species, 0);
	EXPECT_EQ(si.class_type, 1);
	EXPECT_EQ(si.cockpit_model_num, -1);
	EXPECT_FLOAT_EQ(si.max_hull_strength, 0.0f);

	// Works as it does for weapons: another name sets the display flag, and the class's own name
	// takes it away again.
	ASSERT_TRUE(run("sc.AltName = 'Dart'"));
	EXPECT_TRUE(si.flags[Ship::Info_Flags::Has_display_name]);
	ASSERT_TRUE(run("sc.AltName = sc.Name"));
	EXPECT_EQ(str("sc.AltName"), "");
	EXPECT_FALSE(si.flags[Ship::Info_Flags::Has_display_name]);

	struct Write {
		const char* code;
		const char* message;
	};
	const Write writes[] = {
		{"sc.VelocityString = 'x'", "Setting Velocity is not supported"},
		{"sc.numPrimaryBanks = 1", "Setting number of banks is not supported"},
		{"sc.defaultPrimaries = 1", "This property is read only."},
		{"sc.defaultPrimaries[1] = tb.WeaponClasses[2]", "This property is read only."},
		{"sc.VelocityMax = ba.createVector(1, 2, 3)", "Setting VelocityMax is not supported"},
		{"sc.RotationalVelocityDamping = 1", "Setting RotationalVelocityDamping is not supported"},
		{"sc.CockpitDisplays = sc.CockpitDisplays", "Attempted to use incomplete feature: Cockpit display "
		                                            "information copy"},
		{"sc.ShieldHitpointsMax = 1", "Setting Shield Max Hitpoints is not supported"},
	};
	// Each row has to run without a script error and report once, including the writes into the
	// bank list and the cockpit displays.
	for (const auto& w : writes) {
		errors.clear();
		EXPECT_TRUE(run(w.code)) << w.code;
		EXPECT_EQ(reported(w.message), 1) << w.code;
	}
	// Two of the rows tried to replace the default primaries; the first bank still holds weapon 0.
	EXPECT_EQ(Ship_info[0].primary_bank_weapons[0], 0);
}

TEST_F(ScriptClassesTest, ShipClassTechRoomFlagsFollowThePilot)
{
	player pilot;
	// A multiplayer pilot makes the tech room property work on the separate multiplayer flag.
	// Arrow gets that one alone.
	pilot.flags = PLAYER_FLAGS_IS_MULTI;
	Player = &pilot;
	Ship_info[1].flags.set(Ship::Info_Flags::In_tech_database);
	ASSERT_TRUE(run("a = tb.ShipClasses[1] b = tb.ShipClasses[2] a.InTechDatabase = true"));
	EXPECT_TRUE(Ship_info[0].flags[Ship::Info_Flags::In_tech_database_m]);
	EXPECT_FALSE(Ship_info[0].flags[Ship::Info_Flags::In_tech_database]);
	// Lance has the single-player flag alone: isInTechroom() accepts either flag and says true,
	// while the property looks at the multiplayer one and says false.
	check({{"a:isInTechroom()", "true"}, {"b:isInTechroom()", "true"}, {"b.InTechDatabase", "false"}});
	// Without a pilot there is nothing to choose the flag by, and both answers become false even
	// though the flags are still set. It also detaches Player from the local pilot before that
	// goes out of scope.
	Player = nullptr;
	check({{"a:isInTechroom()", "false"}, {"a.InTechDatabase", "false"}});
	ASSERT_TRUE(run("a.AllowedInCampaign = true b.AllowedInCampaign = true b.AllowedInCampaign = false"));
	EXPECT_EQ(Campaign.ships_allowed, (TQX_set<int>{0}));
}

// With the nil setting, an invalid handle's members and any invalid handle they return give nil.
TEST_F(ScriptClassesTest, InvalidHandlesUnderTheNilSetting)
{
	// Engine index 3 is one past the three ship classes and corresponds to script position 4.
	ade_set_args(L, "o", get_l_Shipclass()->Set(3));
	lua_setglobal(L, "dead");
	const std::pair<const char*, const char*> cases[] = {
		{"tostring(dead)", ""},        {"dead.Name", ""},          {"dead:getShipClassIndex()", "-1"},
		{"dead.Model:isValid()", "false"}, {"dead.Species:isValid()", "false"}, {"dead.numPrimaryBanks", "nil"},
		{"dead:isModelLoaded()", "false"}, {"dead == tb.ShipClasses[4]", "false"},
	};
	for (const auto& [expr, want] : cases) {
		EXPECT_EQ(str(expr), want) << expr;
	}
	// The setting replaces invalid objects and empty texts with nil, but getShipClassIndex() keeps
	// its -1. Handles that are valid are not affected.
	Lua_API_returns_nil_instead_of_invalid_object = true;
	check({{"dead.Name", "nil"},
	       {"dead.Species", "nil"},
	       {"dead.Model", "nil"},
	       {"dead:getShipClassIndex()", "-1"},
	       {"tb.ShipClasses[0]", "nil"},
	       {"tb.WeaponClasses[9]", "nil"},
	       {"tb.ShipClasses[1].Name", "Arrow"},
	       {"tb.ShipClasses[3].CountermeasureClass", "nil"}});
}

// ---- Tables library ---------------------------------------------------------------------------------

TEST_F(ScriptClassesTest, TablesLookups)
{
	// A text key is tried as a name first and then read for a leading number, so ' 3' and '3rd'
	// both reach position 3. A number too large for a table index gives an invalid handle. Decal
	// names differ from the other tables in being matched by case, and a fractional position such
	// as 1.9 is cut to 1.
	const std::pair<const char*, const char*> cases[] = {
		{"tb.ShipClasses[3]:getShipClassIndex()", "3"},
		{"tb.ShipClasses['3']:getShipClassIndex()", "3"},
		{"tb.ShipClasses[' 3']:getShipClassIndex()", "3"},
		{"tb.ShipClasses['3rd']:getShipClassIndex()", "3"},
		{"tb.ShipClasses[0]:isValid()", "false"},
		{"tb.ShipClasses[4]:isValid()", "false"},
		{"tb.ShipClasses['99999999999']:isValid()", "false"},
		{"tb.ShipClasses['nothing']:isValid()", "false"},
		{"#tb.ShipClasses", "3"},
		{"#tb.ShipTypes", "2"},
		{"tb.WeaponClasses[5]:isValid()", "false"},
		{"tb.WeaponClasses[5]:getWeaponClassIndex()", "-1"},
		{"tb.WeaponClasses[0]:isValid()", "false"},
		{"tb.WeaponClasses['beam'].Name", "Beam"},
		{"tb.PropClasses['buoy'].Name", "Buoy"},
		{"#tb.PropClasses", "2"},
		{"tb.DecalDefinitions['Scorch'].Name", "Scorch"},
		{"tb.DecalDefinitions['scorch']:isValid()", "false"},
		{"#tb.DecalDefinitions", "1"},
		{"tb.FireballClasses['Boom'].Filename", "boom_a"},
		{"tb.IntelEntries[2].Name", "Pirates"},
		{"tb.SimulatedSpeechOverrides[1.9]", "beep"},
		{"tb.SimulatedSpeechOverrides[0]", ""},
		{"tb.SimulatedSpeechOverrides[3]", ""},
		{"#tb.SimulatedSpeechOverrides", "2"},
		{"tb.ParticleEffects['']:isValid()", "false"},
		{"Tables == tb", "true"},
	};
	for (const auto& [expr, want] : cases) {
		EXPECT_EQ(str(expr), want) << expr;
	}

	// A class named like a number is found by that name before the position.
	strcpy(Ship_info[1].name, "1");
	// The name was written directly into the table, so the index must be rebuilt before a lookup
	// can find "1".
	ship_build_name_index();
	EXPECT_EQ(str("tb.ShipClasses['1']:getShipClassIndex()"), "2");

	// Assigning through a sub-library changes nothing.
	ASSERT_TRUE(run("tb.ShipClasses[1] = tb.ShipClasses[3]"));
	EXPECT_EQ(std::string(Ship_info[0].name), "Arrow");

	// The decal option takes only a boolean.
	ASSERT_TRUE(run("tb.DecalOptionActive = 1"));
	EXPECT_TRUE(decals::Decal_option_active);
	ASSERT_TRUE(run("tb.DecalOptionActive = false"));
	EXPECT_FALSE(decals::Decal_option_active);

	// Before the tables are read the guarded lists are empty; decals and team colours are not guarded.
	Ships_inited = Weapons_inited = false;
	check({{"#tb.ShipClasses", "0"},
	       {"tb.ShipClasses[1]:isValid()", "false"},
	       {"#tb.WeaponClasses", "0"},
	       {"#tb.DecalDefinitions", "1"},
	       {"#tb.TeamColors", "3"}});
}

// A handle keeps its index: when a re-read table loses the entry, the handle turns invalid.
TEST_F(ScriptClassesTest, HandlesOutliveShrunkTables)
{
	ASSERT_TRUE(run("sc = tb.ShipClasses[3] wc = tb.WeaponClasses[4] pc = tb.PropClasses[2] "
	                "ie = tb.IntelEntries[2] fb = tb.FireballClasses[1] dd = tb.DecalDefinitions[1]"));
	// Each table loses the entry its handle points at. The ship handle holds index 2, for example,
	// which is one past the end once two classes remain.
	Ship_info.resize(2);
	Weapon_info.resize(2);
	Prop_info.resize(1);
	Intel_info.resize(1);
	Fireball_info.clear();
	decals::DecalDefinitions.clear();
	// Each handle must notice this by checking its index against the present size. Numbers then
	// answer -1 and texts answer empty, with no read past the table.
	check({{"sc:isValid()", "false"},
	       {"tostring(sc)", ""},
	       {"sc:getShipClassIndex()", "-1"},
	       {"wc:isValid()", "false"},
	       {"pc:getPropClassIndex()", "-1"},
	       {"tostring(pc)", ""},
	       {"ie:getIntelEntryIndex()", "-1"},
	       {"fb:getTableIndex()", "-1"},
	       {"fb.NumberFrames", "-1"},
	       {"dd.Name", ""}});
}

TEST_F(ScriptClassesTest, PropFireballIntelAndDecalMembers)
{
	Prop_info[0].custom_data["mass"] = "heavy";
	// Three of these writes are refused, each with its own message, and the script still reaches
	// the intel entry's writes at the end. Those are stored: the name cut to 31 characters, the
	// description in full.
	ASSERT_TRUE(run("pc = tb.PropClasses[1] fb = tb.FireballClasses[1] ie = tb.IntelEntries[1] "
	                "dd = tb.DecalDefinitions[1] pc.Name = 'x' fb.FPS = 3 dd.Name = 'y' "
	                "ie.Name = '" + Long40 + "' ie.Description = '" + Long40 + "' ie.InTechDatabase = true"));
	EXPECT_EQ(reported("Setting prop class name is not supported"), 1);
	EXPECT_EQ(reported("This property is read-only"), 1);
	EXPECT_EQ(reported("Setting the decal definition name is not implemented"), 1);
	EXPECT_EQ(std::string(Intel_info[0].name), std::string(31, 'x'));
	EXPECT_EQ(Intel_info[0].desc, Long40);
	EXPECT_EQ(Intel_info[0].flags & 1, 1);
	// Joined without separators, the fireball's name, its 24 frames and its rate of 30 read
	// "Boom2430", which also shows that the refused write to FPS changed nothing.
	check({{"pc.Name", "Crate"},
	       {"pc.CustomData['mass']", "heavy"},
	       {"#pc.CustomStrings", "0"},
	       {"pc:hasCustomStrings()", "false"},
	       {"pc.Model:isValid()", "false"},
	       {"pc == tb.PropClasses['crate']", "true"},
	       {"fb.UniqueID .. fb.NumberFrames .. fb.FPS", "Boom2430"},
	       {"tostring(ie) == ie.Name", "true"},
	       {"tb.IntelEntries[2].CustomData.k", "v"},
	       {"tb.IntelEntries[2]:hasCustomData()", "true"},
	       {"tostring(dd)", "Scorch"}});
	// Index 5 is outside the two entries, so the handle is invalid from the start.
	ade_set_args(L, "o", get_l_Intelentry()->Set(5));
	lua_setglobal(L, "gone");
	// An invalid entry's custom data is the empty text, not a table.
	EXPECT_EQ(str("type(gone.CustomData)"), "string");
	// A drawing with a reversed rectangle or without its orientation draws nothing.
	check({{"pc:renderTechModel(10, 10, 9, 20)", "false"}, {"pc:renderTechModel2(0, 0, 10, 10)", "false"}});
}

// The values the mission language hands to script operators are the class types themselves.
TEST_F(ScriptClassesTest, OperatorArgumentsAreClassHandles)
{
	// These functions take engine indexes, so 1 is Lance, the second class. The invalid handle
	// comes last on purpose, because the check after the loop still uses the value it left in arg.
	const std::pair<luacpp::LuaValue, const char*> values[] = {
		{shipclass_handle_value(L, 1), "Lance"},
		{weaponclass_handle_value(L, 2), "Beam"},
		{team_handle_value(L, 1), "Hostile"},
		{propclass_handle_value(L, 0), "Crate"},
		{shipclass_handle_value(L, -1), ""},
	};
	for (const auto& [v, name] : values) {
		v.pushValue(L);
		lua_setglobal(L, "arg");
		EXPECT_EQ(str("arg.Name"), name);
	}
	EXPECT_EQ(str("arg:isValid()"), "false");
}

// ---- Models and decals on a ship ----------------------------------------------------------------------------

class ScriptClassModelsTest : public ScriptClassesTest {
  protected:
	// The base runs first because it fills the class tables written to below. The model files must
	// be on disk before they are loaded, and the file and bitmap systems must be running by then.
	void SetUp() override
	{
		ScriptClassesTest::SetUp();
		std::filesystem::create_directories(folder.file("data/models"));
		for (const char* name : {"hull.qmf", "other.qmf"}) {
			// Both files have identical contents. Two names are enough to get two model numbers,
			// which the decal test needs to tell the host's model from another.
			const auto bytes = qmf::write(qmf::single(qmf::box(10.0f)));
			test::TempConfigFolder::write(folder.file(std::string("data/models/") + name),
			                              std::string(bytes.begin(), bytes.end()));
		}
		ASSERT_EQ(cfile_init(nullptr), 0);
		bmpman = std::make_unique<bmtest::ScopedBmpman>();
		model_free_all();
		hull = model_load("hull.qmf", nullptr, ErrorType::WARNING);
		other = model_load("other.qmf", nullptr, ErrorType::WARNING);
		ASSERT_GE(hull, 0);
		ASSERT_GE(other, 0);
		ASSERT_NE(hull, other);
		obj_init();
		// Ties the pieces together: class 0 uses the hull model, Ships[0] is of class 0, and the
		// object and the ship refer to each other through instance 0 and objnum.
		Ship_info[0].model_num = hull;
		Ships[0] = ship();
		Ships[0].ship_info_index = 0;
		ship_obj = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {}, true);
		Ships[0].objnum = ship_obj;
		decals::Decal_system_active = true;
		decals::active_decals.clear();
		ade_set_args(L, "o", get_l_Ship()->Set(object_h(&Objects[ship_obj])));
		lua_setglobal(L, "host");
		// Both submodel handles use number 0 and differ in their model alone, so a check that
		// compared just the number would confuse them.
		ade_set_args(L, "o", get_l_Submodel()->Set(submodel_h(model_get(hull), 0)));
		lua_setglobal(L, "own");
		ade_set_args(L, "o", get_l_Submodel()->Set(submodel_h(model_get(other), 0)));
		lua_setglobal(L, "foreign");
	}
	void TearDown() override
	{
		// Undoes the setup from the inside out: decals and objects go before the models they use,
		// the models before the bitmap manager, and the base last, because it gives the class
		// tables back.
		decals::active_decals.clear();
		obj_delete_all();
		Ships[0] = ship();
		model_free_all();
		bmpman.reset();
		cfile_close();
		ScriptClassesTest::TearDown();
	}
	test::TempConfigFolder folder;
	std::unique_ptr<bmtest::ScopedBmpman> bmpman;
	int hull = -1;
	int other = -1;
	int ship_obj = -1;
};

TEST_F(ScriptClassModelsTest, CreateTakesOnlyTheHostsOwnSubmodels)
{
	ASSERT_TRUE(run("dd = tb.DecalDefinitions['Scorch'] dd:create(2, 2, 0, 5, host, own) dd:create(2, 2, 2, 2, host, own)"));
	ASSERT_EQ(decals::active_decals.size(), 2u);
	EXPECT_FLOAT_EQ(decals::active_decals[0].lifetime, -1.0f) << "a lifetime of 0 never expires";
	EXPECT_FLOAT_EQ(decals::active_decals[1].lifetime, 2.0f);
	// Another model's submodel number says nothing about the host's submodels.
	ASSERT_TRUE(run("dd:create(2, 2, 1, 1, host, foreign)"));
	EXPECT_EQ(decals::active_decals.size(), 2u);
	// With the decal option off, even the call that worked before adds nothing.
	decals::Decal_option_active = false;
	ASSERT_TRUE(run("dd:create(2, 2, 1, 1, host, own)"));
	EXPECT_EQ(decals::active_decals.size(), 2u);
}

// A model file a script asks for that is not there is a warning and false, never the end of the game.
TEST_F(ScriptClassModelsTest, ModelLoadsFromScriptsWarnInsteadOfEnding)
{
	strcpy(Ship_info[1].qmf_file, "hull.qmf");
	strcpy(Ship_info[2].qmf_file, "missing.qmf");
	Prop_info[1].qmf_file = "missing.qmf";
	// The first row loads the model and the second then finds it valid, so their order counts.
	check({{"tb.ShipClasses[2]:isModelLoaded(true)", "true"},
	       {"tb.ShipClasses[2].Model:isValid()", "true"},
	       {"tb.ShipClasses[3]:isModelLoaded(true)", "false"},
	       {"tb.PropClasses[2]:isModelLoaded(true)", "false"}});
	EXPECT_EQ(Ship_info[2].model_num, -1);
	// One warning for the ship class and one for the prop class; the class whose file exists adds
	// none.
	EXPECT_EQ(warnings.size(), 2u);
}

// ---- Network forms ----------------------------------------------------------------------------------

TEST_F(ScriptClassesTest, NetworkFormsAreFourCheckedBytes)
{
	const size_t types[] = {get_l_Shipclass()->GetIdx(),   get_l_Weaponclass()->GetIdx(), get_l_Shiptype()->GetIdx(),
	                        get_l_Species()->GetIdx(),     get_l_Team()->GetIdx(),        get_l_TeamColor()->GetIdx(),
	                        get_l_WingFormation()->GetIdx(), get_l_Propclass()->GetIdx(),  get_l_Fireballclass()->GetIdx(),
	                        get_l_Intelentry()->GetIdx(),  get_l_DecalDefinitionclass()->GetIdx(),
	                        get_l_Default_Primary()->GetIdx()};
	// The same ship class value with index 0 serves every type here, since each form is one
	// four-byte index. The expected size catches a type that starts to write anything else.
	for (const size_t t : types) {
		const ade_table_entry& e = internal::getTableEntry(t);
		ASSERT_EQ(e.Size, 4u) << e.Name;
		ade_set_args(L, "o", get_l_Shipclass()->Set(0));
		ubyte packet[8] = {};
		int size = 0;
		luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
		lua_pop(L, 1);
		e.Serializer(L, e, v, packet, size);
		EXPECT_EQ(size, 4) << e.Name;
		// Tells the reader how many bytes the packet holds. It has to stay in scope for both reads
		// below.
		const net_packet_scope scope(4);
		int offset = 0;
		// -5 is neither a valid index nor the invalid marker, so a reader that left the value
		// untouched would be noticed.
		int got = -5;
		e.Deserializer(L, e, reinterpret_cast<char*>(&got), packet, offset);
		EXPECT_EQ(got, 0) << e.Name;
		EXPECT_EQ(offset, 4) << e.Name;
		// An index outside the table arrives as the invalid handle.
		const ubyte far[4] = {0x40, 0, 0, 0};
		memcpy(packet, far, 4);
		offset = 0;
		e.Deserializer(L, e, reinterpret_cast<char*>(&got), packet, offset);
		EXPECT_EQ(got, -1) << e.Name;
	}

	// Random lengths and bytes: the reader never passes the packet's end, and never keeps an index
	// its table does not have.
	const ade_table_entry& sc = internal::getTableEntry(get_l_Shipclass()->GetIdx());
	// A fixed seed makes the run repeatable, so a failing round can be reproduced.
	std::mt19937 rng(77);
	int refused = 0;
	for (int round = 0; round < 2000; ++round) {
		ubyte packet[16];
		for (auto& b : packet) {
			// About a quarter of the bytes are drawn from 0 to 3, which makes small indexes
			// likelier than evenly spread bytes would.
			b = static_cast<ubyte>(rng() % 4 == 0 ? rng() % 4 : rng());
		}
		// Lengths run from 0 to 8 and offsets from 0 to 5, so reading may begin past the end. Four
		// bytes fit in 15 of the 54 combinations, for example length 8 with offset 4.
		const int length = static_cast<int>(rng() % 9);
		const net_packet_scope scope(length);
		int offset = static_cast<int>(rng() % 6);
		const int start = offset;
		int got = -5;
		// Two outcomes are allowed: a value that is -1 or one of the three classes, with the
		// offset still inside the packet, or an exception that leaves the offset where it was.
		try {
			sc.Deserializer(L, sc, reinterpret_cast<char*>(&got), packet, offset);
			EXPECT_LE(offset, length);
			EXPECT_TRUE(got == -1 || (got >= 0 && got < 3)) << got;
		} catch (const lua_net_exception&) {
			++refused;
			EXPECT_EQ(offset, start);
		}
	}
	// With 39 of 54 combinations too short, roughly 1400 of the 2000 rounds should be refused. The
	// low limit just proves that the refusing path was exercised.
	EXPECT_GT(refused, 100);
}

} // namespace
