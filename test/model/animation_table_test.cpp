/*
 * Feeds table text through the animation parser and checks what it stores, how sets pick it up and
 * what it reports. Text goes in as a game file, start() follows, and parseTables() fills a static
 * registry keyed by animation name; a set then takes entries from it by name and gives them ids
 * derived from its owner. Older subsystem blocks are instead parsed straight into a set. Errors
 * are seen either as exceptions or, with Cmdline_noparseerrors set, as captured reports.
 */
#include <string>

#include "animation_fixture.h"
#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "parse/parselo.h"
#include "test_util.h"

using namespace animation;
using Parsed = ModelAnimationParseHelper::ParsedModelAnimation;

namespace {

class AnimationTableTest : public CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		ModelAnimationParseHelper::s_animationsById.clear();
	}
	void TearDown() override
	{
		// Tests switch this on and leave it on; the reset keeps it from changing how the next
		// test's parse errors surface.
		Cmdline_noparseerrors = 0;
		stop_parse();
		ModelAnimationParseHelper::s_animationsById.clear();
		ModelAnimationSet::s_animationById.clear();
		CFileTest::TearDown();
	}
	static const Parsed& parsed(const std::string& name)
	{
		// at() throws for a name that was not parsed, where operator[] would add an empty entry.
		// The reference lasts until the registry is cleared.
		return ModelAnimationParseHelper::s_animationsById.at(name);
	}
	// Parses the tables with parse errors switched off and returns what was reported.
	std::string parse_reporting()
	{
		Cmdline_noparseerrors = 1;
		test::ReportCapture capture;
		ModelAnimationParseHelper::parseTables();
		return capture.reports();
	}
};

// The two segments inside BayDoor name no submodel and take door from the enclosing sequence. The
// slide lasts 1 s and the turn 90 / 30 = 3 s, a length a later test relies on.
const char* const Doors = "#Animations\n"
                          "$Name: BayDoor\n"
                          "$Type: fighterbay\n"
                          "+Triggered By: NOT 2\n"
                          "$Flags: ( \"auto reverse\" )\n"
                          "$Segment Sequential:\n"
                          "  +Submodel: door\n"
                          "  $Translation:\n"
                          "    +Vector: 0, 0, 1\n"
                          "    +Time: 1\n"
                          "  $Rotation:\n"
                          "    +Angle: 90, 0, 0\n"
                          "    +Velocity: 30, 0, 0\n"
                          "  +End Segment\n"
                          "$Name: OneBay\n"
                          "$Type: fighterbay\n"
                          "+Triggered By: 2\n"
                          "$Wait: +Time: 1\n"
                          "$Name: DockNumber\n"
                          "$Type: docking-stage-1\n"
                          "+Triggered By: 3\n"
                          "$Wait: +Time: 1\n"
                          "$Name: DockName\n"
                          "$Type: docked\n"
                          "+Triggered By: Dock01\n"
                          "$Wait: +Time: 1\n"
                          "$Name: Spin\n"
                          "$Type: scripted\n"
                          "+Triggered By: Radar\n"
                          "$Flags: ( \"reset at completion\" \"seamless with startup 1.5\" )\n"
                          "$Axis Rotation:\n"
                          "  +Axis: 0, 0, 2\n"
                          "  +Angle: 360\n"
                          "  +Time: 4\n"
                          "  +Submodel: arm\n"
                          "#End\n";

TEST_F(AnimationTableTest, EntriesTriggersFlagsAndSegments)
{
	game_file("data/tables/doors-anim.tbm", Doors);
	start();
	ModelAnimationParseHelper::parseTables();
	ASSERT_EQ(ModelAnimationParseHelper::s_animationsById.size(), 5u);

	const Parsed& bay = parsed("BayDoor");
	EXPECT_EQ(bay.type, ModelAnimationTriggerType::DockBayDoor);
	// Bay numbers are stored one higher, and NOT makes them negative: "NOT 2" becomes -3 and "2"
	// becomes 3. Without the shift, bay 0 and "NOT 0" would both be 0.
	EXPECT_EQ(bay.subtype, -3);
	EXPECT_TRUE(bay.anim->m_flags[Animation_Flags::Auto_Reverse]);
	EXPECT_FALSE(bay.anim->m_isInitialType);
	EXPECT_EQ(parsed("OneBay").subtype, 3);
	// Docking stages keep their number unshifted. Trigger text that is no number goes into the
	// name in lower case, with the subtype left at its default.
	EXPECT_EQ(parsed("DockNumber").subtype, 3);
	EXPECT_EQ(parsed("DockNumber").name, "");
	EXPECT_EQ(parsed("DockName").subtype, ModelAnimationSet::SUBTYPE_DEFAULT);
	EXPECT_EQ(parsed("DockName").name, "dock01");

	const Parsed& spin = parsed("Spin");
	EXPECT_EQ(spin.name, "radar");
	// The table never asks for a loop. The seamless flag switches Loop on, cancels the reset flag
	// given beside it, and keeps its 1.5 in loopsFrom.
	EXPECT_TRUE(spin.anim->m_flags[Animation_Flags::Loop]);
	EXPECT_TRUE(spin.anim->m_flags[Animation_Flags::Seamless_with_startup]);
	EXPECT_FALSE(spin.anim->m_flags[Animation_Flags::Reset_at_completion]);
	EXPECT_FLOAT_EQ(spin.anim->m_flagData.loopsFrom, 1.5f);
}

TEST_F(AnimationTableTest, SetsTakeTheirAnimationsByNameAndPlayThem)
{
	game_file("data/tables/doors-anim.tbm", Doors);
	start();
	ModelAnimationParseHelper::parseTables();

	// Borrowed for its model, instance and set.
	struct Host : anim_test::AnimationTest {
		// TestBody is pure virtual in the test framework's base class, so the borrowed fixture
		// needs an empty one before it can be created.
		void TestBody() override {}
	} host;
	// The framework runs SetUp and TearDown only for fixtures it creates itself, so both are
	// called by hand on this one.
	host.SetUp();
	load_table_text("( \"BayDoor\" \"Missing\" \"OneBay\" )");
	ModelAnimationSet& set = host.set;
	{
		Cmdline_noparseerrors = 1;
		test::ReportCapture capture;
		set.changeShipName("GTF Ulysses");
		ModelAnimationParseHelper::parseAnimsetInfo(set, 's', "GTF Ulysses");
		EXPECT_NE(capture.reports().find("Animation with name Missing not found!"), std::string::npos);
	}
	// Ids mix the name, the prefix and the owner.
	const unsigned int id = anim_fnv1a("BayDoors") ^ anim_fnv1a("GTF Ulysses");
	// The trailing s in BayDoors is the prefix passed to parseAnimsetInfo, appended to the name,
	// and not a plural. Prefix c with the same name and owner therefore gives another id.
	ASSERT_EQ(ModelAnimationSet::s_animationById.count(id), 1u);
	EXPECT_NE(ModelAnimationParseHelper::getUniqueAnimationID("BayDoor", 'c', "GTF Ulysses"), id);

	// Bay 0 is opened by "NOT 2" (all bays but bay 2); bay 2 only by its own entry.
	polymodel_instance* pmi = host.pmi();
	EXPECT_EQ(set.getDockBayDoors(pmi, 0).animations.size(), 1u);
	const auto bay2 = set.getDockBayDoors(pmi, 2);
	ASSERT_EQ(bay2.animations.size(), 1u);
	EXPECT_EQ(bay2.animations[0]->request, "OneBay");

	// The door slides 1 m in 1 s, then pitches 90 degrees at 30 per second: 4 s in all.
	const auto bay0 = set.getDockBayDoors(pmi, 0);
	ASSERT_TRUE(bay0.start(ModelAnimationDirection::FWD));
	EXPECT_EQ(bay0.getTime(), 4000);
	ModelAnimation::stepAnimations(1.0f, pmi);
	EXPECT_NEAR(pmi->submodel[0].canonical_offset.xyz.z, 1.0f, 1e-5f);

	// Renaming the owner gives the ids the new name would have given.
	set.changeShipName("GTF Hercules");
	// bay0 was fetched before the rename and still shows the new id, so the list shares its
	// animations with the set instead of copying them.
	EXPECT_EQ(bay0.animations[0]->id, ModelAnimationParseHelper::getUniqueAnimationID("BayDoor", 's', "GTF Hercules"));
	host.TearDown();
}

TEST_F(AnimationTableTest, BadEntriesNameFileAndLine)
{
	struct Case {
		const char* text;
		const char* report;
	};
	// D fails because neither the rotation nor an enclosing segment names a submodel. E gives time
	// alone, one of the three values, where two are required.
	const Case cases[] = {
	    {"#Animations\n$Name: A\n$Type: scripted\n$Wait: +Time: 1\n$Name: A\n$Type: scripted\n$Wait: +Time: 1\n#End\n",
	     "Animation with name A already exists!"},
	    {"#Animations\n$Name: B\n$Type: sideways\n#End\n", "Animation with unknown trigger type sideways!"},
	    {"#Animations\n$Name: C\n$Type: scripted\n$Spin:\n#End\n", "Unknown segment type $Spin: in animation with ID C!"},
	    {"#Animations\n$Name: D\n$Type: scripted\n$Rotation:\n +Angle: 1, 0, 0\n +Time: 1\n#End\n",
	     "Rotation has no target submodel!"},
	    {"#Animations\n$Name: E\n$Type: scripted\n$Translation:\n +Time: 1\n +Submodel: door\n#End\n",
	     "Translation must have exactly two values out of vector, velocity and time specified!"},
	};
	// The cases use different animation names, because the loop does not clear the registry and a
	// leftover name could raise the duplicate error in place of the expected one.
	for (const Case& c : cases) {
		game_file("data/tables/bad-anim.tbm", c.text);
		start();
		try {
			ModelAnimationParseHelper::parseTables();
			ADD_FAILURE() << c.report;
		} catch (const os::dialogs::ErrorException& e) {
			const std::string what = e.what();
			EXPECT_NE(what.find(c.report), std::string::npos) << what;
			EXPECT_NE(what.find("bad-anim.tbm(line"), std::string::npos) << what;
		}
		stop();
	}
}

TEST_F(AnimationTableTest, WarningsAndBrokenFilesKeepWhatWasRead)
{
	// Recoil sets loop, which does not count as an auto-reset flag for a fired trigger, and wobble
	// is no flag at all. Spawn gives a trigger to a type that takes none, and Spring is no
	// moveable type.
	game_file("data/tables/warn-anim.tbm", "#Animations\n"
	                                       "$Name: Recoil\n"
	                                       "$Type: primary-fired\n"
	                                       "+Triggered By: 1\n"
	                                       "$Flags: ( \"loop\" \"wobble\" )\n"
	                                       "$Wait: +Time: 1\n"
	                                       "$Name: Spawn\n"
	                                       "$Type: on-spawn\n"
	                                       "+Triggered By: anything\n"
	                                       "$Wait: +Time: 1\n"
	                                       "#End\n"
	                                       "#Moveables\n"
	                                       "$Name: Crane\n"
	                                       "$Type: Spring\n"
	                                       "+Axis: 0, 1, 0\n"
	                                       "#End\n");
	// A file without its animations section is dropped; the others still load.
	game_file("data/tables/only-moveables-anim.tbm", "#Moveables\n#End\n");
	start();
	const std::string reports = parse_reporting();
	EXPECT_NE(reports.find("Animation trigger type primary-fired expects an auto-reset flag to be set."),
	          std::string::npos);
	EXPECT_NE(reports.find("Unknown flag wobble in flag list!"), std::string::npos);
	EXPECT_NE(reports.find("Animation trigger type on-spawn does not use any trigger specification!"),
	          std::string::npos);
	EXPECT_NE(reports.find("Could not create moveable Crane: Unknown moveable type Spring!"), std::string::npos);
	EXPECT_EQ(parsed("Recoil").subtype, 1);
	EXPECT_EQ(ModelAnimationParseHelper::s_animationsById.size(), 2u);
}

} // namespace

namespace {

TEST_F(AnimationTableTest, LegacySubsystemBlocksBecomeAnimations)
{
	struct Host : anim_test::AnimationTest {
		void TestBody() override {}
	} host;
	host.SetUp();
	ModelAnimationSet& set = host.set;
	set.changeShipName("GTF Ulysses");

	// +sub_type carries the bay number, and +delay counts in milliseconds, unlike +Time in the
	// newer tables, which is in seconds.
	load_table_text("$type: fighterbay\n+sub_type: 2\n+delay: 1000\n+relative_angle: 90, 0, 0\n"
	                "+velocity: 30, 0, 0\n+acceleration: 0, 0, 0\n$Sound:\n +Start: 12\n +Radius: 50\n");
	ModelAnimationParseHelper::parseLegacyAnimationTable("door", set, "GTF Ulysses");
	const auto bay = set.getDockBayDoors(host.pmi(), 2);
	ASSERT_EQ(bay.animations.size(), 1u);
	EXPECT_EQ(set.getDockBayDoors(host.pmi(), 1).animations.size(), 0u);
	// The generated name joins the trigger type and the stored subtype, which is bay 2 shifted to
	// 3. Prefix b separates these ids from those made with s and c.
	EXPECT_EQ(bay.animations[0]->id,
	          ModelAnimationParseHelper::getUniqueAnimationID("fighterbay3", 'b', "GTF Ulysses"));
	// One second's delay, then 90 degrees at 30 per second.
	ASSERT_TRUE(bay.start(ModelAnimationDirection::FWD));
	EXPECT_EQ(bay.getTime(), 4000);

	load_table_text("$type: turret-fired\n+absolute_angle: 0, 45, 0\n+velocity: 0, 90, 0\n");
	// The submodel is given as Arm and found below as arm, so letter case does not matter. The
	// block asks for no reset, yet the turret-fired animation gets Reset_at_completion by itself.
	ModelAnimationParseHelper::parseLegacyAnimationTable("Arm", set, "GTF Ulysses");
	const auto fired = set.get(host.pmi(), ModelAnimationTriggerType::TurretFired, "arm");
	ASSERT_EQ(fired.animations.size(), 1u);
	EXPECT_TRUE(fired.animations[0]->m_flags[Animation_Flags::Reset_at_completion]);
	// With no +sub_type in the block, the id text ends in the largest int.
	EXPECT_EQ(fired.animations[0]->id, ModelAnimationParseHelper::getUniqueAnimationID(
	                                       "armturret-fired2147483647", 'b', "GTF Ulysses"));

	// An initial turn becomes the base pose at once.
	load_table_text("$type: initial\n+delay: 5\n+relative_angle: 0, 0, 0\n+velocity: 1\n");
	ModelAnimationParseHelper::parseLegacyAnimationTable("hatch", set, "GTF Ulysses");
	EXPECT_EQ(set.getAll(host.pmi(), ModelAnimationTriggerType::Initial).animations.size(), 1u);
	EXPECT_TRUE(set.getAll(host.pmi(), ModelAnimationTriggerType::Initial).animations[0]->m_isInitialType);

	{
		Cmdline_noparseerrors = 1;
		test::ReportCapture capture;
		load_table_text("$type: sideways\n+velocity: 1, 1, 1\n$animation: triggered\n");
		ModelAnimationParseHelper::parseLegacyAnimationTable("door", set, "GTF Ulysses");
		EXPECT_NE(capture.reports().find("Unknown animation type sideways, not adding animation!"),
		          std::string::npos);
		// After an unknown type the parser must stand at the next $animation: line, so that a
		// caller can go on with the block that follows.
		EXPECT_TRUE(check_for_string("$animation:"));
	}
	host.TearDown();
}

} // namespace
