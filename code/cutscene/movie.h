#pragma once

// Movie playback: the least the start function calls until movies land.

namespace movie {
// True when the movie played.
bool play(const char* name, bool via_tech_room);
} // namespace movie
