#pragma once

// The 3D scene's camera as other layers read it. Least version until the scene pipeline lands:
// the camera sits where its owner last put it.

#include "math/vecmat.h"

extern vec3d View_position;
extern matrix Eye_matrix;
