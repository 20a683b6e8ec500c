#include "io/joy_ff.h"

void joy_unacquire_ff() {}
void joy_reacquire_ff() {}
