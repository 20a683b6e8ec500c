#pragma once

// KTX version 1 files holding ETC2/EAC compressed 2D textures with their mip chain.

#include "bmpman/bmpman.h"
#include "globalincs/pstypes.h"

struct CFILE;

enum KTX1_Error : int {
	KTX1_ERROR_NONE = 0,
	KTX1_ERROR_INVALID_FILENAME = 1,
	KTX1_ERROR_BAD_HEADER = 2,
	KTX1_ERROR_UNSUPPORTED = 3,
	KTX1_ERROR_INVALID_FORMAT = 4,
};

int ktx1_read_header(const char* filename, CFILE* img_cfp, int* w, int* h, int* bpp, BM_TYPE* c_type,
                     int* mip_levels, size_t* total_size);
// Every level's blocks back to back into dst (dst_size bytes); out_bpp receives 0.
int ktx1_read_bitmap(const char* filename, ubyte* dst, size_t dst_size, int* out_bpp, int cf_type = -1);
int ktx_etc_block_size(uint internal_format);
BM_TYPE ktx_map_gl_internal_to_bm_type(uint internal_format);
uint ktx_map_ktx_format_to_gl_internal(int ktx_format);
