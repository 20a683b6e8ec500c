#pragma once

// Head tracking: none is available in this build.

namespace headtracking {
// False: no tracker.
bool init();
void shutdown();
} // namespace headtracking
