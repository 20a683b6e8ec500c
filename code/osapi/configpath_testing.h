#pragma once

// Test-only: the user-folder decision is taken once per process, so tests that set up different
// folders forget it between cases. Never called by the engine.
void os_config_path_reset_for_tests();
