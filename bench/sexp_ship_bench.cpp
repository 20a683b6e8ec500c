/*
 * Measures the distance-to-bbox operator between two teams of 100 ships and, for comparison, a
 * direct walk over the 10,000 pairs. Both benchmarks build the same global world with
 * setup_two_teams and take it down with teardown. The operator's benchmark also runs the direct
 * walk once, untimed, and reports an error if the answers differ.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "globalincs/linklist.h"
#include "iff_defs/iff_defs.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship_world.h"

namespace {

constexpr int Bench_model_slot = 33;

// Two teams of 100 box fighters facing each other 2 km apart, each on a 10 x 10 grid.
void setup_two_teams()
{
	polymodel* pm = bench_ship_world(Bench_model_slot, 5.0f, 10.0f, true);
	iff_close();
	iff_init();
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	// Ties the class to the box model already in memory by giving it that model's filename.
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	si.max_hull_strength = 100.0f;
	// Looked up after iff_init, since closing and reopening the table could make earlier indices
	// stale.
	const int teams[2] = {iff_lookup("Friendly"), iff_lookup("Hostile")};
	for (int t = 0; t < 2; ++t) {
		for (int i = 0; i < 100; ++i) {
			// Ship 58 of the second team stands at x = 480, y = 300 and z = 2007. The i % 3 term
			// staggers the depths, so a team does not lie in one plane.
			const vec3d pos = vm_vec_new(static_cast<float>(i % 10) * 60.0f, static_cast<float>(i / 10) * 60.0f,
			                             static_cast<float>(t) * 2000.0f + static_cast<float>(i % 3) * 7.0f);
			char name[NAME_LENGTH];
			snprintf(name, sizeof(name), "T%d-%d", t, i);
			const int objnum = ship_create(&vmd_identity_matrix, &pos, 0, name);
			Ships[Objects[objnum].instance].team = teams[t];
		}
	}
}

void teardown()
{
	// Objects go first, while the ship and class records they refer to still exist.
	obj_delete_all();
	ship_level_init();
	ship_clear_subsystems();
	model_unload(Bench_model_slot, 1);
	Ship_info.clear();
	iff_close();
}

// Every pair through the model test, as a walk without the sphere bound would do it.
int plain_pair_walk(int team_a, int team_b)
{
	// SEXP_NAN marks that no pair has been measured yet. It is returned unchanged when either team
	// has no ships.
	int best = SEXP_NAN;
	// One model number serves for both sides because each ship here is of class 0.
	const int model_num = Ship_info[0].model_num;
	for (ship_obj* a = GET_FIRST(&Ship_obj_list); a != END_OF_LIST(&Ship_obj_list); a = GET_NEXT(a)) {
		const object* oa = &Objects[a->objnum];
		if (Ships[oa->instance].team != team_a) {
			continue;
		}
		for (ship_obj* b = GET_FIRST(&Ship_obj_list); b != END_OF_LIST(&Ship_obj_list); b = GET_NEXT(b)) {
			const object* ob = &Objects[b->objnum];
			if (Ships[ob->instance].team != team_b) {
				continue;
			}
			vec3d pa, pb;
			// Each distance is cut to a whole number before the minimum is taken. For distances
			// that are not negative this gives the same answer as cutting the smallest one at the
			// end.
			const int d = static_cast<int>(model_find_closest_points(&pa, model_num, -1, &oa->orient, &oa->pos, &pb,
			                                                         model_num, -1, &ob->orient, &ob->pos));
			best = best == SEXP_NAN ? d : std::min(best, d);
		}
	}
	return best;
}

void load_formula_text(const std::string& text)
{
	allocate_parse_text(text.size() + 1);
	memcpy(Parse_text_raw, text.data(), text.size() + 1);
	process_raw_file_text();
	reset_parse();
}

void BM_TeamDistanceBbox(benchmark::State& state)
{
	setup_two_teams();
	init_sexp();
	load_formula_text("( distance-to-bbox \"<any Friendly>\" \"<any Hostile>\" )");
	// Parsed once; the loop evaluates the same node index over and over.
	const int formula = get_sexp_main();
	const int expected = plain_pair_walk(iff_lookup("Friendly"), iff_lookup("Hostile"));
	int result = 0;
	for (auto _ : state) {
		result = eval_sexp(formula);
		benchmark::DoNotOptimize(result);
	}
	// Compares the answer of the last iteration only.
	if (result != expected) {
		state.SkipWithError("the operator's answer differs from the plain pair walk");
	}
	state.counters["distance"] = result;
	// Follows from the two teams of 100 in setup_two_teams and has to change with them.
	state.counters["pairs"] = 100.0 * 100.0;
	stop_parse();
	init_sexp();
	teardown();
}
BENCHMARK(BM_TeamDistanceBbox)->Unit(benchmark::kMicrosecond);

void BM_TeamDistancePlainPairWalk(benchmark::State& state)
{
	setup_two_teams();
	// The team indices are valid only after setup, which reopens the IFF table.
	const int a = iff_lookup("Friendly");
	const int b = iff_lookup("Hostile");
	int result = 0;
	for (auto _ : state) {
		result = plain_pair_walk(a, b);
		benchmark::DoNotOptimize(result);
	}
	state.counters["distance"] = result;
	teardown();
}
BENCHMARK(BM_TeamDistancePlainPairWalk)->Unit(benchmark::kMicrosecond);

} // namespace
