// demo-01 played to its end on the whole renderer with the leak checker on: everything the engine
// allocates from start-up to shutdown is freed again or still reachable. Only the sanitizer build
// can tell; elsewhere the run is the demo tests' to make.

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <filesystem>

#include "e2e/demo_run.h"

namespace {

using namespace demo_test;

TEST(DemoLeakTest, DemoOneOnTheWholeRendererLeavesNothingBehind)
{
#if !defined(__SANITIZE_ADDRESS__)
	GTEST_SKIP() << "the leak checker runs in the sanitizer build";
#else
	// The leaks are the same whichever way the fight goes: its own copy of the mission ends by its
	// fallback timer at 40 s instead of 180 s, so the sanitizers watch a third of the frames.
	DemoRun demo([](const std::filesystem::path& root) {
		replace_in(root / "data/missions/demo-01.vt2", "( has-time-elapsed 180 )", "( has-time-elapsed 40 )");
	});
	demo.full_renderer = true;
	demo.lighter_under_sanitizers = true;
	// The leaks are the renderer's to show, not its pixels: every pass still runs each frame.
	demo.window_res = "320x180";
	const run_result r = demo.play({"-start_mission", "demo-01"});
	EXPECT_EQ(r.code, 0);
	EXPECT_FALSE(r.forced_quit) << "the mission ends itself";
	EXPECT_LT(r.mission_end_time, 50.0f) << "by its shortened timer";
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
	// The libraries the leak suppressions name are the only ones allowed to keep unreachable blocks.
	EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "see the leak report above";
#endif
}

} // namespace
