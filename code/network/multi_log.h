#pragma once

// The multiplayer log. Least version until the multiplayer subsystem lands: lines go to the debug
// log under the "multilog" category.

[[gnu::format(printf, 1, 2)]] void ml_printf(const char* format, ...);
