// Contrails and afterburner trails. The trails themselves live with the ships; a level holds no
// contrail state of its own.

#include "ship/ship_frame.h"

void ct_level_init() {}
void ct_level_close() {}
