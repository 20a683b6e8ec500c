#pragma once

// JPEG images through libjpeg, always read as 24-bit B G R.

#include "globalincs/pstypes.h"

struct CFILE;

enum : int {
	JPEG_ERROR_NONE = 0,
	JPEG_ERROR_READING = 1,
};

// Width, height and 8 x the colour components as bpp.
int jpeg_read_header(const char* real_filename, CFILE* img_cfp = nullptr, int* w = nullptr, int* h = nullptr,
                     int* bpp = nullptr, ubyte* palette = nullptr);
// w x h x 3 bytes, rows top to bottom, into image_data of image_size bytes; dest_size must be 3.
int jpeg_read_bitmap(const char* real_filename, ubyte* image_data, size_t image_size, ubyte* palette, int dest_size,
                     int cf_type = -1);
