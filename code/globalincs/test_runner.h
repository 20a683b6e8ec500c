#pragma once

// Set once by a test runner's main and never cleared. Tests switch running_unittests off to see
// the program's own failure reports; this still tells start-up that no game folder stands behind
// the run.
extern bool Test_runner_started;
