#include "lighting/lighting.h"

void light_reset() {}
