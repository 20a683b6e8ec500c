#pragma once

// The OpenGL ES renderer backend. Nothing outside the graphics core calls it: it fills the
// operation slots of gr_screen and is reached through them.

#include <memory>

#include "osapi/osapi.h"

// The minimum OpenGL ES version the renderer needs.
constexpr int MIN_REQUIRED_GL_VERSION_MAJOR = 3;
constexpr int MIN_REQUIRED_GL_VERSION_MINOR = 2;

// Fills the operation slots; the backend then starts with gr_opengl_init.
void gr_opengl_init_function_pointers();
// Takes ownership of the window and context operations, opens the main window at the screen
// record's size with an OpenGL ES context and loads the GL functions. Failures are fatal reports;
// false when the report returns.
bool gr_opengl_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps);
// Releases the GL objects; closing also releases the window and the context.
void gr_opengl_shutdown(bool closing);
