#pragma once

// 256-colour PCX: one 8-bit plane, run-length encoded, palette in the last 768 bytes.

#include "globalincs/pstypes.h"

struct CFILE;

enum : int {
	PCX_ERROR_NONE = 0,
	PCX_ERROR_OPENING = 1,
	PCX_ERROR_NO_HEADER = 2,
	PCX_ERROR_WRONG_VERSION = 3,
	PCX_ERROR_READING = 4,
	PCX_ERROR_WRITING = 6,
};

int pcx_read_header(const char* real_filename, CFILE* img_cfp = nullptr, int* w = nullptr, int* h = nullptr,
                    int* bpp = nullptr, ubyte* pal = nullptr);
// Rows top to bottom, byte_size bytes a pixel (1 alpha or index, 2 packed, 4 B G R A), into org_data
// of data_size bytes.
int pcx_read_bitmap(const char* real_filename, ubyte* org_data, size_t data_size, ubyte* palette, int byte_size,
                    bool aabitmap, bool mask_bitmap, int cf_type = -1);
int pcx_write_bitmap(const char* real_filename, int w, int h, ubyte** row_ptrs, const ubyte* palette);
