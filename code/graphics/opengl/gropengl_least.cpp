// Least form of the one renderer pass still missing: the thick outlines drawn with a geometry
// stage. Until it lands the capability stays off and the frame goes on without it.

#include "graphics/opengl/gropengldraw.h"

bool opengl_effect_passes_available() { return false; }
