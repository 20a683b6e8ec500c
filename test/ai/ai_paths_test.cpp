// The shared path pool, model paths in world space, and flying along them.

#include "ai/ai_fixture.h"

#include <cmath>

namespace {

// Builds paths on the shared test model, turns them into world points and flies ships along them.
// The vertex lists go into pm, ai_find_path copies them as points into the global pool
// Path_points, and ai_info records the range by path_start and path_length with path_cur as the
// position in it. Ppfp marks the next free pool entry. Pool and model outlive a test, so the
// fixture resets the pool on both sides and removes the model paths at the end.
class AiPathTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		reset_ai_path_points();
	}
	void TearDown() override
	{
		reset_ai_path_points();
		// The count is zeroed together with the array, so that later users of the shared model do
		// not index paths that are gone.
		pm->n_paths = 0;
		pm->paths.reset();
		AiShipTest::TearDown();
	}

	// Model paths on the shared test model, given as vertex lists in model space.
	void set_paths(std::initializer_list<std::vector<vec3d>> paths)
	{
		// Replaces whatever paths the model had. Their order in the list gives the path number
		// that ai_find_path takes, starting at 0.
		pm->n_paths = static_cast<int>(paths.size());
		pm->paths.reset(paths.size());
		size_t i = 0;
		for (const auto& verts : paths) {
			model_path& mp = pm->paths[i++];
			mp.nverts = static_cast<int>(verts.size());
			mp.verts.reset(verts.size());
			for (size_t v = 0; v < verts.size(); ++v) {
				mp.verts[v].pos = verts[v];
			}
		}
	}

	// Points run along z at a fixed height of 100. For example line(3, 0, 50) gives z values of 0,
	// 50 and 100.
	static std::vector<vec3d> line(int n, float z0, float step)
	{
		std::vector<vec3d> v;
		for (int i = 0; i < n; ++i) {
			v.push_back(vm_vec_new(0.0f, 100.0f, z0 + step * static_cast<float>(i)));
		}
		return v;
	}

	// Counts pool entries handed out so far, including dead ones that no ship's path refers to any
	// more.
	static int used() { return static_cast<int>(Ppfp - Path_points); }
};

TEST_F(AiPathTest, ModelPathsBecomeWorldPointsAndExitPathsHoldTheLastVertex)
{
	set_paths({line(3, 0.0f, 50.0f)});
	object* carrier = create(0, "Carrier", vm_vec_new(1000.0f, 0.0f, 0.0f));
	object* fighter = create(0, "Fighter", vm_vec_new(1000.0f, 300.0f, -200.0f));
	ai_info& aip = ai_of(fighter);

	ai_find_path(fighter, OBJ_INDEX(carrier), 0, 0);
	ASSERT_EQ(aip.path_length, 3);
	EXPECT_EQ(aip.path_cur, aip.path_start);
	EXPECT_EQ(aip.goal_objnum, OBJ_INDEX(carrier));
	for (int i = 0; i < 3; ++i) {
		const pnode& p = Path_points[aip.path_start + i];
		EXPECT_EQ(p.path_index, i);
		// The carrier is not turned, so a world point is just its position plus the vertex: (0,
		// 100, 50) on the model becomes (1000, 100, 50).
		const vec3d expected = vm_vec_new(1000.0f, 100.0f, 50.0f * static_cast<float>(i));
		EXPECT_NEAR(vm_vec_dist(&p.pos, &expected), 0.0f, 1e-3f);
	}

	ai_find_path(fighter, OBJ_INDEX(carrier), 0, 1);
	ASSERT_EQ(aip.path_length, 1);
	EXPECT_EQ(Path_points[aip.path_start].path_index, 2);
	EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Use_exit_path]);

	// The model has one path, number 0, so asking for path 1 must raise an error.
	EXPECT_THROW(ai_find_path(fighter, OBJ_INDEX(carrier), 1, 0), os::dialogs::ErrorException);
}

TEST_F(AiPathTest, ALowPoolIsCompactedAndAPathThatCannotFitIsNoPath)
{
	set_paths({line(10, 0.0f, 20.0f), line(990, 0.0f, 1.0f)});
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, 0.0f, 5000.0f));
	object* keeper = create(0, "Keeper");
	object* builder = create(0, "Builder", vm_vec_new(50.0f, 0.0f, 0.0f));

	// 930 dead points, then a live path of 10: 60 free slots is below the compaction limit.
	const vec3d origin = vmd_zero_vector;
	for (int i = 0; i < 930; ++i) {
		add_path_point(&origin, -1, -1, -1);
	}
	ai_find_path(keeper, OBJ_INDEX(carrier), 0, 0);
	ASSERT_EQ(ai_of(keeper).path_start, 930);
	// The current point is set four past the start, so the compaction must shift both values by
	// the same 930 and leave 0 and 4.
	ai_of(keeper).path_cur = 934;
	// Entry 935 is the sixth point of the live path. After the move its position must turn up at
	// index 5.
	const vec3d kept = Path_points[935].pos;

	ai_find_path(builder, OBJ_INDEX(carrier), 0, 0);
	EXPECT_EQ(ai_of(keeper).path_start, 0);
	EXPECT_EQ(ai_of(keeper).path_cur, 4);
	EXPECT_EQ(Path_points[5].pos, kept);
	// The new path follows directly after the ten points that were kept, which brings the pool to
	// 20.
	EXPECT_EQ(ai_of(builder).path_start, 10);
	EXPECT_EQ(used(), 20);

	// 990 points never fit beside the 20 live ones: no path, and nothing written past the pool.
	ai_find_path(builder, OBJ_INDEX(carrier), 1, 0);
	// A start of -1 with length 0 is how a ship without a path looks, so callers must check for it
	// before indexing the pool.
	EXPECT_EQ(ai_of(builder).path_start, -1);
	EXPECT_EQ(ai_of(builder).path_length, 0);
	EXPECT_LT(used(), MAX_PATH_POINTS);
	for (int i = 0; i < 2000; ++i) {
		add_path_point(&origin, -1, -1, -1);
	}
	// The loop asks for more points than the pool can hold. Filling stops one entry short of
	// MAX_PATH_POINTS, and from there on add_path_point returns null.
	EXPECT_EQ(used(), MAX_PATH_POINTS - 1);
	EXPECT_EQ(add_path_point(&origin, -1, -1, -1), nullptr);
}

TEST_F(AiPathTest, ApproachPointsGoAroundAGoalInTheWay)
{
	// The path begins on the far side of the carrier: the fighter must go round it first.
	set_paths({{vm_vec_new(0.0f, 0.0f, 8.0f), vm_vec_new(0.0f, 0.0f, 40.0f)}});
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, 0.0f, 0.0f));
	object* fighter = create(0, "Fighter", vm_vec_new(0.0f, 0.0f, -60.0f));
	ai_info& aip = ai_of(fighter);
	ai_find_path(fighter, OBJ_INDEX(carrier), 0, 0);
	// The model path has two vertices, so a length above 2 proves that extra points were put in.
	ASSERT_GT(aip.path_length, 2);
	int approach = 0;
	for (int i = aip.path_start; i < aip.path_start + aip.path_length; ++i) {
		// A path_index of -1 marks a point that stems from no model vertex. The nth such point
		// must be the nth of the path, which rules out one between or after the vertices.
		if (Path_points[i].path_index == -1) {
			++approach;
			EXPECT_EQ(i, aip.path_start + approach - 1) << "approach points come before the model vertices";
		}
	}
	EXPECT_GE(approach, 1);

	vec3d perim;
	const vec3d centre = vmd_zero_vector;
	// A point at the centre gives no direction to project along. The warning surfaces as an
	// exception because this test sets no recorder.
	EXPECT_THROW(project_point_to_perimeter(&perim, &centre, 10.0f, &centre), os::dialogs::WarningException);
	const vec3d from = vm_vec_new(0.0f, 0.0f, 3.0f);
	project_point_to_perimeter(&perim, &centre, 10.0f, &from);
	// The point at z 3 is pushed out along its own direction to 21, more than twice the radius of
	// 10, so the result lies clear of the sphere and not on it.
	EXPECT_NEAR(perim.xyz.z, 21.0f, 1e-4f);

	// Opposite points still give a chord point on the sphere.
	const vec3d a = vm_vec_new(10.0f, 0.0f, 0.0f);
	const vec3d b = vm_vec_new(-10.0f, 0.0f, 0.0f);
	// The midpoint of these two is the centre itself, which has no direction either, yet the
	// result must still lie at distance 10.
	const pnode* chord = bisect_chord(&a, &b, &centre, 10.0f);
	ASSERT_NE(chord, nullptr);
	EXPECT_NEAR(vm_vec_mag(&chord->pos), 10.0f, 1e-3f);
}

TEST_F(AiPathTest, FlyingAPathAdvancesPointsAndNeverReadsOutsideIt)
{
	set_paths({line(3, 0.0f, 100.0f)});
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, -500.0f, 0.0f));
	// The carrier at y -500 puts the path, at height 100 on the model, on y -400. The fighter
	// starts on that line, 10 short of the first point at z 0.
	object* fighter = create(0, "Fighter", vm_vec_new(0.0f, -400.0f, -10.0f));
	ai_info& aip = ai_of(fighter);
	aip.mode = AIM_PATH;
	ai_find_path(fighter, OBJ_INDEX(carrier), 0, 0);
	ASSERT_EQ(aip.path_length, 3);
	Pl_objp = fighter;

	// Passing through the first point between two frames counts as reaching it.
	fighter->last_pos = vm_vec_new(0.0f, -400.0f, -10.0f);
	// The move from z -10 to 30 crosses the point at z 0 with neither end on it, so a check of the
	// end position alone could miss it.
	fighter->pos = vm_vec_new(0.0f, -400.0f, 30.0f);
	ai_path();
	EXPECT_EQ(aip.path_cur, aip.path_start + 1);

	// Far past the last point, the ship still steers for the last point.
	aip.path_cur = aip.path_start + 4;
	// With no movement in this frame, no point can count as flown through.
	fighter->last_pos = fighter->pos;
	const float d = ai_path();
	// The last point is at z 200 and the ship at z 30, so the distance returned is 170. It is
	// measured to index 2, although path_cur stood at 4.
	EXPECT_NEAR(d, vm_vec_dist(&fighter->pos, &Path_points[aip.path_start + 2].pos), 1e-3f);

	The_mission.profile.ai_path_mode = 7;
	EXPECT_THROW(ai_path(), os::dialogs::ErrorException);
	// Reset here because this fixture's TearDown does not do it, and the fighter belongs to this
	// test.
	Pl_objp = nullptr;
}

TEST_F(AiPathTest, APathIsRebuiltOnlyWhenItsGoalMovedEnough)
{
	set_paths({line(3, 0.0f, 100.0f)});
	object* carrier = create(0, "Carrier", vm_vec_new(0.0f, -500.0f, 0.0f));
	object* fighter = create(0, "Fighter", vm_vec_new(0.0f, 0.0f, -300.0f));
	ai_info& aip = ai_of(fighter);
	ai_find_path(fighter, OBJ_INDEX(carrier), 0, 0);
	// Holds a y value despite its name, as y is the axis along which the carrier drifts below.
	const float z0 = Path_points[aip.path_start].pos.xyz.y;
	const vec3d last = Path_points[aip.path_start + 2].pos;

	advance(1100);
	carrier->pos.xyz.y += 1.0f;
	EXPECT_FLOAT_EQ(maybe_recreate_path(fighter, &aip, 0, 0), 0.0f) << "a drift of 1 keeps the path";
	// A rebuild would have raised this point by 1 along with the carrier, so the old value proves
	// that the path was left alone.
	EXPECT_FLOAT_EQ(Path_points[aip.path_start].pos.xyz.y, z0);

	const angles turn = vm_angles_new(0.3f, 0.0f, 0.0f);
	vm_angles_2_matrix(&carrier->orient, &turn);
	// The carrier has also turned by 0.3 radians now. Its last path vertex lies (0, 100, 200) from
	// the centre, so even a modest turn carries that point much farther than the 10 checked below.
	const float d = maybe_recreate_path(fighter, &aip, 0, 0);
	EXPECT_GT(d, 2.0f);
	EXPECT_GT(vm_vec_dist(&Path_points[aip.path_start + 2].pos, &last), 10.0f) << "the vertices follow the turned goal";
	// The stored hash is that of the carrier as it now stands, so the path is tied to the new
	// attitude and not to the one it was first built for.
	EXPECT_EQ(aip.path_goal_obj_hash, static_cast<int>(create_object_hash(carrier)));
	EXPECT_NEAR(ai_matrix_dist(&vmd_identity_matrix, &vmd_identity_matrix), 0.0f, 1e-6f);
}

} // namespace
