// A deferred frame at 640x480 on SDL's offscreen driver: the G-buffer clear, the opaque geometry
// and the light pass timed apart, with 1, 50 and 200 point lights over a lit wall; and the finish
// with a volumetric nebula filling the view against the same finish without it.

#include <benchmark/benchmark.h>

#include "gl_bench_renderer.h"
#include "graphics/opengl/gl_mesh.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/light.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/uniforms.h"
#include "graphics/util/UniformBuffer.h"
#include "lighting/lighting.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/qmf_writer.h"
#include "nebula/volumetrics.h"
#include "osapi/osregistry.h"
#include "render/3d.h"
#include "vantor2/gr_sdl.h"

namespace {

// One wall facing the camera 100 m away, as a model draw into the G-buffer.
struct wall {
	// Eight floats per vertex: position, normal, texture coordinates. The normals point along -z,
	// back at the camera in the origin, and the six indices make two triangles of the 600 m
	// square.
	gltest::model_mesh mesh{{-300, -300, 100, 0, 0, -1, 0, 0, 300, -300, 100, 0, 0, -1, 1, 0,
	                         300,  300,  100, 0, 0, -1, 1, 1, -300, 300, 100, 0, 0, -1, 0, 1},
	                        {0, 1, 2, 0, 2, 3}};

	// Copies the current view and projection matrices into the uniforms, so both must be set
	// before the call. The model matrix is the identity because the vertices are already in world
	// coordinates, which is why modelViewMatrix equals the view matrix.
	void draw()
	{
		model_material mat;
		mat.set_lighting(true);
		mat.set_deferred_lighting(true);
		mat.set_blend_mode(ALPHA_BLEND_NONE);
		mat.set_depth_mode(ZBUFFER_TYPE_FULL);
		mat.set_cull_mode(false);
		auto uniforms = gr_get_uniform_buffer(uniform_block_type::ModelData, 1, sizeof(graphics::model_uniform_data));
		auto* data = uniforms.aligner().addTypedElement<graphics::model_uniform_data>();
		*data = {};
		data->effect_num = -1;
		data->modelViewMatrix = data->viewMatrix = gr_view_matrix;
		vm_matrix4_set_identity(&data->modelMatrix);
		vm_matrix4_set_identity(&data->textureMatrix);
		data->projMatrix = gr_projection_matrix;
		data->color = {{0.7f, 0.7f, 0.7f, 1.0f}};
		data->defaultGloss = 0.5f;
		data->flags = static_cast<int>(mat.get_shader_runtime_flags());
		// The data has to be submitted before the buffer is bound and the draw reads from it.
		uniforms.submitData();
		gr_bind_uniform_buffer(uniform_block_type::ModelData, uniforms.getAlignerElementOffset(0),
		                       sizeof(graphics::model_uniform_data), uniforms.bufferHandle());
		gr_screen.gf_render_model(&mat, &mesh.source, &mesh.buffer, 0);
	}
};

// glFinish blocks until the GL has completed all earlier commands; without it the time would cover
// little more than queuing them.
double finish_and_time(std::chrono::steady_clock::time_point since)
{
	glFinish();
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void BM_DeferredFrame(benchmark::State& state)
{
	const int n_lights = static_cast<int>(state.range(0));
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	wall surface;
	TQX_vector<light> lights;
	for (int k = 0; k < n_lights; ++k) {
		light l;
		l.type = Light_Type::Point;
		// A grid of 20 columns and 10 rows, 20 m in front of the wall. Light 0 sits at (-120,
		// -90), light 21 at about (-107.4, -70) and light 199 at (120, 90). From 200 on the rows
		// wrap and lights would fall on the same places again.
		l.vec = vm_vec_new(-120.0f + 240.0f * static_cast<float>(k % 20) / 19.0f,
		                   -90.0f + 180.0f * static_cast<float>(k / 20 % 10) / 9.0f, 80.0f);
		l.rada = 20.0f;
		l.radb = 30.0f;
		l.intensity = 1.0f;
		l.r = l.g = l.b = 1.0f;
		lights.push_back(l);
	}
	// The sun comes on top of n_lights, so the run with argument 1 has two lights.
	light sun;
	sun.vec = vm_vec_new(0.0f, -0.5f, 1.0f);
	sun.intensity = 1.0f;
	sun.r = sun.g = sun.b = 1.0f;
	lights.push_back(sun);

	double clear_ms = 0.0, geometry_ms = 0.0, light_ms = 0.0;
	for (auto _ : state) {
		// Lights is global state that the frame works on; a fresh copy gives each frame the same
		// set, whatever the last one left there.
		Lights = lights;
		// Drains what the previous frame's flip left pending, so that it is not charged to the
		// clear.
		glFinish();
		auto t = std::chrono::steady_clock::now();
		gr_screen.gf_scene_texture_begin();
		clear_ms += finish_and_time(t);

		// Camera and matrix set-up stays outside the timed spans: the clock restarts after it.
		g3_start_frame(1);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, VIEWER_ZOOM_DEFAULT);
		gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
		gr_set_view_matrix(&Eye_position, &Eye_matrix);
		t = std::chrono::steady_clock::now();
		gr_deferred_lighting_begin(true);
		surface.draw();
		gr_deferred_lighting_end();
		geometry_ms += finish_and_time(t);

		t = std::chrono::steady_clock::now();
		gr_deferred_lighting_finish();
		light_ms += finish_and_time(t);
		// View and projection are ended in the reverse of the order in which they were set.
		gr_end_view_matrix();
		gr_end_proj_matrix();
		g3_end_frame();
		gr_screen.gf_scene_texture_end();
		gr_flip();
	}
	// kAvgIterations divides the total by the number of frames: 12 ms over 3 frames shows as 4 ms.
	const auto per = [&](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
	state.counters["clear_ms"] = per(clear_ms);
	state.counters["geometry_ms"] = per(geometry_ms);
	state.counters["lights_ms"] = per(light_ms);
	Lights.clear();
}
// Wall-clock time decides the iteration count, since time spent waiting in glFinish need not show
// up as CPU time.
BENCHMARK(BM_DeferredFrame)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// A game folder holding a box hull of half extent 30 m, with the file system over it.
class HullFolder {
  public:
	// The process id in the folder name keeps concurrent runs apart. The old working directory is
	// saved before the body changes it, and the change comes before cfile_init so that the file
	// system starts inside the folder.
	HullFolder()
	    : root_(std::filesystem::temp_directory_path() / ("vt2_volumetric_bench_" + std::to_string(getpid()))),
	      saved_(std::filesystem::current_path())
	{
		std::filesystem::create_directories(root_ / "data" / "models");
		const qmf::bytes file = qmf::write(qmf::single(qmf::box(30.0f)));
		FILE* fp = std::fopen((root_ / "data" / "models" / "hull.qmf").c_str(), "wb");
		if (fp != nullptr) {
			std::fwrite(file.data(), 1, file.size(), fp);
			std::fclose(fp);
		}
		std::filesystem::current_path(root_);
		cfile_init(nullptr);
	}
	~HullFolder()
	{
		// The file system is closed and the working directory restored before the folder they used
		// is deleted.
		cfile_close();
		std::filesystem::current_path(saved_);
		std::filesystem::remove_all(root_);
	}
	// A copy would close the file system and delete the folder a second time.
	HullFolder(const HullFolder&) = delete;
	HullFolder& operator=(const HullFolder&) = delete;

  private:
	std::filesystem::path root_;
	std::filesystem::path saved_;
};

// The finish of a frame whose view a 60 m cloud fills, at the nebula detail level given (0: no
// cloud, the plain finish to compare with).
void BM_VolumetricFinish(benchmark::State& state)
{
	const int detail = static_cast<int>(state.range(0));
	// Declared before the renderer and so destroyed after it: the files outlast the renderer.
	HullFolder folder;
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	const int saved_detail = Detail.nebula_detail;
	// Set only after the renderer has started, so the early return above has nothing to restore.
	// Later exits must put the saved value back.
	Detail.nebula_detail = detail;
	if (detail > 0) {
		auto neb = std::make_shared<volumetric_nebula>();
		neb->setHullQmf("hull.qmf");
		neb->set_runtime_params(vm_vec_new(0.0f, 0.0f, 60.0f), 15, {}, 200.0f, 0.001f, {}, {}, {}, {}, {}, {}, {}, {},
		                        {}, 0.8f, 0.5f, 0.3f);
		// The volume is built here, before the loop, so its cost stays out of finish_ms.
		neb->renderVolumeBitmap();
		if (!neb->isVolumeBitmapValid()) {
			state.SkipWithError("volume not built");
			Detail.nebula_detail = saved_detail;
			return;
		}
		The_mission.volumetrics = std::move(neb);
	}
	wall surface;
	light sun;
	sun.vec = vm_vec_new(0.0f, -0.5f, 1.0f);
	vm_vec_normalize(&sun.vec);
	sun.intensity = 1.0f;
	sun.r = sun.g = sun.b = 1.0f;

	double finish_ms = 0.0;
	for (auto _ : state) {
		// One sun and no point lights, so that the runs differ in the nebula alone.
		Lights.assign(1, sun);
		gr_screen.gf_scene_texture_begin();
		g3_start_frame(1);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, VIEWER_ZOOM_DEFAULT);
		gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
		gr_set_view_matrix(&Eye_position, &Eye_matrix);
		gr_deferred_lighting_begin(true);
		surface.draw();
		gr_deferred_lighting_end();
		// Completes the geometry before the clock starts; only the finish is measured.
		glFinish();
		const auto t = std::chrono::steady_clock::now();
		gr_deferred_lighting_finish();
		finish_ms += finish_and_time(t);
		gr_end_view_matrix();
		gr_end_proj_matrix();
		g3_end_frame();
		gr_screen.gf_scene_texture_end();
		gr_flip();
	}
	state.counters["finish_ms"] = benchmark::Counter(finish_ms, benchmark::Counter::kAvgIterations);
	// The mission is global and would keep the cloud past this function. Dropping it here releases
	// the mission's hold while the renderer still exists, and leaves the next run at detail 0
	// without a cloud.
	The_mission.volumetrics.reset();
	Lights.clear();
	Detail.nebula_detail = saved_detail;
}
BENCHMARK(BM_VolumetricFinish)->ArgName("detail")->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
