#pragma once

// The scripted document UI runtime: starts the document library on the engine's interfaces,
// routes window input to the one context scripts enabled, and stops it at shutdown.

#include "math/vecmat.h"

namespace Rocket {
namespace Core {
class Context;
}
} // namespace Rocket

namespace tqxui {
// After the scripting state exists; does nothing but log a note without Unicode text mode.
void initialize();
// Stops the document library's Lua interpreter (before the scripting state is cleared).
void shutdown_scripting();
void shutdown();

// Every context is drawn at this offset; mouse positions are moved back by it.
void setOffset(float x, float y);
vec2d getOffset();
// One context gets input at a time; the runtime holds a reference on it while enabled.
void enableInput(Rocket::Core::Context* context);
void disableInput();
Rocket::Core::Context* getContext();
// Loads every file-backed document again, keeping visibility and focus.
void reloadContext(Rocket::Core::Context* context);
void reloadAllContexts();
bool isInitialized();
} // namespace tqxui
