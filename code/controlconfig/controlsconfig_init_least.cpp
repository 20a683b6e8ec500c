// Start-up of the controls until the defaults table and the preset files land: the built-in
// action table and its default preset only.

#include "controlconfig/controlsconfig.h"

bool Generate_controlconfig_table = false;

void control_config_common_init()
{
	control_config_common_init_bindings();
	for (auto& item : Control_config) {
		item.continuous_ongoing = false;
	}
	for (int id = JOY_HEADING_AXIS; id <= JOY_REL_THROTTLE_AXIS; ++id) {
		Control_config[static_cast<size_t>(id)].analog_value = JOY_AXIS_CENTER;
		Control_config[static_cast<size_t>(id)].digital_used = TIMESTAMP::invalid();
	}
}

void control_config_common_close()
{
	control_clear_hooks();
}
