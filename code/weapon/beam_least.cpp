#include "weapon/beam.h"

void beam_init() {}
