#pragma once

// The collision pass's interface to the worker-thread pool.

#include <cstddef>

// Narrow-phase worker routine of pool worker threadIdx for the COLLISION task; returns once its
// queue is empty, nothing is in flight and the pass has set its processing-done flag.
void collide_mp_worker_thread(size_t threadIdx);

// Set by the collision pass once every check of the pass has been handed out and collected.
void collide_mp_set_processing_done(bool done);
