#pragma once

// Truevision TGA: 16-, 24- and 32-bit true colour, plain or run-length encoded.

#include "globalincs/pstypes.h"

struct CFILE;

enum : int {
	TARGA_ERROR_NONE = 0,
	TARGA_ERROR_READING = 1,
	TARGA_ERROR_COMPRESSION = -1,
};

int targa_read_header(const char* real_filename, CFILE* img_cfp = nullptr, int* w = nullptr, int* h = nullptr,
                      int* bpp = nullptr, ubyte* palette = nullptr);
// Rows top to bottom, dest_size bytes a pixel, into image_data of image_size bytes.
int targa_read_bitmap(const char* real_filename, ubyte* image_data, size_t image_size, ubyte* palette,
                      int dest_size, int cf_type = -1);
// 24-bit B G R pixels, top row first, written run-length encoded.
int targa_write_bitmap(const char* real_filename, const ubyte* data, ubyte* palette, int w, int h, int bpp);
int targa_compress(ubyte* out, const ubyte* in, int outsize, int pixsize, int bytecount);
