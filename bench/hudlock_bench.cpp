// The player's uncaged lock search at its heaviest: eight free seekers choosing among 50 enemy
// capital ships ahead, each with 60 subsystems on the face towards the player, so every
// subsystem passes the range and cone tests and takes a line-of-sight test. The goal is under
// 2 ms per frame.

#include <benchmark/benchmark.h>

#include "ai_world.h"
#include "graphics/2d.h"
#include "hud/hudlock.h"
#include "playerman/player.h"
#include "ship/awacs.h"

namespace {

// setup builds its two box models in these slots and teardown hands the same two to end_world, so
// a slot added in one place must be added in the other.
constexpr int Fighter_slot = 35;
constexpr int Capital_slot = 36;
constexpr float Capital_half = 40.0f;
constexpr int Seekers = 8;

void fill_class(ship_info& si, const char* name, const polymodel* pm)
{
	ai_bench::fill_class(si, name, pm, 10.0f, 3.0f);
	si.max_hull_strength = 1000.0f;
	si.num_secondary_banks = 1;
	si.secondary_bank_weapons[0] = 0;
	si.secondary_bank_ammo_capacity[0] = 40;
}

// The steps depend on each other: the class table must be filled before ship_create, which picks a
// class by its index. The player is created at the origin with an identity orientation, so ahead
// means +z.
void setup(int capitals, int subsystems)
{
	ai_bench::begin_world(false);
	const polymodel* fpm = ai_bench::box_model(Fighter_slot, 5.0f, 10.0f);
	const polymodel* cpm = ai_bench::box_model(Capital_slot, Capital_half, 10000.0f);
	Weapon_info.assign(1, weapon_info());
	weapon_info& m = Weapon_info[0];
	strcpy_s(m.name, "Swarm");
	m.subtype = WP_MISSILE;
	m.wi_flags.set(Weapon::Info_Flags::Homing_aspect);
	m.wi_flags.set(Weapon::Info_Flags::Swarm);
	m.swarm_count = Seekers;
	m.multi_lock = true;
	m.max_seeking = Seekers;
	m.max_seekers_per_target = 1;
	m.target_restrict = 2;
	m.min_lock_time = 1.0f;
	m.lock_fov = 0.5f;
	// A speed of 500 over a lifetime of 10 gives a reach of 5000, the same as weapon_range.
	m.max_speed = 500.0f;
	m.lifetime = 10.0f;
	m.weapon_range = 5000.0f;

	Ship_info.clear();
	Ship_info.resize(2);
	fill_class(Ship_info[0], "Fighter", fpm);
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	fill_class(Ship_info[1], "Capital", cpm);
	Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
	// A grid of subsystems on the face the player looks at.
	for (int i = 0; i < subsystems; ++i) {
		model_subsystem ms;
		strcpy_s(ms.subobj_name, "panel");
		ms.type = SUBSYSTEM_SENSORS;
		ms.model_num = cpm->id;
		ms.max_subsys_strength = 50.0f;
		ms.radius = 3.0f;
		// Columns run from -31.5 to 31.5, inside the 40-unit half width; entry 25, for example,
		// sits at (3.5, -17.5). The z of -Capital_half puts the grid on the side facing the
		// player.
		ms.pnt = vm_vec_new(static_cast<float>(i % 10) * 7.0f - 31.5f, static_cast<float>(i / 10) * 7.0f - 31.5f,
		                    -Capital_half);
		Ship_info[1].subsystems.push_back(std::move(ms));
	}
	Ship_info[1].n_subsystems = subsystems;

	const int player = ship_create(&vmd_identity_matrix, &vmd_zero_vector, 0);
	Player_obj = &Objects[player];
	Player_ship = &Ships[Player_obj->instance];
	Player_ai = &Ai_info[Player_ship->ai_index];
	Player_ship->weapons.num_secondary_banks = 1;
	Player_ship->weapons.secondary_bank_weapons[0] = 0;
	Player_ship->weapons.current_secondary_bank = 0;
	Player_ship->weapons.secondary_bank_ammo[0] = 40;
	Player_ship->weapons.next_secondary_fire_stamp[0] = 1;
	for (int i = 0; i < capitals; ++i) {
		// Fifty ships span x from -900 to 900 and y from -400 to 400. The farthest centre is about
		// 2687 from the player, within weapon_range.
		const vec3d pos = vm_vec_new(static_cast<float>(i % 10) * 200.0f - 900.0f,
		                             static_cast<float>(i / 10) * 200.0f - 400.0f, 2500.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 1);
		Ships[Objects[objnum].instance].team = 1;
	}
	obj_merge_created_list();
	team_visibility_update();
	gr_screen.clip_center_x = 320.0f;
	gr_screen.clip_center_y = 240.0f;
	gr_screen.clip_right = 639;
	gr_screen.clip_bottom = 479;
	hud_init_missile_lock();
}

void teardown()
{
	hud_lock_reset(1.0f);
	Player_obj = nullptr;
	Player_ship = nullptr;
	Player_ai = nullptr;
	ai_bench::end_world({Fighter_slot, Capital_slot});
}

} // namespace

// One frame in which all eight seekers are free and search.
static void BM_HudLockUncagedSearch(benchmark::State& state)
{
	setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
	// A trial frame before the timing checks that all the seekers hold a subsystem; if not,
	// SkipWithError keeps the timed loop from running, and teardown still follows.
	hud_do_lock_indicators(1.0f / 60.0f);
	int held = 0;
	for (const lock_info& l : Player_ship->missile_locks) {
		held += l.obj != nullptr && l.subsys != nullptr ? 1 : 0;
	}
	if (held != Seekers) {
		state.SkipWithError("the seekers found no subsystems");
	}
	for (auto _ : state) {
		// Without this reset a frame would start with the locks of the one before. The reset and
		// the clock step count towards the measured time.
		hud_lock_reset(1.0f);
		ai_bench::next_frame(1.0f / 60.0f);
		hud_do_lock_indicators(1.0f / 60.0f);
		benchmark::ClobberMemory();
	}
	state.counters["seekers"] = static_cast<double>(held);
	teardown();
}
// The arguments are ships, then subsystems on each: 3000 candidates in the first run, 600 in the
// second.
BENCHMARK(BM_HudLockUncagedSearch)->Args({50, 60})->Args({10, 60})->Unit(benchmark::kMillisecond);
