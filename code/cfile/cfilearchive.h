#pragma once

// Package archives (qp, qpc): each package found in a folder root becomes a root of its own,
// directly after that folder root, and its directory is read into the file index.

#include "cfile/cfilesystem.h"

void cf_build_pack_list(cf_root* folder_root);
void cf_search_root_pack(int root_index);
int cf_add_pack_files(int root_index, TQX_vector<_file_list_t>& batch);
