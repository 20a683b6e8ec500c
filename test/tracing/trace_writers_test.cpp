/*
 * Checks what the trace writers leave on disk: a JSON array of events from TraceEventWriter and a
 * text line per main frame from MainFrameTimer. The tests build events with make_event(), pass
 * them to processEvent() and then let the writer go out of scope, since the file is complete only
 * after its destructor has run. That is why writers sit in a block of their own wherever the file
 * is read afterwards. Output is compared as raw text where the layout matters and parsed with
 * Jansson where the values matter. Two tests put the same writer behind ThreadedEventProcessor.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <jansson.h>

#include "test_util.h"
#include "tracing/ThreadedEventProcessor.h"
#include "tracing/trace_writers.h"

namespace {

using tracing::EventType;
using tracing::trace_event;

// Owns the root reference. Values from json_array_get() and json_object_get() are borrowed from it
// and stay valid only while the JsonDoc lives. A failed load leaves root null, which json_decref()
// accepts.
struct JsonDoc {
	json_t* root = nullptr;
	~JsonDoc() { json_decref(root); }
};

// The category is held by pointer and must outlive the event. The thread and process ids are
// arbitrary but fixed, because the expected text contains them.
trace_event make_event(const tracing::Category& category, EventType type, uint64_t ts, uint64_t duration = 0)
{
	trace_event event;
	event.category = &category;
	event.category_id = category.getId();
	event.type = type;
	event.timestamp = ts;
	event.duration = duration;
	event.tid = 42;
	event.pid = 7;
	return event;
}

class TraceWritersTest : public ::testing::Test {
  protected:
	test::TempConfigFolder folder;

	// Parses the whole file with Jansson, which also rejects any bad escaping.
	static void load(const std::string& path, JsonDoc* doc)
	{
		json_error_t error;
		doc->root = json_load_file(path.c_str(), 0, &error);
		// A failed ASSERT returns only from this function, so callers wrap the call in
		// ASSERT_NO_FATAL_FAILURE to stop as well.
		ASSERT_NE(doc->root, nullptr) << error.text << " at line " << error.line << "\n"
		                              << test::TempConfigFolder::read(path);
		ASSERT_TRUE(json_is_array(doc->root));
	}
};

TEST_F(TraceWritersTest, EmptyTraceHoldsTheBrackets)
{
	// The default output path lies in this folder, and the writer does not create it.
	std::filesystem::create_directory("tracing");
	{ tracing::TraceEventWriter writer; }
	EXPECT_EQ(test::TempConfigFolder::read("tracing/trace.json"), "[]\n");
}

TEST_F(TraceWritersTest, EventsInTheTraceEventFormat)
{
	// The quote, the backslash and the control character must all survive the round trip through
	// JSON.
	static tracing::Category category("Writer test \"quoted\" \\ \x01 name", false);
	static tracing::Scope scope("writer \"scope\"");
	{
		tracing::TraceEventWriter writer("trace.json");
		// Events are in nanoseconds and the file is in microseconds. Regions shorter than 1000 ns
		// are dropped, so 999 goes and 1000 stays.
		auto short_event = make_event(category, EventType::Complete, 5000, 999);
		auto complete = make_event(category, EventType::Complete, 12345, 1000);
		auto counter = make_event(category, EventType::Counter, 2000000);
		counter.value = 3.0f;
		auto gpu = make_event(category, EventType::Begin, 1500);
		gpu.pid = tracing::GPU_PID;
		gpu.tid = 1;
		auto async = make_event(category, EventType::AsyncBegin, 10);
		async.scope = &scope;
		auto async_end = make_event(category, EventType::AsyncEnd, 20);
		async_end.scope = &scope;
		for (const auto* event : {&short_event, &complete, &counter, &gpu, &async, &async_end}) {
			writer.processEvent(event);
		}
	}

	const std::string text = test::TempConfigFolder::read("trace.json");
	// The dropped region came first, so the file must open with the second event and no stray
	// comma. Its 12345 ns appear as 12.345.
	EXPECT_EQ(text.rfind("[\n{\"tid\": 42,\"ts\":12.345,\"pid\":7,\"name\":", 0), 0u) << text;
	EXPECT_NE(text.find(",\"dur\":1.000}"), std::string::npos) << text;
	EXPECT_NE(text.find(",\"args\": {\"value\": 3.000}}"), std::string::npos) << text;
	EXPECT_EQ(text.substr(text.size() - 3), "}]\n");

	JsonDoc doc;
	ASSERT_NO_FATAL_FAILURE(load("trace.json", &doc));
	ASSERT_EQ(json_array_size(doc.root), 5u); // the 999 ns region is left out

	const json_t* first = json_array_get(doc.root, 0);
	EXPECT_STREQ(json_string_value(json_object_get(first, "name")), category.getName());
	EXPECT_STREQ(json_string_value(json_object_get(first, "ph")), "X");
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(first, "dur")), 1.0);

	const json_t* counter = json_array_get(doc.root, 1);
	EXPECT_STREQ(json_string_value(json_object_get(counter, "ph")), "C");
	// json_real_value() gives 0 for a JSON integer, so whole numbers must be written with decimals
	// too.
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(counter, "ts")), 2000.0);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(json_object_get(counter, "args"), "value")), 3.0);

	const json_t* gpu = json_array_get(doc.root, 2);
	// The GPU's process id is written as a text label, not as a number.
	EXPECT_STREQ(json_string_value(json_object_get(gpu, "pid")), "GPU");
	EXPECT_EQ(json_integer_value(json_object_get(gpu, "tid")), 1);
	EXPECT_STREQ(json_string_value(json_object_get(gpu, "ph")), "B");

	const json_t* begin = json_array_get(doc.root, 3);
	const json_t* end = json_array_get(doc.root, 4);
	// Async events use lower-case phase letters, and their scope supplies the "cat" text.
	EXPECT_STREQ(json_string_value(json_object_get(begin, "ph")), "b");
	EXPECT_STREQ(json_string_value(json_object_get(end, "ph")), "e");
	EXPECT_STREQ(json_string_value(json_object_get(begin, "cat")), "writer \"scope\"");
	// Must be checked first: json_string_value() gives null for anything but a string, and
	// EXPECT_STREQ takes two nulls as equal.
	ASSERT_TRUE(json_is_string(json_object_get(begin, "id")));
	EXPECT_STREQ(json_string_value(json_object_get(begin, "id")), json_string_value(json_object_get(end, "id")));
	// An event without a scope gets no "cat" at all.
	EXPECT_EQ(json_object_get(first, "cat"), nullptr);
}

TEST_F(TraceWritersTest, EscapingKeepsEveryNameValidJson)
{
	// Control characters become four-digit hex escapes and valid UTF-8 passes unchanged. The stray
	// byte FF is not valid UTF-8 and turns into the replacement character U+FFFD, bytes EF BF BD.
	const struct {
		const char* raw;
		const char* escaped;
	} cases[] = {
	    {"plain", "plain"},
	    {"a\"b", "a\\\"b"},
	    {"back\\slash", "back\\\\slash"},
	    {"line\nbreak\t", "line\\u000abreak\\u0009"},
	    {"caf\xc3\xa9", "caf\xc3\xa9"},
	    {"bad\xff", "bad\xef\xbf\xbd"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(tracing::json_escape(c.raw), c.escaped) << c.raw;
	}
}

TEST_F(TraceWritersTest, MainFrameLines)
{
	static tracing::Category other("Writer test other category", false);
	{
		tracing::MainFrameTimer timer;
		auto begin = make_event(tracing::MainFrame, EventType::AsyncBegin, 1000000);
		begin.scope = &tracing::MainFrameScope;
		auto end = make_event(tracing::MainFrame, EventType::AsyncEnd, 17666666);
		end.scope = &tracing::MainFrameScope;
		// None of the three events between begin and end may write a line or disturb the open
		// frame: one has another category, one has no scope, and one is a Complete region.
		auto foreign = make_event(other, EventType::AsyncEnd, 5);
		foreign.scope = &tracing::MainFrameScope;
		auto unscoped = make_event(tracing::MainFrame, EventType::AsyncEnd, 6);
		auto complete = make_event(tracing::MainFrame, EventType::Complete, 7, 5000);
		for (const auto* event : {&begin, &foreign, &unscoped, &complete, &end}) {
			timer.processEvent(event);
		}
	}
	// The line holds the end time and the duration: 17666666 - 1000000 = 16666666 ns.
	EXPECT_EQ(test::TempConfigFolder::read("profiling.csv"), "17666666;16666666\n");
}

TEST_F(TraceWritersTest, UnopenableFileDropsEvents)
{
	{
		// No "tracing" folder exists here: the sink still takes events without failing.
		tracing::ThreadedEventProcessor<tracing::TraceEventWriter> sink;
		const auto event = make_event(tracing::MainFrame, EventType::Counter, 1);
		sink.processEvent(&event);
	}
	EXPECT_FALSE(std::filesystem::exists("tracing/trace.json"));
}

TEST_F(TraceWritersTest, ThreadedSinkWritesEveryQueuedEventBeforeClosing)
{
	std::filesystem::create_directory("tracing");
	constexpr int count = 2000; // ten times the queue's capacity
	{
		tracing::ThreadedEventProcessor<tracing::TraceEventWriter> sink;
		// More events than the queue can hold at once, so a full queue must not lose any of them.
		for (int i = 0; i < count; ++i) {
			auto event = make_event(tracing::MainFrame, EventType::Counter, static_cast<uint64_t>(i) * 1000);
			event.value = static_cast<float>(i);
			sink.processEvent(&event);
		}
	}
	JsonDoc doc;
	// The file parses only if the closing bracket was written, so the sink must have finished its
	// writer by the end of the block.
	ASSERT_NO_FATAL_FAILURE(load("tracing/trace.json", &doc));
	ASSERT_EQ(json_array_size(doc.root), static_cast<size_t>(count));
	// The value equals the event's number, so 1999 here shows that the last event sent was also
	// written last.
	const json_t* last = json_array_get(doc.root, count - 1);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(json_object_get(last, "args"), "value")), count - 1.0);
}

TEST_F(TraceWritersTest, InvalidTypeIsFatal)
{
	tracing::TraceEventWriter writer("trace.json");
	// An Invalid type is reported by an exception from processEvent() itself, not skipped silently
	// like a region that is too short.
	auto event = make_event(tracing::MainFrame, EventType::Invalid, 1);
	EXPECT_THROW(writer.processEvent(&event), os::dialogs::ErrorException);
}

} // namespace
