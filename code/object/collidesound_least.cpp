#include "object/objcollide.h"

// Least version until the collision sound channels land with the ship-ship sound rules: the
// collision is silent.
void collide_ship_ship_do_sound(const vec3d*, const object*, const object*, bool) {}
