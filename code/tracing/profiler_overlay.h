#pragma once

// The pieces of the profiler window that are plain computation, apart from the drawing.

#include <cstdint>

#include "globalincs/pstypes.h"
#include "tracing/tracing.h"

namespace tracing {
namespace overlay {

constexpr size_t HISTORY_SIZE = 300;
constexpr int MEMORY_STATS_REFRESH_INTERVAL_MS = 1000;

struct budget_segment {
	TQX_string name;
	double pct = 0.0;
	float ms = 0.0f;
	uint32_t color = 0; // ImGui's packed colour
};

// "1.50 KB" and kin.
TQX_string format_bytes(size_t bytes);

float history_mean(const TQX_deque<float>& history);
float history_median(const TQX_deque<float>& history);

// Same name, same colour: a hue from the name's hash.
uint32_t name_color(const TQX_string& name);

// The top contributors and "Other"; empty when the frame covered no time.
TQX_vector<budget_segment> budget_segments(const frame_overlay_snapshot& snapshot);

// Left and right edges of each segment in a bar; the last one ends exactly at the right edge.
TQX_vector<std::pair<float, float>> segment_extents(const TQX_vector<budget_segment>& segments, float left,
                                                     float width);

// The frame times the window currently shows (oldest first).
const TQX_deque<float>& frame_history();

} // namespace overlay
} // namespace tracing
