// Least form of the scene framebuffer state until the renderer draws into one.

#include "graphics/2d.h"

bool Scene_framebuffer_in_frame = false;
