#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "anim/packunpack.h"
#include "bmpman/bmpman.h"
#include "bmpman/image_writers.h"
#include "cfile/cfile.h"
#include "ddsutils/bcdecode.h"
#include "ddsutils/ddsutils.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "pcxutils/pcxutils.h"
#include "pngutils/apng.h"
#include "pngutils/pngutils.h"
#include "texcache/texcache.h"
#include "tgautils/tgautils.h"

namespace {

namespace fs = std::filesystem;
using imgtest::bytes;

// A game folder of generated images with the file system and the bitmap manager (on the stub
// backend) started over it.
class ImageScope {
  public:
	ImageScope()
	{
		old_cwd_ = fs::current_path();
		path_ = fs::temp_directory_path() / ("vt2_bench_" + std::to_string(getpid()));
		fs::create_directories(path_ / "data/maps");
		fs::create_directories(path_ / "data/cache");
		fs::current_path(path_);
		gr_screen = screen{};
		gr_stub_init_function_pointers();
	}
	~ImageScope()
	{
		if (bm_inited) {
			bm_close();
		}
		cfile_close();
		fs::current_path(old_cwd_);
		fs::remove_all(path_);
		gr_screen = screen{};
	}
	void write(const std::string& name, const bytes& data)
	{
		std::ofstream(path_ / "data/maps" / name, std::ios::binary)
			.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
	}
	void start()
	{
		cfile_init(nullptr);
		// Benches share one process: a bitmap manager an earlier one left running starts afresh.
		if (bm_inited) {
			bm_close();
		}
		bm_init();
	}

  private:
	fs::path old_cwd_;
	fs::path path_;
};

imgtest::image noise(int w, int h)
{
	imgtest::image img = imgtest::image::solid(w, h, 0);
	std::mt19937 rng(7);
	for (size_t i = 0; i < img.rgba.size(); ++i) {
		// Smooth gradients with a little noise compress like real art.
		img.rgba[i] = static_cast<uint8_t>((i / 4 % static_cast<size_t>(w)) + (rng() & 7));
	}
	return img;
}

void BM_PngDecode(benchmark::State& state)
{
	ImageScope scope;
	scope.write("art.png", imgtest::png(noise(512, 512)));
	scope.start();
	std::vector<ubyte> out(512 * 512 * 4);
	for (auto _ : state) {
		int bpp = 0;
		benchmark::DoNotOptimize(png_read_bitmap("art", out.data(), &bpp, out.size()));
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

void BM_ApngDecode(benchmark::State& state)
{
	ImageScope scope;
	std::vector<imgtest::apng_frame> frames(8);
	for (auto& f : frames) {
		f.img = noise(256, 256);
		f.blend = 1;
	}
	scope.write("anim.png", imgtest::apng(256, 256, frames));
	scope.start();
	for (auto _ : state) {
		apng::apng_ani ani("anim", false);
		for (uint i = 0; i < ani.nframes; ++i) {
			ani.next_frame();
		}
		benchmark::DoNotOptimize(ani.frame.data.data());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 8 * 256 * 256 * 4);
}
BENCHMARK(BM_ApngDecode)->Unit(benchmark::kMillisecond);

void BM_TgaDecode(benchmark::State& state)
{
	ImageScope scope;
	scope.write("art.tga", imgtest::tga(noise(512, 512), 32, false, true));
	scope.start();
	std::vector<ubyte> out(512 * 512 * 4);
	for (auto _ : state) {
		benchmark::DoNotOptimize(targa_read_bitmap("art", out.data(), out.size(), nullptr, 4));
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_TgaDecode)->Unit(benchmark::kMillisecond);

void BM_PcxDecode(benchmark::State& state)
{
	ImageScope scope;
	bytes indices(512 * 512);
	for (size_t i = 0; i < indices.size(); ++i) {
		indices[i] = static_cast<uint8_t>((i / 7) % 190);
	}
	scope.write("art.pcx", imgtest::pcx(512, 512, indices, bytes(768, 90)));
	scope.start();
	std::vector<ubyte> out(512 * 512 * 4);
	for (auto _ : state) {
		benchmark::DoNotOptimize(pcx_read_bitmap("art", out.data(), out.size(), nullptr, 4, false, false));
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_PcxDecode)->Unit(benchmark::kMillisecond);

// BC blocks of a 1024x1024 level decoded to R G B A; the argument picks the decoder (70: BC7 in
// its plain form).
void BM_BcDecode(benchmark::State& state)
{
	const int kind = static_cast<int>(state.range(0));
	const size_t block = kind == 1 ? 8 : 16;
	bytes blocks(256 * 256 * block);
	std::mt19937 rng(3);
	for (auto& b : blocks) {
		b = static_cast<uint8_t>(rng());
	}
	if (kind == 7 || kind == 70) {
		for (size_t i = 0; i < blocks.size(); i += 16) {
			blocks[i] = static_cast<uint8_t>(1u << (i / 16 % 8)); // every mode
		}
	}
	std::vector<ubyte> out(1024 * 1024 * 4);
	for (auto _ : state) {
		for (size_t b = 0; b < 256 * 256; ++b) {
			ubyte* dst = &out[((b / 256) * 4 * 1024 + (b % 256) * 4) * 4];
			switch (kind) {
			case 1:
				bcdec::bc1(&blocks[b * block], dst, 1024 * 4);
				break;
			case 3:
				bcdec::bc3(&blocks[b * block], dst, 1024 * 4);
				break;
			case 70:
				bcdec::bc7_plain(&blocks[b * block], dst, 1024 * 4);
				break;
			default:
				bcdec::bc7(&blocks[b * block], dst, 1024 * 4);
				break;
			}
		}
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_BcDecode)->Arg(1)->Arg(3)->Arg(7)->Arg(70)->Unit(benchmark::kMillisecond);

// A 1024x1024 DDS level in the file `path_env` names, read and decoded to R G B A on each iteration
// by `decode` (block, destination, row pitch); the bench/*_vs_pillow.py scripts time Pillow's decoder
// on the same file. When the variable `out_env` names is set, the pixels are written there for the script to compare.
template <typename Decode>
void decode_dds_file(benchmark::State& state, const char* path_env, const char* out_env, size_t header,
                     size_t block_bytes, Decode decode)
{
	const char* path = getenv(path_env);
	if (path == nullptr) {
		state.SkipWithError("the environment names no file");
		return;
	}
	constexpr int Side = 1024;
	constexpr size_t Blocks = (Side / 4) * (Side / 4);
	std::vector<ubyte> out(Side * Side * 4);
	bytes file;
	for (auto _ : state) {
		std::ifstream in(path, std::ios::binary);
		file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		if (file.size() < header + Blocks * block_bytes) {
			state.SkipWithError("the file is too short");
			return;
		}
		const ubyte* blocks = file.data() + header;
		for (size_t b = 0; b < Blocks; ++b) {
			ubyte* dst = &out[((b / (Side / 4)) * 4 * Side + (b % (Side / 4)) * 4) * 4];
			decode(blocks + b * block_bytes, dst, Side * 4);
		}
		benchmark::DoNotOptimize(out.data());
	}
	if (const char* out_path = out_env != nullptr ? getenv(out_env) : nullptr; out_path != nullptr) {
		std::ofstream(out_path, std::ios::binary)
			.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

// BC7 after a DX10 header (148 bytes), plain or fast form by the argument: bench/bc7_vs_pillow.py.
void BM_Bc7DdsFile(benchmark::State& state)
{
	if (state.range(0) != 0) {
		decode_dds_file(state, "VT2_BC7_DDS", "VT2_BC7_OUT", 148, 16,
		                [](const ubyte* b, ubyte* d, int pitch) { bcdec::bc7(b, d, pitch); });
	} else {
		// Only the fast form's pixels are compared.
		decode_dds_file(state, "VT2_BC7_DDS", nullptr, 148, 16,
		                [](const ubyte* b, ubyte* d, int pitch) { bcdec::bc7_plain(b, d, pitch); });
	}
}
BENCHMARK(BM_Bc7DdsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// BC1, BC2 or BC3 by the argument after the plain 128-byte header: bench/bc_vs_pillow.py.
void BM_BcDdsFile(benchmark::State& state)
{
	switch (state.range(0)) {
	case 1:
		decode_dds_file(state, "VT2_BC_DDS", "VT2_BC_OUT", 128, 8,
		                [](const ubyte* b, ubyte* d, int pitch) { bcdec::bc1(b, d, pitch); });
		break;
	case 2:
		decode_dds_file(state, "VT2_BC_DDS", "VT2_BC_OUT", 128, 16,
		                [](const ubyte* b, ubyte* d, int pitch) { bcdec::bc2(b, d, pitch); });
		break;
	default:
		decode_dds_file(state, "VT2_BC_DDS", "VT2_BC_OUT", 128, 16,
		                [](const ubyte* b, ubyte* d, int pitch) { bcdec::bc3(b, d, pitch); });
		break;
	}
}
BENCHMARK(BM_BcDdsFile)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A 1024x1024 DXT5 file with its full chain read on a GPU with ETC2 but no S3TC: the chain is
// decoded and re-encoded (one level dropped), without the cache.
void BM_Etc2TranscodeChain(benchmark::State& state)
{
	ImageScope scope;
	const size_t stored = imgtest::dds_chain_size(1024, 1024, 11, 16, true);
	bytes blocks(stored);
	std::mt19937 rng(5);
	for (size_t i = 0; i < blocks.size(); i += 16) {
		blocks[i] = 255;
		blocks[i + 1] = 0;
		for (int k = 8; k < 16; ++k) {
			blocks[i + static_cast<size_t>(k)] = static_cast<uint8_t>(rng());
		}
	}
	scope.write("hull.dds", imgtest::dds(1024, 1024, 11, "DXT5", 0, blocks));
	scope.start();
	gr_screen.gf_is_capable = [](gr_capability c) { return c == gr_capability::CAPABILITY_ETC2; };
	const float saved = tex_cache_size;
	tex_cache_size = 0.0f;
	size_t size = 0;
	dds_read_header("hull", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &size);
	std::vector<ubyte> out(size);
	for (auto _ : state) {
		benchmark::DoNotOptimize(dds_read_bitmap("hull", out.data(), out.size()));
	}
	tex_cache_size = saved;
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 512 * 512 * 4 * 4 / 3);
}
BENCHMARK(BM_Etc2TranscodeChain)->Unit(benchmark::kMillisecond);

// Frames of a 256x256 ANI decoded from the file through the 4 KiB read window.
void BM_AniStreamed(benchmark::State& state)
{
	ImageScope scope;
	std::vector<bytes> frames;
	for (int f = 0; f < 16; ++f) {
		bytes packed = {3};
		for (int run = 0; run < 256 * 256 / 16; ++run) {
			packed.push_back(0x80 | 16);
			packed.push_back(static_cast<uint8_t>((run + f) % 120));
		}
		frames.push_back(packed);
	}
	bytes palette(768);
	for (size_t i = 0; i < palette.size(); ++i) {
		palette[i] = static_cast<uint8_t>(i * 3);
	}
	scope.write("intro.ani", imgtest::ani(256, 256, 15, palette, frames));
	scope.start();
	anim* a = anim_load("intro");
	for (auto _ : state) {
		anim_instance* inst = init_anim_instance(a, 32);
		while (anim_get_next_raw_buffer(inst, 0, false, 32) != nullptr) {
		}
		free_anim_instance(inst);
	}
	anim_free(a);
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16 * 256 * 256 * 4);
}
BENCHMARK(BM_AniStreamed)->Unit(benchmark::kMillisecond);

// 5000 registrations of 1000 names: repeats are found through the name index.
void BM_LoadsWithRepeats(benchmark::State& state)
{
	ImageScope scope;
	const bytes tiny = imgtest::png(imgtest::image::solid(2, 2, 0xFFFFFFFFu), 3);
	for (int i = 0; i < 1000; ++i) {
		scope.write("tex" + std::to_string(i) + ".png", tiny);
	}
	scope.start();
	std::vector<std::string> names;
	for (int i = 0; i < 5000; ++i) {
		names.push_back("tex" + std::to_string((i * 7) % 1000));
	}
	for (auto _ : state) {
		std::vector<int> handles;
		handles.reserve(names.size());
		for (const auto& n : names) {
			handles.push_back(bm_load(n));
		}
		state.PauseTiming();
		for (const int h : handles) {
			bm_release(h);
		}
		state.ResumeTiming();
	}
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 5000);
}
BENCHMARK(BM_LoadsWithRepeats)->Unit(benchmark::kMillisecond);

} // namespace
