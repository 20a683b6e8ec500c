#pragma once

// The generated table of built-in files (def_files_data.cpp, written by generate_def_files.py
// from the files under data/).

#include "def_files/def_files.h"

extern const def_file Default_files[];
extern const size_t Num_default_files;
