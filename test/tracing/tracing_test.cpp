#include <jansson.h>
#include <unistd.h>

#include <thread>

#include "options/OptionsManager.h"
#include "tracing_fixture.h"

namespace {

using namespace tracing_test;

tracing::Category Test_cpu_category("Core test CPU region", false);
tracing::Category Test_inner_category("Core test inner region", false);
tracing::Scope Test_scope("core test scope");

class TracingCore : public TracingFixture {
  protected:
	// The trace file, parsed; the run must have been shut down first.
	static json_t* load_trace()
	{
		json_error_t error;
		json_t* root = json_load_file("tracing/trace.json", 0, &error);
		EXPECT_NE(root, nullptr) << error.text << "\n" << test::TempConfigFolder::read("tracing/trace.json");
		return root;
	}

	static std::vector<std::string> names_and_phases(const json_t* root)
	{
		std::vector<std::string> out;
		for (size_t i = 0; i < json_array_size(root); ++i) {
			const json_t* event = json_array_get(root, i);
			out.push_back(std::string(json_string_value(json_object_get(event, "name"))) + ":" +
			              json_string_value(json_object_get(event, "ph")));
		}
		return out;
	}
};

TEST_F(TracingCore, NothingHappensWithoutASink)
{
	Gpu.timestamps = true;
	Gpu.reusable = true;
	tracing::init();
	const int issued = Gpu.issued; // the start query only
	{
		tracing::trace_event event;
		tracing::complete::start(tracing::RenderScene, &event);
		EXPECT_EQ(event.type, tracing::EventType::Invalid);
		tracing::complete::end(&event);
	}
	{ tracing::complete::ScopedCompleteEvent region(tracing::RenderScene); }
	tracing::async::begin(tracing::MainFrame, tracing::MainFrameScope);
	tracing::counter::value(Test_cpu_category, 1.0f);
	EXPECT_EQ(Gpu.issued, issued);
	EXPECT_FALSE(tracing::frame_profiling_active());
}

TEST_F(TracingCore, FrameTimeFileAloneTakesOnlyAsynchronousEvents)
{
	Cmdline_profile_write_file = true;
	tracing::init();
	tracing::trace_event event;
	tracing::complete::start(Test_cpu_category, &event);
	EXPECT_EQ(event.type, tracing::EventType::Invalid);

	advance(1000000);
	tracing::async::begin(tracing::MainFrame, tracing::MainFrameScope);
	advance(16666666);
	tracing::async::end(tracing::MainFrame, tracing::MainFrameScope);
	tracing::shutdown();
	EXPECT_EQ(test::TempConfigFolder::read("profiling.csv"), "17666666;16666666\n");
}

TEST_F(TracingCore, TraceFileHoldsRegionsSpansAndCounters)
{
	make_trace_folder();
	Cmdline_json_profiling = true;
	tracing::init();
	advance(5000);
	{
		tracing::complete::ScopedCompleteEvent outer(Test_cpu_category);
		advance(2000);
		{
			tracing::complete::ScopedCompleteEvent inner(Test_inner_category);
			advance(3000);
		}
		advance(1000);
	}
	tracing::async::begin(Test_cpu_category, Test_scope);
	tracing::async::step(Test_cpu_category, Test_scope);
	tracing::async::end(Test_cpu_category, Test_scope);
	{
		tracing::Monitor<int> monitor("Core test monitor", 0);
		monitor += 3;
	}
	tracing::shutdown();

	json_t* root = load_trace();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(names_and_phases(root),
	          (std::vector<std::string>{"Core test inner region:X", "Core test CPU region:X", "Core test CPU region:b",
	                                    "Core test CPU region:n", "Core test CPU region:e", "Core test monitor:C"}));
	const json_t* inner = json_array_get(root, 0);
	const json_t* outer = json_array_get(root, 1);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(inner, "ts")), 7.0);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(inner, "dur")), 3.0);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(outer, "ts")), 5.0);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(outer, "dur")), 6.0);
	EXPECT_EQ(json_integer_value(json_object_get(outer, "pid")), getpid());
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(json_object_get(json_array_get(root, 5), "args"), "value")), 3.0);
	json_decref(root);

	// After shutdown regions are ignored again.
	tracing::trace_event event;
	tracing::complete::start(Test_cpu_category, &event);
	EXPECT_EQ(event.type, tracing::EventType::Invalid);
}

TEST_F(TracingCore, GpuRegionsLeaveInIssueOrderOnceTheDeviceReports)
{
	make_trace_folder();
	Gpu.timestamps = true;
	Gpu.reusable = true;
	Cmdline_json_profiling = true;
	tracing::init();
	ASSERT_EQ(Gpu.issued, 1); // the start query
	{ tracing::complete::ScopedCompleteEvent region(tracing::RenderScene); }
	{ tracing::complete::ScopedCompleteEvent cpu_only(Test_cpu_category); }
	ASSERT_EQ(Gpu.issued, 3);

	// Nothing leaves while the device's first query is outstanding.
	tracing::process_events();
	Gpu.queries[2].available = true;
	Gpu.queries[2].value = 600;
	tracing::process_events();

	Gpu.queries[1].available = true;
	Gpu.queries[1].value = 500;
	Gpu.queries[3].value = 900;
	tracing::process_events(); // begin leaves, end is not ready
	Gpu.queries[3].available = true;
	tracing::process_events();

	// Freed reusable queries are taken again before new ones are made.
	{ tracing::complete::ScopedCompleteEvent region(tracing::RenderScene); }
	EXPECT_EQ(Gpu.created, 3);
	for (auto& [handle, query] : Gpu.queries) {
		query.available = true;
		query.value = 1000;
	}
	tracing::shutdown();
	EXPECT_EQ(Gpu.deleted, 3);
	EXPECT_TRUE(Gpu.queries.empty());

	json_t* root = load_trace();
	ASSERT_NE(root, nullptr);
	std::vector<std::string> gpu_events;
	std::vector<double> gpu_times;
	for (size_t i = 0; i < json_array_size(root); ++i) {
		const json_t* event = json_array_get(root, i);
		if (json_is_string(json_object_get(event, "pid"))) {
			EXPECT_STREQ(json_string_value(json_object_get(event, "pid")), "GPU");
			EXPECT_EQ(json_integer_value(json_object_get(event, "tid")), 1);
			gpu_events.push_back(std::string(json_string_value(json_object_get(event, "name"))) + ":" +
			                     json_string_value(json_object_get(event, "ph")));
			gpu_times.push_back(json_real_value(json_object_get(event, "ts")));
		}
	}
	EXPECT_EQ(gpu_events, (std::vector<std::string>{"Render scene:B", "Render scene:E", "Render scene:B",
	                                                "Render scene:E"}));
	EXPECT_EQ(gpu_times, (std::vector<double>{0.1, 0.4, 0.5, 0.5}));
	json_decref(root);
}

TEST_F(TracingCore, ShutdownGivesUpOnQueriesThatNeverReport)
{
	Gpu.timestamps = true;
	Gpu.reusable = true;
	Cmdline_json_profiling = true;
	make_trace_folder();
	tracing::init();
	{ tracing::complete::ScopedCompleteEvent region(tracing::RenderScene); }
	Clock_step_ns = 100000000; // every clock read moves on 100 ms
	tracing::shutdown();
	EXPECT_TRUE(Gpu.queries.empty());
	EXPECT_EQ(Gpu.deleted, Gpu.created);
}

TEST_F(TracingCore, NonReusableQueriesAreDeletedAfterUse)
{
	Gpu.timestamps = true;
	Cmdline_json_profiling = true;
	make_trace_folder();
	tracing::init();
	{ tracing::complete::ScopedCompleteEvent region(tracing::RenderScene); }
	for (auto& [handle, query] : Gpu.queries) {
		query.available = true;
	}
	tracing::process_events();
	EXPECT_TRUE(Gpu.queries.empty());
	{ tracing::complete::ScopedCompleteEvent region(tracing::RenderScene); }
	tracing::shutdown(); // pending queries deleted, not waited for
	EXPECT_TRUE(Gpu.queries.empty());
	EXPECT_EQ(Gpu.created, 5);
}

TEST_F(TracingCore, CategoriesShareIdsByName)
{
	const tracing::Category first("Core test shared name", false);
	const size_t count = tracing::Category::getCount();
	const tracing::Category second("Core test shared name", true);
	EXPECT_EQ(first.getId(), second.getId());
	EXPECT_EQ(tracing::Category::getCount(), count);
	EXPECT_EQ(tracing::Category::getNameById(first.getId()), "Core test shared name");
	const tracing::Category copy = second;
	EXPECT_EQ(copy.getId(), first.getId());
	EXPECT_TRUE(copy.usesGPUCounter());

	// The built-in list registers in its stated order.
	EXPECT_EQ(tracing::LuaHooks.getId(), tracing::LuaOnFrame.getId() + 1);
	EXPECT_EQ(tracing::ProgramStepOne.getId(), tracing::LuaOnFrame.getId() + 113);
	EXPECT_TRUE(tracing::RenderDecals.usesGPUCounter());
	EXPECT_FALSE(tracing::SortColliders.usesGPUCounter());

	EXPECT_THROW(tracing::Category::getNameById(static_cast<int>(count) + 5), os::dialogs::AssertException);
}

TEST_F(TracingCore, RunningCounterCountsLiveGuards)
{
	tracing::Monitor<int> monitor("Core test running programs", 2);
	{
		tracing::RunningCounter first(monitor);
		EXPECT_EQ(monitor.value(), 3);
		tracing::RunningCounter copy(first);
		tracing::RunningCounter moved(std::move(copy));
		EXPECT_EQ(monitor.value(), 5);
		copy = first;
		EXPECT_EQ(monitor.value(), 5);
	}
	EXPECT_EQ(monitor.value(), 2);
}

TEST_F(TracingCore, OptionSwitchesTheProfilerAndTheProfilerSurvivesInit)
{
	const auto* option = options::OptionsManager::instance()->getOptionByKey("Game.ProfilerOverlay");
	ASSERT_NE(option, nullptr);
	EXPECT_EQ(option->getTitle(), "Frame Profiler Overlay");
	EXPECT_EQ(option->getCategory(), "Graphics");
	EXPECT_EQ(option->getImportance(), 69);
	EXPECT_EQ(option->getExpertLevel(), options::ExpertLevel::Advanced);

	json_t* on = json_true();
	EXPECT_TRUE(option->valueChanged(on));
	json_decref(on);
	EXPECT_TRUE(tracing::frame_profiling_active());

	tracing::init();
	EXPECT_TRUE(tracing::frame_profiling_active());
	advance(1000);
	{
		tracing::complete::ScopedCompleteEvent region(Test_cpu_category);
		advance(4000000);
	}
	tracing::frame_profile_process_frame();
	const auto snapshot = tracing::get_frame_profiler_overlay_snapshot();
	ASSERT_EQ(snapshot.top_contributors.size(), 1u);
	EXPECT_EQ(snapshot.top_contributors[0].name, "Core test CPU region");
	EXPECT_EQ(snapshot.total_nanosec, 4000000u);

	json_t* off = json_false();
	EXPECT_TRUE(option->valueChanged(off));
	json_decref(off);
	EXPECT_FALSE(tracing::frame_profiling_active());
	EXPECT_THROW(tracing::get_frame_profiler_overlay_snapshot(), os::dialogs::AssertException);
	EXPECT_THROW(tracing::get_frame_profile_output(), os::dialogs::AssertException);
}

TEST_F(TracingCore, EventsFromAnotherThreadReachTheFile)
{
	make_trace_folder();
	Cmdline_json_profiling = true;
	tracing::init();
	std::thread worker([] {
		for (int i = 0; i < 300; ++i) {
			tracing::counter::value(Test_cpu_category, static_cast<float>(i));
		}
	});
	for (int i = 0; i < 300; ++i) {
		tracing::counter::value(Test_inner_category, static_cast<float>(i));
	}
	worker.join();
	tracing::shutdown();
	json_t* root = load_trace();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(json_array_size(root), 600u);
	json_decref(root);
}

} // namespace
