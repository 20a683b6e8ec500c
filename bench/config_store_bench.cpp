// Start-up read and per-change save of the configuration store with a settings file of 200
// option values, the size a full options screen writes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "cmdline/cmdline.h"
#include "osapi/configpath_testing.h"
#include "osapi/osregistry.h"

namespace {

// Points the configuration store at a temporary folder for as long as the object lives. The
// variable and the portable mode flag are set before the path reset, so a path worked out
// afterwards sees the new values.
class BenchConfigFolder {
	std::filesystem::path path_;

  public:
	BenchConfigFolder()
	{
		// mkdtemp writes the final name over the X characters, hence the mutable string.
		std::string templ = (std::filesystem::temp_directory_path() / "vt2-bench-XXXXXX").string();
		if (mkdtemp(templ.data()) == nullptr) {
			throw std::runtime_error("mkdtemp failed");
		}
		path_ = templ;
		setenv("VNO_PREFERENCES_PATH", path_.c_str(), 1);
		Cmdline_portable_mode = false;
		os_config_path_reset_for_tests();
		std::ofstream out(path_ / "vt2_open.ini");
		for (int s = 0; s < 10; ++s) {
			out << "[Section" << s << "]\n";
			for (int k = 0; k < 20; ++k) {
				// Values run from 0 to 199 across the file; Section5 Option10 holds 5 * 20 + 10 =
				// 110.
				out << "Option" << k << "=" << (s * 20 + k) << "\n";
			}
			out << "\n";
		}
	}
	~BenchConfigFolder()
	{
		// The error_code overload keeps a failed removal from throwing out of the destructor.
		std::error_code ec;
		std::filesystem::remove_all(path_, ec);
		unsetenv("VNO_PREFERENCES_PATH");
		os_config_path_reset_for_tests();
	}
};

void BM_ConfigStoreStartup(benchmark::State& state)
{
	BenchConfigFolder folder;
	for (auto _ : state) {
		os_init_registry_stuff(nullptr, nullptr);
		// The last option in the file, with the value 199.
		benchmark::DoNotOptimize(os_config_read_string("Section9", "Option19"));
		os_deinit_registry_stuff();
	}
}
BENCHMARK(BM_ConfigStoreStartup);

void BM_ConfigStoreWrite(benchmark::State& state)
{
	BenchConfigFolder folder;
	os_init_registry_stuff(nullptr, nullptr);
	unsigned value = 0;
	for (auto _ : state) {
		// Counting up makes each write differ from the one before, so none repeats the stored
		// value.
		os_config_write_uint("Section5", "Option10", ++value);
	}
	os_deinit_registry_stuff();
}
BENCHMARK(BM_ConfigStoreWrite);

} // namespace
