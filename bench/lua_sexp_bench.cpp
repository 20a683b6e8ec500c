/*
 * Compares the cost of evaluating a built-in operator with that of one whose body is a Lua
 * function. Text goes through the parser's global buffer twice: first as the table entry that
 * defines the script operator, then as the formula to evaluate. Registration has to come before
 * the formula is parsed, since the formula names the operator.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "parse/parselo.h"
#include "parse/sexp.h"
#include "parse/sexp/LuaSEXP.h"
#include "parse/sexp/sexp_lookup.h"
#include "scripting/scripting.h"

namespace {

void load_text(const std::string& text)
{
	// The extra byte is for the terminating null, which the copy takes along from the string.
	allocate_parse_text(text.size() + 1);
	memcpy(Parse_text_raw, text.data(), text.size() + 1);
	process_raw_file_text();
	reset_parse();
}

// "bench-add": two numbers to their sum through a Lua action, registered once for the run.
void register_script_operator()
{
	// The library may call a benchmark function several times while it settles on an iteration
	// count, so later calls must not add the operator again.
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	sexp::dynamic_sexp_init();
	load_text("$Category: Arithmetic\n$Minimum Arguments: 2\n$Maximum Arguments: 2\n$Return Type: Number\n"
	          "$Description: Adds\n$Parameter:\n+Description: a\n+Type: number\n$Parameter:\n+Description: b\n"
	          "+Type: number\n#End\n");
	auto op = std::make_unique<sexp::LuaSEXP>("bench-add");
	op->parseTable();
	sexp::add_dynamic_sexp(std::move(op), sexp_oper_type::ACTION);
	Script_system.EvalString("bench_calls = 0\n"
	                         "mn.LuaSEXPs['bench-add'].Action = function(a, b) bench_calls = bench_calls + 1 "
	                         "return a + b end");
}

// One frame evaluating a two-argument number operator 1000 times: the built-in "+" (0) against the
// script-defined "bench-add" (1). Each evaluation of the script operator is one Lua call.
void BM_ScriptOperatorFrame(benchmark::State& state)
{
	register_script_operator();
	const bool script = state.range(0) != 0;
	sexp_nodes_close();
	init_sexp();
	load_text(script ? "( bench-add 2 3 )" : "( + 2 3 )");
	const int formula = get_sexp_main();
	int calls_before = 0;
	// bench_calls lives on in the Lua state between runs, so only the difference from the later
	// reading belongs to this one.
	Script_system.EvalStringWithReturn("bench_calls", "|i", &calls_before);
	int64_t evaluations = 0;
	for (auto _ : state) {
		for (int i = 0; i < 1000; ++i) {
			benchmark::DoNotOptimize(eval_sexp(formula));
		}
		evaluations += 1000;
	}
	int calls_after = 0;
	Script_system.EvalStringWithReturn("bench_calls", "|i", &calls_after);
	// An inverted rate is elapsed time divided by evaluations: 1000 evaluations in 2 ms show as 2
	// us.
	state.counters["time/call"] = benchmark::Counter(static_cast<double>(evaluations),
	                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["lua_calls/eval"] =
		evaluations > 0 ? static_cast<double>(calls_after - calls_before) / static_cast<double>(evaluations) : 0.0;
	stop_parse();
	sexp_nodes_close();
}
BENCHMARK(BM_ScriptOperatorFrame)->Arg(0)->Arg(1)->ArgName("script")->Unit(benchmark::kMicrosecond);

} // namespace
