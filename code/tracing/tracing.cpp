/*
 * Collects timing events from the program and passes them to whichever sinks are switched on: two
 * threaded file writers and the frame profiler. CPU events are stamped and submitted on the
 * calling thread. GPU events wait in a queue until their timestamp queries have answered, and
 * process_events then submits them from the main thread. Atomic flags let the producers return
 * early, and a mutex guards the profiler because it can be created or removed while the program
 * runs. init has to run on the main thread, whose id it records.
 */
#include "tracing/tracing.h"

#include <atomic>
#include <memory>
#include <mutex>

#include <sys/syscall.h>
#include <unistd.h>

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "options/OptionBuilder.h"
#include "osapi/osapi.h"
#include "tracing/FrameProfiler.h"
#include "tracing/ThreadedEventProcessor.h"
#include "tracing/trace_writers.h"

namespace tracing {
namespace {

struct gpu_event : trace_event {
	int gpu_begin_query = -1;
	int gpu_end_query = -1;
};

// Read from any producing thread; written only at start-up, shutdown and by the profiler switch.
std::atomic<bool> do_trace_events{false};
std::atomic<bool> do_async_events{false};
std::atomic<bool> do_counter_events{false};
std::atomic<bool> initialized{false};
// The GPU state from here down to the query lists has no lock. It is meant for the main thread
// alone, which queue_gpu_event and process_gpu_events assert.
bool do_gpu_queries = false;
bool queries_reusable = false;

int gpu_start_query = -1;
uint64_t cpu_start_time = 0;
uint64_t gpu_start_time = 0;
std::atomic<int64_t> main_thread_id{-1};
std::atomic<uint64_t> current_id{0};

std::unique_ptr<ThreadedEventProcessor<TraceEventWriter>> traceEventWriter;
std::unique_ptr<ThreadedEventProcessor<MainFrameTimer>> mainFrameTimer;
std::unique_ptr<FrameProfiler> frameProfiler;
std::mutex frameProfilerMutex;

TQX_queue<gpu_event> gpu_events;
TQX_vector<int> query_objects;
TQX_queue<int> free_query_objects;

// A query that never reports back (a lost device) must not hold up the exit for ever.
constexpr int SHUTDOWN_QUERY_WAIT_MS = 1000;

struct thread_ids {
	int64_t tid = static_cast<int64_t>(syscall(SYS_gettid));
	int64_t pid = static_cast<int64_t>(getpid());
};

const thread_ids& current_ids()
{
	// Each thread makes the two system calls once, on its first event, and reuses the result
	// afterwards.
	thread_local const thread_ids ids;
	return ids;
}

uint64_t next_id()
{
	// fetch_add returns the old value, so the first id is 1 and 0 is left to mean that no id was
	// taken. Relaxed order is enough for unique numbers.
	return current_id.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool on_main_thread()
{
	return current_ids().tid == main_thread_id.load(std::memory_order_relaxed);
}

void submit_event(trace_event* event)
{
	// CPU and GPU clocks have different origins, so each event is measured from the start time of
	// its own clock. With a GPU start of 5000, a GPU stamp of 8500 becomes 3500. The event is
	// changed in place, so it must be submitted only once.
	if (event->pid == GPU_PID) {
		event->timestamp -= gpu_start_time;
	} else {
		event->timestamp -= cpu_start_time;
	}
	if (traceEventWriter) {
		traceEventWriter->processEvent(event);
	}
	if (mainFrameTimer) {
		mainFrameTimer->processEvent(event);
	}
	// The profiler can be replaced by the option at run time, so both the test and the call need
	// the lock. The two writers change only in init and shutdown.
	std::lock_guard<std::mutex> lock(frameProfilerMutex);
	if (frameProfiler) {
		frameProfiler->processEvent(event);
	}
}

int get_query_object()
{
	if (!free_query_objects.empty()) {
		const int query = free_query_objects.front();
		free_query_objects.pop();
		return query;
	}
	const int query = gr_create_query_object();
	// Each reusable query is recorded once, when it is created, and shutdown deletes it through
	// this list. free_query_objects only says which of them are idle.
	if (queries_reusable) {
		query_objects.push_back(query);
	}
	return query;
}

void free_query_object(int query)
{
	// A reusable query goes back to the idle queue for the next timestamp; the others are used
	// once and deleted.
	if (queries_reusable) {
		free_query_objects.push(query);
	} else {
		gr_delete_query_object(query);
	}
}

int issue_timestamp_query()
{
	graphics::DebugScope scope("Query tracing timestamp");
	const int query = get_query_object();
	gr_query_value(query, QueryType::Timestamp);
	return query;
}

void queue_gpu_event(const Category& category, EventType type)
{
	Assertion(on_main_thread(), "This function must be called from the main thread!");
	gpu_event event;
	event.category = &category;
	event.category_id = category.getId();
	event.type = type;
	event.tid = 1;
	event.pid = GPU_PID;
	// The timestamp is not known yet. The query handle travels with the event, and
	// process_gpu_events fills in the time once the device has answered.
	event.gpu_begin_query = issue_timestamp_query();
	gpu_events.push(event);
}

void process_gpu_events()
{
	Assertion(on_main_thread(), "This function must be called from the main thread!");

	// No GPU event can be submitted before the start query has answered, because submit_event
	// subtracts gpu_start_time. Until then the events stay queued.
	if (gpu_start_query != -1) {
		if (!gr_query_value_available(gpu_start_query)) {
			return;
		}
		gpu_start_time = gr_get_query_value(gpu_start_query);
		free_query_object(gpu_start_query);
		gpu_start_query = -1;
	}

	graphics::DebugScope scope("Query GPU timestamps");
	while (!gpu_events.empty()) {
		gpu_event& first = gpu_events.front();
		if (first.gpu_begin_query != -1) {
			// Stops at the first unanswered query and does not look past it, so GPU events reach
			// the sinks in the order they were queued. The next call resumes here.
			if (!gr_query_value_available(first.gpu_begin_query)) {
				return;
			}
			first.timestamp = gr_get_query_value(first.gpu_begin_query);
			free_query_object(first.gpu_begin_query);
			// Marks the time as read, so a later pass neither reads nor frees the same query
			// again.
			first.gpu_begin_query = -1;
		}

		switch (first.type) {
		case EventType::Complete: {
			if (!gr_query_value_available(first.gpu_end_query)) {
				return;
			}
			trace_event copy = first;
			copy.duration = gr_get_query_value(first.gpu_end_query) - first.timestamp;
			free_query_object(first.gpu_end_query);
			submit_event(&copy);
			break;
		}
		case EventType::Begin:
		case EventType::End: {
			trace_event copy = first;
			submit_event(&copy);
			break;
		}
		default:
			Error(LOCATION, "Invalid event type %d!", static_cast<int>(first.type));
			break;
		}
		gpu_events.pop();
	}
}

// Reusable queries are all in query_objects and deleted from there.
void drop_pending_gpu_events()
{
	while (!gpu_events.empty()) {
		const gpu_event& event = gpu_events.front();
		if (!queries_reusable) {
			if (event.gpu_begin_query != -1) {
				gr_delete_query_object(event.gpu_begin_query);
			}
			if (event.gpu_end_query != -1) {
				gr_delete_query_object(event.gpu_end_query);
			}
		}
		gpu_events.pop();
	}
}

// Fills in what the CPU events have in common. The timestamp is still absolute here; submit_event
// makes it relative.
void fill_event(trace_event* event, const Category& category, EventType type)
{
	event->category = &category;
	event->category_id = category.getId();
	event->timestamp = timer_get_nanoseconds();
	event->pid = current_ids().pid;
	event->tid = current_ids().tid;
	event->type = type;
	event->event_id = next_id();
}

void async_event(const Category& category, const Scope& scope, EventType type)
{
	// Tested before anything is stamped, so a disabled span costs one atomic load.
	if (!do_async_events.load(std::memory_order_relaxed)) {
		return;
	}
	trace_event event;
	fill_event(&event, category, type);
	event.scope = &scope;
	submit_event(&event);
}

const auto ProfilerOverlayOption =
	options::OptionBuilder<bool>("Game.ProfilerOverlay", TQX_string("Frame Profiler Overlay"),
                                 TQX_string("Show an ImGui overlay with a frametime graph and a breakdown of what's "
                                            "taking up frame time"))
		.category({"Graphics", 1825})
		.level(options::ExpertLevel::Advanced)
		.default_val(false)
		.importance(69)
		.change_listener([](const bool& enabled, bool) {
			set_frame_profiling_enabled(enabled);
			return true;
		})
		.finish();

} // namespace

void init()
{
	do_trace_events = false;
	do_async_events = false;
	do_counter_events = false;

	if (Cmdline_json_profiling) {
		traceEventWriter = std::make_unique<ThreadedEventProcessor<TraceEventWriter>>();
		do_trace_events = true;
		do_async_events = true;
		do_counter_events = true;
	}
	if (Cmdline_profile_write_file) {
		mainFrameTimer = std::make_unique<ThreadedEventProcessor<MainFrameTimer>>();
		// The frame-time writer works from asynchronous events alone, so complete regions and
		// counters stay off unless something else needs them.
		do_async_events = true;
	}

	// The option may already have switched the profiler on.
	bool profiler_exists;
	{
		// The inner block releases the mutex before set_frame_profiling_enabled, which locks the
		// same non-recursive mutex and would otherwise deadlock.
		std::lock_guard<std::mutex> lock(frameProfilerMutex);
		profiler_exists = frameProfiler != nullptr;
	}
	set_frame_profiling_enabled(Cmdline_frame_profile || profiler_exists);

	main_thread_id = current_ids().tid;

	do_gpu_queries = gr_is_capable(gr_capability::CAPABILITY_TIMESTAMP_QUERY);
	queries_reusable = gr_is_capable(gr_capability::CAPABILITY_QUERIES_REUSABLE);
	if (do_gpu_queries) {
		// Its answer becomes gpu_start_time, the zero point of the GPU timeline.
		gpu_start_query = issue_timestamp_query();
	}

	cpu_start_time = timer_get_nanoseconds();
	// Set last, because complete::start tests it and must not stamp a region before cpu_start_time
	// is known.
	initialized = true;
}

void shutdown()
{
	if (do_gpu_queries) {
		if (queries_reusable) {
			// Reusable queries get a limited time to answer, so the last GPU events can still
			// reach the sinks. Without reuse, pending events are dropped at once.
			const int give_up_at = timer_get_milliseconds() + SHUTDOWN_QUERY_WAIT_MS;
			while (!gpu_events.empty() && timer_get_milliseconds() < give_up_at) {
				process_events();
				if (!gpu_events.empty()) {
					os_sleep(5);
				}
			}
		}
		drop_pending_gpu_events();
	}
	// A reusable start query is also in query_objects and is deleted with the rest below; deleting
	// it here too would free it twice.
	if (gpu_start_query != -1 && !queries_reusable) {
		gr_delete_query_object(gpu_start_query);
	}
	gpu_start_query = -1;

	for (const int query : query_objects) {
		gr_delete_query_object(query);
	}
	query_objects.clear();
	free_query_objects = {};

	// The writers go only after the wait above, during which process_events may still submit
	// events to them.
	mainFrameTimer.reset();
	traceEventWriter.reset();
	initialized = false;
}

void process_events()
{
	if (do_gpu_queries) {
		process_gpu_events();
	}
}

namespace complete {

void start(const Category& category, trace_event* event)
{
	// Returning here leaves the type as Invalid, which tells end that this region was never
	// started. Switching tracing on halfway through a region therefore records nothing for it.
	if (!do_trace_events.load(std::memory_order_relaxed) || !initialized.load(std::memory_order_relaxed)) {
		return;
	}
	fill_event(event, category, EventType::Complete);
	event->duration = 0;

	// The GPU region is sent as a separate Begin and End pair next to the CPU event. Categories
	// that use the GPU counter must be timed on the main thread.
	if (do_gpu_queries && category.usesGPUCounter()) {
		queue_gpu_event(category, EventType::Begin);
		event->gpu_started = true;
	}
}

void end(trace_event* event)
{
	if (event->type != EventType::Complete) {
		return;
	}
	// Does not depend on do_trace_events, so a queued GPU Begin still gets its End if tracing is
	// switched off inside the region.
	const bool close_gpu = event->gpu_started && initialized && do_gpu_queries;
	event->gpu_started = false;

	if (do_trace_events.load(std::memory_order_relaxed) && initialized.load(std::memory_order_relaxed)) {
		Assertion(event->pid == current_ids().pid, "Complete events must be generated from the same process!");
		Assertion(event->tid == current_ids().tid, "Complete events must be generated from the same thread!");
		// Must come before submit_event, which makes the timestamp relative and would spoil the
		// subtraction.
		event->duration = timer_get_nanoseconds() - event->timestamp;
		event->end_event_id = next_id();
		submit_event(event);
	}

	if (close_gpu) {
		queue_gpu_event(*event->category, EventType::End);
	}
}

} // namespace complete

namespace async {

void begin(const Category& category, const Scope& scope)
{
	async_event(category, scope, EventType::AsyncBegin);
}

void step(const Category& category, const Scope& scope)
{
	async_event(category, scope, EventType::AsyncStep);
}

void end(const Category& category, const Scope& scope)
{
	async_event(category, scope, EventType::AsyncEnd);
}

} // namespace async

namespace counter {

void value(const Category& category, float value)
{
	if (!do_counter_events.load(std::memory_order_relaxed)) {
		return;
	}
	trace_event event;
	fill_event(&event, category, EventType::Counter);
	event.value = value;
	submit_event(&event);
}

} // namespace counter

void set_frame_profiling_enabled(bool enable)
{
	std::lock_guard<std::mutex> lock(frameProfilerMutex);
	// Acts only on a change, so enabling twice keeps the running profiler and its data.
	if (enable != (frameProfiler != nullptr)) {
		if (enable) {
			// Before init has recorded the main thread, the option may already switch the profiler
			// on; the calling thread then stands in for it.
			const int64_t main_id = main_thread_id.load();
			frameProfiler = std::make_unique<FrameProfiler>(main_id != -1 ? main_id : current_ids().tid);
		} else {
			frameProfiler.reset();
		}
	}
	// Switching the profiler off must not stop the regions that the JSON writer still needs.
	do_trace_events = enable || Cmdline_json_profiling;
}

bool frame_profiling_active()
{
	std::lock_guard<std::mutex> lock(frameProfilerMutex);
	return frameProfiler != nullptr;
}

void frame_profile_process_frame()
{
	std::lock_guard<std::mutex> lock(frameProfilerMutex);
	if (frameProfiler) {
		frameProfiler->processFrame();
	}
}

TQX_string get_frame_profile_output()
{
	std::lock_guard<std::mutex> lock(frameProfilerMutex);
	Assertion(frameProfiler != nullptr, "Frame profiling must be enabled for this function!");
	// The lock is free between a caller's frame_profiling_active test and this call, so the
	// pointer is tested again. Without a profiler the result is an empty string.
	return frameProfiler ? frameProfiler->getContent() : TQX_string();
}

frame_overlay_snapshot get_frame_profiler_overlay_snapshot()
{
	std::lock_guard<std::mutex> lock(frameProfilerMutex);
	Assertion(frameProfiler != nullptr, "Frame profiling must be enabled for this function!");
	return frameProfiler ? frameProfiler->getOverlaySnapshot() : frame_overlay_snapshot();
}

} // namespace tracing
