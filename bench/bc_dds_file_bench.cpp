#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "ddsutils/bcdecode.h"

namespace {

// The DDS file named by VT2_BC_DDS (a 1024x1024 level after the plain 128-byte header) read and
// decoded to R G B A on each iteration: BC1, BC2 or BC3 by the argument. bench/bc_vs_pillow.py
// times Pillow's decoder on the same file; with VT2_BC_OUT set the pixels are written there for it
// to compare.
void BM_BcDdsFile(benchmark::State& state)
{
	const char* path = getenv("VT2_BC_DDS");
	if (path == nullptr) {
		state.SkipWithError("VT2_BC_DDS names no file");
		return;
	}
	const int format = static_cast<int>(state.range(0));
	const size_t block_bytes = format == 1 ? 8 : 16;
	constexpr size_t Header = 128;
	constexpr int Side = 1024;
	constexpr size_t Blocks = (Side / 4) * (Side / 4);
	std::vector<unsigned char> out(Side * Side * 4);
	std::vector<char> file;
	for (auto _ : state) {
		std::ifstream in(path, std::ios::binary);
		file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		if (file.size() < Header + Blocks * block_bytes) {
			state.SkipWithError("the file is too short");
			return;
		}
		const char* blocks = file.data() + Header;
		for (size_t b = 0; b < Blocks; ++b) {
			unsigned char* dst = &out[((b / (Side / 4)) * 4 * Side + (b % (Side / 4)) * 4) * 4];
			const char* block = blocks + b * block_bytes;
			if (format == 1) {
				bcdec::bc1(block, dst, Side * 4);
			} else if (format == 2) {
				bcdec::bc2(block, dst, Side * 4);
			} else {
				bcdec::bc3(block, dst, Side * 4);
			}
		}
		benchmark::DoNotOptimize(out.data());
	}
	if (const char* out_path = getenv("VT2_BC_OUT"); out_path != nullptr) {
		std::ofstream(out_path, std::ios::binary)
			.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

} // namespace

BENCHMARK(BM_BcDdsFile)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
