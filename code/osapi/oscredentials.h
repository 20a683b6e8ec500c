#pragma once

// Secrets kept apart from the configuration store: a file readable by the owner only, in the
// user's configuration folder. Values are never logged.

#include "globalincs/pstypes.h"

// False when no value is stored under section and key.
bool os_credentials_get(const char* section, const char* key, TQX_string& value);
// False when the store could not be written.
bool os_credentials_set(const char* section, const char* key, const TQX_string& value);
