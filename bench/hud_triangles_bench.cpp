// The hostile triangle's per-frame choice over 500 ships: fighters only, and with 50 capital ships
// of 60 subsystems each (every fourth one a turret, half of those aimed at the player).

#include <benchmark/benchmark.h>

#include "ship_world.h"

#include <cstdio>

#include "hud/hudtarget.h"
#include "hud/hudtarget_triangles.h"
#include "iff_defs/iff_defs.h"

namespace {

// setup loads the model into this slot and teardown unloads the same one.
constexpr int Bench_model_slot = 33;
// The player's ship and 499 others fill the ship pool.
constexpr int Bench_ships = 500;
constexpr int Capital_subsystems = 60;

// Builds the player's ship and 499 others, the first "capitals" of which are cruisers.
void setup(int capitals)
{
	polymodel* pm = bench_ship_world(Bench_model_slot, 5.0f, 10.0f, false);
	Iff_info.assign(2, iff_info());
	// Each side's mask names the other, so team 1 may attack the player's team 0 and the reverse.
	Iff_info[0].attackee_bitmask = iff_get_mask(1);
	Iff_info[1].attackee_bitmask = iff_get_mask(0);
	Ship_types.assign(1, ship_type_info());
	Ship_types[0].flags.set(Ship::Type_Info_Flags::Show_attack_direction);
	Ship_info.clear();
	Ship_info.resize(2);
	for (int c = 0; c < 2; ++c) {
		ship_info& si = Ship_info[static_cast<size_t>(c)];
		strcpy_s(si.name, c == 0 ? "Fighter" : "Cruiser");
		strcpy_s(si.qmf_file, pm->filename);
		si.num_detail_levels = pm->n_detail_levels;
		si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
		si.max_hull_strength = 100.0f;
		// Both classes share the one ship type, so its Show_attack_direction flag covers fighters
		// and cruisers alike.
		si.class_type = 0;
	}
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	for (int i = 0; i < Capital_subsystems; ++i) {
		model_subsystem ms;
		snprintf(ms.subobj_name, sizeof(ms.subobj_name), "sub%d", i);
		ms.type = i % 4 == 0 ? SUBSYSTEM_TURRET : SUBSYSTEM_NONE;
		ms.model_num = pm->id;
		ms.max_subsys_strength = 100.0f;
		ms.pnt = vm_vec_new(static_cast<float>(i), 0.0f, 0.0f);
		Ship_info[1].subsystems.push_back(std::move(ms));
	}
	Ship_info[1].n_subsystems = Capital_subsystems;

	const vec3d origin = vmd_zero_vector;
	Player_obj = &Objects[ship_create(&vmd_identity_matrix, &origin, 0)];
	Player_ship = &Ships[Player_obj->instance];
	Player_ship->team = 0;
	for (int i = 0; i < Bench_ships - 1; ++i) {
		// A grid of 25 columns and 20 rows, 150 apart: x runs from -1800 to 1800 and y from -1500
		// to 1350.
		const vec3d pos = vm_vec_new(static_cast<float>(i % 25) * 150.0f - 1800.0f,
		                             static_cast<float>(i / 25) * 150.0f - 1500.0f, 400.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, i < capitals ? 1 : 0);
		ship& s = Ships[Objects[objnum].instance];
		s.team = i % 2 == 0 ? 1 : 0;
		// Even ships are on team 1 and every third one targets the player, so those with i
		// divisible by 6 do both: 84 of the 499.
		Ai_info[s.ai_index].target_objnum = i % 3 == 0 ? OBJ_INDEX(Player_obj) : -1;
		int turret = 0;
		for (ship_subsys& ss : s.subsys_list) {
			// The counter advances only for turrets, because && stops at the type test. Of a
			// cruiser's 15 turrets, numbers 0, 2 and so on up to 14 aim at the player, which makes
			// 8.
			if (ss.system_info->type == SUBSYSTEM_TURRET && turret++ % 2 == 0) {
				ss.turret_enemy_objnum = OBJ_INDEX(Player_obj);
			}
		}
	}
	// Done once, after the last ship is created, so the measured loop starts with the whole fleet
	// in the object list.
	obj_merge_created_list();
}

// Pointers into the object and ship tables are dropped before the objects are deleted, and the
// class tables go last because ships refer to them by index.
void teardown()
{
	Player_obj = nullptr;
	Player_ship = nullptr;
	hostile_obj = nullptr;
	obj_delete_all();
	ship_level_init();
	ship_clear_subsystems();
	model_unload(Bench_model_slot, 1);
	Ship_info.clear();
	Ship_types.clear();
	Iff_info.clear();
}

void BM_HostileTriangleChoice(benchmark::State& state)
{
	setup(static_cast<int>(state.range(0)));
	for (auto _ : state) {
		hud_show_hostile_triangle();
		// The choice is left in this global, so reading it keeps the result in use.
		benchmark::DoNotOptimize(hostile_obj);
	}
	// Counts all 500 ships, the player's own included.
	state.SetItemsProcessed(state.iterations() * Bench_ships);
	teardown();
}
BENCHMARK(BM_HostileTriangleChoice)->ArgName("capitals")->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
