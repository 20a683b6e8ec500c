/*
 * Tests the segments that animations are built from, mostly without playing them. A segment is
 * first recalculated against the base pose of an instance, which fixes its duration there; then
 * calculateAnimation writes the pose for a given time into a submodel buffer, or executeAnimation
 * passes on a time window for effects. The cases cover groups, setters in their coordinate modes,
 * timed rotation and translation, and the motion profiles beneath them. The tests that let two
 * animations meet, or that need special axes, use the fixture's set and model.
 */
#include <cmath>

#include "animation_fixture.h"
#include "osapi/dialogs.h"
#include "test_util.h"

using namespace animation;
using anim_test::AnimationTest;

namespace {

constexpr float Deg = PI / 180.0f;

// Recalculates the segment on the fixture's instance against the set's base poses.
float recalc(AnimationTest& t, ModelAnimationSegment& seg, polymodel_instance* pmi, const ModelAnimationSet& set,
             ModelAnimationSubmodelBuffer& base)
{
	// Both buffers start from the set's initial pose. The base is handed back to the caller, the
	// delta is scratch space for the recalculation, and the returned duration is the one stored
	// for this instance.
	ModelAnimationSubmodelBuffer delta;
	set.initializeSubmodelBuffer(pmi, base);
	set.initializeSubmodelBuffer(pmi, delta);
	seg.recalculate(base, delta, pmi);
	(void)t;
	return seg.getDuration(pmi->id);
}

TEST_F(AnimationTest, GroupDurationsAndWindows)
{
	auto serial = std::make_shared<ModelAnimationSegmentSerial>();
	serial->addSegment(std::make_shared<ModelAnimationSegmentWait>(2.0f));
	serial->addSegment(std::make_shared<ModelAnimationSegmentWait>(5.0f));
	auto parallel = std::make_shared<ModelAnimationSegmentParallel>();
	parallel->addSegment(std::make_shared<ModelAnimationSegmentWait>(2.0f));
	parallel->addSegment(std::make_shared<ModelAnimationSegmentWait>(5.0f));
	ModelAnimationSubmodelBuffer base;
	// One after the other the waits take 2 + 5 = 7 s; side by side the longer one decides.
	EXPECT_FLOAT_EQ(recalc(*this, *serial, pmi(), set, base), 7.0f);
	EXPECT_FLOAT_EQ(recalc(*this, *parallel, pmi(), set, base), 5.0f);

	// A setter after a wait applies exactly when its start is reached.
	auto step = std::make_shared<ModelAnimationSegmentSerial>();
	step->addSegment(std::make_shared<ModelAnimationSegmentWait>(2.0f));
	step->addSegment(std::make_shared<ModelAnimationSegmentSetOffset>(set.getSubmodel("door"), vec3d{{{0, 0, 1}}},
	                                                                  ModelAnimationCoordinateRelation::RELATIVE_COORDS));
	// The group learns the length of its wait here, and without it could not place the setter at 2
	// s.
	recalc(*this, *step, pmi(), set, base);
	for (const auto& [time, z] : {std::pair{1.9f, 0.0f}, std::pair{2.0f, 1.0f}}) {
		// The offset is relative and adds to what the buffer holds, so each time needs a fresh
		// buffer.
		ModelAnimationSubmodelBuffer buf;
		set.initializeSubmodelBuffer(pmi(), buf);
		step->calculateAnimation(buf, time, pmi()->id);
		EXPECT_FLOAT_EQ(buf[set.getSubmodel("door")].data.position.xyz.z, z) << time;
	}

	// Two relative quarter turns in a row make a half turn in pitch at any time.
	auto twice = std::make_shared<ModelAnimationSegmentSerial>();
	for (int i = 0; i < 2; ++i) {
		twice->addSegment(std::make_shared<ModelAnimationSegmentSetOrientation>(
		    set.getSubmodel("arm"), angles{90 * Deg, 0, 0}, ModelAnimationCoordinateRelation::RELATIVE_COORDS));
	}
	EXPECT_FLOAT_EQ(recalc(*this, *twice, pmi(), set, base), 0.0f);
	ModelAnimationSubmodelBuffer buf;
	set.initializeSubmodelBuffer(pmi(), buf);
	twice->calculateAnimation(buf, 0.0f, pmi()->id);
	const matrix& m = buf[set.getSubmodel("arm")].data.orientation;
	// A half turn in pitch flips both the forward and the up vector. A half turn in heading would
	// leave up alone, so the second check tells the two apart.
	EXPECT_NEAR(m.vec.fvec.xyz.z, -1.0f, 1e-5f);
	EXPECT_NEAR(m.vec.uvec.xyz.y, -1.0f, 1e-5f);
}

// Records the windows a child is told about.
struct Probe : ModelAnimationSegmentWait {
	// The log belongs to the test and must outlive the probe, which just keeps the pointer.
	explicit Probe(float t, std::vector<std::pair<float, float>>* log) : ModelAnimationSegmentWait(t), log(log) {}
	void executeAnimation(const ModelAnimationSubmodelBuffer&, float lo, float hi, ModelAnimationDirection,
	                      int) override
	{
		log->emplace_back(lo, hi);
	}
	std::vector<std::pair<float, float>>* log;
};

TEST_F(AnimationTest, SerialGroupSplitsEffectWindows)
{
	std::vector<std::pair<float, float>> first, second;
	ModelAnimationSegmentSerial serial;
	serial.addSegment(std::make_shared<Probe>(1.0f, &first));
	serial.addSegment(std::make_shared<Probe>(1.0f, &second));
	ModelAnimationSubmodelBuffer base;
	recalc(*this, serial, pmi(), set, base);
	// The window from 0.5 to 1.5 crosses the border at 1.0. The first child gets 0.5 to 1.0, and
	// the second gets the rest in its own time, 0.0 to 0.5.
	serial.executeAnimation(base, 0.5f, 1.5f, ModelAnimationDirection::FWD, pmi()->id);
	ASSERT_EQ(first.size(), 1u);
	ASSERT_EQ(second.size(), 1u);
	EXPECT_EQ(first[0], std::make_pair(0.5f, 1.0f));
	EXPECT_EQ(second[0], std::make_pair(0.0f, 0.5f));
}

TEST_F(AnimationTest, AbsoluteAndLocalSettersAgainstAnotherAnimation)
{
	// Another animation holds the door turned 30 degrees in heading.
	auto held = add(std::make_shared<ModelAnimationSegmentSetOrientation>(
	    set.getSubmodel("door"), angles{0, 0, 30 * Deg}, ModelAnimationCoordinateRelation::RELATIVE_COORDS));
	// The three angles are pitch, bank and heading, so the 30 degrees are a heading. This
	// animation runs on through both cases below.
	held->start(pmi(), ModelAnimationDirection::FWD);
	for (const auto& [relation, heading] :
	     {std::pair{ModelAnimationCoordinateRelation::ABSOLUTE_COORDS, 0.0f},
	      std::pair{ModelAnimationCoordinateRelation::LOCAL_ABSOLUTE, 30.0f}}) {
		auto back = add(std::make_shared<ModelAnimationSegmentSetOrientation>(set.getSubmodel("door"),
		                                                                    angles{0, 0, 0}, relation));
		back->start(pmi(), ModelAnimationDirection::FWD);
		// An absolute zero wipes out the turn made by the other animation and gives 0, while the
		// local form leaves that turn in place and gives 30.
		ModelAnimation::stepAnimations(0.1f, pmi());
		angles a;
		vm_extract_angles_matrix(&a, &smi(0).canonical_orient);
		EXPECT_NEAR(a.h / Deg, heading, 1e-3f) << static_cast<int>(relation);
		// Taken off again so that the next relation meets just the held turn.
		back->stop(pmi(), true);
	}
}

TEST_F(AnimationTest, SetAngleFollowsTheAxisId)
{
	polymodel* pm = model_get(anim_test::Slot);
	// An axis id of Y makes the angle a heading; with OTHER the turn goes about the vector stored
	// in the submodel, here x.
	pm->submodel[1].rotation_axis_id = MOVEMENT_AXIS_Y;
	pm->submodel[2].rotation_axis_id = MOVEMENT_AXIS_OTHER;
	pm->submodel[2].rotation_axis = vec3d{{{1, 0, 0}}};
	ModelAnimationSegmentSetAngle heading(set.getSubmodel("arm"), 90 * Deg);
	ModelAnimationSegmentSetAngle other(set.getSubmodel("hatch"), 90 * Deg);
	ModelAnimationSubmodelBuffer base;
	recalc(*this, heading, pmi(), set, base);
	recalc(*this, other, pmi(), set, base);
	ModelAnimationSubmodelBuffer buf;
	set.initializeSubmodelBuffer(pmi(), buf);
	// Both setters write to one buffer without disturbing each other, since they address different
	// submodels.
	heading.calculateAnimation(buf, 0, pmi()->id);
	other.calculateAnimation(buf, 0, pmi()->id);
	angles a;
	vm_extract_angles_matrix(&a, &buf[set.getSubmodel("arm")].data.orientation);
	EXPECT_NEAR(a.h, 90 * Deg, 1e-4f);
	EXPECT_NEAR(a.p, 0.0f, 1e-4f);
	matrix about_x;
	const vec3d x{{{1, 0, 0}}};
	// The expected matrix is built independently as a quarter turn about x and compared element by
	// element.
	vm_quaternion_rotate(&about_x, 90 * Deg, &x);
	const matrix& got = buf[set.getSubmodel("hatch")].data.orientation;
	for (int i = 0; i < 9; ++i) {
		EXPECT_NEAR(got.a1d[i], about_x.a1d[i], 1e-5f);
	}
}

TEST(MotionProfiles, DurationsTargetsAndZeroAcceleration)
{
	struct Case {
		const char* what;
		// The optional inputs are what a table may leave out; duration, at and value are the
		// expected length, a sample time and the position at that time.
		std::optional<float> target, velocity, time, accel;
		float duration, at, value;
	};
	const std::optional<float> none;
	// With cruise speed 20 for 10 s at acceleration 5, each ramp takes 4 s and covers 40, and the
	// 2 s between add 40, making 120. In 6 s the speed peaks at 15 after 3 s, so two ramps of 22.5
	// give 45. A target of 100 in 10 s at acceleration 2 gets no further than 25 + 25 = 50, yet
	// the duration stays 10.
	const Case cases[] = {
	    {"angle and time", 90.0f, none, 2.0f, none, 2.0f, 1.0f, 45.0f},
	    {"angle and velocity", 90.0f, 30.0f, none, none, 3.0f, 10.0f, 90.0f},
	    {"cruise reached", 90.0f, 30.0f, none, 10.0f, 6.0f, 6.0f, 90.0f},
	    {"cruise never reached", 10.0f, 30.0f, none, 10.0f, 2.0f, 1.0f, 5.0f},
	    {"velocity and time", none, 20.0f, 10.0f, 5.0f, 10.0f, 10.0f, 120.0f},
	    {"half time accelerating", none, 20.0f, 6.0f, 5.0f, 6.0f, 6.0f, 45.0f},
	    {"acceleration too weak", 100.0f, none, 10.0f, 2.0f, 10.0f, 10.0f, 50.0f},
	    {"negative target, positive velocity", -60.0f, 30.0f, none, none, 2.0f, 5.0f, -60.0f},
	    // A zero acceleration is no acceleration, not an endless or empty motion.
	    {"zero acceleration, target", 90.0f, 30.0f, none, 0.0f, 3.0f, 3.0f, 90.0f},
	    {"zero acceleration, time", none, 20.0f, 10.0f, 0.0f, 10.0f, 10.0f, 200.0f},
	};
	for (const Case& c : cases) {
		std::vector<MotionProfile> out;
		// Target, velocity and acceleration belong to one axis, while the time is passed
		// separately for the whole motion, so the order differs from that in Case. The output
		// receives the profile of the axis.
		const float d = motion_profiles_compute({{c.target, c.velocity, c.accel}}, c.time, out, "door", true);
		EXPECT_NEAR(d, c.duration, 1e-4f) << c.what;
		// Some sample times lie past the end, such as 10 s for a 3 s motion, and show that the
		// final value is held.
		EXPECT_NEAR(out[0].at(c.at), c.value, 1e-3f) << c.what;
	}
	std::vector<MotionProfile> out;
	// The 90-degree run at 30/s with 10/s^2 spends 3 s accelerating and 3 decelerating.
	motion_profiles_compute({{90.0f, 30.0f, 10.0f}}, std::nullopt, out, "door", true);
	EXPECT_FLOAT_EQ(out[0].accelTime, 3.0f);
	// Half of acceleration times time squared: 0.5 * 10 * 3 * 3 = 45, the midpoint, so this run
	// has no cruise phase.
	EXPECT_NEAR(out[0].at(3.0f), 45.0f, 1e-4f);
}

TEST_F(AnimationTest, TimedMotionFailures)
{
	ModelAnimationSubmodelBuffer base;
	ModelAnimationSegmentRotation zero_time(set.getSubmodel("door"), angles{1, 0, 0}, std::nullopt, 0.0f,
	                                        std::nullopt);
	// Moving a non-zero angle in no time has no finite velocity, so this is reported as an error
	// in the data.
	EXPECT_THROW(recalc(*this, zero_time, pmi(), set, base), os::dialogs::ErrorException);
	ModelAnimationSegmentRotation over(set.getSubmodel("door"), angles{1, 0, 0}, angles{1, 0, 0}, 1.0f, std::nullopt);
	// Angle, velocity and time together say too much, as any two give the third. This one is an
	// assertion, hence the other exception type.
	EXPECT_THROW(recalc(*this, over, pmi(), set, base), os::dialogs::AssertException);

	// A zero velocity warns and moves at 1 per second.
	test::ReportCapture capture;
	ModelAnimationSegmentTranslation still(set.getSubmodel("door"), vec3d{{{0, 0, 2}}}, vec3d{{{0, 0, 0}}},
	                                       std::nullopt, std::nullopt);
	// The fallback of 1 per second makes the 2 m slide take 2 s, so the animation still ends.
	EXPECT_FLOAT_EQ(recalc(*this, still, pmi(), set, base), 2.0f);
	EXPECT_NE(capture.reports().find("Tried to translate submodel door by 2.00, but velocity was 0!"),
	          std::string::npos);

	// A submodel the model lacks makes the segment empty on that instance.
	ModelAnimationSegmentRotation missing(set.getSubmodel("nosuch"), angles{1, 0, 0}, std::nullopt, 1.0f,
	                                      std::nullopt);
	// The duration is 0 and not the 1 s asked for, so such a segment takes up no time on this
	// model.
	EXPECT_FLOAT_EQ(recalc(*this, missing, pmi(), set, base), 0.0f);
	ModelAnimationSubmodelBuffer buf;
	missing.calculateAnimation(buf, 0.5f, pmi()->id);
	// Sampling the segment must not mark a pose for the absent submodel as changed.
	EXPECT_FALSE(buf[set.getSubmodel("nosuch")].modified);

	ModelAnimationSegmentAxisRotation axis(set.getSubmodel("door"), 1.0f, std::nullopt, 1.0f, std::nullopt,
	                                       vec3d{{{0, 0, 2}}});
	// The axis is brought to unit length on construction; no recalculation is needed before
	// reading it.
	EXPECT_FLOAT_EQ(axis.axis().xyz.z, 1.0f);
}

TEST_F(AnimationTest, TranslationFramesFollowOrIgnoreLaterTurns)
{
	using CS = ModelAnimationSegmentTranslation::CoordinateSystem;
	// Both cases slide 1 m along the arm's own z. Fixed at the start, that axis is still the
	// unturned one and x stays 0; taken at the current time, the 90 degree heading has swung it
	// onto the x axis and x becomes 1 in size.
	for (const auto& [coords, want_x] : {std::pair{CS::COORDS_LOCAL_AT_START, 0.0f}, std::pair{CS::COORDS_LOCAL_CURRENT, 1.0f}}) {
		auto par = std::make_shared<ModelAnimationSegmentParallel>();
		// The heading turn comes first in the buffer; the slide is recalculated before it turns.
		par->addSegment(std::make_shared<ModelAnimationSegmentSetOrientation>(
		    set.getSubmodel("arm"), angles{0, 0, 90 * Deg}, ModelAnimationCoordinateRelation::RELATIVE_COORDS));
		par->addSegment(std::make_shared<ModelAnimationSegmentTranslation>(set.getSubmodel("arm"), vec3d{{{0, 0, 1}}},
		                                                                   std::nullopt, 1.0f, std::nullopt, coords));
		ModelAnimationSubmodelBuffer base;
		recalc(*this, *par, pmi(), set, base);
		ModelAnimationSubmodelBuffer buf;
		set.initializeSubmodelBuffer(pmi(), buf);
		// Sampled at 1 s, when the slide is complete and its whole metre shows along one axis.
		par->calculateAnimation(buf, 1.0f, pmi()->id);
		// The sign depends on which way a positive heading turns, which is not under test, so the
		// size alone is compared.
		EXPECT_NEAR(std::fabs(buf[set.getSubmodel("arm")].data.position.xyz.x), want_x, 1e-5f)
		    << static_cast<int>(coords);
	}
}

} // namespace
