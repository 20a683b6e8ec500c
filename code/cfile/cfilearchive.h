#pragma once

// Package archives (qp, qpc): each package found in a folder root becomes a root of its own,
// directly after that folder root, and its directory is read into the file index.
//
// Format (little-endian): a 16-byte header (id, version, directory offset, entry count), the
// files' data, and a directory of 44-byte entries (data offset, size, 32-byte name, write time).
// The directory walks a folder tree: an entry of size 0 enters the folder it names, or leaves the
// current one when named ".."; any other entry is a file of the current folder.

#include "cfile/cfilesystem.h"

struct cf_root_sort {
	TQX_string path;
	int roottype = CF_ROOTTYPE_PACK;
	int cf_type = 0;
};

bool cf_packfile_sort_func(const cf_root_sort& a, const cf_root_sort& b);

void cf_build_pack_list(cf_root* folder_root);
void cf_search_root_pack(int root_index);
int cf_add_pack_files(int root_index, TQX_vector<_file_list_t>& batch);

// One step of a package's directory walk after checking: a folder step enters the sub-folder
// `name` of the current folder, or leaves the current folder when `name` is ".."; a file step
// names a file of the current folder whose data lies inside the package. Steps carry no paths,
// so a deep tree costs memory in proportion to its entries.
struct qp_walk_step {
	bool is_file = false;
	TQX_string name;
	int offset = 0;
	int size = 0;
	time_t write_time = 0;
};

// Reads the directory of an open package. Entries that could not be read, or that would reach
// outside the package or outside their folder, are left out and described in `problem` (empty
// when there was none). Returns false when the package is unusable as a whole (nothing read).
bool cf_read_pack_walk(FILE* fp, const char* pack_path, TQX_vector<qp_walk_step>& steps, TQX_string& problem);
