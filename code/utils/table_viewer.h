#pragma once

// The source text of a table and its modular tables for display: one entry's blocks, or the
// whole files, each part headed by its file name.

#include "globalincs/pstypes.h"

namespace table_viewer {

// Every block of the named entry, from the base table and then from each modular table.
TQX_string get_table_entry_text(const char* table_filename, const char* modular_pattern, const char* entry_name,
                                const char* missing_table_message, const char* entry_prefix = "$Name:");

// The base table and every modular table in full.
TQX_string get_complete_table_text(const char* table_filename, const char* modular_pattern,
                                   const char* missing_table_message);

} // namespace table_viewer
