#include "controlconfig/controlsconfig.h"

void control_config_common_init() {}
void control_config_common_close() {}
