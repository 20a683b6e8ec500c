#pragma once

// The demo's briefing art: the briefing and command-briefing screens with their 8-bit masks
// (pixel value = hotspot), the map icons with their fade and highlight animations, the scene-cut
// static, the close-up frame, the models the close-up shows for unknown ships, and the stage voices.

#include <filesystem>

namespace demo_brief_art {

// Writes every file below the game folder; false when one could not be written.
bool write_all(const std::filesystem::path& game);

} // namespace demo_brief_art
