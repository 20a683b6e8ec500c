// Screen brackets, box distances, random collision points and the other cheap model queries.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/recording_backend.h"
#include "model/model.h"
#include "model/modelcollide_internal.h"
#include "model/modelrender.h"
#include "model_helpers.h"
#include "render/3d.h"

void gr_immediate_buffer_forget();

namespace {

// CollisionPointsBySeedAndSlice also fills Slot + 1, so this slot and the next both belong to
// these tests.
constexpr int Slot = 7;

// Each test gets a fresh box of half extent 10 in Slot. Only tests that project or draw call
// open_frame; the others leave backend null, and TearDown copes with both.
class ModelGeometry : public ::testing::Test {
  protected:
	void SetUp() override
	{
		pm = model_test::install_mesh_model(Slot, qmf::box(10.0f));
		// install_mesh_model sets the min and max vectors; the corner arrays are worked out from
		// them here, for the model and again for its submodel.
		model_calc_bound_box(pm->bounding_box, &pm->mins, &pm->maxs);
		bsp_info& sm = pm->submodel[0];
		model_calc_bound_box(sm.bounding_box, &sm.min, &sm.max);
	}
	void TearDown() override
	{
		// The tests that open a frame leave it open, so it is closed here. Setting the count to 1
		// first makes a single g3_end_frame enough, however deeply a test had nested.
		if (G3_count != 0) {
			G3_count = 1;
			g3_end_frame();
		}
		backend.reset();
		gr_reset_matrices();
		gr_screen = screen{};
		model_unload(Slot, 1);
	}
	// A 3D frame with the view at the origin looking along +z.
	void open_frame()
	{
		gr_screen = screen{};
		// The size puts the screen centre at (512, 384), the numbers the bracket test compares
		// against.
		gr_init_screen_geometry(1024, 768, 32, -1.0f);
		gr_screen.aspect = 1.0f;
		backend = std::make_unique<graphicstest::RecordingBackend>();
		gr_immediate_buffer_forget();
		g3_start_frame(1);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	}
	polymodel* pm = nullptr;
	std::unique_ptr<graphicstest::RecordingBackend> backend;
};

TEST_F(ModelGeometry, ScreenBracketsCountTheCornersThatProject)
{
	open_frame();
	int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
	const vec3d ahead = vm_vec_new(0, 0, 100);
	// The box spans z = 90 to 110, so all eight corners project and the result is 0.
	EXPECT_EQ(model_find_2d_bound_min(Slot, &vmd_identity_matrix, &ahead, &x1, &y1, &x2, &y2), 0);
	EXPECT_LT(x1, 512);
	EXPECT_GT(x2, 512);
	EXPECT_LT(y1, 384);
	EXPECT_GT(y2, 384);
	EXPECT_NEAR(x2 - 512, 512 - x1, 1) << "a centred box gives a centred bracket";

	// The near face straddles the eye: four corners lie behind it.
	const vec3d straddling = vm_vec_new(0, 0, 5);
	// Centred at z = 5 the box spans -5 to 15. The model query answers 2 because some corners
	// fail, while the submodel query still answers 0 for the same pose, so callers can't treat the
	// two codes alike.
	int n1 = -1, n2 = -1;
	EXPECT_EQ(model_find_2d_bound_min(Slot, &vmd_identity_matrix, &straddling, &n1, nullptr, &n2, nullptr), 2);
	EXPECT_LE(n1, n2) << "the corners in front still make the rectangle";
	EXPECT_EQ(submodel_find_2d_bound_min(Slot, 0, &vmd_identity_matrix, &straddling, &n1, nullptr, &n2, nullptr),
	          0);
	// The model has one submodel, so number 3 gets code 1. The outputs may be null here.
	EXPECT_EQ(submodel_find_2d_bound_min(Slot, 3, &vmd_identity_matrix, &ahead, nullptr, nullptr, nullptr, nullptr),
	          1);

	// With z from -110 to -90 no corner projects. The submodel query leaves its outputs as they
	// were, hence the marker 77, whereas the model query sets all four to 0.
	const vec3d behind = vm_vec_new(0, 0, -100);
	x1 = 77;
	EXPECT_EQ(submodel_find_2d_bound_min(Slot, 0, &vmd_identity_matrix, &behind, &x1, nullptr, nullptr, nullptr), 2);
	EXPECT_EQ(x1, 77) << "nothing written when no corner projected";
	EXPECT_EQ(model_find_2d_bound_min(Slot, &vmd_identity_matrix, &behind, &x1, &y1, &x2, &y2), 2);
	EXPECT_EQ(x1 | y1 | x2 | y2, 0);

	EXPECT_EQ(subobj_find_2d_bound(10.0f, nullptr, &ahead, &x1, &y1, &x2, &y2), 0);
	// Half the expected bracket: radius 10 scaled to pixels and divided by the distance 100. The
	// bracket is 2 * s wide, give or take a pixel of rounding.
	const int s = static_cast<int>(10.0f * Canv_h2 * Matrix_scale.xyz.y / 100.0f);
	EXPECT_NEAR(x2 - x1, 2 * s, 1);
	EXPECT_EQ(subobj_find_2d_bound(10.0f, nullptr, &behind, &x1, &y1, &x2, &y2), 2);
}

TEST_F(ModelGeometry, BoxDistances)
{
	const vec3d mn = vm_vec_new(-1, -2, -3), mx = vm_vec_new(1, 2, 3);
	vec3d closest;
	const vec3d inside = vm_vec_new(0.5f, 1, -2);
	EXPECT_EQ(interp_closest_dist_sq_to_box(&closest, &inside, &mn, &mx), 0.0f);
	EXPECT_EQ(closest, inside);
	// The point is 3 past the box in x, 4 past it in y and level with its z face, so the squared
	// distance is 9 + 16 = 25 and the closest point is the corner itself.
	const vec3d corner = vm_vec_new(4, 6, 3);
	EXPECT_FLOAT_EQ(interp_closest_dist_sq_to_box(&closest, &corner, &mn, &mx), 9.0f + 16.0f);
	EXPECT_EQ(closest, vm_vec_new(1, 2, 3));

	// The eye 30 m ahead of a model whose box reaches 10 m.
	const vec3d pos = vm_vec_new(0, 0, 30), eye = vmd_zero_vector;
	EXPECT_NEAR(model_find_closest_point(&closest, Slot, -1, &vmd_identity_matrix, &pos, &eye), 20.0f, 1e-4f);
	// The eye at the model's own centre is inside the box, which counts as distance 0.
	EXPECT_EQ(model_find_closest_point(&closest, Slot, -1, &vmd_identity_matrix, &pos, &pos), 0.0f);

	// Two boxes reaching 10 each, with centres 50 apart, leave 50 - 10 - 10 = 30 between them.
	const vec3d other = vm_vec_new(50, 0, 0);
	vec3d p1, p2;
	EXPECT_NEAR(model_find_closest_points(&p1, Slot, -1, &vmd_identity_matrix, &vmd_zero_vector, &p2, Slot, 0,
	                                      &vmd_identity_matrix, &other),
	            30.0f, 1e-4f);
	// p2 is relative to the second model: its near face is 10 from that model's centre, though it
	// lies at x = 40 in the world.
	EXPECT_FLOAT_EQ(std::fabs(p2.xyz.x), 10.0f);
}

TEST_F(ModelGeometry, NearestBoxFaceWithDelta)
{
	// The distance runs to the real face and is negative inside, while the returned point is moved
	// out by the delta: x = 14 is 4 from the face at 10, but the point is at 10.5. From the centre
	// all six faces are equally near and the -x face is the one returned.
	const struct {
		vec3d start;
		float dist;
		int inside;
		vec3d face;
	} cases[] = {
	    {vm_vec_new(14, 1, 2), 4.0f, 0, vm_vec_new(10.5f, 1, 2)},
	    {vm_vec_new(0, 0, 0), -10.0f, 1, vm_vec_new(-10.5f, 0, 0)},
	    {vm_vec_new(0, 0, -8), -2.0f, 1, vm_vec_new(0, 0, -10.5f)},
	};
	for (const auto& c : cases) {
		vec3d face;
		int inside = -1;
		EXPECT_NEAR(get_model_closest_box_point_with_delta(&face, &c.start, Slot, &inside, 0.5f), c.dist, 1e-4f);
		EXPECT_EQ(inside, c.inside);
		for (int k = 0; k < 3; ++k) {
			EXPECT_NEAR(face.a1d[k], c.face.a1d[k], 1e-4f) << k;
		}
	}
	// Both outputs may be null, and the distance is 4 with or without a delta.
	EXPECT_NEAR(get_model_closest_box_point_with_delta(nullptr, &cases[0].start, Slot, nullptr, 0.0f), 4.0f, 1e-4f);
}

TEST_F(ModelGeometry, CollisionPointsBySeedAndSlice)
{
	const bsp_collision_tree* tree = model_get_bsp_collision_tree(pm->submodel[0].collision_tree_index);
	ASSERT_GT(tree->n_verts, 0);
	// Submodel -1 stands for the hull here, so it must agree with submodel 0 for the same seed.
	const vec3d a = submodel_get_random_point(Slot, -1, 1234);
	EXPECT_EQ(a, submodel_get_random_point(Slot, 0, 1234)) << "the same seed gives the same point";
	// The random point has to be an exact entry of the tree's point list, not a position between
	// two of them.
	bool listed = false;
	for (int i = 0; i < tree->n_verts; ++i) {
		listed = listed || tree->point_list[static_cast<size_t>(i)] == a;
	}
	EXPECT_TRUE(listed);

	// 99 lies outside the box, so a call that wrote nothing would fail both checks below.
	vec3d pos = vm_vec_new(99, 99, 99);
	submodel_get_cross_sectional_random_pos(Slot, -1, 10.0f, &pos);
	EXPECT_LE(std::fabs(pos.xyz.z), 10.0f) << "a midpoint of two collision points";
	EXPECT_NE(pos.xyz.x, 99.0f);

	// All points of a flat grid lie on the slice: the weighted mean is the plain mean.
	model_test::install_mesh_model(Slot + 1, qmf::grid(2, 6.0f, 4.0f));
	const bsp_collision_tree* grid = model_get_bsp_collision_tree(model_get(Slot + 1)->submodel[0].collision_tree_index);
	vec3d mean = vmd_zero_vector;
	for (int i = 0; i < grid->n_verts; ++i) {
		vm_vec_add2(&mean, &grid->point_list[static_cast<size_t>(i)]);
	}
	vm_vec_scale(&mean, 1.0f / static_cast<float>(grid->n_verts));
	submodel_get_cross_sectional_avg_pos(Slot + 1, -1, 4.0f, &pos);
	for (int k = 0; k < 3; ++k) {
		EXPECT_NEAR(pos.a1d[k], mean.a1d[k], 1e-4f);
	}
	// TearDown unloads Slot alone, so the second model has to go here.
	model_unload(Slot + 1, 1);

	// Without a collision tree the position is left alone.
	pm->submodel[0].collision_tree_index = -1;
	pos = vm_vec_new(1, 2, 3);
	submodel_get_cross_sectional_avg_pos(Slot, -1, 0.0f, &pos);
	submodel_get_cross_sectional_random_pos(Slot, -1, 0.0f, &pos);
	EXPECT_EQ(pos, vm_vec_new(1, 2, 3));
	EXPECT_THROW(submodel_get_random_point(Slot, -1, 5), os::dialogs::ErrorException);
}

TEST(ModelFacing, SegmentAcrossTheForwardVectorAndEdgeShade)
{
	vec3d top, bot;
	// Forward +z crossed with up +y gives -x, so top lies at x = -2, half of the width 4, and bot
	// at the other side.
	const vec3d fvec = vm_vec_new(0, 0, 1), pos = vm_vec_new(0, 0, 0), eye = vm_vec_new(0, 10, 0);
	moldel_calc_facing_pts(&top, &bot, &fvec, &pos, 4.0f, 0.0f, &eye);
	EXPECT_NEAR(vm_vec_dist(&top, &bot), 4.0f, 1e-5f);
	EXPECT_NEAR(top.xyz.x, -2.0f, 1e-5f) << "forward × to-eye";

	// View_position is a global that other tests read, so it is put back at the end.
	const vec3d saved = View_position;
	View_position = vm_vec_new(0, 0, 10);
	ubyte r, g, b;
	const vec3d facing = vm_vec_new(0, 0, 1), edge = vm_vec_new(1, 0, 0);
	// A normal facing the viewer gives the full 254. With the last argument true the shading is
	// turned round, so an edge-on normal gets the full value, and the alpha 0.5 halves it to 127.
	model_interp_edge_alpha(&r, &g, &b, &pos, &facing, 1.0f, false);
	EXPECT_EQ(r, 254);
	EXPECT_EQ(g, b);
	model_interp_edge_alpha(&r, &g, &b, &pos, &edge, 0.5f, true);
	EXPECT_EQ(r, 127);
	View_position = saved;
}

} // namespace

namespace {

TEST_F(ModelGeometry, OffscreenBoxesByTheirClipCodes)
{
	open_frame();
	// The result is a three-way code, not a yes or no: 1 for a box wholly in view, 2 for one
	// crossing the edge of the view, 0 for one wholly out of it, here behind the eye.
	const struct {
		vec3d min, max;
		int result;
	} cases[] = {
	    {vm_vec_new(-1, -1, 50), vm_vec_new(1, 1, 52), 1},
	    {vm_vec_new(-500, -1, 50), vm_vec_new(1, 1, 52), 2},
	    {vm_vec_new(-1, -1, -52), vm_vec_new(1, 1, -50), 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(interp_box_offscreen(&c.min, &c.max), c.result) << c.min.xyz.x << " " << c.min.xyz.z;
	}
}

TEST_F(ModelGeometry, DebugOverlaysDrawNothingWithThePlainOutline)
{
	open_frame();
	gr_set_proj_matrix(Proj_fov, 1.0f, 1.0f, 1e5f);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	const vec3d pos = vm_vec_new(0, 0, 100);
	g3_start_instance_matrix(&pos, &vmd_identity_matrix, true);
	// Only draws added after this point count, whatever the set-up above recorded.
	const size_t before = backend->draws.size();
	model_draw_debug_points(pm, &pm->submodel[0], MR_SHOW_OUTLINE_PLAIN);
	model_render_shields(pm, MR_SHOW_OUTLINE_PLAIN);
	EXPECT_EQ(backend->draws.size(), before);
	model_draw_debug_points(pm, &pm->submodel[0], 0);
	EXPECT_GE(backend->draws.size(), before + 12) << "at least the twelve box edges";
	// The instance, view and projection are undone in the reverse of the order they were set.
	g3_done_instance(true);
	gr_end_view_matrix();
	gr_end_proj_matrix();
}

} // namespace
