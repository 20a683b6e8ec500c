#pragma once

// The headless server's interface: the least the start-up sequence calls.

void std_init_standalone();
void std_deinit_standalone();
