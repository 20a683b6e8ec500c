// GPU timestamp queries and fences.

#include <vector>

#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglinternal.h"

namespace {

// One entry of the handle table. The handle given to callers is the entry's index, and an unused
// entry waits to be taken again.
struct query_object_slot {
	bool used = false;
	GLuint name = 0;
};

std::vector<query_object_slot> query_objects;

// The reference is good only until the next create call, which may grow the vector and move its
// entries.
query_object_slot& get_query_object(int handle)
{
	Assertion(handle >= 0 && static_cast<size_t>(handle) < query_objects.size(), "Query object index %d is invalid!",
	          handle);
	return query_objects[static_cast<size_t>(handle)];
}

void check_sync(gr_sync sync)
{
	Assertion(sync != nullptr, "Invalid sync object specified!");
	Assertion(glIsSync(static_cast<GLsync>(sync)), "Pointer was specified which is not a sync object");
}

} // namespace

// Takes the lowest free slot, or adds one when all are in use. With slots 0 to 2 in use and 1
// deleted, the next call returns 1; the one after that returns 3.
int gr_opengl_create_query_object()
{
	size_t index = 0;
	while (index < query_objects.size() && query_objects[index].used) {
		++index;
	}
	if (index == query_objects.size()) {
		query_objects.emplace_back();
	}
	query_object_slot& slot = query_objects[index];
	slot.used = true;
	glGenQueriesEXT(1, &slot.name);
	return static_cast<int>(index);
}

void gr_opengl_query_value(int obj, QueryType type)
{
	const query_object_slot& slot = get_query_object(obj);
	switch (type) {
	case QueryType::Timestamp:
		Assertion(GL_extensions.disjoint_timer_query,
		          "Timestamp queries are not available! Availability must be checked before calling this function!");
		if (GL_extensions.disjoint_timer_query) {
			// Records the GPU time once all earlier commands have finished, without waiting for it
			// here.
			glQueryCounterEXT(slot.name, GL_TIMESTAMP_EXT);
		}
		break;
	default:
		Error(LOCATION, "Unhandled enum value %d!", static_cast<int>(type));
		break;
	}
}

// Polls without blocking. Reading a value before this returns true makes the driver wait for the
// GPU.
bool gr_opengl_query_value_available(int obj)
{
	const query_object_slot& slot = get_query_object(obj);
	GLuint available = 0;
	glGetQueryObjectuivEXT(slot.name, GL_QUERY_RESULT_AVAILABLE_EXT, &available);
	return available == 1;
}

// Nanosecond timestamps pass 2^32 within seconds: the 64-bit read keeps every bit.
std::uint64_t gr_opengl_get_query_value(int obj)
{
	const query_object_slot& slot = get_query_object(obj);
	GLuint64 value = 0;
	glGetQueryObjectui64vEXT(slot.name, GL_QUERY_RESULT_EXT, &value);
	return value;
}

void gr_opengl_delete_query_object(int obj)
{
	query_object_slot& slot = get_query_object(obj);
	glDeleteQueriesEXT(1, &slot.name);
	// The slot itself stays in the vector, so the handles of other queries keep their meaning.
	slot.name = 0;
	slot.used = false;
}

void opengl_query_shutdown()
{
	for (auto& slot : query_objects) {
		// Freed slots have already had their query deleted.
		if (slot.used) {
			glDeleteQueriesEXT(1, &slot.name);
		}
	}
	query_objects.clear();
}

gr_sync gr_opengl_sync_fence()
{
	GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
	Assertion(fence != nullptr, "Fence creation failed!");
	return fence;
}

// Returns true once the fence has been reached and false on a timeout or an error. The timeout is
// in nanoseconds, and 0 only tests the current state.
bool gr_opengl_sync_wait(gr_sync sync, std::uint64_t timeoutns)
{
	check_sync(sync);
	// A real wait flushes first, because a fence still sitting in the command queue might never be
	// reached.
	const GLbitfield flags = timeoutns != 0 ? GL_SYNC_FLUSH_COMMANDS_BIT : 0;
	const GLenum result = glClientWaitSync(static_cast<GLsync>(sync), flags, timeoutns);
	return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
}

void gr_opengl_sync_delete(gr_sync sync)
{
	check_sync(sync);
	glDeleteSync(static_cast<GLsync>(sync));
}
