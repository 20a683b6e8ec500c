/*
 * Answers the memory query with a default-filled record, measuring nothing.
 */
#include "model/model.h"

model_memory_stats model_get_memory_stats()
{
	return {};
}
