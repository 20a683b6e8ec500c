/*
 * Drives the model draw list and the renderer above it with recorded calls: a recorder takes over
 * the render, uniform-binding and transform-upload hooks in gr_screen, and tests compare what
 * those hooks received. Draws are queued with add_buffer_draw, init_render prepares and orders the
 * queue, and render_all then sends the draws whose depth mode fits the pass. Further tests cover
 * render parameter defaults, the choice of detail level and the detail box. Hooks, switches and
 * the view matrix are global, so tests set them back afterwards.
 */
#include "model_fixture.h"

#include <cstring>

#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "graphics/model_draw_run.h"
#include "model/modelrender.h"
#include "graphics/recording_backend.h"

namespace {

// Records the model draws and uniform bindings the draw list makes.
struct model_draw_recorder {
	// The hooks capture this, so the recorder must stay in place until its destructor clears them.
	// Tests declare it before the draw list and it is therefore destroyed after the list.
	model_draw_recorder()
	{
		gr_screen.gf_render_model = [this](model_material* mat, indexed_vertex_source*, vertex_buffer*, size_t texi) {
			depth_modes.push_back(mat->get_depth_mode());
			base_maps.push_back(mat->get_texture_map(TM_BASE_TYPE));
			ranges.push_back(texi);
		};
		gr_screen.gf_bind_uniform_buffer = [this](uniform_block_type type, size_t offset, size_t size,
		                                          gr_buffer_handle) {
			EXPECT_EQ(type, uniform_block_type::ModelData);
			bindings.emplace_back(offset, size);
		};
		gr_screen.gf_update_transform_buffer = [this](void*, size_t size) { transform_bytes = size; };
	}
	~model_draw_recorder()
	{
		gr_screen.gf_render_model = nullptr;
		gr_screen.gf_bind_uniform_buffer = nullptr;
		gr_screen.gf_update_transform_buffer = nullptr;
	}
	std::vector<int> depth_modes;
	std::vector<int> base_maps;
	std::vector<size_t> ranges;
	std::vector<std::pair<size_t, size_t>> bindings;
	size_t transform_bytes = 0;
	graphicstest::ScopedUniformBuffers uniform_buffers;
};

model_material material_of(int base, gr_zbuffer_type depth, int glow = -1)
{
	model_material m;
	m.set_texture_map(TM_BASE_TYPE, base);
	m.set_texture_map(TM_GLOW_TYPE, glow);
	m.set_depth_mode(depth);
	return m;
}

} // namespace

TEST(ModelDrawList, SortsByTexturesFiltersByDepthAndGivesEachDrawItsUniforms)
{
	model_draw_recorder rec;
	indexed_vertex_source source;
	vertex_buffer buffer;
	model_draw_list list;
	list.init();
	// Base maps 20, 10, 20 with glow maps 5, none, 3 sort to b, c, a. The base maps of a and c
	// tie, so only the glow map separates them.
	const model_material a = material_of(20, ZBUFFER_TYPE_FULL, 5);
	const model_material b = material_of(10, ZBUFFER_TYPE_READ);
	const model_material c = material_of(20, ZBUFFER_TYPE_FULL, 3);
	list.add_buffer_draw(&a, &source, &buffer, 0, DRAW_FLAG_TEXTURED);
	list.add_buffer_draw(&b, &source, &buffer, 1, DRAW_FLAG_TEXTURED);
	list.add_buffer_draw(&c, &source, &buffer, 2, DRAW_FLAG_TEXTURED);

	EXPECT_THROW(list.render_all(ZBUFFER_TYPE_DEFAULT), os::dialogs::AssertException);
	// EXPECT_THROW swallows the exception, so a second call is needed to read its text. The failed
	// calls leave the queue intact, as the renders below show.
	try {
		list.render_all(ZBUFFER_TYPE_DEFAULT);
	} catch (const os::dialogs::AssertException& e) {
		EXPECT_NE(std::string(e.what()).find("init_render must be called before any render_all call!"),
		          std::string::npos);
	}

	list.init_render(true);
	list.render_all(ZBUFFER_TYPE_DEFAULT);
	EXPECT_EQ(rec.ranges, (std::vector<size_t>{1, 2, 0})) << "base map first, then the glow map";
	ASSERT_EQ(rec.bindings.size(), 3u);
	for (const auto& [offset, size] : rec.bindings) {
		EXPECT_EQ(size, 1264u);
	}
	EXPECT_NE(rec.bindings[0].first, rec.bindings[1].first) << "one uniform element per draw";

	// One init_render serves several passes; only the record has to be emptied between them.
	rec.ranges.clear();
	list.render_all(ZBUFFER_TYPE_FULL);
	EXPECT_EQ(rec.ranges, (std::vector<size_t>{2, 0})) << "the opaque pass draws only full-depth draws";
	rec.ranges.clear();
	list.render_all(ZBUFFER_TYPE_READ);
	EXPECT_EQ(rec.ranges, (std::vector<size_t>{1}));

	// The draw with the higher base map is queued first, so a sort would move b to the front and
	// change entry 0.
	model_draw_list unsorted;
	unsorted.init();
	unsorted.add_buffer_draw(&a, &source, &buffer, 0, 0);
	unsorted.add_buffer_draw(&b, &source, &buffer, 1, 0);
	unsorted.init_render(false);
	EXPECT_EQ(unsorted.draw_in_order(0).texi, 0u) << "without sorting the submission order stays";
}

TEST(ModelDrawList, DrawsOfOneMaterialShareItsConversionButKeepTheirOwnTransforms)
{
	model_draw_recorder rec;
	std::vector<std::uint8_t> uploaded;
	size_t uploaded_at = 0;
	const auto saved_update = gr_screen.gf_update_buffer_data_offset;
	// Keeps the bytes of the latest upload and where they start in the buffer. Bindings give
	// offsets into the whole buffer, so uploaded_at is subtracted before indexing this copy.
	gr_screen.gf_update_buffer_data_offset = [&](gr_buffer_handle, size_t offset, size_t size, const void* data) {
		const auto* bytes = static_cast<const std::uint8_t*>(data);
		uploaded.assign(bytes, bytes + size);
		uploaded_at = offset;
	};
	const matrix4 saved_view = gr_view_matrix;
	vm_matrix4_set_identity(&gr_view_matrix);
	// The shift makes the model-view matrix differ from the model matrix, so a mix-up of the two
	// shows. The expected z values are 5, 5 and 35.
	gr_view_matrix.vec.pos.xyzw.z = 5.0f;

	indexed_vertex_source source;
	vertex_buffer buffer;
	model_draw_list list;
	list.init();
	const model_material plain = material_of(20, ZBUFFER_TYPE_FULL);
	model_material red = plain;
	red.set_color(1.0f, 0.0f, 0.0f, 1.0f);
	const vec3d positions[] = {{{{10.0f, 0.0f, 0.0f}}}, {{{0.0f, 20.0f, 0.0f}}}, {{{0.0f, 0.0f, 30.0f}}}};
	const model_material* materials[] = {&plain, &plain, &red};
	// Each transform is popped long before rendering, so a draw has to keep what was on the stack
	// when it was added.
	for (int i = 0; i < 3; ++i) {
		list.push_transform(&positions[i], &vmd_identity_matrix);
		list.add_buffer_draw(materials[i], &source, &buffer, static_cast<size_t>(i), DRAW_FLAG_TEXTURED);
		list.pop_transform();
	}
	// The renderer may keep the previous draw's state only for the second draw of the plain pair.
	std::vector<bool> runs;
	// This replaces the recorder's render hook, so rec.ranges stays empty while rec.bindings still
	// fills.
	gr_screen.gf_render_model = [&runs](model_material*, indexed_vertex_source*, vertex_buffer*, size_t) {
		runs.push_back(Gr_model_draw_run_continues);
	};
	list.init_render(false);
	list.render_all(ZBUFFER_TYPE_DEFAULT);
	// Counted before the second pass, which binds again. The loop below needs the entries of the
	// first pass only.
	ASSERT_EQ(rec.bindings.size(), 3u);
	list.render_all(ZBUFFER_TYPE_DEFAULT);
	EXPECT_EQ(runs, (std::vector<bool>{false, true, false, false, true, false})) << "each pass starts afresh";
	EXPECT_FALSE(Gr_model_draw_run_continues) << "no run outlives its pass";

	for (size_t i = 0; i < 3; ++i) {
		const queued_buffer_draw& draw = list.draw_in_order(i);
		// Converting each draw on its own gives the values that a shared conversion must match bit
		// for bit. Comparing field by field keeps padding out of the check.
		graphics::model_uniform_data expected{};
		graphics::uniforms::convert_model_material(&expected, draw.render_material, draw.transform, draw.scale,
		                                           draw.transform_buffer_offset, draw.prev_transform,
		                                           draw.prev_transform_stride);
		ASSERT_GE(rec.bindings[i].first, uploaded_at);
		ASSERT_LE(rec.bindings[i].first - uploaded_at + sizeof(expected), uploaded.size());
		graphics::model_uniform_data got;
		// Copied rather than cast, since a byte offset in the vector need not suit the struct's
		// alignment.
		std::memcpy(&got, uploaded.data() + (rec.bindings[i].first - uploaded_at), sizeof(got));
		EXPECT_EQ(std::memcmp(&got.modelMatrix, &expected.modelMatrix, sizeof(matrix4)), 0) << "draw " << i;
		EXPECT_EQ(std::memcmp(&got.prevModelMatrix, &expected.prevModelMatrix, sizeof(matrix4)), 0) << "draw " << i;
		EXPECT_EQ(std::memcmp(&got.modelViewMatrix, &expected.modelViewMatrix, sizeof(matrix4)), 0) << "draw " << i;
		EXPECT_FLOAT_EQ(got.modelViewMatrix.vec.pos.xyzw.z, positions[i].xyz.z + 5.0f) << "draw " << i;
		EXPECT_EQ(std::memcmp(&got.color, &expected.color, sizeof(vec4)), 0) << "draw " << i;
		EXPECT_EQ(got.flags, expected.flags) << "draw " << i;
	}

	gr_view_matrix = saved_view;
	gr_screen.gf_update_buffer_data_offset = saved_update;
}

TEST(ModelDrawList, BatchBufferHoldsOneMatrixPerSubmodelAndMotionVectorsDoubleIt)
{
	model_draw_recorder rec;
	model_draw_list list;
	list.init();
	list.init_render();
	EXPECT_EQ(rec.transform_bytes, 0u) << "an empty batch buffer uploads nothing";

	for (const bool motion : {false, true}) {
		const bool saved = Gr_motion_vectors_active;
		Gr_motion_vectors_active = motion;
		list.init();
		// The buffer is sized here, so the motion vector switch has to be set before this call.
		list.start_model_batch(10);
		EXPECT_EQ(model_draw_list::batch_buffer().size(), motion ? 20u : 10u);
		const vec3d pos = vm_vec_new(1, 2, 3);
		list.push_transform(&pos, &vmd_identity_matrix);
		// Uses the transform on top of the stack, so it belongs between push and pop. The position
		// (1, 2, 3) lands in the matrix unchanged, but its fourth component is 0, not the 1 of an
		// ordinary affine matrix.
		list.add_submodel_to_batch(4);
		list.pop_transform();
		EXPECT_FLOAT_EQ(model_draw_list::batch_buffer().matrix_at(4).vec.pos.xyzw.y, 2.0f);
		EXPECT_FLOAT_EQ(model_draw_list::batch_buffer().matrix_at(4).vec.pos.xyzw.w, 0.0f);
		list.init_render();
		EXPECT_EQ(rec.transform_bytes, (motion ? 20u : 10u) * sizeof(matrix4));
		Gr_motion_vectors_active = saved;
	}
}

TEST(ModelRenderParams, DefaultsFollowTheSwitchesAndThrustIsClamped)
{
	Model_texturing = 0;
	// The switch is read on construction: these params keep MR_NO_TEXTURING after it returns to 1,
	// while params built later lack it.
	const model_render_params untextured;
	Model_texturing = 1;
	EXPECT_TRUE(untextured.get_model_flags() & MR_NO_TEXTURING);
	EXPECT_FALSE(model_render_params().get_model_flags() & MR_NO_TEXTURING);

	model_render_params params;
	// The z length is held between 0.1 and 1.0: 5 drops to 1, and both 0.01 and -2 rise to 0.1.
	for (const auto& [in, out] : std::vector<std::pair<float, float>>{{5.0f, 1.0f}, {0.01f, 0.1f}, {-2.0f, 0.1f}}) {
		mst_info info;
		info.length.xyz.z = in;
		params.set_thruster_info(info);
		EXPECT_FLOAT_EQ(params.get_thruster_info().length.xyz.z, out) << in;
	}
	params.set_team_color("no such team", "none", 0, 0);
	EXPECT_FALSE(params.is_team_color_set());
	EXPECT_EQ(model_texture_replace()[511], -1);
}

TEST_F(ModelFileTest, DetailLevelsByDepthAndOffset)
{
	qmf::model m = qmf::single(qmf::box(1.0f));
	for (int i = 1; i < MAX_MODEL_DETAIL_LEVELS; ++i) {
		qmf::submodel lod = m.submodels[0];
		lod.name = "detail" + std::to_string(i);
		m.submodels.push_back(lod);
		m.detail.push_back(i);
	}
	const int id = load_recorded("lods.qmf", qmf::write(m));
	ASSERT_GE(id, 0);
	polymodel* pm = model_get(id);
	ASSERT_EQ(pm->n_detail_levels, 8) << "eight levels load and draw";
	const float depths[] = {0, 200, 500, 1000, 2000, 3000, 4000, 5000};
	// The depths are written over the loaded ones, so the levels expected below follow from these
	// numbers alone.
	std::copy(std::begin(depths), std::end(depths), pm->detail_depth);

	const int saved = Game_detail_level;
	// The last depth not beyond 300 is 200, level 1, and an offset of -5 adds five to give 6. A
	// distance of 9000 lies past the last depth and stays at 7. A lock of 2 overrides the level 1
	// that depth would choose.
	const struct {
		float depth;
		int offset, lock, level;
	} cases[] = {{300, 0, -1, 1}, {150, 0, -1, 0}, {300, -5, -1, 6}, {9000, 0, -1, 7}, {300, 0, 2, 2}};
	for (const auto& c : cases) {
		Game_detail_level = c.offset;
		EXPECT_EQ(model_render_determine_detail(c.depth, id, c.lock), c.level) << c.depth << " " << c.offset;
	}
	// With four levels the same 1 + 5 = 6 overshoots, so the last valid index, 3, is returned.
	pm->n_detail_levels = 4;
	Game_detail_level = -5;
	EXPECT_EQ(model_render_determine_detail(300, id, -1), 3) << "the offset is clamped to the last level";
	Game_detail_level = saved;
	pm->n_detail_levels = 8;
}

TEST_F(ModelFileTest, QueuedModelsDrawTheirRangesThroughTheRecordingRenderer)
{
	model_draw_recorder rec;
	qmf::model m = qmf::single(qmf::box(10.0f));
	// A copy of the hull with smaller geometry keeps the hull's texture, which lets both submodels
	// go out in one batched draw.
	qmf::submodel part = m.submodels[0];
	part.name = "part";
	part.parent = 0;
	part.bsp = qmf::bsp_new(qmf::box(2.0f));
	m.submodels.push_back(part);
	const int id = load_recorded("drawn.qmf", qmf::write(m));
	ASSERT_GE(id, 0);

	model_render_params params;
	const vec3d pos = vm_vec_new(0, 0, 100);
	model_render_immediate(&params, id, &vmd_identity_matrix, &pos);
	EXPECT_EQ(rec.ranges.size(), 1u) << "one batched draw for the detail level's one texture";

	rec.ranges.clear();
	rec.depth_modes.clear();
	params.set_flags(MR_NO_BATCH);
	model_render_immediate(&params, id, &vmd_identity_matrix, &pos);
	EXPECT_EQ(rec.ranges.size(), 2u) << "unbatched: one draw per submodel range";
	EXPECT_EQ(rec.depth_modes, (std::vector<int>{ZBUFFER_TYPE_FULL, ZBUFFER_TYPE_FULL}));

	rec.ranges.clear();
	params.set_flags(MR_NO_POLYS | MR_SHOW_OUTLINE);
	model_render_immediate(&params, id, &vmd_identity_matrix, &pos);
	EXPECT_TRUE(rec.ranges.empty()) << "outline-only mode draws no polygons";
}

TEST(ModelDetailBox, InsideOrOutsideTheScaledBox)
{
	polymodel pm;
	pm.n_models = 1;
	pm.submodel.reset(1);
	bsp_info& sm = pm.submodel[0];
	// With -1 the submodel is drawn only while the eye is outside the box.
	sm.use_render_box = -1;
	sm.render_box_min = vm_vec_new(-10, -10, -10);
	sm.render_box_max = vm_vec_new(10, 10, 10);
	const int saved = Detail.detail_distance;
	// At setting 3, x = 5 is inside the box and 15 is outside. At setting 0 the box is smaller: 5
	// now falls outside, while 1 is still inside.
	const struct {
		int setting;
		float x;
		bool drawn;
	} cases[] = {{3, 5.0f, false}, {3, 15.0f, true}, {0, 5.0f, true}, {0, 1.0f, false}};
	for (const auto& c : cases) {
		Detail.detail_distance = c.setting;
		const vec3d eye = vm_vec_new(c.x, 0, 0);
		EXPECT_EQ(model_render_check_detail_box(&eye, &pm, 0, 0), c.drawn) << c.setting << " " << c.x;
	}
	const vec3d eye = vm_vec_new(1, 0, 0);
	// The setting is still 0 from the last case, where x = 1 was refused, so the flag alone makes
	// the difference.
	EXPECT_TRUE(model_render_check_detail_box(&eye, &pm, 0, MR_FULL_DETAIL));
	Detail.detail_distance = saved;
}
