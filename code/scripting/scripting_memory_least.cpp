/*
 * Answers requests for script memory statistics with a value-initialised result.
 */
#include "scripting/scripting.h"

scripting_memory_stats scripting_get_memory_stats()
{
	return {};
}
