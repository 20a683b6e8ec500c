/*
 * Times two pieces of AI navigation work on a world of identical fighters: formation steering and
 * the compaction of the shared path point pool. Both benchmarks first install a box model, fill
 * the single ship class from it and start the AI level, because the ships they create take class
 * 0. After that they work through globals such as Pl_objp, AI_ci and Ppfp, which each loop sets
 * again before the timed call.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "object/waypoint.h"
#include "ship_world.h"
#include "vantor2/vantor2.h"

namespace {

constexpr int Nav_bench_model_slot = 33;

void setup_classes(const polymodel* pm)
{
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	si.max_hull_strength = 100.0f;
	si.flags.set(Ship::Info_Flags::Fighter);
	The_mission.profile = ai_profile_t();
}

// Wings of six flying one waypoint list in formation, spread over a grid.
std::vector<object*> setup_wings(int wings)
{
	polymodel* pm = bench_ship_world(Nav_bench_model_slot, 5.0f, 10.0f, true);
	setup_classes(pm);
	ai_level_init();
	Waypoint_lists.clear();
	waypoint_list list("Route");
	const vec3d far_point = vm_vec_new(0.0f, 0.0f, 100000.0f);
	list.get_waypoints().emplace_back(&far_point);
	Waypoint_lists.push_back(list);
	// Members are appended at current_count below, so each wing has to start out fresh.
	for (auto& w : Wings) {
		w = wing();
	}
	std::vector<object*> followers;
	for (int w = 0; w < wings; ++w) {
		wing& wingp = Wings[w];
		snprintf(wingp.name, sizeof(wingp.name), "Wing %d", w);
		for (int i = 0; i < 6; ++i) {
			// Ten wings to a row, 3000 apart, with members 60 apart: wing 12, member 2 stands at x
			// = 2 * 3000 + 2 * 60 = 6120, y = 3000.
			const vec3d pos = vm_vec_new(static_cast<float>(w % 10) * 3000.0f + static_cast<float>(i) * 60.0f,
			                             static_cast<float>(w / 10) * 3000.0f, 0.0f);
			const int objnum = ship_create(&vmd_identity_matrix, &pos, 0, nullptr);
			object* objp = &Objects[objnum];
			Ships[objp->instance].wingnum = w;
			wingp.ship_index[wingp.current_count++] = objp->instance;
			ai_info& aip = Ai_info[Ships[objp->instance].ai_index];
			aip.mode = AIM_WAYPOINTS;
			aip.wp_list_index = 0;
			aip.wp_index = 0;
			aip.ai_flags.set(AI::AI_Flags::Formation_wing);
			// Member 0 of each wing is left out of the result, so ten wings give 50 followers out
			// of 60 ships.
			if (i > 0) {
				followers.push_back(objp);
			}
		}
	}
	ai_formation_invalidate_cache();
	return followers;
}

void BM_FormationFlight(benchmark::State& state)
{
	const std::vector<object*> followers = setup_wings(static_cast<int>(state.range(0)));
	for (auto _ : state) {
		// One step per pass, so all followers of a pass share a frame number.
		++Framecount;
		for (object* objp : followers) {
			// ai_formation takes no arguments: the ship it steers is passed in Pl_objp, and the
			// controls start blank for each one.
			Pl_objp = objp;
			AI_ci = control_info();
			benchmark::DoNotOptimize(ai_formation());
		}
	}
	Pl_objp = nullptr;
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(followers.size()));
	state.counters["ships"] = static_cast<double>(followers.size() + static_cast<size_t>(state.range(0)));
}
BENCHMARK(BM_FormationFlight)->Arg(10)->Arg(25)->Arg(75);

// A full pool in which every tenth point is dead, so compaction moves nearly every live point.
void BM_PathCompaction(benchmark::State& state)
{
	polymodel* pm = bench_ship_world(Nav_bench_model_slot, 5.0f, 10.0f, true);
	setup_classes(pm);
	ai_level_init();
	reset_ai_path_points();
	std::vector<int> ai_indexes;
	const vec3d origin = vmd_zero_vector;
	// Each round adds ten points, one unowned and nine forming a ship's path, and stops before the
	// pool would overflow.
	while (Ppfp - Path_points + 10 < MAX_PATH_POINTS - 1) {
		add_path_point(&origin, -1, -1, -1);
		// Taken after the unowned point went in, so the path starts just past it: with the pool
		// filled from index 0, paths start at 1, 11, 21 and so on.
		const int start = static_cast<int>(Ppfp - Path_points);
		for (int i = 0; i < 9; ++i) {
			const vec3d p = vm_vec_new(0.0f, 0.0f, static_cast<float>(i));
			add_path_point(&p, 0, i, -1);
		}
		const vec3d pos = vm_vec_new(static_cast<float>(ai_indexes.size()) * 50.0f, 0.0f, 0.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0, nullptr);
		ai_info& aip = Ai_info[Ships[Objects[objnum].instance].ai_index];
		aip.path_start = aip.path_cur = start;
		aip.path_length = 9;
		ai_indexes.push_back(Ships[Objects[objnum].instance].ai_index);
	}
	obj_merge_created_list();
	// Compaction rewrites the pool and the ships' path indexes, so both are saved here, along with
	// the fill pointer, and put back untimed before each run. Otherwise only the first run would
	// have gaps to close.
	std::vector<pnode> pool(Path_points, Path_points + MAX_PATH_POINTS);
	std::vector<int> starts;
	for (const int i : ai_indexes) {
		starts.push_back(Ai_info[i].path_start);
	}
	pnode* const full = Ppfp;
	for (auto _ : state) {
		state.PauseTiming();
		std::copy(pool.begin(), pool.end(), Path_points);
		for (size_t k = 0; k < ai_indexes.size(); ++k) {
			Ai_info[ai_indexes[k]].path_start = Ai_info[ai_indexes[k]].path_cur = starts[k];
		}
		Ppfp = full;
		state.ResumeTiming();
		garbage_collect_path_points();
		benchmark::DoNotOptimize(Ppfp);
	}
	state.counters["live_points"] = static_cast<double>(ai_indexes.size() * 9);
}
BENCHMARK(BM_PathCompaction);

} // namespace
