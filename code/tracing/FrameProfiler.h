#pragma once

// The third trace sink: turns the main thread's complete events into per-category self times per
// frame (the overlay's top five) and, with -profile_frame_time, a smoothed text table of all
// regions as a tree.

#include <mutex>

#include "tracing/tracing.h"

namespace tracing {

struct profile_sample {
	uint32_t profile_instances = 0;
	int32_t open_profiles = 0;
	TQX_string name;
	uint64_t start_time = 0;
	uint64_t accumulator = 0;
	uint64_t children_sample_time = 0;
	uint32_t num_parents = 0;
	uint32_t num_children = 0;
	int32_t parent = -1;
};

// The value fields hold nanoseconds despite their names.
struct profile_sample_history {
	bool valid = false;
	TQX_string name;
	uint64_t avg_micro_sec = 0;
	uint64_t min_micro_sec = 0;
	uint64_t max_micro_sec = 0;
};

class FrameProfiler {
  public:
	explicit FrameProfiler(int64_t mainThreadID);

	void processEvent(const trace_event* event);
	void processFrame();

	frame_overlay_snapshot getOverlaySnapshot() const;
	TQX_string getContent() const;

  private:
	void computeSelfTimes();
	void buildTextTable();
	void updateHistory(const TQX_string& name, uint64_t time, uint64_t* avg, uint64_t* min, uint64_t* max);

	mutable std::mutex _eventsMutex;
	TQX_vector<trace_event> _bufferedEvents;
	TQX_vector<profile_sample_history> history;
	frame_overlay_snapshot overlaySnapshot;
	TQX_vector<uint64_t> _selfTimeScratch;
	int64_t _mainThreadID;
	TQX_string content;
};

} // namespace tracing
