// The 3D frame, its view and instance stack, and point rotation, projection and clipping.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/recording_backend.h"
#include "render/3d.h"

// Exercises the frame, the view and the instance stack, then the point pipeline built on them:
// rotate, code, clip, project and draw. These functions share global matrices, a frame counter and
// a pool of temporary vertices, so the tests check that state as well as return values. The view
// and instance calls need an open frame, which most tests get from open(); the misuse test goes
// without it on purpose. Several tests replace View_matrix after opening so that the clip planes
// have simple equations.
void gr_immediate_buffer_forget();

namespace {

using os::dialogs::AssertException;

class Frame3d : public ::testing::Test {
  protected:
	void SetUp() override
	{
		gr_screen = screen{};
		gr_init_screen_geometry(1024, 768, 32, -1.0f);
		gr_screen.aspect = 1.0f;
		backend = std::make_unique<graphicstest::RecordingBackend>();
		// The per-frame vertex buffer is made anew in this backend.
		gr_immediate_buffer_forget();
	}
	void TearDown() override
	{
		// A test may end with its frame open or already closed. Setting the count to 1 makes one
		// g3_end_frame enough; with the count at 0 the call is skipped.
		if (G3_count != 0) {
			G3_count = 1;
			g3_end_frame();
		}
		backend.reset();
		gr_reset_matrices();
		gr_screen = screen{};
	}
	// A frame with the view at the origin looking along +z.
	void open(fov zoom = 0.75f)
	{
		g3_start_frame(1);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, zoom);
	}
	std::unique_ptr<graphicstest::RecordingBackend> backend;
};

TEST_F(Frame3d, ViewScalesByZoomAndAspect)
{
	std::vector<std::string> calls;
	// The recorder holds a pointer to the local vector, so it has to be detached before the vector
	// goes away. Detaching right after open() also keeps later calls out of the exact comparison.
	least_calls::record(&calls);
	open(0.75f);
	least_calls::record(nullptr);
	EXPECT_EQ(calls, std::vector<std::string>{"gr_zbuffer_clear 1"});

	EXPECT_EQ(Canvas_width, 1024);
	EXPECT_EQ(Canvas_height, 768);
	// The get also checks that the variant holds a plain angle; it throws if an asymmetric field
	// of view is stored.
	EXPECT_FLOAT_EQ(std::get<float>(Proj_fov), 0.75f * 1.3962635f);
	const float r3 = std::sqrt(3.0f);
	// The angle is 0.75 * 1.3962635, about 1.0472 or 60 degrees, and 1 / tan(30 degrees) is the
	// square root of 3. The height takes that value as it is, and the width takes 0.75 of it,
	// which equals 768 / 1024.
	EXPECT_NEAR(Matrix_scale.xyz.x, 0.75f * r3, 1e-5f);
	EXPECT_NEAR(Matrix_scale.xyz.y, r3, 1e-5f);
	EXPECT_FLOAT_EQ(Matrix_scale.xyz.z, 1.0f);
	EXPECT_NEAR(View_matrix.vec.rvec.xyz.x, 0.75f * r3, 1e-5f) << "the view rows carry the scale";
	EXPECT_FLOAT_EQ(Unscaled_matrix.vec.rvec.xyz.x, 1.0f);
	g3_end_frame();

	// An off-centre eye ignores the screen aspect.
	gr_screen.aspect = 3.0f;
	// The aspect of 3 would change the width scale if it were used. The horizontal angles add up
	// to 0.4 + 0.6 = 1.0, the value g3_get_hfov must give.
	const asymmetric_fov eye{-0.4f, 0.6f, 0.5f, -0.3f};
	open(eye);
	const auto& p = std::get<asymmetric_fov>(Proj_fov);
	EXPECT_NEAR(Matrix_scale.xyz.x, 2.0f / (std::tan(p.right) - std::tan(p.left)), 1e-5f);
	EXPECT_NEAR(Matrix_scale.xyz.y, 2.0f / (std::tan(p.up) - std::tan(p.down)), 1e-5f);
	EXPECT_FLOAT_EQ(g3_get_hfov(eye), 1.0f);
}

TEST_F(Frame3d, FrameMisuseIsReported)
{
	// Both calls come before any frame has been started, so each must be refused.
	EXPECT_THROW(g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f), AssertException);
	EXPECT_THROW(g3_start_instance_matrix(&vmd_zero_vector, nullptr), AssertException);
	g3_start_frame(0);
	EXPECT_THROW(g3_start_frame(0), AssertException) << "frames do not nest";
	EXPECT_EQ(g3_in_frame(), 1);
	// The refused second start left the count at 1, so this fails for lack of an instance and not
	// for lack of a frame.
	EXPECT_THROW(g3_done_instance(), AssertException) << "nothing pushed";
}

TEST_F(Frame3d, InstancesNestThirtyTwoDeepAndRestore)
{
	open();
	const vec3d offset = vm_vec_new(0.0f, 0.0f, 10.0f);
	const matrix view_before = View_matrix;
	for (int i = 0; i < MAX_INSTANCE_DEPTH; ++i) {
		g3_start_instance_matrix(&offset, nullptr, false);
	}
	// 32 pushes of 10 add up to 320. The view position moves the opposite way to the object, hence
	// the two signs.
	EXPECT_FLOAT_EQ(View_position.xyz.z, -320.0f);
	EXPECT_FLOAT_EQ(Object_position.xyz.z, 320.0f);
	EXPECT_THROW(g3_start_instance_matrix(&offset, nullptr, false), AssertException);
	EXPECT_FLOAT_EQ(View_position.xyz.z, -320.0f) << "the refused push changed nothing";
	for (int i = 0; i < MAX_INSTANCE_DEPTH; ++i) {
		g3_done_instance(false);
	}
	EXPECT_FLOAT_EQ(View_position.xyz.z, 0.0f);
	// Compared byte for byte, so a matrix that came back with rounding error would fail.
	EXPECT_EQ(std::memcmp(&View_matrix, &view_before, sizeof(matrix)), 0);

	// A point in an instance turned a quarter about y lands where the world point does.
	matrix quarter;
	const angles a{0.0f, 0.0f, PI_2};
	vm_angles_2_matrix(&quarter, &a);
	const vec3d pos = vm_vec_new(5.0f, 0.0f, 20.0f);
	const vec3d local = vm_vec_new(0.0f, 0.0f, 3.0f);
	vec3d world;
	vm_vec_unrotate(&world, &local, &quarter);
	world += pos;
	vertex direct, instanced;
	// Rotated before the instance is pushed, because g3_rotate_vertex works in whichever frame is
	// current.
	g3_rotate_vertex(&direct, &world);
	g3_start_instance_matrix(&pos, &quarter, false);
	g3_rotate_vertex(&instanced, &local);
	EXPECT_NEAR(vm_vec_dist(&direct.world, &instanced.world), 0.0f, 1e-4f);
	EXPECT_NEAR(Light_base.xyz.x, 5.0f, 1e-6f);

	// Setting the view resets the object and light frames even with an instance open.
	g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	EXPECT_FLOAT_EQ(Light_base.xyz.x, 0.0f);
	EXPECT_FLOAT_EQ(Object_position.xyz.z, 0.0f);
	// Setting the view does not pop the instance, so it still has to be closed here to balance the
	// stack.
	g3_done_instance(false);
}

TEST_F(Frame3d, ClipCodesAndProjection)
{
	// With an identity view unscaled, the planes are x = ±z and y = ±z.
	open();
	// The matrix from open() carries the zoom in its rows, which would tilt the planes away from
	// 45 degrees.
	View_matrix = vmd_identity_matrix;
	struct Case {
		vec3d p;
		ubyte codes;
	};
	// A point exactly on a plane counts as inside: x = 2 at z = 2 has no code, while 2.1 has
	// CLIP_RIGHT. For z = -2, x = 0 is both above z and below -z, and y likewise, so all four side
	// bits are set along with the one for behind.
	const Case cases[] = {
	    {vm_vec_new(2.0f, 0.0f, 2.0f), 0},                      // on the right plane
	    {vm_vec_new(2.1f, 0.0f, 2.0f), CLIP_RIGHT},             //
	    {vm_vec_new(-3.0f, 0.0f, 2.0f), CLIP_LEFT},             //
	    {vm_vec_new(0.0f, 3.0f, 2.0f), CLIP_TOP},               //
	    {vm_vec_new(0.0f, -3.0f, 2.0f), CLIP_BOTTOM},           //
	    {vm_vec_new(0.0f, 0.0f, -2.0f), 0x8f},                  // behind: off every side as well
	};
	for (const auto& c : cases) {
		vertex v;
		EXPECT_EQ(g3_rotate_vertex(&v, &c.p), c.codes) << c.p.xyz.x << "," << c.p.xyz.y << "," << c.p.xyz.z;
		EXPECT_EQ(v.flags, 0);
	}

	vertex v;
	v.world = vm_vec_new(0.0f, 0.0f, 0.0f);
	// There is no 1 / z at z = 0. The vertex is still marked as done, so callers must test
	// PF_PROJECT_INVALID and not just PF_PROJECT_DONE.
	EXPECT_EQ(g3_project_vertex(&v), PF_PROJECT_DONE | PF_PROJECT_INVALID);
	EXPECT_FLOAT_EQ(v.screen.x, 0.0f);
	EXPECT_FLOAT_EQ(v.screen.w, 0.0f);

	// Starts from a fresh vertex because the last one already carries PF_PROJECT_DONE.
	v = vertex{};
	v.world = vm_vec_new(1.0f, 0.0f, -2.0f);
	EXPECT_EQ(g3_project_vertex(&v), PF_PROJECT_DONE | PF_PROJECT_INVALID);
	// This gives (512 + 1024) * 0.5 = 768, to the right of the centre at 512, although w is
	// negative.
	EXPECT_FLOAT_EQ(v.screen.x, (1.0f * 1024.0f * 0.5f + 1024.0f) * 0.5f) << "mirrored through the eye plane";
	EXPECT_FLOAT_EQ(v.screen.w, -0.5f);
	// Values that no projection here would give, so an unwanted write shows up.
	float sx = -7.0f, sy = -7.0f;
	EXPECT_EQ(g3_project_vector(&v.world, &sx, &sy), PF_PROJECT_INVALID);
	EXPECT_FLOAT_EQ(sx, -7.0f) << "a refused point is not written";

	// w is 1 / z but is held at 1 for near points: z = 0.25 would give 4 and yields 1, while z = 4
	// gives 0.25.
	for (const auto& [z, w] : {std::pair{0.25f, 1.0f}, std::pair{4.0f, 0.25f}}) {
		v = vertex{};
		v.world = vm_vec_new(0.0f, 0.0f, z);
		g3_project_vertex(&v);
		EXPECT_FLOAT_EQ(v.screen.w, w);
		EXPECT_FLOAT_EQ(v.screen.x, 512.0f);
		EXPECT_FLOAT_EQ(v.screen.y, 384.0f);
	}

	// Back-projection of the canvas centre is the view direction.
	vec3d dir;
	g3_point_to_vec(&dir, 512, 384);
	EXPECT_NEAR(dir.xyz.z, 1.0f, 1e-6f);
}

TEST_F(Frame3d, LinesAreCutOnTheSidePlanes)
{
	open();
	View_matrix = vmd_identity_matrix;
	vertex in, off;
	g3_rotate_vertex(&in, &vmd_zero_vector);
	in.world = vm_vec_new(0.0f, 0.0f, 4.0f);
	// Writing to world does not update the codes, so the vertex has to be coded again before
	// clipping.
	g3_code_vertex(&in);
	off.world = vm_vec_new(8.0f, 0.0f, 4.0f);
	g3_code_vertex(&off);
	ASSERT_EQ(off.codes, CLIP_RIGHT);

	vertex* p0 = &in;
	vertex* p1 = &off;
	// The line from x = 0 to x = 8 at z = 4 crosses x = z at x = 4. The clipped end is a new
	// vertex from the pool, and p1 is redirected to it while off stays as it was.
	ASSERT_TRUE(clip_line(&p0, &p1, in.codes | off.codes, 0));
	ASSERT_NE(p1, &off);
	EXPECT_FLOAT_EQ(p1->world.xyz.x, p1->world.xyz.z) << "the new end lies on x = z";
	EXPECT_EQ(p1->codes & CLIP_RIGHT, 0);
	EXPECT_EQ(g3_temp_points_in_use(), 1);
	// Whoever calls clip_line must return the temporary vertex itself; g3_draw_line does so on its
	// own, as checked below.
	free_temp_point(p1);

	// Both ends off the left side: rejected before any clipping or drawing.
	backend->draws.clear();
	vertex l0, l1;
	l0.world = vm_vec_new(-9.0f, 0.0f, 1.0f);
	l1.world = vm_vec_new(-9.0f, 1.0f, 2.0f);
	g3_code_vertex(&l0);
	g3_code_vertex(&l1);
	g3_draw_line(&l0, &l1);
	EXPECT_TRUE(backend->draws.empty());

	// Through the eye from behind: the cut end lands on the eye plane and cannot be projected.
	vertex b0, b1;
	b0.world = vm_vec_new(0.0f, 0.0f, -1.0f);
	b1.world = vm_vec_new(0.0f, 0.0f, 3.0f);
	g3_code_vertex(&b0);
	g3_code_vertex(&b1);
	// The side planes all meet at the eye, so the cut gives z = 0, the case that projection
	// refuses. The temporary vertex must go back even though nothing is drawn.
	g3_draw_line(&b0, &b1);
	EXPECT_TRUE(backend->draws.empty());
	EXPECT_EQ(g3_temp_points_in_use(), 0);

	// A visible line reaches the screen.
	g3_draw_line(&in, &off);
	EXPECT_EQ(backend->draws.size(), 3u) << "one stroke, three stencil passes";
	EXPECT_EQ(g3_temp_points_in_use(), 0) << "the cut end went back to the pool";

	vertex plain;
	// This vertex did not come from the pool, and refusing it must leave the count of points in
	// use unchanged.
	EXPECT_THROW(free_temp_point(&plain), AssertException);
	EXPECT_EQ(g3_temp_points_in_use(), 0);
}

TEST_F(Frame3d, TemporaryPoolRefusesTheTwentySixth)
{
	open();
	vertex* taken[TMAP_MAX_VERTS];
	for (auto& p : taken) {
		p = get_temp_point();
		ASSERT_NE(p, nullptr);
		EXPECT_EQ(p->flags, PF_TEMP_POINT);
	}
	EXPECT_EQ(get_temp_point(), nullptr);
	vertex in, off;
	in.world = vm_vec_new(0.0f, 0.0f, 4.0f);
	off.world = vm_vec_new(8.0f, 0.0f, 4.0f);
	g3_code_vertex(&in);
	g3_code_vertex(&off);
	// The line needs a cut and so a temporary vertex, but all of them are taken; 0 reports the
	// failure.
	EXPECT_EQ(must_clip_line(&in, &off, in.codes | off.codes, 0), 0) << "nothing is drawn without a point";
	// Returned in any order.
	free_temp_point(taken[3]);
	free_temp_point(taken[0]);
	EXPECT_EQ(g3_temp_points_in_use(), TMAP_MAX_VERTS - 2);
	// Ends the frame with 23 points still held, to show that they need not be freed one by one.
	g3_end_frame();
	EXPECT_EQ(g3_temp_points_in_use(), 0) << "closing the frame empties the pool";
}

TEST_F(Frame3d, PolygonClipAgainstOnePlane)
{
	open();
	View_matrix = vmd_identity_matrix;
	vertex pts[3];
	pts[0].world = vm_vec_new(0.0f, 0.0f, 4.0f);
	pts[1].world = vm_vec_new(8.0f, 0.0f, 4.0f);
	pts[2].world = vm_vec_new(0.0f, 1.0f, 4.0f);
	for (auto& p : pts) {
		g3_code_vertex(&p);
	}
	vertex* src[5] = {&pts[0], &pts[1], &pts[2]};
	// Cutting a convex polygon with one plane adds at most one point, so eight slots leave ample
	// room.
	vertex* dest[8] = {};
	int nv = 3;
	ccodes cc;
	// Two edges meet at the corner x = 8, and both cross x = z = 4: one at (4, 0, 4), the other at
	// (4, 0.5, 4). With the two corners kept, that makes four points.
	const int n = clip_plane(CLIP_RIGHT, src, dest, &nv, &cc, 0);
	EXPECT_EQ(n, 4) << "the corner off the right side becomes two points on the plane";
	EXPECT_EQ(cc.cc_or & CLIP_RIGHT, 0);
	// The output starts with a cut point, not with pts[0], so the order of the input corners
	// cannot be relied on.
	EXPECT_FLOAT_EQ(dest[0]->world.xyz.x, dest[0]->world.xyz.z);
}

} // namespace

#include "graphics/material.h"
#include "render/3ddraw.h"

namespace {

TEST_F(Frame3d, ImmediatePrimitives)
{
	open();
	material mat;
	vec3d pos = vm_vec_new(0.0f, 0.0f, 10.0f);
	matrix ori = vmd_identity_matrix;
	g3_render_rect_oriented(&mat, &pos, &ori, 0.0f, 2.0f);
	EXPECT_TRUE(backend->draws.empty()) << "a zero-sized rectangle draws nothing";
	g3_render_rect_oriented(&mat, &pos, &ori, 2.0f, 1.0f);
	ASSERT_EQ(backend->draws.size(), 1u);
	const auto& rect = backend->draws[0];
	EXPECT_EQ(rect.prim, PRIM_TYPE_TRIFAN);
	EXPECT_EQ(rect.n_verts, 4);
	// The width and height act as half sizes: 2 and 1 give corners at x = ±2 and y = ±1. In the
	// texture, u grows with x and v grows as y falls.
	EXPECT_EQ(rect.xy, (std::vector<float>{2, 1, -2, 1, -2, -1, 2, -1})) << "world corners, unprojected";
	EXPECT_EQ(rect.uv, (std::vector<float>{1, 0, 0, 0, 0, 1, 1, 1}));

	color red;
	gr_init_alphacolor(&red, 255, 0, 0, 128);
	const vec3d a = vm_vec_new(0, 0, 5), b = vm_vec_new(1, 0, 5);
	g3_render_line_3d(&red, true, &a, &b);
	ASSERT_EQ(backend->draws.size(), 2u);
	EXPECT_EQ(backend->draws[1].prim, PRIM_TYPE_LINES);
	EXPECT_EQ(backend->draws[1].mat.get_depth_mode(), ZBUFFER_TYPE_READ);
	EXPECT_EQ(backend->draws[1].mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);

	const vec3d facing = vm_vec_new(0, 0, -1);
	// From the point at z = 10 the eye lies towards -z. The normal (0, 0, -1) points that way and
	// faces the viewer; using pos itself as the normal points away.
	EXPECT_EQ(g3_check_normal_facing(&pos, &facing), 1);
	EXPECT_EQ(g3_check_normal_facing(&pos, &pos), 0);

	vec3d p;
	stars_project_2d_onto_sphere(&p, 2.0f, 0.5f, 0.0f);
	EXPECT_NEAR(p.xyz.x, 0.0f, 1e-5f);
	EXPECT_NEAR(p.xyz.z, 2.0f, 1e-5f);
}

} // namespace
