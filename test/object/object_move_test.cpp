/*
 * Runs whole passes of obj_move_all over objects placed in the shared pool and checks where they
 * end up, then checks the docking, group and gliding functions by calling them directly. A test
 * sets velocities, flags or docks by hand, steps time, and compares positions with values worked
 * out from speed times time. Docked ships are treated as one body led by a root, so many checks
 * set one member and look at the others.
 */
#include "object_fixture.h"

#include <cmath>
#include <string>

#include "object/objectdock.h"

namespace {

using object_test::PoolTest;

class MoveTest : public PoolTest {};

TEST_F(MoveTest, PassRunsPreMovePhysicsPostMoveThenDocking)
{
	const int objnum = make(OBJ_DEBRIS);
	object* objp = &Objects[objnum];
	objp->phys_info.flags = PHYS_CONST_VEL;
	objp->phys_info.vel = vm_vec_new(0.0f, 0.0f, 10.0f);

	// Each handler logs the z it sees: 0 before the step and 10 * 1.0 = 10 after it. The string
	// therefore shows the order of the events and that physics ran between them.
	std::string order;
	objp->pre_move_event.add([&](object* o) {
		order += "pre@" + std::to_string(static_cast<int>(o->pos.xyz.z)) + " ";
	});
	objp->post_move_event.add([&](object* o) {
		order += "post@" + std::to_string(static_cast<int>(o->pos.xyz.z));
	});
	obj_move_all(1.0f);
	EXPECT_EQ(order, "pre@0 post@10");
	// last_pos keeps the place the object had before this step.
	EXPECT_EQ(objp->last_pos, vmd_zero_vector);

	// Marked objects are skipped this frame and deleted at the start of the next.
	order.clear();
	objp->flags.set(Object::Object_Flags::Should_be_dead);
	obj_move_all(1.0f);
	EXPECT_EQ(order, "");
	EXPECT_EQ(objp->type, OBJ_NONE);
}

TEST_F(MoveTest, LocksHoldWhileAlive)
{
	struct Case {
		Object::Object_Flags flag;
		bool moves, turns;
	};
	const Case cases[] = {{Object::Object_Flags::Immobile, false, false},
	                      {Object::Object_Flags::Dont_change_position, false, true},
	                      {Object::Object_Flags::Dont_change_orientation, true, false}};
	for (const auto& c : cases) {
		// Each lock is tried with hull 100 and hull 0, and is expected to hold only while hull is
		// above zero. Immobile at 100 neither moves nor turns; at 0 it does both.
		for (float hull : {100.0f, 0.0f}) {
			obj_init();
			const int objnum = make(OBJ_DEBRIS, vmd_zero_vector, {Object::Object_Flags::Physics, c.flag});
			object* objp = &Objects[objnum];
			objp->hull_strength = hull;
			objp->phys_info.vel = objp->phys_info.desired_vel = vm_vec_new(0.0f, 0.0f, 10.0f);
			objp->phys_info.rotvel = objp->phys_info.desired_rotvel = vm_vec_new(0.0f, 1.0f, 0.0f);
			obj_move_all(0.5f);

			const bool alive = hull > 0.0f;
			EXPECT_EQ(objp->pos != vmd_zero_vector, !alive || c.moves) << static_cast<int>(c.flag) << " " << hull;
			EXPECT_EQ(!vm_matrix_equal(objp->orient, vmd_identity_matrix), !alive || c.turns)
				<< static_cast<int>(c.flag) << " " << hull;
			// A lock that holds must also zero the velocity it blocks. The two kinds are checked
			// apart because a position lock still lets the object turn.
			if (alive && !c.moves) {
				EXPECT_EQ(objp->phys_info.vel, vmd_zero_vector);
				EXPECT_EQ(objp->phys_info.speed, 0.0f);
			}
			if (alive && !c.turns) {
				EXPECT_EQ(objp->phys_info.rotvel, vmd_zero_vector);
			}
		}
	}
}

TEST_F(MoveTest, TwoDimensionalMissionKeepsHeightAndOnlyTurnsAboutVertical)
{
	The_mission.flags.set(Mission::Mission_Flags::Mission_2d);
	const int objnum = make(OBJ_DEBRIS, vm_vec_new(0.0f, 5.0f, 0.0f));
	object* objp = &Objects[objnum];
	objp->phys_info.vel = objp->phys_info.desired_vel = vm_vec_new(3.0f, 10.0f, 4.0f);
	objp->phys_info.rotvel = objp->phys_info.desired_rotvel = vm_vec_new(1.0f, 1.0f, 1.0f);
	obj_move_all(0.1f);
	EXPECT_FLOAT_EQ(objp->pos.xyz.y, 5.0f);
	EXPECT_EQ(objp->phys_info.vel.xyz.y, 0.0f);
	EXPECT_EQ(objp->phys_info.desired_rotvel.xyz.x, 0.0f);
	// All three rotation rates start at 1, but only heading may change; pitch and bank must come
	// out as zero.
	angles a;
	vm_extract_angles_matrix(&a, &objp->orient);
	EXPECT_NEAR(a.p, 0.0f, 1e-5f);
	EXPECT_NEAR(a.b, 0.0f, 1e-5f);
	EXPECT_GT(fabsf(a.h), 0.0f);
}

TEST_F(MoveTest, DockedGroupMovesWithItsFastestMemberAndUndocksCleanly)
{
	const int a = make_ship(0, vm_vec_new(0.0f, 0.0f, 0.0f));
	const int b = make_ship(1, vm_vec_new(0.0f, 20.0f, 0.0f));
	object* A = &Objects[a];
	object* B = &Objects[b];
	dock_dock_objects(A, 2, B, 0);
	// Each object is paired with its own dockpoint, so the answer depends on which one is asked
	// about: A uses 2, B uses 0.
	EXPECT_EQ(dock_find_dockpoint_used_by_object(A, B), 2);
	EXPECT_EQ(dock_find_dockpoint_used_by_object(B, A), 0);
	EXPECT_EQ(dock_find_object_at_dockpoint(B, 0), A);
	EXPECT_TRUE(dock_check_docked_one_on_one(A));

	// Only A gets a velocity. Its speed field is set by hand as well, because the choice of the
	// group's leader goes by speed.
	A->phys_info.flags = PHYS_CONST_VEL;
	A->phys_info.vel = vm_vec_new(0.0f, 0.0f, 10.0f);
	A->phys_info.speed = 10.0f;
	for (int i = 0; i < 10; ++i) {
		obj_move_all(0.1f);
	}
	// Ten steps of 0.1 at speed 10 add up to 10. B is carried along and keeps its offset of 20 in
	// y.
	EXPECT_NEAR(A->pos.xyz.z, 10.0f, 1e-4f);
	EXPECT_NEAR(B->pos.xyz.z, 10.0f, 1e-4f);
	EXPECT_NEAR(B->pos.xyz.y, 20.0f, 1e-4f);

	dock_undock_objects(A, B);
	EXPECT_FALSE(object_is_docked(A));
	EXPECT_FALSE(object_is_docked(B));
	// With B stopped, one more step shows that the link is gone: A goes to 10 + 10 * 0.1 = 11 and
	// B stays at 10.
	B->phys_info.vel = vmd_zero_vector;
	obj_move_all(0.1f);
	EXPECT_NEAR(A->pos.xyz.z, 11.0f, 1e-4f);
	EXPECT_NEAR(B->pos.xyz.z, 10.0f, 1e-4f);

	dock_undock_objects(A, B); // not docked: nothing changes
	EXPECT_FALSE(object_is_docked(A));
}

TEST_F(MoveTest, DockRingIsWalkedOnceAndGroupValuesAreSummed)
{
	const int a = make_ship(0, vm_vec_new(0, 0, 0)), b = make_ship(1, vm_vec_new(10, 0, 0)),
	          c = make_ship(2, vm_vec_new(0, 10, 0));
	object *A = &Objects[a], *B = &Objects[b], *C = &Objects[c];
	EXPECT_EQ(dock_count_total_docked_objects(A), 1);
	EXPECT_EQ(dock_find_dock_root(A), A);

	// The three docks close a ring, A to B to C and back to A. A walk that did not remember
	// visited ships would count one twice or never end.
	dock_dock_objects(A, 0, B, 0);
	dock_dock_objects(B, 1, C, 0);
	dock_dock_objects(C, 1, A, 1);
	EXPECT_EQ(dock_count_total_docked_objects(A), 3);
	EXPECT_TRUE(dock_check_find_docked_object(A, C));
	// The ships weigh the same, 10 each, so the centre of mass is the plain mean of their
	// positions: (0 + 10 + 0) / 3 in both x and y.
	EXPECT_EQ(dock_calc_total_docked_mass(A), 30.0f);
	vec3d com;
	dock_calc_docked_center_of_mass(&com, B);
	EXPECT_NEAR(com.xyz.x, 10.0f / 3.0f, 1e-5f);
	EXPECT_NEAR(com.xyz.y, 10.0f / 3.0f, 1e-5f);
	EXPECT_EQ(dock_find_dock_root(B), B); // at rest

	// Moving backward does not pull the group value below zero: A has -5, the others 0, and the
	// result is 0. The root is picked by speed instead, so 3 on C makes C the root even when A is
	// asked.
	A->phys_info.fspeed = -5.0f;
	EXPECT_EQ(dock_calc_docked_fspeed(A), 0.0f);
	C->phys_info.speed = 3.0f;
	EXPECT_EQ(dock_find_dock_root(A), C);

	// A group push below the limit does nothing; a real one moves only the root.
	const vec3d tiny = vm_vec_new(0.0005f, 0.0f, 0.0f);
	dock_calculate_and_apply_whack_docked_object(&tiny, &A->pos, A);
	EXPECT_EQ(C->phys_info.vel, vmd_zero_vector);
	// A push of 30 on a group mass of 30 gives the root a velocity of 1. It is applied at the
	// centre of mass, so it has no lever arm to turn the group.
	const vec3d push = vm_vec_new(0.0f, 0.0f, 30.0f);
	dock_calculate_and_apply_whack_docked_object(&push, &com, A);
	EXPECT_NEAR(C->phys_info.vel.xyz.z, 1.0f, 1e-4f);
	EXPECT_EQ(A->phys_info.vel, vmd_zero_vector);

	// This cuts A's links to B and C only. B and C stay docked to each other, hence the count of
	// 2.
	dock_undock_all(A);
	EXPECT_FALSE(object_is_docked(A));
	EXPECT_EQ(dock_count_total_docked_objects(B), 2);
}

TEST_F(MoveTest, DoubleDockingIsFatalAndDeadDocksMirrorLiveOnes)
{
	const int a = make_ship(0), b = make_ship(1), c = make_ship(2);
	object *A = &Objects[a], *B = &Objects[b], *C = &Objects[c];
	dock_dock_objects(A, 0, B, 0);
	// Two separate rules: a pair may not dock twice, even on free points, and a point in use, here
	// A's 0, may not take another partner.
	EXPECT_THROW(dock_dock_objects(A, 1, B, 1), os::dialogs::ErrorException);
	EXPECT_THROW(dock_dock_objects(A, 0, C, 1), os::dialogs::ErrorException);

	// Dead docks are kept apart from live ones, so the live undock below leaves this one standing.
	// A pair without a dock gives -1, and clearing from A's side clears B's too.
	dock_dead_dock_objects(A, 0, B, 0);
	dock_undock_objects(A, B);
	EXPECT_TRUE(object_is_dead_docked(A));
	EXPECT_EQ(dock_find_dead_dockpoint_used_by_object(B, A), 0);
	EXPECT_EQ(dock_find_dead_dockpoint_used_by_object(A, C), -1);
	dock_dead_undock_all(A);
	EXPECT_FALSE(object_is_dead_docked(B));
}

TEST_F(MoveTest, GlidingQueriesAndAverageShipPosition)
{
	vec3d avg;
	obj_get_average_ship_pos(&avg);
	EXPECT_EQ(avg, vmd_zero_vector);

	const int a = make_ship(0, vm_vec_new(10, 0, 0));
	make_ship(1, vm_vec_new(-4, 6, 0));
	obj_merge_created_list();
	obj_get_average_ship_pos(&avg);
	// The mean of (10, 0, 0) and (-4, 6, 0) is (3, 3, 0). With no ships, the first query gave the
	// origin.
	EXPECT_EQ(avg, vm_vec_new(3, 3, 0));

	object* A = &Objects[a];
	object_set_gliding(A, true, false);
	// Forced gliding is held apart from ordinary gliding, so switching it off further down leaves
	// the first call's glide on. That switch also loads prev_ramp_vel from the velocity set just
	// before it.
	object_set_gliding(A, true, true);
	A->phys_info.vel = vm_vec_new(0, 0, 25);
	object_set_gliding(A, false, true);
	EXPECT_TRUE(object_get_gliding(A));
	EXPECT_FALSE(object_glide_forced(A));
	EXPECT_EQ(A->phys_info.prev_ramp_vel, vm_vec_new(0, 0, 25));
}

} // namespace
