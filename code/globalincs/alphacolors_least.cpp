#include "globalincs/alphacolors.h"

void alpha_colors_init() {}
