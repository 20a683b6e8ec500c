// The cost of a firing site whose hook has no bound action, against an empty call.

#include <benchmark/benchmark.h>

#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "vantor2/vantor2.h"

namespace {

const std::shared_ptr<scripting::OverridableHook<scripting::hooks::KeyPressConditions>> Idle_hook =
	scripting::OverridableHook<scripting::hooks::KeyPressConditions>::Factory(
		"On Bench Idle", "Benchmarks only.", {{"Key", "string", "A key."}});

[[gnu::noinline]] void empty_call(int value)
{
	benchmark::DoNotOptimize(value);
}

void BM_EmptyCall(benchmark::State& state)
{
	int i = 0;
	for (auto _ : state) {
		empty_call(++i);
	}
}
BENCHMARK(BM_EmptyCall);

// A site as the engine writes it: ask isActive, build the variables and fire only when it says so.
void BM_IdleHookFiring(benchmark::State& state)
{
	Script_system.Clear();
	const bool saved = Scripting_game_init_run;
	Scripting_game_init_run = true;
	int fired = 0;
	for (auto _ : state) {
		if (Idle_hook->isActive()) {
			const scripting::hooks::KeyPressConditions record{fired};
			fired += Idle_hook->run(record, scripting::hook_param_list(scripting::hook_param("Key", 's', "A")));
		}
		benchmark::DoNotOptimize(fired);
	}
	Scripting_game_init_run = saved;
}
BENCHMARK(BM_IdleHookFiring);

} // namespace
