// The screen record, matrices, materials and vertex data of the graphics core.

#include <gtest/gtest.h>

#include "graphics/grstub.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "bmpman/bitmap_fixture.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/recording_backend.h"
#include "graphics/render.h"

namespace {

using os::dialogs::AssertException;

// Gives each test a default screen record, into which it puts just the gf_ callbacks it needs. The
// matrices, the projection override and the text sink live outside that record, so TearDown resets
// them separately.
class GraphicsCore : public ::testing::Test {
  protected:
	void SetUp() override { gr_screen = screen{}; }
	void TearDown() override
	{
		gr_screen = screen{};
		gr_reset_matrices();
		// An override lasts until a projection uses it, so one left over from a test that stopped
		// early would change the next test's projection.
		gr_deactivate_ortho_proj_override();
		graphics::paths::PathRenderer::instance()->text_sink = nullptr;
	}
};

// The record's own defaults are not the state after geometry setup: envmap_render_target starts at
// 0 and becomes -1, while irrmap_render_target is -1 in both.
TEST_F(GraphicsCore, FreshRecordAndStartGeometry)
{
	EXPECT_EQ(gr_screen.irrmap_render_target, -1);
	EXPECT_EQ(gr_screen.envmap_render_target, 0);
	EXPECT_EQ(gr_screen.mode, GraphicsAPI::Default);
	EXPECT_TRUE(gr_screen.gf_model_loaded) << "the four defaults do nothing but are callable";
	EXPECT_TRUE(gr_screen.gf_get_memory_stats);
	// A callback without a default is empty and tests as false.
	EXPECT_FALSE(gr_screen.gf_flip);

	gr_init_screen_geometry(800, 600, 32, -1.0f);
	EXPECT_EQ(gr_screen.irrmap_render_target, -1);
	EXPECT_EQ(gr_screen.envmap_render_target, -1);
	EXPECT_EQ(gr_screen.rendering_to_texture, -1);
	EXPECT_FLOAT_EQ(gr_screen.line_width, 1.0f);
	EXPECT_FLOAT_EQ(gr_screen.aspect, 1.0f);
}

TEST_F(GraphicsCore, CapabilityNamesAndPropertyAnswers)
{
	EXPECT_EQ(gr_capabilities_num, 22u);
	// This capability has no entry of its own in the name table, so the lookup answers with the
	// fallback text instead of failing.
	EXPECT_STREQ(gr_capability_to_human_readable_string(gr_capability::CAPABILITY_QUERIES_REUSABLE),
	             "Invalid Capability");
	EXPECT_STREQ(gr_capability_to_human_readable_string(gr_capability::CAPABILITY_BPTC), "BPTC Texture Compression");
	EXPECT_STREQ(gr_capability_to_human_readable_string(gr_capability::CAPABILITY_FSR), "FSR");

	EXPECT_FALSE(gr_is_capable(gr_capability::CAPABILITY_SHADOWS)) << "no backend";
	gr_screen.gf_is_capable = [](gr_capability c) { return c == gr_capability::CAPABILITY_SHADOWS; };
	EXPECT_TRUE(gr_is_capable(gr_capability::CAPABILITY_SHADOWS));

	int value = 7;
	// Answers a single property and refuses the others without writing. The starting value 7 then
	// shows whether a refused query touched the destination.
	gr_screen.gf_get_property = [](gr_property p, void* dest) {
		if (p != gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT) {
			return false;
		}
		*static_cast<int*>(dest) = 256;
		return true;
	};
	EXPECT_FALSE(gr_get_property(gr_property::MAX_ANISOTROPY, &value));
	EXPECT_EQ(value, 7) << "an unknown property leaves the destination alone";
	EXPECT_TRUE(gr_get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &value));
	EXPECT_EQ(value, 256);
}

TEST_F(GraphicsCore, DebugScopePopsAlsoOnException)
{
	// Static, because the callbacks stay in gr_screen until TearDown, when locals of the test body
	// are already gone.
	static int depth = 0;
	gr_screen.gf_push_debug_group = [](const char*) { ++depth; };
	gr_screen.gf_pop_debug_group = [] { --depth; };
	try {
		// The scope's destructor runs while the exception unwinds the try block, so the group is
		// popped before the handler is entered.
		graphics::DebugScope scope("frame");
		EXPECT_EQ(depth, 1);
		throw std::runtime_error("leave");
	} catch (const std::runtime_error&) {
	}
	EXPECT_EQ(depth, 0);
}

TEST_F(GraphicsCore, ScalingCases)
{
	// The height limits the scale: 1080 / 768 = 1.40625, so 1024 becomes 1440 and the remaining
	// 480 pixels are split into 240 on each side.
	gr_init_screen_geometry(1920, 1080, 32, -1.0f);
	EXPECT_EQ(gr_screen.res, GR_1024);
	int x = 0, y = 0, w = 1024, h = 768;
	ASSERT_TRUE(gr_resize_screen_pos(&x, &y, &w, &h, GR_RESIZE_MENU));
	EXPECT_EQ(x, 240);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(w, 1440);
	EXPECT_EQ(h, 1080);

	// -4.5 rounds away from zero.
	gr_init_screen_geometry(960, 720, 32, -1.0f);
	// 960 x 720 is 1.5 times 640 x 480, so -3 becomes -4.5. Truncation would give -4 here. The
	// null pointers mark the values this caller does not want scaled.
	int neg = -3;
	ASSERT_TRUE(gr_resize_screen_pos(&neg, nullptr, nullptr, nullptr, GR_RESIZE_FULL));
	EXPECT_EQ(neg, -5);
	int raw = 10;
	// The false result tells the caller that nothing was scaled, and the value stays as passed.
	EXPECT_FALSE(gr_resize_screen_pos(&raw, nullptr, nullptr, nullptr, GR_RESIZE_REPLACE));
	EXPECT_EQ(raw, 10);
}

// ---- Matrices -----------------------------------------------------------------------------------

TEST_F(GraphicsCore, PerspectiveDepthTermsPerBackend)
{
	struct Case {
		GraphicsAPI api;
		float fvec_z, pos_z;
	};
	// Near 1 and far 100 give different depth terms because the clip ranges differ. OpenGL maps
	// depth to -1..1, hence -(100 + 1) / 99 and -2 * 100 / 99; Vulkan maps it to 0..1, hence -100
	// / 99 for both.
	const Case cases[] = {{GraphicsAPI::OpenGL, -101.0f / 99.0f, -200.0f / 99.0f},
	                      {GraphicsAPI::Vulkan, -100.0f / 99.0f, -100.0f / 99.0f}};
	for (const auto& c : cases) {
		gr_init_screen_geometry(800, 600, 32, -1.0f);
		gr_screen.mode = c.api;
		// A right-angled field of view with aspect 1 makes both scale terms 1 / tan(45°) = 1, so
		// the x and y checks hold for either backend.
		gr_set_proj_matrix(PI / 2.0f, 1.0f, 1.0f, 100.0f);
		const matrix4& m = gr_projection_matrix;
		EXPECT_NEAR(m.vec.rvec.xyzw.x, 1.0f, 1e-5f);
		EXPECT_NEAR(m.vec.uvec.xyzw.y, 1.0f, 1e-5f);
		EXPECT_NEAR(m.vec.fvec.xyzw.z, c.fvec_z, 1e-5f);
		EXPECT_NEAR(m.vec.pos.xyzw.z, c.pos_z, 1e-5f);
		// With -1 here the clip w becomes -z, which is what makes the projection a perspective
		// one.
		EXPECT_FLOAT_EQ(m.vec.fvec.xyzw.w, -1.0f);
		// The flag is true just between setting and ending a projection, and the loop ends each
		// projection before it sets the next.
		EXPECT_TRUE(gr_htl_projection_matrix_set);
		gr_end_proj_matrix();
		EXPECT_FALSE(gr_htl_projection_matrix_set);
	}
}

TEST_F(GraphicsCore, OrthographicOverrideLastsOneProjection)
{
	gr_init_screen_geometry(800, 600, 32, -1.0f);
	gr_screen.mode = GraphicsAPI::OpenGL;
	// The override changes the next gr_set_proj_matrix call, although that call passes ordinary
	// perspective arguments.
	gr_activate_ortho_proj_override(10.0f);
	gr_set_proj_matrix(PI / 2.0f, 1.0f, 1.0f, 100.0f);
	// Half-height 10 tan(45°) = 10.
	EXPECT_NEAR(gr_projection_matrix.vec.uvec.xyzw.y, 0.1f, 1e-5f);
	// Zero here means that w no longer depends on depth, so there is no perspective divide.
	EXPECT_FLOAT_EQ(gr_projection_matrix.vec.fvec.xyzw.w, 0.0f);
	// The same arguments again: the first call used up the override, so this one gives a
	// perspective matrix.
	gr_set_proj_matrix(PI / 2.0f, 1.0f, 1.0f, 100.0f);
	EXPECT_FLOAT_EQ(gr_projection_matrix.vec.fvec.xyzw.w, -1.0f);
}

TEST_F(GraphicsCore, RenderTargetsFlipProjectionsAndMeasureTheViewportFromTheTop)
{
	static int viewport[4];
	gr_init_screen_geometry(800, 600, 32, -1.0f);
	gr_screen.mode = GraphicsAPI::OpenGL;
	gr_screen.gf_set_viewport = [](int x, int y, int w, int h) {
		viewport[0] = x, viewport[1] = y, viewport[2] = w, viewport[3] = h;
	};
	// The clip covers the top 100 of 600 rows. Measured from the bottom, as OpenGL does, the
	// viewport starts at 600 - 100 = 500.
	gr_set_clip(0, 0, 800, 100, GR_RESIZE_NONE);
	gr_set_proj_matrix(PI / 2.0f, 1.0f, 1.0f, 100.0f);
	EXPECT_EQ(viewport[1], 500) << "from the bottom on the screen";
	const float screen_y = gr_projection_matrix.vec.uvec.xyzw.y;
	// The geometry setup left -1 here, meaning the screen. With a target set, the same clip starts
	// at 0 and the y scale changes its sign, so the picture is turned over to match.
	gr_screen.rendering_to_texture = 3;
	gr_set_proj_matrix(PI / 2.0f, 1.0f, 1.0f, 100.0f);
	EXPECT_EQ(viewport[1], 0);
	EXPECT_FLOAT_EQ(gr_projection_matrix.vec.uvec.xyzw.y, -screen_y);
}

TEST_F(GraphicsCore, TransformStackAndScaleAndTwoDBracket)
{
	transform_stack stack;
	// Popping a fresh stack has no effect, so get_transform still has a matrix to return after one
	// pop too many.
	stack.pop();
	EXPECT_EQ(stack.depth(), 1u) << "the identity stays";
	const vec3d offset = {{{1.0f, 2.0f, 3.0f}}};
	const vec3d scale = {{{2.0f, 2.0f, 2.0f}}};
	// The scale acts on the axes and not on the offset: the x axis becomes 2, while the z position
	// stays 3 and does not become 6.
	stack.push(&offset, nullptr, &scale);
	EXPECT_FLOAT_EQ(stack.get_transform().vec.rvec.xyzw.x, 2.0f);
	EXPECT_FLOAT_EQ(stack.get_transform().vec.pos.xyzw.z, 3.0f);
	stack.pop();
	EXPECT_FLOAT_EQ(stack.get_transform().vec.pos.xyzw.z, 0.0f);

	gr_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix);
	const vec3d unit = {{{1.0f, 1.0f, 1.0f}}};
	// Since nothing is pushed for a unit scale, the matching pop must leave the stack alone too.
	// Otherwise it would take away a transform that belongs to someone else.
	gr_push_scale_matrix(&unit);
	EXPECT_EQ(gr_model_matrix_stack.depth(), 1u) << "a unit scale pushes nothing";
	gr_pop_scale_matrix();
	EXPECT_EQ(gr_model_matrix_stack.depth(), 1u);
	// The world's forward axis looks down -z.
	EXPECT_FLOAT_EQ(gr_view_matrix.vec.fvec.xyzw.z, -1.0f);
	// Ends the view set above, so the second call at the end of the test finds none and trips the
	// assertion.
	gr_end_view_matrix();

	const matrix4 before = gr_projection_matrix;
	// The 2D bracket must hand back the projection it found, so the whole matrix is compared and
	// not just a few terms.
	gr_set_2d_matrix(); // no 3D projection is active
	gr_end_2d_matrix();
	EXPECT_TRUE(vm_matrix_equal(before, gr_projection_matrix));
	EXPECT_THROW(gr_end_view_matrix(), AssertException) << "no view is set";
}

// ---- Materials ----------------------------------------------------------------------------------

class MaterialTest : public GraphicsCore {
  protected:
	// "alpha" has an alpha channel, "opaque" has none.
	class AlphaBitmaps : public bmtest::SolidBitmaps {
	  public:
		// The base class is constructed before the members, so both names are known by the time
		// bm_load asks for them.
		AlphaBitmaps()
			: SolidBitmaps({{"alpha", {{4, 4}, 0xFFFFFF80u}}, {"opaque", {{4, 4}, 0xFFFFFFFFu}}}),
			  alpha(bm_load("alpha")), opaque(bm_load("opaque"))
		{
		}
		const int alpha;
		const int opaque;
	};
};

TEST_F(MaterialTest, DefaultsAndBlendModes)
{
	material m;
	EXPECT_EQ(m.get_shader_type(), SDR_TYPE_DEFAULT_MATERIAL);
	// Pins the number as well as the name, so a shader type inserted ahead of this one makes the
	// test fail.
	EXPECT_EQ(static_cast<int>(SDR_TYPE_DEFAULT_MATERIAL), 17);
	EXPECT_FALSE(m.is_textured());
	EXPECT_EQ(m.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_EQ(m.get_depth_mode(), ZBUFFER_TYPE_NONE);
	EXPECT_TRUE(m.get_cull_mode());
	EXPECT_EQ(m.get_fill_mode(), 2);
	EXPECT_FALSE(m.is_stencil_enabled());
	EXPECT_FLOAT_EQ(m.get_color().xyzw.w, 1.0f);

	m.set_blend_mode(ALPHA_BLEND_ADDITIVE);
	// Giving one target its own mode switches the material to modes per target, and the earlier
	// single mode is carried over to the others.
	m.set_blend_mode(2, ALPHA_BLEND_NONE);
	EXPECT_EQ(m.get_blend_mode(0), ALPHA_BLEND_ADDITIVE) << "other targets keep the earlier single mode";
	EXPECT_EQ(m.get_blend_mode(2), ALPHA_BLEND_NONE);
	// Setting a single mode again drops the modes per target, so target 2 follows it as well.
	m.set_blend_mode(ALPHA_BLEND_PREMULTIPLIED);
	EXPECT_FALSE(m.has_buffer_blend_modes());
	EXPECT_EQ(m.get_blend_mode(2), ALPHA_BLEND_PREMULTIPLIED);

	color plain;
	gr_init_color(&plain, 255, 0, 0);
	// The alpha field of a colour made by gr_init_color is ignored, so the 10 must not show up in
	// the material.
	plain.alpha = 10;
	m.set_color(plain);
	EXPECT_FLOAT_EQ(m.get_color().xyzw.w, 1.0f) << "a plain colour is opaque";
	// Components are clamped to 0..255 before they are scaled: 300 ends as 1.0 and -5 as 0.0.
	m.set_color(300, -5, 51, 255);
	EXPECT_FLOAT_EQ(m.get_color().xyzw.x, 1.0f);
	EXPECT_FLOAT_EQ(m.get_color().xyzw.y, 0.0f);
	// An index beyond the texture slots trips an assertion and does not read past the array.
	EXPECT_THROW(m.get_texture_map(8), AssertException);
}

TEST_F(MaterialTest, UnlitPresetFollowsTheBitmapsAlpha)
{
	AlphaBitmaps bitmaps;
	// One row holds the arguments that vary, followed by the expected blend mode, red, alpha and
	// texture type. A bitmap of -1 stands for no texture and is expected to act like an opaque
	// one.
	struct Case {
		int bitmap;
		bool blending;
		gr_alpha_blend blend;
		float r, a;
		int tex_type;
	};
	const Case cases[] = {
		{bitmaps.opaque, true, ALPHA_BLEND_ADDITIVE, 0.5f, 1.0f, TCACHE_TYPE_NORMAL},
		{bitmaps.opaque, false, ALPHA_BLEND_ALPHA_BLEND_ALPHA, 1.0f, 0.5f, TCACHE_TYPE_NORMAL},
		{bitmaps.alpha, true, ALPHA_BLEND_ALPHA_BLEND_ALPHA, 1.0f, 0.5f, TCACHE_TYPE_XPARENT},
		{-1, true, ALPHA_BLEND_ADDITIVE, 0.5f, 1.0f, TCACHE_TYPE_NORMAL},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.bitmap << " " << c.blending);
		material m;
		// The 0.5 ends up where the blend mode can use it. Additive blending darkens the colour to
		// 0.5 and keeps alpha at 1; alpha blending keeps the colour at 1 and puts 0.5 into alpha.
		material_set_unlit(&m, c.bitmap, 0.5f, c.blending, true);
		EXPECT_EQ(m.get_blend_mode(), c.blend);
		EXPECT_FLOAT_EQ(m.get_color().xyzw.x, c.r);
		EXPECT_FLOAT_EQ(m.get_color().xyzw.w, c.a);
		EXPECT_EQ(m.get_texture_type(), c.tex_type);
		// Blended surfaces test depth without writing it, so they do not hide what is drawn behind
		// them later. Unblended ones do both.
		EXPECT_EQ(m.get_depth_mode(), c.blending ? ZBUFFER_TYPE_READ : ZBUFFER_TYPE_FULL);
		EXPECT_FALSE(m.get_cull_mode());
	}
}

TEST_F(MaterialTest, ModelShaderFlags)
{
	// Lighting is switched on too, yet it must not appear in the flags, because a shadow caster
	// returns before the lighting flags are added.
	model_material batched;
	batched.set_batching(true);
	batched.set_shadow_casting(true);
	batched.set_lighting(true);
	EXPECT_EQ(batched.get_shader_flags(), MODEL_SDR_FLAG_TRANSFORM) << "shadow casters stop at the early flags";

	model_material misc;
	misc.set_texture_map(TM_MISC_TYPE, 4);
	// Masks out everything but the two flags of interest. The misc map alone gives the first one,
	// and the team colour flag appears once a colour has been set as well.
	EXPECT_EQ(misc.get_shader_flags() & (MODEL_SDR_FLAG_MISC | MODEL_SDR_FLAG_TEAMCOLOR), MODEL_SDR_FLAG_MISC);
	misc.set_team_color(team_color{});
	EXPECT_NE(misc.get_shader_flags() & MODEL_SDR_FLAG_TEAMCOLOR, 0u);

	// The same material gave flags just above, so the 0 comes from the capability alone.
	gr_screen.gf_is_capable = [](gr_capability c) { return c == gr_capability::CAPABILITY_LARGE_SHADER; };
	EXPECT_EQ(misc.get_shader_flags(), 0u) << "one large shader branches at run time";
}

// ---- Vertex data --------------------------------------------------------------------------------

TEST_F(GraphicsCore, VertexLayoutsCompareByFormatAndPlacement)
{
	// The stride of 20 is a 12-byte position followed by an 8-byte texture coordinate, which is
	// why the second component sits at offset 12.
	vertex_layout a;
	a.add_vertex_component(vertex_format_data::POSITION3, 20, 0);
	a.add_vertex_component(vertex_format_data::POSITION3, 20, 8); // the first definition wins
	a.add_vertex_component(vertex_format_data::TEX_COORD2, 20, 12);
	EXPECT_EQ(a.get_num_vertex_components(), 2u);
	EXPECT_EQ(a.get_vertex_component(0)->offset, 0u);

	vertex_layout b;
	b.add_vertex_component(vertex_format_data::POSITION3, 20, 0, 1, 0);
	b.add_vertex_component(vertex_format_data::TEX_COORD2, 20, 12, 1, 0);
	EXPECT_TRUE(a == b) << "divisors are not compared";
	// Layouts that compare equal must also hash alike, or a hashed lookup would miss an equal
	// layout.
	EXPECT_EQ(a.hash(), b.hash());

	vertex_layout c;
	c.add_vertex_component(vertex_format_data::POSITION3, 20, 0);
	EXPECT_FALSE(a == c);
	// The first component fixed the stride at 20, so another one with 24 is refused, and so is a
	// stride of 0.
	EXPECT_THROW(c.add_vertex_component(vertex_format_data::NORMAL, 24, 12), AssertException);
	EXPECT_THROW(c.add_vertex_component(vertex_format_data::NORMAL, 0, 12), AssertException);
}

// Clears the vertex before filling it and gives each corner the same normal and submodel. Two
// corners can then differ only in position and texture coordinates, which the merging tests depend
// on.
void set_corner(poly_list& list, int i, float x, float y, float u, float v)
{
	list.vert[i] = vertex{};
	list.vert[i].world = {{{x, y, 0.0f}}};
	list.vert[i].texture_position = {u, v};
	list.norm[i] = {{{0.0f, 0.0f, 1.0f}}};
	list.submodels[i] = 0;
}

TEST_F(GraphicsCore, SharedCornersMergeIntoUniqueVertices)
{
	poly_list list;
	list.allocate(6);
	// The caller sets the vertex count itself, as allocate only provides the room.
	list.n_verts = 6;
	// Two triangles of a quad sharing the diagonal (0,0)-(1,1).
	set_corner(list, 0, 0, 0, 0, 0);
	set_corner(list, 1, 1, 0, 1, 0);
	set_corner(list, 2, 1, 1, 1, 1);
	set_corner(list, 3, 0, 0, 0, 0);
	set_corner(list, 4, 1, 1, 1, 1);
	set_corner(list, 5, 0, 1, 0, 1);
	poly_list original;
	// Copied first, because make_index_buffer shrinks the list in place and the lookups below need
	// all six corners.
	original = list;

	TQX_vector<int> vertex_list;
	list.make_index_buffer(vertex_list);
	EXPECT_EQ(list.n_verts, 4);
	// Holds the old index at which each unique vertex first occurred. Corner 3 repeats corner 0
	// and corner 4 repeats corner 2, which leaves 0, 1, 2 and 5.
	EXPECT_EQ(vertex_list, (TQX_vector<int>{0, 1, 2, 5}));
	for (int i = 0; i < 6; ++i) {
		const int unique = list.find_index_fast(&original, i);
		ASSERT_GE(unique, 0) << i;
		// Both lookups must agree on each corner, duplicates included, so that one can replace the
		// other.
		EXPECT_EQ(unique, list.find_index(&original, i)) << i;
	}

	// Same position, other texture coordinates: a different vertex.
	poly_list other;
	other.allocate(1);
	other.n_verts = 1;
	set_corner(other, 0, 0, 0, 0.5f, 0);
	EXPECT_EQ(list.find_index_fast(&other, 0), -1);

	// A larger allocation than needed keeps the contents.
	list.allocate(2);
	EXPECT_EQ(list.n_verts, 4);
}

TEST_F(GraphicsCore, TangentsFollowTheTextureMapping)
{
	// The fixture's TearDown does not reset this switch, so the test puts the old value back
	// itself.
	const int saved = Cmdline_normal;
	Cmdline_normal = 1;
	float scalers[2] = {};
	int k = 0;
	// With 1 the texture runs along +x; with -1 it is mirrored and runs along -x. The expected
	// tangent is therefore u1 itself.
	for (const float u1 : {1.0f, -1.0f}) {
		poly_list list;
		list.allocate(3);
		list.n_verts = 3;
		set_corner(list, 0, 0, 0, 0, 0);
		set_corner(list, 1, 1, 0, u1, 0);
		set_corner(list, 2, 0, 1, 0, 1);
		list.calculate_tangent();
		EXPECT_NEAR(list.tsb[0].tangent.xyz.x, u1, 1e-5f);
		scalers[k++] = list.tsb[0].scaler;
	}
	EXPECT_FLOAT_EQ(std::fabs(scalers[0]), 1.0f);
	EXPECT_FLOAT_EQ(scalers[1], -scalers[0]) << "a mirrored mapping flips the handedness";

	// All three corners share the coordinates (0, 0), so the mapping gives no direction. The
	// tangent then falls back to +x, where a plain division by the zero area would give no usable
	// number.
	poly_list flat; // degenerate texture coordinates
	flat.allocate(3);
	flat.n_verts = 3;
	set_corner(flat, 0, 0, 0, 0, 0);
	set_corner(flat, 1, 1, 0, 0, 0);
	set_corner(flat, 2, 0, 1, 0, 0);
	flat.calculate_tangent();
	EXPECT_FLOAT_EQ(flat.tsb[1].tangent.xyz.x, 1.0f);
	Cmdline_normal = saved;
}

// ---- 2D drawing without a GPU ---------------------------------------------------------------------

TEST_F(GraphicsCore, ImmediateBufferGrowsAndRestarts)
{
	gr_init_screen_geometry(640, 480, 32, -1.0f);
	graphicstest::RecordingBackend backend;
	static size_t grown_to = 0;
	// Fetched once the recording backend exists, so the wrapper below can note the size and still
	// pass the data on to the backend.
	auto update = gr_screen.gf_update_buffer_data;
	gr_screen.gf_update_buffer_data = [update](gr_buffer_handle h, size_t size, const void* data) {
		grown_to = size;
		update(h, size, data);
	};
	gr_reset_immediate_buffer();
	const std::vector<char> small(100, 1), big(5000, 2);
	// The return value is the offset of the block in the buffer, so a second block of the same 100
	// bytes must start exactly 100 further on.
	const size_t first = gr_add_to_immediate_buffer(small.size(), small.data());
	const size_t second = gr_add_to_immediate_buffer(small.size(), small.data());
	EXPECT_EQ(second, first + 100);
	EXPECT_EQ(gr_add_to_immediate_buffer(big.size(), big.data()), 0u) << "a block that does not fit restarts at 0";
	EXPECT_GE(grown_to, 5000u + 2048u - 2048u);
	// An empty block is a caller error and trips an assertion, even though the data pointer is
	// valid.
	EXPECT_THROW(gr_add_to_immediate_buffer(0, small.data()), AssertException);
}

TEST_F(GraphicsCore, ShapesAndTextReachThePathRendererInRenderPixels)
{
	gr_init_screen_geometry(2048, 1536, 32, -1.0f); // twice the 1024x768 layout
	graphicstest::RecordingBackend backend;
	gr_set_color(255, 0, 0);
	// At scale 2 the corner (10, 20) lands on (20, 40), and the far corner (10 + 30, 20 + 40) on
	// (80, 120).
	gr_rect(10, 20, 30, 40, GR_RESIZE_FULL);
	ASSERT_EQ(backend.draws.size(), 2u) << "a convex fill: its inside, then its fringe";
	EXPECT_TRUE(graphicstest::is_vector_fringe(backend.draws[1]));
	const graphicstest::shape_box rect = graphicstest::shape_of(backend.draws[0]);
	EXPECT_FLOAT_EQ(rect.x0, 20.0f);
	EXPECT_FLOAT_EQ(rect.y0, 40.0f);
	EXPECT_FLOAT_EQ(rect.x1, 80.0f);
	EXPECT_FLOAT_EQ(rect.y1, 120.0f);

	backend.draws.clear();
	gr_curve(0, 0, 10, 4);
	EXPECT_TRUE(backend.draws.empty()) << "direction 4 draws nothing";
	// Both end points are the same, so there is no direction to draw a line in. A filled circle
	// takes its place, 3 pixels across.
	gr_line(5, 5, 5, 5, GR_RESIZE_NONE);
	ASSERT_EQ(backend.draws.size(), 2u) << "a dot of radius 1.5";
	const graphicstest::shape_box dot = graphicstest::shape_of(backend.draws[0]);
	EXPECT_NEAR(dot.x1 - dot.x0, 3.0f, 0.1f) << "the flattened circle's corners cut a little";

	// Static, because the sink stays installed on the shared renderer until TearDown, after the
	// test body has returned.
	static float tx = 0.0f, ty = 0.0f;
	static TQX_string shown;
	graphics::paths::PathRenderer::instance()->text_sink = [](float x, float y, const TQX_string& text) {
		tx = x, ty = y, shown = text;
	};
	gr_set_clip(100, 50, 200, 200, GR_RESIZE_NONE);
	// The last argument limits the length to 4 characters. The clip origin (100, 50) is added to
	// the position, giving (107, 59).
	gr_string(7, 9, "hello", GR_RESIZE_NONE, 1.0f, 4);
	EXPECT_EQ(shown, "hell");
	EXPECT_FLOAT_EQ(tx, 107.0f) << "positions are inside the clip rectangle";
	EXPECT_FLOAT_EQ(ty, 59.0f);

	gr_reset_clip();
	// The time is in 16.16 fixed point. 36307 seconds shifted by 16 give 2379415552, which is
	// above the signed 32-bit maximum, so the shift is done on unsigned values. Only one hour
	// digit is printed, so 10 shows as 0.
	gr_print_timestamp(0, 0, static_cast<fix>((10u * 3600u + 5u * 60u + 7u) << 16), GR_RESIZE_NONE);
	EXPECT_EQ(shown, "0:05:07") << "the hour digit wraps";
}

TEST_F(GraphicsCore, BitmapClippingMovesTheSource)
{
	bmtest::SolidBitmaps bitmaps({{"strip", {{64, 16}, 0xFFFFFFFFu}}});
	const int strip = bm_load("strip");
	gr_init_screen_geometry(640, 480, 32, -1.0f);
	graphicstest::RecordingBackend backend;
	gr_set_clip(100, 0, 200, 200, GR_RESIZE_NONE);
	gr_set_bitmap(strip);
	// u_min is the smallest texture coordinate still drawn. Mirrored at x -10, the columns cut off
	// on the left are the right end of the source, so it stays 0. Mirrored at 150, the strip ends
	// at 214, which is 14 beyond the 200-wide clip, and these columns come from the source's left
	// end.
	struct Case {
		bool mirror;
		int x;
		float u_min;
	};
	// 10 pixels over the left edge: the source starts 10 pixels in, unless mirrored.
	const Case cases[] = {{false, -10, 10.0f / 64.0f}, {true, -10, 0.0f}, {true, 150, 14.0f / 64.0f}};
	for (const auto& c : cases) {
		backend.draws.clear();
		gr_bitmap_ex(c.x, 0, 64, 16, 0, 0, GR_RESIZE_NONE, c.mirror);
		ASSERT_EQ(backend.draws.size(), 1u);
		const auto& d = backend.draws[0];
		// The drawn quad begins at the clip's left edge of 100 or further right, so a negative x
		// adds nothing.
		EXPECT_FLOAT_EQ(d.min_x(), 100.0f + static_cast<float>(std::max(c.x, 0))) << c.mirror;
		ASSERT_EQ(d.uv.size(), 8u);
		// The eight values are u, v pairs for four corners, so the u values have even indices.
		// Taking the smallest works whatever order the corners are in.
		const float u_min = std::min({d.uv[0], d.uv[2], d.uv[4], d.uv[6]});
		EXPECT_FLOAT_EQ(u_min, c.u_min) << c.mirror << " " << c.x;
	}
}

TEST_F(GraphicsCore, FlashesSkipBlackAndStubModeDrawsNothing)
{
	gr_init_screen_geometry(640, 480, 32, -1.0f);
	graphicstest::RecordingBackend backend;
	// Black adds nothing under additive blending, so this flash can be skipped.
	gr_flash(0, 0, 0);
	EXPECT_TRUE(backend.draws.empty());
	// Under alpha blending black darkens the picture, so even the smallest alpha must be drawn.
	gr_flash_alpha(0, 0, 0, 1);
	ASSERT_EQ(backend.draws.size(), 1u);
	EXPECT_EQ(backend.draws[0].mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	gr_flash(300, 0, 0);
	EXPECT_EQ(backend.draws.back().channel(0), 255) << "components clamp";
	EXPECT_EQ(backend.draws.back().mat.get_blend_mode(), ALPHA_BLEND_ALPHA_ADDITIVE);

	backend.draws.clear();
	// The recording backend is still installed, so an empty list shows that the calls return
	// before they reach it.
	gr_screen.mode = GraphicsAPI::Stub;
	gr_flash(255, 255, 255);
	gr_rect(0, 0, 10, 10);
	gr_string(0, 0, "x");
	EXPECT_TRUE(backend.draws.empty());
}

TEST_F(GraphicsCore, TheStubsForcedSmallScreenHasACentreAreaToMatch)
{
	const screen saved = gr_screen;
	// Starts from a larger screen, so a size that gr_stub_init failed to replace would keep its
	// old value and show up below.
	gr_init_screen_geometry(1024, 768, 32, -1.0f);
	ASSERT_NE(gr_screen.res, 0);
	ASSERT_TRUE(gr_stub_init());
	EXPECT_EQ(gr_screen.res, 0);
	EXPECT_EQ(gr_screen.max_w, 640);
	EXPECT_EQ(gr_screen.max_h, 480);
	EXPECT_EQ(gr_screen.center_w, 640);
	EXPECT_EQ(gr_screen.center_h, 480);
	EXPECT_EQ(gr_screen.max_w_unscaled, 640);
	gr_screen = saved;
}

TEST_F(GraphicsCore, ThickPolylines)
{
	gr_init_screen_geometry(640, 480, 32, -1.0f);
	graphicstest::RecordingBackend backend;
	// A single point has no segment, so nothing is drawn and no second point is read.
	TQX_vector<vec3d> one = {vmd_zero_vector};
	gr_pline_special(&one, 2, GR_RESIZE_NONE);
	EXPECT_TRUE(backend.draws.empty());
	TQX_vector<vec3d> three = {{{{0, 0, 0}}}, {{{10, 0, 0}}}, {{{20, 0, 0}}}};
	gr_pline_special(&three, 2, GR_RESIZE_NONE);
	// Three points make two segments with one quad each, and the inner point gets a joint that
	// fills the gap between them. The quads are drawn first and the joint last.
	ASSERT_EQ(backend.draws.size(), 3u) << "two quads and a joint";
	EXPECT_EQ(backend.draws[0].prim, PRIM_TYPE_TRIFAN);
	EXPECT_EQ(backend.draws[2].prim, PRIM_TYPE_TRIS);
}

} // namespace

#include "graphics/light.h"
#include "graphics/uniforms.h"
#include "lighting/lighting.h"

namespace {

// Adds lighting and the emissive switch to what the fixture restores, as both live outside the
// screen record.
class UniformTest : public GraphicsCore {
  protected:
	void TearDown() override
	{
		light_reset();
		Cmdline_emissive = saved_emissive;
		// This override replaces the base version, so the base has to be called explicitly or the
		// screen and matrices would keep this test's values.
		GraphicsCore::TearDown();
	}
	// Every byte 0x5A, so unwritten fields stand out.
	static graphics::model_uniform_data poisoned()
	{
		graphics::model_uniform_data data;
		std::memset(&data, 0x5A, sizeof(data));
		return data;
	}
	// Read when the fixture object is built, which GoogleTest does anew for each test, so it holds
	// the value from before the body changed it.
	int saved_emissive = Cmdline_emissive;
};

TEST_F(UniformTest, ModelConversion)
{
	gr_init_screen_geometry(800, 600, 32, -1.0f);
	matrix4 model;
	vm_matrix4_set_identity(&model);
	model.vec.pos.xyzw.x = 5.0f;
	const vec3d scale = {{{2.0f, 1.0f, 1.0f}}};

	model_material plain;
	auto data = poisoned();
	// Filled with the same byte as poisoned() uses, so it equals an int field that the conversion
	// never wrote.
	int untouched;
	std::memset(&untouched, 0x5A, sizeof(untouched));
	graphics::uniforms::convert_model_material(&data, plain, model, scale, 0, model, 0);
	// The scale is applied to the rows of the rotation part only: x doubles, y is scaled by 1, and
	// the position of 5 does not become 10.
	EXPECT_FLOAT_EQ(data.modelMatrix.vec.rvec.xyzw.x, 2.0f) << "the first row doubles";
	EXPECT_FLOAT_EQ(data.modelMatrix.vec.uvec.xyzw.y, 1.0f);
	EXPECT_FLOAT_EQ(data.modelMatrix.vec.pos.xyzw.x, 5.0f) << "the translation stays";
	EXPECT_EQ(data.sBasemapIndex, 0);
	EXPECT_EQ(data.sMiscmapIndex, 0);
	EXPECT_EQ(data.blend_alpha, untouched) << "no base map, no blend field";
	EXPECT_EQ(data.effect_num, -1);
	EXPECT_FLOAT_EQ(data.vpwidth, 1.0f / 800.0f);
	EXPECT_FLOAT_EQ(data.defaultGloss, 0.6f);

	gr_reset_lighting();
	// Twelve lights are more than the eight slots of the uniform block, so the conversion has to
	// cap the count.
	for (int i = 0; i < 12; ++i) {
		light l;
		l.type = Light_Type::Point;
		l.vec = {{{static_cast<float>(i), 0.0f, 0.0f}}};
		l.rada = 1.0f;
		l.radb = 10.0f;
		gr_set_light(&l);
	}
	gr_set_lighting();
	// Switched on, so the zero emission checked below comes from the light factor and not from the
	// switch.
	Cmdline_emissive = 1;
	model_material lit;
	lit.set_lighting(true);
	lit.set_light_factor(0.25f);
	lit.set_texture_map(TM_MISC_TYPE, 3); // a misc map without a team colour
	// Poisoned again, or values left by the first conversion could pass for results of the second.
	data = poisoned();
	graphics::uniforms::convert_model_material(&data, lit, model, scale, 0, model, 0);
	EXPECT_EQ(data.n_lights, 8) << "twelve lights sent, eight slots";
	// Compared before gr_reset_lighting, while gr_light_uniforms still holds the lights that were
	// converted.
	EXPECT_EQ(std::memcmp(data.lights, gr_light_uniforms, sizeof(data.lights)), 0);
	EXPECT_FLOAT_EQ(data.diffuseFactor.xyz.x, 0.8f * 0.25f);
	gr_reset_lighting();
	EXPECT_FLOAT_EQ(data.emissionFactor.xyz.x, 0.0f) << "a light factor of 0.25 emits nothing";
	// The misc map sets its flag, but without a team colour the team fields are left unwritten.
	EXPECT_EQ(data.team_glow_enabled, untouched);
	EXPECT_NE(data.flags & static_cast<int>(MODEL_SDR_FLAG_MISC), 0);

	graphics::shadow_uniform_data shadow{};
	// Shadows take the same scaled model matrix, and the buffer offset of 48 is passed through
	// unchanged.
	graphics::uniforms::convert_shadow_material(&shadow, model, scale, 48);
	EXPECT_EQ(shadow.buffer_matrix_offset, 48);
	EXPECT_FLOAT_EQ(shadow.modelMatrix.vec.rvec.xyzw.x, 2.0f);
}

} // namespace

#include "osapi/osregistry.h"
#include "test_util.h"

namespace {

TEST_F(GraphicsCore, ScreenLayerNeedsAScaleAndATarget)
{
	gr_init_screen_geometry(800, 600, 32, -1.0f);
	static int begun = 0;
	// Counts the calls and reports success, so a begun of 0 means that the backend was never
	// asked.
	gr_screen.gf_screen_layer_begin = [](int) { return ++begun > 0; };
	gr_screen_layer_init(0.0f);
	EXPECT_EQ(gr_screen_layer_begin(), -1) << "no layer at scale 0";
	EXPECT_EQ(begun, 0);
	EXPECT_FLOAT_EQ(Gr_composition_scale, 1.0f);
	gr_screen_layer_end(); // nothing to end

	// Starts with an entry, so the test can tell a cleared list from one that was just left alone.
	TQX_vector<TQX_string> names = {"stale"};
	gr_get_post_process_effect_names(names);
	EXPECT_TRUE(names.empty());
}

TEST(GraphicsDisplays, PreferredDisplayIdsCountFromOne)
{
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	// Declared before the registry is opened and destroyed after it is closed, so the folder
	// exists for as long as settings may be written.
	test::TempConfigFolder folder;
	os_init_registry_stuff(nullptr, nullptr);
	EXPECT_EQ(gr_get_preferred_display(), 1u) << "the primary display";
	// An id without a display is dropped and writes no setting.
	set_preferred_display(7); // not connected
	EXPECT_FALSE(os_config_has_value("Video", "Display"));
	set_preferred_display(1);
	// Ids count from 1 but the setting counts from 0, so display 1 is stored as 0. The default of
	// 99 cannot be mistaken for that stored 0.
	EXPECT_EQ(os_config_read_uint("Video", "Display", 99), 0u);
	os_deinit_registry_stuff();
}

} // namespace

#include "graphics/render_queue.h"

namespace {

// Takes the place of the queue's light state and merely counts how often a render resets it.
struct FakeLights {
	int resets = 0;
	void resetLightState() { ++resets; }
};

// Takes the place of the queue's transform buffer. It has four slots and does not check the index,
// so tests must use model numbers 0 to 3. Submitting and resetting are only counted.
struct FakeBatch {
	int models = 0;
	std::vector<matrix4> transforms = std::vector<matrix4>(4);
	std::vector<matrix4> prev_transforms = std::vector<matrix4>(4);
	int submits = 0;
	int resets = 0;
	void set_num_models(int n) { models = n; }
	void set_model_transform(const matrix4& m, int model) { transforms[static_cast<size_t>(model)] = m; }
	void set_prev_model_transform(const matrix4& m, int model) { prev_transforms[static_cast<size_t>(model)] = m; }
	void submit_buffer_data() { ++submits; }
	void reset() { ++resets; }
};

// Draws entries in descending order when sorted and records what it drew.
class TestQueue : public render_queue<TestQueue, int, FakeLights, std::vector<int>, FakeBatch> {
  public:
	std::vector<int> drawn;
	void sort_draws()
	{
		// Sorts the keys, which are indices into _elements, and leaves the elements where they
		// are. Entries 3, 9, 5 give the keys 1, 2, 0.
		std::sort(_keys.begin(), _keys.end(), [this](int a, int b) { return _elements[a] > _elements[b]; });
	}
	// Copies the elements in the order they were pushed, so uniforms() shows what had been queued
	// when the buffer was built.
	void build_uniform_buffer() { _dataBuffer = _elements; }
	void render_buffer(const int& entry) { drawn.push_back(entry); }
	void set_scale(const vec3d& scale) { _scale = scale; }
	const std::vector<int>& uniforms() const { return _dataBuffer; }
	int light_resets() const { return _lights.resets; }
};

TEST_F(GraphicsCore, RenderQueueDrawsInKeyOrderAfterInit)
{
	std::vector<std::pair<int, float>> masks;
	// A static pointer lets the callback reach the local log without capturing it.
	static std::vector<std::pair<int, float>>* mask_log = nullptr;
	mask_log = &masks;
	gr_screen.gf_alpha_mask_set = [](int mode, float alpha) {
		mask_log->emplace_back(mode, alpha);
		return 0;
	};
	TestQueue queue;
	for (const int entry : {3, 9, 5}) {
		queue.push_element(entry);
	}
	// The refused call must not lose the queued entries, because the next render still draws all
	// three.
	EXPECT_THROW(queue.render_all(), AssertException) << "not initialised";

	// Passing false skips the sort, so the entries come out in the order they were pushed.
	queue.init_render(false);
	queue.render_all();
	EXPECT_EQ(queue.drawn, (std::vector<int>{3, 9, 5}));
	EXPECT_EQ(queue.uniforms(), (std::vector<int>{3, 9, 5}));
	EXPECT_EQ(queue.light_resets(), 1);
	// The render leaves a single call in the log, which sets mode 0 with alpha 1.
	EXPECT_EQ(masks, (std::vector<std::pair<int, float>>{{0, 1.0f}}));

	queue.drawn.clear();
	queue.init_render(true);
	queue.render_all();
	EXPECT_EQ(queue.drawn, (std::vector<int>{9, 5, 3}));
	// One submit for each of the two completed rounds; the refused render added none. The batch
	// buffer is reached through the class and not through this queue, so a test that submits
	// earlier through TestQueue would change the count.
	EXPECT_EQ(TestQueue::batch_buffer().submits, 2);

	// Empties the queue and also takes back its initialised state. The render after the new init
	// therefore has nothing to draw and must cope with that.
	queue.reset();
	EXPECT_THROW(queue.render_all(), AssertException) << "reset needs a new init";
	queue.init_render(false);
	queue.drawn.clear();
	queue.render_all();
	EXPECT_TRUE(queue.drawn.empty());
	EXPECT_EQ(TestQueue::batch_buffer().resets, 1);
}

TEST_F(GraphicsCore, BatchedSubmodelsCarryTheScaledTransformWithoutW)
{
	TestQueue queue;
	queue.start_model_batch(2);
	EXPECT_EQ(TestQueue::batch_buffer().models, 2);
	const vec3d pos{{{10.0f, 20.0f, 30.0f}}};
	// The null orientation leaves the axes unrotated, so the stored rows show nothing but the
	// scale.
	queue.push_transform(&pos, nullptr);
	queue.set_scale(vec3d{{{2.0f, 1.0f, 1.0f}}});
	// Combines the current transform with the scale and stores it in slot 1. The axes are scaled,
	// the position keeps its 10, 20, 30, and its w is stored as 0 where an ordinary transform has
	// 1.
	queue.add_submodel_to_batch(1);

	const matrix4& stored = TestQueue::batch_buffer().transforms[1];
	EXPECT_FLOAT_EQ(stored.vec.rvec.xyzw.x, 2.0f);
	EXPECT_FLOAT_EQ(stored.vec.uvec.xyzw.y, 1.0f);
	EXPECT_FLOAT_EQ(stored.vec.pos.xyzw.x, 10.0f);
	EXPECT_FLOAT_EQ(stored.vec.pos.xyzw.z, 30.0f);
	EXPECT_FLOAT_EQ(stored.vec.pos.xyzw.w, 0.0f);
	// The previous-frame transform gets the same scale, so the two differ only by the model's
	// movement.
	EXPECT_FLOAT_EQ(TestQueue::batch_buffer().prev_transforms[1].vec.rvec.xyzw.x, 2.0f);

	queue.pop_transform();
	// After the pop the position is back at 0. Slot 0 therefore shows that the transform is read
	// at the time of the call and not when the batch was started.
	queue.add_submodel_to_batch(0);
	EXPECT_FLOAT_EQ(TestQueue::batch_buffer().transforms[0].vec.pos.xyzw.x, 0.0f);
}

} // namespace
