#pragma once

// Rich presence: what the player is doing, shown by the presence service on the player's machine.

#include "globalincs/pstypes.h"

namespace libs {
namespace discord {

// Connects once; a second call while connected does nothing.
void init();
void shutdown();

// A custom activity line with no start time.
void set_presence_string(const TQX_string& text);
// The in-mission activity line, now.
void set_presence_gameplay();

} // namespace discord
} // namespace libs
