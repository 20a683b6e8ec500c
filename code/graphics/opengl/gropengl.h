#pragma once

// The OpenGL ES renderer. Nothing outside the graphics core calls it: it fills the operation slots
// of gr_screen and is reached through them.

#include <memory>

#include "graphics/2d.h"
#include "osapi/osapi.h"

constexpr int MIN_REQUIRED_GL_VERSION = 32;
constexpr int MIN_REQUIRED_GLSL_VERSION = 150;

// Fills the operation slots; the renderer then starts with gr_opengl_init.
void gr_opengl_init_function_pointers();
// Takes the window and context operations, opens the main window at the screen record's size with
// an OpenGL ES 3.2 context and brings every renderer module up. Failures are fatal reports; false
// when the report returns.
bool gr_opengl_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps);
// Unless closing, presents cleared frames first; then releases everything the start made.
void gr_opengl_cleanup(bool closing, int minimize = 0);
void gr_opengl_shutdown();

bool gr_opengl_is_capable(gr_capability capability);
bool gr_opengl_get_property(gr_property property, void* destination);
void gr_opengl_push_debug_group(const char* name);
void gr_opengl_pop_debug_group();
std::unique_ptr<os::Viewport> gr_opengl_create_viewport(const os::ViewPortProperties& props);
void gr_opengl_use_viewport(os::Viewport* view);
void opengl_set_vsync(bool enable);
