#pragma once

// A trace sink that writes on its own thread: producers copy events into a bounded queue (waiting
// while it is full, so tracing slows the game rather than losing events) and the writer thread
// hands them to the processor, the only code that touches the output file.

#include <thread>

#include "tracing/tracing.h"
#include "utils/sync_bounded_queue.h"

namespace tracing {

template <typename Processor, size_t QueueSize = 200>
class ThreadedEventProcessor {
  public:
	// The processor opens its output before the writer thread can reach it.
	template <typename... Args>
	explicit ThreadedEventProcessor(Args&&... args)
		: _event_queue(QueueSize), _processor(std::forward<Args>(args)...),
		  _worker_thread(&ThreadedEventProcessor::workerThread, this)
	{
	}

	// Everything queued before the queue closes is still written; then the processor finishes
	// and closes its file.
	~ThreadedEventProcessor()
	{
		_event_queue.close();
		_worker_thread.join();
	}

	ThreadedEventProcessor(const ThreadedEventProcessor&) = delete;
	ThreadedEventProcessor& operator=(const ThreadedEventProcessor&) = delete;

	void processEvent(const trace_event* event)
	{
		bool closed;
		try {
			closed = _event_queue.wait_push_back(*event) != queue_op_status::success;
		} catch (const sync_queue_is_closed&) {
			closed = true;
		}
		if (closed) {
			mprintf(("Stream queue was closed in processEvent! This should not be possible...\n"));
		}
	}

  private:
	void workerThread()
	{
		trace_event event;
		for (;;) {
			try {
				// A closed queue still hands out what it holds; it reports closed only once empty.
				if (_event_queue.wait_pull_front(event) != queue_op_status::success) {
					break;
				}
			} catch (const sync_queue_is_closed&) {
				break;
			}
			_processor.processEvent(&event);
		}
	}

	sync_bounded_queue<trace_event> _event_queue;
	Processor _processor;
	std::thread _worker_thread;
};

} // namespace tracing
