// Cutscene cameras: the camera chooser, timed moves and their replay, the field-of-view override
// and the view locks.

#include "ship_ops_fixture.h"

#include "camera/camera.h"
#include "globalincs/systemvars.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "vantor2/vantor2.h"

namespace shipops {
namespace {

// Works on the global cameras and view state. TearDown resets the camera before it clears the
// viewer mode and the locks, so that no test starts inside another's cutscene view.
class SexpSceneCameraTest : public ShipOpsTest {
  protected:
	void TearDown() override
	{
		cam_reset_camera();
		Viewer_mode = 0;
		Sexp_fov = 0.0f;
		Perspective_locked = false;
		Slew_locked = false;
		ShipOpsTest::TearDown();
	}
	static camera* current() { return cam_get_current().getCamera(); }
};

TEST_F(SexpSceneCameraTest, OperatorsSwitchToTheMissionCamera)
{
	ASSERT_FALSE(Viewer_mode & VM_FREECAMERA);
	// With no cameras left, the first operator has to create the mission camera itself.
	cam_close(); // a fresh mission's cameras
	run("( set-camera-position 10 20 30 2000 500 )");
	ASSERT_NE(current(), nullptr);
	EXPECT_STREQ(current()->get_name(), "SEXP camera");
	EXPECT_TRUE(Viewer_mode & VM_FREECAMERA);
	vec3d pos;
	current()->get_info(&pos, nullptr);
	EXPECT_LT(pos.xyz.z, 30.0f) << "a timed move starts where the camera was";
	// Lets the whole 2000 ms of the move pass, so the camera must now be at its goal.
	advance(2000);
	current()->get_info(&pos, nullptr);
	EXPECT_FLOAT_EQ(pos.xyz.z, 30.0f);

	// No camera of this name exists after cam_close, so choosing it also creates it.
	run("( set-camera \"Overview\" )");
	EXPECT_STREQ(current()->get_name(), "Overview");
	run("( set-camera-fov 45 )");
	EXPECT_FLOAT_EQ(std::get<float>(cam_lookup("Overview").getCamera()->get_fov()), 45.0f * 0.017453292f)
	    << "the camera showing takes the move";
	run("( set-camera-host \"Alpha 2\" \"turret01\" )");
	EXPECT_EQ(current()->get_object_host(), obj("Alpha 2"));
	run("( reset-camera ( true ) )");
	EXPECT_FALSE(Viewer_mode & VM_FREECAMERA);
	EXPECT_EQ(cam_lookup("Overview").getCamera()->get_object_host(), nullptr) << "its data was reset";
}

TEST_F(SexpSceneCameraTest, RotationReplaysBankFirstAndLandsTheSame)
{
	// The 450 degrees land as 90, one full turn less. Later has not arrived, so the facing order
	// leaves the rotation as it was.
	const auto packet = as_host({"( set-camera-rotation 450 -90 0 )", "( set-camera-facing-object \"Later\" )"});
	matrix sent;
	current()->get_info(nullptr, &sent);
	angles expected{90 * 0.017453292f, -90 * 0.017453292f, 0.0f};
	matrix m;
	vm_angles_2_matrix(&m, &expected);
	EXPECT_NEAR(vm_vec_dot(&sent.vec.fvec, &m.vec.fvec), 1.0f, 1e-4f);
	// Undoes the host's rotation, so that a match below can only come from the replay.
	current()->reset();
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	matrix replayed;
	current()->get_info(nullptr, &replayed);
	EXPECT_NEAR(vm_vec_dot(&replayed.vec.fvec, &m.vec.fvec), 1.0f, 1e-4f);
	// The forward vector alone would not show a wrong bank, so the right vector is compared too.
	EXPECT_NEAR(vm_vec_dot(&replayed.vec.rvec, &m.vec.rvec), 1.0f, 1e-4f);
}

TEST_F(SexpSceneCameraTest, FieldOfViewOverride)
{
	Main_camera = camid();
	EXPECT_EQ(run("( get-fov )"), -1);
	Main_camera = cam_create("Main camera");
	run("( set-fov 400 )");
	// 400 degrees wrap past a full turn to 40.
	EXPECT_EQ(run("( get-fov )"), 40);
	const auto packet = as_host({"( reset-fov )", "( set-fov 30 )"});
	Sexp_fov = 0.0f;
	as_client(packet);
	EXPECT_NEAR(Sexp_fov, 30.0f * 0.017453292f, 1e-6f);
}

TEST_F(SexpSceneCameraTest, LockPerspectiveSetsTheViewAndWarnsOnUnknownModes)
{
	Viewer_mode = 0;
	run("( lock-perspective ( true ) 1 ( true ) )");
	EXPECT_TRUE(Perspective_locked);
	EXPECT_TRUE(Slew_locked);
	// The mode is compared whole, so no other view bit may be set.
	EXPECT_EQ(Viewer_mode, VM_CHASE | VM_CENTERING);
	run_warned("( lock-perspective ( true ) 5 )");
	EXPECT_EQ(warnings_containing("Unhandled option 5 supplied to lock-perspective!"), 1);
	// The unknown mode only warns; the lock itself still holds.
	EXPECT_TRUE(Perspective_locked);
	run("( lock-perspective ( false ) 0 )");
	EXPECT_FALSE(Perspective_locked);
	// Only these three view bits are checked, since others may stay set.
	EXPECT_EQ(Viewer_mode & (VM_CHASE | VM_EXTERNAL | VM_TOPDOWN), 0);
}

} // namespace
} // namespace shipops
