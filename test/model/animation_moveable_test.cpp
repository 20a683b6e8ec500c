/*
 * Tests moveables, the named parts of an animation set that scripts send to a new position or
 * angle at run time. They are added to the set directly or parsed from a table into a static map
 * and then picked by name for the set. After initializeMoveables has run on the instance,
 * updateMoveable hands over a list of untyped arguments, and stepping the animations carries the
 * submodel towards the request. The tests check the pose part-way and at the end, and that
 * arguments of the wrong type or number throw.
 */
#include <any>

#include "animation_fixture.h"
#include "cmdline/cmdline.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "parse/parselo.h"
#include "test_util.h"

using namespace animation;
using anim_test::AnimationTest;

namespace {

// Radians per degree; angles passed in code are in radians, while the update arguments are whole
// degrees.
constexpr float Deg = PI / 180.0f;

std::vector<std::any> ints(int a, int b, int c)
{
	// The element type matters: each value is stored as an int, and the same numbers as floats are
	// refused further down.
	return {a, b, c};
}

TEST_F(AnimationTest, MoveablesFollowTheirUpdates)
{
	// The name is registered as "Crane" but updated as "CRANE" and "crane", so lookup has to
	// ignore case.
	set.addMoveable("Crane", std::make_shared<ModelAnimationMoveableTranslation>(
	                             set.getSubmodel("door"), vec3d{{{0, 0, 0}}}, vec3d{{{1, 1, 1}}}, std::nullopt));
	set.addMoveable("turn", std::make_shared<ModelAnimationMoveableRotation>(
	                            set.getSubmodel("arm"), angles{0, 0, 0}, angles{90 * Deg, 90 * Deg, 90 * Deg},
	                            std::nullopt));
	set.addMoveable("face", std::make_shared<ModelAnimationMoveableOrientation>(set.getSubmodel("hatch"),
	                                                                            angles{0, 0, 0}));
	set.initializeMoveables(pmi());
	EXPECT_EQ(set.getRegisteredMoveables().size(), 3u);

	// Hundredths of a metre: (100, 0, 0) is 1 m along x, at 1 m/s.
	ASSERT_TRUE(set.updateMoveable(pmi(), "CRANE", ints(100, 0, 0)));
	ModelAnimation::stepAnimations(0.5f, pmi());
	EXPECT_NEAR(smi(0).canonical_offset.xyz.x, 0.5f, 1e-4f);
	// At 1 m/s this step could carry the door to 1.5 m, so it also shows that the motion stops at
	// the requested 1 m.
	ModelAnimation::stepAnimations(1.0f, pmi());
	EXPECT_NEAR(smi(0).canonical_offset.xyz.x, 1.0f, 1e-4f);

	// Pitch 90 at 90/s; called back to 0 half-way, it returns from 45 in half a second.
	ASSERT_TRUE(set.updateMoveable(pmi(), "turn", ints(90, 0, 0)));
	ModelAnimation::stepAnimations(0.5f, pmi());
	angles a;
	vm_extract_angles_matrix(&a, &smi(1).canonical_orient);
	EXPECT_NEAR(a.p / Deg, 45.0f, 0.05f);
	ASSERT_TRUE(set.updateMoveable(pmi(), "turn", ints(0, 0, 0)));
	// The way back starts from the 45 degrees reached, not from 90: 45 - 0.25 * 90 = 22.5.
	ModelAnimation::stepAnimations(0.25f, pmi());
	vm_extract_angles_matrix(&a, &smi(1).canonical_orient);
	EXPECT_NEAR(a.p / Deg, 22.5f, 0.05f);
	ModelAnimation::stepAnimations(0.5f, pmi());
	vm_extract_angles_matrix(&a, &smi(1).canonical_orient);
	EXPECT_NEAR(a.p / Deg, 0.0f, 0.05f);

	// The plain orientation jumps.
	ASSERT_TRUE(set.updateMoveable(pmi(), "face", ints(0, 90, 0)));
	// A hundredth of a second is enough because this kind has no velocity. The second argument is
	// the heading.
	ModelAnimation::stepAnimations(0.01f, pmi());
	vm_extract_angles_matrix(&a, &smi(2).canonical_orient);
	EXPECT_NEAR(a.h / Deg, 90.0f, 0.05f);

	// An unknown name is reported by the return value, whereas bad arguments to a known moveable
	// throw.
	EXPECT_FALSE(set.updateMoveable(pmi(), "nothing", ints(1, 2, 3)));
	EXPECT_THROW(set.updateMoveable(pmi(), "turn", {1.0f, 2.0f, 3.0f}), os::dialogs::ErrorException);
	try {
		set.updateMoveable(pmi(), "turn", {1.0f, 2.0f, 3.0f});
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Argument error trying to update rotation moveable: "), std::string::npos);
	}
	EXPECT_THROW(set.updateMoveable(pmi(), "crane", {1, 2}), os::dialogs::ErrorException);
}

// The turn about the moveable's axis that the submodel shows, in degrees.
float turn_about(const matrix& m, const vec3d& axis)
{
	float angle = 0.0f;
	vm_closest_angle_to_matrix(&m, &axis, &angle);
	// Adding two full turns lifts a negative angle above zero before fmod, and the last line folds
	// the result into -180 to 180. A turn of 190 degrees thus reads as -170, and 350 as -10.
	angle = std::fmod(angle / Deg + 720.0f, 360.0f);
	return angle > 180.0f ? angle - 360.0f : angle;
}

TEST_F(AnimationTest, MoveablesFromTablesAndTheirAxisAndChainKinds)
{
	load_table_text("#Animations\n#End\n#Moveables\n"
	                "$Name: Wheel\n$Type: Axis Rotation\n+Submodel: door\n+Velocity: 90\n+Axis: 0, 0, 2\n"
	                "$Name: Reach\n$Type: Inverse Kinematics\n+Time: 2\n"
	                " $Chain Link:\n  +Submodel: door\n $Chain Link:\n  +Submodel: arm\n"
	                " $Chain Link:\n  +Submodel: hatch\n  +Constraint: Window\n  +Window Size: 90, 90, 90\n"
	                "$Name: Lost\n$Type: Rotation\n+Velocity: 1, 1, 1\n"
	                "#End\n",
	                "mov-anim.tbm");
	// Definitions live in a static map, so leftovers from elsewhere must go before the names are
	// parsed.
	ModelAnimationParseHelper::s_moveablesById.clear();
	Cmdline_noparseerrors = 1;
	{
		// The capture has to exist before the parse, since the "Lost" entry has no submodel and is
		// meant to produce a report.
		test::ReportCapture capture;
		reset_parse();
		required_string("#Animations");
		required_string("#End");
		required_string("#Moveables");
		while (!optional_string("#End")) {
			ModelAnimationParseHelper::parseSingleMoveable();
		}
		// This replaces the definitions with the list a set would hold. The names differ in case
		// from the definitions, and "lost" is not found because its definition was rejected.
		load_table_text("( \"wheel\" \"REACH\" \"lost\" )");
		ModelAnimationParseHelper::parseMoveablesetInfo(set);
		const std::string reports = capture.reports();
		EXPECT_NE(reports.find("Could not create moveable! Moveable Rotation has no target submodel!"),
		          std::string::npos);
		EXPECT_NE(reports.find("Moveable with name lost not found!"), std::string::npos);
	}
	Cmdline_noparseerrors = 0;
	EXPECT_EQ(set.getRegisteredMoveables().size(), 2u);

	// The chain door, arm, hatch must exist in the model before the moveables are initialized, as
	// each link has to be the child of the previous one.
	polymodel* pm = model_get(anim_test::Slot);
	pm->submodel[1].parent = 0;
	pm->submodel[2].parent = 1;
	pm->submodel[1].offset = vec3d{{{0.0f, 0.0f, 1.0f}}};
	pm->submodel[2].offset = vec3d{{{0.0f, 0.0f, 1.0f}}};
	set.initializeMoveables(pmi());
	ModelAnimation::stepAnimations(0.01f, pmi());

	// From 10 degrees a request of 350 turns the long way round, +340 at 90 per second; -10 turns back 20.
	const vec3d z{{{0.0f, 0.0f, 1.0f}}};
	ASSERT_TRUE(set.updateMoveable(pmi(), "wheel", {10}));
	ModelAnimation::stepAnimations(1.0f, pmi());
	EXPECT_NEAR(turn_about(smi(0).canonical_orient, z), 10.0f, 0.1f);
	ASSERT_TRUE(set.updateMoveable(pmi(), "wheel", {350}));
	ModelAnimation::stepAnimations(2.0f, pmi());
	EXPECT_NEAR(turn_about(smi(0).canonical_orient, z), -170.0f, 0.1f) << "190 of the 340 degrees";
	// 160 degrees are left and 2 s allow 180, so the wheel arrives at 350, which reads as -10.
	ModelAnimation::stepAnimations(2.0f, pmi());
	EXPECT_NEAR(turn_about(smi(0).canonical_orient, z), -10.0f, 0.1f);
	ASSERT_TRUE(set.updateMoveable(pmi(), "wheel", {-10}));
	// In 0.1 s the wheel could turn 9 degrees, so any needless motion would show against the
	// tolerance.
	ModelAnimation::stepAnimations(0.1f, pmi());
	EXPECT_NEAR(turn_about(smi(0).canonical_orient, z), -10.0f, 0.1f) << "already there";
	EXPECT_THROW(set.updateMoveable(pmi(), "wheel", {}), os::dialogs::ErrorException);

	// The chain bends its end to the target, in hundredths of a metre, in its time.
	set.updateMoveable(pmi(), "wheel", {0});
	ModelAnimation::stepAnimations(5.0f, pmi());
	ASSERT_TRUE(set.updateMoveable(pmi(), "reach", {0, 100, 100}));
	ModelAnimation::stepAnimations(2.5f, pmi());
	vec3d end;
	const vec3d origin = vmd_zero_vector;
	model_instance_local_to_global_point(&end, &origin, pm, pmi(), 2);
	EXPECT_NEAR(end.xyz.y, 1.0f, 0.05f);
	EXPECT_NEAR(end.xyz.z, 1.0f, 0.05f);
	// Angles count only with all three, the first an int.
	EXPECT_NO_THROW(set.updateMoveable(pmi(), "reach", {0, 100, 100, 1.5f, 0, 0}));
	// With an int in fourth place the angles are read, and the float that follows is an error; in
	// the call above the leading float makes them be ignored.
	EXPECT_THROW(set.updateMoveable(pmi(), "reach", {0, 100, 100, 0, 1.5f, 0}), os::dialogs::ErrorException);
	EXPECT_THROW(set.updateMoveable(pmi(), "reach", {0, 100}), os::dialogs::ErrorException);
	// The fixture's teardown does not clear this map, so the test does it.
	ModelAnimationParseHelper::s_moveablesById.clear();
	stop_parse();
}

} // namespace
