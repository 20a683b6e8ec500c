// Building the file index over many files and opening files by name.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>

#include "cfile/cfile.h"
#include "cfile/cfile_forget.h"
#include "cfile/cfilesystem.h"
#include "cmdline/cmdline.h"

namespace fs = std::filesystem;

namespace {

// A game folder with files spread over several path types and sub-folders, a user folder, and
// the file system started over them. Removed when the benchmark ends.
class FileTree {
  public:
	explicit FileTree(int num_files)
	{
		std::random_device rd;
		m_base = fs::temp_directory_path() / ("vt2-bench-" + std::to_string(rd()));
		const fs::path game = m_base / "game";
		const char* folders[] = {"data/tables", "data/missions", "data/maps", "data/models", "data/sounds"};
		const char* exts[] = {".tbm", ".vt2", ".png", ".qmf", ".ogg"};
		for (int i = 0; i < num_files; ++i) {
			const int kind = i % 5;
			const fs::path dir = game / folders[kind] / ("sub" + std::to_string(i % 37));
			fs::create_directories(dir);
			const std::string name = "file" + std::to_string(i) + exts[kind];
			std::ofstream(dir / name) << name;
			m_names.push_back({name, kind});
		}
		fs::create_directories(m_base / "home");
		m_old_cwd = fs::current_path();
		m_old_home = getenv("HOME") ? getenv("HOME") : "";
		setenv("HOME", (m_base / "home").c_str(), 1);
		fs::current_path(game);
		cfile_init(nullptr);
	}

	~FileTree()
	{
		cfile_close();
		fs::current_path(m_old_cwd);
		setenv("HOME", m_old_home.c_str(), 1);
		std::error_code ec;
		fs::remove_all(m_base, ec);
	}

	const std::string& name(size_t i, int& type) const
	{
		static const int types[] = {CF_TYPE_TABLES, CF_TYPE_MISSIONS, CF_TYPE_MAPS, CF_TYPE_MODELS, CF_TYPE_SOUNDS};
		const auto& entry = m_names[i % m_names.size()];
		type = types[entry.second];
		return entry.first;
	}

  private:
	fs::path m_base;
	fs::path m_old_cwd;
	std::string m_old_home;
	std::vector<std::pair<std::string, int>> m_names;
};

void BM_BuildFileIndex(benchmark::State& state)
{
	FileTree tree(static_cast<int>(state.range(0)));
	for (auto _ : state) {
		cf_build_secondary_filelist(nullptr);
		benchmark::DoNotOptimize(Num_files);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildFileIndex)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_OpenByName(benchmark::State& state)
{
	FileTree tree(static_cast<int>(state.range(0)));
	size_t i = 0;
	for (auto _ : state) {
		int type = 0;
		const std::string& name = tree.name(i * 7919, type);
		CFILE* cf = cfopen(name.c_str(), "rb", type);
		benchmark::DoNotOptimize(cf);
		if (cf) {
			cfclose(cf);
		}
		++i;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenByName)->Arg(1000)->Arg(20000);

void BM_LookupAnyType(benchmark::State& state)
{
	FileTree tree(static_cast<int>(state.range(0)));
	// Indexes are filled on the first lookup, as at start-up; that is not a lookup's cost.
	int warm_type = 0;
	benchmark::DoNotOptimize(cf_find_file_location(tree.name(0, warm_type).c_str(), CF_TYPE_ANY).found);
	size_t i = 0;
	for (auto _ : state) {
		int type = 0;
		const std::string& name = tree.name(i * 7919, type);
		benchmark::DoNotOptimize(cf_find_file_location(name.c_str(), CF_TYPE_ANY).found);
		++i;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupAnyType)->Arg(1000)->Arg(100000);

// Typed lookups of names the index holds, beside an unordered_map of the same names given the same
// order, in alternating blocks of one run. "ratio" is lookup time over map time.
void BM_LookupVsMap(benchmark::State& state)
{
	const int files = static_cast<int>(state.range(0));
	FileTree tree(files);
	std::unordered_map<std::string, int> map;
	for (int i = 0; i < files; ++i) {
		int type = 0;
		map.emplace(tree.name(static_cast<size_t>(i), type), type);
	}
	std::vector<std::pair<const std::string*, int>> order;
	for (size_t i = 0; i < 4096; ++i) {
		int type = 0;
		const std::string& name = tree.name(i * 7919, type);
		order.push_back({&name, type});
	}
	// The first lookups of each name fill the index and the remembered answers, as at start-up.
	for (int i = 0; i < files; ++i) {
		int type = 0;
		benchmark::DoNotOptimize(cf_find_file_location(tree.name(static_cast<size_t>(i), type).c_str(), type).found);
	}
	double t_lookup = 0.0, t_map = 0.0;
	int64_t found = 0;
	for (auto _ : state) {
		const auto t0 = std::chrono::steady_clock::now();
		for (const auto& [name, type] : order) {
			found += cf_find_file_location(name->c_str(), type).found;
		}
		const auto t1 = std::chrono::steady_clock::now();
		for (const auto& [name, type] : order) {
			const auto it = map.find(*name);
			found += it != map.end() && it->second == type;
		}
		const auto t2 = std::chrono::steady_clock::now();
		t_lookup += std::chrono::duration<double>(t1 - t0).count();
		t_map += std::chrono::duration<double>(t2 - t1).count();
	}
	// Lookups that probe the disk again, as every one did before answers were remembered.
	const auto p0 = std::chrono::steady_clock::now();
	for (size_t k = 0; k < order.size(); k += 16) {
		cf_forget_lookups();
		found += cf_find_file_location(order[k].first->c_str(), order[k].second).found;
	}
	const double t_probe = std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count() /
	                       static_cast<double>(order.size() / 16);
	benchmark::DoNotOptimize(found);
	const double n = static_cast<double>(state.iterations()) * static_cast<double>(order.size());
	state.counters["lookup_ns"] = 1e9 * t_lookup / n;
	state.counters["map_ns"] = 1e9 * t_map / n;
	state.counters["probing_ns"] = 1e9 * t_probe;
	state.counters["ratio"] = t_lookup / t_map;
	state.SetItemsProcessed(static_cast<int64_t>(n));
}
BENCHMARK(BM_LookupVsMap)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
