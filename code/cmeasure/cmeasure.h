#pragma once

// Countermeasures: their launch drift, and the alert that one of them pulled a missile away.

class object;

void cmeasure_set_ship_launch_vel(object* objp, object* parent_objp, int arand);
void cmeasure_maybe_alert_success(object* objp);
