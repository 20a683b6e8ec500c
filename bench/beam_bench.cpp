#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "model/model_helpers.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "ship/shield.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"
#include "ship_world.h"

namespace {

constexpr int Bench_model_slot = 33;

// A capital-ship class of one 200 m box with a box shield, and a beam class.
polymodel* setup()
{
	polymodel* pm = bench_ship_world(Bench_model_slot, 100.0f, 1000.0f, true);
	model_test::set_box_shield(pm, 110.0f);
	Weapon_info.assign(1, weapon_info());
	weapon_info& w = Weapon_info[0];
	strcpy_s(w.name, "Beam");
	w.subtype = WP_BEAM;
	w.wi_flags.set(Weapon::Info_Flags::Beam);
	w.damage = 10.0f;
	w.mass = 0.0f;
	w.b_info.beam_life = 1.0e6f;
	w.b_info.beam_warmup = 0;
	w.b_info.range = 3000.0f;
	w.b_info.beam_num_sections = 1;
	w.b_info.sections[0].width = 2.0f;
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Cruiser");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_hull_strength = 1.0e9f;
	weapon_level_init();
	beam_level_init();
	shield_hit_init();
	return pm;
}

void teardown()
{
	beam_level_close();
	obj_delete_all();
	ship_level_init();
	model_unload(Bench_model_slot, 1);
	Ship_info.clear();
	Weapon_info.clear();
}

// Fires n beams from free points 1000 m out, each crossing the ship along its own line.
void fire_beams(int n)
{
	for (int i = 0; i < n; ++i) {
		const float off = static_cast<float>(i % 10) * 18.0f - 80.0f;
		const float off2 = static_cast<float>(i / 10 % 10) * 18.0f - 80.0f;
		beam_fire_info fi;
		fi.beam_info_index = 0;
		fi.fire_method = BEAM_FIRE_FLOATING;
		fi.bfi_flags = BFI_FLAG_FLOATING | BFI_FLAG_AT_COORDS;
		fi.starting_pos = vm_vec_new(off, off2, -1000.0f);
		fi.target_pos1 = fi.target_pos2 = vm_vec_new(off, off2, 0.0f);
		const int objnum = beam_fire(&fi);
		if (objnum >= 0) {
			beam& b = Beams[Objects[objnum].instance];
			b.warmup_stamp = b.warmdown_stamp = -1;
		}
	}
}

} // namespace

// Touch tests and hit handling of beams raking capital ships: the shield, exit and entry queries
// of each pair, then the sorted touch list. Cost should grow with the pairs, one frame each.
static void BM_BeamsRakingShips(benchmark::State& state)
{
	setup();
	const int beams = static_cast<int>(state.range(0));
	const int ships = static_cast<int>(state.range(1));
	TQX_vector<object*> targets;
	for (int s = 0; s < ships; ++s) {
		const vec3d pos = vm_vec_new(static_cast<float>(s % 5) * 0.5f, 0.0f, static_cast<float>(s / 5) * 250.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0);
		if (objnum >= 0) {
			targets.push_back(&Objects[objnum]);
		}
	}
	obj_merge_created_list();
	fire_beams(beams);
	flFrametime = 0.016f;
	for (auto _ : state) {
		for (beam* b = Beam_used_list.next; b != &Beam_used_list; b = b->next) {
			b->f_collision_count = 0;
			for (object* t : targets) {
				obj_pair pair{&Objects[b->objnum], t, 0};
				if (!beam_collide_early_out(pair.a, t)) {
					beam_collide_ship(&pair);
				}
			}
			beam_handle_collisions(b);
		}
		shield_frame_init();
	}
	state.SetItemsProcessed(state.iterations() * beams);
	teardown();
}
BENCHMARK(BM_BeamsRakingShips)->Args({50, 1})->Args({500, 25})->Unit(benchmark::kMillisecond);

// One shield patch on a flat 5000-triangle mesh: the cost follows the patch, not the mesh.
static void BM_ShieldPatchGrowth(benchmark::State& state)
{
	polymodel* pm = setup();
	const int n = static_cast<int>(state.range(0));
	const float size = static_cast<float>(n) * 2.0f;
	shield_info& si = pm->shield;
	si.nverts = (n + 1) * (n + 1);
	si.ntris = 2 * n * n;
	si.verts.reset(static_cast<size_t>(si.nverts));
	si.tris.reset(static_cast<size_t>(si.ntris));
	for (int y = 0; y <= n; ++y) {
		for (int x = 0; x <= n; ++x) {
			si.verts[y * (n + 1) + x].pos =
			    vm_vec_new(-size / 2 + 2.0f * static_cast<float>(x), -size / 2 + 2.0f * static_cast<float>(y), 0);
		}
	}
	int t = 0;
	for (int y = 0; y < n; ++y) {
		for (int x = 0; x < n; ++x) {
			const int a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
			for (const auto& tri : {std::array<int, 3>{a, b, d}, std::array<int, 3>{a, d, c}}) {
				shield_tri& st = si.tris[t];
				std::copy(tri.begin(), tri.end(), st.verts);
				st.neighbors[0] = st.neighbors[1] = st.neighbors[2] = t;
				st.norm = vmd_z_vector;
				++t;
			}
		}
	}
	const int objnum = ship_create(&vmd_identity_matrix, &vmd_zero_vector, 0);
	obj_merge_created_list();
	const vec3d hit = vmd_zero_vector;
	const int tr0 = 2 * ((n / 2) * n + n / 2);
	for (auto _ : state) {
		create_shield_explosion(objnum, pm->id, &hit, tr0, -1.0f);
		for (auto& sh : Shield_hits) {
			sh.type = -1;
		}
	}
	teardown();
}
BENCHMARK(BM_ShieldPatchGrowth)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// A fleet battle at the beam cap: two lines of capital ships 600 m apart, 500 beams crossing
// between them, and each frame the whole beam path of the object move (stages, the collision
// pass with its beam pairs, touches and damage). Goal: the frame grows with the beam-ship pairs.
static void BM_BeamFleetBattle(benchmark::State& state)
{
	setup();
	const int beams = static_cast<int>(state.range(0));
	const int per_side = static_cast<int>(state.range(1));
	TQX_vector<vec3d> side_a, side_b;
	for (int s = 0; s < per_side; ++s) {
		const float x = (static_cast<float>(s) - static_cast<float>(per_side) / 2.0f) * 250.0f;
		side_a.push_back(vm_vec_new(x, 0.0f, 0.0f));
		side_b.push_back(vm_vec_new(x, 0.0f, 600.0f));
	}
	for (const auto* side : {&side_a, &side_b}) {
		for (const vec3d& pos : *side) {
			ship_create(&vmd_identity_matrix, &pos, 0);
		}
	}
	obj_merge_created_list();
	for (int i = 0; i < beams; ++i) {
		const bool from_a = i % 2 == 0;
		const vec3d& from = (from_a ? side_a : side_b)[static_cast<size_t>(i / 2 % per_side)];
		const vec3d& to = (from_a ? side_b : side_a)[static_cast<size_t>((i / 2 + i / (2 * per_side)) % per_side)];
		const float lift = static_cast<float>(i % 9) * 20.0f - 80.0f;
		beam_fire_info fi;
		fi.beam_info_index = 0;
		fi.fire_method = BEAM_FIRE_FLOATING;
		fi.bfi_flags = BFI_FLAG_FLOATING | BFI_FLAG_AT_COORDS;
		fi.starting_pos = vm_vec_new(from.xyz.x, from.xyz.y + lift, from.xyz.z + (from_a ? 120.0f : -120.0f));
		fi.target_pos1 = fi.target_pos2 = vm_vec_new(to.xyz.x, to.xyz.y + lift, to.xyz.z);
		const int objnum = beam_fire(&fi);
		if (objnum >= 0) {
			beam& b = Beams[Objects[objnum].instance];
			b.warmup_stamp = b.warmdown_stamp = -1;
		}
	}
	obj_merge_created_list();
	flFrametime = 0.016f;
	for (auto _ : state) {
		beam_move_all_pre();
		obj_sort_and_collide();
		beam_move_all_post();
		shield_frame_init();
	}
	state.counters["beams"] = static_cast<double>(Beam_count);
	state.SetItemsProcessed(state.iterations() * beams);
	teardown();
}
BENCHMARK(BM_BeamFleetBattle)->Args({100, 10})->Args({500, 20})->Unit(benchmark::kMillisecond);
