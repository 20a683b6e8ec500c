#pragma once
// Control presets stored as JSON files in "data/players/presets", one file a preset.

#include "controlconfig/controlsconfig.h"

// Reads every preset file and appends each acceptable one to Control_config_presets; a file
// named `clone` is appended even when its bindings duplicate another preset's.
void load_preset_files(const TQX_string& clone = "");
// True when the preset's file was written.
bool save_preset_file(CC_preset preset, bool overwrite);
// True when the file was deleted (the list is then reloaded).
bool delete_preset_file(CC_preset preset);
// The first preset whose bindings equal new_preset's, or the end of the list.
TQX_vector<CC_preset>::iterator preset_find_duplicate(const CC_preset& new_preset);
bool preset_file_exists(TQX_string name);
