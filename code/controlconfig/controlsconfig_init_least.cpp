// Start-up of the controls until the defaults table and the preset files land: the built-in
// action table and its default preset only.

#include "controlconfig/controlsconfig.h"
#include "controlconfig/presets.h"

#include <algorithm>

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

// Preset files until they land: none is read or written.
void load_preset_files(const TQX_string&) {}
bool save_preset_file(CC_preset, bool) { return false; }
bool delete_preset_file(CC_preset) { return false; }
TQX_vector<CC_preset>::iterator preset_find_duplicate(const CC_preset& new_preset)
{
	return std::find_if(Control_config_presets.begin(), Control_config_presets.end(),
	                    [&](const CC_preset& p) { return p.is_duplicate_of(new_preset); });
}
bool preset_file_exists(TQX_string) { return false; }
