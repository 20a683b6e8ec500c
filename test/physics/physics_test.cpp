/*
 * Checks the physics code by comparing its results with exact solutions or values worked out by
 * hand. The tests start with the damping function for a single axis, then drive whole simulation
 * steps, and end with the free helper functions and snapshots. The simulation tests share a
 * fixture that gives each one a fresh physics_info, a position at the origin and an identity
 * orientation; a test sets its flags and velocities and then calls physics_sim, which updates all
 * three in place. Expected values for damped motion come from axis_closed_form, so the step is
 * measured against the formula and not against itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mission/missionparse.h"
#include "physics/physics.h"
#include "physics_fixture.h"

namespace {

using physics_test::ClockTest;

// The formula's closed form at time T, for an axis damped from vi toward vd with constant d.
void axis_closed_form(float d, float vd, float vi, float T, float* v, float* x)
{
	// The work is done in double so that 1 - e keeps its digits when T is small against d. The
	// constant d is a divisor and must not be 0.
	const double e = std::exp(-static_cast<double>(T) / d);
	*v = static_cast<float>((vi - vd) * e + vd);
	*x = static_cast<float>(vd * T + (1.0 - e) * (vi - vd) * d);
}

// Exponential decay composes: two half steps multiply to the same factor as one whole step. One
// second must therefore end at the same velocity and place however many frames it is cut into.
TEST(PhysicsApply, MatchesClosedFormAndIgnoresFrameSplit)
{
	struct Case {
		float damping, desired, initial;
	};
	// The first case has e^-20 left after one second, so it ends at about 80 having covered 80 -
	// 80 * 0.05 = 76. The last starts at its desired velocity, so it must stay at 10 and cover 10.
	const Case cases[] = {{0.05f, 80.0f, 0.0f}, {0.5f, -30.0f, 20.0f}, {2.0f, 0.0f, 100.0f}, {0.2f, 10.0f, 10.0f}};
	for (const auto& c : cases) {
		for (int frames : {1, 3, 30, 144, 1000}) {
			const float dt = 1.0f / static_cast<float>(frames);
			float v = c.initial, x = 0.0f;
			for (int i = 0; i < frames; ++i) {
				float dx;
				// v is both the start and the result, so each frame goes on from where the last
				// one ended. dx covers one frame only and has to be summed.
				apply_physics(c.damping, c.desired, v, dt, &v, &dx);
				x += dx;
			}
			float ev, ex;
			axis_closed_form(c.damping, c.desired, c.initial, 1.0f, &ev, &ex);
			// Float rounding over many frames: one part in ten thousand.
			EXPECT_NEAR(v, ev, 1e-3f + 1e-4f * fabsf(ev)) << frames << " frames, damping " << c.damping;
			EXPECT_NEAR(x, ex, 1e-3f + 1e-4f * fabsf(ex)) << frames << " frames, damping " << c.damping;
		}
	}
}

// An exponential with a constant of 0 would divide by zero, and a negative one would grow without
// bound. Such constants must mean no lag: the start velocity of 300 leaves no trace, and the
// distance is 25 * 0.5 = 12.5.
TEST(PhysicsApply, TinyOrNegativeDampingTakesDesiredAtOnce)
{
	for (float damping : {0.0f, 0.00005f, -1.0f}) {
		float v = 0.0f, x = 0.0f;
		apply_physics(damping, 25.0f, 300.0f, 0.5f, &v, &x);
		EXPECT_EQ(v, 25.0f);
		EXPECT_EQ(x, 12.5f);
	}
	float v = 0.0f;
	// The displacement output is optional; a null pointer must still give a velocity, here about
	// 9.8.
	apply_physics(1.0f, 25.0f, 0.0f, 0.5f, &v, nullptr);
	EXPECT_GT(v, 0.0f);
}

TEST(PhysicsInit, SetsTheDocumentedDefaults)
{
	physics_info pi;
	// Filling every byte with 0xff turns the floats into NaN and the integers non-zero, so a
	// checked field that physics_init forgets cannot pass by chance.
	std::memset(&pi, 0xff, sizeof(pi));
	physics_init(&pi);
	EXPECT_EQ(pi.flags, 0u);
	EXPECT_EQ(pi.mass, 10.0f);
	EXPECT_EQ(pi.rotdamp, 0.1f);
	EXPECT_EQ(pi.side_slip_time_const, 0.05f);
	EXPECT_EQ(pi.slide_accel_time_const, 0.05f);
	EXPECT_EQ(pi.slide_decel_time_const, 0.05f);
	EXPECT_EQ(pi.max_vel, vm_vec_new(100.0f, 100.0f, 100.0f));
	EXPECT_EQ(pi.max_rotvel, vm_vec_new(2.0f, 1.0f, 2.0f));
	EXPECT_EQ(pi.max_rear_vel, 100.0f);
	EXPECT_EQ(pi.afterburner_decay, 1);
	EXPECT_EQ(pi.I_body_inv.a2d[1][1], 1e-5f);
	EXPECT_EQ(pi.I_body_inv.a2d[0][1], 0.0f);
	// Element 4 is the middle of the diagonal, which is 1 in an identity matrix; 0 shows that this
	// orientation is cleared instead.
	EXPECT_EQ(pi.ai_desired_orient.a1d[4], 0.0f);
	EXPECT_EQ(pi.vel, vmd_zero_vector);
}

// Tests change pi after SetUp, so every field they leave alone has its physics_init default, such
// as the side-slip constant of 0.05 that several expected values rely on.
class PhysicsSimTest : public ClockTest {
  protected:
	void SetUp() override
	{
		// This override replaces the base version, which gtest would then not call, so it has to
		// be called here.
		ClockTest::SetUp();
		physics_init(&pi);
		pos = vmd_zero_vector;
		orient = vmd_identity_matrix;
	}
	physics_info pi;
	vec3d pos;
	matrix orient;
};

TEST_F(PhysicsSimTest, ControlledShipTakesForwardAtOnceAndLagsSideways)
{
	pi.flags = PHYS_CONTROLLED | PHYS_SLIDE_ENABLED;
	pi.desired_vel = vm_vec_new(10.0f, 5.0f, 50.0f);
	const float dt = 0.02f;
	physics_sim(&pos, &orient, &pi, &vmd_zero_vector, dt);

	float ev, ex;
	// Sideways, 0.02 s against a constant of 0.05 leaves e^-0.4 = 0.67 of the gap, so x reaches
	// about 3.3 of the desired 10. Forward has no lag and takes the full 50 within the same step.
	axis_closed_form(0.05f, 10.0f, 0.0f, dt, &ev, &ex);
	EXPECT_FLOAT_EQ(pi.vel.xyz.z, 50.0f);
	EXPECT_NEAR(pi.vel.xyz.x, ev, 1e-5f);
	EXPECT_NEAR(pos.xyz.x, ex, 1e-6f);
	EXPECT_NEAR(pos.xyz.z, 50.0f * dt, 1e-6f);
	EXPECT_NEAR(pi.speed, vm_vec_mag(&pi.vel), 1e-5f);
	EXPECT_FLOAT_EQ(pi.fspeed, 50.0f);
	// Acceleration is the change of velocity over the frame: 50 / 0.02 = 2500.
	EXPECT_NEAR(pi.acceleration.xyz.z, 50.0f / dt, 1e-2f);
}

TEST_F(PhysicsSimTest, PositionAfterOneSecondDoesNotDependOnFrameSplit)
{
	// Damped translation in a turned frame plus rotation: the end state must agree across splits.
	auto run = [](int frames) {
		physics_info p;
		physics_init(&p);
		p.flags = PHYS_CONTROLLED | PHYS_NEWTONIAN_DAMP;
		p.side_slip_time_const = 0.3f;
		p.desired_vel = vm_vec_new(20.0f, -5.0f, 70.0f);
		p.vel = vm_vec_new(0.0f, 10.0f, 0.0f);
		vec3d x = vmd_zero_vector;
		matrix m = vmd_identity_matrix;
		for (int i = 0; i < frames; ++i) {
			physics_sim(&x, &m, &p, &vmd_zero_vector, 1.0f / frames);
		}
		return std::pair{x, p.vel};
	};
	// A single frame is the reference. Agreement between splits would not reveal an error they all
	// share, so the reference itself is held against the closed form below.
	const auto [x_ref, v_ref] = run(1);
	for (int frames : {2, 7, 60, 240}) {
		const auto [x, v] = run(frames);
		EXPECT_LT(vm_vec_dist(&x, &x_ref), 1e-3f) << frames;
		EXPECT_LT(vm_vec_dist(&v, &v_ref), 1e-3f) << frames;
	}

	float ev, ex;
	// With PHYS_NEWTONIAN_DAMP the forward axis lags with the side-slip constant too: 0.3 here
	// gives about 67.5 after one second instead of an immediate 70.
	axis_closed_form(0.3f, 70.0f, 0.0f, 1.0f, &ev, &ex);
	EXPECT_NEAR(x_ref.xyz.z, ex, 1e-3f);
	EXPECT_NEAR(v_ref.xyz.z, ev, 1e-3f);
}

TEST_F(PhysicsSimTest, RotationDampsTowardDesiredAndTurnsTheOrientation)
{
	pi.desired_rotvel = vm_vec_new(0.0f, 1.0f, 0.0f);
	float expected = 0.0f;
	float heading = 0.0f;
	for (int i = 0; i < 50; ++i) {
		// Repeats by hand what each step should do with the default rotdamp of 0.1: damp the
		// velocity first, then turn by the new velocity times the frame time. The first frame
		// gives 0.181 and a heading of 0.0036. Using the old velocity for the turn would put the
		// heading off.
		apply_physics(0.1f, 1.0f, expected, 0.02f, &expected, nullptr);
		heading += expected * 0.02f;
		physics_sim(&pos, &orient, &pi, &vmd_zero_vector, 0.02f);
	}
	EXPECT_NEAR(pi.rotvel.xyz.y, expected, 1e-5f);
	angles a;
	vm_extract_angles_matrix(&a, &orient);
	EXPECT_NEAR(a.h, heading, 1e-3f);
	EXPECT_NEAR(a.p, 0.0f, 1e-5f);
	EXPECT_TRUE(is_valid_matrix(&orient));
}

TEST_F(PhysicsSimTest, ConstantVelocityMovesStraightAndKeepsSpeeds)
{
	pi.flags = PHYS_CONST_VEL;
	pi.vel = vm_vec_new(1.0f, 2.0f, 3.0f);
	pi.rotvel = vm_vec_new(1.0f, 1.0f, 1.0f);
	// The velocity (1, 2, 3) could yield neither 7 nor -4, so finding both unchanged shows that
	// this path does not recompute the speeds. The non-zero rotvel likewise must not turn the
	// ship.
	pi.speed = 7.0f;
	pi.fspeed = -4.0f;
	physics_sim(&pos, &orient, &pi, &vmd_zero_vector, 2.0f);
	EXPECT_EQ(pos, vm_vec_new(2.0f, 4.0f, 6.0f));
	EXPECT_EQ(pi.speed, 7.0f);
	EXPECT_EQ(pi.fspeed, -4.0f);
	EXPECT_TRUE(vm_matrix_equal(orient, vmd_identity_matrix));
}

TEST_F(PhysicsSimTest, BallisticAndDampedGravity)
{
	const vec3d gravity = vm_vec_new(0.0f, -10.0f, 0.0f);
	pi.flags = PHYS_BALLISTIC;
	pi.gravity_const = 0.5f;
	pi.vel = vm_vec_new(0.0f, 10.0f, 0.0f);
	physics_sim(&pos, &orient, &pi, &gravity, 2.0f);
	// gravity_const halves the pull to 5, so after 2 s the height is 20 - 10 = 10 and the upward
	// speed of 10 is used up.
	EXPECT_FLOAT_EQ(pos.xyz.y, 20.0f - 0.5f * 10.0f * 4.0f * 0.5f);
	EXPECT_FLOAT_EQ(pi.vel.xyz.y, 10.0f - 10.0f * 2.0f * 0.5f);

	physics_init(&pi);
	pos = vmd_zero_vector;
	pi.gravity_const = 1.0f;
	// A constant of 0 removes the damping lag, which leaves gravity alone to explain the result:
	// -10 after one second, and -5 covered.
	pi.side_slip_time_const = 0.0f;
	physics_sim(&pos, &orient, &pi, &gravity, 1.0f);
	EXPECT_FLOAT_EQ(pi.vel.xyz.y, -10.0f);
	EXPECT_FLOAT_EQ(pos.xyz.y, -5.0f);
}

// The flag exempts one step from damping, and that step clears it. The next step damps as usual
// and drops the velocity to the desired 0.
TEST_F(PhysicsSimTest, VelocitySetByScriptMovesOnceUnchanged)
{
	pi.flags = PHYS_VEL_SET_BY_SCRIPT;
	pi.vel = vm_vec_new(0.0f, 0.0f, 40.0f);
	physics_sim(&pos, &orient, &pi, &vmd_zero_vector, 0.5f);
	EXPECT_FLOAT_EQ(pos.xyz.z, 20.0f);
	EXPECT_FLOAT_EQ(pi.vel.xyz.z, 40.0f);
	EXPECT_EQ(pi.flags & PHYS_VEL_SET_BY_SCRIPT, 0u);
	physics_sim(&pos, &orient, &pi, &vmd_zero_vector, 0.5f);
	EXPECT_FLOAT_EQ(pi.vel.xyz.z, 0.0f); // desired is zero; forward damping 0
}

TEST_F(PhysicsSimTest, SpecialWarpInDecaysExcessAndClearsBelowThreshold)
{
	pi.flags = PHYS_SPECIAL_WARP_IN;
	pi.max_vel.xyz.z = 50.0f;
	pi.vel = vm_vec_new(0.0f, 0.0f, 250.0f);
	const float dt = 0.1f;
	physics_sim(&pos, &orient, &pi, &vmd_zero_vector, dt);
	// Only the 200 above the maximum of 50 decays; the 50 is carried through unchanged, in the
	// velocity and in the distance alike.
	const float e = expf(-dt / SUPERCAP_WARP_T_CONST);
	EXPECT_NEAR(pi.vel.xyz.z, 200.0f * e + 50.0f, 1e-3f);
	EXPECT_NEAR(pos.xyz.z, 50.0f * dt + 200.0f * SUPERCAP_WARP_T_CONST * (1.0f - e), 1e-3f);
	EXPECT_NEAR(pi.prev_ramp_vel.xyz.z, pi.vel.xyz.z, 1e-3f);
	EXPECT_TRUE(pi.flags & PHYS_SPECIAL_WARP_IN);

	// Less than 5 m/s over the maximum: ordinary damping, and the flag goes in the same step.
	pi.vel.xyz.z = 53.0f;
	// Desired equals current, so ordinary damping leaves 53 alone, whereas the warp decay would
	// pull it down towards 50.
	pi.desired_vel.xyz.z = 53.0f;
	physics_sim(&pos, &orient, &pi, &vmd_zero_vector, dt);
	EXPECT_FLOAT_EQ(pi.vel.xyz.z, 53.0f);
	EXPECT_FALSE(pi.flags & PHYS_SPECIAL_WARP_IN);
}

TEST_F(PhysicsSimTest, ReducedDampingStretchesAndEndsWithItsStamp)
{
	pi.flags = PHYS_REDUCED_DAMP;
	pi.reduced_damp_decay = timestamp(1000);
	pi.desired_vel = vm_vec_new(10.0f, 0.0f, 0.0f);
	physics_sim(&pos, &orient, &pi, &vmd_zero_vector, 0.01f);
	float ev, ex;
	// With 1000 ms left on the stamp the stretch is 1 + 9 * 0.5 = 5.5, so the constant grows from
	// 0.05 to 0.275 and the step gains about 0.36 instead of 1.81.
	axis_closed_form(0.05f * (1.0f + 9.0f * 0.5f), 10.0f, 0.0f, 0.01f, &ev, &ex);
	EXPECT_NEAR(pi.vel.xyz.x, ev, 1e-4f);
	EXPECT_TRUE(pi.flags & PHYS_REDUCED_DAMP);

	advance_ms(1000);
	physics_sim(&pos, &orient, &pi, &vmd_zero_vector, 0.01f);
	EXPECT_FALSE(pi.flags & PHYS_REDUCED_DAMP);

	// A stamp of 0 never elapses, so the flag stays.
	pi.flags = PHYS_REDUCED_DAMP;
	pi.reduced_damp_decay = 0;
	physics_sim(&pos, &orient, &pi, &vmd_zero_vector, 0.01f);
	EXPECT_TRUE(pi.flags & PHYS_REDUCED_DAMP);
}

TEST(PhysicsHelpers, RotvelLimit)
{
	physics_info pi;
	physics_init(&pi);
	pi.rotvel = vm_vec_new(50.0f, -50.0f, 0.5f);
	EXPECT_EQ(check_rotvel_limit(&pi), 0); // no flags: untouched
	EXPECT_EQ(pi.rotvel.xyz.x, 50.0f);

	pi.flags = PHYS_CONTROLLED;
	EXPECT_EQ(check_rotvel_limit(&pi), 1);
	// The default maximum is (2, 1, 2), and a component beyond it is set 0.1 inside, keeping its
	// sign. The 0.5 on z is within range and stays.
	EXPECT_FLOAT_EQ(pi.rotvel.xyz.x, 1.9f);
	EXPECT_FLOAT_EQ(pi.rotvel.xyz.y, -0.9f);
	EXPECT_FLOAT_EQ(pi.rotvel.xyz.z, 0.5f);

	pi.flags = PHYS_DEAD_DAMP;
	// The dead-ship cap is separate from max_rotvel: -16 passes, while 20 and -17 are pulled back
	// to 16.2 with their signs kept.
	pi.rotvel = vm_vec_new(20.0f, -16.0f, -17.0f);
	EXPECT_EQ(check_rotvel_limit(&pi), 1);
	EXPECT_EQ(pi.rotvel, vm_vec_new(16.2f, -16.0f, -16.2f));
}

TEST(PhysicsHelpers, PointMassInertia)
{
	matrix moi = vmd_zero_matrix;
	vec3d p = vm_vec_new(1.0f, 2.0f, 3.0f);
	physics_add_point_mass_moi(&moi, 2.0f, &p);
	// For mass 2 at (1, 2, 3) the diagonal is 2 * (4 + 9) = 26, 2 * (1 + 9) = 20 and 2 * (1 + 4) =
	// 10; off the diagonal it is minus the mass times two coordinates, such as -2 * 1 * 2 = -4.
	const float expected[9] = {26, -4, -6, -4, 20, -12, -6, -12, 10};
	for (int i = 0; i < 9; ++i) {
		EXPECT_FLOAT_EQ(moi.a1d[i], expected[i]) << i;
	}
}

TEST(PhysicsHelpers, ViewerBankResetsOnlyOnChange)
{
	physics_info a, b;
	physics_set_viewer(&a, 0);
	Physics_viewer_bank = 1.5f;
	physics_set_viewer(&a, 0);
	EXPECT_EQ(Physics_viewer_bank, 1.5f);
	physics_set_viewer(&b, 0);
	EXPECT_EQ(Physics_viewer_bank, 0.0f);
	Physics_viewer_bank = 1.0f;
	// The same object seen in another direction counts as a change as well.
	physics_set_viewer(&b, 2);
	EXPECT_EQ(Physics_viewer_bank, 0.0f);
	// The viewer is global state, and a and b go out of scope here, so it must not be left
	// pointing at them.
	physics_set_viewer(nullptr, -1);
}

TEST(PhysicsHelpers, BallisticLead)
{
	const vec3d start = vmd_zero_vector;
	const vec3d gravity = vm_vec_new(0.0f, -9.8f, 0.0f);
	const vec3d still = vmd_zero_vector;
	vec3d dir;

	const vec3d target = vm_vec_new(100.0f, 0.0f, 0.0f);
	ASSERT_TRUE(physics_lead_ballistic_trajectory(&start, &target, &still, 50.0f, &gravity, &dir));
	// Fly the shot and check it lands near the target.
	const float t = 100.0f / (50.0f * dir.xyz.x);
	// t is the time to cover 100 horizontally, and the height at that moment must be close to 0.
	EXPECT_NEAR(50.0f * dir.xyz.y * t - 0.5f * 9.8f * t * t, 0.0f, 0.1f);
	EXPECT_NEAR(vm_vec_mag(&dir), 1.0f, 1e-4f);

	// A shot at 50 carries at most 50 * 50 / 9.8, about 255, so this target is out of reach. The
	// direction must then be zeroed, not left from the call before.
	const vec3d far_target = vm_vec_new(10000.0f, 0.0f, 0.0f);
	EXPECT_FALSE(physics_lead_ballistic_trajectory(&start, &far_target, &still, 50.0f, &gravity, &dir));
	EXPECT_EQ(dir, vmd_zero_vector);

	// Without gravity or straight overhead the lead stays finite.
	ASSERT_TRUE(physics_lead_ballistic_trajectory(&start, &target, &still, 50.0f, &vmd_zero_vector, &dir));
	EXPECT_NEAR(dir.xyz.x, 1.0f, 1e-5f);
	// Straight up the horizontal distance is 0, which a formula for the launch angle could divide
	// by. The height of 30 is well below the peak of about 128.
	const vec3d above = vm_vec_new(0.0f, 30.0f, 0.0f);
	ASSERT_TRUE(physics_lead_ballistic_trajectory(&start, &above, &still, 50.0f, &gravity, &dir));
	EXPECT_TRUE(is_valid_vec(&dir));
	EXPECT_NEAR(dir.xyz.y, 1.0f, 1e-5f);
}

TEST(PhysicsSnapshots, BlendAndApply)
{
	physics_snapshot a, b, out;
	// Each vector gets its own x value, so two fields swapped on the way would show.
	physics_populate_snapshot_manual(a, vm_vec_new(0, 0, 0), vmd_identity_matrix, vm_vec_new(1, 0, 0),
	                                 vm_vec_new(2, 0, 0), vm_vec_new(3, 0, 0), vm_vec_new(4, 0, 0));
	matrix turned;
	const angles h{0.0f, 0.0f, 1.0f};
	vm_angles_2_matrix(&turned, &h);
	physics_populate_snapshot_manual(b, vm_vec_new(10, 0, 0), turned, vm_vec_new(11, 0, 0), vm_vec_new(12, 0, 0),
	                                 vm_vec_new(13, 0, 0), vm_vec_new(14, 0, 0));

	physics_interpolate_snapshots(out, a, b, 0.0f);
	EXPECT_EQ(out.position, a.position);
	EXPECT_EQ(out.desired_rotational_velocity, a.desired_rotational_velocity);
	physics_interpolate_snapshots(out, a, b, 1.0f);
	EXPECT_EQ(out.velocity, b.velocity);
	// A fraction beyond 1 is not clamped: 0 + 1.5 * 10 = 15.
	physics_interpolate_snapshots(out, a, b, 1.5f);
	EXPECT_FLOAT_EQ(out.position.xyz.x, 15.0f); // extrapolates
	physics_interpolate_snapshots(out, a, b, 0.5f);
	angles mid;
	vm_extract_angles_matrix(&mid, &out.orientation);
	EXPECT_NEAR(mid.h, 0.5f, 1e-4f);

	vec3d p, v, dv, rv = vm_vec_new(9, 9, 9), drv = vm_vec_new(8, 8, 8);
	matrix m;
	physics_apply_snapshot_manual(p, m, v, dv, b);
	EXPECT_EQ(rv, vm_vec_new(9, 9, 9));
	EXPECT_EQ(dv, b.desired_velocity);
	// This overload fills the rotational velocities too. Their starting values of 9 and 8 occur
	// nowhere in b, so the checks prove that they were overwritten.
	physics_apply_snapshot_manual(p, m, v, dv, rv, drv, b);
	EXPECT_EQ(rv, b.rotational_velocity);
	EXPECT_EQ(drv, b.desired_rotational_velocity);
}

} // namespace
