#pragma once

// Secrets kept in the configuration store in sealed form: authenticated encryption under a
// random key held in an owner-only file of the user's configuration folder. Sealed texts are
// printable; the clear text is never logged.

#include "globalincs/pstypes.h"

// A printable sealed text, or "" when no key could be made.
TQX_string os_secret_seal(const TQX_string& plain);
// False for text that is not sealed, or was sealed under another key or altered.
bool os_secret_open(const TQX_string& sealed, TQX_string& plain);
bool os_secret_is_sealed(const char* text);
