#pragma once

// DDS textures: block-compressed (DXT1, DXT3, DXT5, BC7), uncompressed RGB, cube maps and volumes,
// each with a mip chain. Files the GPU cannot sample are converted when they are read.

#include <vector>

#include "globalincs/pstypes.h"

struct CFILE;

enum : int {
	DDS_DXT_INVALID = -1,
	DDS_UNCOMPRESSED = 0,
	DDS_DXT1 = 1,
	DDS_DXT3 = 3,
	DDS_DXT5 = 5,
	DDS_BC7 = 7,
	DDS_CUBEMAP_UNCOMPRESSED = 10,
	DDS_CUBEMAP_DXT1 = 11,
	DDS_CUBEMAP_DXT3 = 13,
	DDS_CUBEMAP_DXT5 = 15,
	DDS_ETC2_RGBA_EAC = 20,
	DDS_ETC2_RGB = 21,
};

enum : int {
	DDS_ERROR_NONE = 0,
	DDS_ERROR_INVALID_FILENAME = 1,
	DDS_ERROR_UNSUPPORTED = 2,
	DDS_ERROR_INVALID_FORMAT = 3,
	DDS_ERROR_BAD_HEADER = 4,
	DDS_ERROR_NO_COMPRESSION = 5,
	DDS_ERROR_NON_POWER_OF_2 = 6,
	DDS_ERROR_CUBEMAP_FACES = 7,
};

enum class dds_conv_target { none = 0, bgra = 1, etc2 = 2 };

int dds_read_header(const char* filename, CFILE* img_cfp = nullptr, int* width = nullptr, int* height = nullptr,
                    int* bpp = nullptr, int* compression_type = nullptr, int* levels = nullptr, size_t* size = nullptr,
                    int* original_width = nullptr, int* original_height = nullptr);
// Reads every kept level into data (data_size bytes, the size the header read reported).
int dds_read_bitmap(const char* filename, ubyte* data, size_t data_size, ubyte* bpp = nullptr, int cf_type = -1);
int dds_decompress_top_mip_bgra(const char* filename, int cf_type, int* out_width, int* out_height,
                                std::vector<ubyte>& out_pixels);
void dds_save_image(int width, int height, int bpp, int num_mipmaps, const ubyte* data = nullptr,
                    bool cubemap = false, const char* filename = nullptr);
const char* dds_error_string(int code);
int dds_compressed_mip_size(int w, int h, int block_size);
int dds_block_size(int kind);
