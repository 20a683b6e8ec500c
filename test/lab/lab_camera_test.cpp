// The lab's orbit camera and its orientation cube, without a lab around them: no object is shown,
// so every frame distance is the empty scene's.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camera.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "lab/renderer/lab_cameras.h"

namespace {

// Fixes the screen's centre area at 1024 by 768 from the origin, because the orientation cube is
// placed relative to it and the tests compare exact pixel positions.
class LabCameraTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		cam_close();
		// The whole screen is copied, but only the four centre fields changed here are written
		// back in TearDown.
		saved_ = gr_screen;
		gr_screen.center_offset_x = 0;
		gr_screen.center_offset_y = 0;
		gr_screen.center_w = 1024;
		gr_screen.center_h = 768;
	}
	void TearDown() override
	{
		gr_screen.center_offset_x = saved_.center_offset_x;
		gr_screen.center_offset_y = saved_.center_offset_y;
		gr_screen.center_w = saved_.center_w;
		gr_screen.center_h = saved_.center_h;
		cam_close();
	}

	screen saved_;
};

TEST_F(LabCameraTest, WheelStepsZoomByATenthAndStayInBounds)
{
	OrbitCamera cam;
	EXPECT_EQ(cam.getOnFrameInfo(), "Phi: 1.240000 Theta: 2.250000 Distance: 100.000000 Pan: (0.000000, 0.000000, 0.000000)");
	// Each wheel step towards the target keeps nine tenths of the distance: 100 * 0.9 * 0.9 * 0.9
	// = 72.9.
	cam.handleInput(0, 0, 3, false, false, false, 0, 0, 0);
	EXPECT_NE(cam.getOnFrameInfo().find("Distance: 72.900000"), std::string::npos) << cam.getOnFrameInfo();

	// The cases share one camera, so their order matters. The first runs out to the upper bound of
	// 10000000; from there 200 steps in would reach about 0.007, and the lower bound of 1 holds.
	const struct {
		int dz;
		double expected;
	} cases[] = {{-200, 10000000.0}, {200, 1.0}};
	for (const auto& c : cases) {
		cam.handleInput(0, 0, c.dz, false, false, false, 0, 0, 0);
		EXPECT_DOUBLE_EQ(cam.distance, c.expected) << c.dz;
	}
}

TEST_F(LabCameraTest, OrbitingStopsShortOfThePolesAndPanningMovesTheTarget)
{
	OrbitCamera cam;
	// A drag of 50 across turns theta by 0.01 per pixel, from 2.25 to 1.75. The 1000 down would
	// take phi far below zero, so it stops at 0.01, short of the pole where the view direction
	// would be parallel to the y axis.
	cam.handleInput(50, 1000, 0, false, false, true, 0, 0, 0);
	EXPECT_FLOAT_EQ(cam.phi, 0.01f);
	EXPECT_FLOAT_EQ(cam.theta, 1.75f) << "theta is not wrapped";
	cam.handleInput(0, -5000, 0, false, false, true, 0, 0, 0);
	EXPECT_FLOAT_EQ(cam.phi, PI - 0.01f);

	OrbitCamera pan;
	// The same kind of drag with shift held leaves the angles alone and moves the target, by about
	// 2 units for 10 pixels at the default distance. The length is checked rather than the
	// components, since the direction depends on the view.
	pan.handleInput(10, 0, 0, false, false, true, KEY_SHIFTED, 0, 0);
	EXPECT_FLOAT_EQ(pan.phi, OrbitCamera::DEFAULT_PHI) << "shift turns the drag into a pan";
	EXPECT_GT(vm_vec_mag(&pan.pan_offset), 1.9f);
	EXPECT_LT(vm_vec_mag(&pan.pan_offset), 2.1f);
	pan.resetView();
	EXPECT_TRUE(vm_vec_same(&pan.pan_offset, &vmd_zero_vector));
	EXPECT_DOUBLE_EQ(pan.distance, 100.0) << "with no object the fit distance is 100";
}

TEST_F(LabCameraTest, AClickOnTheFrontFaceLooksFromTheFront)
{
	OrbitCamera cam;
	// Starts with the target off centre so that the last check can show that the snap also resets
	// the pan.
	cam.pan_offset = vm_vec_new(5.0f, 0.0f, 0.0f);
	const WidgetLayout layout = cam.getWidgetLayout();
	EXPECT_EQ(layout.left, 1024 - 120 - 14);
	EXPECT_EQ(layout.top, 14);
	// Builds the faces from the same angles and layout the camera uses, so the click below lands
	// where the camera itself sees the face.
	const auto faces = build_widget_faces(orbit_view_basis(cam.phi, cam.theta), layout.center_x, layout.center_y,
	                                      layout.cube_half);
	ASSERT_EQ(faces.size(), 6u);
	EXPECT_GT(faces.back().center_depth, faces.front().center_depth) << "the nearest face is drawn last";
	const WidgetFaceProjection* front = nullptr;
	for (const auto& f : faces) {
		if (f.direction == SnapDirection::Front) {
			front = &f;
		}
	}
	ASSERT_NE(front, nullptr);
	// The front face must be turned towards the viewer at the default angles, or a click at its
	// centre would hit another face.
	ASSERT_TRUE(front->visible);

	cam.handleInput(0, 0, 0, true, true, false, 0, front->center_screen_x, front->center_screen_y);
	const std::string info = cam.getOnFrameInfo();
	// Both angles are a quarter turn, pi / 2 = 1.570796, which puts the camera on the positive z
	// axis.
	EXPECT_NE(info.find("Phi: 1.570796 Theta: 1.570796"), std::string::npos) << info;
	EXPECT_NE(info.find("Pan: (0.000000, 0.000000, 0.000000)"), std::string::npos) << info;
}

TEST_F(LabCameraTest, SnapsPutTheViewOnEachAxis)
{
	const struct {
		SnapDirection dir;
		vec3d eye; // the direction from the target to the camera
	} cases[] = {
	    {SnapDirection::Front, vm_vec_new(0, 0, 1)}, {SnapDirection::Back, vm_vec_new(0, 0, -1)},
	    {SnapDirection::Left, vm_vec_new(-1, 0, 0)}, {SnapDirection::Right, vm_vec_new(1, 0, 0)},
	    {SnapDirection::Top, vm_vec_new(0, 1, 0)},   {SnapDirection::Bottom, vm_vec_new(0, -1, 0)},
	};
	for (const auto& c : cases) {
		OrbitCamera cam;
		cam.snapToDirection(c.dir);
		const OrbitViewBasis b = orbit_view_basis(cam.phi, cam.theta);
		// For unit vectors a dot product of 0.999 allows about 2.6 degrees, so a view held 0.01
		// radians short of a pole still passes.
		EXPECT_GT(vm_vec_dot(&b.d, &c.eye), 0.999f) << snap_direction_label(c.dir);
		EXPECT_NEAR(vm_vec_mag(&b.r), 1.0f, 1e-4f) << "the right axis stays usable looking along y";
	}
	OrbitCamera cam;
	const float theta = cam.theta;
	cam.snapToDirection(SnapDirection::Top);
	// Looking straight down, theta no longer affects the direction, only which way is up on the
	// screen; keeping it avoids a sudden spin.
	EXPECT_FLOAT_EQ(cam.theta, theta) << "a snap to the top keeps the turn around y";
}

TEST_F(LabCameraTest, TheBackgroundBetweenFacesIsAnOverlayHitButNoSnap)
{
	OrbitCamera cam;
	const WidgetLayout layout = cam.getWidgetLayout();
	// The square's corner lies outside the cube's drawing and outside every label.
	const int x = layout.left + 1;
	// One pixel inside the square's top left corner: far enough in to count as the overlay, which
	// keeps the click from the scene, yet on no face.
	const int y = layout.top + 1;
	EXPECT_TRUE(cam.isOverlayHit(x, y));
	EXPECT_FALSE(cam.handleOrientationWidgetClick(x, y));
	EXPECT_FLOAT_EQ(cam.phi, OrbitCamera::DEFAULT_PHI);
	// The square starts at x = 890, so this point belongs to the scene.
	EXPECT_FALSE(cam.isOverlayHit(10, 400));
}

} // namespace
