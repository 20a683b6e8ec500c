#pragma once

// Corkscrew missiles: physics and homing move an invisible centre, and each frame the visible
// missile is carried round it on a helix.

#include "math/vecmat.h"

#define MAX_CORKSCREW_MISSILES 200
#define CS_FLAG_USED (1 << 0)
#define CS_FLAG_COUNTER (1 << 1)

class object;
struct ship;

struct cscrew_info {
	int flags = 0;
	vec3d cen_p = vmd_zero_vector;
	float radius = 0.0f;
	matrix real_orient = vmd_identity_matrix;
	vec3d last_corkscrew_pos = vmd_zero_vector;
};

extern cscrew_info Corkscrew_missiles[MAX_CORKSCREW_MISSILES];
extern int Corkscrew_helix;
extern int Corkscrew_down_first;

void cscrew_level_init();
int cscrew_create(object* objp);
void cscrew_delete(int index);
void cscrew_process_pre(object* objp);
void cscrew_process_post(object* objp);
void cscrew_maybe_fire_missile(int shipnum);
// Adds a volley's missiles to the ship's pending count, which holds at most 255.
void cscrew_queue_volley(ship* shipp, int bank, int count);
