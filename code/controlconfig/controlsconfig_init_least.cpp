#include "controlconfig/controlsconfig.h"

bool Generate_controlconfig_table = false;

void control_config_common_init() {}
void control_config_common_close() {}
