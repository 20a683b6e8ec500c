// Readers fed large or deeply nested input: each should scale linearly with its size, which the
// complexity fit at the end of each family shows (the "BigO" row, with its RMS).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cfile/cfilearchive.h"
#include "cmdline/cmdline.h"
#include "osapi/configpath_testing.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"
#include "utils/unicode.h"

namespace {

// Reports spread evenly over a table of 10 bytes a line, as -noparseerrors lets a modder see them
// all: every report asks for its line number.
void BM_LineNumbersOfSpreadReports(benchmark::State& state)
{
	const size_t reports = static_cast<size_t>(state.range(0));
	std::string text;
	for (size_t i = 0; i < reports; ++i) {
		text += "$Key: 12\n";
	}
	allocate_parse_text(text.size() + 1);
	memcpy(Parse_text, text.c_str(), text.size() + 1);
	parse_forget_line_scan();
	for (auto _ : state) {
		for (size_t i = 0; i < reports; ++i) {
			Mp = Parse_text + i * 9;
			benchmark::DoNotOptimize(get_line_num());
		}
		// The next pass starts at the top again, as a new table would.
		Mp = Parse_text;
		benchmark::DoNotOptimize(get_line_num());
	}
	state.SetComplexityN(static_cast<int64_t>(reports));
	stop_parse();
}
BENCHMARK(BM_LineNumbersOfSpreadReports)->RangeMultiplier(2)->Range(5000, 40000)->Complexity(benchmark::oN);

void BM_Latin1ToUtf8(benchmark::State& state)
{
	const size_t bytes = static_cast<size_t>(state.range(0));
	std::string latin1;
	latin1.reserve(bytes);
	for (size_t i = 0; i < bytes; ++i) {
		latin1 += (i % 7 == 0) ? '\xE9' : 'a';
	}
	TQX_string out;
	for (auto _ : state) {
		unicode::convert_encoding(out, latin1.c_str(), unicode::Encoding_iso8859_1, unicode::Encoding_utf8);
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
	state.SetComplexityN(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Latin1ToUtf8)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Complexity(benchmark::oN);

// A package of nested folders and the walk back up, read from memory.
std::vector<uint8_t> nested_package(int depth)
{
	const auto le32 = [](std::vector<uint8_t>& out, uint32_t v) {
		for (int i = 0; i < 4; ++i) {
			out.push_back(static_cast<uint8_t>(v >> (8 * i)));
		}
	};
	std::vector<uint8_t> pack = {'Q', 'P', 'K', '1'};
	le32(pack, 1);
	le32(pack, 16);
	le32(pack, static_cast<uint32_t>(2 * depth));
	for (int i = 0; i < 2 * depth; ++i) {
		le32(pack, 0);
		le32(pack, 0);
		char name[32] = {};
		strcpy(name, i < depth ? "nest" : "..");
		pack.insert(pack.end(), name, name + sizeof(name));
		le32(pack, 0);
	}
	return pack;
}

void BM_PackageWalkOfNestedFolders(benchmark::State& state)
{
	auto pack = nested_package(static_cast<int>(state.range(0)));
	for (auto _ : state) {
		FILE* fp = fmemopen(pack.data(), pack.size(), "rb");
		TQX_vector<qp_walk_step> steps;
		TQX_string problem;
		cf_read_pack_walk(fp, "nested.qp", steps, problem);
		fclose(fp);
		benchmark::DoNotOptimize(steps.data());
	}
	state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PackageWalkOfNestedFolders)->RangeMultiplier(4)->Range(1250, 20000)->Complexity(benchmark::oN);

class KeysFolder {
	std::filesystem::path path_;

  public:
	explicit KeysFolder(int keys)
	{
		std::string templ = (std::filesystem::temp_directory_path() / "vt2-bench-XXXXXX").string();
		if (mkdtemp(templ.data()) == nullptr) {
			throw std::runtime_error("mkdtemp failed");
		}
		path_ = templ;
		setenv("VNO_PREFERENCES_PATH", path_.c_str(), 1);
		Cmdline_portable_mode = false;
		os_config_path_reset_for_tests();
		std::ofstream out(path_ / "vt2_open.ini");
		out << "[Default]\n";
		for (int k = 0; k < keys; ++k) {
			out << "Key" << k << "=" << k << "\n";
		}
	}
	~KeysFolder()
	{
		std::error_code ec;
		std::filesystem::remove_all(path_, ec);
		unsetenv("VNO_PREFERENCES_PATH");
		os_config_path_reset_for_tests();
	}
};

void BM_ConfigStoreReadOfManyKeys(benchmark::State& state)
{
	KeysFolder folder(static_cast<int>(state.range(0)));
	for (auto _ : state) {
		os_init_registry_stuff(nullptr, nullptr);
		benchmark::DoNotOptimize(os_config_read_string("Default", "Key0"));
		os_deinit_registry_stuff();
	}
	state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConfigStoreReadOfManyKeys)
    ->RangeMultiplier(4)
    ->Range(6250, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
