#pragma once

// Repeatable "random" values: pure functions of an integer key, the same on every machine once
// the table is filled from the same shared-generator seed. Game thread only.

#include "math/vecmat.h"

constexpr int SEMIRAND_MAX_LOG = 5;
constexpr int SEMIRAND_MAX = 1 << SEMIRAND_MAX_LOG;

extern uint Semirand[SEMIRAND_MAX];
extern bool Semirand_inited;
extern int Rnd_seed;

void init_semirand();

// Only key bits 0 to 12 matter.
int static_rand(int num);
float static_randf(int num);
int static_rand_range(int num, int min, int max);
float static_randf_range(int num, float min, float max);
void static_randvec(int num, vec3d* vp);
void static_randvec_unnormalized(int num, vec3d* vp);
// Angles in degrees; orient, when given, replaces the axis in.
void static_rand_cone(int num, vec3d* out, const vec3d* in, float max_angle, const matrix* orient = nullptr);
void static_rand_cone(int num, vec3d* out, const vec3d* in, float min_angle, float max_angle,
	const matrix* orient = nullptr);

// A 15-bit linear-feedback sequence, independent of the table.
void init_static_rand_alt(int seed);
int static_rand_alt();
float static_randf_alt();
