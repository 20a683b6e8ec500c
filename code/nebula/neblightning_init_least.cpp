/*
 * Satisfies callers of nebl_init with a body that does nothing.
 */
#include "nebula/neblightning.h"

void nebl_init() {}
