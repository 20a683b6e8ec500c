/*
 * Defines two program-wide flags that both start out false.
 */
#include "globalincs/pstypes.h"

bool running_unittests = false;
bool Test_runner_started = false;
