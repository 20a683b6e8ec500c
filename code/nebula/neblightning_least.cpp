#include "nebula/neblightning.h"

void nebl_process() {}
void nebl_level_init() {}
