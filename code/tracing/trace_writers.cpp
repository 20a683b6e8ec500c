/*
 * Formats trace events as text for two output files: a JSON array of events and a
 * semicolon-separated line per main frame. Each processEvent call filters one event and writes it
 * at once to a stream that stays open from constructor to destructor. TraceEventWriter builds its
 * array piecemeal, so the closing bracket is there only once the object has been destroyed.
 * MainFrameTimer keeps a begin time between calls, so a begin must reach it before its end.
 * Neither class locks, so calls on one object must not overlap.
 */
#include "tracing/trace_writers.h"

#include <cinttypes>
#include <cstdio>
#include <iterator>

#include <utf8.h>

namespace tracing {
namespace {

// Case matters in the trace format: "B" and "E" bracket nested work on one thread, while "b", "n"
// and "e" belong to asynchronous spans that are matched by id.
const char* phase_letter(EventType type)
{
	switch (type) {
	case EventType::Complete:
		return "X";
	case EventType::Begin:
		return "B";
	case EventType::End:
		return "E";
	case EventType::AsyncBegin:
		return "b";
	case EventType::AsyncStep:
		return "n";
	case EventType::AsyncEnd:
		return "e";
	case EventType::Counter:
		return "C";
	default:
		Error(LOCATION, "Invalid enum value %d!", static_cast<int>(type));
		return "";
	}
}

// Nanoseconds as microseconds with exactly three decimals, without going through floating point.
void write_microseconds(std::ofstream& out, uint64_t nanoseconds)
{
	char buffer[32];
	// The remainder is padded to three digits: 1234567 becomes "1234.567" and 5 becomes "0.005".
	// Without the padding 5 ns would read as half a microsecond.
	snprintf(buffer, sizeof(buffer), "%" PRIu64 ".%03" PRIu64, nanoseconds / 1000, nanoseconds % 1000);
	out << buffer;
}

void write_duration(std::ofstream& out, const trace_event* event)
{
	Assertion(event->type == EventType::Complete, "Event must be a complete event!");
	write_microseconds(out, event->duration);
}

} // namespace

TQX_string json_escape(const TQX_string& text)
{
	TQX_string valid;
	if (utf8::is_valid(text.begin(), text.end())) {
		valid = text;
	} else {
		utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
	}

	TQX_string out;
	out.reserve(valid.size());
	for (const char c : valid) {
		const auto byte = static_cast<unsigned char>(c);
		if (c == '"' || c == '\\') {
			out += '\\';
			out += c;
		} else if (byte < 0x20) {
			char buffer[8];
			snprintf(buffer, sizeof(buffer), "\\u%04x", byte);
			out += buffer;
		} else {
			out += c;
		}
	}
	return out;
}

TraceEventWriter::TraceEventWriter(const char* path) : _out(path, std::ios::out | std::ios::trunc)
{
	if (!_out) {
		mprintf(("TRACING: Could not open the trace file \"%s\"; its events are dropped.\n", path));
		return;
	}
	_out << "[";
}

TraceEventWriter::~TraceEventWriter()
{
	if (_out) {
		_out << "]\n";
		_out.close();
	}
}

const TQX_string& TraceEventWriter::escapedName(int category_id)
{
	// Grows the cache on demand, so a name is escaped on first use and not for each event. The
	// returned reference lasts only until a later call resizes the vector.
	if (category_id >= 0 && static_cast<size_t>(category_id) >= _escaped_names.size()) {
		_escaped_names.resize(static_cast<size_t>(category_id) + 1);
	}
	static const TQX_string no_name;
	if (category_id < 0) {
		return no_name;
	}
	TQX_string& name = _escaped_names[static_cast<size_t>(category_id)];
	if (name.empty()) {
		name = json_escape(Category::getNameById(category_id));
	}
	return name;
}

void TraceEventWriter::processEvent(const trace_event* event)
{
	const int type = static_cast<int>(event->type);
	if (type < static_cast<int>(EventType::Complete) || type > static_cast<int>(EventType::Counter)) {
		Error(LOCATION, "Unhandled enum value %d! This function should not have been called with this value!", type);
		return;
	}
	if (!_out) {
		return;
	}
	// Complete events shorter than a microsecond are left out: 999 ns is dropped, 1000 ns is kept.
	// Returning before the comma is written keeps the array well formed.
	if (event->type == EventType::Complete && event->duration < 1000) {
		return;
	}

	if (!_first_line) {
		_out << ",";
	}
	_out << "\n{\"tid\": " << event->tid;
	_out << ",\"ts\":";
	write_microseconds(_out, event->timestamp);
	_out << ",\"pid\":";
	if (event->pid == GPU_PID) {
		_out << "\"GPU\"";
	} else {
		_out << event->pid;
	}
	if (event->scope != nullptr) {
		char id[32];
		// The scope's address serves as the id, so the begin, step and end of one span carry the
		// same value.
		snprintf(id, sizeof(id), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(event->scope));
		_out << ",\"cat\":\"" << json_escape(event->scope->getName()) << "\",\"id\":\"" << id << "\"";
	}
	_out << ",\"name\":\"" << escapedName(event->category_id) << "\"";
	_out << ",\"ph\":\"" << phase_letter(event->type) << "\"";
	if (event->type == EventType::Complete) {
		_out << ",\"dur\":";
		write_duration(_out, event);
	}
	if (event->type == EventType::Counter) {
		char value[64];
		snprintf(value, sizeof(value), "%.3f", static_cast<double>(event->value));
		_out << ",\"args\": {\"value\": " << value << "}";
	}
	_out << "}";
	_first_line = false;
}

MainFrameTimer::MainFrameTimer(const char* path) : _out(path, std::ios::out | std::ios::trunc)
{
	if (!_out) {
		mprintf(("TRACING: Could not open the frame-time file \"%s\"; its events are dropped.\n", path));
	}
}

MainFrameTimer::~MainFrameTimer()
{
	if (_out) {
		_out.close();
	}
}

void MainFrameTimer::processEvent(const trace_event* event)
{
	if (event->category_id != MainFrame.getId() || event->scope != &MainFrameScope) {
		return;
	}
	if (event->type == EventType::AsyncBegin) {
		_begin_time = event->timestamp;
	} else if (event->type == EventType::AsyncEnd && _out) {
		// A frame that begins at 2000 and ends at 5000 gives "5000;3000".
		_out << event->timestamp << ";" << (event->timestamp - _begin_time) << "\n";
	}
}

} // namespace tracing
