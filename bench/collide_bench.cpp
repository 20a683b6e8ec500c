#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "cmdline/cmdline.h"
#include "debris/debris.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_helpers.h"
#include "model/qmf_writer.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "ship/ship.h"
#include "utils/threading.h"
#include "weapon/weapon.h"

// Benchmarks only: the pool's checks through its workers' queues instead of shared out.
void collide_use_queued_checks(bool queued);

namespace {

polymodel Bench_model;

// Ships, weapons and (past the weapon slots) debris, spread so that each axis keeps a constant
// density of endpoints: the sweeps' active lists stay short and the pass grows as n log n.
void build_scene(int count)
{
	obj_init();
	The_mission = mission();
	Bench_model.rad = 10.0f;
	Bench_model.id = 1;
	Polygon_models[1] = &Bench_model;
	Ship_info.clear();
		Ship_info.resize(1);
		for (auto& si : Ship_info) {
			si.flags.set(Ship::Info_Flags::Escapepod);
		}
	Ship_info[0].model_num = 1;
	Weapon_info.assign(1, weapon_info());
	Weapon_info[0].damage = 0.0f;
	std::mt19937 rng(static_cast<unsigned>(count));
	std::uniform_real_distribution<float> along(0.0f, 8.0f * static_cast<float>(count));
	int ships = 0;
	int weapons = 0;
	for (int i = 0; i < count; ++i) {
		const vec3d pos = vm_vec_new(along(rng), along(rng), along(rng));
		const bool is_ship = i % 10 == 0 && ships < MAX_SHIPS;
		const bool is_weapon = !is_ship && weapons < MAX_WEAPONS;
		const int slot = is_ship ? ships++ : (is_weapon ? weapons++ : -1);
		const ubyte type = is_ship ? OBJ_SHIP : (is_weapon ? OBJ_WEAPON : OBJ_DEBRIS);
		const int objnum = obj_create(type, -1, slot, nullptr, &pos, is_ship ? 10.0f : 1.0f,
		                              {Object::Object_Flags::Collides}, true);
		if (objnum < 0) {
			break;
		}
		object* objp = &Objects[objnum];
		objp->last_pos = pos;
		objp->last_pos.xyz.z -= 5.0f;
		objp->phys_info.mass = 10.0f;
		if (is_ship) {
			Ships[slot] = ship();
			Ships[slot].ship_info_index = 0;
			Ships[slot].objnum = objnum;
		} else if (is_weapon) {
			Weapons[slot] = weapon();
			Weapons[slot].objnum = objnum;
			Weapons[slot].weapon_info_index = 0;
			Weapons[slot].lifeleft = 1000.0f;
		}
	}
	obj_merge_created_list();
}

void BM_CollisionPass(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	const bool threaded = state.range(1) != 0;
	const int saved = Cmdline_multithreading;
	if (threaded) {
		Cmdline_multithreading = 5;
		threading::init_task_pool();
		collide_init();
	}
	build_scene(count);
	for (auto _ : state) {
		// A fresh cache each pass, so every pair reaches its narrow phase.
		Collision_cached_pairs.clear();
		obj_sort_and_collide(nullptr);
		benchmark::ClobberMemory();
	}
	state.SetComplexityN(count);
	obj_delete_all();
	obj_reset_colliders();
	Polygon_models[1] = nullptr;
	if (threaded) {
		threading::shut_down_task_pool();
		collide_close();
		Cmdline_multithreading = saved;
	}
}

double seconds_of(const std::function<void()>& f)
{
	const auto t0 = std::chrono::steady_clock::now();
	f();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---- Ships with hull geometry -------------------------------------------------------------------

constexpr int Hull_slot = 2;

// A closed hull 60 m long and 20 m across (1,920 triangles): a shot inside its bounding sphere
// walks the hull's tree and mostly passes by.
void install_hull()
{
	qmf::mesh hull = qmf::sphere(24, 40, 10.0f);
	for (auto& v : hull.verts) {
		v[2] *= 3.0f;
	}
	model_test::install_mesh_model(Hull_slot, hull);
}

// Ships on a lattice 200 m apart, each with shots flying 5 m a frame within 35 m of it; past the
// weapon slots, debris far from every ship.
void build_hull_scene(int count)
{
	obj_init();
	The_mission = mission();
	Ship_info.clear();
	Ship_info.resize(1);
	Ship_info[0].flags.set(Ship::Info_Flags::Escapepod);
	Ship_info[0].model_num = Hull_slot;
	Weapon_info.assign(1, weapon_info());
	Weapon_info[0].damage = 0.0f;
	Weapon_info[0].subtype = WP_LASER;
	std::mt19937 rng(static_cast<unsigned>(count) * 31u);
	std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
	const int ships = std::min(count / 10, MAX_SHIPS);
	const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(ships))));
	std::vector<vec3d> ship_pos;
	int weapons = 0;
	for (int i = 0; i < count; ++i) {
		const bool is_ship = i < ships;
		const bool is_weapon = !is_ship && weapons < MAX_WEAPONS;
		vec3d pos;
		if (is_ship) {
			pos = vm_vec_new(200.0f * static_cast<float>(i % side), 200.0f * static_cast<float>(i / side % side),
			                 200.0f * static_cast<float>(i / (side * side)));
			ship_pos.push_back(pos);
		} else if (is_weapon) {
			vec3d off = vm_vec_new(unit(rng), unit(rng), unit(rng));
			vm_vec_normalize_safe(&off);
			vm_vec_scale_add(&pos, &ship_pos[static_cast<size_t>(i) % ship_pos.size()], &off, 35.0f * std::fabs(unit(rng)));
		} else {
			pos = vm_vec_new(200.0f * side * (2.0f + std::fabs(unit(rng))), 200.0f * side * unit(rng),
			                 200.0f * side * unit(rng));
		}
		const int slot = is_ship ? i : (is_weapon ? weapons++ : -1);
		const ubyte type = is_ship ? OBJ_SHIP : (is_weapon ? OBJ_WEAPON : OBJ_DEBRIS);
		const int objnum = obj_create(type, -1, slot, nullptr, &pos, is_ship ? 30.0f : 1.0f,
		                              {Object::Object_Flags::Collides}, true);
		if (objnum < 0) {
			break;
		}
		object* objp = &Objects[objnum];
		objp->last_pos = pos;
		if (is_weapon) {
			vec3d dir = vm_vec_new(unit(rng), unit(rng), unit(rng));
			vm_vec_normalize_safe(&dir);
			vm_vec_scale_add2(&objp->last_pos, &dir, 5.0f);
		}
		objp->phys_info.mass = 10.0f;
		if (is_ship) {
			Ships[slot] = ship();
			Ships[slot].ship_info_index = 0;
			Ships[slot].objnum = objnum;
		} else if (is_weapon) {
			Weapons[slot] = weapon();
			Weapons[slot].objnum = objnum;
			Weapons[slot].weapon_info_index = 0;
			Weapons[slot].lifeleft = 1000.0f;
		}
	}
	obj_merge_created_list();
}

// The pass over ships with hull geometry on one thread and with the worker pool, alternating in
// one run; "ratio" is the one-thread time over the pool's (above 1 the pool helps). With queued
// set the pool takes the checks through its workers' queues, as it did before they were shared.
void BM_HullPassPool(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	const int saved = Cmdline_multithreading;
	Cmdline_multithreading = static_cast<int>(state.range(1));
	collide_use_queued_checks(state.range(2) != 0);
	threading::init_task_pool();
	timer_init();
	install_hull();
	build_hull_scene(count);
	double t_one = 0.0, t_pool = 0.0;
	for (auto _ : state) {
		collide_close();
		Collision_cached_pairs.clear();
		t_one += seconds_of([] { obj_sort_and_collide(nullptr); });
		collide_init();
		Collision_cached_pairs.clear();
		t_pool += seconds_of([] { obj_sort_and_collide(nullptr); });
		benchmark::ClobberMemory();
	}
	const double it = static_cast<double>(state.iterations());
	state.counters["one_us"] = 1e6 * t_one / it;
	state.counters["pool_us"] = 1e6 * t_pool / it;
	state.counters["ratio"] = t_one / t_pool;
	state.counters["pairs"] = static_cast<double>(Collision_cached_pairs.size());
	obj_delete_all();
	obj_reset_colliders();
	model_unload(Hull_slot, 1);
	threading::shut_down_task_pool();
	collide_close();
	collide_use_queued_checks(false);
	Cmdline_multithreading = saved;
}

// ---- Dogfight density against a physics library's broad phase -----------------------------------

// N spheres of radius 4 to 20 m flying straight and bouncing off the walls of a cube sized so that
// each sphere touches about two others at any moment. The engine and both anchors run the same
// scene, frame after frame, and the reported figure is the time of one frame.
struct Dogfight {
	std::vector<vec3d> pos, vel;
	std::vector<float> rad;
	float side = 0.0f;

	explicit Dogfight(int n)
	{
		std::mt19937 rng(static_cast<unsigned>(n) * 7919u);
		std::uniform_real_distribution<float> r(4.0f, 20.0f);
		std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
		double contact_volume = 0.0;
		for (int i = 0; i < n; ++i) {
			rad.push_back(r(rng));
		}
		// Mean volume in which a second sphere's centre means contact.
		for (int i = 0; i < 20000; ++i) {
			const double d = rad[rng() % n] + rad[rng() % n];
			contact_volume += 4.0 / 3.0 * M_PI * d * d * d;
		}
		contact_volume /= 20000.0;
		side = static_cast<float>(std::cbrt(n * contact_volume / 2.0));
		std::uniform_real_distribution<float> along(0.0f, side);
		for (int i = 0; i < n; ++i) {
			pos.push_back(vm_vec_new(along(rng), along(rng), along(rng)));
			// Fighters at 20 to 80 m/s; 60 frames a second.
			vec3d v = vm_vec_new(unit(rng), unit(rng), unit(rng));
			vm_vec_normalize_safe(&v);
			vm_vec_scale(&v, (50.0f + 30.0f * unit(rng)) / 60.0f);
			vel.push_back(v);
		}
	}

	void step()
	{
		for (size_t i = 0; i < pos.size(); ++i) {
			for (int a = 0; a < 3; ++a) {
				float& p = pos[i].a1d[a];
				p += vel[i].a1d[a];
				if (p < 0.0f || p > side) {
					vel[i].a1d[a] = -vel[i].a1d[a];
				}
			}
		}
	}
};

void dogfight_scene(const Dogfight& d, TQX_vector<int>& objnums)
{
	obj_init();
	obj_reset_colliders();
	The_mission = mission();
	Bench_model.rad = 10.0f;
	Polygon_models[1] = &Bench_model;
	Ship_info.clear();
	Ship_info.resize(1);
	Ship_info[0].model_num = 1;
	// Debris and ships only: the handlers' first test is a sphere distance.
	objnums.clear();
	Debris.clear();
	int ships = 0;
	for (size_t i = 0; i < d.pos.size(); ++i) {
		const bool is_ship = i % 4 == 0 && ships < MAX_SHIPS;
		if (!is_ship) {
			Debris.emplace_back();
			Debris.back().max_hull = 100.0f;
		}
		const int slot = is_ship ? ships++ : static_cast<int>(Debris.size()) - 1;
		const int objnum = obj_create(is_ship ? OBJ_SHIP : OBJ_DEBRIS, -1, slot, nullptr, &d.pos[i], d.rad[i],
		                              {Object::Object_Flags::Collides}, true);
		object* objp = &Objects[objnum];
		objp->last_pos = d.pos[i];
		objp->phys_info.mass = 10.0f;
		// One collision group: every handler leaves at its first test, so the figure is the
		// pass's own (sorts, sweeps, dispatch and cache), not the response to each contact.
		objp->collision_group_id = 1;
		if (is_ship) {
			Ships[slot] = ship();
			Ships[slot].ship_info_index = 0;
			Ships[slot].objnum = objnum;
		}
		objnums.push_back(objnum);
	}
	obj_merge_created_list();
}

// The library's two broad phases, given the same boxes each frame.
struct BulletBroadphase {
	btDefaultCollisionConfiguration config;
	btCollisionDispatcher dispatcher{&config};
	std::unique_ptr<btBroadphaseInterface> bp;
	std::vector<btBroadphaseProxy*> proxies;

	BulletBroadphase(std::unique_ptr<btBroadphaseInterface> broadphase, const Dogfight& d) : bp(std::move(broadphase))
	{
		for (size_t i = 0; i < d.pos.size(); ++i) {
			btVector3 lo, hi;
			box(d, i, lo, hi);
			proxies.push_back(bp->createProxy(lo, hi, SPHERE_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
		}
	}
	~BulletBroadphase()
	{
		for (btBroadphaseProxy* p : proxies) {
			bp->destroyProxy(p, &dispatcher);
		}
	}
	static void box(const Dogfight& d, size_t i, btVector3& lo, btVector3& hi)
	{
		const btVector3 c(d.pos[i].xyz.x, d.pos[i].xyz.y, d.pos[i].xyz.z);
		const btVector3 r(d.rad[i], d.rad[i], d.rad[i]);
		lo = c - r;
		hi = c + r;
	}
	void frame(const Dogfight& d)
	{
		for (size_t i = 0; i < d.pos.size(); ++i) {
			btVector3 lo, hi;
			box(d, i, lo, hi);
			bp->setAabb(proxies[i], lo, hi, &dispatcher);
		}
		bp->calculateOverlappingPairs(&dispatcher);
	}
	size_t pairs() const { return static_cast<size_t>(bp->getOverlappingPairCache()->getNumOverlappingPairs()); }
};

// One frame of the engine's full pass (its handlers on their cheapest path) timed against the same
// frame through both anchors. The reported time is the engine's; "ratio" is engine time over the
// faster anchor's, summed over the run, so below 1 means the engine is ahead.
void BM_DogfightVsBullet(benchmark::State& state)
{
	const int n = static_cast<int>(state.range(0));
	const int threads = static_cast<int>(state.range(1));
	const int saved = Cmdline_multithreading;
	if (threads > 1) {
		Cmdline_multithreading = threads;
		threading::init_task_pool();
		collide_init();
	}
	timer_init();
	Dogfight d(n);
	TQX_vector<int> objnums;
	dogfight_scene(d, objnums);
	const float margin = 100.0f;
	BulletBroadphase sweep(std::make_unique<btAxisSweep3>(btVector3(-margin, -margin, -margin),
	                                                      btVector3(d.side + margin, d.side + margin, d.side + margin),
	                                                      16384),
	                       d);
	BulletBroadphase dbvt(std::make_unique<btDbvtBroadphase>(), d);
	double engine = 0.0, t_sweep = 0.0, t_dbvt = 0.0;
	for (auto _ : state) {
		d.step();
		const double e = seconds_of([&] {
			for (size_t i = 0; i < objnums.size(); ++i) {
				object* objp = &Objects[objnums[i]];
				objp->last_pos = objp->pos;
				objp->pos = d.pos[i];
				// The handlers push apart what they hit; the scene keeps its own course.
				objp->phys_info.vel = vmd_zero_vector;
			}
			obj_sort_and_collide(nullptr);
		});
		t_sweep += seconds_of([&] { sweep.frame(d); });
		t_dbvt += seconds_of([&] { dbvt.frame(d); });
		engine += e;
		state.SetIterationTime(e);
		timestamp_adjust_microseconds(16667, FORWARD);
		benchmark::ClobberMemory();
	}
	const double it = static_cast<double>(state.iterations());
	state.counters["sweep_us"] = 1e6 * t_sweep / it;
	state.counters["dbvt_us"] = 1e6 * t_dbvt / it;
	state.counters["ratio"] = engine / std::min(t_sweep, t_dbvt);
	state.counters["aabb_pairs"] = static_cast<double>(dbvt.pairs());
	state.counters["cache"] = static_cast<double>(Collision_cached_pairs.size());
	state.SetComplexityN(n);
	obj_delete_all();
	obj_reset_colliders();
	Debris.clear();
	Polygon_models[1] = nullptr;
	if (threads > 1) {
		threading::shut_down_task_pool();
		collide_close();
		Cmdline_multithreading = saved;
	}
}

// The broad phase alone on the same scene: sorts, sweeps and the pairs in sweep order.
void BM_DogfightBroadPhase(benchmark::State& state)
{
	timer_init();
	Dogfight d(static_cast<int>(state.range(0)));
	TQX_vector<int> objnums;
	dogfight_scene(d, objnums);
	TQX_vector<std::pair<int, int>> pairs;
	for (auto _ : state) {
		d.step();
		for (size_t i = 0; i < objnums.size(); ++i) {
			Objects[objnums[i]].pos = d.pos[i];
		}
		obj_find_collision_pairs(Collision_sort_list, pairs);
		benchmark::DoNotOptimize(pairs.data());
	}
	state.counters["pairs"] = static_cast<double>(pairs.size());
	obj_delete_all();
	obj_reset_colliders();
	Debris.clear();
	Polygon_models[1] = nullptr;
}

} // namespace

BENCHMARK(BM_DogfightBroadPhase)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionPass)
	->ArgsProduct({{500, 1000, 2000, 5000}, {0}})
	->Complexity(benchmark::oNLogN)
	->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionPass)->ArgsProduct({{500, 1000, 2000, 5000}, {1}})->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_DogfightVsBullet)
	->ArgsProduct({{500, 1000, 2000, 5000}, {1}})
	->UseManualTime()
	->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DogfightVsBullet)->ArgsProduct({{2000, 5000}, {8}})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HullPassPool)
	->ArgNames({"n", "threads", "queued"})
	->ArgsProduct({{2000, 5000}, {3, 5}, {0, 1}})
	->Unit(benchmark::kMicrosecond);
