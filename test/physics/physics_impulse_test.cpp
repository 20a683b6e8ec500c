/*
 * Checks what pushes do to a ship: a hit at a point, a collision and a shockwave. Each changes
 * velocity or spin directly and may start a period of reduced damping, a shake or an afterburner
 * delay, kept as flags and timestamps in physics_info. No test here advances the fixture's clock,
 * so remaining times can be compared exactly. The default mass of 10 turns an impulse into a tenth
 * of its size in speed.
 */
#include <gtest/gtest.h>

#include "physics/physics.h"
#include "physics_fixture.h"

namespace {

class ImpulseTest : public physics_test::ClockTest {
  protected:
	void SetUp() override
	{
		ClockTest::SetUp();
		physics_init(&pi);
		// With the identity orientation, torque and spin share the world's axes.
		orient = vmd_identity_matrix;
	}
	physics_info pi;
	matrix orient;
};

TEST_F(ImpulseTest, ReducedDampingTimeScalesWithImpulseAndCaps)
{
	update_reduced_damp_timestamp(&pi, 150.0f); // 2000·150/(30·10) = 1000 ms
	EXPECT_EQ(timestamp_until(pi.reduced_damp_decay), 1000);

	physics_init(&pi);
	// 600 would give 4000 ms, so the cap of 2000 applies.
	update_reduced_damp_timestamp(&pi, 600.0f);
	EXPECT_EQ(timestamp_until(pi.reduced_damp_decay), 2000);

	// A second push extends only while the sum stays below 2000 ms.
	physics_init(&pi);
	update_reduced_damp_timestamp(&pi, 150.0f);
	update_reduced_damp_timestamp(&pi, 75.0f);
	// 1000 + 500 = 1500, still below the cap.
	EXPECT_EQ(timestamp_until(pi.reduced_damp_decay), 1500);
	update_reduced_damp_timestamp(&pi, 150.0f);
	// 1500 + 1000 would pass the cap, so this push adds nothing; it is not cut to fit.
	EXPECT_EQ(timestamp_until(pi.reduced_damp_decay), 1500);
}

TEST_F(ImpulseTest, WhackBelowLimitDoesNothingAtPointButCollisionDiffers)
{
	// The limit of 0.001 is tested per component: the length of this vector is about 0.0013, yet
	// the push is ignored.
	const vec3d tiny = vm_vec_new(0.0009f, -0.0009f, 0.0f);
	const vec3d at = vm_vec_new(1.0f, 0.0f, 0.0f);
	physics_calculate_and_apply_whack(&tiny, &at, &pi, &orient, &pi.I_body_inv);
	EXPECT_EQ(pi.vel, vmd_zero_vector);
	EXPECT_EQ(pi.flags, 0u);

	vec3d edge = vm_vec_new(0.001f, 0.0f, 0.0f);
	vec3d no_spin = vmd_zero_vector;
	// Exactly at the limit the two differ: a collision still ignores the impulse, while the hit at
	// a point below applies it.
	physics_collide_whack(&edge, &no_spin, &pi, &orient, false, 0.0f);
	EXPECT_EQ(pi.vel, vmd_zero_vector);

	physics_calculate_and_apply_whack(&edge, &at, &pi, &orient, &pi.I_body_inv);
	EXPECT_FLOAT_EQ(pi.vel.xyz.x, 0.0001f);
	EXPECT_TRUE(pi.flags & PHYS_REDUCED_DAMP);
}

TEST_F(ImpulseTest, WhackAtPointSpinsAndPushes)
{
	const vec3d impulse = vm_vec_new(0.0f, 0.0f, 50.0f);
	const vec3d at = vm_vec_new(0.0f, 2.0f, 0.0f);
	// An old stamp, so the last check can tell that the hit set a new one.
	pi.afterburner_decay = 1;
	physics_calculate_and_apply_whack(&impulse, &at, &pi, &orient, &pi.I_body_inv);
	// Torque (0,2,0)×(0,0,50) = (100,0,0), through the diagonal inverse inertia 1e-5.
	EXPECT_NEAR(pi.rotvel.xyz.x, 100.0f * 1e-5f, 1e-8f);
	EXPECT_FLOAT_EQ(pi.vel.xyz.z, 5.0f);
	// The ramp state takes the same change, so the next control ramp starts from the pushed speed
	// instead of the old one.
	EXPECT_FLOAT_EQ(pi.prev_ramp_vel.xyz.z, 5.0f);
	EXPECT_GE(timestamp_until(pi.afterburner_decay), 500);
}

TEST_F(ImpulseTest, SpeedGuardCutsHugeChangesUnlessUnlimited)
{
	const vec3d delta = vm_vec_new(600.0f, 0.0f, 0.0f);
	const vec3d no_spin = vmd_zero_vector;
	pi.vel = vm_vec_new(0.0f, 10.0f, 0.0f);
	physics_apply_whack(6000.0f, &pi, &no_spin, &delta, &orient);
	EXPECT_FLOAT_EQ(pi.vel.xyz.x, RESET_SHIP_WHACK_DELTA);
	// The guard limits the change, not the total, so the earlier sideways speed is untouched.
	EXPECT_FLOAT_EQ(pi.vel.xyz.y, 10.0f);

	physics_init(&pi);
	pi.flags = PHYS_NO_WHACK_LIMIT;
	physics_apply_whack(6000.0f, &pi, &no_spin, &delta, &orient);
	EXPECT_FLOAT_EQ(pi.vel.xyz.x, 600.0f);
}

TEST_F(ImpulseTest, ShockActsByRadius)
{
	vec3d mins = vm_vec_new(-1.0f, -1.0f, -1.0f), maxs = vm_vec_new(1.0f, 1.0f, 1.0f);
	vec3d dir = vm_vec_new(0.0f, 0.0f, 3.0f);

	// At a radius of 60 the shock has no effect; at 30, below, it acts with half its strength.
	physics_apply_shock(&dir, 1000.0f, &pi, &orient, &mins, &maxs, 60.0f);
	EXPECT_EQ(pi.vel, vmd_zero_vector);
	EXPECT_EQ(pi.flags, 0u);

	physics_apply_shock(&dir, 1000.0f, &pi, &orient, &mins, &maxs, 30.0f);
	EXPECT_FLOAT_EQ(pi.vel.xyz.z, 4.0f); // 8 m/s at half strength
	EXPECT_FLOAT_EQ(pi.shockwave_shake_amp, 0.05f);
	EXPECT_TRUE(pi.flags & PHYS_SHOCK_SHAKE);
	EXPECT_TRUE(pi.flags & PHYS_REDUCED_DAMP);
	EXPECT_EQ(timestamp_until(pi.shockwave_decay), 2000);
	// The direction came in with length 3 and has been normalised in place, which a caller reusing
	// it has to expect.
	EXPECT_FLOAT_EQ(vm_vec_mag(&dir), 1.0f);
}

TEST_F(ImpulseTest, CollisionWhackClampsSpinAndLandingDoesNotShake)
{
	vec3d impulse = vm_vec_new(0.0f, 100.0f, 0.0f);
	vec3d spin = vm_vec_new(10.0f, 0.0f, 0.0f);
	pi.afterburner_decay = 1;
	physics_collide_whack(&impulse, &spin, &pi, &orient, true, 2.0f);
	// The added spin of 10 is cut to the limit of 2 passed as the last argument.
	EXPECT_FLOAT_EQ(vm_vec_mag(&pi.rotvel), 2.0f);
	EXPECT_FLOAT_EQ(pi.vel.xyz.y, 10.0f);
	// A landing leaves the old afterburner stamp alone; the same impulse without the landing flag,
	// below, sets a new one.
	EXPECT_EQ(pi.afterburner_decay, 1);

	physics_collide_whack(&impulse, &spin, &pi, &orient, false, 0.0f);
	EXPECT_GE(timestamp_until(pi.afterburner_decay), 500);
}

} // namespace
