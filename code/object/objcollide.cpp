#include "object/objcollide.h"

#include <atomic>
#include <thread>

// Least version until the collision pass lands: no checks are ever queued to the workers, so a
// worker only waits for the pass to finish.

namespace {
std::atomic<bool> Collision_processing_done{true};
}

void collide_mp_set_processing_done(bool done)
{
	Collision_processing_done.store(done, std::memory_order_release);
}

void collide_mp_worker_thread(size_t)
{
	while (!Collision_processing_done.load(std::memory_order_acquire)) {
		std::this_thread::yield();
	}
}
