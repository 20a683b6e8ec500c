#pragma once

// Files built into the engine: default tables, shader sources, Lua modules and icons. They form
// the lowest-priority root of the file system and can also be fetched directly by name.

#include <cstddef>

#include "globalincs/pstypes.h"

// One row of the built-in table. The bytes carry no terminating zero: readers use size.
struct def_file {
	const char* path_type; // folder of a path type ("data/tables"); empty outside the file system
	const char* filename;
	const void* contents;
	const size_t size;
};

struct default_file {
	const char* path_type = nullptr;
	const char* filename = nullptr;
	const void* data = nullptr;
	size_t size = 0;
};

// The row named filename (any letter case); a missing name is a fatal error.
default_file defaults_get_file(const char* filename);

// All rows in table order.
TQX_vector<default_file> defaults_get_all();
