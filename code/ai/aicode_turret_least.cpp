// Least form of a turret's behaviour until the turret code lands: turrets hold still.

#include "ai/ai.h"

void ai_turret_execute_behavior(ship*, ship_subsys*) {}
