/*
 * Times S-expression formulas being evaluated frame after frame, being parsed, and being parsed
 * and then checked. Formula text goes through load_text into the global parse buffer,
 * get_sexp_main takes one formula per call from it into Sexp_nodes, and evaluation works on the
 * node index it returns. The node pool and parse text are global, so each benchmark calls
 * init_sexp before loading and ends with stop_parse and sexp_nodes_close.
 */
#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include <string>

#include "parse/parselo.h"
#include "parse/sexp.h"

namespace {

// A ship-status body: resolves its ship argument as the real bodies do and answers false, so the
// formula stays live and is evaluated every frame.
int ship_query(int n, int, int)
{
	// Follows the argument list until the index goes negative. Arguments that are not strings,
	// such as the delay, are passed over, so (has-departed-delay 0 "Ship 3" "Ship 21") resolves
	// two ships.
	for (; n >= 0; n = Sexp_nodes[n].rest) {
		if (Sexp_nodes[n].subtype == SEXP_ATOM_STRING) {
			benchmark::DoNotOptimize(eval_ship(n));
		}
	}
	return SEXP_FALSE;
}
// Evaluates each operand even after one was false, so the cost of a frame does not depend on where
// the first false one stands. Any nonzero result counts as true, and an empty list gives
// SEXP_TRUE.
int logic_and(int n, int, int)
{
	int result = SEXP_TRUE;
	for (; n >= 0; n = Sexp_nodes[n].rest) {
		if (!eval_sexp(n)) {
			result = SEXP_FALSE;
		}
	}
	return result;
}
// Looks at the first operand only.
int logic_not(int n, int, int)
{
	return eval_sexp(n) ? SEXP_FALSE : SEXP_TRUE;
}

void load_text(const std::string& text)
{
	// One byte more than size(), because the copy below takes the terminating null along.
	allocate_parse_text(text.size() + 1);
	memcpy(Parse_text_raw, text.data(), text.size() + 1);
	process_raw_file_text();
	reset_parse();
}

// For i = 100 the names are "Ship 3" (100 % 97) and "Ship 21" (700 % 97). The two names coincide
// only when i is a multiple of 97.
std::string deep_formula(int i)
{
	const std::string a = "\"Ship " + std::to_string(i % 97) + "\"";
	const std::string b = "\"Ship " + std::to_string((i * 7) % 97) + "\"";
	return "(when (and (has-arrived-delay 0 " + a + ") (or (not (is-destroyed-delay 5 " + b +
	       ")) (has-departed-delay 0 " + a + " " + b + "))) (do-nothing))";
}

void BM_EvalFrame(benchmark::State& state)
{
	// The table is indexed from the first operator, hence the subtraction of FIRST_OP.
	Sexp_operator_functions[OP_HAS_ARRIVED_DELAY - FIRST_OP] = ship_query;
	Sexp_operator_functions[OP_IS_DESTROYED_DELAY - FIRST_OP] = ship_query;
	Sexp_operator_functions[OP_HAS_DEPARTED_DELAY - FIRST_OP] = ship_query;
	Sexp_operator_functions[OP_AND - FIRST_OP] = logic_and;
	Sexp_operator_functions[OP_OR - FIRST_OP] = logic_and;
	Sexp_operator_functions[OP_NOT - FIRST_OP] = logic_not;
	const bool settled_only = state.range(0) != 0;

	init_sexp();
	TQX_vector<int> roots;
	std::string text;
	for (int i = 0; i < 2000; ++i) {
		// With argument 0, even entries are the constant-false formula and odd ones the deep
		// formula, 1000 of each; with argument 1 all 2000 are constant-false.
		text += (i % 2 == 0 || settled_only) ? "(when (false) (do-nothing))\n" : deep_formula(i) + "\n";
	}
	load_text(text);
	for (int i = 0; i < 2000; ++i) {
		roots.push_back(get_sexp_main());
	}
	// Reserved ahead so that growth of this vector, up to 64 entries, does not show up in the
	// allocation count.
	Current_sexp_operator.reserve(64);
	for (int root : roots) {
		eval_sexp(root); // first frame settles what can settle and fills the caches
	}

	size_t allocations = 0;
	for (auto _ : state) {
		// Read on both sides of the evaluation loop, so allocations made between iterations are
		// left out.
		const size_t before = bench_allocation_count();
		for (int root : roots) {
			benchmark::DoNotOptimize(eval_sexp(root));
		}
		allocations += bench_allocation_count() - before;
	}
	state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
	state.counters["formulas"] = 2000;
	stop_parse();
	sexp_nodes_close();
}
BENCHMARK(BM_EvalFrame)->Arg(0)->Arg(1)->ArgName("settled_only")->Unit(benchmark::kMicrosecond);

void BM_ParseLargeMission(benchmark::State& state)
{
	// About 20,000 nodes: 1000 formulas of 20 nodes each.
	std::string text;
	for (int i = 0; i < 1000; ++i) {
		// Adds two formulas per pass, which is why the timed loop below calls get_sexp_main 2000
		// times.
		text += deep_formula(i) + "\n(when (is-destroyed-delay 0 \"a\" \"b\" \"c\") (do-nothing))\n";
	}
	int nodes = 0;
	for (auto _ : state) {
		state.PauseTiming();
		// Parsing uses up the text and fills the pool, so both are rebuilt for each iteration with
		// the clock stopped.
		sexp_nodes_close();
		init_sexp();
		load_text(text);
		state.ResumeTiming();
		for (int i = 0; i < 2000; ++i) {
			benchmark::DoNotOptimize(get_sexp_main());
		}
		state.PauseTiming();
		// Started from zero each time, so the counter reports the nodes of one pass and not a
		// running total.
		nodes = 0;
		for (const auto& n : Sexp_nodes) {
			nodes += n.type != SEXP_NOT_USED;
		}
		state.ResumeTiming();
	}
	state.counters["nodes"] = nodes;
	stop_parse();
	sexp_nodes_close();
}
BENCHMARK(BM_ParseLargeMission)->Unit(benchmark::kMillisecond);

// A formula that passes the type check without a ship table: about 20 nodes.
std::string checked_formula(int i)
{
	// For i = 1099 this gives a time of 49, the comparison 1 + 1099 < 7000, the goal ship "Alpha
	// 1" and the priority 99.
	return "(when (and (has-time-elapsed " + std::to_string(i % 50) + ") (< (+ 1 " + std::to_string(i) +
	       ") 7000)) (add-goal \"Alpha " + std::to_string(i % 9) + "\" (ai-chase \"Beta 1\" " +
	       std::to_string(i % 200) + ")))\n";
}

// The load-time work on a mission's formulas: parse, find the formula tops once, check each.
void BM_ParseAndCheckLargeMission(benchmark::State& state)
{
	const int formulas = static_cast<int>(state.range(0));
	std::string text;
	for (int i = 0; i < formulas; ++i) {
		text += checked_formula(i);
	}
	int nodes = 0, failures = 0;
	for (auto _ : state) {
		state.PauseTiming();
		sexp_nodes_close();
		init_sexp();
		load_text(text);
		state.ResumeTiming();
		for (int i = 0; i < formulas; ++i) {
			benchmark::DoNotOptimize(get_sexp_main());
		}
		failures = 0;
		for (const int top : sexp_top_level_nodes()) {
			int bad = -1;
			const int op = get_operator_index(top);
			// The index is tested first, so a negative one never reaches
			// query_operator_return_type. The node written to bad is not read; only the count of
			// failures matters here.
			if (op < 0 || check_sexp_syntax(top, query_operator_return_type(op), 1, &bad) != 0) {
				++failures;
			}
		}
		state.PauseTiming();
		nodes = 0;
		for (const auto& n : Sexp_nodes) {
			nodes += n.type != SEXP_NOT_USED;
		}
		state.ResumeTiming();
	}
	state.counters["nodes"] = nodes;
	state.counters["failed_checks"] = failures;
	stop_parse();
	sexp_nodes_close();
}
BENCHMARK(BM_ParseAndCheckLargeMission)->Arg(1100)->ArgName("formulas")->Unit(benchmark::kMillisecond);

} // namespace
