/*
 * Defines two network functions with empty bodies; calls do nothing.
 */
#include "network/multi.h"

#include "globalincs/pstypes.h"

void multi_unload_common_icons() {}
void multi_voice_close() {}

