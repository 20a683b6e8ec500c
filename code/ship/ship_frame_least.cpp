/*
 * Gives shield_frame_init an empty body, so a call changes nothing.
 */
#include "ship/ship_frame.h"

void shield_frame_init() {}
