/*
 * Provides a batching shutdown that has nothing to release.
 */
#include "graphics/material/batching.h"

void batching_shutdown() {}
