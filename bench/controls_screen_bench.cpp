#include <benchmark/benchmark.h>

#include "controlconfig/controlsconfig_screen.h"
#include "io/key.h"

// One edit on the controls screen and the conflict check that follows it, over every pair of the
// 141 actions with the default bindings.
static void BM_ControlsConflictCheckAfterEdit(benchmark::State& state)
{
	control_config_common_init_bindings();
	control_config_init(true);
	int key = 0;
	for (auto _ : state) {
		control_config_bind(FIRE_PRIMARY, CC_bind(CID_KEYBOARD, static_cast<short>(KEY_A + (key++ % 8))),
		                    selItem::Primary, true);
		control_config_conflict_check();
		benchmark::DoNotOptimize(Conflicts.data());
	}
	control_config_close(true);
	control_config_common_init_bindings();
}
BENCHMARK(BM_ControlsConflictCheckAfterEdit);

// The conflict check alone, for the share the edit's undo record takes.
static void BM_ControlsConflictCheck(benchmark::State& state)
{
	control_config_common_init_bindings();
	control_config_init(true);
	for (auto _ : state) {
		control_config_conflict_check();
		benchmark::DoNotOptimize(Conflicts.data());
	}
	control_config_close(true);
	control_config_common_init_bindings();
}
BENCHMARK(BM_ControlsConflictCheck);
