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

#include "object/object.h"

void obj_add_collider(int obj_index)
{
	object* objp = &Objects[obj_index];
	// Entering collision checking is what the per-frame consistency check compares against,
	// whether or not the object collides.
	CheckObjects[obj_index].type = objp->type;
	CheckObjects[obj_index].signature = objp->signature;
	CheckObjects[obj_index].flags = objp->flags;
	CheckObjects[obj_index].parent_sig = objp->parent_sig;
	if (!objp->flags[Object::Object_Flags::Not_in_coll] || !objp->flags[Object::Object_Flags::Collides]) {
		return;
	}
	objp->flags.remove(Object::Object_Flags::Not_in_coll);
	CheckObjects[obj_index].flags = objp->flags;
}

void obj_remove_collider(int obj_index)
{
	object* objp = &Objects[obj_index];
	CheckObjects[obj_index].flags = objp->flags + Object::Object_Flags::Not_in_coll;
	objp->flags.set(Object::Object_Flags::Not_in_coll);
}

void obj_reset_colliders() {}

void obj_sort_and_collide(TQX_vector<int>*) {}

int collide_remove_weapons()
{
	return 0;
}
