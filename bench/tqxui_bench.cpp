// A frame of a 200-element document drawn through the document UI against the engine's own 2D
// draws of the same quads and glyphs, both on the offscreen OpenGL ES renderer.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/gl_bench_renderer.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/render.h"
#include "libs/rocket/Rocket/Core.h"
#include "mod_table/mod_table.h"
#include "scripting/scripting.h"
#include "tqxui/tqxui.h"

namespace {

namespace fs = std::filesystem;
namespace RC = Rocket::Core;

// Both benchmarks loop over this count, which keeps their workloads equal.
constexpr int Elements = 200;

// Labels run from "Item 0" to "Item 199", 6 to 8 characters each. Over 200 elements that is 60 +
// 630 + 800 = 1490 characters, spaces included, and so 1490 glyph quads a frame in the engine
// version.
std::string label(int i)
{
	return "Item " + std::to_string(i);
}

// A temporary game folder with one font and the document, the runtime started over it.
class DocumentScope {
  public:
	DocumentScope()
	{
		old_cwd_ = fs::current_path();
		path_ = fs::temp_directory_path() / ("vt2_tqxui_bench_" + std::to_string(::getpid()));
		fs::create_directories(path_ / "data/interface");
		fs::create_directories(path_ / "data/fonts");
		// The folder name holds only the process id, so a leftover folder with the same id may
		// already contain the font; overwriting lets the copy succeed.
		fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", path_ / "data/fonts/DejaVuSans.ttf",
		              fs::copy_options::overwrite_existing);
		std::string rml = "<rml><head><style>body { font-family: DejaVu Sans; font-size: 12px; color: #ffffff; } "
		                  "div { display: inline-block; width: 60px; height: 16px; margin: 1px; "
		                  "background-color: #204060; }</style></head><body>";
		for (int i = 0; i < Elements; ++i) {
			rml += "<div>" + label(i) + "</div>";
		}
		rml += "</body></rml>";
		std::ofstream(path_ / "data/interface/bench.rml") << rml;
		fs::current_path(path_);
		cfile_init(nullptr);
		// The old text mode is kept for the destructor, and the new one is set before the UI
		// starts.
		saved_unicode_ = Unicode_text_mode;
		Unicode_text_mode = true;
		Script_system.Clear();
		tqxui::initialize();
	}
	~DocumentScope()
	{
		// The UI's scripting side is shut down before the script state is cleared, and the UI
		// itself after that, while the file system is still open.
		tqxui::shutdown_scripting();
		Script_system.Clear();
		tqxui::shutdown();
		Unicode_text_mode = saved_unicode_;
		cfile_close();
		fs::current_path(old_cwd_);
		fs::remove_all(path_);
	}

  private:
	fs::path old_cwd_;
	fs::path path_;
	bool saved_unicode_ = false;
};

void BM_TqxuiDocumentFrame(benchmark::State& state)
{
	// Declared before the scope, so it is destroyed after it and the UI shuts down while the
	// renderer still exists.
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no renderer");
		return;
	}
	DocumentScope scope;
	RC::Context* context = RC::CreateContext("bench", RC::Vector2i(640, 480));
	// A null context also yields a null document, so one check covers both failures.
	RC::ElementDocument* doc = context ? context->LoadDocument("data/interface/bench.rml") : nullptr;
	if (doc == nullptr) {
		state.SkipWithError("document did not load");
		return;
	}
	doc->Show();
	for (auto _ : state) {
		gr_clear();
		context->Update();
		context->Render();
		// Waiting for the GL commands to finish puts the drawing itself into the measured time,
		// not just its submission.
		glFinish();
	}
}
BENCHMARK(BM_TqxuiDocumentFrame)->Unit(benchmark::kMicrosecond);

// The same 200 backgrounds and one glyph-sized textured quad per character of each label.
void BM_Engine2DSameQuadsAndGlyphs(benchmark::State& state)
{
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no renderer");
		return;
	}
	// Every texel is 0xFF, so it makes no difference which part of the atlas a glyph samples.
	std::vector<uint8_t> pixels(128 * 128, 0xFF);
	const int atlas = bm_create(8, 128, 128, pixels.data(), BMP_AABITMAP);
	color background, text;
	gr_init_alphacolor(&background, 0x20, 0x40, 0x60, 255);
	gr_init_alphacolor(&text, 255, 255, 255, 255);
	for (auto _ : state) {
		gr_clear();
		for (int i = 0; i < Elements; ++i) {
			// The steps are the document's box plus its 1 pixel margins: 60 + 2 across and 16 + 2
			// down. Element 199 lands at x = 558, y = 342.
			const int x = (i % 10) * 62, y = (i / 10) * 18;
			gr_set_color_fast(&background);
			gr_rect(x, y, 60, 16, GR_RESIZE_NONE);
			gr_set_color_fast(&text);
			const std::string l = label(i);
			for (size_t c = 0; c < l.size(); ++c) {
				gr_set_bitmap(atlas, GR_ALPHABLEND_FILTER, GR_BITBLT_MODE_NORMAL, 1.0f);
				// The source column moves with the character; the eighth one ends at 49 + 7 = 56,
				// well inside the 128 pixel atlas.
				gr_aabitmap_ex(x + static_cast<int>(c) * 7, y + 2, 7, 12, static_cast<int>(c) * 7, 0, GR_RESIZE_NONE);
			}
		}
		gr_reset_immediate_buffer();
		glFinish();
	}
	// Released here, while the renderer is still alive.
	bm_release(atlas);
}
BENCHMARK(BM_Engine2DSameQuadsAndGlyphs)->Unit(benchmark::kMicrosecond);

} // namespace
