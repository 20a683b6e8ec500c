#pragma once

// The collision pass's interface to the worker-thread pool.

#include <cstddef>

#include "globalincs/pstypes.h"

// Narrow-phase worker routine of pool worker threadIdx for the COLLISION task; returns once its
// queue is empty, nothing is in flight and the pass has set its processing-done flag.
void collide_mp_worker_thread(size_t threadIdx);

// Set by the collision pass once every check of the pass has been handed out and collected.
void collide_mp_set_processing_done(bool done);

// Collision candidate list. Least versions until the collision pass lands: membership is the
// object's Not_in_coll flag, and the pass itself checks no pairs.
void obj_add_collider(int obj_index);
void obj_remove_collider(int obj_index);
void obj_reset_colliders();
void obj_sort_and_collide(TQX_vector<int>* Collision_list = nullptr);
// Deletes weapons that can no longer hit anything; returns how many it deleted.
int collide_remove_weapons();

void collide_init();
