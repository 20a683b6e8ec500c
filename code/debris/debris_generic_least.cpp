// Generic debris until the debris subsystem lands: nothing is thrown.

#include "debris/debris.h"

void create_generic_debris(object*, const vec3d*, float, float, float, bool) {}
