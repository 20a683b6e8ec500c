#pragma once

// The INI configuration store ("vt2_open.ini" and the per-mod settings file).

#include "globalincs/pstypes.h"

void os_init_registry_stuff(const char* company, const char* app);
void os_deinit_registry_stuff();

const char* os_config_read_string(const char* section, const char* name, const char* default_value = nullptr,
                                  bool use_mod_file = false);
unsigned int os_config_read_uint(const char* section, const char* name, unsigned int default_value = 0,
                                 bool use_mod_file = false);
void os_config_write_string(const char* section, const char* name, const char* value, bool use_mod_file = false);
void os_config_write_uint(const char* section, const char* name, unsigned int value, bool use_mod_file = false);
