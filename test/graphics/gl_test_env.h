#pragma once

// OpenGL ES tests run on SDL's offscreen driver, which gives a real context through EGL.

#include <dlfcn.h>

namespace graphicstest {

// The GL driver libraries are unloaded when the display closes, and the leak checker can then no
// longer name the driver's own leaks to suppress them: keep them loaded for the process.
inline void keep_gl_driver_loaded()
{
	for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libglapi.so.0",
	                        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
		dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
	}
}

} // namespace graphicstest
