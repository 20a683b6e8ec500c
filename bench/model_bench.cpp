#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>

#include "cfile/cfile.h"
#include "model/model.h"
#include "model/model_helpers.h"
#include "model/modelcollide_internal.h"
#include "model/qmf_writer.h"

namespace {

// Grids of 2 n^2 triangles: about 10k and 100k polygons.
constexpr int Slot_10k = 10;
constexpr int Slot_100k = 11;

void install_models()
{
	static std::once_flag once;
	std::call_once(once, [] {
		model_test::install_mesh_model(Slot_10k, qmf::grid(71, 100.0f));
		model_test::install_mesh_model(Slot_100k, qmf::grid(224, 100.0f));
	});
}

enum query_kind { RAY, SEGMENT, SPHERE };

// Paths from above the grid down through it, spread over its face, so every query walks the tree
// to a leaf.
void BM_ModelCollide(benchmark::State& state)
{
	install_models();
	const int slot = state.range(0) == 10 ? Slot_10k : Slot_100k;
	const auto kind = static_cast<query_kind>(state.range(1));
	std::mt19937 rng(static_cast<unsigned>(state.thread_index() + 1));
	std::uniform_real_distribution<float> across(-45.0f, 45.0f);
	std::vector<std::pair<vec3d, vec3d>> paths(1024);
	for (auto& [a, b] : paths) {
		const float x = across(rng), y = across(rng);
		a = vm_vec_new(x, y, 20.0f);
		b = vm_vec_new(x + 1.0f, y - 1.0f, kind == RAY ? 10.0f : -20.0f);
	}
	const vec3d pos = vmd_zero_vector;
	size_t i = 0;
	int64_t hits = 0;
	for (auto _ : state) {
		const auto& [a, b] = paths[i++ & 1023];
		mc_info mc;
		mc.model_num = slot;
		mc.orient = &vmd_identity_matrix;
		mc.pos = &pos;
		mc.p0 = &a;
		mc.p1 = &b;
		mc.flags = MC_TEST_MODEL | (kind == RAY ? MC_RAY : 0) | (kind == SPHERE ? MC_MOVING_SPHERE : 0);
		mc.radius = 0.5f;
		hits += model_collide(&mc);
	}
	benchmark::DoNotOptimize(hits);
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModelCollide)
    ->ArgNames({"kpolys", "kind"})
    ->ArgsProduct({{10, 100}, {RAY, SEGMENT, SPHERE}})
    ->ThreadRange(1, 7)
    ->UseRealTime();

// ---- Closed hulls against a physics library's triangle tree ---------------------------------------

// Spheres of radius 50 m of 9,996 and 99,538 triangles.
constexpr int Slot_hull_10k = 12;
constexpr int Slot_hull_100k = 13;

const qmf::mesh& hull_mesh(bool big)
{
	static const qmf::mesh small_hull = qmf::sphere(50, 102, 50.0f);
	static const qmf::mesh big_hull = qmf::sphere(158, 317, 50.0f);
	return big ? big_hull : small_hull;
}

void install_hulls()
{
	static std::once_flag once;
	std::call_once(once, [] {
		model_test::install_mesh_model(Slot_hull_10k, hull_mesh(false));
		model_test::install_mesh_model(Slot_hull_100k, hull_mesh(true));
	});
}

// The same triangles in the library's bounding-volume tree, one object in a collision world.
struct BulletHull {
	btTriangleMesh triangles;
	std::unique_ptr<btBvhTriangleMeshShape> shape;
	btDefaultCollisionConfiguration config;
	btCollisionDispatcher dispatcher{&config};
	btDbvtBroadphase broadphase;
	btCollisionWorld world{&dispatcher, &broadphase, &config};
	btCollisionObject object;

	explicit BulletHull(const qmf::mesh& m)
	{
		for (const auto& p : m.polys) {
			const auto& a = m.verts[p[0]];
			const auto& b = m.verts[p[1]];
			const auto& c = m.verts[p[2]];
			triangles.addTriangle(btVector3(a[0], a[1], a[2]), btVector3(b[0], b[1], b[2]),
			                      btVector3(c[0], c[1], c[2]));
		}
		shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
		object.setCollisionShape(shape.get());
		world.addCollisionObject(&object);
	}
	~BulletHull() { world.removeCollisionObject(&object); }
};

// Paths from outside the hull at random directions to random points: most enter it, some pass by.
// A ray goes on past its second point; a segment ends there (inside or short of the hull).
std::vector<std::pair<vec3d, vec3d>> hull_paths(unsigned seed)
{
	std::mt19937 rng(seed);
	std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
	std::vector<std::pair<vec3d, vec3d>> paths(1024);
	for (auto& [a, b] : paths) {
		vec3d dir = vm_vec_new(unit(rng), unit(rng), unit(rng));
		vm_vec_normalize_safe(&dir);
		vm_vec_copy_scale(&a, &dir, 80.0f + 20.0f * unit(rng));
		b = vm_vec_new(45.0f * unit(rng), 45.0f * unit(rng), 45.0f * unit(rng));
	}
	return paths;
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Engine queries and the library's rayTest (convexSweepTest for the moving sphere) on the same paths
// in alternating blocks of one run. "ratio" is the library's time over the engine's (above 1 the
// engine is faster); "agree" the share of paths where both hit or both miss, at points within 1 mm.
// With plain set the engine walks its trees with the scalar box test it had before.
void BM_HullVsBullet(benchmark::State& state)
{
	install_hulls();
	const bool big = state.range(0) == 100;
	const auto kind = static_cast<query_kind>(state.range(1));
	model_collide_use_plain_walk(state.range(2) != 0);
	BulletHull bullet(hull_mesh(big));
	btSphereShape ball(0.5f);
	const auto paths = hull_paths(kind + 1u);
	const vec3d pos = vmd_zero_vector;
	auto engine_query = [&](const vec3d& a, const vec3d& b, vec3d* hit) {
		mc_info mc;
		mc.model_num = big ? Slot_hull_100k : Slot_hull_10k;
		mc.orient = &vmd_identity_matrix;
		mc.pos = &pos;
		mc.p0 = &a;
		mc.p1 = &b;
		mc.flags = MC_TEST_MODEL | (kind == RAY ? MC_RAY : 0) | (kind == SPHERE ? MC_MOVING_SPHERE : 0);
		mc.radius = 0.5f;
		const int hits = model_collide(&mc);
		if (hits > 0 && hit != nullptr) {
			*hit = mc.hit_point_world;
		}
		return hits > 0;
	};
	auto bullet_query = [&](const vec3d& a, const vec3d& b, vec3d* hit) {
		vec3d end = b;
		if (kind == RAY) {
			vec3d d;
			vm_vec_sub(&d, &b, &a);
			vm_vec_scale_add(&end, &a, &d, 1000.0f);
		}
		const btVector3 from(a.xyz.x, a.xyz.y, a.xyz.z), to(end.xyz.x, end.xyz.y, end.xyz.z);
		if (kind == SPHERE) {
			btCollisionWorld::ClosestConvexResultCallback cb(from, to);
			btTransform t0, t1;
			t0.setIdentity();
			t1.setIdentity();
			t0.setOrigin(from);
			t1.setOrigin(to);
			bullet.world.convexSweepTest(&ball, t0, t1, cb);
			if (cb.hasHit() && hit != nullptr) {
				// The ball's centre at the time of contact, as the engine reports it.
				const btVector3 c = from.lerp(to, cb.m_closestHitFraction);
				*hit = vm_vec_new(c.x(), c.y(), c.z());
			}
			return cb.hasHit();
		}
		btCollisionWorld::ClosestRayResultCallback cb(from, to);
		bullet.world.rayTest(from, to, cb);
		if (cb.hasHit() && hit != nullptr) {
			*hit = vm_vec_new(cb.m_hitPointWorld.x(), cb.m_hitPointWorld.y(), cb.m_hitPointWorld.z());
		}
		return cb.hasHit();
	};
	int agree = 0, hits = 0;
	for (const auto& [a, b] : paths) {
		vec3d e = vmd_zero_vector, l = vmd_zero_vector;
		const bool eh = engine_query(a, b, &e);
		const bool lh = bullet_query(a, b, &l);
		hits += eh;
		agree += eh == lh && (!eh || kind == SPHERE || vm_vec_dist(&e, &l) < 1e-3f);
	}
	double t_engine = 0.0, t_bullet = 0.0;
	int64_t found = 0;
	for (auto _ : state) {
		auto t0 = std::chrono::steady_clock::now();
		for (const auto& [a, b] : paths) {
			found += engine_query(a, b, nullptr);
		}
		t_engine += seconds_since(t0);
		t0 = std::chrono::steady_clock::now();
		for (const auto& [a, b] : paths) {
			found += bullet_query(a, b, nullptr);
		}
		t_bullet += seconds_since(t0);
	}
	benchmark::DoNotOptimize(found);
	const double n = static_cast<double>(state.iterations()) * static_cast<double>(paths.size());
	state.counters["engine_ns"] = 1e9 * t_engine / n;
	state.counters["bullet_ns"] = 1e9 * t_bullet / n;
	state.counters["ratio"] = t_bullet / t_engine;
	state.counters["agree"] = static_cast<double>(agree) / static_cast<double>(paths.size());
	state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(paths.size());
	model_collide_use_plain_walk(false);
}
BENCHMARK(BM_HullVsBullet)
    ->ArgNames({"kpolys", "kind", "plain"})
    ->ArgsProduct({{10, 100}, {RAY, SEGMENT, SPHERE}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Reading a model file of about 5 MB and building its collision trees.
void BM_ModelLoad(benchmark::State& state)
{
	const std::filesystem::path root = std::filesystem::temp_directory_path() / "vt2_model_bench";
	std::filesystem::create_directories(root / "data" / "models");
	qmf::model big = qmf::single(qmf::grid(136, 100.0f), 2200);
	const qmf::bytes file = qmf::write(big);
	{
		FILE* fp = std::fopen((root / "data" / "models" / "big.qmf").c_str(), "wb");
		std::fwrite(file.data(), 1, file.size(), fp);
		std::fclose(fp);
	}
	const std::filesystem::path saved = std::filesystem::current_path();
	std::filesystem::current_path(root);
	cfile_init(nullptr);
	for (auto _ : state) {
		const int id = model_load("big.qmf");
		benchmark::DoNotOptimize(id);
		model_unload(id, 1);
	}
	cfile_close();
	std::filesystem::current_path(saved);
	std::filesystem::remove_all(root);
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
	state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond);

} // namespace
