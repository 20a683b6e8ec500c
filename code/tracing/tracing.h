#pragma once

// Tracing and frame profiling. Until tracing lands the profiler is never active.

namespace tracing {

bool frame_profiling_active();
void process_events();

} // namespace tracing
