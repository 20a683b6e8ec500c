#pragma once

// Tracing: timed regions, asynchronous spans and counters, stamped in nanoseconds with process and
// thread, handed to the trace file writer (-json_profiling), the frame-time writer
// (-profile_write_file) and the frame profiler (-profile_frame_time or "Game.ProfilerOverlay").
// Regions of GPU categories are also timed on the device. With no sink every call returns at once.

#include <cstdint>
#include <limits>

#include "globalincs/pstypes.h"
#include "tracing/categories.h"

namespace tracing {

enum class EventType { Invalid = 0, Complete, Begin, End, AsyncBegin, AsyncStep, AsyncEnd, Counter };

// Marks events of the graphics device's timeline.
constexpr int64_t GPU_PID = std::numeric_limits<int64_t>::min();

// Copied by value into the sinks' queues.
struct trace_event {
	const Category* category = nullptr;
	int category_id = -1; // sinks resolve names by id
	const Scope* scope = nullptr;
	EventType type = EventType::Invalid;
	// Absolute while the event is built, relative to tracing start once submitted.
	uint64_t timestamp = 0;
	uint64_t duration = 0;
	uint64_t event_id = 0;     // serial number taken when the event starts
	uint64_t end_event_id = 0; // serial number taken when a complete event ends
	int64_t tid = -1;
	int64_t pid = -1;
	float value = -1.0f;
	bool gpu_started = false;
};

// After the graphics backend is up, and before it closes.
void init();
void shutdown();
// Once per main-loop pass: collects finished GPU timings.
void process_events();

namespace complete {
void start(const Category& category, trace_event* event);
void end(trace_event* event);

// Marks the enclosing block as a region of the category.
class ScopedCompleteEvent {
  public:
	explicit ScopedCompleteEvent(const Category& category) { start(category, &_event); }
	~ScopedCompleteEvent() { end(&_event); }
	ScopedCompleteEvent(const ScopedCompleteEvent&) = delete;
	ScopedCompleteEvent& operator=(const ScopedCompleteEvent&) = delete;

  private:
	trace_event _event;
};
} // namespace complete

namespace async {
void begin(const Category& category, const Scope& scope);
void step(const Category& category, const Scope& scope);
void end(const Category& category, const Scope& scope);
} // namespace async

namespace counter {
void value(const Category& category, float value);
}

// The frame profiler's breakdown of the last processed frame.
struct frame_overlay_contributor {
	TQX_string name;
	uint64_t self_nanosec = 0;
};

struct frame_overlay_snapshot {
	bool valid = false;
	uint64_t total_nanosec = 0; // time covered by at least one open region
	TQX_vector<frame_overlay_contributor> top_contributors; // at most 5, largest first
	uint64_t other_nanosec = 0;
};

void set_frame_profiling_enabled(bool enable);
bool frame_profiling_active();
void frame_profile_process_frame();
TQX_string get_frame_profile_output();
frame_overlay_snapshot get_frame_profiler_overlay_snapshot();

// Draws the profiler window once per page flip while frame profiling is on.
void profiler_overlay_frame();

} // namespace tracing

#include "tracing/Monitor.h"
