// The comm menu's validity pass: which of 500 ships (the player among them) the player may order,
// and which orders each takes against the player's target, as the ship list and its order menu
// work them out each frame.

#include <benchmark/benchmark.h>

#include "ship_world.h"

#include "hud/hudsquadmsg.h"
#include "playerman/player.h"
#include "ship/ship.h"

namespace {

constexpr int Bench_model_slot = 0;

void setup(int ships)
{
	polymodel* pm = bench_ship_world(Bench_model_slot, 5.0f, 10.0f, false);
	hud_init_comm_orders();
	Ship_types.assign(1, ship_type_info());
	Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_accept_player_orders);
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.class_type = 0;
	si.flags.set(Ship::Info_Flags::Fighter);
	si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	for (int i = 0; i < ships; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i % 25) * 100.0f, static_cast<float>(i / 25) * 100.0f, 0.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0);
		ship& s = Ships[Objects[objnum].instance];
		// One in ten is hostile: the player's target is one of them.
		s.team = i % 10 == 9 ? 1 : 0;
		for (uint64_t o = 1; o < Player_orders.size(); ++o) {
			s.orders_accepted.insert(o);
		}
		if (i == 0) {
			Player_obj = &Objects[objnum];
			Player_ship = &s;
			Player_ai = &Ai_info[s.ai_index];
		} else if (s.team == 1 && Player_ai->target_objnum < 0) {
			Player_ai->target_objnum = objnum;
		}
	}
}

void teardown()
{
	Player_obj = nullptr;
	Player_ship = nullptr;
	Player_ai = nullptr;
	obj_delete_all();
	ship_level_init();
	model_unload(Bench_model_slot, 1);
	Ship_info.clear();
	Ship_types.clear();
}

} // namespace

static void BM_CommMenuValidityPass(benchmark::State& state)
{
	const int ships = static_cast<int>(state.range(0));
	setup(ships);
	int valid = 0;
	for (auto _ : state) {
		valid = hud_squadmsg_count_ships(false);
		for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
			const int shipnum = Objects[so->objnum].instance;
			for (size_t order = 1; order < Player_orders.size(); ++order) {
				valid += hud_squadmsg_ship_order_valid(shipnum, static_cast<int>(order)) ? 1 : 0;
				valid += hud_squadmsg_is_target_order_valid(order, &Ai_info[Ships[shipnum].ai_index]) ? 1 : 0;
			}
		}
		benchmark::DoNotOptimize(valid);
	}
	state.SetItemsProcessed(state.iterations() * ships);
	teardown();
}
BENCHMARK(BM_CommMenuValidityPass)->Arg(500)->Unit(benchmark::kMicrosecond);
