#pragma once

// Sound work of the shell: the least it calls until the sound system lands.

#include "math/vecmat.h"

void snd_do_frame();
void snd_update_listener(const vec3d* pos, const vec3d* vel, const matrix* orient);
void snd_stop_all();
