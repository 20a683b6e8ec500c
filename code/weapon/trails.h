#pragma once

// Fading ribbons behind weapons and ships: each trail is a ring of aged points drawn as a
// camera-facing strip.

#include "bmpman/bmpman.h"
#include "io/timer.h"
#include "math/vecmat.h"

#define NUM_TRAIL_SECTIONS 128

struct trail_info {
	vec3d pt = vmd_zero_vector; // emitting point in the owner's frame
	float w_start = 0.0f, w_end = 0.0f;
	float a_start = 0.0f, a_end = 0.0f;
	float a_decay_exponent = 1.0f;
	float max_life = 0.0f; // seconds per point
	int spew_duration = 0; // milliseconds between points
	generic_bitmap texture;
	float texture_stretch = 1.0f;
	int n_fade_out_sections = 0;
	float spread = 0.0f;
};

struct trail {
	int head = 0;
	int tail = 0; // one past the newest point; head == tail means empty
	vec3d pos[NUM_TRAIL_SECTIONS];
	vec3d vel[NUM_TRAIL_SECTIONS];
	float val[NUM_TRAIL_SECTIONS];
	bool object_died = false;
	TIMESTAMP trail_stamp;
	bool single_segment = false;
	trail_info info;
	trail* next = nullptr;
};

extern int Num_trails;

void trail_info_init(trail_info* t_info);
void trail_level_init();
void trail_level_close();
// Null when trails are off or on a standalone server.
trail* trail_create(const trail_info* info, bool const_vel);
void trail_add_segment(trail* trailp, const vec3d* pos, const matrix* orient, const vec3d* velocity);
void trail_set_segment(trail* trailp, const vec3d* pos);
bool trail_stamp_elapsed(const trail* trailp);
void trail_set_stamp(trail* trailp);
// The emitter is gone: the trail fades out and frees itself.
void trail_object_died(trail* trailp);
void trail_move_all(float frametime);
void trail_render_all();
// Points the trail currently holds.
int trail_num_points(const trail* trailp);
