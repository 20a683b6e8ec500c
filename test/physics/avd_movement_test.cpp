/*
 * Checks avd_movement, a one-dimensional move with an acceleration phase, a cruise and an end
 * phase. set() puts the value at rest, setAVD() plans a move to a target in a given time, and
 * setVD() plans one from the present speed without a target. get() then evaluates the plan, either
 * at an explicit time in seconds since it was made or at the game clock. The fixture supplies a
 * clock that advances when a test tells it to.
 */
#include "physics/physics.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

class AvdMovementTest : public ClockTest {};

TEST_F(AvdMovementTest, NewAndSetCurvesRestInPlace)
{
	avd_movement m;
	EXPECT_EQ(m.Pc, 0.0f);
	EXPECT_EQ(m.TSi, 0);
	m.set(7.0f);
	float p = -1.0f, v = -1.0f;
	m.get(3.0f, &p, &v);
	EXPECT_FLOAT_EQ(p, 7.0f);
	EXPECT_FLOAT_EQ(v, 0.0f);
	// Either form of get() writes through the pointers it is given; the velocity may be left out
	// with a null pointer.
	m.get(&p, nullptr);
	EXPECT_FLOAT_EQ(p, 7.0f);
}

TEST_F(AvdMovementTest, RestToRestCruisesAtTheComputedSpeed)
{
	avd_movement m;
	m.set(0.0f);
	// Go to 3 in 4 s with 1 s ramps at both ends. Each ramp covers half the cruise distance, so v
	// * (0.5 + 2 + 0.5) = 3 and v = 1.
	m.setAVD(3.0f, 4.0f, 1.0f, 1.0f, 0.0f);
	EXPECT_FLOAT_EQ(m.Vm, 1.0f);
	EXPECT_FLOAT_EQ(m.Ai, 1.0f);
	EXPECT_FLOAT_EQ(m.Af, -1.0f);

	struct Row {
		float time, pos, vel;
	};
	// Halfway through the first ramp the position is 0.5 * 0.5 * 0.5 = 0.125, and the last ramp
	// mirrors it: 3 - 0.125 = 2.875. The row at 6 s lies past the end and must hold the target.
	const Row rows[] = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.125f, 0.5f}, {1.0f, 0.5f, 1.0f}, {2.0f, 1.5f, 1.0f},
	                    {3.0f, 2.5f, 1.0f}, {3.5f, 2.875f, 0.5f}, {4.0f, 3.0f, 0.0f}, {6.0f, 3.0f, 0.0f}};
	for (const auto& r : rows) {
		float p, v;
		m.get(r.time, &p, &v);
		EXPECT_NEAR(p, r.pos, 1e-5f) << "t=" << r.time;
		EXPECT_NEAR(v, r.vel, 1e-5f) << "t=" << r.time;
	}
}

TEST_F(AvdMovementTest, ZeroTimeJumpsToTheEnd)
{
	avd_movement m;
	m.set(2.0f);
	// With no time to plan over, position and velocity take their end values at once. The position
	// then holds: after 5 s it is 10, not 10 + 3 * 5.
	m.setAVD(10.0f, 0.0f, 0.0f, 0.0f, 3.0f);
	EXPECT_FLOAT_EQ(m.Pc, 10.0f);
	EXPECT_FLOAT_EQ(m.Vc, 3.0f);
	float p, v;
	m.get(5.0f, &p, &v);
	EXPECT_FLOAT_EQ(p, 10.0f);
	EXPECT_FLOAT_EQ(v, 3.0f);
}

TEST_F(AvdMovementTest, LongAccelerationFillsTheWholeTime)
{
	avd_movement m;
	m.set(0.0f);
	// The phases ask for 2 + 1 s out of a total of 2 s, so the acceleration takes the whole time
	// and the end phase is dropped.
	m.setAVD(4.0f, 2.0f, 2.0f, 1.0f, 4.0f);
	EXPECT_FLOAT_EQ(m.Tai, 2.0f);
	EXPECT_FLOAT_EQ(m.Taf, 0.0f);
	// From rest to 4 units in 2 s: constant acceleration of 2 reaching speed 4.
	float p, v;
	m.get(1.0f, &p, &v);
	EXPECT_NEAR(p, 1.0f, 1e-5f);
	EXPECT_NEAR(v, 2.0f, 1e-5f);
	m.get(2.0f, &p, &v);
	EXPECT_NEAR(p, 4.0f, 1e-5f);
	EXPECT_NEAR(v, 4.0f, 1e-5f);
}

TEST_F(AvdMovementTest, AfterTheEndKeepsTheFinalVelocity)
{
	avd_movement m;
	m.set(0.0f);
	m.setAVD(5.0f, 2.0f, 0.5f, 0.5f, 2.0f);
	float p, v;
	m.get(3.0f, &p, &v);
	// The move ends at 5 after 2 s; the further second at speed 2 adds 2.
	EXPECT_NEAR(p, 7.0f, 1e-5f);
	EXPECT_FLOAT_EQ(v, 2.0f);
}

TEST_F(AvdMovementTest, VelocityKeepingMoveWithoutEndPhase)
{
	avd_movement m;
	m.set(1.0f);
	m.setAVD(1.0f, 0.0f, 0.0f, 0.0f, 2.0f); // at rest at 1, moving at 2
	m.setVD(3.0f, 0.0f, 2.0f);
	EXPECT_FLOAT_EQ(m.Pf, 1.0f + 2.0f * 3.0f);
	float p, v;
	m.get(1.5f, &p, &v);
	// Halfway through the 3 s: 1 + 2 * 1.5 = 4.
	EXPECT_NEAR(p, 4.0f, 1e-5f);
	EXPECT_FLOAT_EQ(v, 2.0f);
}

TEST_F(AvdMovementTest, EvaluatesAtTheGameClock)
{
	avd_movement m;
	m.set(0.0f);
	m.setAVD(3.0f, 4.0f, 1.0f, 1.0f, 0.0f);
	// After 2 s the ramp has covered 0.5 and one second of cruise has added 1.
	advance_ms(2000);
	float p, v;
	m.get(&p, &v);
	EXPECT_NEAR(p, 1.5f, 1e-3f);
	EXPECT_NEAR(v, 1.0f, 1e-3f);

	// A new target taken mid-flight starts from the present position and speed.
	m.setAVD(0.0f, 2.0f, 1.0f, 1.0f, 0.0f);
	EXPECT_NEAR(m.Pi, 1.5f, 1e-3f);
	EXPECT_NEAR(m.Vi, 1.0f, 1e-3f);
	// The time counts from the second setAVD(), not from the first plan.
	m.get(2.0f, &p, &v);
	EXPECT_NEAR(p, 0.0f, 1e-4f);
	EXPECT_NEAR(v, 0.0f, 1e-4f);
}

} // namespace
} // namespace physics_test
