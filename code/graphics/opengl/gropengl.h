#pragma once

// The OpenGL ES renderer backend. Nothing outside the graphics core calls it: it fills the
// operation slots of gr_screen and is reached through them.

#include <memory>

#include "osapi/osapi.h"

// The minimum OpenGL ES version the renderer needs.
constexpr int MIN_REQUIRED_GL_VERSION_MAJOR = 3;
constexpr int MIN_REQUIRED_GL_VERSION_MINOR = 2;

// Takes ownership of the window and context operations, opens the main window at the screen
// record's size with an OpenGL ES context, loads the GL functions and fills the backend slots.
// Failures are fatal reports; false when the report returns.
bool gr_opengl_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps);
