#pragma once

// The INI configuration store: the user profile ("vt2_open.ini") and the per-mod settings profile
// ("data/<mod id>_settings.ini"), each read whole at start-up and written back whole after every
// change. Files live below the configuration folder (os_get_config_path). Game thread only.

#include "globalincs/pstypes.h"

// Subpath of the per-mod settings file; "data/retail_vt2_settings.ini" until start-up sets it.
extern TQX_string Mod_options_file_name;
// False when the per-mod settings file did not exist yet or could not be created.
extern bool Ingame_options_save_found;
extern int Os_reg_inited;
extern char szCompanyName[128];
extern char szAppName[128];

// Reads both profiles; null names fall back to Osreg_company_name and Osreg_app_name.
void os_init_registry_stuff(const char* company, const char* app);
void os_deinit_registry_stuff();

// In all of these a null section means "Default" and use_mod_file selects the per-mod profile.
// Sections are found without regard to case when reading but exactly when writing.

// The stored value (valid until the next call), or default_value itself when there is none.
const char* os_config_read_string(const char* section, const char* name, const char* default_value = nullptr,
                                  bool use_mod_file = false);
unsigned int os_config_read_uint(const char* section, const char* name, unsigned int default_value = 0,
                                 bool use_mod_file = false);
bool os_config_has_value(const char* section, const char* name, bool use_mod_file = false);

// Sets the key (a null value removes it) and saves the profile's file at once.
void os_config_write_string(const char* section, const char* name, const char* value, bool use_mod_file = false);
void os_config_write_uint(const char* section, const char* name, unsigned int value, bool use_mod_file = false);
