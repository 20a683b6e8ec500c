#pragma once

// Cache of DDS textures transcoded to ETC2: one file per texture, "tex-" + 32 hex + ".cache" in
// the cache folder, named by a digest of the source file and the transcode it went through.

#include <string>

#include "globalincs/pstypes.h"

struct CFILE;

enum tex_cache_type : int {
	TEX_CACHE_TYPE_ETC2 = 1000,
	TEX_CACHE_TYPE_BC = 1001,
};

constexpr uint TEX_CACHE_MAGIC = 0x32435445;
constexpr uint TEX_CACHE_VERSION = 1;
constexpr uint TEX_CACHE_FLAG_LZ4 = 1;
constexpr float TEX_CACHE_OPTION_MIN_SIZE = 0.0f;
constexpr float TEX_CACHE_OPTION_MAX_SIZE = 30.0f;

// Size limit in GB (1e9 bytes); 0 switches the cache off, 30 or more is unlimited.
extern float tex_cache_size;

using tex_cache_key = std::string;

bool tex_cache_is_enabled();
tex_cache_key tex_cache_make_key(CFILE* dds, const char* source_name, int cache_type, uint src_fourcc,
                                 int dst_format, size_t tex_size);
bool tex_cache_try_load(const tex_cache_key& key, int expected_width, int expected_height, int expected_mips,
                        int expected_format, size_t expected_size, ubyte* out_data);
void tex_cache_store(const tex_cache_key& key, int width, int height, int mips, int format, const ubyte* payload,
                     size_t payload_size);
std::string tex_cache_filename(const tex_cache_key& key);
std::string tex_cache_temp_filename(const tex_cache_key& key);
