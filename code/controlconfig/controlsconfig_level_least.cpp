/*
 * Both functions just run LEAST_CALL() and touch no control state here.
 */
#include "controlconfig/controlsconfig.h"

#include "globalincs/least_calls.h"

void control_config_clear_used_status() { LEAST_CALL(); }
void control_reset_hook() { LEAST_CALL(); }
