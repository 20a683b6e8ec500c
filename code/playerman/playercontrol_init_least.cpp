#include "playerman/playercontrol.h"

void player_controls_init() {}
