#pragma once

// Roots and the file index of the virtual file system, shared by its own files (lookup, lists,
// package archives). Other subsystems use cfile/cfile.h.

#include <ctime>

#include "cfile/cfile.h"

// ---------------------------------------------------------------------------------------------
// Path types

struct cf_pathtype {
	int index;
	const char* path;       // relative folder; empty for the root itself, null for row 0
	const char* extensions; // ".ext .ext ..."
	int parent_index;
};

extern const cf_pathtype Pathtypes[CF_MAX_PATH_TYPES];

// ---------------------------------------------------------------------------------------------
// Roots

enum CfileRootType {
	CF_ROOTTYPE_PATH = 0,
	CF_ROOTTYPE_PACK = 1,
	CF_ROOTTYPE_MEMORY = 2,
};

struct cf_root {
	TQX_string path; // folder roots end in "/"; a package root holds the archive's full path
	int roottype = -1;
	uint32_t location_flags = 0;
	bool read_only = false;
	// The folder of a path type with the letter case found on disk, relative to the root.
	TQX_unordered_map<int, TQX_string> pathTypeToRealPath;
};

extern int Num_roots;

cf_root* cf_create_root();
cf_root* cf_get_root(int n);
void cf_build_root_list(const char* extra_folder);
void cf_add_mod_roots(const char* base_folder, uint32_t location);
void cf_add_mod_root(TQX_string path, uint32_t flags, bool read_only);
void cf_init_root_pathtypes(cf_root* root);
TQX_string cf_get_root_pathtype(const cf_root* root, int type);

// ---------------------------------------------------------------------------------------------
// File index

struct cf_file {
	TQX_string name_ext; // without a ".lz41" suffix
	int root_index = 0;
	int pathtype_index = 0;
	time_t write_time = 0;
	int size = 0;
	int pack_offset = 0;  // 0 for loose and built-in files
	TQX_string real_name; // loose files: full path on disk
	TQX_string sub_path;  // below the path type's folder, "a/b/" or empty
	const void* data = nullptr; // built-in bytes, not owned
};

// One entry of a folder listing or a package directory.
struct _file_list_t {
	TQX_string name;
	TQX_string sub_path;
	time_t m_time = 0;
	size_t size = 0;
	int pathtype = 0;
	int offset = 0;
};

extern uint Num_files;

cf_file* cf_create_file();
cf_file* cf_get_file(int i);
// The records whose name equals name_ext but for letter case, in index order; null when none.
const TQX_vector<int>* cf_files_named(const char* name_ext);

void cf_build_secondary_filelist(const char* extra_folder);
void cf_free_secondary_filelist();
void cf_build_file_list();
void cf_search_root_path(int root_index);
void cf_search_memory_root(int root_index);

int cf_get_list_of_files(const TQX_string& in_path, TQX_vector<_file_list_t>& files, const char* pattern = nullptr,
                         bool recursive = false, const char* sub_path = nullptr);
bool sort_file_list(const _file_list_t& a, const _file_list_t& b);
void check_file_shadows(int root_index, int type, const TQX_string& name, const TQX_string& sub_path,
                        const char* real_name);
bool cf_should_scan_subdirs(int type);
int is_ext_in_list(const char* ext_list, const char* ext);

// ---------------------------------------------------------------------------------------------
// Lookup helpers

bool cf_check_location_flags(uint32_t check_flags, uint32_t desired_flags);
bool sub_path_match(const TQX_string& search, const TQX_string& index);
bool is_absolute_path(const char* path);
time_t get_mtime(int fd);
void normalize_directory_separators(TQX_string& path);

// ---------------------------------------------------------------------------------------------
// File lists

int cf_matches_spec(const char* filespec, const char* filename);
int cf_file_already_in_list(const TQX_vector<TQX_string>& list, const char* filename);
int cf_file_already_in_list(int num_files, char** list, const char* filename);
int cf_file_already_in_list_preallocated(int num_files, char arr[][MAX_FILENAME_LEN], const char* filename);
bool verify_file_list_child();
