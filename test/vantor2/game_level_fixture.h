#pragma once

// The shell's clock with a fresh object pool, recording the calls that reach least subsystems.

#include <algorithm>
#include <string>
#include <vector>

#include "globalincs/least_calls.h"
#include "graphics/2d.h"
#include "object/object.h"
#include "shell_fixture.h"

namespace shelltest {

class ShellRecordingTest : public ShellClockTest {
  protected:
	void SetUp() override
	{
		ShellClockTest::SetUp();
		// As a started renderer has it: no environment render target yet.
		gr_screen.envmap_render_target = -1;
		obj_init();
		least_calls::record(&calls);
	}
	void TearDown() override
	{
		least_calls::record(nullptr);
		obj_init();
		ShellClockTest::TearDown();
	}

	bool called(const char* name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }

	std::vector<std::string> calls;
};

} // namespace shelltest
