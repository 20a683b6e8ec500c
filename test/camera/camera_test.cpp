// Cameras: the registry and its handles, timed moves on the game clock, hosts, eye points and
// targets, the field-of-view arithmetic, the HUD switch a camera takes over and the options.

#include "ship/ship_instance_fixture.h"

#include <jansson.h>

#include "camera/camera.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"
#include "playerman/playercontrol.h"
#include "vantor2/vantor2.h"

namespace {

// Each test starts with an empty camera registry, the HUD on and the camera options off. TearDown
// sets the same fixed values again, so a test may change these globals without saving them.
class CameraTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// The clock's first unpause restarts game time; a pause in a test is then a plain pause.
		advance(1);
		timestamp_pause();
		timestamp_unpause();
		timer_start_frame();
		cam_close();
		Viewer_mode = 0;
		Use_model_eyepoint_for_set_camera_host = false;
		Use_host_orientation_for_set_camera_facing = false;
		Cutscene_camera_displays_hud = false;
		HUD_draw = 1;
	}
	void TearDown() override
	{
		// The reset runs before HUD_draw is set, so whatever switch value it gives back is
		// overwritten and the next test finds the HUD on.
		cam_reset_camera();
		cam_close();
		Viewer_mode = 0;
		HUD_draw = 1;
		Cutscene_camera_displays_hud = false;
		Game_time_compression = 65536; // 1.0 in 16.16
		timestamp_update_time_compression();
		ShipInstanceTest::TearDown();
	}

	// The position is asked for anew at each call, so the result follows a timed move or a moving
	// host. A null pointer leaves out the half of the answer that is not wanted.
	static vec3d position(const camera* cam)
	{
		vec3d pos;
		cam->get_info(&pos, nullptr);
		return pos;
	}
	static matrix orientation(const camera* cam)
	{
		matrix ori;
		cam->get_info(nullptr, &ori);
		return ori;
	}
};

// The tolerance is absolute and applies to each axis on its own; the label tells which of several
// checks in a test failed.
void expect_vec(const vec3d& got, float x, float y, float z, const char* what)
{
	EXPECT_NEAR(got.xyz.x, x, 1e-4f) << what;
	EXPECT_NEAR(got.xyz.y, y, 1e-4f) << what;
	EXPECT_NEAR(got.xyz.z, z, 1e-4f) << what;
}

TEST_F(CameraTest, NewCamerasSitAtTheOriginAndUnnamedOnesGetTheirOwnNames)
{
	const camid a = cam_create();
	const camid b = cam_create();
	camera* cam = a.getCamera();
	ASSERT_NE(cam, nullptr);
	expect_vec(position(cam), 0.0f, 0.0f, 0.0f, "origin");
	expect_vec(orientation(cam).vec.fvec, 0.0f, 0.0f, 1.0f, "looking along +z");
	EXPECT_FLOAT_EQ(std::get<float>(cam->get_fov()), VIEWER_ZOOM_DEFAULT);
	// The default name is built from the signature, which no two cameras share, so unnamed cameras
	// can be told apart.
	EXPECT_EQ(std::string(cam->get_name()), "Camera " + std::to_string(a.getSignature()));
	EXPECT_STRNE(cam->get_name(), b.getCamera()->get_name());

	const std::string long_name(40, 'n');
	EXPECT_EQ(strlen(cam_create(long_name.c_str()).getCamera()->get_name()), 31u) << "names keep 31 characters";
}

TEST_F(CameraTest, TimedMoveArrivesOnGameTimeAndStandsStillWhilePaused)
{
	camera* cam = cam_create("Mover").getCamera();
	const vec3d target = vm_vec_new(100.0f, 0.0f, 0.0f);
	// Ten seconds with two to speed up and two to slow down: 100 units need a top speed of 100 /
	// (10 - 1 - 1) = 12.5, which is an acceleration of 6.25. After one second the camera has gone
	// 0.5 x 6.25 = 3.125.
	cam->set_position(&target, 10.0f, 2.0f, 2.0f, 0.0f);

	advance(1000);
	const float at_one = position(cam).xyz.x;
	EXPECT_NEAR(at_one, 3.125f, 1e-3f) << "halfway through the acceleration";

	timestamp_pause();
	advance(5000);
	// Exact equality is right here: with game time standing still the same formula gets the same
	// input.
	EXPECT_EQ(position(cam).xyz.x, at_one) << "paused";
	timestamp_unpause();

	// Nine game seconds have now passed, one short of the end, so the camera is still slowing down
	// at about 96.9. The five paused seconds do not count.
	advance(8000);
	EXPECT_LT(position(cam).xyz.x, 100.0f);
	advance(1000);
	// The end must be the target itself and not the sum of the motion formula, which could miss it
	// by a rounding error.
	EXPECT_EQ(position(cam).xyz.x, 100.0f) << "exactly there after 10 game seconds";
	advance(3000);
	EXPECT_EQ(position(cam).xyz.x, 100.0f) << "and stays";

	// At half speed the same move takes twice the real time.
	Game_time_compression = 32768;
	timestamp_update_time_compression();
	const vec3d back = vmd_zero_vector;
	cam->set_position(&back, 10.0f, 2.0f, 2.0f, 0.0f);
	// Ten real seconds at half speed are five game seconds, the middle of the move, so the camera
	// is near 50 on its way back to 0.
	advance(10000);
	EXPECT_GT(position(cam).xyz.x, 0.0f);
	advance(10000);
	EXPECT_EQ(position(cam).xyz.x, 0.0f);
}

TEST_F(CameraTest, PositionIsExactAloneAndAnOffsetInTheHostsFrame)
{
	camera* cam = cam_create("Rider").getCamera();
	const vec3d offset = vm_vec_new(1.5f, -2.25f, 3.0f);
	cam->set_position(&offset);
	// Without a host the stored position must come back untouched, hence the exact comparisons
	// instead of expect_vec.
	const vec3d got = position(cam);
	EXPECT_EQ(got.xyz.x, 1.5f);
	EXPECT_EQ(got.xyz.y, -2.25f);
	EXPECT_EQ(got.xyz.z, 3.0f);

	object* host = create(0, "Host", vm_vec_new(10.0f, 0.0f, 0.0f));
	// The position set earlier is kept and from here on read as an offset: 1.5 along the host's
	// right plus the host's x of 10 makes 11.5.
	cam->set_object_host(host);
	EXPECT_EQ(cam->get_object_host(), host);
	expect_vec(position(cam), 11.5f, -2.25f, 3.0f, "in the host's frame");

	// The host turns a quarter to the right and moves: the camera goes with it.
	const angles quarter = {0.0f, 0.0f, PI_2};
	vm_angles_2_matrix(&host->orient, &quarter);
	host->pos = vm_vec_new(0.0f, 0.0f, 50.0f);
	vec3d expected;
	// Unrotating takes the offset from the host's frame to the world. With the host facing +x its
	// right is -z, so (1.5, -2.25, 3) becomes (3, -2.25, -1.5), and adding the host's position
	// gives (3, -2.25, 48.5).
	vm_vec_unrotate(&expected, &offset, &host->orient);
	expected += host->pos;
	expect_vec(position(cam), expected.xyz.x, expected.xyz.y, expected.xyz.z, "moves with the host");
	expect_vec(orientation(cam).vec.fvec, host->orient.vec.fvec.xyz.x, host->orient.vec.fvec.xyz.y,
	           host->orient.vec.fvec.xyz.z, "looks the host's way");

	// The slot comes to hold another object: the host is gone.
	const int signature = host->signature;
	host->signature = signature + 1000;
	// The camera remembers which object it was given by signature, so a reused slot does not pass
	// for the old host.
	EXPECT_EQ(cam->get_object_host(), nullptr) << "a dead host is no host";
	// The real signature goes back so that the object is itself again when the fixture is torn
	// down.
	host->signature = signature;
}

TEST_F(CameraTest, EyePointOnTheHostSubmodelPlacesTheCameraThere)
{
	pm->n_view_positions = 1;
	// The eye belongs to submodel 0, the one the camera is hosted on below; this link is how the
	// camera finds it.
	pm->view_positions[0].parent = 0;
	pm->view_positions[0].pnt = vm_vec_new(0.0f, 1.0f, 2.0f);
	pm->view_positions[0].norm = vm_vec_new(1.0f, 0.0f, 0.0f);
	object* host = create(0, "Host", vm_vec_new(0.0f, 0.0f, 50.0f));

	camera* cam = cam_create("Eye").getCamera();
	const vec3d ignored = vm_vec_new(100.0f, 100.0f, 100.0f);
	cam->set_position(&ignored);
	cam->set_object_host(host, 0);
	// The eye at (0, 1, 2) plus the host at z 50 gives (0, 1, 52). The offset of 100 on each axis
	// would show at once if it were added.
	expect_vec(position(cam), 0.0f, 1.0f, 52.0f, "at the eye, the offset unused");
	expect_vec(orientation(cam).vec.fvec, 1.0f, 0.0f, 0.0f, "along the eye's normal");
	expect_vec(orientation(cam).vec.uvec, 0.0f, 1.0f, 0.0f, "the host's up");

	// Turned a quarter to the right, the host carries the eye and its normal round with it.
	const angles quarter = {0.0f, 0.0f, PI_2};
	vm_angles_2_matrix(&host->orient, &quarter);
	vec3d eye_world;
	vm_vec_unrotate(&eye_world, &pm->view_positions[0].pnt, &host->orient);
	eye_world += host->pos;
	// Worked through, the eye's 2 forward now points along +x, so it stands at (2, 1, 50).
	expect_vec(position(cam), eye_world.xyz.x, eye_world.xyz.y, eye_world.xyz.z, "the eye turned");
	// The eye's normal is (1, 0, 0) in the host's frame, which is the host's right vector
	// whichever way the host turns.
	const vec3d& right = host->orient.vec.rvec;
	expect_vec(orientation(cam).vec.fvec, right.xyz.x, right.xyz.y, right.xyz.z, "looking the turned way");
}

TEST_F(CameraTest, TurretSubmodelHostFollowsTheGun)
{
	add_subsystem(Ship_info[0], SUBSYSTEM_TURRET, "turret01", 50.0f);
	model_subsystem& turret = Ship_info[0].subsystems.back();
	// The turret is tied to submodel 0, so hosting the camera on that submodel picks the turret's
	// guns instead of an eye point.
	turret.subobj_num = 0;
	turret.turret_norm = vm_vec_new(1.0f, 0.0f, 0.0f);
	turret.turret_num_firing_points = 2;
	// The middle of the two points is (0, 2, 3); with the host at z 20 the camera belongs at y 2
	// and z 23.
	turret.turret_firing_point = {vm_vec_new(-1.0f, 2.0f, 3.0f), vm_vec_new(1.0f, 2.0f, 3.0f)};
	object* host = create(0, "Gunship", vm_vec_new(0.0f, 0.0f, 20.0f));

	camera* cam = cam_create("Gunner").getCamera();
	cam->set_object_host(host, 0);
	expect_vec(position(cam), 0.0001f, 2.0f, 23.0f, "at the middle of the guns");
	expect_vec(orientation(cam).vec.fvec, 1.0f, 0.0f, 0.0f, "along the guns");
	expect_vec(orientation(cam).vec.uvec, 0.0f, 1.0f, 0.0f, "the host's up");
}

TEST_F(CameraTest, TargetsAndFacedPointsTurnTheCamera)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	camera* cam = cam_create("Watcher").getCamera();

	const vec3d point = vm_vec_new(10.0f, 0.0f, 0.0f);
	cam->set_rotation_facing(&point);
	expect_vec(orientation(cam).vec.fvec, 1.0f, 0.0f, 0.0f, "faces the point");
	// The camera itself is at the origin, so this point gives no direction to face. The call warns
	// and keeps the old rotation.
	const vec3d self = vmd_zero_vector;
	cam->set_rotation_facing(&self);
	// This must be an ASSERT, as the next line reads the first entry.
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Camera tried to point to self"), std::string::npos);
	expect_vec(orientation(cam).vec.fvec, 1.0f, 0.0f, 0.0f, "unchanged");

	// A target gives the frame the camera's own rotation turns within.
	cam->set_rotation(&vmd_identity_matrix);
	object* target = create(0, "Target", vm_vec_new(0.0f, -30.0f, 0.0f));
	cam->set_object_target(target);
	// The camera's own rotation is the identity, so the target's direction shows unchanged.
	// Straight down is the awkward case, where forward is parallel to the usual up.
	expect_vec(orientation(cam).vec.fvec, 0.0f, -1.0f, 0.0f, "looks at the target");
	target->pos = vm_vec_new(0.0f, 0.0f, -30.0f);
	expect_vec(orientation(cam).vec.fvec, 0.0f, 0.0f, -1.0f, "and follows it");
	cam->set_object_target(nullptr);
	EXPECT_EQ(cam->get_object_target(), nullptr);
}

TEST_F(CameraTest, FieldOfViewArithmeticKeepsTheShape)
{
	const asymmetric_fov eye = {-0.5f, 0.5f, 0.4f, -0.4f};
	struct Row {
		const char* what;
		fov_t got;
		asymmetric_fov expected;
	};
	// Adding works on the full width and scales all four sides alike: -0.5 to 0.5 is 1.0 wide,
	// plus 0.2 is 1.2, so each side grows by a factor of 1.2 and 0.4 becomes 0.48.
	const Row rows[] = {
	    {"wider", fov_t(eye) + 0.2f, {-0.6f, 0.6f, 0.48f, -0.48f}},
	    {"and back", (fov_t(eye) + 0.2f) - 0.2f, eye},
	    {"scaled", fov_t(eye) * 2.0f, {-1.0f, 1.0f, 0.8f, -0.8f}},
	};
	for (const auto& r : rows) {
		// A null result means the arithmetic turned the four-sided shape into a plain number.
		const auto* a = std::get_if<asymmetric_fov>(&r.got);
		ASSERT_NE(a, nullptr) << r.what;
		EXPECT_NEAR(a->left, r.expected.left, 1e-6f) << r.what;
		EXPECT_NEAR(a->right, r.expected.right, 1e-6f) << r.what;
		EXPECT_NEAR(a->up, r.expected.up, 1e-6f) << r.what;
		EXPECT_NEAR(a->down, r.expected.down, 1e-6f) << r.what;
	}
	EXPECT_FLOAT_EQ(std::get<float>(fov_t(0.75f) + 0.1f), 0.85f);
	EXPECT_FLOAT_EQ(std::get<float>(fov_t(0.75f) * 2.0f), 1.5f);

	camera* cam = cam_create("Zoom").getCamera();
	cam->set_fov(eye);
	EXPECT_EQ(std::get<asymmetric_fov>(cam->get_fov()), eye) << "an immediate change keeps the shape";
	// The shape is already the one wanted, yet a timed change ends as a single number: right minus
	// left, 0.5 + 0.5 = 1.0.
	cam->set_fov(eye, 1.0f);
	advance(1000);
	EXPECT_FLOAT_EQ(std::get<float>(cam->get_fov()), 1.0f) << "a timed change ends symmetric at the width";
}

TEST_F(CameraTest, DeletedCamerasKeepTheirSlotsAndTheirHandlesGoStale)
{
	const camid one = cam_create("One");
	const camid two = cam_create("Two");
	// A handle does not know of its copies; the copy goes stale because the camera it names is
	// gone.
	const camid copy = one;
	cam_delete(one);
	EXPECT_FALSE(copy.isValid());
	EXPECT_EQ(copy.getCamera(), nullptr);
	// The count is of slots, the emptied one included, so a loop up to it must check each handle.
	EXPECT_EQ(cam_get_num(), 2u);
	EXPECT_FALSE(cam_lookup("One").isValid());
	EXPECT_EQ(cam_lookup("tWO").getIndex(), two.getIndex()) << "names match without regard to case";
	EXPECT_FALSE(cam_get_camera(one.getIndex()).isValid()) << "an emptied slot gives no camera";
	EXPECT_FALSE(camid().isValid()) << "nor does the empty handle, whatever slot 0 holds";
	EXPECT_FALSE(cam_get_camera(5).isValid());
	// Slot 0 stays empty instead of being refilled, so an index never comes to mean another camera
	// before cam_close.
	EXPECT_EQ(cam_create("Three").getIndex(), 2u) << "new cameras take new slots";
	EXPECT_EQ(cam_get_camera(two.getIndex()).getCamera(), two.getCamera());

	cam_close();
	EXPECT_FALSE(two.isValid());
	EXPECT_EQ(cam_get_num(), 0u);
	// If a signature could return after cam_close, an old handle might match a new camera in the
	// same slot.
	EXPECT_FALSE(cam_create("After").getSignature() == two.getSignature()) << "signatures are never reused";
}

TEST_F(CameraTest, MakingACameraCurrentTakesTheHudOnceAndResetGivesItBack)
{
	const camid a = cam_create("A");
	const camid b = cam_create("B");
	EXPECT_FALSE(cam_set_camera(camid()));
	EXPECT_EQ(Viewer_mode, 0);

	EXPECT_TRUE(cam_set_camera(a));
	EXPECT_TRUE(Viewer_mode & VM_FREECAMERA);
	EXPECT_EQ(HUD_draw, 0);
	// The HUD is already off at this point. Saving the switch again would store 0 and the reset
	// below would leave the HUD off.
	EXPECT_TRUE(cam_set_camera(b));
	EXPECT_EQ(cam_get_current().getCamera(), b.getCamera());
	cam_reset_camera();
	EXPECT_FALSE(Viewer_mode & VM_FREECAMERA);
	EXPECT_EQ(HUD_draw, 1) << "the switch saved by the first camera";
	EXPECT_EQ(cam_get_current().getCamera(), b.getCamera()) << "the current camera is kept";

	cam_reset_camera();
	EXPECT_EQ(HUD_draw, 1) << "a reset with nothing saved leaves the HUD on";

	Cutscene_camera_displays_hud = true;
	// With the option on, taking the view leaves the HUD switch alone.
	EXPECT_TRUE(cam_set_camera(a));
	EXPECT_EQ(HUD_draw, 1);

	cam_delete(a);
	EXPECT_FALSE(cam_get_current().isValid());
}

TEST_F(CameraTest, BoundingBoxDistanceStaysOutsideThePaddedBox)
{
	object* ship_obj = create(0, "Boxed");
	matrix ahead = vmd_identity_matrix;
	// The padding is half as much again as the box's reach along the view, plus 5: a reach of 20
	// would give 35. A shorter distance is raised to this and a longer one is kept.
	const float box = pm->maxs.xyz.z * 1.5f + 5.0f;
	EXPECT_FLOAT_EQ(cam_get_bbox_dist(ship_obj, 1.0f, &ahead), box);
	EXPECT_FLOAT_EQ(cam_get_bbox_dist(ship_obj, box + 1.0f, &ahead), box + 1.0f);
	// This lies just past the sphere drawn round the padded radius, where the box can no longer
	// matter, so the distance comes back as given.
	const float far = (ship_obj->radius * 1.5f + 5.0f) * 1.5f + 1.0f;
	EXPECT_FLOAT_EQ(cam_get_bbox_dist(ship_obj, far, &ahead), far);
	EXPECT_FLOAT_EQ(cam_get_bbox_dist(nullptr, 7.0f, &ahead), 7.0f);

	matrix behind;
	const vec3d back = vm_vec_new(0.0f, 0.0f, -1.0f);
	vm_vector_2_matrix(&behind, &back, nullptr, nullptr);
	// Looking backwards the rear face counts. Its z is negative, hence the minus sign.
	EXPECT_FLOAT_EQ(cam_get_bbox_dist(ship_obj, 1.0f, &behind), -pm->mins.xyz.z * 1.5f + 5.0f);
}

TEST_F(CameraTest, FieldOfViewOptionsSetTheDefaults)
{
	auto* manager = options::OptionsManager::instance();
	const options::OptionBase* fov_opt = manager->getOptionByKey("Graphics.FOV");
	const options::OptionBase* cockpit = manager->getOptionByKey("Graphics.CockpitFOV");
	const options::OptionBase* toggle = manager->getOptionByKey("Graphics.CockpitFOVToggle");
	ASSERT_NE(fov_opt, nullptr);
	ASSERT_NE(cockpit, nullptr);
	ASSERT_NE(toggle, nullptr);
	// The limits are radians for 25 and 90 degrees, the texts shown at the two ends of the slider
	// below.
	EXPECT_EQ(fov_opt->getRangeValues(), std::make_pair(0.436332f, 1.5708f));
	EXPECT_EQ(fov_opt->getValueFromRange(1.0f).display, "90.0°");
	EXPECT_EQ(fov_opt->getValueFromRange(0.0f).display, "25.0°");

	const float saved_view = VIEWER_ZOOM_DEFAULT;
	const float saved_cockpit = COCKPIT_ZOOM_DEFAULT;
	// The helper releases the value after use, so each call must hand it a newly made one and not
	// touch it again.
	const auto change = [](const options::OptionBase* opt, json_t* value) {
		const bool taken = opt->valueChanged(value);
		json_decref(value);
		return taken;
	};
	EXPECT_TRUE(change(fov_opt, json_real(0.5)));
	EXPECT_FLOAT_EQ(VIEWER_ZOOM_DEFAULT, 0.5f);
	EXPECT_TRUE(change(cockpit, json_real(1.0)));
	EXPECT_FLOAT_EQ(COCKPIT_ZOOM_DEFAULT, 0.5f) << "without the toggle the cockpit follows the view";
	EXPECT_TRUE(change(toggle, json_true()));
	EXPECT_TRUE(Use_cockpit_fov);
	EXPECT_TRUE(change(cockpit, json_real(1.0)));
	EXPECT_FLOAT_EQ(COCKPIT_ZOOM_DEFAULT, 1.0f);
	EXPECT_TRUE(change(toggle, json_false()));
	// Switching the toggle off drops the cockpit's own 1.0 and takes the view's 0.5 again.
	EXPECT_FLOAT_EQ(COCKPIT_ZOOM_DEFAULT, 0.5f);
	EXPECT_FALSE(change(fov_opt, json_real(2.0))) << "outside the range";
	EXPECT_FLOAT_EQ(VIEWER_ZOOM_DEFAULT, 0.5f);

	// The fixture does not cover these three globals, so the test puts them back itself.
	VIEWER_ZOOM_DEFAULT = saved_view;
	COCKPIT_ZOOM_DEFAULT = saved_cockpit;
	Use_cockpit_fov = false;
}

} // namespace
