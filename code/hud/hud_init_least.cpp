#include "hud/hud.h"

void hud_close() {}
void hud_positions_init() {}
void hud_vr_init() {}
