/*
 * Times two per-frame renderer jobs on synthetic input: choosing lights for objects, and fitting
 * shadow cascades to a camera. Both work on engine globals, so each prepares them before its timed
 * loop and resets lighting afterwards. Light selection runs in two passes, first filtering and
 * buffering a range for each object, then applying the ranges one by one.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/2d.h"
#include "graphics/light.h"
#include "graphics/matrix.h"
#include "graphics/shadows.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"

namespace {

// Reads the decimal digits of i as grid coordinates: with step 90, i = 123 gives (270, 180, 90).
// The 200 lights thus fill two layers of 10 by 10, and the 500 objects five.
vec3d spread(int i, float step)
{
	return vm_vec_new(static_cast<float>(i % 10) * step, static_cast<float>((i / 10) % 10) * step,
	                  static_cast<float>(i / 100) * step);
}

} // namespace

// One frame of per-object light selection: 200 point and tube lights, 500 objects, each object's
// range buffered and sent as a model draw list does.
static void BM_LightFilterFrame(benchmark::State& state)
{
	const GraphicsAPI saved = gr_screen.mode;
	gr_screen.mode = GraphicsAPI::Default;
	vm_matrix4_set_identity(&gr_view_matrix);
	std::vector<light> lights(200);
	for (int i = 0; i < 200; ++i) {
		light& l = lights[static_cast<size_t>(i)];
		l.type = i % 4 == 0 ? Light_Type::Tube : Light_Type::Point;
		l.vec = spread(i, 90.0f);
		l.vec2 = l.vec + vm_vec_new(0.0f, 0.0f, 30.0f);
		l.rada = 40.0f;
		l.radb = 80.0f;
		// The squares are stored apart from the radii and have to agree with them: 40 * 40 = 1600
		// and 80 * 80 = 6400.
		l.rada_squared = 1600.0f;
		l.radb_squared = 6400.0f;
		l.r = l.g = l.b = l.intensity = 1.0f;
	}
	light sun;
	sun.vec = vm_vec_new(0.0f, -1.0f, 0.0f);
	sun.r = sun.g = sun.b = sun.intensity = 1.0f;

	std::size_t sent = 0;
	for (auto _ : state) {
		// A fresh set in each iteration keeps one frame's lights out of the next; building it is
		// part of the measured time.
		scene_lights set;
		set.addLight(&sun);
		for (const light& l : lights) {
			set.addLight(&l);
		}
		std::vector<light_indexing_info> ranges;
		ranges.reserve(500);
		for (int o = 0; o < 500; ++o) {
			const vec3d pos = spread(o, 40.0f);
			set.setLightFilter(&pos, 20.0f);
			ranges.push_back(set.bufferLights());
		}
		set.resetLightState();
		for (const auto& r : ranges) {
			sent += set.setLights(&r) ? 1 : 0;
		}
		benchmark::DoNotOptimize(gr_light_uniforms);
	}
	// sent adds up over all iterations, so the division gives lit objects per frame, at most 500.
	state.counters["lit_objects"] = static_cast<double>(sent) / static_cast<double>(state.iterations());
	state.SetItemsProcessed(state.iterations() * 500);
	gr_reset_lighting();
	gr_screen.mode = saved;
}
BENCHMARK(BM_LightFilterFrame);

// Fitting the eight default cascades to a view and writing their parameter block.
static void BM_CascadeFitting(benchmark::State& state)
{
	light_reset();
	const vec3d dir = vm_vec_new(0.3f, -1.0f, 0.2f);
	light_add_directional(&dir, 0, false, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
	Shadow_distances = {0.25f, 0.75f, 1.5f, 3.0f, 200.0f, 600.0f, 2500.0f, 8000.0f};
	Shadow_distances_cockpit.clear();
	shadow_cascade_params_init();
	const matrix eye = vmd_identity_matrix;
	const vec3d pos = vmd_zero_vector;
	const shadow_ray_params ray{vmd_zero_vector, SHADOW_RAY_CULL_MASK_EXCLUDE_VIEWER_HULL};
	for (auto _ : state) {
		const matrix l = shadows_start_render(&eye, &pos, fov(0.75f), fov(0.75f), 16.0f / 9.0f);
		benchmark::DoNotOptimize(l);
		auto block = shadow_cascade_params_block(4, 4, ray);
		benchmark::DoNotOptimize(block.data());
	}
	shadow_cascade_params_shutdown();
	light_reset();
}
BENCHMARK(BM_CascadeFitting);
