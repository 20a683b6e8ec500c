#include "starfield/starfield.h"

// Least version until the background module lands: suns have no glow to draw.
void stars_draw_sun_glow(int) {}
