#pragma once

// Context help overlays: the least the game shell calls until the help screens land.

void launch_context_help();

// Context help overlays: the least the start-up sequence calls.

void context_help_init();
