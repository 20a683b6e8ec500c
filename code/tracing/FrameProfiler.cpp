/*
 * Turns the main thread's trace events into per-frame timings. Each accepted event is buffered as
 * a begin and an end; processFrame sorts the buffer, computes the time spent in each category
 * itself, optionally builds a text table, and empties the buffer. The results stay available as an
 * overlay snapshot and a string until a later frame replaces them. One mutex guards the buffer and
 * both results, and the helpers that build them rely on processFrame holding it.
 */
#include "tracing/FrameProfiler.h"

#include <algorithm>
#include <cstdio>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"

namespace tracing {

namespace {
// Categories beyond this many are merged into other_nanosec.
constexpr size_t MAX_CONTRIBUTORS = 5;
}

FrameProfiler::FrameProfiler(int64_t mainThreadID) : _mainThreadID(mainThreadID) {}

void FrameProfiler::processEvent(const trace_event* event)
{
	// Events without a duration are dropped along with GPU events, other threads and the MainFrame
	// category, so none of these appear in the results.
	if (event->type != EventType::Complete || event->pid == GPU_PID || event->tid != _mainThreadID ||
	    event->duration == 0 || event->category_id == MainFrame.getId()) {
		return;
	}

	trace_event begin = *event;
	begin.type = EventType::Begin;

	// An event at 100 lasting 40 gives a begin at 100 and an end at 140. The end takes its own
	// event id, which lets the later sort restore the nesting: an outer pair 1 and 4 encloses an
	// inner pair 2 and 3.
	trace_event end = *event;
	end.type = EventType::End;
	end.timestamp = event->timestamp + event->duration;
	end.event_id = event->end_event_id;

	std::lock_guard<std::mutex> lock(_eventsMutex);
	_bufferedEvents.push_back(begin);
	_bufferedEvents.push_back(end);
}

// Walks the sorted events with a stack of open categories and credits the time between two events
// to the innermost one. If an outer event runs from 0 to 100 and an inner one from 30 to 50, the
// inner gets 20, the outer 30 + 50 = 80, and the total is 100.
void FrameProfiler::computeSelfTimes()
{
	_selfTimeScratch.assign(Category::getCount(), 0);

	uint64_t total = 0;
	TQX_vector<int> stack;
	stack.reserve(32);
	uint64_t last = _bufferedEvents.empty() ? 0 : _bufferedEvents.front().timestamp;
	for (const auto& event : _bufferedEvents) {
		// Gaps in which nothing is open count towards no category and not towards the total.
		if (!stack.empty()) {
			const uint64_t delta = event.timestamp - last;
			_selfTimeScratch[static_cast<size_t>(stack.back())] += delta;
			total += delta;
		}
		last = event.timestamp;
		// An id outside the table is ignored at both its begin and its end, so the stack stays
		// balanced.
		if (event.category_id >= 0 && static_cast<size_t>(event.category_id) < _selfTimeScratch.size()) {
			if (event.type == EventType::Begin) {
				stack.push_back(event.category_id);
			} else if (event.type == EventType::End && !stack.empty()) {
				stack.pop_back();
			}
		}
	}

	TQX_vector<std::pair<int, uint64_t>> contributors;
	for (size_t id = 0; id < _selfTimeScratch.size(); ++id) {
		if (_selfTimeScratch[id] != 0) {
			contributors.emplace_back(static_cast<int>(id), _selfTimeScratch[id]);
		}
	}
	std::sort(contributors.begin(), contributors.end(),
	          [](const auto& a, const auto& b) { return a.second > b.second; });

	overlaySnapshot.valid = true;
	overlaySnapshot.total_nanosec = total;
	overlaySnapshot.top_contributors.clear();
	overlaySnapshot.other_nanosec = 0;
	// The list is in descending order, so with seven contributors the five largest are named and
	// the last two are summed.
	for (size_t i = 0; i < contributors.size(); ++i) {
		if (i < MAX_CONTRIBUTORS) {
			overlaySnapshot.top_contributors.push_back(
			    {Category::getNameById(contributors[i].first), contributors[i].second});
		} else {
			overlaySnapshot.other_nanosec += contributors[i].second;
		}
	}
}

// Smooths a row's time across frames and returns the average, minimum and maximum through the
// pointers. A name seen for the first time starts with all three equal to the current time.
void FrameProfiler::updateHistory(const TQX_string& name, uint64_t time, uint64_t* avg, uint64_t* min,
                                  uint64_t* max)
{
	// Frametime is fixed point with 65536 as one second, so smoothing follows elapsed time instead
	// of frame count. A frame of 0.1 seconds weighs 0.08; from 1.25 seconds on, the cap of 1 makes
	// the new value replace the old one.
	const float weight = std::min(1.0f, 0.8f * (static_cast<float>(Frametime) / 65536.0f));
	const float keep = 1.0f - weight;
	const float t = static_cast<float>(time);

	for (auto& entry : history) {
		if (!entry.valid || entry.name != name) {
			continue;
		}
		entry.avg_micro_sec = static_cast<uint64_t>(static_cast<float>(entry.avg_micro_sec) * keep + t * weight);
		// A new low is taken at once, otherwise the minimum drifts towards the current time: 100
		// with a time of 200 and a weight of 0.08 becomes about 108. The maximum mirrors this.
		if (time < entry.min_micro_sec) {
			entry.min_micro_sec = time;
		} else {
			entry.min_micro_sec = static_cast<uint64_t>(static_cast<float>(entry.min_micro_sec) * keep + t * weight);
		}
		if (time > entry.max_micro_sec) {
			entry.max_micro_sec = time;
		} else {
			entry.max_micro_sec = static_cast<uint64_t>(static_cast<float>(entry.max_micro_sec) * keep + t * weight);
		}
		*avg = entry.avg_micro_sec;
		*min = entry.min_micro_sec;
		*max = entry.max_micro_sec;
		return;
	}

	history.push_back({true, name, time, time, time});
	*avg = *min = *max = time;
}

// Replays the sorted events into one row per name and parent, then formats the rows. Every begin
// needs its matching end in the buffer, or the check on open rows at the end fails.
void FrameProfiler::buildTextTable()
{
	TQX_vector<profile_sample> samples;

	for (const auto& event : _bufferedEvents) {
		const TQX_string name = Category::getNameById(event.category_id);
		if (event.type == EventType::Begin) {
			int32_t parent = -1;
			// For an open row, num_children counts the levels currently open beneath it, so the
			// row that has just reached 1 is the direct parent. With A open, B makes A 1; C inside
			// B makes A 2 and B 1, so B is the parent of C.
			for (size_t i = 0; i < samples.size(); ++i) {
				if (samples[i].open_profiles > 0) {
					++samples[i].num_children;
					if (samples[i].num_children == 1) {
						parent = static_cast<int32_t>(i);
					}
				}
			}

			bool reused = false;
			for (auto& sample : samples) {
				// Repeated runs under the same parent share a row and raise its instance count;
				// the same name under another parent gets its own row.
				if (sample.name == name && sample.parent == parent) {
					++sample.open_profiles;
					++sample.profile_instances;
					sample.start_time = event.timestamp;
					Assertion(sample.open_profiles == 1, "samples[i].open_profiles == 1");
					reused = true;
					break;
				}
			}
			if (!reused) {
				profile_sample sample;
				sample.profile_instances = 1;
				sample.open_profiles = 1;
				sample.name = name;
				sample.start_time = event.timestamp;
				sample.parent = parent;
				sample.num_parents = parent >= 0 ? 1 : 0;
				samples.push_back(sample);
			}
		} else if (event.type == EventType::End) {
			// The counters have not been lowered yet, so this finds the same parent as at the
			// begin.
			int32_t parent = -1;
			for (size_t i = 0; i < samples.size(); ++i) {
				if (samples[i].open_profiles > 0 && samples[i].num_children == 1) {
					parent = static_cast<int32_t>(i);
				}
			}

			for (auto& sample : samples) {
				if (sample.name != name || sample.parent != parent) {
					continue;
				}
				// Closed before the scan below, so that the row is not counted among its own
				// enclosing rows.
				--sample.open_profiles;

				uint32_t still_open = 0;
				int32_t latest = -1;
				for (size_t i = 0; i < samples.size(); ++i) {
					if (samples[i].open_profiles > 0) {
						++still_open;
						// The open row that started last is taken as the encloser and charged with
						// this run; on equal start times the later row wins.
						if (latest < 0 || samples[i].start_time >= samples[static_cast<size_t>(latest)].start_time) {
							latest = static_cast<int32_t>(i);
						}
					}
				}
				sample.num_parents = still_open;

				const uint64_t run_time = event.timestamp - sample.start_time;
				if (latest >= 0) {
					samples[static_cast<size_t>(latest)].children_sample_time += run_time;
				}
				sample.accumulator += run_time;
				break;
			}

			// Takes back the level that the matching begin added to each enclosing row.
			for (auto& sample : samples) {
				if (sample.open_profiles > 0 && sample.num_children > 0) {
					--sample.num_children;
				}
			}
		}
	}

	content = "  Avg :  Min :  Max :   # : Profile Name\n";
	content += "----------------------------------------\n";
	for (const auto& sample : samples) {
		Assertion(sample.open_profiles == 0, "samples[i].open_profiles == 0");

		uint64_t avg = 0, min = 0, max = 0;
		// Only the row's own time is shown: 100 in total with 20 in children gives 80.
		updateHistory(sample.name, sample.accumulator - sample.children_sample_time, &avg, &min, &max);

		char avg_text[32], min_text[32], max_text[32], count_text[16], line[128];
		// Nanoseconds become milliseconds, so 2500000 prints as "2.5ms".
		snprintf(avg_text, sizeof(avg_text), "%3.1fms", static_cast<double>(avg) * 0.000001);
		snprintf(min_text, sizeof(min_text), "%3.1fms", static_cast<double>(min) * 0.000001);
		snprintf(max_text, sizeof(max_text), "%3.1fms", static_cast<double>(max) * 0.000001);
		snprintf(count_text, sizeof(count_text), "%3d", static_cast<int>(sample.profile_instances));
		snprintf(line, sizeof(line), "%5s : %5s : %5s : %3s : ", avg_text, min_text, max_text, count_text);

		content += line;
		// One '>' for each row that was still open when this one last ended.
		content.append(sample.num_parents, '>');
		content += sample.name;
		content += "\n";
	}
}

void FrameProfiler::processFrame()
{
	std::lock_guard<std::mutex> lock(_eventsMutex);

	// Sorted by id, not by timestamp, because events with equal timestamps would otherwise lose
	// their nesting order.
	std::sort(_bufferedEvents.begin(), _bufferedEvents.end(),
	          [](const trace_event& a, const trace_event& b) { return a.event_id < b.event_id; });
	computeSelfTimes();
	// The overlay data is computed for every frame, the text only on request; without the switch,
	// content keeps its last value.
	if (Cmdline_frame_profile) {
		buildTextTable();
	}
	_bufferedEvents.clear();
}

frame_overlay_snapshot FrameProfiler::getOverlaySnapshot() const
{
	// A copy is made under the lock, so the caller can use it while the next frame is being
	// processed.
	std::lock_guard<std::mutex> lock(_eventsMutex);
	return overlaySnapshot;
}

TQX_string FrameProfiler::getContent() const
{
	std::lock_guard<std::mutex> lock(_eventsMutex);
	return content;
}

} // namespace tracing
