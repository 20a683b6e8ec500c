// The duplicate test run for each preset file read and each preset the controls screen saves:
// every listed preset is compared pair by pair. The worst case differs only in the last action.

#include <benchmark/benchmark.h>

#include "controlconfig/controlsconfig.h"
#include "controlconfig/presets.h"

namespace {

void fill_presets(int count)
{
	control_config_common_init_bindings();
	const CC_preset base = Control_config_presets[0];
	Control_config_presets.clear();
	for (int i = 0; i < count; ++i) {
		CC_preset preset("p" + std::to_string(i), Preset_t::pst);
		preset.bindings = base.bindings;
		preset.bindings.back().first = CC_bind(CID_JOY0, static_cast<short>(i % 100));
		Control_config_presets.push_back(preset);
	}
}

void BM_PresetFindDuplicate(benchmark::State& state)
{
	fill_presets(static_cast<int>(state.range(0)));
	CC_preset probe("probe", Preset_t::pst);
	probe.bindings = Control_config_presets[0].bindings;
	probe.bindings.back().first = CC_bind(CID_JOY1, 1);
	for (auto _ : state) {
		benchmark::DoNotOptimize(preset_find_duplicate(probe));
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
	control_config_common_init_bindings();
}
BENCHMARK(BM_PresetFindDuplicate)->Arg(1)->Arg(50);

} // namespace
