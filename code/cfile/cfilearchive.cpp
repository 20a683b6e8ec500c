// Least version of the package reader: no packages are found yet.
#include "cfile/cfilearchive.h"

void cf_build_pack_list(cf_root*) {}

void cf_search_root_pack(int) {}

int cf_add_pack_files(int, TQX_vector<_file_list_t>&)
{
	return 0;
}
