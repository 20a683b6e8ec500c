#include "fireball/fireballs.h"

void fireball_parse_tbl() {}
void fireball_close() {}
