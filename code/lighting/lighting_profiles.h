#pragma once

// Lighting profiles: the least the start-up sequence calls.

namespace lighting_profiles {
void load_profiles();
} // namespace lighting_profiles
