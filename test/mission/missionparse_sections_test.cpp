// The #Props, #Background bitmaps and #Asteroid Fields sections of a mission file.

#include <cmath>

#include "asteroid/asteroid.h"
#include "globalincs/least_calls.h"
#include "mission/missionparse_sections.h"
#include "mission_fixture.h"
#include "nebula/neb.h"
#include "prop/prop.h"
#include "starfield/starfield.h"
#include "starfield/nebula.h"

namespace missiontest {
namespace {

// The mission with text in place of a section's header line and everything up to the next one.
std::string with_section(const std::string& header, const std::string& text)
{
	std::string m = mission_text(object_text(object_entry()));
	const size_t at = m.find(header);
	const size_t end = m.find("\n#", at + 1);
	// Stops just before the next section's '#', so text has to end with its own newline. The
	// section needs another one after it, since the search for the end looks for the next header.
	m.replace(at, end + 1 - at, text);
	return m;
}

std::string with_props(const std::string& props)
{
	std::string m = mission_text(object_text(object_entry()));
	// 7 is the length of "#Events", which is written back after the new section.
	m.replace(m.find("#Events"), 7, "#Props\n\n" + props + "\n#Events");
	return m;
}

// The whole section is replaced, so body has to supply each key the parser requires, the star
// count and ambient light included.
std::string with_background(const std::string& body)
{
	return with_section("#Background bitmaps", "#Background bitmaps\n\n" + body + "\n");
}

std::string with_asteroids(const std::string& body)
{
	std::string m = mission_text(object_text(object_entry()));
	// Takes the first "#End" in the text, which has to be the closing line. The search is
	// case-sensitive, so a section's "#end" does not match.
	m.replace(m.find("#End"), 4, "#Asteroid Fields\n\n" + body + "\n#End");
	return m;
}

class MissionSectionsTest : public MissionTest {
  protected:
	void TearDown() override
	{
		// Recording goes to calls, a member that dies with the fixture. Stopping it here covers a
		// test that a failed ASSERT left while recording was still on.
		least_calls::record(nullptr);
		Prop_info.clear();
		Asteroid_info.clear();
		Backgrounds.clear();
		MissionTest::TearDown();
	}
	std::vector<std::string> calls;
};

// None of the tests defines a class "Boulder", so this prop's class stays unresolved with or
// without a table.
const char* const Rock_prop = "$Name: Rock\n$Class: Boulder\n$Location: 10, 20, 30\n$Orientation:\n\t1, 0, 0,\n\t0, 1, 0,\n\t0, 0, 1\n";

TEST_F(MissionSectionsTest, PropsOfAnUnknownClassBecomeClassZeroOrAreDroppedWithoutATable)
{
	// The mission without props loads, so the failures below come from the added section.
	EXPECT_TRUE(load("m.vt2", mission_text(object_text(object_entry()))));
	EXPECT_TRUE(Parse_props.empty());

	// No prop table: the prop is left out, and the unresolved class fails the load by default.
	EXPECT_FALSE(load("m.vt2", with_props(Rock_prop)));
	EXPECT_TRUE(Parse_props.empty());
	EXPECT_EQ(Num_unknown_prop_classes, 1);
	EXPECT_TRUE(log_contains("MISSIONS: Prop \"Rock\" has an invalid prop type (props.tbl probably changed).  No props.tbl is loaded."));

	// One unnamed entry is enough to change the outcome: the load still fails, but the prop is
	// kept and points to class 0.
	Prop_info.resize(1);
	EXPECT_FALSE(load("m.vt2", with_props(std::string(Rock_prop) + "+Flags: ( \"no_collide\" \"shiny\" )\n+Layer: Rocks\n")));
	ASSERT_EQ(Parse_props.size(), 1u);
	const parsed_prop& p = Parse_props[0];
	EXPECT_STREQ(p.name, "Rock");
	EXPECT_EQ(p.prop_info_index, 0);
	EXPECT_FLOAT_EQ(p.position.xyz.z, 30.0f);
	// The "shiny" entry in the same list does not stop "no_collide" from being set.
	EXPECT_TRUE(p.flags[Mission::Parse_Object_Flags::OF_No_collide]);
	EXPECT_EQ(p.quim_layer, "Rocks");
	// Naming a layer on a prop also makes it known to the mission, and the lookup ignores case.
	EXPECT_TRUE(mission_has_layer_name(&The_mission, "rocks"));
	EXPECT_TRUE(log_contains("Prop will be added to the mission with type 0."));

	// Class 0 has no model here: the creation is tried with it and refused with a warning.
	warnings.clear();
	// The function is called directly and not through load(), so its warnings have to be recorded
	// by hand.
	os::dialogs::set_warning_recorder(&warnings);
	post_process_mission_props();
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("qmf file is not valid"), std::string::npos);
}

TEST_F(MissionSectionsTest, BackgroundsSunsAndBitmaps)
{
	// Two bitmap lists with the same sun angles, the first marked "corrected angles" and the
	// second not, so that the conversion of old angles shows as the difference between them.
	const std::string body = "$Num stars: 5000\n$Ambient light level: 0\n+Nebula: nebula02\n+Color: Gold\n+Pitch: 10\n"
	                         "$Bitmap List:\n+Flags: ( \"corrected angles\" )\n$Sun: SunWhite\n+Angles: 0.5 1.5 2.5\n+Scale: 2\n"
	                         "$Starbitmap: Planet\n+Angles: 0.1 0.2 0.3\n+ScaleX: 3\n+ScaleY: 4\n+DivX: 2\n+DivY: 5\n"
	                         "$Bitmap List:\n$Sun: SunRed\n+Angles: 0.5 1.5 2.5\n+Scale: 1\n+AngularSize: 120\n"
	                         "$Environment Map: envmap\n";
	least_calls::record(&calls);
	ASSERT_TRUE(load("m.vt2", with_background(body))) << (warnings.empty() ? "" : warnings[0]);
	least_calls::record(nullptr);
	// 5000 is cut down to 2000. The next test loads 1999, which stays as it is.
	EXPECT_EQ(Num_stars, 2000);
	// A level of 0 is replaced by this default, whereas the 255 in the next test is kept.
	EXPECT_EQ(The_mission.ambient_light_level, 0x787878);
	EXPECT_EQ(Nebula_index, 1);
	EXPECT_EQ(Mission_palette, 2);
	EXPECT_EQ(Nebula_pitch, 10);
	EXPECT_STREQ(The_mission.envmap_name, "envmap");
	// Each "$Bitmap List:" starts a background of its own.
	ASSERT_EQ(Backgrounds.size(), 2u);

	const starfield_list_entry& sun = Backgrounds[0].suns.at(0);
	EXPECT_STREQ(sun.filename, "SunWhite");
	EXPECT_FLOAT_EQ(sun.ang.b, 1.5f); // corrected angles stay as written
	// The single "+Scale:" key fills the vertical scale too, while the bitmap below has separate
	// keys for X and Y.
	EXPECT_FLOAT_EQ(sun.scale_y, 2.0f);
	const starfield_list_entry& bitmap = Backgrounds[0].bitmaps.at(0);
	EXPECT_EQ(bitmap.div_y, 5);
	EXPECT_FLOAT_EQ(bitmap.scale_x, 3.0f);

	// An old-convention sun is converted and loses its bank.
	const starfield_list_entry& old_sun = Backgrounds[1].suns.at(0);
	EXPECT_FLOAT_EQ(old_sun.ang.b, 0.0f);
	EXPECT_NE(old_sun.ang.p, 0.5f);
	// The file asks for 120, which is limited to 90.
	EXPECT_FLOAT_EQ(old_sun.angular_size, 90.0f);

	// The file gives the pitch in degrees and the mesh uses radians, so 10 becomes about 0.1745.
	EXPECT_NEAR(Nebula_pbh.p, 10.0f * PI / 180.0f, 1e-6f) << "the old nebula mesh takes the orientation";
	EXPECT_EQ(Cur_background, 1) << "no star table names the first one's sun, so the last is placed";
}

// Without a list header the sun still needs a place, so the parser puts it into one background it
// makes itself.
TEST_F(MissionSectionsTest, AFileWithoutABitmapListHoldsOneBackground)
{
	ASSERT_TRUE(load("m.vt2", with_background("$Num stars: 1999\n$Ambient light level: 255\n$Sun: SunWhite\n+Angles: 0 0 0\n+Scale: 1\n")));
	EXPECT_EQ(Num_stars, 1999);
	EXPECT_EQ(The_mission.ambient_light_level, 255);
	ASSERT_EQ(Backgrounds.size(), 1u);
	EXPECT_EQ(Backgrounds[0].suns.size(), 1u);
}

TEST_F(MissionSectionsTest, AnUnknownNebulaWarnsAndTheLoadGoesOn)
{
	EXPECT_TRUE(load("m.vt2", with_background("$Num stars: 10\n$Ambient light level: 1\n+Nebula: Nebula99\n+Color: Plaid\n")));
	EXPECT_EQ(warnings_containing("Unknown nebula Nebula99!"), 1);
	EXPECT_EQ(warnings_containing("Unknown nebula color Plaid!"), 1);
	// -1 means that no nebula was chosen, so the unknown name does not fall back to some entry of
	// the table.
	EXPECT_EQ(Nebula_index, -1);
}

TEST_F(MissionSectionsTest, AsteroidFields)
{
	// Three asteroid sizes at indices 0 to 2 and one debris entry at index 3, each with the
	// subtype "Brown". The cases depend on this split, as a valid number for one genre can be
	// invalid for the other.
	Asteroid_info.resize(4);
	const char* const names[] = {"Small", "Medium", "Large", "Junk"};
	for (int i = 0; i < 4; ++i) {
		strcpy_s(Asteroid_info[static_cast<size_t>(i)].name, names[i]);
		Asteroid_info[static_cast<size_t>(i)].type = i < 3 ? i : ASTEROID_TYPE_DEBRIS;
		asteroid_subtype_info sub;
		sub.type_name = "Brown";
		Asteroid_info[static_cast<size_t>(i)].subtypes.push_back(sub);
	}
	// Half the diagonal of this box is 100 * sqrt(3), about 173, far below the minimum radius of
	// 3000 that the cases expect. The box of 4000 gives about 6928 and is used as it is.
	const std::string bounds = "$Minimum: -100, -100, -100\n$Maximum: 100, 100, 100\n";
	struct Case {
		std::string body;
		int debris_genre;
		std::vector<std::string> asteroid_types;
		std::vector<int> debris_types;
		float bound_rad;
		std::string warning;
	};
	// In the last case genre 1 accepts debris only. Type 3 is kept, 9 is out of range and stored
	// as -1, the name "Junk" resolves to 3, and "Nope" gives a warning but no entry, hence {3, -1,
	// 3}. In the genre 0 cases a rejected type still leaves "Brown" as the asteroid type.
	const Case cases[] = {
		// No type keys: the single subtype "Brown"; a small box keeps the minimum radius.
		{"$Density: 40.7\n$Average Speed: 10\n" + bounds, 0, {"Brown"}, {}, 3000.0f, ""},
		{"$Density: 5\n+Field Debris Type: 3\n+Field Debris Type Name: small\n$Average Speed: 0\n"
		 "$Minimum: -4000, -4000, -4000\n$Maximum: 4000, 4000, 4000\n",
		 0, {"Brown"}, {}, 4000.0f * std::sqrt(3.0f), "Invalid +Field Debris Type value 3 in asteroid field (must be 0-2); ignoring."},
		{"$Density: 5\n+Field Debris Type Name: Pebble\n$Average Speed: 0\n" + bounds, 0, {"Brown"}, {}, 3000.0f,
		 "Invalid asteroid Pebble!"},
		{"$Density: 5\n+Debris Genre: 1\n+Field Debris Type: 3\n+Field Debris Type: 9\n+Field Debris Type Name: Junk\n"
		 "+Field Debris Type Name: Nope\n$Average Speed: 0\n" + bounds,
		 1, {}, {3, -1, 3}, 3000.0f, "Invalid asteroid debris Nope!"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.body);
		warnings.clear();
		// Starts from a fresh field, so that types from the case before cannot show up in the
		// lists compared below.
		Asteroid_field = asteroid_field();
		ASSERT_TRUE(load("m.vt2", with_asteroids(c.body))) << (warnings.empty() ? "" : warnings[0]);
		EXPECT_EQ(static_cast<int>(Asteroid_field.debris_genre), c.debris_genre);
		EXPECT_EQ(std::vector<std::string>(Asteroid_field.field_asteroid_type.begin(), Asteroid_field.field_asteroid_type.end()),
		          c.asteroid_types);
		EXPECT_EQ(std::vector<int>(Asteroid_field.field_debris_type.begin(), Asteroid_field.field_debris_type.end()),
		          c.debris_types);
		EXPECT_NEAR(Asteroid_field.bound_rad, c.bound_rad, 0.5f);
		if (!c.warning.empty()) {
			EXPECT_EQ(warnings_containing(c.warning), 1);
		}
	}
	// The warnings are cleared at the start of each round, so this looks at the last case alone,
	// the one that stored a -1.
	EXPECT_EQ(warnings_containing("The Asteroid field contains invalid entries!"), 1);
}

TEST_F(MissionSectionsTest, AsteroidFieldSpeedBoundsAndTargets)
{
	// The inner bound repeats the "$Minimum:" and "$Maximum:" keys of the outer one. The "+Inner
	// Bound:" line before them decides which box they belong to, so their order matters.
	ASSERT_TRUE(load("m.vt2", with_asteroids("$Density: 12\n+Field Type: 1\n$Average Speed: 25\n$Minimum: -1, -2, -3\n$Maximum: 1, 2, 3\n"
	                                         "+Inner Bound:\n$Minimum: -0.5, -0.5, -0.5\n$Maximum: 0.5, 0.5, 0.5\n"
	                                         "+Use Enhanced Checks\n$Asteroid Targets: ( \"Alpha 1\" )\n")));
	EXPECT_EQ(Asteroid_field.num_initial_asteroids, 12);
	EXPECT_EQ(Asteroid_field.field_type, FT_PASSIVE);
	// The key gives a speed and no direction, so the length of the velocity is compared and not
	// its components.
	EXPECT_NEAR(vm_vec_mag(&Asteroid_field.vel), 25.0f, 0.01f);
	EXPECT_FLOAT_EQ(Asteroid_field.speed, 25.0f);
	EXPECT_TRUE(Asteroid_field.has_inner_bound);
	EXPECT_FLOAT_EQ(Asteroid_field.inner_max_bound.xyz.y, 0.5f);
	EXPECT_TRUE(Asteroid_field.enhanced_visibility_checks);
	ASSERT_EQ(Asteroid_field.target_names.size(), 1u);
	EXPECT_EQ(Asteroid_field.target_names[0], "Alpha 1");
}

} // namespace
} // namespace missiontest

namespace missiontest {
namespace {

TEST_F(MissionTest, DefaultCustomDataFillsOnlyMissingKeys)
{
	// "difficulty" is in both the defaults and the file, "theme" in the defaults alone. The file's
	// "easy" has to win over "hard", and the missing "theme" has to be filled in.
	Default_custom_data = {{"difficulty", "hard", ""}, {"theme", "dark", "the colours"}};
	std::string m = mission_text(object_text(object_entry()));
	m.replace(m.find("#End"), 4, "#Custom Data\n\n$begin_data_map\n+Val: difficulty easy\n$end_data_map\n\n#End");
	const bool loaded = load("m.vt2", m);
	// The defaults are global. They are cleared before the ASSERT, which could leave the test
	// early and pass them on to later missions.
	Default_custom_data.clear();
	ASSERT_TRUE(loaded);
	EXPECT_EQ(The_mission.custom_data["difficulty"], "easy");
	EXPECT_EQ(The_mission.custom_data["theme"], "dark");
}

} // namespace
} // namespace missiontest
