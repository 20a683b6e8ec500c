#include "globalincs/systemvars.h"

int Game_mode = 0;
int Is_standalone = 0;
fix Frametime = 0;
