#pragma once

// Batched effect drawing: the least the shutdown sequence and the model renderer call.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

struct vertex;

void batching_shutdown();

void batching_add_bitmap(int texture, vertex* pnt, int orient, float rad, float alpha, float depth);
void batching_add_volume_bitmap(int texture, vertex* pnt, int orient, float rad, float alpha, float depth,
                                const vec3d* motion = nullptr);
void batching_add_beam(int texture, vec3d* start, vec3d* end, float width, float intensity);
void batching_add_distortion_beam(int texture, vec3d* start, vec3d* end, float width, float intensity, float offset);
void batching_add_quad(int texture, vertex* verts, float trapezoidal_correction = 1.0f);
