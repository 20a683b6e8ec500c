/*
 * Checks what loading ships.tbl makes of the view, icon and path entries of a ship class. A test
 * writes table text, and where needed small models or animations, into the game's files, then
 * load_reporting reads the armor, weapon and ship tables and returns the reports made on the way.
 * The test then reads the parsed classes through cls and searches the reports for the expected
 * complaints. The files have to be written before load_reporting runs. Shield icon names and
 * briefing icon sets sit in global lists that classes refer to by index, so the fixture empties
 * these lists around each test.
 */
#include "class_tables_fixture.h"

#include <memory>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "hud/hud.h"
#include "mission/missionbriefcommon.h"
#include "model/qmf_writer.h"

namespace {

// The bitmap manager is made late, in load_reporting, so a test can lay down its image files
// first.
class ShipEntryViewsTest : public ClassTablesTest {
  protected:
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		table("weapons.tbl", Minimal_weapons);
		// Tests expect exact indices into these two lists, such as 0 and 1, so entries left by an
		// earlier load would shift them.
		Briefing_icon_info.clear();
		Hud_shield_filenames.clear();
	}
	void TearDown() override
	{
		// The tables are emptied while the bitmap manager still exists, and the manager goes
		// before the base class tears down its part. If a test never loaded anything, the pointer
		// is empty and the reset does nothing.
		reset_tables();
		Briefing_icon_info.clear();
		Hud_shield_filenames.clear();
		bmpman.reset();
		ClassTablesTest::TearDown();
	}
	// The capture opens before the shell and the tables start, so reports from the whole load end
	// up in the returned text. Weapons are read ahead of ships.
	std::string load_reporting()
	{
		Cmdline_noparseerrors = 1;
		test::ReportCapture capture;
		start_shell();
		bmpman = std::make_unique<bmtest::ScopedBmpman>();
		armor_init();
		weapon_init();
		ship_init();
		return capture.reports();
	}
	// A one-box model whose z extent runs from z0 to z1.
	void box_model(const std::string& name, float z0, float z1)
	{
		// A half size of h around a centre at z0 + h spans z0 to z1. For -40 to 25, h is 32.5 and
		// the centre lies at -7.5.
		const float h = (z1 - z0) / 2;
		const qmf::bytes data = qmf::write(qmf::single(qmf::box(h, {0, 0, z0 + h})));
		game_file("data/models/" + name, std::string(data.begin(), data.end()));
	}
	// An animation of the given number of 4x4 PNG frames below data/maps.
	void anim(const std::string& name, int frames)
	{
		// The .eff file names the frame count, and the frames follow as name_0000.png,
		// name_0001.png and so on.
		game_file("data/maps/" + name + ".eff",
		          "$Type: png\n$Frames: " + std::to_string(frames) + "\n$FPS: 10\n");
		const auto png = imgtest::png(imgtest::image::solid(4, 4, 0xFFFFFFFFu));
		for (int i = 0; i < frames; ++i) {
			char frame[16];
			snprintf(frame, sizeof(frame), "_%04d", i);
			game_file("data/maps/" + name + frame + ".png", std::string(png.begin(), png.end()));
		}
	}
	// Matches any part of the text, so a test can quote a fragment of a longer report.
	static bool has(const std::string& reports, const std::string& text)
	{
		return reports.find(text) != std::string::npos;
	}
	// Lives until TearDown, so it is still there while a test looks at the animation handles in
	// its classes.
	std::unique_ptr<bmtest::ScopedBmpman> bmpman;
};

// Used for several entries on purpose: identical names must end up as one set.
const char* const Icon_block = "+Regular: iconfighter\n+Fade: iconfighter_fade\n+Highlight: iconfighter_hl\n";

} // namespace

TEST_F(ShipEntryViewsTest, CloseupCamerasComeFromTheModelAndBadZoomsFallBack)
{
	// The two boxes reach furthest in opposite z directions. The expected camera distance is twice
	// the larger magnitude: 2 * 40 = 80 for deep and 2 * 30 = 60 for tall, both placed at negative
	// z.
	box_model("deep.qmf", -40.0f, 25.0f);
	box_model("tall.qmf", -10.0f, 30.0f);
	table("ships.tbl", "#Ship Classes\n"
	                   "$Name: Deep\n$QMF file: deep.qmf\n$Closeup_zoom: 0\n$Icon_closeup_zoom: 2\n"
	                   "$Name: Tall\n$QMF file: tall.qmf\n$Closeup_zoom: 0.8\n$Closeup_zoom_targetbox: -1\n"
	                   "$Chase View Rigidity: 0\n"
	                   "$Name: Given\n$QMF file: tall.qmf\n$Closeup_pos: 1, 2, 3\n$Icon_closeup_pos: 4, 5, 6\n"
	                   "$Topdown offset: 0, 50, 0\n"
	                   "#End\n");
	// The modular table changes Deep after ships.tbl has given it an icon zoom of 2, so the 0 has
	// an earlier value to remove.
	table("deep-shp.tbm", "#Ship Classes\n$Name: Deep\n$Icon_closeup_zoom: 0\n#End\n");
	const std::string reports = load_reporting();

	const ship_info& deep = cls("Deep");
	EXPECT_FLOAT_EQ(deep.closeup_pos.xyz.z, -80.0f);
	EXPECT_FLOAT_EQ(deep.closeup_zoom, 0.5f);
	EXPECT_FLOAT_EQ(deep.closeup_pos_targetbox.xyz.z, -80.0f) << "the target box takes the close-up";
	EXPECT_FALSE(deep.icon_closeup_zoom.has_value()) << "a later zoom of 0 empties the earlier one";
	const ship_info& tall = cls("Tall");
	EXPECT_FLOAT_EQ(tall.closeup_pos.xyz.z, -60.0f);
	// Tall asks for -1 here and gets 0.5, the same zoom that Deep gets for its 0.
	EXPECT_FLOAT_EQ(tall.closeup_zoom_targetbox, 0.5f);
	EXPECT_FLOAT_EQ(tall.chase_view_rigidity, 5.0f);
	const ship_info& given = cls("Given");
	EXPECT_FLOAT_EQ(given.closeup_pos.xyz.y, 2.0f);
	// Given has no zoom line of its own, so this is the plain default.
	EXPECT_FLOAT_EQ(given.closeup_zoom_targetbox, 0.5f);
	ASSERT_TRUE(given.icon_closeup_pos.has_value());
	EXPECT_FLOAT_EQ(given.icon_closeup_pos->xyz.z, 6.0f);
	EXPECT_TRUE(given.topdown_offset_def);

	EXPECT_TRUE(has(reports, "Ship 'Tall' must have a Chase View Rigidity greater than 0.")) << reports;
}

TEST_F(ShipEntryViewsTest, IconsDirectionsAndDotAnimations)
{
	// An override needs exactly two frames. The dot2 animation fits, dot3 loads but has one frame
	// too many, and nodot has no files at all.
	anim("dot2", 2);
	anim("dot3", 3);
	table("ships.tbl", "#Ship Classes\n"
	                   "$Name: A\n$Shield_icon: shieldA\n$Ship_icon: iconA\n$Model Icon Direction: front\n"
	                   "$Wingmen Gauge Dot Override: dot2\n$Score: 12\n"
	                   "$Name: B\n$Shield_icon: SHIELDA\n$Model Icon Direction: sideways\n"
	                   "$Wingmen Gauge Dot Override: dot3\n"
	                   "$Name: C\n$Shield_icon: shieldC\n$Model Icon Direction: bottom\n"
	                   "$Wingmen Gauge Dot Override: nodot\n"
	                   "#End\n");
	const std::string reports = load_reporting();

	const ship_info& a = cls("A");
	const ship_info& b = cls("B");
	const ship_info& c = cls("C");
	EXPECT_EQ(a.shield_icon_index, 0);
	EXPECT_EQ(b.shield_icon_index, 0) << "names compare without case";
	EXPECT_EQ(c.shield_icon_index, 1);
	EXPECT_STREQ(a.icon_filename, "iconA");
	// Front is a half turn of heading. The unknown word "sideways" leaves the angles of B at zero,
	// and bottom combines a quarter turn of pitch with a half turn of bank.
	EXPECT_FLOAT_EQ(a.model_icon_angles.h, 3.14159265f);
	EXPECT_FLOAT_EQ(b.model_icon_angles.h, 0.0f);
	EXPECT_FLOAT_EQ(c.model_icon_angles.p, -3.14159265f / 2);
	EXPECT_FLOAT_EQ(c.model_icon_angles.b, 3.14159265f);
	EXPECT_EQ(a.score, 12);
	EXPECT_GE(a.wingmen_status_dot_override, 0);
	EXPECT_EQ(b.wingmen_status_dot_override, -1);
	EXPECT_EQ(c.wingmen_status_dot_override, -1);

	EXPECT_TRUE(has(reports, "Unrecognized value \"sideways\" passed to $Model Icon Direction")) << reports;
	EXPECT_TRUE(has(reports, "number of frames in 'dot3' animation for $Wingmen Gauge Dot Override is 3")) << reports;
	// A loaded animation of the wrong length gets the frame count report alone, whereas a missing
	// one gets both reports, with a count of 0.
	EXPECT_FALSE(has(reports, "Error loading 'dot3'")) << reports;
	EXPECT_TRUE(has(reports, "Error loading 'nodot' animation")) << reports;
	EXPECT_TRUE(has(reports, "number of frames in 'nodot' animation for $Wingmen Gauge Dot Override is 0")) << reports;
}

TEST_F(ShipEntryViewsTest, BriefingIconSetsAreSharedAndIncompleteSetsWarn)
{
	const std::string block = Icon_block;
	table("ships.tbl", "#Ship Classes\n"
	                   "$Name: One\n$Briefing icon:\n" + block +
	                       "$Name: Two\n$Briefing icon:\n" + block + "$Briefing icon with cargo:\n" + block +
	                       "$Briefing wing icon:\n+Regular: w\n+Fade: w_f\n+Highlight: w_h\n"
	                       "$Name: Three\n$Briefing wing icon with cargo:\n" + block + "#End\n");
	const std::string reports = load_reporting();

	// Five icon entries name two distinct sets: four use Icon_block, which becomes set 0, and the
	// wing icon of Two adds set 1.
	ASSERT_EQ(Briefing_icon_info.size(), 2u);
	EXPECT_EQ(cls("One").bii_index_ship, 0);
	EXPECT_EQ(cls("Two").bii_index_ship, 0) << "the same three names share one set";
	EXPECT_EQ(cls("Two").bii_index_ship_with_cargo, 0);
	EXPECT_EQ(cls("Two").bii_index_wing, 1);
	EXPECT_STREQ(Briefing_icon_info[1].highlight.filename, "w_h");
	EXPECT_EQ(Briefing_icon_info[1].fade.first_frame, -1) << "nothing is loaded";
	// Two gives a wing icon and a cargo icon but no wing-with-cargo icon. Three gives that last
	// one without the others.
	EXPECT_TRUE(has(reports, "Ship Class 'Two' has both a wing briefing icon and a ship-with-cargo briefing icon"))
	    << reports;
	EXPECT_TRUE(has(reports, "Ship Class 'Three' has a wing-with-cargo briefing icon but is missing")) << reports;
}

TEST_F(ShipEntryViewsTest, PathMetadataReplacesWholeRecords)
{
	table("ships.tbl", "#Ship Classes\n$Name: Carrier\n"
	                   "$Path Metadata: bay01\n+arrival rvec: 0, 1, 0\n+arrive speed multiplier: 0.5\n"
	                   "$Path Metadata: bay02\n+depart speed multiplier: 2\n"
	                   "$Path Metadata: bay01\n+departure rvec: 1, 0, 0\n"
	                   "#End\n");
	load_reporting();
	const auto& paths = cls("Carrier").pathMetadata;
	// Three records but two keys, because bay01 appears twice.
	ASSERT_EQ(paths.size(), 2u);
	const path_metadata& bay1 = paths.at("bay01");
	EXPECT_FLOAT_EQ(bay1.departure_rvec.xyz.x, 1.0f);
	EXPECT_FLOAT_EQ(bay1.arrival_rvec.xyz.y, 0.0f) << "the second record starts over";
	// This is the value of a record without the entry. Had the two bay01 records been merged, it
	// would be the 0.5 of the first.
	EXPECT_FLOAT_EQ(bay1.arrive_speed_mult, 1.17549435e-38f);
	EXPECT_FLOAT_EQ(paths.at("bay02").depart_speed_mult, 2.0f);
}
