// A frame of script drawing on the OpenGL ES renderer: 1000 lines and 200 wrapped strings drawn
// through the Graphics library from Lua, against the same draws made by C++ straight to the 2D layer.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cfile/cfile.h"
#include "gl_bench_renderer.h"
#include "graphics/2d.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "parse/parselo.h"
#include "scripting/scripting.h"

#include <lua.hpp>

namespace fs = std::filesystem;

namespace {

// The native loops and the item counts use these two constants, but the Lua chunks spell their
// bounds out as 999 and 199. Change both together, or the two sides stop drawing the same amount.
constexpr int Lines = 1000;
constexpr int Strings = 200;
const char* const Text = "Alpha wing, form on my wing and stand by for the jump to the next node";

// The renderer, a 10-pixel bitmap font read from a temporary game folder, and the script state.
class DrawingFrame {
  public:
	DrawingFrame()
	{
		std::random_device rd;
		base_ = fs::temp_directory_path() / ("vt2-bench-scriptgr-" + std::to_string(rd()));
		fs::create_directories(base_ / "data/fonts");
		graphicstest::qf_file f;
		f.first_ascii = 32;
		f.h = 10;
		// 95 glyphs from code 32 reach code 126, the printable ASCII range, so no character of
		// Text lacks a glyph. The widths vary with c % 3, so wrapping has to measure the
		// characters.
		for (int c = 0; c < 95; ++c) {
			f.glyphs.push_back(graphicstest::solid(6 + c % 3, 5 + c % 3, f.h));
		}
		const std::string bytes = f.bytes();
		FILE* fp = fopen((base_ / "data/fonts/bench.qf").c_str(), "wb");
		fwrite(bytes.data(), 1, bytes.size(), fp);
		fclose(fp);
		// The old working directory is kept for the destructor. The move comes before cfile_init
		// and the font load, so "bench.qf" can be given as a bare name and found under the
		// temporary data/fonts.
		prev_ = fs::current_path();
		fs::current_path(base_);
		cfile_init(nullptr);
		if (renderer_.started()) {
			auto loaded = font::FontManager::loadQFNTFont("bench.qf");
			if (loaded.first != nullptr) {
				loaded.first->computeFontMetrics();
				font::set_font(loaded.second);
				// Script drawing takes its font from this index and native drawing from set_font,
				// so both must name the same font for the wrapping to match.
				gr_lua_screen.current_font_index = loaded.second;
				font_ = true;
			}
		}
		Script_system.Clear();
		L_ = Script_system.GetLuaSession();
		color white;
		gr_init_alphacolor(&white, 255, 255, 255, 255);
		gr_set_color_fast(&white);
	}
	// Teardown runs against the order of setup. The working directory has to leave the temporary
	// folder before that folder is removed, and renderer_, being a member, is destroyed only after
	// this body, so the fonts are closed while it still exists.
	~DrawingFrame()
	{
		Script_system.Clear();
		font::FontManager::close();
		cfile_close();
		fs::current_path(prev_);
		fs::remove_all(base_);
	}
	DrawingFrame(const DrawingFrame&) = delete;
	DrawingFrame& operator=(const DrawingFrame&) = delete;

	bool ready() const { return renderer_.started() && font_ && L_ != nullptr; }
	// Makes the chunk the global function "frame".
	bool define(const std::string& body)
	{
		// Compiling the body into a global function here keeps parsing out of the timed loop,
		// which then pays only for the call.
		const std::string code = "function frame() " + body + " end";
		return luaL_dostring(L_, code.c_str()) == 0;
	}
	void call_frame()
	{
		// No results are asked for, so the count returned by the string chunk is dropped and a
		// successful call leaves the stack as it was.
		lua_getglobal(L_, "frame");
		lua_pcall(L_, 0, 0, 0);
	}

  private:
	BenchRenderer renderer_;
	fs::path base_, prev_;
	bool font_ = false;
	lua_State* L_ = nullptr;
};

// Every iteration ends with the GPU done, so both sides pay for the same pixels.
void BM_ScriptDrawLines(benchmark::State& state)
{
	DrawingFrame frame;
	// i % 640 sweeps the start across the top edge while the end runs the other way along the
	// bottom: i = 0 gives (0,0) to (639,479), i = 639 gives (639,0) to (0,479), and i = 640 starts
	// over.
	if (!frame.ready() || !frame.define("for i = 0, 999 do gr.drawLine(i % 640, 0, 639 - i % 640, 479) end")) {
		state.SkipWithError("no renderer");
		return;
	}
	for (auto _ : state) {
		frame.call_frame();
		glFinish();
	}
	state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BM_ScriptDrawLines)->Unit(benchmark::kMillisecond);

void BM_NativeDrawLines(benchmark::State& state)
{
	DrawingFrame frame;
	if (!frame.ready()) {
		state.SkipWithError("no renderer");
		return;
	}
	for (auto _ : state) {
		for (int i = 0; i < Lines; ++i) {
			gr_line(i % 640, 0, 639 - i % 640, 479, GR_RESIZE_NONE);
		}
		glFinish();
	}
	state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BM_NativeDrawLines)->Unit(benchmark::kMillisecond);

void BM_ScriptDrawWrappedStrings(benchmark::State& state)
{
	DrawingFrame frame;
	// Each box is 300 wide and 40 high. As i goes from 0 to 11, y steps from 0 to 440 and x
	// alternates between 0 and 320; i = 12 returns to the first box, so the 200 strings share 12
	// places.
	if (!frame.ready() ||
	    !frame.define(std::string("local n = 0 for i = 0, 199 do local y = (i % 12) * 40 "
	                              "n = n + gr.drawString('") +
	                  Text + "', (i % 2) * 320, y, (i % 2) * 320 + 300, y + 40) end return n")) {
		state.SkipWithError("no renderer");
		return;
	}
	for (auto _ : state) {
		frame.call_frame();
		glFinish();
	}
	state.SetItemsProcessed(state.iterations() * Strings);
}
BENCHMARK(BM_ScriptDrawWrappedStrings)->Unit(benchmark::kMillisecond);

// The same wrapping, line cap and drawing, written against the 2D layer.
void BM_NativeDrawWrappedStrings(benchmark::State& state)
{
	DrawingFrame frame;
	if (!frame.ready()) {
		state.SkipWithError("no renderer");
		return;
	}
	for (auto _ : state) {
		int lines = 0;
		for (int i = 0; i < Strings; ++i) {
			const int x = (i % 2) * 320;
			int y = (i % 12) * 40;
			const int line_h = gr_get_font_height();
			const auto ranges = str_wrap_to_width(Text, 300, false);
			// Only whole lines that fit the 40-pixel box are drawn: a line height of 10 allows 4,
			// and a shorter text is limited by its own number of ranges.
			const size_t fit = std::min(ranges.size(), static_cast<size_t>(40 / line_h));
			for (size_t r = 0; r < fit; ++r) {
				// A range is a start offset and a length into Text, so each line is drawn in place
				// without copying a substring.
				gr_string(x, y, Text + ranges[r].first, GR_RESIZE_NONE, 1.0f, ranges[r].second);
				y += line_h;
				++lines;
			}
		}
		benchmark::DoNotOptimize(lines);
		glFinish();
	}
	state.SetItemsProcessed(state.iterations() * Strings);
}
BENCHMARK(BM_NativeDrawWrappedStrings)->Unit(benchmark::kMillisecond);

} // namespace
