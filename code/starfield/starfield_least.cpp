#include "starfield/starfield.h"

void stars_init() {}
void stars_close() {}
