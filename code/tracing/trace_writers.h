#pragma once

// The file writers behind the two threaded sinks. Paths are relative to the current folder; a file
// that cannot be opened is reported in the log and its events are dropped.

#include <fstream>

#include "tracing/tracing.h"

namespace tracing {

// Trace Event Format: "[", one JSON object per event on its own line, "]".
class TraceEventWriter {
  public:
	explicit TraceEventWriter(const char* path = "tracing/trace.json");
	~TraceEventWriter();
	TraceEventWriter(const TraceEventWriter&) = delete;
	TraceEventWriter& operator=(const TraceEventWriter&) = delete;

	void processEvent(const trace_event* event);

  private:
	const TQX_string& escapedName(int category_id);

	std::ofstream _out;
	bool _first_line = true;
	// Category names as JSON string bodies, by id; names never change for an id.
	TQX_vector<TQX_string> _escaped_names;
};

// One line per main frame: "end;duration\n" in nanoseconds since tracing start.
class MainFrameTimer {
  public:
	explicit MainFrameTimer(const char* path = "profiling.csv");
	~MainFrameTimer();
	MainFrameTimer(const MainFrameTimer&) = delete;
	MainFrameTimer& operator=(const MainFrameTimer&) = delete;

	void processEvent(const trace_event* event);

  private:
	std::ofstream _out;
	uint64_t _begin_time = 0;
};

// A JSON string body: quotes, backslashes and control characters escaped, invalid UTF-8 replaced.
TQX_string json_escape(const TQX_string& text);

} // namespace tracing
