// The warp-out camera: where it starts, its drift, its one swerve and its coming to rest.

#include "ship/ship_instance_fixture.h"

#include "camera/camera.h"

namespace {

class WarpCameraTest : public ShipInstanceTest {
  protected:
	// Warp_camera is a global, so the camera built for the case is swapped for a default-built one
	// before the base fixture tears down, and later cases do not inherit it.
	void TearDown() override
	{
		Warp_camera = warp_camera();
		ShipInstanceTest::TearDown();
	}
	static vec3d position()
	{
		vec3d pos;
		Warp_camera.get_info(&pos, nullptr);
		return pos;
	}
	// Runs frames of 1/50 s up to the time; returns the displacement of the last one.
	static vec3d run_until(float& now, float until)
	{
		vec3d last = vmd_zero_vector;
		// The 1e-4 slack absorbs rounding from adding 0.02f over and over; a sum just short of the
		// target would otherwise cost an extra frame. When no frame runs, the result is the zero
		// vector.
		while (now < until - 1e-4f) {
			const vec3d before = position();
			Warp_camera.do_frame(0.02f);
			now += 0.02f;
			last = position() - before;
		}
		return last;
	}
};

TEST_F(WarpCameraTest, DriftsUpAndForwardThenSwervesOnceAndComesToRest)
{
	object* player = create(0, "Leaving", vm_vec_new(0.0f, 0.0f, 100.0f));
	Warp_camera = warp_camera(player);
	matrix ori;
	vec3d start;
	Warp_camera.get_info(&start, &ori);
	EXPECT_NEAR(start.xyz.x, 0.0f, 1e-5f);
	EXPECT_NEAR(start.xyz.y, 0.952f, 1e-5f) << "above the eye";
	EXPECT_NEAR(start.xyz.z, 100.0f - 1.782f, 1e-4f) << "and behind it";
	EXPECT_EQ(ori.vec.fvec.xyz.z, 1.0f) << "facing the ship's way";

	float now = 0.0f;
	// 32 frames; a speed of 5.1919 m/s shows up as about 0.104 m in the last of them.
	const vec3d drift = run_until(now, 0.64f);
	EXPECT_NEAR(drift.xyz.x, 0.0f, 1e-5f);
	EXPECT_NEAR(drift.xyz.y, 5.1919f * 0.02f, 1e-4f) << "up at 5.19 m/s";
	EXPECT_NEAR(drift.xyz.z, 14.7f * 0.02f, 1e-4f) << "forward at 14.7 m/s";

	const vec3d before_swerve = position();
	run_until(now, 3.0f);
	vec3d swerve = position() - before_swerve;
	// Forward drift would count towards the distance, so z is cleared.
	swerve.xyz.z = 0.0f;
	EXPECT_GT(vm_vec_mag(&swerve), 20.0f) << "sideways in its own plane";

	run_until(now, 15.0f);
	const vec3d rest = run_until(now, 15.02f);
	EXPECT_LT(vm_vec_mag(&rest), 1e-3f) << "at rest after a few time constants";
}

} // namespace
