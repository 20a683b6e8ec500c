#pragma once
// The visual debugger: an overlay drawn over a context's documents with the boxes (margin,
// border, padding, content) and address of the element under the pointer and the library's
// last log lines. Drawn with the library's own fonts; it needs one loaded face.

#include "Core.h"

namespace Rocket {
namespace Debugger {

// Makes the overlay in the context, hidden; false (logged) without a context or a loaded font.
bool Initialise(Core::Context* host_context);
// Moves the overlay to another context; false before Initialise succeeded or without a context.
bool SetContext(Core::Context* context);
void SetVisible(bool visibility);
bool IsVisible();

} // namespace Debugger
} // namespace Rocket
