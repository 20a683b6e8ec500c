/*
 * Checks how control input turns into the velocity and spin a ship is steered towards. The two
 * ramp functions are tested alone first, then through physics_read_flying_controls(). That call
 * reads control_info, corrects it in place, and writes the desired values and the ramp state into
 * physics_info. Because both structures carry over from one call to the next, tests reset
 * control_info where leftovers would matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/physics.h"
#include "physics_fixture.h"

namespace {

// The arguments are the present value, the goal, the time constant and the frame time. A zero
// frame time changes nothing, and a time constant near zero jumps to the goal.
TEST(VelocityRamp, FormulaAndShortcuts)
{
	EXPECT_EQ(velocity_ramp(3.0f, 10.0f, 1.0f, 0.0f), 3.0f);
	EXPECT_EQ(velocity_ramp(3.0f, 10.0f, 0.00005f, 0.1f), 10.0f);
	EXPECT_FLOAT_EQ(velocity_ramp(0.0f, 100.0f, 2.0f, 0.5f), 100.0f * (1.0f - expf(-0.25f)));
	// Small differences close with |δ|/3.
	EXPECT_FLOAT_EQ(velocity_ramp(0.0f, 0.1f, 3.0f, 0.01f), 0.1f * (1.0f - expf(-0.01f / (0.1f / 3.0f))));
}

// A zero time constant shows the target of the ramp directly. A positive multiplier scales the
// goal: 10 * 0.5 = 5. A negative one adds just what is lacking: from 5 to 10 that is 5, from 15
// nothing, and from -5 to -10 it is -5.
TEST(GlideRamp, Cases)
{
	EXPECT_EQ(glide_ramp(5.0f, 0.0f, 1.0f, 1.0f, 0.1f), 0.0f);
	EXPECT_FLOAT_EQ(glide_ramp(5.0f, 10.0f, 0.0f, 0.5f, 0.1f), 5.0f);
	EXPECT_FLOAT_EQ(glide_ramp(5.0f, 10.0f, 0.0f, -1.0f, 0.1f), 5.0f);
	EXPECT_FLOAT_EQ(glide_ramp(15.0f, 10.0f, 0.0f, -1.0f, 0.1f), 0.0f);
	EXPECT_FLOAT_EQ(glide_ramp(-5.0f, -10.0f, 0.0f, -1.0f, 0.1f), -5.0f);
	EXPECT_FLOAT_EQ(glide_ramp(0.0f, 10.0f, 1.0f, 1.0f, 0.1f), 10.0f * (1.0f - expf(-0.1f)));
}

class ControlsTest : public physics_test::ClockTest {
  protected:
	void SetUp() override
	{
		ClockTest::SetUp();
		// The expected numbers below rest on these defaults, such as a top forward speed of 100.
		physics_init(&pi);
		pi.flags = PHYS_CONTROLLED | PHYS_SLIDE_ENABLED;
		// With the identity orientation the ship's axes are the world's, so forward speed can be
		// read from z.
		orient = vmd_identity_matrix;
	}
	physics_info pi;
	matrix orient;
	control_info ci;
};

TEST_F(ControlsTest, CruiseAndClamp)
{
	// Full reverse overrides the cruise setting. Just short of it, the 50 percent is added: -0.99
	// + 0.5 = -0.49.
	ci.forward = -1.0f;
	ci.forward_cruise_percent = 50.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_EQ(ci.forward, -1.0f);

	ci.forward = -0.99f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(ci.forward, -0.49f);

	// The previous call wrote the cruise into the structure, so it is cleared first.
	ci = control_info();
	ci.pitch = 3.0f;
	ci.heading = -2.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_EQ(ci.pitch, 1.0f);
	// The pitch is cut from 3 to 1 and then scaled by its top rate of 2; the heading is cut from
	// -2 to -1 with a top rate of 1.
	EXPECT_FLOAT_EQ(pi.desired_rotvel.xyz.x, 2.0f);
	EXPECT_FLOAT_EQ(pi.desired_rotvel.xyz.y, -1.0f);

	ci = control_info();
	ci.pitch = 3.0f;
	ci.control_flags = CIF_DONT_CLAMP_MAX_VELOCITY;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_EQ(ci.pitch, 3.0f);
}

TEST_F(ControlsTest, AutoBankFollowsHeadingUnlessSuppressed)
{
	pi.delta_bank_const = 0.5f;
	ci.heading = 1.0f;
	ci.bank = 0.25f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	// The turn cancels the pilot's bank exactly: 0.5 - 0.5 = 0.
	EXPECT_FLOAT_EQ(pi.desired_rotvel.xyz.z, 0.25f * 2.0f - 1.0f * 0.5f);
	ci.control_flags = CIF_DONT_BANK_WHEN_TURNING;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	// The bank input must still be 0.25 after the first call; the automatic part goes into the
	// desired spin, not back into the controls.
	EXPECT_FLOAT_EQ(pi.desired_rotvel.xyz.z, 0.5f);
}

TEST_F(ControlsTest, AfterburnerForwardAndReverseLimit)
{
	pi.flags |= PHYS_AFTERBURNER_ON;
	pi.afterburner_max_vel = vm_vec_new(0.0f, 0.0f, 200.0f);
	// Reverse is asked for, but the afterburner forces full forward at its own top speed.
	ci.forward = -1.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.desired_vel.xyz.z, 200.0f); // forward time constant 0: at once

	physics_init(&pi);
	pi.flags = PHYS_CONTROLLED;
	pi.max_rear_vel = 20.0f;
	ci = control_info();
	ci.forward = -1.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	// Full reverse would be -100; the rear limit holds it to -20 until the flag below lifts it.
	EXPECT_FLOAT_EQ(pi.desired_vel.xyz.z, -20.0f);

	ci.control_flags = CIF_DONT_CLAMP_MAX_VELOCITY;
	ci.forward = -1.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.desired_vel.xyz.z, -100.0f);
}

TEST_F(ControlsTest, ForwardRampOverManyFrames)
{
	pi.forward_accel_time_const = 2.0f;
	float expected = 0.0f;
	for (int i = 0; i < 100; ++i) {
		// The controls are new in each pass, so the ramp can go on just from prev_ramp_vel. 100
		// frames of 0.02 s make one time constant, about 63 percent of 100.
		ci = control_info();
		ci.forward = 1.0f;
		physics_read_flying_controls(&orient, &pi, &ci, 0.02f);
		expected = expected + (100.0f - expected) * (1.0f - expf(-0.02f / 2.0f));
	}
	EXPECT_NEAR(pi.prev_ramp_vel.xyz.z, expected, 1e-3f);
	EXPECT_NEAR(pi.desired_vel.xyz.z, expected, 1e-3f);
}

TEST_F(ControlsTest, UncontrolledAndInstantaneous)
{
	pi.flags = 0;
	pi.vel = vm_vec_new(1.0f, 2.0f, 3.0f);
	ci.forward = 1.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	// Without PHYS_CONTROLLED the input is ignored and the ship is steered towards the velocity it
	// already has.
	EXPECT_EQ(pi.desired_vel, pi.vel);

	// The flags are still 0, so this control flag takes effect without PHYS_CONTROLLED. The ramp
	// state is set as well, and a later ramp starts from 50.
	ci.control_flags = CIF_INSTANTANEOUS_ACCELERATION;
	ci.forward = 0.5f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.desired_vel.xyz.z, 50.0f);
	EXPECT_FLOAT_EQ(pi.prev_ramp_vel.xyz.z, 50.0f);
}

TEST_F(ControlsTest, GlideKeepsVelocityWithoutThrust)
{
	pi.flags |= PHYS_GLIDING;
	pi.glide_cap = -1.0f;
	// The sideways part has to survive too, not just the speed along the nose.
	pi.vel = vm_vec_new(3.0f, 0.0f, 40.0f);
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_EQ(pi.desired_vel, pi.vel);

	// No acceleration multiplier: thrust adds nothing.
	pi.glide_accel_mult = 0.0f;
	ci.forward = 1.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_EQ(pi.desired_vel, pi.vel);
}

TEST_F(ControlsTest, ReducedDampingStretchesRamps)
{
	pi.forward_accel_time_const = 1.0f;
	pi.flags |= PHYS_REDUCED_DAMP;
	// The fake clock stands still here, so the full 2000 ms remain. The time constant grows from 1
	// to 10 and the first step is about 1 instead of 9.5.
	pi.reduced_damp_decay = timestamp(2000);
	ci.forward = 1.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.prev_ramp_vel.xyz.z, 100.0f * (1.0f - expf(-0.1f / 10.0f)));
}

} // namespace
