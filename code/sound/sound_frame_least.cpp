#include "sound/sound_frame.h"

void snd_do_frame() {}
void snd_update_listener(const vec3d*, const vec3d*, const matrix*) {}
void snd_stop_all() {}
