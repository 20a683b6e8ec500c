// Parse objects from the #Objects section, the tables they use, and ship creation from them.

#include "mission_fixture.h"

#include "hud/hudescort.h"
#include "parse/parse_fixture.h"
#include "weapon/weapon.h"

namespace missiontest {
namespace {

using MissionParseTest = MissionTest;

// Spliced into an object's keys to make that ship the player start. In the capacity test the dock
// and texture lines are appended to this same string.
const std::string Player = "+Flags: ( \"player-start\" )\n";

// Each value out of range is corrected while the object is read, so the parse object already holds
// the usable value and the test needs no ship to be created for Beta. The name keeps its "#foo"
// part for lookups, and only the display name is cut at the hash.
TEST_F(MissionParseTest, ReaderCorrectsValuesAndKeepsTheNameWhole)
{
	object_entry a = with({{"name", "Alpha 1#foo"}, {"keys", Player}});
	object_entry b = with({{"name", "Beta"}, {"location", "0, 0, 500"}, {"arrival", "Near Ship"}, {"arrival_cue", "( false )"}, {"keys", "+Flags: ( \"guardian\" \"bogus\" )\n+Escort Priority: 3\n+Assist Score Percentage: 1.5\n"}});
	// The arrival text carries its own following lines, so the distance, anchor and delay land
	// straight after the location. This assignment replaces the plain "Near Ship" given to with()
	// above.
	b.arrival = "Near Ship\n+Arrival Distance: 0\n$Arrival Anchor: Alpha 1#foo\n+Arrival Delay: 5";
	ASSERT_TRUE(load("m.vt2", mission_text(object_text(a) + object_text(b))));
	p_object* pa = mission_parse_get_parse_object("Alpha 1#foo");
	p_object* pb = mission_parse_get_parse_object("Beta");
	ASSERT_NE(pa, nullptr);
	ASSERT_NE(pb, nullptr);
	EXPECT_TRUE(pa->has_display_name());
	EXPECT_STREQ(pa->get_display_name(), "Alpha 1");
	// Worked values: a distance of 0 becomes 1, a delay of 5 is held negated as -5, and an assist
	// share of 1.5 is capped at 1. The guardian flag alone gives a threshold of 1.
	EXPECT_EQ(pb->arrival_distance, 1);
	EXPECT_EQ(pb->arrival_delay, -5);
	EXPECT_EQ(pb->escort_priority, 3);
	EXPECT_FLOAT_EQ(pb->assist_score_pct, 1.0f);
	EXPECT_EQ(pb->ship_guardian_threshold, 1);
	EXPECT_EQ(pb->arrival_anchor.value(), ship_registry_get_index("Alpha 1#foo")) << "anchors resolve after loading";
	EXPECT_EQ(warnings_containing("Arrival distance for ship Beta cannot be 0"), 1);
	EXPECT_EQ(warnings_containing("Unknown flag in parse object flags: bogus"), 1);
	EXPECT_EQ(live("Beta"), nullptr) << "its cue is false";
}

TEST_F(MissionParseTest, UnknownClassBecomesTheFirstAndCountsForTheQuestion)
{
	// The least popup answers "&No": the load stops on the question.
	test::ScopedPlayerMode player;
	EXPECT_FALSE(load("m.vt2", mission_text(object_text(with({{"cls", "Nonesuch"}, {"keys", Player}})))));
	// The object is still parsed with the substitute class. The count is what leads to the
	// question, whose answer makes load return false.
	EXPECT_EQ(Num_unknown_ship_classes, 1);
	EXPECT_TRUE(log_contains("has an invalid ship type (ships.tbl probably changed).  Making it type 0"));
	EXPECT_TRUE(log_contains("unable to find 1 ship class while loading"));
	EXPECT_TRUE(log_contains("the current mod is \"<retail default>\""));
}

// Both lists go one entry over their limit. The extra entry is dropped and the earlier ones stay,
// but the two limits report differently: textures raise a warning, docks only write to the debug
// log.
TEST_F(MissionParseTest, TablesStopAtCapacityWithAWarning)
{
	std::string textures = "$Texture Replace:\n";
	for (int i = 0; i < MAX_REPLACEMENT_TEXTURES + 1; ++i) {
		textures += "+old: a" + std::to_string(i) + ".png\n+new: b" + std::to_string(i) + "\n";
	}
	std::string docks;
	for (int i = 0; i < MAX_SHIPS_PER_DOCK_RECORDS + 1; ++i) {
		docks += "+Docked With: Nobody\n$Docker Point: p" + std::to_string(i) + "\n$Dockee Point: q\n";
	}
	// The debug log records only in a player's run, and the dock message is looked up there.
	test::ScopedPlayerMode player;
	// The result of load is not checked, since the dock partner "Nobody" is no ship of this
	// mission. What counts is what the tables hold after reading.
	load("m.vt2", mission_text(object_text(with({{"keys", Player + docks + textures}}))));
	const p_object* p = mission_parse_get_parse_object("Alpha 1");
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(p->replacement_textures.size(), static_cast<size_t>(MAX_REPLACEMENT_TEXTURES));
	EXPECT_STREQ(p->replacement_textures[0].old_texture, "a0") << "extensions are cut";
	EXPECT_EQ(warnings_containing("Too many replacement textures specified for ship 'Alpha 1'!"), 1);
	EXPECT_EQ(Total_initially_docked, MAX_SHIPS_PER_DOCK_RECORDS);
	EXPECT_TRUE(log_contains("Too many initially docked instances; skipping...\n"));
}

// Status entries are matched by name. "Pilot" stands for the ship itself and carries its weapon
// state, while the other names pick subsystems of the class.
TEST_F(MissionParseTest, SubsystemDamageAndAmmunitionFollowTheStatusEntries)
{
	// Ammunition is a percentage of what the bank holds, and the bank holds its capacity divided
	// by the weapon's cargo size: 300 / 2 = 150 rounds, of which 50% is 75.
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Ballistic);
	Weapon_info[0].cargo_size = 2.0f;
	Ship_info[0].primary_bank_ammo_capacity[0] = 300;
	// The subsystems must be on the class before the load, because the ship is created from it
	// during the load.
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "Engine", 100.0f);
	add_subsystem(Ship_info[0], SUBSYSTEM_SENSORS, "Sensors", 100.0f);
	const std::string status = "+Subsystem: Pilot\n+Pbank Ammo: ( 50 )\n"
	                           "+Subsystem: Engine\n$Damage: 99.6\n"
	                           "+Subsystem: Sensors\n$Damage: 99.4\n";
	ASSERT_TRUE(load("m.vt2", mission_text(object_text(with({{"before_arrival", status}, {"keys", Player}})))));
	ship* shipp = live("Alpha 1");
	ASSERT_NE(shipp, nullptr);
	EXPECT_EQ(shipp->weapons.primary_bank_ammo[0], 75);
	const ship_subsys* engine = ship_get_subsys(shipp, "Engine");
	const ship_subsys* sensors = ship_get_subsys(shipp, "Sensors");
	ASSERT_NE(engine, nullptr);
	ASSERT_NE(sensors, nullptr);
	// Damage is the percentage lost. Of 100 hits, 99.6 would leave 0.4, which ends as exactly 0
	// and so destroyed, while 99.4 leaves 0.6 and is kept.
	EXPECT_EQ(engine->current_hits, 0.0f);
	EXPECT_NEAR(sensors->current_hits, 0.6f, 1e-3f);
}

TEST_F(MissionParseTest, ParseObjectTablesStoreAndLookUp)
{
	// A special anchor is a base value plus the team's index, with a further offset when only
	// players count. The text matches without case, and "enemy" stands for the Hostile team.
	EXPECT_EQ(get_special_anchor("<any friendly>").value(), ANCHOR_SPECIAL_ARRIVAL + iff_lookup("Friendly"));
	EXPECT_EQ(get_special_anchor("<ANY Friendly Player>").value(),
	          ANCHOR_SPECIAL_ARRIVAL + ANCHOR_SPECIAL_ARRIVAL_PLAYER + iff_lookup("Friendly"));
	EXPECT_EQ(get_special_anchor("<any enemy>").value(), ANCHOR_SPECIAL_ARRIVAL + iff_lookup("Hostile"));
	EXPECT_FALSE(get_special_anchor("<any nobody>").isValid());
	// A name that is no special anchor is kept as an index into the parse names, marked by a flag
	// bit. The upper-case spelling finds the same index, so those names also compare without case.
	EXPECT_EQ(get_anchor("<any nobody>").value(), ANCHOR_IS_PARSE_NAMES_INDEX | get_parse_name_index("<ANY NOBODY>"));

	// Emptying the table first makes each returned index equal the loop counter.
	mission_parse_reset_alt();
	for (int i = 0; i < MAX_ALT_TYPE_NAMES; ++i) {
		ASSERT_EQ(mission_parse_add_alt(("A" + std::to_string(i)).c_str()), i);
	}
	EXPECT_EQ(mission_parse_add_alt("one too many"), -1);
	EXPECT_EQ(mission_parse_lookup_alt("A7"), 7);
	EXPECT_EQ(mission_parse_lookup_alt("a7"), -1) << "case matters";
	mission_parse_reset_alt();
	// A single hash cuts the rest of the name, so "A#1" becomes "A". A doubled hash stands for a
	// literal one, so "A##1" becomes "A#1".
	mission_parse_add_alt("A#1");
	mission_parse_add_alt("A##1");
	mission_process_alt_types();
	EXPECT_STREQ(Mission_alt_types[0], "A");
	EXPECT_STREQ(Mission_alt_types[1], "A#1");

	// Two parse objects; a status entry inserted for the first moves the second's run up.
	Parse_objects.resize(2);
	// Both runs start at slot 0: the first object's is empty and the second's holds one entry,
	// "Engine". Inserting for the first takes slot 0, pushes "Engine" to slot 1 and raises the
	// second object's index to match. Without that raise the second object would read the first
	// one's entry.
	Parse_objects[0].subsys_index = 0;
	Parse_objects[1].subsys_index = allocate_subsys_status();
	Parse_objects[1].subsys_count = 1;
	strcpy_s(Subsys_status[0].name, "Engine");
	EXPECT_EQ(insert_subsys_status(&Parse_objects[0]), 0);
	EXPECT_EQ(Parse_objects[0].subsys_count, 1);
	EXPECT_EQ(Parse_objects[1].subsys_index, 1);
	EXPECT_STREQ(Subsys_status[1].name, "Engine");
	EXPECT_EQ(parse_get_subsys_status(&Parse_objects[1], "engine"), &Subsys_status[1]);
}

// A list that repeats an earlier one, ignoring case, returns the earlier index instead of using a
// new slot. The same names in another order make a new entry.
TEST_F(MissionParseTest, PathRestrictionsAreSharedOnlyInTheSameOrder)
{
	std::vector<int> got;
	for (const char* list : {"( \"a\" \"b\" )", "( \"A\" \"B\" )", "( \"b\" \"a\" )"}) {
		load_table_text(list, "paths.vt2");
		got.push_back(add_path_restriction());
	}
	EXPECT_EQ(got, (std::vector<int>{0, 0, 1}));
	os::dialogs::set_warning_recorder(&warnings);
	// Slots 0 and 1 are taken, so i from 2 to MAX_PATH_RESTRICTIONS - 1 fills the table, and the
	// last pass is the one too many that returns -1.
	for (int i = 2; i < MAX_PATH_RESTRICTIONS + 1; ++i) {
		load_table_text("( \"p" + std::to_string(i) + "\" )", "paths.vt2");
		got.push_back(add_path_restriction());
	}
	// The recorder holds a pointer to this fixture's vector, so it is taken off before the fixture
	// goes away.
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(got.back(), -1);
	EXPECT_EQ(warnings_containing("Maximum number of path restrictions reached"), 1);
}

// A ship that starts damaged shows sparks, one for each 5% of hull it lacks up to the ship's
// limit (3 for this class); a kamikaze keeps its damage; an escort arrival joins the escort list.
TEST_F(MissionParseTest, CreatedShipsCarrySparksKamikazeDamageAndTheirEscortEntry)
{
	const struct {
		const char* name;
		const char* hull;
		int sparks;
	} cases[] = {{"Whole", "100", 0}, {"Scratched", "90", 2}, {"Wrecked", "40", 3}};
	std::string objects = object_text(with({{"keys", Player}}));
	for (const auto& c : cases) {
		objects += object_text(with({{"name", c.name}, {"before_arrival", std::string("+Initial Hull: ") + c.hull + "\n"}}));
	}
	objects += object_text(with({{"name", "Diver"},
	                              {"keys", "+Flags: ( \"kamikaze\" )\n+Kamikaze Damage: 250\n"}}));
	objects += object_text(with({{"name", "Late"}, {"arrival_cue", "( has-time-elapsed 1 )"},
	                              {"keys", "+Flags: ( \"escort\" )\n"}}));
	ASSERT_TRUE(load("m.vt2", mission_text(objects)));
	for (const auto& c : cases) {
		ASSERT_NE(live(c.name), nullptr) << c.name;
		EXPECT_EQ(live(c.name)->num_sparks, c.sparks) << c.name;
	}
	ASSERT_NE(live("Diver"), nullptr);
	EXPECT_EQ(Ai_info[live("Diver")->ai_index].kamikaze_damage, 250);

	Game_mode |= GM_IN_MISSION;
	// The count before the arrival is also the list position the new escort takes, because it is
	// added at the end.
	const int listed = hud_escort_num_ships_on_list();
	// 1.5 seconds carries the clock past Late's one-second cue.
	frame(1500);
	ASSERT_NE(live("Late"), nullptr);
	ASSERT_EQ(hud_escort_num_ships_on_list(), listed + 1);
	EXPECT_EQ(hud_escort_return_objnum(listed), live("Late")->objnum);
	// The escort list is global, so the ship is taken off it again.
	hud_remove_ship_from_escort(live("Late")->objnum);
}

// Sharing goes by file name, not by picture: both files hold the same image, yet squad_b gets a
// texture of its own. A logo without a file leaves -1 and does not fail the load.
TEST_F(MissionParseTest, WingsOfOneSquadronShareOneInsigniaAndAMissingOneIsNone)
{
	const auto logo = imgtest::png(imgtest::image::solid(4, 4, 0x808080FFu), 3);
	bmtest::write_file(folder.file("data/maps/squad_a.png"), logo);
	bmtest::write_file(folder.file("data/maps/squad_b.png"), logo);
	std::string objects = object_text(with({{"keys", Player}}));
	std::string wings;
	const char* names[] = {"Beta", "Gamma", "Delta", "Eps"};
	const char* logos[] = {"squad_a", "SQUAD_A", "squad_b", "nowhere"};
	for (int i = 0; i < 4; ++i) {
		const std::string ship = std::string(names[i]) + " 1";
		// The cues are false, so no wing arrives, and the insignia are already there once loading
		// ends.
		objects += object_text(with({{"name", ship}, {"arrival_cue", "( false )"}}));
		wings += std::string("$Name: ") + names[i] + "\n+Squad Logo: " + logos[i] +
		         "\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n$Arrival Location: Hyperspace\n"
		         "$Arrival Cue: ( false )\n$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
		         "$Ships: ( \"" + ship + "\" )\n\n";
	}
	ASSERT_TRUE(load("m.vt2", mission_text(objects, wings)));
	ASSERT_EQ(Num_wings, 4);
	EXPECT_GE(Wings[0].wing_insignia_texture, 0);
	EXPECT_EQ(Wings[1].wing_insignia_texture, Wings[0].wing_insignia_texture) << "names compare without case";
	EXPECT_GE(Wings[2].wing_insignia_texture, 0);
	EXPECT_NE(Wings[2].wing_insignia_texture, Wings[0].wing_insignia_texture);
	EXPECT_EQ(Wings[3].wing_insignia_texture, -1);
}

TEST_F(MissionParseTest, ArrivalsInFrontAddTheTruncatedRadiiAndTheDistance)
{
	object* anchor = create(0, "Anchor");
	object* arriving = create(0, "Arriving", vm_vec_new(0, 0, -1000));
	// Each radius loses its fraction before the sum: 99 + 10 + 500 = 609, where the full radii
	// would give 610.6.
	anchor->radius = 99.9f;
	arriving->radius = 10.7f;
	const int reg = ship_registry_get_index("Anchor");
	vec3d pos;
	matrix orient;
	EXPECT_EQ(mission_set_arrival_location(anchor_t(reg), ArrivalLocation::IN_FRONT_OF_SHIP, 500, OBJ_INDEX(arriving),
	                                       0, &pos, &orient),
	          OBJ_INDEX(anchor));
	EXPECT_NEAR(vm_vec_dist(&pos, &anchor->pos), 609.0f, 1e-3f);
	EXPECT_GT(vm_vec_dot(&pos, &anchor->orient.vec.fvec), 0.0f) << "in front";
	vec3d to_anchor;
	vm_vec_normalized_dir(&to_anchor, &anchor->pos, &pos);
	EXPECT_NEAR(vm_vec_dot(&to_anchor, &orient.vec.fvec), 1.0f, 1e-4f) << "facing the anchor";

	os::dialogs::set_warning_recorder(&warnings);
	// A distance of 0 is replaced by 100 with a warning, so the ship stands at 99 + 10 + 100 =
	// 209. The null orientation asks for the position only.
	mission_set_arrival_location(anchor_t(reg), ArrivalLocation::NEAR_SHIP, 0, OBJ_INDEX(arriving), 0, &pos, nullptr);
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_NEAR(vm_vec_dist(&pos, &anchor->pos), 209.0f, 1e-3f);
	EXPECT_EQ(warnings_containing("Distance of 0 is invalid"), 1);
}

} // namespace
} // namespace missiontest
