// A script's capture of a 1024x768 render target as a PNG data text (gr.screenToBlob: read back,
// encode, Base64) against libpng writing the same pixels to memory at the same settings.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <png.h>

#include <vector>

#include "bmpman/bmpman.h"
#include "gl_bench_renderer.h"
#include "graphics/2d.h"
#include "scripting/scripting.h"

#include <lua.hpp>

namespace {

// Times a script's screen capture to PNG text against libpng encoding the same picture. BlobTarget
// starts a renderer, draws a fixed pattern into an offscreen target, leaves that target current
// and opens a fresh script session; both benchmarks must check ready before using it. One then
// calls the script function in a loop, while the other reads the pixels once and repeats only the
// encoding.
constexpr int W = 1024;
constexpr int H = 768;

// A target with a picture on it (a gradient under a few rectangles) so the encoder has real work.
class BlobTarget {
  public:
	// Each failed step returns early and leaves L_ null, which is how ready learns of it.
	BlobTarget()
	{
		if (!renderer_.started()) {
			return;
		}
		target_ = bm_make_render_target(W, H, BMP_RT_DYNAMIC | BMP_RT_DEPTH);
		if (target_ < 0 || !bm_set_render_target(target_, 0)) {
			return;
		}
		gr_clear();
		color c;
		for (int y = 0; y < H; y += 8) {
			// Bands 8 lines high; the line at y = 8 gets (8, 24, 247), and the colours repeat
			// every 256 lines.
			gr_init_alphacolor(&c, y % 256, (y * 3) % 256, 255 - y % 256, 255);
			gr_set_color_fast(&c);
			gr_rect(0, y, W, 8, GR_RESIZE_NONE);
		}
		for (int i = 0; i < 20; ++i) {
			gr_init_alphacolor(&c, 255, 255, (i * 40) % 256, 255);
			gr_set_color_fast(&c);
			gr_rect(i * 45, i * 30, 60, 40, GR_RESIZE_NONE);
		}
		// Waits for the drawing to finish, so it does not run into the first timed capture.
		glFinish();
		Script_system.Clear();
		L_ = Script_system.GetLuaSession();
	}
	~BlobTarget()
	{
		Script_system.Clear();
		if (target_ >= 0) {
			// The target is switched away from before it is released. renderer_ is destroyed only
			// after this body, so the graphics calls here still have a context.
			bm_set_render_target(-1, -1);
			bm_release(target_, 1);
		}
	}
	BlobTarget(const BlobTarget&) = delete;
	BlobTarget& operator=(const BlobTarget&) = delete;

	// The size check confirms that the target is the current screen, with the dimensions pixels
	// relies on.
	bool ready() const { return L_ != nullptr && gr_screen.max_w == W && gr_screen.max_h == H; }
	lua_State* lua() const { return L_; }
	std::vector<unsigned char> pixels() const
	{
		std::vector<unsigned char> rgba(static_cast<size_t>(W) * H * 4);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		return rgba;
	}

  private:
	BenchRenderer renderer_;
	int target_ = -1;
	lua_State* L_ = nullptr;
};

void BM_ScriptScreenToBlob(benchmark::State& state)
{
	BlobTarget target;
	if (!target.ready() || luaL_dostring(target.lua(), "function frame() return gr.screenToBlob() end") != 0) {
		state.SkipWithError("no renderer");
		return;
	}
	lua_State* L = target.lua();
	size_t length = 0;
	for (auto _ : state) {
		lua_getglobal(L, "frame");
		lua_pcall(L, 0, 1, 0);
		// The length of the Base64 text, which takes 4 characters for every 3 bytes, so this
		// counter is not directly comparable with the libpng one.
		length = lua_objlen(L, -1);
		lua_pop(L, 1);
	}
	state.counters["bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_ScriptScreenToBlob)->Unit(benchmark::kMillisecond);

void append(png_structp png, png_bytep data, png_size_t n)
{
	auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
	out->insert(out->end(), data, data + n);
}
// Memory needs no flushing, but a null pointer would make libpng use its default flush, which
// treats the io pointer as a FILE.
void flush_none(png_structp) {}

// The pixels are read once, outside the loop: the anchor is the encoder alone.
void BM_LibpngWriteSamePixels(benchmark::State& state)
{
	BlobTarget target;
	if (!target.ready()) {
		state.SkipWithError("no renderer");
		return;
	}
	const std::vector<unsigned char> rgba = target.pixels();
	std::vector<png_bytep> rows(H);
	for (int y = 0; y < H; ++y) {
		rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<size_t>(H - 1 - y) * W * 4);
	}
	std::vector<unsigned char> out;
	for (auto _ : state) {
		// Clearing keeps the capacity, so later iterations do not pay for growing the buffer
		// again.
		out.clear();
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		png_set_write_fn(png, &out, append, flush_none);
		png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
		             PNG_FILTER_TYPE_DEFAULT);
		png_set_rows(png, info, rows.data());
		png_set_compression_level(png, 6);
		png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
		png_destroy_write_struct(&png, &info);
		benchmark::DoNotOptimize(out.data());
	}
	state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_LibpngWriteSamePixels)->Unit(benchmark::kMillisecond);

} // namespace
