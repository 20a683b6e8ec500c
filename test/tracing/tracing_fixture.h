#pragma once

// Drives tracing with a hand-moved nanosecond clock, a fake GPU query backend and the command-line
// switches, in a temporary current folder; restores everything afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "test_util.h"
#include "tracing/tracing.h"

namespace tracing_test {

struct FakeQuery {
	bool available = false;
	uint64_t value = 0;
	bool issued = false;
};

struct FakeGpu {
	bool timestamps = false;
	bool reusable = false;
	int next_handle = 1;
	std::map<int, FakeQuery> queries; // live query objects
	int created = 0;
	int deleted = 0;
	int issued = 0;
};

inline FakeGpu Gpu;
inline uint64 Clock_ns = 0;
// Added to the clock at every read, so waits on the timer come to an end.
inline uint64 Clock_step_ns = 0;

inline uint64 read_clock()
{
	Clock_ns += Clock_step_ns;
	return Clock_ns;
}

class TracingFixture : public ::testing::Test {
  protected:
	test::TempConfigFolder folder;

	void SetUp() override
	{
		Gpu = FakeGpu();
		Clock_ns = 1000000000;
		Clock_step_ns = 0;
		timer_set_counter_source(read_clock, 1000000000);
		timer_close();
		timer_init();

		gr_screen.gf_is_capable = [](gr_capability capability) {
			return capability == gr_capability::CAPABILITY_TIMESTAMP_QUERY ? Gpu.timestamps : Gpu.reusable;
		};
		gr_screen.gf_create_query_object = [] {
			++Gpu.created;
			const int handle = Gpu.next_handle++;
			Gpu.queries[handle] = FakeQuery();
			return handle;
		};
		gr_screen.gf_query_value = [](int query, QueryType) {
			++Gpu.issued;
			Gpu.queries.at(query) = FakeQuery();
			Gpu.queries.at(query).issued = true;
		};
		gr_screen.gf_query_value_available = [](int query) { return Gpu.queries.at(query).available; };
		gr_screen.gf_get_query_value = [](int query) { return Gpu.queries.at(query).value; };
		gr_screen.gf_delete_query_object = [](int query) {
			++Gpu.deleted;
			Gpu.queries.erase(query);
		};
	}

	void TearDown() override
	{
		tracing::shutdown();
		tracing::set_frame_profiling_enabled(false);
		Cmdline_json_profiling = false;
		Cmdline_profile_write_file = false;
		Cmdline_frame_profile = false;
		gr_screen = screen();
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}

	static void advance(uint64 ns) { Clock_ns += ns; }

	static void make_trace_folder() { std::filesystem::create_directory("tracing"); }
};

} // namespace tracing_test
