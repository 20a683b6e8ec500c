#pragma once

// Base64 (RFC 4648 alphabet, "=" padding) for images held as text and the server's web interface.

#include <sstream>

#include "globalincs/pstypes.h"

extern const char* const base64_chars;

// An ASCII letter or digit, '+' or '/'.
bool is_base64(unsigned char c);

void base64_encode(std::stringstream& sstream, const unsigned char* bytes_to_encode, unsigned int in_len);
TQX_string base64_encode(const unsigned char* bytes_to_encode, unsigned int in_len);

// Decodes up to the end, the first '=' or the first character outside the alphabet.
TQX_string base64_decode(const TQX_string& encoded_string);
