/*
 * Gives hud_vr_init an empty body, so calling it changes nothing.
 */
#include "hud/hud.h"

void hud_vr_init() {}
