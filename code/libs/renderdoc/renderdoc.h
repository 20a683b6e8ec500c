#pragma once

// Frame captures under the graphics debugger, when its library is already in the process; every
// call does nothing without it.

namespace renderdoc {

// True when the debugger's interface is (now) available; the engine never loads the library.
bool loadApi();

void triggerCapture();
void startCapture();
void endCapture();
bool isCapturing();

} // namespace renderdoc
