// The OpenGL ES renderer on SDL's offscreen driver: a frame of models against a bare GL loop
// drawing the same triangles with the same program, and texture uploads with their pixel
// conversions.

#include <benchmark/benchmark.h>

#include "gl_bench_renderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/uniforms.h"
#include "graphics/util/UniformBuffer.h"
#include "osapi/osregistry.h"
#include "vantor2/gr_sdl.h"

namespace {

constexpr int MODELS = 100;
// Three indices a triangle make 3000 a model, which fits the 16-bit indices used below.
constexpr int TRIANGLES = 1000;

// Tightly packed floats, 32 bytes in all: the normal starts at byte 12 and the texture coordinate
// at 24. Those offsets are written out as numbers below, so a change here must be made there too.
struct vert {
	float pos[3];
	float normal[3];
	float uv[2];
};

// The same triangles for both sides: source and buffer are what the renderer draws from, vao is
// what the bare loop binds.
struct model_geometry {
	indexed_vertex_source source;
	vertex_buffer buffer;
	GLuint vao = 0;
};

// A strip of small triangles across the view, different for every model.
std::vector<vert> triangles(int model)
{
	std::vector<vert> out;
	for (int t = 0; t < TRIANGLES; ++t) {
		// Fifty columns by twenty rows, with the model number shifting the row and wrapping at 20.
		// Triangle 120 of model 3 is in column 20 and row (2 + 3) % 20 = 5, so x is -0.18 and y is
		// -0.45. All corners stay between -0.9 and 0.9, which suits the identity matrices used for
		// drawing.
		const float x = -0.9f + 1.8f * static_cast<float>(t % 50) / 50.0f;
		const float y = -0.9f + 1.8f * static_cast<float>((t / 50 + model) % 20) / 20.0f;
		out.push_back({{x, y, 0}, {0, 0, 1}, {0, 0}});
		out.push_back({{x + 0.03f, y, 0}, {0, 0, 1}, {1, 0}});
		out.push_back({{x, y + 0.05f, 0}, {0, 0, 1}, {0, 1}});
	}
	return out;
}

matrix4 identity()
{
	matrix4 m{};
	// Elements 0, 5, 10 and 15 are the diagonal; the rest are zero from the initialiser.
	m.a1d[0] = m.a1d[5] = m.a1d[10] = m.a1d[15] = 1.0f;
	return m;
}

void BM_GlFrameOfModelsAgainstBareLoop(benchmark::State& state)
{
	// Declared first, so it is destroyed last, after the GL objects deleted at the end of the
	// function.
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	std::vector<model_geometry> models(MODELS);
	// No vertex is shared, so the indices simply count from 0 to 2999 and one list serves every
	// model.
	std::vector<std::uint16_t> indices(TRIANGLES * 3);
	for (size_t i = 0; i < indices.size(); ++i) {
		indices[i] = static_cast<std::uint16_t>(i);
	}
	for (int m = 0; m < MODELS; ++m) {
		auto& g = models[static_cast<size_t>(m)];
		const auto verts = triangles(m);
		g.source.Vbuffer_handle = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
		g.source.Ibuffer_handle = gr_create_buffer(BufferType::Index, BufferUsageHint::Static);
		gr_screen.gf_update_buffer_data(g.source.Vbuffer_handle, verts.size() * sizeof(vert), verts.data());
		gr_screen.gf_update_buffer_data(g.source.Ibuffer_handle, indices.size() * 2, indices.data());
		g.buffer.layout.add_vertex_component(vertex_format_data::POSITION3, sizeof(vert), 0);
		g.buffer.layout.add_vertex_component(vertex_format_data::NORMAL, sizeof(vert), 12);
		g.buffer.layout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(vert), 24);
		// The renderer also takes the indices as a group on the CPU side; this is group 0, the one
		// the draw call below names.
		buffer_data group(indices.size());
		for (size_t i = 0; i < indices.size(); ++i) {
			group.assign(i, indices[i]);
		}
		g.buffer.tex_buf.push_back(std::move(group));
		// The anchor's own buffers and vertex array hold the same triangles.
		glGenVertexArrays(1, &g.vao);
	}
	// Two buffers a model, side by side: model 3 has its vertices in 6 and its indices in 7.
	std::vector<GLuint> bare_buffers(MODELS * 2);
	glGenBuffers(static_cast<GLsizei>(bare_buffers.size()), bare_buffers.data());
	for (int m = 0; m < MODELS; ++m) {
		const auto verts = triangles(m);
		// The vertex array is bound first, since the attribute pointers and the element buffer set
		// below are recorded in it.
		glBindVertexArray(models[static_cast<size_t>(m)].vao);
		glBindBuffer(GL_ARRAY_BUFFER, bare_buffers[static_cast<size_t>(m) * 2]);
		glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(vert)), verts.data(), GL_STATIC_DRAW);
		glEnableVertexAttribArray(0);
		glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(vert), nullptr);
		// The normal goes to attribute 3 and the texture coordinate to attribute 2. These numbers
		// must match the inputs of the renderer's model program, which the bare loop borrows.
		glEnableVertexAttribArray(3);
		glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(vert), reinterpret_cast<const void*>(12));
		glEnableVertexAttribArray(2);
		glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(vert), reinterpret_cast<const void*>(24));
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bare_buffers[static_cast<size_t>(m) * 2 + 1]);
		glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
	}
	// Unbound so that later element buffer binds cannot change the last model's vertex array.
	glBindVertexArray(0);

	// One material for all models, without blending, depth or culling. The bare loop sets none of
	// these itself and runs with what the renderer's draws left in force, so the renderer has to
	// draw first.
	model_material mat;
	mat.set_lighting(true);
	mat.set_blend_mode(ALPHA_BLEND_NONE);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);
	// The anchor draws with the renderer's own model program, so the ratio is the renderer's cost
	// around the same GPU work.
	const int handle = gr_opengl_maybe_create_shader(SDR_TYPE_MODEL, mat.get_shader_flags());
	const GLuint program = GL_shader[static_cast<size_t>(handle)].program->getShaderHandle();
	// Each record is padded to the offset alignment GL demands, as glBindBufferRange refuses other
	// offsets.
	const size_t stride = graphics::util::alignSize(sizeof(graphics::model_uniform_data),
	                                                static_cast<size_t>(GL_state.Constants.GetUniformBufferOffsetAlignment()));
	std::vector<ubyte> records(stride * MODELS);
	GLuint bare_ubo = 0;
	glGenBuffers(1, &bare_ubo);
	double engine_seconds = 0, bare_seconds = 0;
	using clock = std::chrono::steady_clock;
	for (auto _ : state) {
		const auto t0 = clock::now();
		auto uniforms = gr_get_uniform_buffer(uniform_block_type::ModelData, MODELS, sizeof(graphics::model_uniform_data));
		for (int m = 0; m < MODELS; ++m) {
			auto* data = uniforms.aligner().addTypedElement<graphics::model_uniform_data>();
			*data = {};
			data->effect_num = -1;
			data->modelViewMatrix = data->modelMatrix = data->viewMatrix = data->projMatrix = data->textureMatrix =
			    identity();
			data->color = {{0.8f, 0.2f, 0.2f, 1.0f}};
			data->n_lights = 1;
			data->lights[0].position = {{0, 0, 1, 0}};
			data->lights[0].diffuse_color = {{{1, 1, 1}}};
			// The runtime flags come from the material the draws use, so the uniform data and the
			// material agree.
			data->flags = static_cast<int>(mat.get_shader_runtime_flags());
		}
		// Keeps a copy of the finished records, so that the bare loop uploads the same bytes the
		// renderer does.
		for (int m = 0; m < MODELS; ++m) {
			memcpy(records.data() + stride * static_cast<size_t>(m),
			       uniforms.aligner().getElement(static_cast<size_t>(m)), sizeof(graphics::model_uniform_data));
		}
		uniforms.submitData();
		for (int m = 0; m < MODELS; ++m) {
			// Each model is pointed at its own element of the one submitted buffer, just before
			// its draw.
			gr_bind_uniform_buffer(uniform_block_type::ModelData, uniforms.getAlignerElementOffset(static_cast<size_t>(m)),
			                       sizeof(graphics::model_uniform_data), uniforms.bufferHandle());
			auto& g = models[static_cast<size_t>(m)];
			gr_screen.gf_render_model(&mat, &g.source, &g.buffer, 0);
		}
		// Waits for the GPU so that the drawing itself is counted. The time taken next ends the
		// renderer's part and starts the bare one at once, so anything put between the two parts
		// is charged to the bare loop.
		glFinish();
		const auto t1 = clock::now();
		// The anchor works behind the renderer: leave no shader current in its books first.
		opengl_shader_set_current(nullptr);
		// One program and one upload serve all models; only the uniform range and the vertex array
		// change between draws.
		glUseProgram(program);
		glBindBuffer(GL_UNIFORM_BUFFER, bare_ubo);
		glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(records.size()), records.data(), GL_STREAM_DRAW);
		for (int m = 0; m < MODELS; ++m) {
			glBindBufferRange(GL_UNIFORM_BUFFER, static_cast<GLuint>(uniform_block_type::ModelData), bare_ubo,
			                  static_cast<GLintptr>(stride * static_cast<size_t>(m)),
			                  sizeof(graphics::model_uniform_data));
			glBindVertexArray(models[static_cast<size_t>(m)].vao);
			// The null pointer means offset 0 in the element buffer held by the bound vertex
			// array.
			glDrawElements(GL_TRIANGLES, TRIANGLES * 3, GL_UNSIGNED_SHORT, nullptr);
		}
		glFinish();
		glBindVertexArray(GL_vao);
		glUseProgram(0);
		const auto t2 = clock::now();
		// The renderer's cache must not believe in bindings it no longer has.
		GL_state.BindVertexArray(0);
		// The bind to 0 before this one makes the cache issue a real bind here, even if it still
		// held GL_vao as current.
		GL_state.BindVertexArray(GL_vao);
		GL_state.Array.BindUniformBuffer(0);
		glBindBuffer(GL_UNIFORM_BUFFER, 0);
		// The flip comes after the last clock reading and counts for neither side.
		gr_flip(false);
		engine_seconds += std::chrono::duration<double>(t1 - t0).count();
		bare_seconds += std::chrono::duration<double>(t2 - t1).count();
	}
	state.counters["engine_ms"] = benchmark::Counter(engine_seconds * 1000.0, benchmark::Counter::kAvgIterations);
	state.counters["bare_ms"] = benchmark::Counter(bare_seconds * 1000.0, benchmark::Counter::kAvgIterations);
	// Taken from the totals over all iterations; above 1 the renderer is slower than the bare
	// loop.
	state.counters["ratio"] = bare_seconds > 0 ? engine_seconds / bare_seconds : 0.0;
	// Deleted by hand while the context is still open, since the renderer closes it when the
	// function returns.
	glDeleteBuffers(1, &bare_ubo);
	glDeleteBuffers(static_cast<GLsizei>(bare_buffers.size()), bare_buffers.data());
	for (auto& g : models) {
		glDeleteVertexArrays(1, &g.vao);
		gr_screen.gf_delete_buffer(g.source.Vbuffer_handle);
		gr_screen.gf_delete_buffer(g.source.Ibuffer_handle);
	}
}
BENCHMARK(BM_GlFrameOfModelsAgainstBareLoop)->Unit(benchmark::kMillisecond)->Iterations(60);

// Pixels along one edge: a picture is 4 MiB at four bytes a pixel and 3 MiB at three.
constexpr int SIDE = 1024;

void BM_GlTextureUpload(benchmark::State& state)
{
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	// Bytes a pixel in the source, 4 or 3; it picks the format and type below.
	const int bytes = static_cast<int>(state.range(0));
	std::vector<std::uint8_t> pixels(static_cast<size_t>(SIDE) * SIDE * static_cast<size_t>(bytes), 0x7F);
	GLuint texture = 0;
	glGenTextures(1, &texture);
	// Bound through the renderer's cache and not by a plain GL call, so that the cache knows which
	// texture is on unit 0.
	GL_state.Texture.Enable(0, GL_TEXTURE_2D_ARRAY, texture);
	// The storage is RGBA with one level and one layer for both source formats, and each iteration
	// overwrites that same layer.
	glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_RGBA8, SIDE, SIDE, 1);
	const GLenum format = bytes == 4 ? GL_BGRA_EXT : GL_BGR_EXT;
	const GLenum type = bytes == 4 ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE;
	for (auto _ : state) {
		opengl_tex_sub_image_3d(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, SIDE, SIDE, 1, format, type, pixels.data());
		// Without the wait, only handing over the upload would be timed.
		glFinish();
	}
	// Counts source bytes, so the rate of the three-byte case is based on 3 MiB an upload.
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
	// The cache lets go of the texture before GL does, because GL may hand the same name out
	// again.
	GL_state.Texture.Delete(texture);
	glDeleteTextures(1, &texture);
}
BENCHMARK(BM_GlTextureUpload)->Arg(4)->Arg(3)->Unit(benchmark::kMillisecond);

// Runs the two conversions on plain memory, with no renderer or context, which shows their share
// of the upload cost.
void BM_GlPixelConversion(benchmark::State& state)
{
	const bool with_alpha = state.range(0) == 4;
	const size_t count = static_cast<size_t>(SIDE) * SIDE;
	// The output has four bytes a pixel in both cases; only the input size varies.
	std::vector<std::uint8_t> src(count * (with_alpha ? 4 : 3), 0x55), dst(count * 4);
	for (auto _ : state) {
		if (with_alpha) {
			opengl_convert_BGRA8888_to_RGBA8888(src.data(), dst.data(), count);
		} else {
			opengl_convert_BGR_to_RGBA(src.data(), dst.data(), count);
		}
		// Keeps the compiler from dropping the conversion because its output is not read.
		benchmark::DoNotOptimize(dst.data());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_GlPixelConversion)->Arg(4)->Arg(3);

} // namespace
