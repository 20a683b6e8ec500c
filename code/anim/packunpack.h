#pragma once

// The ANI animation format: 8-bit palettised frames, each packed over the previous one, with a
// key frame table. Loaded files are shared by name; decoding instances walk their frames.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

struct CFILE;

constexpr int ANF_STREAMED = 1 << 1;
constexpr int ANF_ALL_KEYFRAMES = 1 << 7;
constexpr int ANI_CACHE_SIZE = 4096;
constexpr ubyte PACKER_CODE = 0xEE;
constexpr ubyte TRANSPARENT_INDEX = 254;

struct key_frame {
	int frame_num = 0;
	int offset = 0;
};

struct anim {
	anim* next = nullptr;
	char name[MAX_PATH_LEN] = "";
	ubyte packer_code = 0;
	int width = 0;
	int height = 0;
	int total_frames = 0;
	int instance_count = 0;
	int ref_count = 0;
	float time = 0.0f;
	int num_keys = 0;
	key_frame* keys = nullptr;
	ubyte palette[768] = {};
	ubyte palette_translation[256] = {};
	ubyte* data = nullptr;
	int data_size = 0;
	CFILE* cfile_ptr = nullptr;
	int version = 0;
	int fps = 0;
	ubyte xparent_r = 0, xparent_g = 255, xparent_b = 0;
	int flags = 0;
	int file_offset = -1;
	int file_end = 0;
	int cache_file_offset = -1;
	ubyte* cache = nullptr;
};

struct anim_instance {
	anim_instance* next = nullptr;
	anim_instance* prev = nullptr;
	int x = 0, y = 0;
	int base_w = 0, base_h = 0;
	vec3d* world_pos = nullptr;
	float radius = 0.0f;
	int frame_num = -1;
	int last_frame_num = -1;
	anim* parent = nullptr;
	ubyte* data = nullptr;
	ubyte* frame = nullptr;
	float time_elapsed = 0.0f;
	int start_at = 0;
	int stop_at = 0;
	int framerate_independent = 0;
	int skip_frames = 0;
	int looped = 0;
	int stop_now = 0;
	int last_bitmap = -1;
	int screen_id = 0;
	int aa_color = 0;
	int xlate_pal = 0;
	int direction = 0;
	int ping_pong = 0;
	int paused = 0;
	int file_offset = -1;
	int loop_count = 0;
};

anim* anim_load(const char* name, int cf_dir_type = -1);
// 0 freed, -1 still referenced or with instances, -2 not loaded.
int anim_free(anim* ptr);
// The header up to and including the key frame count; 0, or -1 when the file ends early.
int anim_read_header(anim* ptr, CFILE* fp, const char* name = nullptr);
void anim_set_palette(anim* ptr);
anim_instance* init_anim_instance(anim* ptr, int bpp);
void free_anim_instance(anim_instance* inst);
// The next decoded frame, or null after the last one.
ubyte* anim_get_next_raw_buffer(anim_instance* inst, int xlate_pal, bool aabitmap, int bpp);
// Decodes one frame of size pixels from ptr (end bounds the packed data); the position after it,
// or null for an unknown packing method.
const ubyte* unpack_frame(anim_instance* ai, const ubyte* ptr, const ubyte* end, ubyte* frame, int size,
                          const ubyte* pal_translate, bool aabitmap, int bpp);
int unpack_frame_from_file(anim_instance* ai, ubyte* frame, int size, const ubyte* pal_translate, bool aabitmap,
                           int bpp);
int unpack_pixel(anim_instance* ai, ubyte* data, ubyte pix, bool aabitmap, int bpp);
int unpack_pixel_count(anim_instance* ai, ubyte* data, ubyte pix, int count, bool aabitmap, int bpp);
ubyte anim_instance_get_byte(anim_instance* ai, int offset);
bool anim_instance_is_streamed(const anim_instance* ai);
