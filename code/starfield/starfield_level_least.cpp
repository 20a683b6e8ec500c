#include "starfield/starfield.h"

#include "globalincs/least_calls.h"

void stars_level_close() { LEAST_CALL(); }
