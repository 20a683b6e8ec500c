#pragma once

// Engine-wide state variables. Only those read so far exist; the rest arrive with the system
// variables module.

#include "globalincs/pstypes.h"

#define GM_MULTIPLAYER (1 << 0)

extern int Game_mode;
extern int Is_standalone;
// The last frame's duration (16.16 fixed point seconds).
extern fix Frametime;

#define GM_IN_MISSION (1 << 5)
