#include "missionui/redalert.h"

void red_alert_maybe_move_to_next_mission() {}
