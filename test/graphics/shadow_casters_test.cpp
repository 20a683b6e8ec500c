/*
 * Runs the shadow pass against recorded backend calls and checks which objects, ships and texture
 * groups turn into draws. The fixture swaps the shadow draw and map start hooks for lambdas that
 * append to vectors; render() then walks the global object pool, and a test compares the recorded
 * draws with what it placed there. Two tests skip that walk and fill a shadow_render_list
 * directly, and the last one calls the object-against-box test by itself. Nearly all the state
 * involved is global, so SetUp installs it and TearDown has to put it back.
 */
#include "bmpman/bitmap_fixture.h"
#include "graphics/recording_backend.h"
#include "model/model_helpers.h"
#include "object/object_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bmpman/bmpman.h"
#include "graphics/shadows.h"
#include "graphics/uniforms.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/shipfx.h"

namespace {

using object_test::PoolTest;

// One recorded shadow draw: the byte range of its uniform block and its texture group index.
struct shadow_draw {
	size_t offset;
	size_t size;
	size_t texi;
};

// A renderer that is not the stub, a sun straight down, default cascades and one box model with a
// texture in slot 7; the eye sits at the origin looking down +z.
class ShadowCastersTest : public PoolTest {
  protected:
	void SetUp() override
	{
		PoolTest::SetUp();
		// The whole screen struct is copied before the mode and hooks change, so one assignment in
		// TearDown undoes all of it.
		saved_screen_ = gr_screen;
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_screen.clip_aspect = 4.0f / 3.0f;
		backend_ = std::make_unique<graphicstest::RecordingBackend>();
		// The hooks below capture nothing, so they reach the vectors through static pointers.
		// These are set anew for each test because gtest builds a new fixture object every time.
		draws_ = &draws;
		map_starts_ = &map_starts;
		gr_screen.gf_render_shadow_draw = [](gr_buffer_handle, size_t offset, size_t size, vertex_buffer*,
		                                     indexed_vertex_source*, size_t texi) {
			draws_->push_back({offset, size, texi});
		};
		gr_screen.gf_shadow_map_start = [](matrix4*, const matrix*, vec3d*, bool first) {
			map_starts_->push_back(first);
		};
		gr_screen.gf_bind_uniform_buffer = [](uniform_block_type, size_t, size_t, gr_buffer_handle) {};
		Shadow_distances = {0.25f, 0.75f, 1.5f, 3.0f, 200.0f, 600.0f, 2500.0f, 8000.0f};
		Shadow_distances_cockpit.clear();
		Num_cockpit_shadow_cascades = Num_shadow_cascades = 4;
		Shadow_smoothness_factor.assign(8, 1.0f / 300.0f);
		Shadow_quality = ShadowQuality::Low;
		Show_ship_casts_shadow = false;
		Eye_position = vmd_zero_vector;
		Eye_matrix = vmd_identity_matrix;
		light_reset();
		const vec3d down = {{{0.0f, -1.0f, 0.0f}}};
		light_add_directional(&down, 0, false, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
		shadow_cascade_params_init();
		pm = model_test::install_mesh_model(7, qmf::box(2.0f));
		// The bitmap store has to exist before bm_create. The model then needs a valid texture in
		// its base slot, since a group without one yields no draw.
		bitmaps_ = std::make_unique<bmtest::ScopedBmpman>();
		texture = bm_create(32, 1, 1, texel_, 0);
		ASSERT_GE(texture, 0);
		pm->maps[0].textures[TM_BASE_TYPE].SetTexture(texture);
		Qmf_objects.clear();
		Ship_info.clear();
		// A single ship class, using the box model. Tests that make ships point ship_info_index at
		// entry 0.
		Ship_info.resize(1);
		Ship_info[0].model_num = 7;
		Viewer_obj = nullptr;
	}
	void TearDown() override
	{
		Viewer_obj = nullptr;
		Ship_info.clear();
		Qmf_objects.clear();
		model_unload(7, 1);
		// The texture is released while the bitmap store still exists, and gr_screen is restored
		// after the recording backend has gone, so the saved copy is the last thing written to it.
		bm_release(texture);
		bitmaps_.reset();
		shadow_cascade_params_shutdown();
		light_reset();
		Shadow_quality = ShadowQuality::Disabled;
		backend_.reset();
		gr_screen = saved_screen_;
		PoolTest::TearDown();
	}

	// Creates a raw model object with an id of its own. The table entry for the id is filled in
	// before obj_create, so the object refers to a known model from the start.
	int add_raw(const vec3d& pos, float radius = 2.0f)
	{
		Qmf_objects[next_id].model_num = 7;
		const int objnum = obj_create(OBJ_RAW_QMF, -1, next_id++, nullptr, &pos, radius, {}, true);
		return objnum;
	}
	// As the frame renderer calls it, with the scene's projection and view set.
	void render()
	{
		// The pass gets an eye at the origin whatever Eye_position holds; a test that moves
		// Eye_position changes only the view matrix set below.
		matrix eye = vmd_identity_matrix;
		vec3d pos = vmd_zero_vector;
		gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
		gr_set_view_matrix(&Eye_position, &Eye_matrix);
		shadows_render_all(fov(0.75f), &eye, &pos, nullptr, nullptr, nullptr);
		// The matrices are ended in the reverse order of being set, view before projection.
		gr_end_view_matrix();
		gr_end_proj_matrix();
	}

	polymodel* pm = nullptr;
	int texture = -1;
	std::vector<shadow_draw> draws;
	std::vector<bool> map_starts;
	int next_id = 100;
	static inline std::vector<shadow_draw>* draws_ = nullptr;
	static inline std::vector<bool>* map_starts_ = nullptr;

  private:
	std::unique_ptr<graphicstest::RecordingBackend> backend_;
	std::unique_ptr<bmtest::ScopedBmpman> bitmaps_;
	static inline std::uint32_t texel_[1] = {0xffffffffu};
	screen saved_screen_;
};

TEST_F(ShadowCastersTest, NothingIsDrawnWithTheStubWithoutASunOrWithShadowsOff)
{
	add_raw(vm_vec_new(0.0f, 0.0f, 20.0f));
	// Moving the eye gives the camera matrix a translation that is not zero, so a saved copy of it
	// can be told from the zeroed matrix used below.
	Eye_position = vm_vec_new(0.0f, 0.0f, -7.0f);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	// Copied out before gr_end_view_matrix, which ends the view this value belongs to.
	const matrix4 camera = gr_view_matrix;
	gr_end_view_matrix();
	ASSERT_NE(camera.vec.pos.xyzw.z, 0.0f);

	gr_screen.mode = GraphicsAPI::Stub;
	// Zeroed as a marker: if the value is still zero after render(), the pass returned before
	// saving the camera view.
	Shadow_view_matrix_render = vmd_zero_matrix4;
	render();
	EXPECT_FLOAT_EQ(Shadow_view_matrix_render.vec.pos.xyzw.z, 0.0f) << "the stub returns at once";

	gr_screen.mode = GraphicsAPI::OpenGL;
	Shadow_quality = ShadowQuality::Disabled;
	render();
	EXPECT_FLOAT_EQ(Shadow_view_matrix_render.vec.pos.xyzw.z, camera.vec.pos.xyzw.z)
	    << "the camera view is still saved";

	// Quality goes back to Low so that the missing sun is the one reason left for drawing nothing.
	Shadow_quality = ShadowQuality::Low;
	light_reset();
	render();
	// The vectors are not cleared between the three renders, so these two checks cover all of
	// them.
	EXPECT_TRUE(map_starts.empty());
	EXPECT_TRUE(draws.empty());
}

TEST_F(ShadowCastersTest, CasterWalkKeepsObjectsThatReachACascade)
{
	// Light space looks along the sun light's vector: the sun lies toward -vec.
	const vec3d ahead = vm_vec_new(0.0f, 0.0f, 20.0f);
	// Read back from the light list, so the placements follow the direction the renderer itself
	// works with.
	const vec3d along = Static_light.front().vec;
	struct placement {
		vec3d pos;
		bool casts;
		const char* what;
	} cases[] = {
	    {ahead, true, "in view"},
	    {ahead + along * -5000.0f, true, "between the sun and the boxes"},
	    {ahead + along * 50000.0f, false, "beyond the far side of every box"},
	    {vm_vec_new(50000.0f, 0.0f, 20.0f), false, "beside every box"},
	};
	for (const auto& c : cases) {
		draws.clear();
		// One object at a time, deleted at the end of its turn, so a count of 1 can come only from
		// the current placement. A caster gives one draw here although four cascades are set.
		const int objnum = add_raw(c.pos);
		render();
		EXPECT_EQ(draws.size(), c.casts ? 1u : 0u) << c.what;
		obj_delete(objnum);
	}
}

TEST_F(ShadowCastersTest, OnlyModelObjectsCastAndTheViewerIsLeftOut)
{
	add_raw(vm_vec_new(0.0f, 0.0f, 20.0f));
	obj_create(OBJ_WEAPON, -1, 0, nullptr, &vmd_zero_vector, 5.0f, {}, true);
	obj_create(OBJ_FIREBALL, -1, 0, nullptr, &vmd_zero_vector, 5.0f, {}, true);
	const int dead = add_raw(vm_vec_new(0.0f, 0.0f, 30.0f));
	// The object stays in the pool and carries just the flag, so the walk has to test for it. Of
	// the six objects made here, two are left to cast.
	Objects[dead].flags.set(Object::Object_Flags::Should_be_dead);
	const int viewer = make_ship(0, vm_vec_new(0.0f, 0.0f, 10.0f));
	Objects[viewer].radius = 2.0f;
	Ships[0].ship_info_index = 0;
	const int other = make_ship(1, vm_vec_new(5.0f, 0.0f, 10.0f));
	Objects[other].radius = 2.0f;
	Ships[1].ship_info_index = 0;
	Viewer_obj = &Objects[viewer];

	render();
	ASSERT_EQ(draws.size(), 2u) << "the raw model and the other ship";
	EXPECT_EQ(draws[0].size, sizeof(graphics::shadow_uniform_data));
	EXPECT_NE(draws[0].offset, draws[1].offset) << "one uniform block a draw";
	// One map start with first set to true: everything was drawn into a single view.
	EXPECT_EQ(map_starts, std::vector<bool>{true}) << "no cockpit and no own-ship shadow";

	// The player's own ship shown in the cockpit view casts in a view of its own, the map kept.
	draws.clear();
	map_starts.clear();
	// The viewer adds a third draw and a second map start. Its first flag is false, so the map
	// already drawn is kept.
	Show_ship_casts_shadow = true;
	render();
	EXPECT_EQ(draws.size(), 3u);
	EXPECT_EQ(map_starts, (std::vector<bool>{true, false}));
	// Reset here because TearDown does not touch this flag.
	Show_ship_casts_shadow = false;
}

TEST_F(ShadowCastersTest, ABreakingShipCastsEachUnburntHalf)
{
	const int objnum = make_ship(0, vm_vec_new(0.0f, 0.0f, 20.0f));
	Objects[objnum].radius = 2.0f;
	Ships[0].ship_info_index = 0;
	// A single split record at index 0, which the ship refers to through large_ship_blowup_index.
	Split_ships.assign(1, split_ship{});
	split_ship& rec = Split_ships[0];
	rec.used = 1;
	// Both halves name the same parent object and pivot at its centre. A positive length_left
	// means that the half still has something to burn.
	for (clip_ship* half : {&rec.front_ship, &rec.back_ship}) {
		half->parent_obj = &Objects[objnum];
		half->orient = vmd_identity_matrix;
		half->local_pivot = Objects[objnum].pos;
		half->length_left = 1.0f;
	}
	// Opposite normals make each half keep the side that the other one cuts away.
	rec.front_ship.clip_plane_norm = vm_vec_new(0.0f, 0.0f, 1.0f);
	rec.back_ship.clip_plane_norm = vm_vec_new(0.0f, 0.0f, -1.0f);
	Ships[0].large_ship_blowup_index = 0;
	render();
	EXPECT_EQ(draws.size(), 2u) << "the halves instead of the whole ship";

	draws.clear();
	// A negative length marks the back half as burnt up, which leaves the front half as the one
	// draw.
	rec.back_ship.length_left = -1.0f;
	render();
	EXPECT_EQ(draws.size(), 1u);
	// The index returns to -1 so the ship no longer refers to a split record.
	Ships[0].large_ship_blowup_index = -1;
	shipfx_large_blowup_level_init();
}

TEST_F(ShadowCastersTest, TextureGroupsFollowTheirReplacements)
{
	polymodel_instance pmi;
	pmi.model_num = 7;
	pmi.submodel.resize(static_cast<size_t>(pm->n_models));
	pmi.texture_replace = std::make_shared<model_texture_replace>();
	// Replacements are indexed by map times TM_NUM_TYPES plus type, so this is the base texture of
	// map 0. It is a reference into the shared table, and assigning to it in the loop changes what
	// the instance sees.
	auto& base = (*pmi.texture_replace)[0 * TM_NUM_TYPES + TM_BASE_TYPE];
	struct replace_case {
		int model_texture;
		int replacement;
		size_t draws;
	} cases[] = {
	    {texture, -1, 1}, {texture, TEXTURE_REPLACE_INVISIBLE, 0}, {-1, texture, 1}, {-1, -1, 0},
	};
	const vec3d pos = vmd_zero_vector;
	for (const auto& c : cases) {
		pm->maps[0].textures[TM_BASE_TYPE].SetTexture(c.model_texture);
		base = c.replacement;
		// A new list for each case keeps earlier draws out of the count.
		shadow_render_list list;
		list.add_model_draws(pm, &pmi, -1, &pos, &vmd_identity_matrix, nullptr, 0, nullptr);
		EXPECT_EQ(list.num_draws(), c.draws) << c.model_texture << " replaced by " << c.replacement;
	}
	pm->maps[0].textures[TM_BASE_TYPE].SetTexture(-1);
	shadow_render_list list;
	list.add_model_draws(pm, nullptr, -1, &pos, &vmd_identity_matrix, nullptr, 0, nullptr);
	EXPECT_EQ(list.num_draws(), 0u) << "no texture, no table";
}

TEST_F(ShadowCastersTest, ClipPlaneBecomesAnEquation)
{
	shadow_render_list list;
	// Normal first, then a point on the plane. The equation's w is minus their dot product: the
	// normal (0, 0, 1) and the point (0, 0, 4) give -(1 * 4) = -4.
	const shadow_render_list::clip_plane_info clip = {vm_vec_new(0.0f, 0.0f, 1.0f), vm_vec_new(0.0f, 0.0f, 4.0f)};
	const vec3d pos = vmd_zero_vector;
	list.add_model_draws(pm, nullptr, -1, &pos, &vmd_identity_matrix, &clip, 0, nullptr);
	list.add_model_draws(pm, nullptr, -1, &pos, &vmd_identity_matrix, nullptr, 0, nullptr);
	ASSERT_EQ(list.num_draws(), 2u);
	const shadow_batch_entry& clipped = list.draw_in_order(0);
	EXPECT_TRUE(clipped.has_clip_plane);
	EXPECT_FLOAT_EQ(clipped.clip_equation.xyzw.z, 1.0f);
	EXPECT_FLOAT_EQ(clipped.clip_equation.xyzw.w, -4.0f);
	EXPECT_FALSE(list.draw_in_order(1).has_clip_plane);
	EXPECT_NE(list.draw_in_order(0).transform_buffer_offset, list.draw_in_order(1).transform_buffer_offset)
	    << "each model has its own matrix batch";

	// The root's batch matrix is stored, so the shadow vertex stage keeps it (w 0).
	const auto& batch = shadow_render_list::batch_buffer();
	// A model's matrices lie one after another from its batch offset, so the root is found by
	// adding its submodel index, detail[0].
	EXPECT_FLOAT_EQ(batch.matrix_at(clipped.transform_buffer_offset + static_cast<size_t>(pm->detail[0]))
	                    .vec.pos.xyzw.w,
	                0.0f);
}

TEST_F(ShadowCastersTest, ObjectTestHasNoNearPlane)
{
	// One object of radius 1 is moved through the cases. Its sphere must overlap the box: at x 5.9
	// it reaches back to 4.9, inside the limit of 5, while at 6.1 it stops at 5.1. At z 21.5 it
	// reaches 20.5, past the far side at 20. At z -500 it still passes, because a caster may stand
	// anywhere between the sun and the box.
	const int objnum = add_raw(vm_vec_new(0.0f, 0.0f, 0.0f), 1.0f);
	const vec3d min = vm_vec_new(-5.0f, -5.0f, 10.0f), max = vm_vec_new(5.0f, 5.0f, 20.0f);
	struct box_case {
		vec3d pos;
		bool inside;
	} cases[] = {
	    {vm_vec_new(0.0f, 0.0f, 15.0f), true},  {vm_vec_new(0.0f, 0.0f, -500.0f), true},
	    {vm_vec_new(0.0f, 0.0f, 21.5f), false}, {vm_vec_new(5.9f, 0.0f, 15.0f), true},
	    {vm_vec_new(6.1f, 0.0f, 15.0f), false}, {vm_vec_new(0.0f, -6.1f, 15.0f), false},
	};
	for (const auto& c : cases) {
		Objects[objnum].pos = c.pos;
		EXPECT_EQ(shadows_obj_in_frustum(&Objects[objnum], &vmd_identity_matrix, &min, &max), c.inside)
		    << c.pos.xyz.x << " " << c.pos.xyz.y << " " << c.pos.xyz.z;
	}
}

} // namespace
