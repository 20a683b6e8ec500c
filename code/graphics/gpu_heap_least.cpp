// Least version of the GPU heaps: models keep their data in their own buffers until the heaps land.

#include "globalincs/least_calls.h"
#include "graphics/2d.h"

void gpu_heap_init()
{
	if (gr_screen.mode != GraphicsAPI::Stub) {
		LEAST_CALL();
	}
}

void gpu_heap_deinit()
{
	LEAST_CALL();
}
