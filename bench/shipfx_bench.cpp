/*
 * Times two ship checks in a world with a single box model: applying damage with or without a
 * bound hook, and testing whether the eye is shaded from the sun. Both start with setup_world and
 * end with teardown, which reset the global object, ship and class data. In between, one benchmark
 * binds a script action and the other fills the asteroid and light tables, and each clears up its
 * own part before teardown. The argument, 0 or 1, selects the run without or with the hook or the
 * blocking ship.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "alloc_counter.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "ship/shipfx.h"
#include "ship_world.h"
#include "vantor2/vantor2.h"

namespace {

constexpr int Fx_model_slot = 33;

// One box model for a class with subsys_count subsystems and for the asteroids.
void setup_world(int subsys_count)
{
	// Has to come first: it empties the pools and returns the model whose filename and id the
	// class records use.
	polymodel* pm = bench_ship_world(Fx_model_slot, 5.0f, 10.0f, true);
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Cruiser");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_hull_strength = 1e6f;
	for (int i = 0; i < subsys_count; ++i) {
		model_subsystem ms;
		snprintf(ms.subobj_name, sizeof(ms.subobj_name), "sub%d", i);
		ms.type = SUBSYSTEM_UNKNOWN;
		ms.model_num = pm->id;
		ms.max_subsys_strength = 1e6f;
		si.subsystems.push_back(std::move(ms));
	}
	// Must equal the number of records pushed above.
	si.n_subsystems = subsys_count;
}

void teardown()
{
	obj_delete_all();
	ship_level_init();
	ship_clear_subsystems();
	model_unload(Fx_model_slot, 1);
	Ship_info.clear();
	// Detaches the warning list that bench_ship_world set.
	os::dialogs::set_warning_recorder(nullptr);
}

// 10,000 hits on a 100-subsystem ship; with the damage hook bound each hit takes and compares a
// snapshot.
void BM_DamageHook10kHits(benchmark::State& state)
{
	setup_world(100);
	const int objnum = ship_create(&vmd_identity_matrix, &vmd_zero_vector, 0, "Target");
	object* objp = &Objects[objnum];
	ship& s = Ships[objp->instance];
	objp->hull_strength = 1e6f;
	const bool active = state.range(0) != 0;
	int runs = 0;
	const bool saved_init_run = Scripting_game_init_run;
	if (active) {
		// One Lua action, bound as the scripting table would bind it.
		Script_system.CreateLuaState();
		Scripting_game_init_run = true;
		script_action action;
		action.hook.hook_function.language = 1;
		// The lambda refers to the local runs, so the action must not be called once this function
		// has returned.
		action.hook.hook_function.function = luacpp::LuaFunction::createFromStdFunction(
			Script_system.GetLuaSession(), [&runs](lua_State*, const luacpp::LuaValueList&) {
				++runs;
				return luacpp::LuaValueList{};
			});
		Script_system.AddConditionedHook(scripting::hooks::OnShipDamage->getHookId(), std::move(action));
	}
	// Kept outside the loops, so one snapshot object is reused from hit to hit.
	ship_damage_snapshot snapshot;
	for (auto _ : state) {
		for (int hit = 0; hit < 10000; ++hit) {
			// Asked once per hit and remembered, so the hook runs only when a snapshot was taken
			// for that same hit.
			const bool hooked = scripting::hooks::OnShipDamage->isActive();
			if (hooked) {
				// Taken before the two subtractions below; a later snapshot would already contain
				// the damage, leaving the hook nothing to compare.
				ship_take_damage_snapshot(objp, snapshot);
			}
			objp->hull_strength -= 1.0f;
			// Takes the first subsystem without a check, so the class needs at least one;
			// setup_world(100) provides them.
			s.subsys_list.begin()->current_hits -= 1.0f;
			if (hooked) {
				ship_run_damage_hook(objp, nullptr, -1, -1, -1, DamageSource::Inferred, false, snapshot);
			}
		}
		benchmark::DoNotOptimize(runs);
	}
	// A total over the whole run: up to 10,000 per iteration with the hook bound, and 0 without
	// it.
	state.counters["hook_runs"] = static_cast<double>(runs);
	Script_system.Clear();
	Scripting_game_init_run = saved_init_run;
	teardown();
}
BENCHMARK(BM_DamageHook10kHits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The sun test against 200 ships and 2000 asteroids off the light's path, and with one ship in
// the way near the end of the object list.
void BM_EyeInShadow(benchmark::State& state)
{
	setup_world(0);
	Asteroid_info.assign(1, asteroid_info());
	Asteroid_info[0].subtypes.resize(1);
	Asteroid_info[0].subtypes[0].model_number = Fx_model_slot;
	for (int i = 0; i < 200; ++i) {
		// Ship 45 stands at x = 250, y = 60. With x from 100 to 670, the ships stay clear of the z
		// axis, along which the test looks.
		const vec3d pos = vm_vec_new(static_cast<float>(100 + (i % 20) * 30), static_cast<float>((i / 20) * 30), 0.0f);
		ship_create(&vmd_identity_matrix, &pos, 0, nullptr);
	}
	for (int i = 0; i < 2000; ++i) {
		// Asteroids lie on the other side, with x from -100 to -880; number 85 is at x = -200, y =
		// 40.
		const vec3d pos = vm_vec_new(static_cast<float>(-100 - (i % 40) * 20), static_cast<float>((i / 40) * 20), 0.0f);
		const int objnum = obj_create(OBJ_ASTEROID, -1, i, &vmd_identity_matrix, &pos, 8.0f, {}, false);
		// A slot whose object could not be created is marked with type -1.
		Asteroids[i].asteroid_type = objnum >= 0 ? 0 : -1;
		Asteroids[i].asteroid_subtype = 0;
	}
	const bool blocked = state.range(0) != 0;
	if (blocked) {
		// The light's vector is (0, 0, -1) and the eye is at the origin, so the way towards the
		// sun runs along positive z, through this ship.
		const vec3d pos = vm_vec_new(0, 0, 50);
		ship_create(&vmd_identity_matrix, &pos, 0, "Blocker");
	}
	obj_merge_created_list();
	// The whole light list is copied here and put back after the loop, since the benchmark
	// replaces it with one sun.
	const TQX_vector<light> saved = Static_light;
	Static_light.assign(1, light());
	Static_light[0].vec = vm_vec_new(0, 0, -1);
	Static_light[0].sun_index = 0;
	const vec3d eye = vmd_zero_vector;
	const size_t allocs_before = bench_allocation_count();
	size_t calls = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(shipfx_eye_in_shadow(&eye, nullptr, 0));
		++calls;
	}
	// An average over the calls made, with 0 reported if there were none, to avoid dividing by
	// zero.
	state.counters["allocs_per_test"] =
		calls > 0 ? static_cast<double>(bench_allocation_count() - allocs_before) / static_cast<double>(calls) : 0.0;
	Static_light = saved;
	// Returns each slot to its default, as the first 2000 were written above.
	for (auto& a : Asteroids) {
		a = asteroid();
	}
	Asteroid_info.clear();
	teardown();
}
BENCHMARK(BM_EyeInShadow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
