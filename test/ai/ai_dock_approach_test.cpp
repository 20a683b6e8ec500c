// Dock-point geometry, holding a docked child on its parent's dock point, and the throttle along
// model paths.

#include "ai/ai_fixture.h"

#include <cmath>

#include "object/objectdock.h"

namespace {

// Checks dock-point geometry and docking throttle by calling the functions directly and reading
// back orientation, desired velocity or AI_ci, without flying frames. The fixture clears the
// shared path points and the model's bays around each case. add_front_dock() changes the shared
// model, so parent and child, both of class 0, get the same bay.
class AiDockApproachTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		reset_ai_path_points();
	}
	void TearDown() override
	{
		pm->n_docks = 0;
		pm->docking_bays.reset();
		reset_ai_path_points();
		AiShipTest::TearDown();
	}

	// One dock point on the model's front face, facing forward, its slots along y.
	void add_front_dock()
	{
		pm->n_docks = 1;
		pm->docking_bays.reset(1);
		dock_bay& bay = pm->docking_bays[0];
		bay.num_slots = 2;
		bay.pnt[0] = vm_vec_new(0.0f, -1.0f, 5.0f);
		bay.pnt[1] = vm_vec_new(0.0f, 1.0f, 5.0f);
		bay.norm[0] = bay.norm[1] = vm_vec_new(0.0f, 0.0f, 1.0f);
	}
};

TEST_F(AiDockApproachTest, ADockedChildIsHeldNoseToNoseOnItsParentsDockPoint)
{
	add_front_dock();
	object* parent = create(0, "Parent");
	object* child = create(0, "Child", vm_vec_new(30.0f, 40.0f, 50.0f));
	dock_dock_objects(child, 0, parent, 0);
	// The parent turns after the ships are linked, so the child's pose must come from the parent's
	// current orientation and not from where either stood at docking.
	const angles turn = vm_angles_new(0.0f, 0.0f, 0.7f);
	vm_angles_2_matrix(&parent->orient, &turn);

	call_doa(child, parent);
	rotating_dockpoint_info info;
	dock_orient_and_approach(child, 0, parent, 0, DOA_DOCK_STAY, &info);
	EXPECT_NEAR(vm_vec_dist(&info.docker_point, &info.dockee_point), 0.0f, 1e-3f);
	// Both ships use the same forward normal, so facing normals mean opposite forward vectors (dot
	// -1), while the up vectors still agree (dot 1).
	EXPECT_NEAR(vm_vec_dot(&child->orient.vec.fvec, &parent->orient.vec.fvec), -1.0f, 1e-4f)
	    << "the dock normals face each other";
	EXPECT_NEAR(vm_vec_dot(&child->orient.vec.uvec, &parent->orient.vec.uvec), 1.0f, 1e-4f);
	EXPECT_FLOAT_EQ(info.submodel_r, 0.0f);
}

TEST_F(AiDockApproachTest, MovingTowardsADockPointFollowsItsSpeedRules)
{
	add_front_dock();
	object* docker = create(0, "Docker");
	object* dockee = create(0, "Dockee", vm_vec_new(0.0f, 0.0f, 100.0f));
	const vec3d here = docker->pos;
	// Zero distance has no direction; the call must still give a zero velocity.
	EXPECT_FLOAT_EQ(dock_move_towards_point(docker, &here, &here, 1.0f, 0.0f, nullptr), 0.0f);
	EXPECT_EQ(docker->phys_info.desired_vel, vmd_zero_vector);

	const vec3d ahead = vm_vec_new(0.0f, 0.0f, 16.0f);
	EXPECT_FLOAT_EQ(dock_move_towards_point(docker, &here, &ahead, 1.0f, 30.0f, nullptr), 16.0f);
	// Of the 30 passed in, 18.75 counts; the other 4 comes from the 16 still to go, 22.75 in all.
	EXPECT_NEAR(docker->phys_info.desired_vel.xyz.z, 4.0f + 18.75f, 1e-4f) << "a fast dockee adds at most 18.75";

	auto& engines = Ships[docker->instance].subsys_info[SUBSYSTEM_ENGINE];
	engines.aggregate_max_hits = 10.0f;
	engines.aggregate_current_hits = 0.0f;
	for (const int mode : {DOA_APPROACH, DOA_DOCK, DOA_UNDOCK_1, DOA_UNDOCK_3}) {
		EXPECT_FLOAT_EQ(dock_orient_and_approach(docker, 0, dockee, 0, mode), 9999.9f) << mode;
	}
}

TEST_F(AiDockApproachTest, AOnePointBayPathGivesFullSpeedRatherThanNaN)
{
	object* objp = create(0, "Launching");
	ai_info& aip = ai_of(objp);
	const vec3d p = vm_vec_new(0.0f, 0.0f, 300.0f);
	// Taken before add_path_point(), so path_start names the slot the point goes into.
	aip.path_start = static_cast<int>(Ppfp - Path_points);
	add_path_point(&p, 0, 0, -1);
	aip.path_cur = aip.path_start;
	aip.path_length = 1;
	aip.mode = AIM_BAY_EMERGE;
	The_mission.profile.bay_arrive_speed_mult = 0.5f;
	objp->phys_info.max_vel.xyz.z = 50.0f;
	Ship_info[0].max_speed = 50.0f;
	AI_ci = control_info();
	set_accel_for_docking(objp, &aip, 1.0f, 1.0f, 300.0f, 300.0f, &Ship_info[0], 0.0f, objp);
	EXPECT_FALSE(std::isnan(AI_ci.forward));
	EXPECT_FLOAT_EQ(AI_ci.forward, 1.0f);

	// The alignment dropping by 0.06 in a frame cuts the throttle.
	aip.mode = AIM_DOCK;
	aip.prev_dot_to_goal = 1.0f;
	set_accel_for_docking(objp, &aip, 0.94f, 1.0f, 300.0f, 300.0f, &Ship_info[0], 0.0f, objp);
	// AI_ci still held forward 1 from the call above, so 0 shows that this call wrote it.
	EXPECT_FLOAT_EQ(AI_ci.forward, 0.0f);
}

} // namespace
