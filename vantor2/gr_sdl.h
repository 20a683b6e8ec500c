#pragma once

// The window and GL context operations the graphics core receives at gr_init: windows and OpenGL
// ES contexts over SDL, and the immediate-mode UI's SDL and OpenGL back ends bound to them.

#include <memory>

#include "osapi/osapi.h"

class SDLGraphicsOperations : public os::GraphicsOperations {
  public:
	// Starts the video subsystem; a failure is fatal.
	SDLGraphicsOperations();
	// Stops the UI back ends started with a context, then the video subsystem.
	~SDLGraphicsOperations() override;

	SDLGraphicsOperations(const SDLGraphicsOperations&) = delete;
	SDLGraphicsOperations& operator=(const SDLGraphicsOperations&) = delete;

	// Null when the context cannot be created (logged).
	std::unique_ptr<os::OpenGLContext> createOpenGLContext(os::Viewport* viewport,
	                                                       const os::OpenGLContextAttributes& gl_attrs) override;
	// Both null releases the current context; otherwise both must be valid.
	void makeOpenGLContextCurrent(os::Viewport* view, os::OpenGLContext* ctx) override;
	// Null when the display is unknown or the window cannot be created (logged).
	std::unique_ptr<os::Viewport> createViewport(const os::ViewPortProperties& props) override;
};
