// The demo's corvette drawn N times a frame through the engine's model path (render queue, draw
// list, material and uniform set-up, state cache) on the OpenGL ES renderer, against a bare GL ES
// loop that issues the same draws: the same programs, vertex arrays, buffers and textures, and the
// same per-draw uniform data uploaded in one buffer a frame, with none of the engine's bookkeeping. "ratio" is engine time over bare time.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

#include "alloc_counter.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "lighting/lighting.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "osapi/osregistry.h"
#include "render/3d.h"
#include "vantor2/gr_sdl.h"

namespace {

namespace fs = std::filesystem;

// What one engine draw left bound, replayed by the bare loop.
struct recorded_draw {
	GLint program = 0;
	GLint vao = 0;
	GLint vertex_buffer = 0;
	GLint64 vertex_offset = 0;
	GLint vertex_stride = 0;
	GLint element_buffer = 0;
	GLint uniform_buffer = 0;
	GLint64 uniform_offset = 0;
	GLint64 uniform_size = 0;
	// The bytes themselves, not a reference to the engine's buffer, so the bare loop can upload
	// them again from its own. Left empty when the read-back fails, which the benchmark tests
	// before it times anything.
	std::vector<std::uint8_t> uniforms;
	GLint textures[4] = {};
	GLsizei count = 0;
	GLenum index_type = GL_UNSIGNED_SHORT;
	// A byte offset into the element buffer, carried as a pointer because that is how the GL draw
	// call takes it.
	const void* indices = nullptr;
	GLint base_vertex = 0;
};

// Points at a vector that lives for one iteration of the benchmark loop. record_render_model uses
// it unchecked, so it must be set before that function is installed.
std::vector<recorded_draw>* Recording = nullptr;
std::function<void(model_material*, indexed_vertex_source*, vertex_buffer*, size_t)> Engine_render_model;

void record_render_model(model_material* material, indexed_vertex_source* source, vertex_buffer* buffer, size_t texi)
{
	// The draw goes first, since everything queried below is the state it leaves bound.
	Engine_render_model(material, source, buffer, texi);
	recorded_draw d;
	glGetIntegerv(GL_CURRENT_PROGRAM, &d.program);
	glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &d.vao);
	// Only vertex binding point 0 is recorded, and bare_frame rebinds only that one.
	glGetIntegeri_v(GL_VERTEX_BINDING_BUFFER, 0, &d.vertex_buffer);
	glGetInteger64i_v(GL_VERTEX_BINDING_OFFSET, 0, &d.vertex_offset);
	glGetIntegeri_v(GL_VERTEX_BINDING_STRIDE, 0, &d.vertex_stride);
	glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &d.element_buffer);
	// The block type's value doubles as the indexed binding point; bare_frame binds its own buffer
	// at the same index.
	const auto model_block = static_cast<GLuint>(uniform_block_type::ModelData);
	glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, model_block, &d.uniform_buffer);
	glGetInteger64i_v(GL_UNIFORM_BUFFER_START, model_block, &d.uniform_offset);
	glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, model_block, &d.uniform_size);
	// The bare loop uploads the same per-draw data each frame, as any renderer must. The engine's
	// buffer may be mapped for writing only: its range is read through a copy.
	GLint generic = 0;
	// The general uniform binding is separate from the indexed ones. It is saved here and put back
	// after the copy, and the copy itself uses the two copy targets, so the bindings the engine
	// draws with stay as they were.
	glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &generic);
	GLuint copy = 0;
	glGenBuffers(1, &copy);
	glBindBuffer(GL_COPY_WRITE_BUFFER, copy);
	glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(d.uniform_size), nullptr, GL_STREAM_READ);
	glBindBuffer(GL_COPY_READ_BUFFER, static_cast<GLuint>(d.uniform_buffer));
	glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(d.uniform_offset), 0,
	                    static_cast<GLsizeiptr>(d.uniform_size));
	const void* mapped =
	    glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(d.uniform_size), GL_MAP_READ_BIT);
	// When mapping fails the uniforms stay empty, and that is how the failure reaches the
	// benchmark.
	if (mapped != nullptr) {
		const auto* bytes = static_cast<const std::uint8_t*>(mapped);
		d.uniforms.assign(bytes, bytes + d.uniform_size);
		glUnmapBuffer(GL_COPY_WRITE_BUFFER);
	}
	glBindBuffer(GL_COPY_READ_BUFFER, 0);
	glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
	glDeleteBuffers(1, &copy);
	glBindBuffer(GL_UNIFORM_BUFFER, static_cast<GLuint>(generic));
	GLint active = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	// GL reports a texture binding for the active unit only, so each unit is made active in turn
	// and the engine's own choice is restored afterwards.
	for (GLenum unit = 0; unit < 4; ++unit) {
		glActiveTexture(GL_TEXTURE0 + unit);
		glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &d.textures[unit]);
	}
	glActiveTexture(static_cast<GLenum>(active));
	const buffer_data& data = buffer->tex_buf[texi];
	d.count = static_cast<GLsizei>(data.n_verts);
	d.index_type = (data.flags & VB_FLAG_WIDE_INDICES) ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
	// The source's offset and the group's offset add up in bytes: 600 and 36 would start the draw
	// at byte 636. The base vertex below is a sum too, but counted in vertices.
	d.indices = reinterpret_cast<const void*>(source->Index_offset + data.index_offset);
	d.base_vertex = static_cast<GLint>(source->Base_vertex_offset + buffer->vertex_num_offset);
	Recording->push_back(d);
}

// The demo game folder copied aside, the renderer, file system and bitmaps started on it, and the
// corvette loaded with its textures.
class DemoModelScene {
  public:
	// The working directory moves to the copy before the registry, file system and renderer start.
	// If the renderer fails, the rest is skipped and model_ stays -1.
	DemoModelScene()
	{
		// The process id keeps benchmarks running side by side apart; clearing the folder first
		// removes what an earlier process with the same id may have left.
		root_ = fs::temp_directory_path() / ("vt2_gl_model_bench_" + std::to_string(getpid()));
		fs::remove_all(root_);
		fs::copy(VT2_DEMO_DIR, root_, fs::copy_options::recursive);
		old_cwd_ = fs::current_path();
		fs::current_path(root_);
		// The last argument 0 leaves a driver already chosen in the environment in force.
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
		model_ = model_load("demo_warden.qmf", nullptr, ErrorType::WARNING);
		if (model_ >= 0) {
			model_page_in_textures(model_);
		}
	}
	// Models are freed while the renderer is still up, and the old working directory is restored
	// before the copy is deleted.
	~DemoModelScene()
	{
		// Only these two steps depend on the renderer having started; the file system and registry
		// are opened in either case.
		if (started_) {
			model_free_all();
			gr_close();
		}
		cfile_close();
		os_deinit_registry_stuff();
		fs::current_path(old_cwd_);
		fs::remove_all(root_);
	}
	DemoModelScene(const DemoModelScene&) = delete;
	DemoModelScene& operator=(const DemoModelScene&) = delete;

	// Negative both when the renderer did not start and when the model did not load, so callers
	// need one test.
	int model() const { return started_ ? model_ : -1; }

  private:
	fs::path root_;
	fs::path old_cwd_;
	bool started_ = false;
	int model_ = -1;
};

// Copies spread over a grid in front of the eye, all in view.
std::vector<vec3d> grid_positions(int n, float radius)
{
	std::vector<vec3d> out;
	// The smallest square that holds n copies: 50 gives a side of 8, 200 gives 15 and 1000 gives
	// 32. The last rows may stay partly empty.
	const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
	// Neighbours stand 2.2 radii apart, which leaves a gap of 0.2 radius between their bounding
	// spheres.
	const float spacing = radius * 2.2f;
	for (int i = 0; i < n; ++i) {
		const float x = (static_cast<float>(i % side) - static_cast<float>(side) / 2.0f) * spacing;
		const float y = (static_cast<float>(i / side) - static_cast<float>(side) / 2.0f) * spacing;
		// The distance grows with the side to keep the grid in view: at side 8 it is 9.6 spacings
		// away and reaches at most 4 spacings from the centre.
		out.push_back(vm_vec_new(x, y, spacing * static_cast<float>(side) * 1.2f));
	}
	return out;
}

// The 3D frame is open already: its start clears the depth buffer, which is not the model path.
void engine_frame(int model, const std::vector<vec3d>& positions, model_draw_list& list)
{
	// Closes the 3D frame at its end, so each call needs a g3_start_frame of its own before it.
	// The view and projection set here are ended in reverse order.
	const vec3d eye = vmd_zero_vector;
	g3_set_view_matrix(&eye, &vmd_identity_matrix, 0.75f);
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, 1.0f, 100000.0f);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	light_reset();
	const vec3d sun_dir = vm_vec_new(0.3f, 0.5f, -0.8f);
	light_add_directional(&sun_dir, -1, false, 1.0f, 1.0f, 1.0f, 1.0f);
	model_render_params params;
	// The caller keeps one list for all its frames, so it is initialised anew before anything is
	// queued.
	list.init();
	for (const vec3d& pos : positions) {
		model_render_queue(&params, &list, model, &vmd_identity_matrix, &pos);
	}
	list.init_render();
	list.render_all();
	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
}

// Packs the recorded uniforms into one block, uploads it once, then binds everything afresh for
// each draw without checking what is already bound. The caller keeps the block so that its memory
// is reused from frame to frame.
void bare_frame(const std::vector<recorded_draw>& draws, GLuint ubo, std::vector<std::uint8_t>& block)
{
	GLint align = 256;
	glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
	// Rounds a size up to the alignment GL demands of uniform offsets: with 256, a record of 1000
	// bytes takes 1024.
	const auto stride = [align](size_t size) { return (size + static_cast<size_t>(align) - 1) / align * align; };
	block.clear();
	for (const recorded_draw& d : draws) {
		block.resize(block.size() + stride(d.uniforms.size()));
		// The record goes to the start of the stretch just added; the padding after it stays zero
		// from the resize.
		std::memcpy(block.data() + block.size() - stride(d.uniforms.size()), d.uniforms.data(), d.uniforms.size());
	}
	glBindBuffer(GL_UNIFORM_BUFFER, ubo);
	glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(block.size()), block.data(), GL_STREAM_DRAW);
	// Walks the block by the same strides and in the same order as the packing loop; the two must
	// change together.
	size_t offset = 0;
	for (const recorded_draw& d : draws) {
		glUseProgram(static_cast<GLuint>(d.program));
		// The vertex array comes before the vertex and element buffers, because both of those
		// bindings are stored in it.
		glBindVertexArray(static_cast<GLuint>(d.vao));
		glBindVertexBuffer(0, static_cast<GLuint>(d.vertex_buffer), static_cast<GLintptr>(d.vertex_offset),
		                   d.vertex_stride);
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(d.element_buffer));
		glBindBufferRange(GL_UNIFORM_BUFFER, static_cast<GLuint>(uniform_block_type::ModelData), ubo,
		                  static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(d.uniforms.size()));
		offset += stride(d.uniforms.size());
		for (GLenum unit = 0; unit < 4; ++unit) {
			glActiveTexture(GL_TEXTURE0 + unit);
			glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(d.textures[unit]));
		}
		glDrawElementsBaseVertex(GL_TRIANGLES, d.count, d.index_type, d.indices, d.base_vertex);
	}
}

// The engine's cache must not believe in bindings the bare loop changed behind it.
void forget_bare_bindings()
{
	glUseProgram(0);
	glBindBuffer(GL_UNIFORM_BUFFER, 0);
	opengl_shader_set_current(nullptr);
	// Going through 0 first makes the second call a real bind even if the cache still holds GL_vao
	// as current.
	GL_state.BindVertexArray(0);
	GL_state.BindVertexArray(GL_vao);
	GL_state.Array.BindUniformBuffer(0);
	// Textures go the other way round: GL is set back to what the cache believes, unit by unit,
	// and then to the cached active unit.
	for (GLuint unit = 0; unit < 4; ++unit) {
		glActiveTexture(GL_TEXTURE0 + unit);
		glBindTexture(GL_TEXTURE_2D_ARRAY, GL_state.Texture.GetBound(unit));
	}
	glActiveTexture(GL_TEXTURE0 + GL_state.Texture.GetActiveUnit());
}

// Each iteration draws the scene three times: an untimed engine frame that records the draws, a
// timed engine frame, and a timed replay of the recording.
void BM_GlDemoModelPathAgainstBareLoop(benchmark::State& state)
{
	DemoModelScene scene;
	if (scene.model() < 0) {
		state.SkipWithError("no OpenGL ES context or no demo model");
		return;
	}
	const auto n = static_cast<int>(state.range(0));
	const std::vector<vec3d> positions = grid_positions(n, model_get_radius(scene.model()));
	model_draw_list list;
	using clock = std::chrono::steady_clock;
	double engine_seconds = 0.0;
	double bare_seconds = 0.0;
	double submit_seconds = 0.0;
	double bare_submit_seconds = 0.0;
	std::size_t engine_allocations = 0;
	size_t draws = 0;
	GLuint bare_ubo = 0;
	glGenBuffers(1, &bare_ubo);
	std::vector<std::uint8_t> block;
	for (auto _ : state) {
		std::vector<recorded_draw> recorded;
		Recording = &recorded;
		Engine_render_model = gr_screen.gf_render_model;
		// One untimed frame records what the engine bound for each draw; the timed one runs plain.
		gr_screen.gf_render_model = record_render_model;
		g3_start_frame(1);
		engine_frame(scene.model(), positions, list);
		// The plain function is back before the timed frame, so the state queries and buffer
		// copies of the recording cost it nothing.
		gr_screen.gf_render_model = Engine_render_model;
		const bool read_back = std::all_of(recorded.begin(), recorded.end(),
		                                   [](const recorded_draw& d) { return !d.uniforms.empty(); });
		if (!read_back) {
			state.SkipWithError("the engine's per-draw uniform data could not be read back");
			// Leaves by break, not return, so that the clean-up after the loop still runs.
			break;
		}
		// Both draw into a frame cleared in colour and depth; the clears are not timed.
		gr_clear();
		g3_start_frame(1);
		// Waits for the recording frame and the clears, so that their GPU work does not run into
		// the timed part.
		glFinish();
		const auto t0 = clock::now();
		const std::size_t allocations_before = bench_allocation_count();
		engine_frame(scene.model(), positions, list);
		// Up to here the time is that of issuing the frame; t1, taken after glFinish, adds the
		// wait for the GPU. The allocation count stops here as well.
		const auto tq = clock::now();
		engine_allocations += bench_allocation_count() - allocations_before;
		glFinish();
		const auto t1 = clock::now();
		submit_seconds += std::chrono::duration<double>(tq - t0).count();
		gr_clear();
		// The replay opens no 3D frame, so the depth buffer is cleared by hand.
		gr_zbuffer_clear(1);
		glFinish();
		const auto t2 = clock::now();
		bare_frame(recorded, bare_ubo, block);
		const auto tb = clock::now();
		glFinish();
		const auto t3 = clock::now();
		// Must come before gr_flip, the next call that goes through the engine and its cache.
		forget_bare_bindings();
		gr_flip(false);
		engine_seconds += std::chrono::duration<double>(t1 - t0).count();
		bare_seconds += std::chrono::duration<double>(t3 - t2).count();
		bare_submit_seconds += std::chrono::duration<double>(tb - t2).count();
		draws = recorded.size();
	}
	Recording = nullptr;
	glDeleteBuffers(1, &bare_ubo);
	state.counters["draws"] = static_cast<double>(draws);
	// The sums are divided by the number of iterations when reported, which gives the mean for one
	// frame.
	state.counters["engine_ms"] = benchmark::Counter(engine_seconds * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["engine_submit_ms"] = benchmark::Counter(submit_seconds * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["bare_submit_ms"] =
	    benchmark::Counter(bare_submit_seconds * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["bare_ms"] = benchmark::Counter(bare_seconds * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["engine_allocs"] =
	    benchmark::Counter(static_cast<double>(engine_allocations), benchmark::Counter::kAvgIterations);
	// A ratio of the totals, so it needs no averaging: 60 ms against 40 ms in sum gives 1.5.
	state.counters["ratio"] = bare_seconds > 0 ? engine_seconds / bare_seconds : 0.0;
}
// The count is fixed because the library's own time covers the recording frame and the clears too;
// the counters hold the times to compare.
BENCHMARK(BM_GlDemoModelPathAgainstBareLoop)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
