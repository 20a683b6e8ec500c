/*
 * Both radar hooks are empty, so neither one touches any state.
 */
#include "radar/radar.h"

void radar_frame_init() {}
void radar_mission_init() {}
