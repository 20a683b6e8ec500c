#pragma once

// Object pool statistics for the profiler overlay. Least version until the object pool lands, which
// fills them from its counts.

struct object_memory_stats {
	int objects_used = 0;
	int objects_max = 5000;
	int objects_peak = 0;
	int ships_used = 0;
	int ships_max = 500;
	int weapons_used = 0;
	int weapons_max = 3000;
};

object_memory_stats obj_get_memory_stats();
