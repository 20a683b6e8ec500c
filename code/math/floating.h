#pragma once

// Float comparisons, clamped inverse trigonometry, rounding and the free random floats.

#include <cfloat>

bool fl_is_nan(float fl);

// Strict on both sides: a == ±e is not near zero.
bool fl_near_zero(float a, float e = FLT_EPSILON);
bool fl_equal(float a, float b, float epsilon);
// Absolute tolerance FLT_EPSILON below magnitude 1, relative above.
bool fl_equal(float a, float b);

float acosf_safe(float x);
float asinf_safe(float x);

// Nearest multiple of multiple, halves away from zero; multiple 0 gives 0.
float fl_roundoff(float x, int multiple);

// Draws from the shared generator; game thread only.
float frand();
float frand_range(float min, float max);
int rand_chance(float frametime, float chance);

extern float accum_golden_ratio_rand_seed;
float golden_ratio_rand();
