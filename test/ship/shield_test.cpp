// Shield hits and queries: quadrants, thresholds, the hit-point queue, patch growth and its bounds,
// and the triangle numbers a peer sends.

#include "ship/ship_instance_fixture.h"

#include "bmpman/bitmap_fixture.h"
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "object/objectshield.h"
#include "ship/shield.h"

namespace {

// Puts a ship on a known model whose shield mesh each case can replace. Shield hits, the frame's
// points and the detail setting are globals, so they are started over or saved around each case.
class ShieldHitTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		shield_hit_init();
		shield_frame_init();
		saved_detail = Detail.shield_effects;
		// Pins the setting so that results do not depend on what an earlier test or the defaults
		// left there.
		Detail.shield_effects = 3;
	}
	void TearDown() override
	{
		Detail.shield_effects = saved_detail;
		ShipInstanceTest::TearDown();
	}

	// Replaces the model's shield with a flat n x n grid of side size facing +z at z = 0, each quad
	// split in two; neighbours are left to the vertex sharing.
	void grid_shield(int n, float size)
	{
		shield_info& si = pm->shield;
		// A grid of n quads a side has n + 1 vertices a side: n = 10 gives 121 vertices and 200
		// triangles.
		si.nverts = (n + 1) * (n + 1);
		si.ntris = 2 * n * n;
		si.verts.reset(static_cast<size_t>(si.nverts));
		si.tris.reset(static_cast<size_t>(si.ntris));
		const float step = size / static_cast<float>(n);
		for (int y = 0; y <= n; ++y) {
			for (int x = 0; x <= n; ++x) {
				// Vertices are stored row by row, from -size/2 to +size/2 on both axes, so the
				// centre of the grid is the origin.
				si.verts[y * (n + 1) + x].pos =
				    vm_vec_new(-size / 2 + step * static_cast<float>(x), -size / 2 + step * static_cast<float>(y), 0);
			}
		}
		int t = 0;
		for (int y = 0; y < n; ++y) {
			for (int x = 0; x < n; ++x) {
				// The corners of one quad: b is next to a in the row, c is one row up and d is
				// opposite a. With n = 10, x = 0 and y = 1 they are 11, 12, 22 and 23.
				const int a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
				// Both halves run counter-clockwise seen from +z, which agrees with the normal set
				// below.
				for (const auto& tri : {std::array<int, 3>{a, b, d}, std::array<int, 3>{a, d, c}}) {
					shield_tri& st = si.tris[t];
					std::copy(tri.begin(), tri.end(), st.verts);
					// Each triangle names itself as its neighbour, so these links lead nowhere and
					// a patch can only spread through shared vertices.
					st.neighbors[0] = st.neighbors[1] = st.neighbors[2] = t;
					st.norm = vmd_z_vector;
					++t;
				}
			}
		}
	}

	int saved_detail = 0;
};

TEST_F(ShieldHitTest, QuadrantOfAPoint)
{
	struct Case {
		vec3d p;
		int quadrant;
	};
	// With no object passed, the position alone decides. The origin favours no side and falls to
	// quadrant 0.
	const Case cases[] = {{vm_vec_new(10, 0, 0), 0},  {vm_vec_new(0, 0, 10), 1}, {vm_vec_new(0, 0, -10), 2},
	                      {vm_vec_new(-10, 0, 0), 3}, {vm_vec_new(0, 0, 0), 0}};
	for (const Case& c : cases) {
		EXPECT_EQ(get_quadrant(&c.p, nullptr), c.quadrant) << c.p.xyz.x << "," << c.p.xyz.z;
	}
}

TEST_F(ShieldHitTest, ModelPointShieldsTakeTheFirstOfEqualNearest)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Model_point_shields);
	object* objp = create();
	// From the origin the first two points are both 5 away, so the lower index wins. From x = -4
	// the distances are 9 and 1, which gives index 1.
	ship_of_obj(objp).shield_points = {vm_vec_new(5, 0, 0), vm_vec_new(-5, 0, 0), vm_vec_new(0, 0, 20)};
	const vec3d origin = vmd_zero_vector;
	EXPECT_EQ(get_quadrant(&origin, objp), 0);
	const vec3d right = vm_vec_new(-4, 0, 0);
	EXPECT_EQ(get_quadrant(&right, objp), 1);
}

TEST_F(ShieldHitTest, QuadrantThresholdHasAFloorOfTwo)
{
	Ship_info[0].max_shield_strength = 40.0f;
	object* objp = create();
	objp->shield_quadrant.assign(4, 10.0f);
	ship_of_obj(objp).ship_max_shield_strength = 40.0f;
	const float saved = Shield_percent_skips_damage;
	Shield_percent_skips_damage = 0.1f;
	// Each quadrant holds 40 / 4 = 10, and 10% of that is 1, which is raised to the floor of 2.
	// The whole shield is measured against four times the quadrant threshold, 8.
	EXPECT_FLOAT_EQ(ship_shield_hitpoint_threshold(objp, false), 2.0f);
	EXPECT_FLOAT_EQ(ship_shield_hitpoint_threshold(objp, true), 8.0f);
	// Exactly at the threshold counts as down; a quadrant has to be above it.
	objp->shield_quadrant[2] = 2.0f;
	EXPECT_FALSE(ship_is_shield_up(objp, 2));
	EXPECT_TRUE(ship_is_shield_up(objp, 1));
	// Outside 0..3 the whole shield answers.
	EXPECT_TRUE(ship_is_shield_up(objp, -1));
	// The quadrants now add up to 10 + 10 + 2 + 10 = 32, well over the whole-shield threshold of
	// 8.
	EXPECT_TRUE(ship_is_shield_up(objp, 4));
	Shield_percent_skips_damage = saved;
}

TEST_F(ShieldHitTest, AFrameRecordsAtMostAHundredPoints)
{
	object* objp = create();
	const vec3d p = vmd_zero_vector;
	// Tries five more points than the list holds; the extra ones must be dropped from both the
	// list and the ship's own count.
	for (int i = 0; i < MAX_SHIELD_POINTS + 5; ++i) {
		add_shield_point(OBJ_INDEX(objp), 0, &p, -1.0f);
	}
	EXPECT_EQ(Num_shield_points, MAX_SHIELD_POINTS);
	EXPECT_EQ(ship_of_obj(objp).shield_hits, MAX_SHIELD_POINTS);
	shield_frame_init();
	EXPECT_EQ(Num_shield_points, 0);
}

TEST_F(ShieldHitTest, PatchIsCutAtFortyTriangles)
{
	// 200 triangles, all inside the hit texture's square.
	grid_shield(10, 4.0f);
	object* objp = create();
	obj_merge_created_list();
	const vec3d hit = vmd_zero_vector;
	bmtest::LogCapture log;
	log.run([&] { create_shield_explosion(OBJ_INDEX(objp), pm->id, &hit, 0, -1.0f); });
	// Stays -1 when no slot is live, which the assertion below turns into a failure before the
	// index is used.
	int live = -1;
	for (int i = 0; i < MAX_SHIELD_HITS; ++i) {
		if (Shield_hits[i].type == 1) {
			live = i;
		}
	}
	ASSERT_GE(live, 0);
	EXPECT_EQ(Shield_hits[live].num_tris, MAX_TRIS_PER_HIT);
	EXPECT_TRUE(log.logged("Warning: Too many triangles in shield hit.\n"));
}

TEST_F(ShieldHitTest, PatchStaysInsideTheTextureSquare)
{
	// A 5000-triangle grid of 100 m: the patch spreads only over the 6.67 m square.
	grid_shield(50, 100.0f);
	object* objp = create();
	obj_merge_created_list();
	const vec3d hit = vmd_zero_vector;
	// Each quad has two triangles, so this is the first triangle of the quad at column 25, row 25.
	// Its corner a is at -50 + 25 * 2 = 0 on both axes, exactly the hit point.
	const int tr0 = 2 * (25 * 50 + 25);
	create_shield_explosion(OBJ_INDEX(objp), pm->id, &hit, tr0, -1.0f);
	int live = -1;
	for (int i = 0; i < MAX_SHIELD_HITS; ++i) {
		if (Shield_hits[i].type == 1) {
			live = i;
		}
	}
	ASSERT_GE(live, 0);
	const shield_hit& sh = Shield_hits[live];
	EXPECT_GT(sh.num_tris, 1);
	for (int i = 0; i < sh.num_tris; ++i) {
		for (int k = 0; k < 3; ++k) {
			// A hit stores indices into Global_tris, not triangles. The square reaches about 3.33
			// m from the hit and vertices lie 2 m apart, so a triangle crossing the edge can reach
			// 4 m, still under the limit of 6.
			const vec3d& v = Global_tris[sh.tri_list[i]].verts[k].pos;
			EXPECT_LT(std::fabs(v.xyz.x), 6.0f);
			EXPECT_LT(std::fabs(v.xyz.y), 6.0f);
		}
	}
}

TEST_F(ShieldHitTest, PeerTriangleNumbersAreChecked)
{
	model_test::set_box_shield(pm, 6.0f);
	object* objp = create();
	obj_merge_created_list();
	const int ntris = pm->shield.ntris;
	ASSERT_GT(ntris, 0);
	struct Case {
		int tri;
		bool from_server;
		bool accepted;
	};
	// Covers the first and last valid numbers, one past the end, a far larger one and a negative
	// one. The final case has a valid number but does not come from the server, so it is refused.
	const Case cases[] = {{0, true, true}, {ntris - 1, true, true}, {ntris, true, false},
	                      {255, true, false}, {-1, true, false}, {0, false, false}};
	for (const Case& c : cases) {
		// Points add up across the cases, so each one is judged by the change it makes: one more
		// if accepted, none if refused.
		const int before = Num_multi_shield_points;
		EXPECT_EQ(shield_hit_received(OBJ_INDEX(objp), c.tri, c.from_server), c.accepted) << c.tri;
		EXPECT_EQ(Num_multi_shield_points, before + (c.accepted ? 1 : 0)) << c.tri;
	}
}

} // namespace
