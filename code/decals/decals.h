#pragma once

// Decals: the least the start-up and shutdown sequences call until the scene pipeline lands.

namespace decals {
void initialize();
void shutdown();
// Prepares decals for the mission.
void initializeMission();
} // namespace decals
