#pragma once

// The "Options" script library's file and credential helpers.

#include "globalincs/pstypes.h"

namespace scripting {
namespace api {

// Stores the online password sealed in the configuration (never in the clear); without a
// protected store it stays in memory for the session, with a warning. Empty removes it.
void options_store_password(const char* password);
// "tcp.cfg" of the data folder: at most 99 valid addresses, invalid lines logged and left out.
TQX_vector<TQX_string> options_read_ip_address_file();
bool options_write_ip_address_file(const TQX_vector<TQX_string>& addresses);

} // namespace api
} // namespace scripting
