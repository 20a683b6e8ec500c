#include "tracing/tracing.h"

namespace tracing {

bool frame_profiling_active()
{
	return false;
}

void process_events() {}

} // namespace tracing
