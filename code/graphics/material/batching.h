#pragma once

// Batched effect drawing: the least the shutdown sequence calls.

void batching_shutdown();

struct vec3d;
// Queues a textured beam quad from start to end, drawn later with the frame's batches.
void batching_add_beam(int texture, const vec3d* start, const vec3d* end, float width, float intensity);
