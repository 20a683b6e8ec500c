// The demo-ui mod: the demo played with the main hall as a scripted document.

#include "e2e/demo_run.h"

#include <gtest/gtest.h>

namespace {

using demo_test::DemoRun;

TEST(DemoUiModTest, MainHallRunsAsADocumentAndLeaves)
{
	DemoRun demo;
	const auto r = demo.play({"-mod", "demo-ui"}, false);
	for (const auto& w : r.warnings) {
		ADD_FAILURE() << w;
	}
	EXPECT_FALSE(DemoRun::has(r, "NOTE: libRocket is disabled"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: main hall document shown"));
	EXPECT_TRUE(DemoRun::has(r, "DEMO-UI: main hall drew 5 frames"));
	EXPECT_FALSE(r.forced_quit);
}

} // namespace
