// demo-01 played to its end on the whole renderer with the leak checker on: everything the engine
// allocates from start-up to shutdown is freed again or still reachable. Only the sanitizer build
// can tell; elsewhere the run is the demo tests' to make.

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "e2e/demo_run.h"

namespace {

using namespace demo_test;

TEST(DemoLeakTest, DemoOneOnTheWholeRendererLeavesNothingBehind)
{
#if !defined(__SANITIZE_ADDRESS__)
	GTEST_SKIP() << "the leak checker runs in the sanitizer build";
#else
	DemoRun demo;
	demo.full_renderer = true;
	demo.lighter_under_sanitizers = true;
	// The leaks are the renderer's to show, not its pixels: every pass still runs each frame.
	demo.window_res = "320x180";
	const run_result r = demo.play({"-start_mission", "demo-01"});
	EXPECT_EQ(r.code, 0);
	EXPECT_FALSE(r.forced_quit) << "the mission ends itself";
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
	// The libraries the leak suppressions name are the only ones allowed to keep unreachable blocks.
	EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "see the leak report above";
#endif
}

} // namespace
