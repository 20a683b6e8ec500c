#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include <cstring>
#include <string>

#include "globalincs/systemvars.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship/ship.h"

namespace {

// The real bodies, taken before any other benchmark swaps in stand-ins.
const sexp_operator_function Real_is_destroyed = Sexp_operator_functions[OP_IS_DESTROYED - FIRST_OP];
const sexp_operator_function Real_equals = Sexp_operator_functions[OP_EQUALS - FIRST_OP];

int parse_formula(const std::string& text)
{
	allocate_parse_text(text.size() + 1);
	memcpy(Parse_text_raw, text.data(), text.size() + 1);
	process_raw_file_text();
	reset_parse();
	return get_sexp_main();
}

// One frame of arrivals and departures with 450 single ships and 75 wings waiting on cues that
// stay false, each a live formula evaluated every frame.
void BM_MissionParseEvalStuffWaiting(benchmark::State& state)
{
	Sexp_operator_functions[OP_EQUALS - FIRST_OP] = Real_equals;
	sexp_nodes_close();
	init_sexp();
	Parse_objects.clear();
	Parse_objects.resize(450);
	mission_parse_close();
	Parse_objects.resize(450);
	for (size_t i = 0; i < Parse_objects.size(); ++i) {
		p_object& p = Parse_objects[i];
		snprintf(p.name, sizeof(p.name), "Waiting %zu", i);
		p.arrival_cue = parse_formula("( = 1 " + std::to_string(2 + i) + " )");
		mission_parse_add_to_arrival_list(&p);
	}
	Num_wings = MAX_WINGS;
	for (int w = 0; w < MAX_WINGS; ++w) {
		Wings[w].clear();
		snprintf(Wings[w].name, sizeof(Wings[w].name), "Wing %d", w);
		Wings[w].wave_count = 6;
		Wings[w].arrival_cue = parse_formula("( = 2 " + std::to_string(3 + w) + " )");
		Wings[w].departure_cue = Locked_sexp_false;
	}
	const std::size_t allocs_before = bench_allocation_count();
	for (auto _ : state) {
		mission_parse_eval_stuff();
	}
	state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench_allocation_count() - allocs_before),
	                                                    benchmark::Counter::kAvgIterations);
	Num_wings = 0;
	mission_parse_close();
	init_sexp();
}
BENCHMARK(BM_MissionParseEvalStuffWaiting)->Unit(benchmark::kMicrosecond);

// "is-destroyed" over 50 ships against a log of 5000 entries: the baseline for an index of the
// log. The last ship is still present, so the formula stays live.
void BM_StatusQueriesOverLongLog(benchmark::State& state)
{
	Sexp_operator_functions[OP_IS_DESTROYED - FIRST_OP] = Real_is_destroyed;
	sexp_nodes_close();
	init_sexp();
	Ship_registry.clear();
	Ship_registry_map.clear();
	Log_entries.clear();
	std::string text = "( is-destroyed";
	for (int i = 0; i < 50; ++i) {
		const std::string name = "Ship " + std::to_string(i);
		ship_registry_add(name.c_str(), i < 49 ? ShipStatus::EXITED : ShipStatus::PRESENT);
		text += " \"" + name + "\"";
	}
	text += " )";
	// The destructions sit behind a long battle's other entries, as they would in play.
	for (int i = 0; i < 5000 - 49; ++i) {
		mission_log_add_entry(LOG_SHIP_ARRIVED, ("Other " + std::to_string(i)).c_str(), nullptr);
	}
	for (int i = 0; i < 49; ++i) {
		mission_log_add_entry(LOG_SHIP_DESTROYED, ("Ship " + std::to_string(i)).c_str(), nullptr);
	}
	const int formula = parse_formula(text);
	for (auto _ : state) {
		benchmark::DoNotOptimize(eval_sexp(formula));
	}
	Log_entries.clear();
	Ship_registry.clear();
	Ship_registry_map.clear();
	init_sexp();
}
BENCHMARK(BM_StatusQueriesOverLongLog)->Unit(benchmark::kMicrosecond);

} // namespace
