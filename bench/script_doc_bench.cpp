// The whole script API documentation run (collection and the three writers), whose goal is well
// under five seconds, and the collection alone, which holds the one parse per registry text.

#include <benchmark/benchmark.h>

#include "osapi/dialogs.h"
#include "scripting/scripting.h"
#include "scripting/scripting_doc.h"

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The enumerations without a group warn once each; the run is measured, not the report.
struct quiet_warnings {
	std::vector<std::string> warnings;
	quiet_warnings() { os::dialogs::set_warning_recorder(&warnings); }
	~quiet_warnings() { os::dialogs::set_warning_recorder(nullptr); }
};

void BM_ScriptDocCollect(benchmark::State& state)
{
	quiet_warnings quiet;
	for (auto _ : state) {
		auto doc = scripting::OutputDocumentation(Script_system, {});
		benchmark::DoNotOptimize(doc.elements.data());
		quiet.warnings.clear();
	}
}
BENCHMARK(BM_ScriptDocCollect)->Unit(benchmark::kMillisecond);

void BM_ScriptDocFullRun(benchmark::State& state)
{
	std::string tmpl = (std::filesystem::temp_directory_path() / "vt2_docbench_XXXXXX").string();
	if (mkdtemp(tmpl.data()) == nullptr) {
		state.SkipWithError("no temporary folder");
		return;
	}
	const std::filesystem::path dir(tmpl);
	const auto previous = std::filesystem::current_path();
	std::filesystem::current_path(dir);
	quiet_warnings quiet;
	for (auto _ : state) {
		auto doc = scripting::OutputDocumentation(Script_system, {});
		scripting::output_html_doc(doc, "scripting.html");
		scripting::output_json_doc(doc, "scripting.json");
		scripting::output_luastub_doc(doc, "scripting.lua");
		quiet.warnings.clear();
	}
	std::filesystem::current_path(previous);
	std::error_code ec;
	std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ScriptDocFullRun)->Unit(benchmark::kMillisecond);

} // namespace
