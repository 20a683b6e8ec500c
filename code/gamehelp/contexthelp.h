#pragma once

// Context help overlays: the least the start-up sequence calls.

void context_help_init();
