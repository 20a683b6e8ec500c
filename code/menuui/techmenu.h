#pragma once

// Tech room: the least the start-up sequence calls.

void techroom_intel_init();
