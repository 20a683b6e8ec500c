// 50 models a frame drawn by a Lua script through gr.drawModel, against the engine drawing the
// same models directly: each with its own frame and the scripted view (what the script member
// does), and all in one frame. "ratio" is script time over direct time, both measured in the
// same iterations so the machine's noise falls on both alike.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "osapi/osregistry.h"
#include "render/3d.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "vantor2/gr_sdl.h"

#include <lua.hpp>

namespace {

namespace fs = std::filesystem;

constexpr int Models = 50;

// The demo folder copied aside, the renderer on it, a demo fighter loaded, and the script state
// holding the model as "m" and the positions as "P".
class ScriptModelScene {
  public:
	ScriptModelScene()
	{
		root_ = fs::temp_directory_path() / ("vt2_script_draw_bench_" + std::to_string(getpid()));
		fs::remove_all(root_);
		fs::copy(VT2_DEMO_DIR, root_, fs::copy_options::recursive);
		old_cwd_ = fs::current_path();
		fs::current_path(root_);
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		os_init_registry_stuff(nullptr, nullptr);
		if (ImGui::GetCurrentContext() == nullptr) {
			ImGui::CreateContext();
		}
		cfile_init(nullptr);
		started_ = gr_init(std::make_unique<SDLGraphicsOperations>(), GraphicsAPI::Default, 640, 480, -1);
		if (!started_) {
			return;
		}
		model_init();
		model_ = model_load("demo_dart.qmf", nullptr, ErrorType::WARNING);
		if (model_ < 0) {
			return;
		}
		model_page_in_textures(model_);
		const float spacing = model_get_radius(model_) * 2.2f;
		const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(Models))));
		for (int i = 0; i < Models; ++i) {
			const float x = (static_cast<float>(i % side) - static_cast<float>(side) / 2.0f) * spacing;
			const float y = (static_cast<float>(i / side) - static_cast<float>(side) / 2.0f) * spacing;
			positions_.push_back(vm_vec_new(x, y, spacing * static_cast<float>(side) * 1.2f));
		}
		Eye_position = vmd_zero_vector;
		Eye_matrix = vmd_identity_matrix;
		light_reset();
		const vec3d sun_dir = vm_vec_new(0.3f, 0.5f, -0.8f);
		light_add_directional(&sun_dir, -1, false, 1.0f, 1.0f, 1.0f, 1.0f);

		Script_system.Clear();
		L_ = Script_system.GetLuaSession();
		luacpp::convert::pushValue(L_, scripting::api::l_Model.Set(scripting::api::model_h(model_)));
		lua_setglobal(L_, "m");
		lua_newtable(L_);
		for (int i = 0; i < Models; ++i) {
			luacpp::convert::pushValue(L_, scripting::api::l_Vector.Set(positions_[static_cast<size_t>(i)]));
			lua_rawseti(L_, -2, i + 1);
		}
		lua_setglobal(L_, "P");
		const char* code = "local o = ba.createOrientation(0, 0, 0) "
		                   "function frame() for i = 1, #P do gr.drawModel(m, P[i], o) end end";
		defined_ = luaL_dostring(L_, code) == 0;
	}
	~ScriptModelScene()
	{
		Script_system.Clear();
		if (started_) {
			model_free_all();
			gr_close();
		}
		cfile_close();
		os_deinit_registry_stuff();
		fs::current_path(old_cwd_);
		fs::remove_all(root_);
	}
	ScriptModelScene(const ScriptModelScene&) = delete;
	ScriptModelScene& operator=(const ScriptModelScene&) = delete;

	bool ready() const { return started_ && model_ >= 0 && defined_; }
	int model() const { return model_; }
	const std::vector<vec3d>& positions() const { return positions_; }
	void script_frame()
	{
		lua_getglobal(L_, "frame");
		lua_pcall(L_, 0, 0, 0);
	}

  private:
	fs::path root_;
	fs::path old_cwd_;
	bool started_ = false;
	bool defined_ = false;
	int model_ = -1;
	std::vector<vec3d> positions_;
	lua_State* L_ = nullptr;
};

void open_view(int zbuffer)
{
	g3_start_frame(zbuffer);
	g3_set_view_matrix(&Eye_position, &Eye_matrix, View_zoom);
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
}

void close_view()
{
	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
}

void draw_one(int model, const vec3d& pos)
{
	model_clear_instance(model);
	model_render_params params;
	params.set_detail_level_lock(0);
	model_render_immediate(&params, model, &vmd_identity_matrix, &pos, RENDER_PASS_ALL, true);
}

// Each model as the script member draws it: full-screen clip, a frame and the view of its own.
void direct_per_model(const ScriptModelScene& scene)
{
	for (const vec3d& pos : scene.positions()) {
		gr_set_clip(0, 0, gr_screen.max_w, gr_screen.max_h, GR_RESIZE_NONE);
		open_view(1);
		draw_one(scene.model(), pos);
		close_view();
		gr_reset_clip();
	}
}

// All models in one frame with one view.
void direct_one_frame(const ScriptModelScene& scene)
{
	open_view(1);
	for (const vec3d& pos : scene.positions()) {
		draw_one(scene.model(), pos);
	}
	close_view();
}

template <void (*Direct)(const ScriptModelScene&)>
void BM_ScriptDrawModelAgainstDirect(benchmark::State& state)
{
	ScriptModelScene scene;
	if (!scene.ready()) {
		state.SkipWithError("no OpenGL ES context, demo model or script state");
		return;
	}
	using clock = std::chrono::steady_clock;
	double script_seconds = 0.0;
	double direct_seconds = 0.0;
	// One untimed pass of each: shaders and buffers are made on first use.
	scene.script_frame();
	Direct(scene);
	glFinish();
	for (auto _ : state) {
		gr_clear();
		glFinish();
		const auto t0 = clock::now();
		scene.script_frame();
		glFinish();
		const auto t1 = clock::now();
		gr_clear();
		glFinish();
		const auto t2 = clock::now();
		Direct(scene);
		glFinish();
		const auto t3 = clock::now();
		gr_flip(false);
		script_seconds += std::chrono::duration<double>(t1 - t0).count();
		direct_seconds += std::chrono::duration<double>(t3 - t2).count();
	}
	state.counters["script_ms"] = benchmark::Counter(script_seconds * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["direct_ms"] = benchmark::Counter(direct_seconds * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["ratio"] = direct_seconds > 0 ? script_seconds / direct_seconds : 0.0;
	state.SetItemsProcessed(state.iterations() * Models);
}
BENCHMARK_TEMPLATE(BM_ScriptDrawModelAgainstDirect, direct_per_model)
    ->Name("BM_ScriptDrawModelAgainstDirect/per_model_frames")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK_TEMPLATE(BM_ScriptDrawModelAgainstDirect, direct_one_frame)
    ->Name("BM_ScriptDrawModelAgainstDirect/one_frame")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

} // namespace
