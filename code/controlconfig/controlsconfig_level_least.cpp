#include "controlconfig/controlsconfig.h"

#include "globalincs/least_calls.h"

void control_config_clear_used_status() { LEAST_CALL(); }
