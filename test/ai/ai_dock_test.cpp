// Docking through the dock stages, instant docking, undocking, and the clean-up when a docking
// is broken off.

#include "ai/ai_dock_fixture.h"

#include <algorithm>

#include "mission/missionlog.h"
#include "object/objectdock.h"

namespace {

using AiDockTest = AiDockFixture;

// Takes ships through staged docking, instant docking and undocking, and through the ways a
// docking ends early. ai_dock_with_object() starts a request, step() runs one frame of it, and
// fly_docker() repeats step() while noting the submode at the start of each frame.
// give_dock_goal() puts the matching goal in slot 0, so a test can check stage order, dock links,
// goal completion and log entries together.
TEST_F(AiDockTest, ADockGoalFliesTheDockStagesAndEndsDockedOnce)
{
	object* dockee = create(0, "Dockee");
	object* docker = create(0, "Docker", vm_vec_new(0.0f, 0.0f, 200.0f));
	face(docker, vm_vec_new(0.0f, 0.0f, -1.0f));
	ai_info& aip = ai_of(docker);
	give_dock_goal(aip, AI_GOAL_DOCK);
	ai_dock_with_object(docker, 0, dockee, 0, AIDT_DOCK);
	ASSERT_EQ(aip.mode, AIM_DOCK);
	ASSERT_EQ(aip.submode, AIS_DOCK_0);

	// The end condition is tested before each frame, so flying stops as soon as the link exists.
	// The docked stage AIS_DOCK_5 is therefore checked on aip and does not appear in the list.
	const std::vector<int> stages = fly_docker(docker, [&] { return dock_check_find_direct_docked_object(docker, dockee); });
	ASSERT_TRUE(dock_check_find_direct_docked_object(docker, dockee)) << "stages flown: " << stages.size();
	const std::vector<int> expected = {AIS_DOCK_0, AIS_DOCK_1, AIS_DOCK_2, AIS_DOCK_3};
	// distinct() folds only neighbouring repeats, so a fall back to an earlier stage would show up
	// as an extra entry.
	EXPECT_EQ(distinct(stages), expected);
	EXPECT_EQ(aip.submode, AIS_DOCK_5);
	EXPECT_EQ(dock_find_dockpoint_used_by_object(docker, dockee), 0);

	// The next frame completes the goal; the ships stay docked.
	step(docker);
	EXPECT_EQ(log_count(LOG_SHIP_DOCKED), 1);
	EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_NONE);
	EXPECT_EQ(aip.goals[0].ai_mode, AI_GOAL_NONE);
	EXPECT_TRUE(dock_check_find_direct_docked_object(docker, dockee));
}

TEST_F(AiDockTest, AnInstantDockPlacesTheDockerOnTheDockPointAndPairsASupportShip)
{
	Ship_info.resize(2);
	fighter(Ship_info[1], "Support");
	Ship_info[1].flags.set(Ship::Info_Flags::Support);
	object* dockee = create(0, "Dockee");
	object* support = create(1, "Support", vm_vec_new(40.0f, 10.0f, 90.0f));
	// Recording starts after both ships exist, so only calls made from here on are judged.
	least_calls::record(&calls);

	ai_dock_with_object(support, 0, dockee, 0, AIDT_DOCK_NOW);
	EXPECT_EQ(ai_of(support).submode, AIS_DOCK_5);
	ASSERT_TRUE(dock_check_find_direct_docked_object(support, dockee));
	rotating_dockpoint_info info;
	dock_orient_and_approach(support, 0, dockee, 0, DOA_DOCK_STAY, &info);
	EXPECT_NEAR(vm_vec_dist(&info.docker_point, &info.dockee_point), 0.0f, 1e-3f);
	EXPECT_EQ(ai_of(support).support_ship_objnum, OBJ_INDEX(dockee));
	EXPECT_EQ(ai_of(dockee).support_ship_objnum, OBJ_INDEX(support));
	// Matches the start of each recorded call, so its arguments do not matter.
	EXPECT_TRUE(std::none_of(calls.begin(), calls.end(),
	                         [](const std::string& c) { return c.rfind("send_ai_info_update_packet", 0) == 0; }));

	// Joining twice only warns.
	os::dialogs::set_warning_recorder(&warnings);
	ai_do_objects_docked_stuff(support, 0, dockee, 0, false);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("already docked"), std::string::npos);
}

TEST_F(AiDockTest, UndockingBacksOffAfterItsHoldAndBreaksTheDock)
{
	object* dockee = create(0, "Dockee");
	object* docker = create(0, "Docker", vm_vec_new(0.0f, 0.0f, 60.0f));
	ai_dock_with_object(docker, 0, dockee, 0, AIDT_DOCK_NOW);
	ai_info& aip = ai_of(docker);
	// Given after the instant dock, so slot 0 holds the undock goal when the undocking starts.
	give_dock_goal(aip, AI_GOAL_UNDOCK);
	ai_dock_with_object(docker, 0, dockee, 0, AIDT_UNDOCK);
	ASSERT_EQ(aip.submode, AIS_UNDOCK_0);

	step(docker);
	EXPECT_EQ(aip.submode, AIS_UNDOCK_1) << "without docked animations there is nothing to wait for";
	// Backing off holds for three seconds of mission time.
	step(docker);
	EXPECT_EQ(aip.submode, AIS_UNDOCK_1);
	EXPECT_FALSE(aip.goals[0].flags[AI::Goal_Flags::Depart_sound_played]);

	// The three-second hold is 60 frames of 0.05 s, well within the 1200 that fly_docker() allows.
	// Since it also returns when that limit runs out, the mode is checked again below.
	const std::vector<int> stages = fly_docker(docker, [&] { return aip.mode != AIM_DOCK; });
	EXPECT_NE(aip.mode, AIM_DOCK);
	EXPECT_EQ(aip.goals[0].ai_mode, AI_GOAL_NONE) << "the undock goal is complete";
	EXPECT_FALSE(dock_check_find_direct_docked_object(docker, dockee));
	// AIS_UNDOCK_0 is not in the list because the two single steps above already left it.
	const std::vector<int> expected = {AIS_UNDOCK_1, AIS_UNDOCK_2, AIS_UNDOCK_3, AIS_UNDOCK_4};
	EXPECT_EQ(distinct(stages), expected);
	EXPECT_EQ(log_count(LOG_SHIP_UNDOCKED), 1);
}

TEST_F(AiDockTest, OnlyTheWayToThePlayersShipIsCheckedForObstruction)
{
	object* dockee = create(0, "Dockee");
	object* docker = create(0, "Docker", vm_vec_new(0.0f, 0.0f, 200.0f));
	// Sits halfway between docker and dockee, right on the dock path along z.
	create(0, "Blocker", vm_vec_new(0.0f, 0.0f, 100.0f));
	face(docker, vm_vec_new(0.0f, 0.0f, -1.0f));
	ai_info& aip = ai_of(docker);
	// The pass without a player goes first, because the loop does not clear Repair_obstructed and
	// the second pass sets it.
	for (const bool player : {false, true}) {
		give_dock_goal(aip, AI_GOAL_DOCK);
		ai_dock_with_object(docker, 0, dockee, 0, AIDT_DOCK);
		// Puts the docker straight into AIS_DOCK_2 at the third path point, without flying the
		// stages before it.
		aip.submode = AIS_DOCK_2;
		aip.path_cur = aip.path_start + 2;
		Player_obj = player ? dockee : nullptr;
		step(docker);
		// The same blocker sends the docker back a stage when the dockee is the player's ship and
		// is ignored otherwise.
		EXPECT_EQ(aip.submode, player ? AIS_DOCK_1 : AIS_DOCK_2) << player;
		EXPECT_EQ(ai_of(dockee).ai_flags[AI::AI_Flags::Repair_obstructed], player) << player;
	}
	// Player_obj is global and would otherwise still point at this case's dockee.
	Player_obj = nullptr;
}

TEST_F(AiDockTest, ALostDockeeEndsTheDockingWithinTwoFrames)
{
	object* dockee = create(0, "Dockee");
	object* docker = create(0, "Docker", vm_vec_new(0.0f, 0.0f, 200.0f));
	ai_info& aip = ai_of(docker);
	give_dock_goal(aip, AI_GOAL_DOCK);
	ai_dock_with_object(docker, 0, dockee, 0, AIDT_DOCK);
	step(docker);
	ASSERT_EQ(aip.submode, AIS_DOCK_1);

	// Only the docker's reference is cleared; the dockee itself stays. The first frame then moves
	// to the last undock stage and the second leaves the dock mode.
	aip.goal_objnum = -1;
	step(docker);
	EXPECT_EQ(aip.submode, AIS_UNDOCK_4);
	step(docker);
	EXPECT_EQ(aip.mode, AIM_NONE);
	(void)dockee;
}

TEST_F(AiDockTest, DockPathsAndBadDockRequestsAreReported)
{
	object* dockee = create(0, "Dockee");
	object* docker = create(0, "Docker", vm_vec_new(0.0f, 0.0f, 200.0f));
	EXPECT_EQ(ai_return_path_num_from_dockbay(dockee, 0), 0);
	EXPECT_THROW(ai_return_path_num_from_dockbay(nullptr, 0), os::dialogs::AssertException);
	EXPECT_THROW(ai_dock_with_object(docker, 0, dockee, 0, 7), os::dialogs::ErrorException);

	// A dock point without a path completes the dock goal with a warning instead.
	pm->docking_bays[0].num_spline_paths = 0;
	ai_info& aip = ai_of(docker);
	give_dock_goal(aip, AI_GOAL_DOCK);
	os::dialogs::set_warning_recorder(&warnings);
	// The goal is completed rather than left in its slot, so the ship does not keep a goal it
	// cannot carry out.
	ai_dock_with_object(docker, 0, dockee, 0, AIDT_DOCK);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Cannot find a dock path for ship Dockee, dock index 0."), std::string::npos);
	EXPECT_EQ(aip.goals[0].ai_mode, AI_GOAL_NONE);
}

TEST_F(AiDockTest, DockStageWalksRefuseImpossibleSwitches)
{
	object* docker = create(0, "Docker");
	ship* shipp = &Ships[docker->instance];
	EXPECT_NO_THROW(ai_dock_do_animations(shipp, AIS_DOCK_0, AIS_DOCK_5, 0));
	EXPECT_NO_THROW(ai_dock_do_animations(shipp, AIS_UNDOCK_0, AIS_UNDOCK_4, 0));
	EXPECT_NO_THROW(ai_dock_do_animations(nullptr, AIS_DOCK_0, AIS_UNDOCK_0, 0));
	// In turn: a stage to itself, a jump from docking into undocking, a start of 7 and a target of
	// 99.
	const struct {
		int from, to;
	} bad[] = {{AIS_DOCK_2, AIS_DOCK_2}, {AIS_DOCK_4, AIS_UNDOCK_0}, {7, AIS_DOCK_1}, {AIS_DOCK_1, 99}};
	for (const auto& c : bad) {
		EXPECT_THROW(ai_dock_do_animations(shipp, c.from, c.to, 0), os::dialogs::AssertException)
		    << c.from << " -> " << c.to;
	}
}

} // namespace
