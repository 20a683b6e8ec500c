// Measuring HUD-sized strings in a bitmap and a TrueType font, and rotating and projecting points in
// a 3D frame.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "render/3d.h"

namespace fs = std::filesystem;

namespace {

// The 95 printable characters, 6 to 9 pixels wide, with kerning pairs for every lower-case letter.
graphicstest::qf_file hud_font()
{
	// Glyph c stands for character 32 + c, so the array index and both letters of a kerning pair
	// are the character code minus 32. Widths cycle through 6, 7, 8 and 9 pixels so that a sum of
	// widths depends on the text.
	graphicstest::qf_file f;
	f.first_ascii = 32;
	f.h = 10;
	for (int c = 0; c < 95; ++c) {
		f.glyphs.push_back(graphicstest::solid(6 + c % 4, 5 + c % 4, f.h));
	}
	for (int c = 'a' - 32; c <= 'z' - 32; ++c) {
		// The entry is the index of the letter's first triple, so it is taken before that letter's
		// triples go in. Three pairs a letter put 'a' at 0, 'b' at 3 and 'z' at 75, with 78 pairs
		// in all.
		f.glyphs[static_cast<size_t>(c)].kerning_entry = static_cast<short>(f.kern.size() / 3);
		for (int d : {'e' - 32, 'o' - 32, 't' - 32}) {
			f.kern.insert(f.kern.end(), {static_cast<signed char>(c), static_cast<signed char>(d), -1});
		}
	}
	return f;
}

// Owns the temporary folder, the current directory and the loaded font for one benchmark. It must
// outlive every measurement, as its destructor closes the font manager.
class FontFolder {
  public:
	// A TrueType folder copies the system's DejaVu Sans in and measures with it at 12 pixels.
	explicit FontFolder(bool truetype = false)
	{
		std::random_device rd;
		m_base = fs::temp_directory_path() / ("vt2-bench-font-" + std::to_string(rd()));
		fs::create_directories(m_base / "data/fonts");
		{
			// The file is closed before cfile_init runs, so the whole font is on disk when the
			// file system starts.
			const std::string bytes = hud_font().bytes();
			FILE* fp = fopen((m_base / "data/fonts/hud.qf").c_str(), "wb");
			fwrite(bytes.data(), 1, bytes.size(), fp);
			fclose(fp);
		}
		if (truetype) {
			fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", m_base / "data/fonts/hud.ttf");
		}
		m_prev = fs::current_path();
		// The folder becomes current before the file system starts over it, and the fonts load
		// only after that, by bare file name.
		fs::current_path(m_base);
		cfile_init(nullptr);
		if (truetype) {
			// Printable ASCII only: no byte goes to a special-character font.
			Lcl_special_chars = 127;
			auto loaded = font::FontManager::loadNVGFont("hud.ttf", 12.0f);
			loaded.first->computeFontMetrics();
			font::set_font(loaded.second);
		} else {
			auto loaded = font::FontManager::loadQFNTFont("hud.qf");
			loaded.first->computeFontMetrics();
			font::set_font(loaded.second);
		}
	}
	~FontFolder()
	{
		// Teardown runs backwards: fonts, file system, then the directory, which is left before it
		// is removed.
		font::FontManager::close();
		cfile_close();
		fs::current_path(m_prev);
		fs::remove_all(m_base);
	}

  private:
	fs::path m_base, m_prev;
};

std::vector<std::string> hud_strings()
{
	// The fixed seed gives both font benchmarks the same 1000 strings of 40 characters. The bounds
	// are inclusive, so 32 to 126 covers exactly the 95 glyphs of the bitmap font.
	std::mt19937 rng(7);
	std::uniform_int_distribution<int> ch(32, 126);
	std::vector<std::string> out(1000);
	for (auto& s : out) {
		for (int i = 0; i < 40; ++i) {
			s += static_cast<char>(ch(rng));
		}
	}
	return out;
}

void BM_StringSizeBitmapFont(benchmark::State& state)
{
	FontFolder folder;
	const auto strings = hud_strings();
	for (auto _ : state) {
		int total = 0;
		for (const auto& s : strings) {
			int w = 0, h = 0;
			gr_get_string_size(&w, &h, s.c_str());
			total += w;
		}
		// Summing the widths and handing the total over keeps the compiler from dropping the
		// calls.
		benchmark::DoNotOptimize(total);
	}
	state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StringSizeBitmapFont);

void BM_StringSizeTrueTypeFont(benchmark::State& state)
{
	// This comes before the folder is built because its constructor copies this file, and
	// copy_file throws when the source is absent.
	if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
		state.SkipWithError("fonts-dejavu-core is not installed");
		return;
	}
	FontFolder folder(true);
	const auto strings = hud_strings();
	for (auto _ : state) {
		int total = 0;
		for (const auto& s : strings) {
			int w = 0, h = 0;
			gr_get_string_size(&w, &h, s.c_str());
			total += w;
		}
		benchmark::DoNotOptimize(total);
	}
	state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StringSizeTrueTypeFont);

void BM_RotateAndProjectPoints(benchmark::State& state)
{
	gr_screen = screen{};
	gr_init_screen_geometry(1024, 768, 32, -1.0f);
	gr_screen.aspect = 1.0f;
	std::vector<vec3d> points(10000);
	std::mt19937 rng(3);
	std::uniform_real_distribution<float> d(-100.0f, 100.0f);
	for (auto& p : points) {
		// Depth runs from 50 to 250, so with the eye at z = -3 all points lie 53 to 253 units in
		// front of it.
		p = vm_vec_new(d(rng), d(rng), d(rng) + 150.0f);
	}
	g3_start_frame(0);
	const vec3d eye = vm_vec_new(1.0f, 2.0f, -3.0f);
	g3_set_view_matrix(&eye, &vmd_identity_matrix, 0.75f);
	for (auto _ : state) {
		float sum = 0.0f;
		for (const auto& p : points) {
			vertex v;
			// A point with a non-zero result is rotated but not projected, yet it still counts
			// among the 10000 items.
			if (g3_rotate_vertex(&v, &p) == 0) {
				g3_project_vertex(&v);
				sum += v.screen.x;
			}
		}
		benchmark::DoNotOptimize(sum);
	}
	g3_end_frame();
	// The screen is a global, so it is cleared again for whatever benchmark runs next.
	gr_screen = screen{};
	state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RotateAndProjectPoints);

} // namespace
