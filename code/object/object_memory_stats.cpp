/*
 * Answers the pool statistics query with the struct's default values.
 */
#include "object/object_memory_stats.h"

object_memory_stats obj_get_memory_stats()
{
	return {};
}
