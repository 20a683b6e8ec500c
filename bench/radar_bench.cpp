/*
 * Times one radar contact pass: radar_frame_init, then radar_plot_object for each used object but
 * the player. setup fills the team, weapon and ship class tables first, because the ships and
 * weapons created afterwards refer to them by index. The new objects are merged into the used list
 * once, before timing starts, and nothing moves them between passes. teardown then deletes the
 * objects and empties the tables.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "hud/hudconfig.h"
#include "iff_defs/iff_defs.h"
#include "radar/radarsetup.h"
#include "ship/awacs.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"
#include "ship_world.h"

namespace {

constexpr int Bench_model_slot = 33;

// Two teams at war, a box-model fighter class, a laser and a bomb.
void setup()
{
	polymodel* pm = bench_ship_world(Bench_model_slot, 5.0f, 10.0f, true);
	Iff_info.assign(2, iff_info());
	Iff_colors.clear();
	for (int t = 0; t < 2; ++t) {
		Iff_info[t].color_index = t;
		// Each team's mask has only the other's bit set: team 0 gets 2, team 1 gets 1.
		Iff_info[t].attackee_bitmask = 1 << (1 - t);
		color c;
		gr_init_alphacolor(&c, 255 * t, 255, 0, 255);
		// Added in team order, so a pair's position matches the color_index set above.
		Iff_colors.emplace_back(c, c);
	}
	Weapon_info.assign(2, weapon_info());
	for (int i = 0; i < 2; ++i) {
		weapon_info& w = Weapon_info[static_cast<size_t>(i)];
		w.render_type = WRT_LASER;
		w.max_speed = 300.0f;
		w.lifetime = 1.0e6f;
	}
	Weapon_info[0].subtype = WP_LASER;
	Weapon_info[1].subtype = WP_MISSILE;
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Bomb);
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_hull_strength = 100.0f;
	weapon_level_init();
	awacs_level_init();
	HUD_config.rp_dist = 1;
}

void teardown()
{
	// The player pointers are cleared first, since what they point to is about to be deleted.
	Player_obj = nullptr;
	Player_ship = nullptr;
	Player_ai = nullptr;
	obj_delete_all();
	weapon_level_init();
	ship_level_init();
	ship_clear_subsystems();
	// The model is unloaded only after the objects and ships that use it are gone.
	model_unload(Bench_model_slot, 1);
	Ship_info.clear();
	Weapon_info.clear();
	Iff_info.clear();
	Iff_colors.clear();
	HUD_config.rp_dist = 0;
	radar_frame_init();
}

// A point in a 16 km cube around the player: about a third of them inside the 10 km range.
vec3d spread(int i)
{
	const float x = static_cast<float>((i * 7919) % 16000) - 8000.0f;
	const float y = static_cast<float>((i * 104729) % 16000) - 8000.0f;
	const float z = static_cast<float>((i * 1299709) % 16000) - 8000.0f;
	return vm_vec_new(x, y, z);
}

} // namespace

// One frame's contact pass over 5000 objects: 499 hostile ships besides the player, 1000 bombs,
// 2000 lasers (not shown) and 1500 pieces of debris, as the post-move pass would hand them in.
static void BM_RadarPlotObjects(benchmark::State& state)
{
	setup();
	const vec3d origin = vmd_zero_vector;
	const int player = ship_create(&vmd_identity_matrix, &origin, 0, "Player");
	Player_obj = &Objects[player];
	Player_ship = &Ships[Player_obj->instance];
	Player_ai = &Ai_info[Player_ship->ai_index];
	for (int i = 0; i < 499; ++i) {
		const vec3d pos = spread(i);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0);
		Ships[Objects[objnum].instance].team = 1;
	}
	for (int i = 0; i < 3000; ++i) {
		// The offsets give each group its own inputs to spread: 0 to 498 for ships, 1000 to 3999
		// for weapons, 5000 to 6499 for debris.
		const vec3d pos = spread(1000 + i);
		const int objnum = weapon_create(&pos, &vmd_identity_matrix, i < 1000 ? 1 : 0, -1);
		// A negative number means no weapon was made; it must not be used as an index.
		if (objnum >= 0) {
			Weapons[Objects[objnum].instance].team = 1;
		}
	}
	for (int i = 0; i < 1500; ++i) {
		const vec3d pos = spread(5000 + i);
		obj_create(OBJ_DEBRIS, -1, 0, nullptr, &pos, 1.0f, {}, false);
	}
	// Without this merge the walks over obj_used_list below could miss the objects just created.
	obj_merge_created_list();
	int n = 0;
	for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
		// Counted from the list and not from the numbers asked for, so failed creations do not
		// inflate the rate. With everything created n is 4999.
		n += o != Player_obj ? 1 : 0;
	}
	radar_mission_init();

	for (auto _ : state) {
		// Starts each pass afresh, so N_blips after the loop is the count of one pass and not a
		// running sum.
		radar_frame_init();
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			if (o != Player_obj) {
				radar_plot_object(o);
			}
		}
		benchmark::DoNotOptimize(N_blips);
	}
	state.counters["objects"] = n;
	// Has to be read before teardown, which calls radar_frame_init again.
	state.counters["blips"] = N_blips;
	state.SetItemsProcessed(state.iterations() * n);
	teardown();
}
BENCHMARK(BM_RadarPlotObjects)->Unit(benchmark::kMicrosecond);
