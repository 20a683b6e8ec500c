/*
 * Feeds hand-made trace events into a frame profiler and checks the two results it gives: the
 * overlay snapshot and the text table. The fixture's region() builds a finished region,
 * processEvent() takes it, and processFrame() closes the frame, after which the results are read.
 * Times and serial numbers are set by hand, so the expected self times, averages and sort order
 * come out exact. Two globals steer the outcome: Frametime sets how fast the history moves, and
 * Cmdline_frame_profile decides whether the table is refreshed.
 */
#include <gtest/gtest.h>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "tracing/FrameProfiler.h"

namespace {

using tracing::EventType;

// The profiler is built with this thread id, and regions that carry another one must not count.
constexpr int64_t Main_tid = 100;
// Event times are in nanoseconds, so this is one millisecond.
constexpr uint64_t Ms = 1000000;

// Events hold a pointer to their category, so both live at namespace scope and outlast each test.
tracing::Category P("Profiler test P", false);
tracing::Category Q("Profiler test Q", false);

class FrameProfilerTest : public ::testing::Test {
  protected:
	tracing::FrameProfiler profiler{Main_tid};
	// Last serial number handed out. A test that calls region() with it must raise it by two per
	// region, or later regions would reuse numbers.
	uint64_t serial = 0;

	void SetUp() override
	{
		Cmdline_frame_profile = true;
		// Frametime is in seconds as 16.16 fixed point, so this is a quarter of a second.
		Frametime = 65536 / 4; // weight 0.2
	}
	void TearDown() override
	{
		Cmdline_frame_profile = false;
		Frametime = 0;
	}

	// A finished region as the tracing core submits it; serial numbers are taken at start and end.
	tracing::trace_event region(const tracing::Category& category, uint64_t start, uint64_t duration,
	                            uint64_t start_id, uint64_t end_id, int64_t tid = Main_tid)
	{
		tracing::trace_event event;
		event.category = &category;
		event.category_id = category.getId();
		event.type = EventType::Complete;
		event.timestamp = start;
		event.duration = duration;
		event.event_id = start_id;
		event.end_event_id = end_id;
		event.tid = tid;
		event.pid = 1;
		return event;
	}

	// P for 10 ms with Q nested for 4 ms; Q ends (and is submitted) first.
	void nested_frame(uint64_t base)
	{
		// The serial numbers must nest like the times. In the first frame Q has 2 and 3 inside P's
		// 1 and 4, and its 3 to 7 ms lie within P's 0 to 10 ms.
		const auto q = region(Q, base + 3 * Ms, 4 * Ms, serial + 2, serial + 3);
		const auto p = region(P, base, 10 * Ms, serial + 1, serial + 4);
		serial += 4;
		profiler.processEvent(&q);
		profiler.processEvent(&p);
		profiler.processFrame();
	}
};

TEST_F(FrameProfilerTest, NestedRegionsGiveSelfTimesAndAnIndentedTable)
{
	nested_frame(0);
	const auto snapshot = profiler.getOverlaySnapshot();
	EXPECT_TRUE(snapshot.valid);
	EXPECT_EQ(snapshot.total_nanosec, 10 * Ms);
	ASSERT_EQ(snapshot.top_contributors.size(), 2u);
	EXPECT_EQ(snapshot.top_contributors[0].name, "Profiler test P");
	// Self time leaves out nested regions: 10 - 4 = 6 ms for P. The self times therefore add up to
	// the total.
	EXPECT_EQ(snapshot.top_contributors[0].self_nanosec, 6 * Ms);
	EXPECT_EQ(snapshot.top_contributors[1].name, "Profiler test Q");
	EXPECT_EQ(snapshot.top_contributors[1].self_nanosec, 4 * Ms);
	EXPECT_EQ(snapshot.other_nanosec, 0u);

	// The > marks one level of nesting. The times are self times, so P shows 6 ms and not its full
	// 10.
	EXPECT_EQ(profiler.getContent(), "  Avg :  Min :  Max :   # : Profile Name\n"
	                                 "----------------------------------------\n"
	                                 "6.0ms : 6.0ms : 6.0ms :   1 : Profiler test P\n"
	                                 "4.0ms : 4.0ms : 4.0ms :   1 : >Profiler test Q\n");
}

TEST_F(FrameProfilerTest, HistoryBlendsByFrameTimeAndKeepsExtremes)
{
	// Starts the history with P at 6 ms and Q at 4 ms.
	nested_frame(0);
	// Q runs twice as long: the average moves by the weight 0.2, the maximum jumps, the minimum blends.
	const auto q = region(Q, 20 * Ms, 8 * Ms, serial + 1, serial + 2);
	serial += 2;
	profiler.processEvent(&q);
	profiler.processFrame();
	// The average is 4.0 * 0.8 + 8.0 * 0.2 = 4.8. Q's history carries over although Q is now at
	// the top level, and P, which did not run in this frame, gets no row.
	EXPECT_EQ(profiler.getContent(), "  Avg :  Min :  Max :   # : Profile Name\n"
	                                 "----------------------------------------\n"
	                                 "4.8ms : 4.8ms : 8.0ms :   1 : Profiler test Q\n");

	// A 2 s frame caps the weight at 1: the new value replaces the history.
	Frametime = 2 * 65536;
	const auto q2 = region(Q, 40 * Ms, 2 * Ms, serial + 1, serial + 2);
	serial += 2;
	profiler.processEvent(&q2);
	profiler.processFrame();
	EXPECT_EQ(profiler.getContent(), "  Avg :  Min :  Max :   # : Profile Name\n"
	                                 "----------------------------------------\n"
	                                 "2.0ms : 2.0ms : 2.0ms :   1 : Profiler test Q\n");
}

TEST_F(FrameProfilerTest, OnlyTheMainThreadsRealRegionsCount)
{
	// Each event is ruled out for a different reason: the main frame's own category, the GPU
	// process id, a zero duration, another thread, and a type other than Complete.
	auto main_frame = region(tracing::MainFrame, 0, 5 * Ms, 1, 2);
	auto gpu = region(P, 0, 5 * Ms, 3, 4);
	gpu.pid = tracing::GPU_PID;
	auto empty = region(P, 0, 0, 5, 6);
	auto other_thread = region(P, 0, 5 * Ms, 7, 8, Main_tid + 1);
	auto counter = region(P, 0, 5 * Ms, 9, 10);
	counter.type = EventType::Counter;
	for (const auto* event : {&main_frame, &gpu, &empty, &other_thread, &counter}) {
		profiler.processEvent(event);
	}
	profiler.processFrame();
	const auto snapshot = profiler.getOverlaySnapshot();
	// A frame with nothing to count still gives a valid snapshot, with a zero total and only the
	// header lines in the table.
	EXPECT_TRUE(snapshot.valid);
	EXPECT_EQ(snapshot.total_nanosec, 0u);
	EXPECT_TRUE(snapshot.top_contributors.empty());
	EXPECT_EQ(profiler.getContent(), "  Avg :  Min :  Max :   # : Profile Name\n"
	                                 "----------------------------------------\n");
}

TEST_F(FrameProfilerTest, SevenCategoriesGiveFiveContributorsAndTheRest)
{
	// Filled once, before any event points at an element, because growing the vector later could
	// move the categories.
	static std::vector<tracing::Category> categories;
	if (categories.empty()) {
		for (int i = 0; i < 7; ++i) {
			categories.emplace_back(("Profiler test seven " + std::to_string(i)).c_str(), false);
		}
	}
	uint64_t start = 0;
	for (int i = 0; i < 7; ++i) {
		// Durations 7, 6, ..., 1 ms one after the other.
		const uint64_t duration = static_cast<uint64_t>(7 - i) * Ms;
		const auto event = region(categories[static_cast<size_t>(i)], start, duration, serial + 1, serial + 2);
		serial += 2;
		start += duration;
		profiler.processEvent(&event);
	}
	profiler.processFrame();
	const auto snapshot = profiler.getOverlaySnapshot();
	// 7 + 6 + ... + 1 = 28 ms. The five longest take 25 ms, and the remaining 2 + 1 ms go into the
	// rest.
	EXPECT_EQ(snapshot.total_nanosec, 28 * Ms);
	ASSERT_EQ(snapshot.top_contributors.size(), 5u);
	for (size_t i = 0; i < 5; ++i) {
		EXPECT_EQ(snapshot.top_contributors[i].name, "Profiler test seven " + std::to_string(i));
	}
	EXPECT_EQ(snapshot.other_nanosec, 3 * Ms);
}

TEST_F(FrameProfilerTest, RepeatedRegionsShareANodeAndTheTableNeedsTheSwitch)
{
	// Three 1 ms regions with 1 ms gaps. They merge into one row with the sum of 3 ms and a count
	// of 3; the gaps add nothing.
	for (int i = 0; i < 3; ++i) {
		const auto p = region(P, static_cast<uint64_t>(i) * 2 * Ms, Ms, serial + 1, serial + 2);
		serial += 2;
		profiler.processEvent(&p);
	}
	profiler.processFrame();
	EXPECT_EQ(profiler.getContent(), "  Avg :  Min :  Max :   # : Profile Name\n"
	                                 "----------------------------------------\n"
	                                 "3.0ms : 3.0ms : 3.0ms :   3 : Profiler test P\n");

	// The switch governs the table only: the snapshot still follows the new frame.
	Cmdline_frame_profile = false;
	nested_frame(10 * Ms);
	EXPECT_EQ(profiler.getOverlaySnapshot().total_nanosec, 10 * Ms);
	// The table of the earlier frame stays.
	EXPECT_NE(profiler.getContent().find(":   3 : Profiler test P"), std::string::npos);
}

} // namespace
