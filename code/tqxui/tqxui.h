#pragma once

// The scripted document UI: the least the start-up and shutdown sequences call.

namespace tqxui {
void initialize();
void shutdown_scripting();
void shutdown();
} // namespace tqxui
