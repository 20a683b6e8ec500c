// Launching from and landing in a carrier's hangar bay, and the bay doors between.

#include "ai/ai_dock_fixture.h"

#include <memory>

namespace {

// Carrier and fighters here are both built from class 0, so they share Ship_info[0] and the model
// pm, and a change to either reaches every ship in the test. A launch goes through
// ai_acquire_emerge_path and then ai_bay_emerge frame by frame; a landing starts at
// ai_acquire_depart_path.
class AiBayTest : public AiDockFixture {
  protected:
	void SetUp() override
	{
		AiDockFixture::SetUp();
		// The counter is global and carries on from launch to launch, so it must start at 0 for
		// the expected path numbers to hold.
		Ai_last_arrive_path = 0;
		// Three bay paths leading up out of the carrier, side by side.
		set_paths({bay_path(-20.0f), bay_path(0.0f), bay_path(20.0f)});
		pm->ship_bay = std::make_shared<ship_bay>();
		pm->ship_bay->num_paths = 3;
		for (int i = 0; i < 3; ++i) {
			// Bay path i is model path i here, so one number serves for both in the checks.
			pm->ship_bay->path_indexes[i] = i;
		}
	}
	void TearDown() override
	{
		pm->ship_bay.reset();
		AiDockFixture::TearDown();
	}

	static std::vector<vec3d> bay_path(float x)
	{
		// Model paths run inwards; launches fly them backwards.
		return {vm_vec_new(x, 80.0f, 0.0f), vm_vec_new(x, 40.0f, 0.0f), vm_vec_new(x, 0.0f, 0.0f)};
	}

	// Flies one ship for one frame: the bay code works on Pl_objp, the controls in AI_ci are
	// turned into motion, and the motion moves the ship. AI_ci is cleared first, or the commands
	// of the ship flown before would leak into this one. Mission time stays put; the caller moves
	// it.
	static void emerge_frame(object* objp)
	{
		Pl_objp = objp;
		AI_ci = control_info();
		ai_bay_emerge();
		physics_read_flying_controls(&objp->orient, &objp->phys_info, &AI_ci, Frame);
		physics_sim(&objp->pos, &objp->orient, &objp->phys_info, nullptr, Frame);
	}
};

TEST_F(AiBayTest, LaunchesTakeTheBayPathsInTurnAndShareTheDoors)
{
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, 0.0f, 1000.0f));
	ship& carrier_ship = ship_of_obj(carrier);
	std::vector<object*> launched;
	std::vector<int> used;
	for (int i = 0; i < 4; ++i) {
		object* objp = create(0, ("Alpha " + std::to_string(i + 1)).c_str());
		ASSERT_EQ(ai_acquire_emerge_path(objp, OBJ_INDEX(carrier), 0), 0);
		EXPECT_EQ(ai_of(objp).mode, AIM_BAY_EMERGE);
		used.push_back(ship_of_obj(objp).bay_doors_launched_from);
		launched.push_back(objp);
	}
	// Three paths for four ships: the fourth wraps round to path 0. The doors count ships, not
	// paths, so four want them open.
	EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0}));
	EXPECT_EQ(carrier_ship.bay_doors_wanting_open, 4);
	// Placed on the first point of its path, nose along it.
	EXPECT_NEAR(vm_vec_dist(&launched[1]->pos, &carrier->pos), 0.0f, 1e-3f);
	// The second ship took path 1, at x = 0, whose innermost point is the carrier's own origin.
	// From there the path climbs along y, hence a nose with y = 1.
	EXPECT_NEAR(launched[1]->orient.vec.fvec.xyz.y, 1.0f, 1e-4f);

	// Without door animations the doors are open at once and the ships move off in that frame.
	emerge_frame(launched[0]);
	EXPECT_EQ(carrier_ship.bay_doors_status, MA_POS_READY);
	// The limit of 1200 rounds lets a ship that stays in launch mode fail the checks below instead
	// of hanging the test.
	for (int f = 0; f < 1200; ++f) {
		bool any = false;
		for (object* objp : launched) {
			if (ai_of(objp).mode == AIM_BAY_EMERGE) {
				emerge_frame(objp);
				any = true;
			}
		}
		// Time moves once per round, after the ships have flown, so that they share the same
		// mission time within a round.
		Missiontime += frame_fix();
		advance(50);
		if (!any) {
			break;
		}
		// The first and fourth ships share path 0, so this catches doors that close when the first
		// user of a path is done with it.
		if (ai_of(launched[0]).mode != AIM_BAY_EMERGE && ai_of(launched[3]).mode == AIM_BAY_EMERGE) {
			EXPECT_EQ(carrier_ship.bay_doors_status, MA_POS_READY) << "open while anyone still launches";
		}
	}
	for (object* objp : launched) {
		EXPECT_EQ(ai_of(objp).mode, AIM_NONE);
		EXPECT_FALSE(ship_of_obj(objp).bay_doors_need_open);
	}
	EXPECT_EQ(carrier_ship.bay_doors_wanting_open, 0);
	EXPECT_EQ(carrier_ship.bay_doors_status, MA_POS_NOT_SET);
}

TEST_F(AiBayTest, AMaskLimitsTheLaunchPathsAndAModelWithoutBayRefuses)
{
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, 0.0f, 1000.0f));
	object* objp = create(0, "Alpha 1");
	Ai_last_arrive_path = 5;
	// The mask has one bit per bay path, and 0, as used elsewhere, sets no limit. 0b110 leaves
	// paths 1 and 2; the counter still moves on by one, from 5 to 6.
	ASSERT_EQ(ai_acquire_emerge_path(objp, OBJ_INDEX(carrier), 0b110), 0);
	EXPECT_EQ(ship_of_obj(objp).bay_doors_launched_from, 2);
	EXPECT_EQ(Ai_last_arrive_path, 6);

	// The bay record stays in place but has no paths, which must give -1 and exactly one warning
	// naming both ships.
	pm->ship_bay->num_paths = 0;
	object* other = create(0, "Alpha 2");
	os::dialogs::set_warning_recorder(&warnings);
	EXPECT_EQ(ai_acquire_emerge_path(other, OBJ_INDEX(carrier), 0), -1);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Ship Alpha 2 was set to arrive from fighter bay on object Carrier, but no fighter bay "
	                           "paths exist"),
	          std::string::npos);
}

TEST_F(AiBayTest, ALaunchWithoutRoomForItsPathStaysPutAndLeavesTheDoorsAlone)
{
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, 0.0f, 1000.0f));
	object* holder = create(0, "Holder");
	ai_info& holder_ai = ai_of(holder);
	// Ppfp points at the next free entry of the shared Path_points pool, so its distance from the
	// array start is the index where the holder's path begins. It has to be read before the loop
	// below moves Ppfp.
	holder_ai.path_start = static_cast<int>(Ppfp - Path_points);
	const vec3d p = vmd_zero_vector;
	while (add_path_point(&p, -1, -1, -1) != nullptr) {
	}
	holder_ai.path_cur = holder_ai.path_start;
	// The length is how far Ppfp moved, so the holder's path covers the whole stretch just filled.
	holder_ai.path_length = static_cast<int>(Ppfp - Path_points) - holder_ai.path_start;

	// The start lies off the path on purpose: a launch would have put the ship at x = -20, so an
	// unchanged x of 5 shows it was not moved.
	object* objp = create(0, "Alpha 1", vm_vec_new(5.0f, 5.0f, 5.0f));
	EXPECT_EQ(ai_acquire_emerge_path(objp, OBJ_INDEX(carrier), 0), -1);
	EXPECT_NE(ai_of(objp).mode, AIM_BAY_EMERGE);
	EXPECT_EQ(ship_of_obj(carrier).bay_doors_wanting_open, 0);
	EXPECT_FALSE(ship_of_obj(objp).bay_doors_need_open);
	EXPECT_FLOAT_EQ(objp->pos.xyz.x, 5.0f);
}

TEST_F(AiBayTest, ALaunchStillInsideTheCarrierKeepsFollowingItsPath)
{
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, 0.0f, 1000.0f));
	carrier->radius = 500.0f;
	object* objp = create(0, "Alpha 1");
	ASSERT_EQ(ai_acquire_emerge_path(objp, OBJ_INDEX(carrier), 0), 0);
	// With eleven seconds gone, the carrier's radius decides. The ship sits about 20 m from the
	// centre: inside 0.75 * 500 = 375 m, but outside 0.75 * 10 = 7.5 m.
	Missiontime += i2f(11);
	emerge_frame(objp);
	EXPECT_EQ(ai_of(objp).mode, AIM_BAY_EMERGE) << "within 0.75 of the carrier's radius";
	carrier->radius = 10.0f;
	emerge_frame(objp);
	EXPECT_EQ(ai_of(objp).mode, AIM_NONE);
	EXPECT_EQ(ship_of_obj(carrier).bay_doors_wanting_open, 0);
}

TEST_F(AiBayTest, LandingPrefersTheClosestFreePath)
{
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, 0.0f, 1000.0f));
	object* objp = create(0, "Alpha 1", vm_vec_new(19.0f, 90.0f, 0.0f));
	ai_info& aip = ai_of(objp);
	// Sideways the ship is 1 m from path 2, 19 m from path 1 and 39 m from path 0; its other
	// offsets are the same for the three.
	EXPECT_EQ(ai_find_closest_depart_path(&aip, pm, 0), 2);
	// depart_flags holds one bit per bay path, set while a lander has that path.
	pm->ship_bay->depart_flags = 1 << 2;
	EXPECT_EQ(ai_find_closest_depart_path(&aip, pm, 0), 1) << "a taken path loses to a free one";
	pm->ship_bay->depart_flags = 0b111;
	EXPECT_EQ(ai_find_closest_depart_path(&aip, pm, 0), 2) << "all taken: the closest is shared";
	// The mask wins over distance: path 0 is the farthest, yet it is the one allowed.
	EXPECT_EQ(ai_find_closest_depart_path(&aip, pm, 0b001), 0);
	// Cleared so that the flags checked after the acquire show just the bit it sets itself.
	pm->ship_bay->depart_flags = 0;

	ASSERT_EQ(ai_acquire_depart_path(objp, OBJ_INDEX(carrier), 0), 0);
	EXPECT_EQ(aip.mode, AIM_BAY_DEPART);
	EXPECT_EQ(aip.submode_parm0, 2);
	EXPECT_EQ(pm->ship_bay->depart_flags, 1 << 2);
	EXPECT_TRUE(ship_of_obj(objp).flags[Ship::Ship_Flags::Depart_dockbay]);

	// Without a usable anchor the landing is given up.
	Pl_objp = objp;
	ai_bay_depart();
	EXPECT_EQ(aip.mode, AIM_NONE);
	EXPECT_FALSE(ship_of_obj(objp).flags[Ship::Ship_Flags::Depart_dockbay]);
}

// The carrier class's data for a path sets the launch roll, the landing roll and the bay speed;
// a path without data falls back to the profile.
TEST_F(AiBayTest, TheCarrierClassesPathDataRollsAndSlowsItsShips)
{
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, 0.0f, 1000.0f));
	path_metadata meta;
	// Lengths 3 and 2 instead of 1 show that the vectors are normalised on use.
	meta.arrival_rvec = vm_vec_new(0.0f, 0.0f, 3.0f);
	meta.departure_rvec = vm_vec_new(2.0f, 0.0f, 0.0f);
	meta.arrive_speed_mult = 0.25f;
	// The data is looked up by path name, so path 1 has it and path 0 does not.
	Ship_info[0].pathMetadata[pm->paths[1].name] = meta;
	The_mission.profile.bay_arrive_speed_mult = 1.0f;
	Ship_info[0].max_speed = 50.0f;

	float forward[2] = {};
	for (int i = 0; i < 2; ++i) {
		SCOPED_TRACE(i);
		object* objp = create(0, i == 0 ? "Plain" : "Rolled");
		// The mask 1 << i pins the launch to path i: first the plain path, then the one with data.
		ASSERT_EQ(ai_acquire_emerge_path(objp, OBJ_INDEX(carrier), 1 << i), 0);
		ai_info& aip = ai_of(objp);
		ASSERT_EQ(aip.mp_index, i);
		if (i == 1) {
			EXPECT_NEAR(objp->orient.vec.rvec.xyz.z, 1.0f, 1e-4f) << "the path's right vector, in the carrier's frame";
		}
		objp->phys_info.max_vel.xyz.z = 50.0f;
		AI_ci = control_info();
		// Both rounds feed the same speeds, distances and previous dot product, so a difference in
		// forward thrust can come only from the path's 0.25 against the profile's 1.0.
		aip.prev_dot_to_goal = 1.0f;
		set_accel_for_docking(objp, &aip, 1.0f, 1.0f, 100.0f, 100.0f, &Ship_info[0], 0.0f, carrier);
		forward[i] = AI_ci.forward;
	}
	EXPECT_LT(forward[1], forward[0]) << "the path's arrival speed multiplier";

	object* lander = create(0, "Lander", vm_vec_new(0.0f, 90.0f, 0.0f));
	ASSERT_EQ(ai_acquire_depart_path(lander, OBJ_INDEX(carrier), 1 << 1), 0);
	EXPECT_NEAR(vm_vec_dist(&ai_of(lander).path_depart_rvec, &vmd_x_vector), 0.0f, 1e-5f) << "normalised";
	object* other = create(0, "Other", vm_vec_new(-20.0f, 90.0f, 0.0f));
	ASSERT_EQ(ai_acquire_depart_path(other, OBJ_INDEX(carrier), 1 << 0), 0);
	// Path 0 has no data, so its departure vector stays zero.
	EXPECT_FLOAT_EQ(vm_vec_mag(&ai_of(other).path_depart_rvec), 0.0f);
	Ship_info[0].pathMetadata.clear();
}

} // namespace
