/*
 * Times single vector, matrix and intersection routines on shared pseudo-random input. The input
 * is built once and only read afterwards, and each loop steps through it with a masked index, so
 * successive calls see different values. Results go to DoNotOptimize so that the compiler can't
 * drop the calls.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "math/fvi.h"
#include "math/vecmat.h"

namespace {

// Has to stay a power of two, because i & (N - 1) stands in for i % N: after index 1023 comes 1024
// & 1023 = 0.
constexpr int N = 1024;

struct Data {
	std::vector<vec3d> vecs;
	std::vector<matrix> mats;

	Data()
	{
		// The fixed seed gives the same sequence in each run, so timings from different runs
		// compare the same work.
		std::mt19937 gen(1);
		std::uniform_real_distribution<float> d(-10.0f, 10.0f);
		for (int i = 0; i < N; ++i) {
			// Drawn into named variables because the order in which function arguments are
			// evaluated is unspecified; the braced list below does evaluate left to right.
			const float x = d(gen), y = d(gen), z = d(gen);
			vecs.push_back(vm_vec_new(x, y, z));
			const angles a = {d(gen), d(gen), d(gen)};
			matrix m;
			vm_angles_2_matrix(&m, &a);
			mats.push_back(m);
		}
	}
};

const Data& data()
{
	// Built on the first call. Benchmarks call this before their loop, which keeps the
	// construction out of the timing.
	static const Data d;
	return d;
}

void BM_vm_vec_normalize(benchmark::State& state)
{
	const Data& d = data();
	int i = 0;
	for (auto _ : state) {
		// vm_vec_normalize changes its argument, so it gets a copy and the shared vectors keep
		// their lengths for later passes.
		vec3d v = d.vecs[i++ & (N - 1)];
		benchmark::DoNotOptimize(vm_vec_normalize(&v));
		benchmark::DoNotOptimize(v);
	}
}
BENCHMARK(BM_vm_vec_normalize);

void BM_vm_vec_rotate(benchmark::State& state)
{
	const Data& d = data();
	int i = 0;
	for (auto _ : state) {
		vec3d out;
		vm_vec_rotate(&out, &d.vecs[i & (N - 1)], &d.mats[(i + 1) & (N - 1)]);
		++i;
		benchmark::DoNotOptimize(out);
	}
}
BENCHMARK(BM_vm_vec_rotate);

void BM_vm_matrix_x_matrix(benchmark::State& state)
{
	const Data& d = data();
	int i = 0;
	for (auto _ : state) {
		matrix out;
		vm_matrix_x_matrix(&out, &d.mats[i & (N - 1)], &d.mats[(i + 1) & (N - 1)]);
		++i;
		benchmark::DoNotOptimize(out);
	}
}
BENCHMARK(BM_vm_matrix_x_matrix);

void BM_vm_interpolate_matrices(benchmark::State& state)
{
	const Data& d = data();
	int i = 0;
	for (auto _ : state) {
		matrix out;
		vm_interpolate_matrices(&out, &d.mats[i & (N - 1)], &d.mats[(i + 1) & (N - 1)], 0.3f);
		++i;
		benchmark::DoNotOptimize(out);
	}
}
BENCHMARK(BM_vm_interpolate_matrices);

void BM_fvi_segment_sphere(benchmark::State& state)
{
	const Data& d = data();
	int i = 0;
	for (auto _ : state) {
		vec3d intp;
		benchmark::DoNotOptimize(fvi_segment_sphere(&intp, &d.vecs[i & (N - 1)], &d.vecs[(i + 1) & (N - 1)],
			&d.vecs[(i + 2) & (N - 1)], 4.0f));
		++i;
	}
}
BENCHMARK(BM_fvi_segment_sphere);

void BM_fvi_ray_boundingbox(benchmark::State& state)
{
	const Data& d = data();
	const vec3d mn = vm_vec_new(-2, -2, -2);
	const vec3d mx = vm_vec_new(2, 2, 2);
	int i = 0;
	for (auto _ : state) {
		vec3d hit;
		benchmark::DoNotOptimize(fvi_ray_boundingbox(&mn, &mx, &d.vecs[i & (N - 1)], &d.vecs[(i + 1) & (N - 1)], &hit));
		++i;
	}
}
BENCHMARK(BM_fvi_ray_boundingbox);

void BM_fvi_point_face(benchmark::State& state)
{
	const vec3d v[4] = {vm_vec_new(0, 0, 0), vm_vec_new(2, 0, 0), vm_vec_new(2, 2, 0), vm_vec_new(0, 2, 0)};
	const vec3d* verts[4] = {&v[0], &v[1], &v[2], &v[3]};
	const uv_pair uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	const Data& d = data();
	int i = 0;
	for (auto _ : state) {
		const vec3d& s = d.vecs[i++ & (N - 1)];
		// Maps -10..10 to -0.5..2.5 in the plane of the 2 by 2 square, so about 4/9 of the points
		// fall inside and both outcomes are timed.
		const vec3d p = vm_vec_new(s.xyz.x * 0.15f + 1.0f, s.xyz.y * 0.15f + 1.0f, 0.0f);
		float u, w;
		benchmark::DoNotOptimize(fvi_point_face(&p, 4, verts, &vmd_z_vector, &u, &w, uvs));
	}
}
BENCHMARK(BM_fvi_point_face);

void BM_fvi_polyedge_sphereline(benchmark::State& state)
{
	const vec3d v[3] = {vm_vec_new(0, 0, 0), vm_vec_new(4, 0, 0), vm_vec_new(0, 4, 0)};
	// The routine takes pointers to the vertices, and the count of 3 passed below has to match
	// this array.
	const vec3d* verts[3] = {&v[0], &v[1], &v[2]};
	const Data& d = data();
	int i = 0;
	for (auto _ : state) {
		vec3d hit;
		float t;
		benchmark::DoNotOptimize(
			fvi_polyedge_sphereline(&hit, &d.vecs[i & (N - 1)], &d.vecs[(i + 1) & (N - 1)], 1.5f, 3, verts, &t));
		++i;
	}
}
BENCHMARK(BM_fvi_polyedge_sphereline);

} // namespace
