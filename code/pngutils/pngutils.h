#pragma once

// Still PNG images through libpng: header probe, pixel read, file and Base64 writers.

#include "globalincs/pstypes.h"

struct CFILE;

enum : int {
	PNG_ERROR_NONE = 0,
	PNG_ERROR_READING = 1,
};

// Width, height and bits per pixel (channels x min(8, bit depth)); 0 or 1.
int png_read_header(const char* real_filename, CFILE* img_cfp = nullptr, int* w = nullptr, int* h = nullptr,
                    int* bpp = nullptr, ubyte* palette = nullptr);
// Decodes into image_data (dest_size bytes, normally w x h x 4), 8 bits a channel, B G R (A); 0 or 1.
// A file whose rows do not fit dest_size is refused.
int png_read_bitmap(const char* real_filename, ubyte* image_data, int* bpp, size_t dest_size, int cf_type = -1);
// RGBA rows, top row first unless y_flip.
bool png_write_bitmap(const char* filename, int width, int height, bool y_flip, const ubyte* data);

int png_read_header(const TQX_string& b64, int* w, int* h, int* bpp, ubyte* palette = nullptr);
int png_read_bitmap(const TQX_string& b64, ubyte* image_data, int* bpp, size_t dest_size);
TQX_string png_b64_bitmap(int width, int height, bool y_flip, const ubyte* data);
