/*
 * Writes small fireball tables through the shared fixture, parses them, and checks the global
 * Fireball_info list and the calls that read it. The order in each test matters: table text is
 * placed first, start_all follows, then the parse, and warning recording begins just before the
 * step whose warnings are counted. A type's place in the list decides its built-in ID and
 * defaults, so the tests count entries with care. The later tests use the parsed list to read
 * index lists, to pick a ship's explosion, and to load animations.
 */
#include <gtest/gtest.h>

#include <string>

#include "fireball_fixture.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "utils/Random.h"

namespace {

// The keys are glued straight onto the name line and the next entry follows directly, so each key
// must bring its own newline. For example, entry("boom", "$LOD: 7\n") gives two complete table
// lines.
std::string entry(const std::string& name, const std::string& keys = "")
{
	return "$Name: " + name + "\n" + keys;
}

// All entries share one name because a type is known here by its position. With six entries the
// fifth, index 4, is "Large Explosion 1", which later tests rely on.
std::string base_table(int entries)
{
	std::string text = "#Start\n";
	for (int i = 0; i < entries; ++i) {
		text += entry("boom");
	}
	return text + "#End\n";
}

TEST_F(FireballTest, BaseTableGivesIdsColoursAndDefaults)
{
	// Seven entries leave out the unique ID and take it from their position; the eighth sets its
	// own. Its colour parts are held to 0..255 and then divided by 255, so 300 gives 1.0, -5 gives
	// 0.0 and 128 gives 128/255.
	table("fireball.tbl", "#Start\n" + entry("boom") + entry("warp") + entry("orvath") + entry("rock") +
	                          entry("large1") + entry("large2") + entry("custom") +
	                          "$Unique ID: Named\n$Name: named\n$Light color: 300, -5, 128\n#End\n");
	start_all();
	fireball_parse_tbl();

	struct Expect {
		const char* id;
		float r, g, b;
		const char* glow;
	};
	const Expect expected[] = {
	    {"Medium Explosion", 1.0f, 0.5f, 0.125f, ""},
	    {"Warp Effect", 0.75f, 0.75f, 1.0f, "warpglow01"},
	    {"Orvath Effect", 0.75f, 1.0f, 0.75f, "warpglow01"},
	    {"Asteroid Explosion", 1.0f, 0.5f, 0.125f, ""},
	    {"Large Explosion 1", 1.0f, 0.5f, 0.125f, ""},
	    {"Large Explosion 2", 1.0f, 0.5f, 0.125f, ""},
	    {"Custom Fireball 1", 1.0f, 1.0f, 1.0f, ""},
	    {"Named", 1.0f, 0.0f, 128.0f / 255.0f, ""},
	};
	ASSERT_EQ(Fireball_info.size(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); ++i) {
		const fireball_info& fd = Fireball_info[i];
		EXPECT_STREQ(fd.unique_id, expected[i].id) << i;
		EXPECT_FLOAT_EQ(fd.exp_color[0], expected[i].r) << i;
		EXPECT_FLOAT_EQ(fd.exp_color[1], expected[i].g) << i;
		EXPECT_FLOAT_EQ(fd.exp_color[2], expected[i].b) << i;
		EXPECT_STREQ(fd.warp_glow, expected[i].glow) << i;
		EXPECT_EQ(fd.lod_count, 1);
		EXPECT_EQ(fd.lod[0].bitmap_id, -1);
		EXPECT_EQ(fd.warp_model_id, -1);
		EXPECT_FLOAT_EQ(fd.flicker_magnitude, 0.1f);
		EXPECT_EQ(fd.warp_flare_style, warp_style::CLASSIC);
	}
	EXPECT_STREQ(Fireball_info[1].warp_model, "warp.qmf");
	EXPECT_EQ(fireball_info_lookup("named"), 7);
	EXPECT_EQ(fireball_info_lookup(""), -1);
	EXPECT_EQ(fireball_info_lookup("nothing"), -1);

	// The table is read once a run.
	Fireball_info.clear();
	fireball_parse_tbl();
	// The list was emptied by hand, so a second real read would have brought the eight types back.
	EXPECT_TRUE(Fireball_info.empty());
}

TEST_F(FireballTest, LevelsOfDetailAndWarpKeys)
{
	// The two lengths sit on either side of the limit for LOD file names. With a suffix such as
	// "_2" the first reaches 31 characters and keeps its three levels; the second would reach 32
	// and falls back to one level with a warning.
	const std::string name29(29, 'a');
	const std::string name30(30, 'b');
	table("fireball.tbl", "#Start\n" + entry("boom", "$LOD: 7\n") + entry(name29, "$LOD: 3\n") +
	                          entry(name30, "$LOD: 3\n") + entry("w3d", "$Warp model: warp.qmf\n") +
	                          entry("cine", "$Warp model: warp.qmf\n$Warp model style: cinematic\n"
	                                        "+Rotation anim: 3.0, -1.0, -2.0\n+Frame anim: 5.0, 0.5, 1.0\n") +
	                          entry("enh", "$Flare size ratio: 2.5\n$Warp flare style: enhanced\n") +
	                          entry("cfl", "$Warp flare style: cinematic\n") +
	                          entry("bad", "$Warp flare style: sparkly\n") + "#End\n");
	start_all();
	record_warnings();
	fireball_parse_tbl();

	ASSERT_EQ(Fireball_info.size(), 8u);
	const fireball_info& boom = Fireball_info[0];
	// Seven levels are cut to four. Level 0 keeps the plain name and the others add their number,
	// so the last is boom_3.
	EXPECT_EQ(boom.lod_count, 4);
	EXPECT_STREQ(boom.lod[1].filename, "boom_1");
	EXPECT_STREQ(boom.lod[3].filename, "boom_3");
	EXPECT_EQ(Fireball_info[1].lod_count, 3);
	EXPECT_EQ(Fireball_info[1].lod[2].filename, name29 + "_2");
	EXPECT_EQ(Fireball_info[2].lod_count, 1);

	// Naming a model is enough to turn the 3D warp on. The size ratio then depends on the style:
	// 0.04 here, 1.6 for the cinematic entry.
	EXPECT_TRUE(Fireball_info[3].use_3d_warp);
	EXPECT_FLOAT_EQ(Fireball_info[3].warp_size_ratio, 0.04f);
	const fireball_info& cine = Fireball_info[4];
	EXPECT_FLOAT_EQ(cine.warp_size_ratio, 1.6f);
	// Values outside the allowed range are pulled to its edge: a rotation of 3.0 becomes 2.0 and
	// the negative ones 0.0, while the frame values 5.0 and 0.5 become 4.0 and 1.0.
	EXPECT_FLOAT_EQ(cine.rot_anim[0], 2.0f);
	EXPECT_FLOAT_EQ(cine.rot_anim[1], 0.0f);
	EXPECT_FLOAT_EQ(cine.rot_anim[2], 0.0f);
	EXPECT_FLOAT_EQ(cine.frame_anim[0], 4.0f);
	EXPECT_FLOAT_EQ(cine.frame_anim[1], 1.0f);
	EXPECT_FLOAT_EQ(cine.frame_anim[2], 1.0f);
	// A ratio given in the table survives the style line after it; the cinematic style without a
	// ratio brings its own 5.3.
	EXPECT_FLOAT_EQ(Fireball_info[5].flare_size_ratio, 2.5f);
	EXPECT_FLOAT_EQ(Fireball_info[6].flare_size_ratio, 5.3f);
	EXPECT_EQ(Fireball_info[7].warp_flare_style, warp_style::CLASSIC);

	ASSERT_EQ(warnings.size(), 2u);
	EXPECT_NE(warnings[0].find("fireball.tbl(line 21)"), std::string::npos) << "table warnings name their line";
	EXPECT_NE(warnings[0].find("Invalid warp flare style"), std::string::npos);
	EXPECT_NE(warnings[1].find("LODs other than LOD0 will be skipped for fireball " + name30), std::string::npos);
}

TEST_F(FireballTest, ModularTablesChangeOrAddTypes)
{
	table("fireball.tbl", base_table(6));
	table("zz-fbl.tbm", "#Start\n$Unique ID: Large Explosion 1\n$Name: changed\n+Warp_Effect\n$LOD: 2\n"
	                    "$Name: orvath2\n+Orvath_Effect\n"
	                    "$Unique ID: Brand New\n$Name: fresh\n"
	                    "$Name: custom\n+Custom_Fireball 99\n#End\n");
	start_all();
	record_warnings();
	fireball_parse_tbl();

	ASSERT_EQ(Fireball_info.size(), 8u);
	// The unique ID outranks +Warp_Effect in the same entry: index 4 changes and index 1 keeps
	// "boom".
	EXPECT_STREQ(Fireball_info[4].lod[0].filename, "changed");
	EXPECT_EQ(Fireball_info[4].lod_count, 2);
	EXPECT_STREQ(Fireball_info[1].lod[0].filename, "boom");
	EXPECT_STREQ(Fireball_info[2].lod[0].filename, "orvath2");
	EXPECT_STREQ(Fireball_info[2].warp_glow, "warpglow01") << "a changed type keeps what the entry omits";
	EXPECT_STREQ(Fireball_info[6].unique_id, "Brand New");
	// The number 99 leaves no gap in the list; the entry takes the next free index, 7.
	EXPECT_STREQ(Fireball_info[7].lod[0].filename, "custom");
	EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(FireballTest, ParseFailureKeepsWhatWasRead)
{
	table("fireball.tbl", base_table(6));
	table("broken-fbl.tbm", "");
	start_all();
	fireball_parse_tbl();
	EXPECT_EQ(Fireball_info.size(), 6u);
}

TEST_F(FireballTest, IndexListsDropUnknownAndOutOfBoundsItems)
{
	table("fireball.tbl", base_table(6));
	start_all();
	fireball_parse_tbl();
	// Recording starts after the parse so that only warnings from the index list are counted.
	record_warnings();

	char text[] = "(\"Large Explosion 1\" 5 6 \"Nope\" 0)";
	reset_parse(text);
	TQX_vector<int> list;
	stuff_fireball_index_list(list, "Test Class");
	EXPECT_EQ(list, (TQX_vector<int>{4, 5, 0}));
	// The list holds 6 before "Nope", yet the warning for "Nope" comes first: names are resolved
	// while reading, and numbers are checked against 0..5 afterwards.
	ASSERT_EQ(warnings.size(), 2u) << testing::PrintToString(warnings);
	EXPECT_NE(warnings[0].find("Unable to find fireball type Nope"), std::string::npos);
	EXPECT_NE(warnings[1].find("Fireball index 6 for Test Class was out of bounds"), std::string::npos);
}

TEST_F(FireballTest, ExplosionTypeComesFromClassThenShipType)
{
	table("fireball.tbl", base_table(6));
	start_all();
	fireball_parse_tbl();
	Ship_types.clear();
	Ship_types.resize(1);
	Ship_types[0].explosion_bitmap_anims = {4, 5};
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& sip = Ship_info[0];
	sip.class_type = 0;

	util::Random::seed(7);
	int seen[6] = {};
	for (int i = 0; i < 400; ++i) {
		const int type = fireball_ship_explosion_type(&sip);
		// Stops the test before a result such as -1 could index outside seen.
		ASSERT_TRUE(type == 4 || type == 5);
		++seen[type];
	}
	// An even choice gives about 200 of the 400 draws to each type, so 150 leaves room for chance.
	EXPECT_GT(seen[4], 150);
	EXPECT_GT(seen[5], 150);

	// A list on the class wins over the one on its ship type; with both empty the answer is -1.
	sip.explosion_bitmap_anims = {3};
	EXPECT_EQ(fireball_ship_explosion_type(&sip), 3);
	sip.explosion_bitmap_anims.clear();
	Ship_types[0].explosion_bitmap_anims.clear();
	EXPECT_EQ(fireball_ship_explosion_type(&sip), -1);
	// Both lists are global, so they are emptied for the tests that follow.
	Ship_info.clear();
	Ship_types.clear();
}

TEST_F(FireballTest, MissingAnimationIsFatal)
{
	table("fireball.tbl", "#Start\n$Name: nowhere\n#End\n");
	start_all();
	try {
		// The other tests only parse. This call also loads the animations, which is where the
		// missing file shows.
		fireball_init();
		FAIL() << "a missing animation must end the run";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Could not load nowhere anim file"), std::string::npos) << e.what();
	}
}

} // namespace
