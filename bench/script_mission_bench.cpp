/*
 * Times 1000 short s-expressions evaluated from Lua as text or from C++ as node trees parsed
 * before the clock starts. Both paths build on the same generated strings and count the true
 * results, so the "true" counter should agree between them. The node storage is reset before each
 * run and closed after it.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "parse/parselo.h"
#include "parse/sexp.h"
#include "scripting/scripting.h"

namespace {

// 1000 small formulas, each a little different so no text repeats.
std::vector<std::string> small_formulas()
{
	std::vector<std::string> formulas;
	for (int i = 0; i < 1000; ++i) {
		// i = 9 gives "( < 9 ( + 2 500 ) )". The sum stays between 500 and 506, so the formulas
		// hold for i from 0 to 503 and fail from 504 on: 504 true results.
		formulas.push_back("( < " + std::to_string(i) + " ( + " + std::to_string(i % 7) + " 500 ) )");
	}
	return formulas;
}

// One script call of mn.evaluateSEXP per formula (1): the text is parsed, evaluated once and freed
// every time; against evaluating the same formulas parsed once beforehand (0).
void BM_EvaluateSmallFormulas(benchmark::State& state)
{
	const bool from_script = state.range(0) != 0;
	sexp_nodes_close();
	init_sexp();
	const std::vector<std::string> formulas = small_formulas();
	int trues = 0;
	if (from_script) {
		std::string list = "bench_formulas = {";
		for (const auto& f : formulas) {
			list += "'" + f + "',";
		}
		Script_system.EvalString((list + "}").c_str());
		Script_system.EvalString("function bench_eval() local n = 0 for i = 1, #bench_formulas do "
		                         "if mn.evaluateSEXP(bench_formulas[i]) then n = n + 1 end end return n end");
		for (auto _ : state) {
			Script_system.EvalStringWithReturn("bench_eval()", "|i", &trues);
			benchmark::DoNotOptimize(trues);
		}
	} else {
		std::vector<int> roots;
		for (const auto& f : formulas) {
			// The extra byte is for the terminating zero, which memcpy carries over with the text.
			allocate_parse_text(f.size() + 1);
			memcpy(Parse_text_raw, f.c_str(), f.size() + 1);
			process_raw_file_text();
			reset_parse();
			roots.push_back(get_sexp_main());
		}
		for (auto _ : state) {
			// Reset on each pass, so the counter reports one pass and not the running total.
			trues = 0;
			for (const int root : roots) {
				trues += eval_sexp(root) == SEXP_TRUE ? 1 : 0;
			}
			benchmark::DoNotOptimize(trues);
		}
		stop_parse();
	}
	state.counters["true"] = trues;
	// Iterations times 1000 formulas as an inverted rate gives the time for one formula.
	state.counters["time/formula"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
	                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	sexp_nodes_close();
}
BENCHMARK(BM_EvaluateSmallFormulas)->Arg(0)->Arg(1)->ArgName("script")->Unit(benchmark::kMicrosecond);

} // namespace
