#include "nebula/neb.h"

void neb2_init() {}
