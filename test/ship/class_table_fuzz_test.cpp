/*
 * Loads randomly damaged armor, type, weapon and ship tables through the normal start-up order and
 * checks what is left in the class tables afterwards. Each round takes well-formed base texts,
 * lets mutate() spoil one main table and the modular ship table, writes them with table() and
 * calls load_all(). A load may finish or end in a DialogException; either way Ship_info and
 * Weapon_info must keep their bounds. The tables are globals, so reset_tables() has to come before
 * each load and stop() after it.
 */
#include "class_tables_fixture.h"

#include <cstdio>
#include <random>

#include "bmpman/bitmap_fixture.h"
#include "osapi/dialogs.h"

namespace {

// Defines the armor "Plate" and the damage type "Laser" that the weapon and ship texts refer to,
// so damage here can also break a reference made from another table.
const char* const Base_armor =
    "#Armor Type\n$Name: Plate\n$Damage Type: Laser\n+Calculation: multiplicative\n+Value: 0.5\n"
    "+Calculation: load\n+Stored Value: 9\n+Shield Piercing Percentage: 0.3\n"
    "+Difficulty Scale Type: last\n$Flags: ( \"ignore subsystem armor\" )\n#End\n";

// The group "Small" is defined ahead of the Fighter type that uses it, and the ship text names it
// again. Cruiser has an empty $AI: block, which covers a section header with nothing under it.
const char* const Base_types =
    "#Target Priorities\n$Name: Small\n+Object Type: ship\n+Ship Class Flags: ( \"fighter\" )\n"
    "+Weapon Class Flags: ( \"bomb\" \"Cycle\" )\n#End\n"
    "#Ship Types\n$Name: Fighter\n$Target Priority Groups: ( \"Small\" )\n+Override\n"
    "$Counts for Alone: YES\n$Fog:\n+Start dist: 10\n$AI:\n+Actively Pursues: ( \"fighter\" )\n"
    "$Skip Death Roll Percent Chance: 20\n$Name: Cruiser\n$AI:\n#End\n";

// Several values are out of step before any mutation: Lifetime Max 0.5 lies below Lifetime Min 1,
// Burst Shots is 0 and Burst Delay is -4. Laser spawns Missile and Missile spawns Laser, so one of
// the two references points forward to a weapon not yet read, and together they form a cycle. The
// closing precedence list is needed by the ship tables.
const char* const Base_weapons =
    "#Primary Weapons\n$Name: Laser\n$Subtype: Primary\n+Description:\nA bolt.\n$end_multi_text\n@Laser Bitmap: bolt\n"
    "@Laser Color: 250, 0, 0\n$Velocity: 450\n$Fire Wait: 0.2\n+Max Delay: 1\n$Damage: 15\n$Damage Type: Laser\n"
    "$Lifetime Min: 1\n$Lifetime Max: 0.5\n$Flags: ( \"spawn Missile,2\" \"player allowed\" )\n"
    "$Trail:\n+Max Life: 1\n+Bitmap: streak\n+Bitmap Stretch: 0\n$Icon: iconlaser\n$Impact Explosion: none\n"
    "$Conditional Impact:\n+Armor Type: Plate\n+Min Angle Threshold: 10\n+Effect Name: none\n"
    "$Muzzleflash: flash\n#End\n"
    "#Secondary Weapons\n$Name: Missile\n$Homing: YES\n+Type: ASPECT\n+Lock FOV: 40\n+IFFs: ( \"Hostile\" )\n"
    "$Swarm: 3\n+SwarmWait: 0.1\n$MineInfo:\n+Sensors Range: 10\n$Shockwave damage: 5\n$Outer Radius: 2\n"
    "$Flags: ( \"bomb\" \"emp\" \"spawn Laser,3\" )\n+override\n$EMP Intensity: 40\n$Vampiric Healing Factor: -1\n"
    "$Electronics:\n+New Style:\n+Lifetime: 500\n$Spawn Angle: 20\n$Spawn Interval: 0.5\n+Delay: 9\n"
    "$Spawn Chance: 3\n$Countermeasure:\n+Launch Speed: -1\n+Use Fire Wait\n"
    "+Failure Launch Delay Multiplier for AI: 0\n$Pspew:\n+Index: 3\n+Type: SPARKLER\n+Count: 0\n+Time: -5\n"
    "+Rotation Rate: 0\n$Pspew:\n+Type: HELIX\n+Rotation Rate: 0\n$FOF: 3\n+FOF Spread Rate: 1\n"
    "+FOF Reset Rate: 2\n+Max FOF: 1\n$Firing Pattern: cycle reverse\n$Transparent:\n+Alpha: 3\n+Alpha Min: -2\n"
    "$Burst Shots: 0\n$Burst Delay: -4\n$substitute: Laser\n+period: 7\n$substitute: Laser\n+index: 12\n"
    "$Custom Strings\n$Name: k\n+Value: v\n+String: text\n$end_multi_text\n$end_custom_strings\n#End\n"
    "#Beam Weapons\n$Name: Ray\n$Flags: ( \"beam\" )\n$BeamInfo:\n+Type: 3\n+Life: 1\n+PCount: 3\n"
    "+Miss Factor: 1 2\n+ShrinkFactor: 2\n+Beam Flash Radius: 4\n$Type 5 Beam Options:\n+End Position: CENTER\n"
    "+Burst Rotation Pattern: ( 10 20 )\n+Per Burst Rotation: 400\n+Beam Flags: ( \"track own texture tiling\" )\n"
    "$Section:\n+Index: 2\n+Width: 1\n+Texture: beam\n+Flicker: 3\n$Section:\n+remove\n#End\n"
    "#Countermeasures\n$Name: Flare\n#End\n$Player Weapon Precedence: ( \"Laser\" \"Missile\" )\n";

// Serves as both ships.tbl and the source of z-shp.tbm, so the modular table repeats names that
// the main table defines. It also holds awkward input of its own: debris Max Speed 20 under Min
// Speed 30, a colour of 999 -1 3, an unknown flag "bogus", and a class that uses another class as
// its template.
const char* const Base_ships =
    "#Default Player Ship\n$Name: Viper\n#End\n"
    "#Engine Wash Info\n$Name: Big\n$Angle: 20\n#End\n"
    "#Ship Templates\n$Template: Base\n$Hitpoints: 300\n#End\n"
    "#Ship Classes\n$Name: Viper\n+Use Template: Base\n$Species: Terran\n$QMF file: viper.qmf\n"
    "$Detail distance: ( 0 100 )\n$Collision LOD: 3\n$Impact:\n+Damage Type: Crush\n$Collision Physics:\n"
    "+Landing Max Angle: 40\n+Landing Max Descent Vel: 3\n$Gravity Const: 1\n$Debris:\n+Min Speed: 30\n"
    "+Max Speed: 20\n+Lightning Arc Percent: 150\n$Max Velocity: 10, 10, 80\n$Rotation Time: 1, 0, 2\n"
    "$Warpin type: Hyperspace\n$Warpout time: 1.5\n$Expl Propagates: YES\n$Ship Splitting Particles:\n+Max particles: "
    "4\n"
    "$Allowed PBanks: ( \"Laser\" ) ( \"Laser\" )\n$Default PBanks: ( \"Laser\" )\n$Default SBanks: ( \"Missile\" )\n"
    "$SBank Capacity: ( 4 )\n$Shields: 100\n$Hitpoints: 250\n$Armor Type: Plate\n$Flags: ( \"fighter\" \"bogus\" )\n"
    "$Afterburner: YES\n+Aburn Fuel: 10\n$Countermeasure type: Flare\n$Ask Help Hull Percent: 0.5\n"
    "$AfterburnerSnd: 3\n$Closeup_zoom: 0\n$Model Icon Direction: nowhere\n$Briefing wing icon with cargo:\n"
    "+Regular: a\n+Fade: b\n+Highlight: c\n$Score: 5\n$Thruster Normal Flame: flame\n$Thruster Particles:\n$Thruster Particle Bitmap: spark\n"
    "$Min Radius: 1\n$Max Radius: 2\n$Min created: 1\n$Max created: 3\n$Variance: 0.5\n$Stealth\n"
    "$Trail:\n+Offset: 0, 0, -5\n+Start Width: 1\n+End Width: 0\n+Start Alpha: 1\n+End Alpha: 0\n+Max Life: 1\n"
    "+Spew Time: 60\n+Bitmap: trail\n$Thruster:\n+index: 0\n+Used for: ( \"Roll left\" \"Forward\" )\n"
    "+Normal: ( 0 0 -2 )\n+Length: 3\n$Glowpoint overrides: ( \"Blink:1-3,7\" \"Blink:*\" )\n"
    "$Ship IFF Colors:\n+Seen By: Friendly\n+When IFF Is: Nobody\n+As Color: ( 999 -1 3 )\n"
    "$Target Priority Groups: ( \"Small\" \"None\" )\n+Override\n$Piercing Damage Draw Limit: 50\n"
    "$Path Metadata: bay01\n+arrive speed multiplier: 2\n"
    "$Passive Lightning Arcs:\n+Submodel 1: a\n+Position 1: 0, 0, 0\n+Submodel 2: b\n+Position 2: 0, 1, 0\n"
    "+Duration: 1\n+Frequency: 2\n+Primary color 1: ( 10 20 300 )\n"
    "$Subsystem: Engine, 20, 2\n$Engine Wash: Big\n$Flags: ( \"no impact debris\" )\n"
    "$Subsystem: Radar\n"
    "$Name: Viper#Red\n+Use Ship as Template: Viper\n#End\n"
    "#Wing Formations\n$Name: Wedge\n( ( 1 0 0 ) ( 2 0 0 ) ( 3 0 0 ) ( 4 0 0 ) ( 5 0 0 ) )\n#End\n";

// Fragments that upset a parser more than random bytes do: section and field names out of place,
// unpaired quotes, brackets and comment marks, and numbers at the edge. 999999999999 does not fit
// a 32-bit int, and nan can slip through plain range comparisons.
const char* const Pieces[] = {"$Name:",
                              "$Subsystem:",
                              "#End",
                              "+remove",
                              "+nocreate",
                              "(",
                              ")",
                              "\"",
                              ",",
                              ";",
                              "/*",
                              "*/",
                              "-1",
                              "1e9",
                              "999999999999",
                              "0",
                              "YES",
                              "\n",
                              " ",
                              "$Flags:",
                              "+Type:",
                              "@",
                              "#Ship Classes\n",
                              "+Use Template:",
                              "$Homing: YES\n",
                              "\xff",
                              "nan",
                              ",,"};

// Deletes, duplicates or replaces a span, or inserts a piece of table syntax, at random.
std::string mutate(std::string text, std::mt19937& rng)
{
	std::uniform_int_distribution<int> ops(1, 6);
	const int n = ops(rng);
	// Stops early once the text is empty, because size() - 1 would wrap to a huge upper bound for
	// the position.
	for (int i = 0; i < n && !text.empty(); ++i) {
		std::uniform_int_distribution<size_t> at(0, text.size() - 1);
		std::uniform_int_distribution<size_t> len(1, 24);
		const size_t pos = at(rng);
		// Clamps the span to the end of the text: with 10 characters, position 8 and a drawn
		// length of 24, the span is 2.
		const size_t span = std::min(len(rng), text.size() - pos);
		switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
		case 0: text.erase(pos, span); break;
		// substr() makes a separate copy first, so inserting the text into itself is well defined.
		case 1: text.insert(pos, text.substr(pos, span)); break;
		// Draws from 1 to 255, leaving out 0, so no terminator lands in the middle of the text.
		// Values above 127 test bytes outside ASCII.
		case 2: text[pos] = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng)); break;
		// The distribution includes both ends, hence the size less one.
		default: text.insert(pos, Pieces[std::uniform_int_distribution<size_t>(0, std::size(Pieces) - 1)(rng)]); break;
		}
	}
	return text;
}

} // namespace

using ClassTableFuzz = ClassTablesTest;

TEST_F(ClassTableFuzz, MutatedTablesNeverCrashOrHang)
{
	// Reports go to the log in this run; their stderr copy would drown the test output.
	std::FILE* saved = stderr;
	// Assigning to stderr needs a C library where it is a plain variable, as in glibc. Test
	// failures still show, since googletest prints them to stdout.
	stderr = std::fopen("/dev/null", "w");
	std::vector<std::string> warnings;
	// The recorder keeps the address of a local vector, so it must be cleared before the test
	// returns.
	os::dialogs::set_warning_recorder(&warnings);
	// TearDown() sets this back to 0 for the tests that follow.
	Cmdline_noparseerrors = 1;

	bmtest::ScopedBmpman bmpman;
	// A fixed seed gives the same engine sequence on each run, so a failing round can be repeated
	// with the same standard library.
	std::mt19937 rng(20261227);
	int loaded = 0;
	for (int round = 0; round < 120; ++round) {
		reset_tables();
		// Takes the tables in turn: 120 rounds give each of the four main tables 30 damaged loads,
		// with the other three intact so that the load has a chance to get that far.
		const int victim = round % 4;
		// mutate() works on a copy of the base text, so damage does not pile up from round to
		// round.
		table("armor.tbl", victim == 0 ? mutate(Base_armor, rng) : Base_armor);
		table("objecttypes.tbl", victim == 1 ? mutate(Base_types, rng) : Base_types);
		table("weapons.tbl", victim == 2 ? mutate(Base_weapons, rng) : Base_weapons);
		table("ships.tbl", victim == 3 ? mutate(Base_ships, rng) : Base_ships);
		// Damaged in every round, whichever main table is the victim. In rounds where ships.tbl is
		// the victim too, the two get different damage because the generator has moved on.
		table("z-shp.tbm", mutate(Base_ships, rng));
		try {
			load_all();
			// Reached only when load_all() returns without throwing, so this counts complete
			// loads.
			++loaded;
		} catch (const os::dialogs::DialogException&) {
			// A fatal table error ends the load, as it ends the game for a player.
		}
		// Runs after aborted loads as well: entries read before the fatal error must already
		// satisfy these limits.
		for (const auto& si : Ship_info) {
			ASSERT_LE(si.n_subsystems, MAX_MODEL_SUBSYSTEMS);
			ASSERT_EQ(si.n_subsystems, static_cast<int>(si.subsystems.size()));
			// The base text has a Rotation Time of 0 on one axis, and the pieces include nan, so
			// an infinity or NaN here would mean that such input reached the rotation speeds.
			ASSERT_TRUE(std::isfinite(si.max_rotvel.xyz.x) && std::isfinite(si.max_rotvel.xyz.y) &&
			            std::isfinite(si.max_rotvel.xyz.z));
		}
		for (const auto& wi : Weapon_info) {
			// Whatever the damaged text says, each weapon must end up as one of these three
			// subtypes.
			ASSERT_TRUE(wi.subtype == WP_LASER || wi.subtype == WP_MISSILE || wi.subtype == WP_BEAM);
			ASSERT_LE(wi.num_spawn_weapons_defined, MAX_SPAWN_TYPES_PER_WEAPON);
		}
		// Both calls are outside the try block, so a round cut short by an exception is closed
		// down like any other before the next one starts.
		stop_parse();
		stop();
	}
	// Must happen while warnings still exists, since the recorder points at it.
	os::dialogs::set_warning_recorder(nullptr);
	std::fclose(stderr);
	stderr = saved;
	// Guards against an empty pass: if each load had ended in a fatal error, the checks above
	// might have seen hardly any entries.
	EXPECT_GT(loaded, 0);
	EXPECT_FALSE(warnings.empty());
}
