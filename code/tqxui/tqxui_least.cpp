/*
 * Supplies empty startup and shutdown functions, so calling them does nothing.
 */
#include "tqxui/tqxui.h"

namespace tqxui {
void initialize() {}
void shutdown_scripting() {}
void shutdown() {}
} // namespace tqxui
