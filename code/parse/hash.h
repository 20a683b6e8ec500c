#pragma once

// Stable hashes of names and byte ranges.

#include "globalincs/pstypes.h"

// 32-bit FNV-1a.
uint32_t hash_fnv1a(const uint8_t* bytes, size_t length);
uint32_t hash_fnv1a(const void* data, size_t length);
uint32_t hash_fnv1a(const TQX_string& text);

// The MD5 digest (RFC 1321) as 32 lower-case hexadecimal digits.
TQX_string md5_hash(const char* data, size_t length);
TQX_string md5_hash(const TQX_string& text);
