/*
 * Times two pieces of CPU work in drawing without a graphics device: a whole shadow pass over a
 * field of boxes, and the key sort of a model draw list. The first replaces function slots in
 * gr_screen with stubs, sets up bitmap, model, light, cascades and objects, renders once per
 * iteration, and then undoes its set-up, with gr_screen last. The second builds its own materials
 * and vertex sources and times only sort_draws. Both use constant random seeds, so that runs can
 * be compared.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/shadows.h"
#include "graphics/util/UniformBuffer.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/model_helpers.h"
#include "model/modelrender.h"
#include "model/qmf_writer.h"
#include "object/object.h"
#include "render/3d.h"

namespace {

constexpr int Caster_model_slot = 44;

// The frame's shadow pass over 500 box models spread through the scene cascades: fitting the
// eight default cascades, culling every object against them and queuing, uploading and drawing
// the casters into a renderer whose slots keep nothing.
void BM_ShadowPassCasterWalk(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	// Copies the whole structure, so one assignment at the end restores each slot and the changed
	// mode and aspect. That assignment comes last because the clean-up before it may still call
	// the stubs.
	const screen saved = gr_screen;
	gr_screen.mode = GraphicsAPI::OpenGL;
	gr_screen.clip_aspect = 16.0f / 9.0f;
	// Static, so the stub below can use it without a capture.
	static std::vector<std::uint8_t> sink;
	gr_screen.gf_create_buffer = [](BufferType, BufferUsageHint, bool) { return gr_buffer_handle(1); };
	// Only sizes the sink and copies nothing. A later upload that is no larger than an earlier one
	// needs no new storage.
	gr_screen.gf_update_buffer_data = [](gr_buffer_handle, size_t size, const void*) { sink.resize(size); };
	gr_screen.gf_update_buffer_data_offset = [](gr_buffer_handle, size_t, size_t, const void*) {};
	gr_screen.gf_delete_buffer = [](gr_buffer_handle) {};
	// Answers just the alignment query, writing 256 through dest as an int. For other properties
	// it returns false and leaves dest untouched.
	gr_screen.gf_get_property = [](gr_property p, void* dest) {
		if (p != gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT) {
			return false;
		}
		*static_cast<int*>(dest) = 256;
		return true;
	};
	gr_screen.gf_bind_uniform_buffer = [](uniform_block_type, size_t, size_t, gr_buffer_handle) {};
	static int draws = 0;
	gr_screen.gf_render_shadow_draw = [](gr_buffer_handle, size_t, size_t, vertex_buffer*, indexed_vertex_source*,
	                                     size_t) { ++draws; };
	gr_screen.gf_shadow_map_start = [](matrix4*, const matrix*, vec3d*, bool) {};
	// Comes after the slots are filled, so that whatever the managers ask of gr_screen reaches the
	// stubs.
	gr_uniform_buffer_managers_init();

	// Remembered so that the bitmap manager is closed at the end only if it was not running at the
	// start.
	const bool had_bitmaps = bm_inited != 0;
	if (!had_bitmaps) {
		// Benches share one process: a bitmap manager an earlier one left running starts afresh.
		if (bm_inited) {
			bm_close();
		}
		bm_init();
	}
	// A single 32-bit pixel with all bits set, static so that its address stays valid after this
	// function returns.
	static std::uint32_t texel = 0xffffffffu;
	const int texture = bm_create(32, 1, 1, &texel, 0);
	polymodel* pm = model_test::install_mesh_model(Caster_model_slot, qmf::box(5.0f));
	pm->maps[0].textures[TM_BASE_TYPE].SetTexture(texture);

	light_reset();
	const vec3d dir = vm_vec_new(0.3f, -1.0f, 0.2f);
	light_add_directional(&dir, 0, false, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
	// Eight distances go with 4 + 4 cascades and the eight smoothness factors, so a change to one
	// needs the others changed too. They and the quality are set before shadow_cascade_params_init
	// runs.
	Shadow_distances = {0.25f, 0.75f, 1.5f, 3.0f, 200.0f, 600.0f, 2500.0f, 8000.0f};
	Shadow_distances_cockpit.clear();
	Num_cockpit_shadow_cascades = Num_shadow_cascades = 4;
	Shadow_smoothness_factor.assign(8, 1.0f / 300.0f);
	const ShadowQuality saved_quality = Shadow_quality;
	Shadow_quality = ShadowQuality::Medium;
	shadow_cascade_params_init();

	obj_init();
	Qmf_objects.clear();
	Viewer_obj = nullptr;
	std::mt19937 rng(11);
	// Casters spread 3000 to either side but only 600 up or down, because the height is scaled by
	// 0.2. Depth starts at -500, so some lie behind the eye at the origin.
	std::uniform_real_distribution<float> side(-3000.0f, 3000.0f), depth(-500.0f, 6000.0f);
	for (int i = 0; i < count; ++i) {
		// The object's instance is i, the key of this entry, so the entry is filled in before the
		// object is created.
		Qmf_objects[i].model_num = Caster_model_slot;
		const vec3d pos = vm_vec_new(side(rng), side(rng) * 0.2f, depth(rng));
		obj_create(OBJ_RAW_QMF, -1, i, nullptr, &pos, 8.0f, {}, true);
	}

	Eye_position = vmd_zero_vector;
	Eye_matrix = vmd_identity_matrix;
	matrix eye = vmd_identity_matrix;
	vec3d eye_pos = vmd_zero_vector;
	for (auto _ : state) {
		// Reset per frame, so the "casters" counter holds the draw calls of the last frame and not
		// the sum over the run.
		draws = 0;
		gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
		gr_set_view_matrix(&Eye_position, &Eye_matrix);
		shadows_render_all(fov(0.75f), &eye, &eye_pos, nullptr, nullptr, nullptr);
		// View and projection are ended in the reverse order of being set.
		gr_end_view_matrix();
		gr_end_proj_matrix();
		gr_uniform_buffer_frame_end();
		benchmark::DoNotOptimize(draws);
	}
	state.counters["casters"] = draws;
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));

	obj_init();
	Qmf_objects.clear();
	shadow_cascade_params_shutdown();
	Shadow_quality = saved_quality;
	light_reset();
	model_unload(Caster_model_slot, 1);
	// Released before the bitmap manager may be closed.
	bm_release(texture);
	if (!had_bitmaps) {
		bm_close();
	}
	gr_uniform_buffer_managers_retire_buffers();
	gr_screen = saved;
}
BENCHMARK(BM_ShadowPassCasterWalk)->Arg(500)->Unit(benchmark::kMicrosecond);

// Only the key sort of a model draw list of 5000 draws over 16 textures and 8 vertex sources.
void BM_ModelDrawListSort(benchmark::State& state)
{
	const auto n = static_cast<size_t>(state.range(0));
	std::vector<indexed_vertex_source> sources(8);
	for (size_t i = 0; i < sources.size(); ++i) {
		// Eight sources share three vertex buffer handles but have eight different index buffer
		// handles; source 5 gets 2 and 5.
		sources[i].Vbuffer_handle = gr_buffer_handle(static_cast<int>(i % 3));
		sources[i].Ibuffer_handle = gr_buffer_handle(static_cast<int>(i));
	}
	vertex_buffer buffer;
	std::vector<model_material> materials(16);
	for (size_t i = 0; i < materials.size(); ++i) {
		// 7 and 16 have no common factor, so the 16 materials get 16 different base textures out
		// of index order; material 3 gets 5. The glow maps repeat after four.
		materials[i].set_texture_map(TM_BASE_TYPE, static_cast<int>(i * 7 % 16));
		materials[i].set_texture_map(TM_GLOW_TYPE, static_cast<int>(i % 4));
		materials[i].set_depth_mode(ZBUFFER_TYPE_FULL);
	}
	std::mt19937 rng(5);
	// Drawn once before the loop, so each iteration sorts the same sequence.
	std::vector<std::pair<size_t, size_t>> order(n);
	for (auto& o : order) {
		o = {rng() % materials.size(), rng() % sources.size()};
	}
	model_draw_list list;
	for (auto _ : state) {
		state.PauseTiming();
		// The list is emptied and refilled with the clock stopped; otherwise later iterations
		// would sort a list that is already in order.
		list.init();
		for (size_t i = 0; i < n; ++i) {
			list.add_buffer_draw(&materials[order[i].first], &sources[order[i].second], &buffer, i,
			                     DRAW_FLAG_TEXTURED);
		}
		state.ResumeTiming();
		list.sort_draws();
		// Reads the first draw in sorted order so that the result is used. This needs at least one
		// draw in the list.
		benchmark::DoNotOptimize(list.draw_in_order(0).texi);
	}
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_ModelDrawListSort)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
