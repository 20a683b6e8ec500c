/*
 * Times stringcost on two kinds of input: one typed word scored against 400 generated names,
 * keeping the lowest cost, and a single pair made of one repeated letter at growing lengths.
 * Inputs are built before the timed loops and hold no randomness, so runs are comparable.
 */
#include <benchmark/benchmark.h>

#include "globalincs/pstypes.h"
#include "utils/string_utils.h"

namespace {

// About as many names as the mission language has operators, built from the syllables its names
// use, so letters and dashes repeat as they do there.
TQX_vector<TQX_string> operator_like_names()
{
	const char* parts[] = {"is", "ship", "wing", "set", "get", "has", "arrived", "departed", "destroyed", "subsystem",
	                       "event", "goal", "true", "false", "delay", "speed", "target", "cargo", "known", "visible"};
	TQX_vector<TQX_string> names;
	for (size_t i = 0; names.size() < 400; ++i) {
		// All three indices depend only on i modulo 20, so the names repeat after 20; the first is
		// "is-set-has".
		names.push_back(TQX_string(parts[i % 20]) + "-" + parts[(i * 7 + 3) % 20] + "-" + parts[(i * 13 + 5) % 20]);
	}
	return names;
}

void BM_StringcostAllOperators(benchmark::State& state)
{
	const auto names = operator_like_names();
	const TQX_string typed = state.range(0) == 0 ? "is-shp-dstryed" : "sssssssssss";
	for (auto _ : state) {
		// The largest size_t lets the first cost replace it.
		size_t best = static_cast<size_t>(-1);
		for (const auto& name : names) {
			best = std::min(best, stringcost(name, typed, 40, stringcost_tolower_equal));
		}
		benchmark::DoNotOptimize(best);
	}
}
BENCHMARK(BM_StringcostAllOperators)->Arg(0)->Arg(1);

void BM_StringcostRepeatedLetters(benchmark::State& state)
{
	const TQX_string op(static_cast<size_t>(state.range(0)), 'a');
	// The typed text is half as long, 8 against 16 up to 32 against 64, and every letter matches
	// every position.
	const TQX_string typed(static_cast<size_t>(state.range(0)) / 2, 'a');
	for (auto _ : state) {
		benchmark::DoNotOptimize(stringcost(op, typed, 40, stringcost_tolower_equal));
	}
}
BENCHMARK(BM_StringcostRepeatedLetters)->Arg(16)->Arg(32)->Arg(64);

} // namespace
