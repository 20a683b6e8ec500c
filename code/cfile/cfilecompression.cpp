// Least version of the compressed-file reader: no handle is ever set up as compressed, so the
// comp_ entry points are unreachable until the LZ41 decoder replaces this file.
#include "cfile/cfilecompression.h"

#include "cfile/cfile.h"

int comp_check_header(int header)
{
	return header == LZ41_FILE_HEADER ? 1 : 0;
}

void comp_create_ci(CFILE*, int) {}

void cf_clear_compression_info(CFILE* cfile)
{
	cfile->compression_info = COMPRESSION_INFO();
}

size_t comp_fread(CFILE*, char*, size_t)
{
	return 0;
}

int comp_fseek(CFILE*, int, int)
{
	return 0;
}

size_t comp_ftell(CFILE* cf)
{
	return cf->raw_position;
}

int comp_feof(CFILE* cf)
{
	return cf->raw_position >= cf->size ? 1 : 0;
}
