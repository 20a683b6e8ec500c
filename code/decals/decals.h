#pragma once

// Decals: the least the start-up and shutdown sequences call until the scene pipeline lands.

namespace decals {
void initialize();
void shutdown();
// Prepares decals for the mission.
void initializeMission();
// Draws the frame's decals into the deferred buffers.
void renderAll();
} // namespace decals
