#pragma once

// The bitmap manager: every image the engine draws lives in a numbered slot addressed by an
// integer handle (block * 65536 + index). Registering reads only a file's header; the pixels are
// read on the first lock and stay until the bitmap is unloaded.

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "globalincs/alphacolors.h"
#include "globalincs/pstypes.h"

// ---- Types and flags ---------------------------------------------------------------------------

enum BM_TYPE : int {
	BM_TYPE_NONE = 0,
	BM_TYPE_USER,
	BM_TYPE_PCX,
	BM_TYPE_TGA,
	BM_TYPE_DDS,
	BM_TYPE_PNG,
	BM_TYPE_JPG,
	BM_TYPE_ANI,
	BM_TYPE_EFF,
	BM_TYPE_RENDER_TARGET_STATIC,
	BM_TYPE_RENDER_TARGET_DYNAMIC,
	BM_TYPE_DXT1,
	BM_TYPE_DXT3,
	BM_TYPE_DXT5,
	BM_TYPE_BC7,
	BM_TYPE_CUBEMAP_DDS,
	BM_TYPE_CUBEMAP_DXT1,
	BM_TYPE_CUBEMAP_DXT3,
	BM_TYPE_CUBEMAP_DXT5,
	BM_TYPE_3D,
	BM_TYPE_KTX,
	BM_TYPE_ETC2_RGB,
	BM_TYPE_ETC2_SRGB,
	BM_TYPE_ETC2_RGBA1,
	BM_TYPE_ETC2_SRGBA1,
	BM_TYPE_ETC2_RGBA_EAC,
	BM_TYPE_ETC2_SRGBA_EAC,
};

constexpr uint BMP_AABITMAP = 1u << 0;
constexpr uint BMP_TEX_TRANSPARENT = 1u << 1;
constexpr uint BMP_TEX_PLAIN = 1u << 2;
constexpr uint BMP_TEX_DXT1 = 1u << 3;
constexpr uint BMP_TEX_DXT3 = 1u << 4;
constexpr uint BMP_TEX_DXT5 = 1u << 5;
constexpr uint BMP_TEX_BC7 = 1u << 6;
constexpr uint BMP_TEX_CUBEMAP = 1u << 7;
constexpr uint BMP_MASK_BITMAP = 1u << 8;
constexpr uint BMP_TEX_ETC2_RGB = 1u << 9;
constexpr uint BMP_TEX_ETC2_RGBA1 = 1u << 10;
constexpr uint BMP_TEX_ETC2_RGBA_EAC = 1u << 11;
constexpr uint BMP_TEX_ANY = 0xE7E;
constexpr uint BMP_TEX_COMP = 0xE78;
constexpr uint BMP_TEX_NONCOMP = BMP_TEX_TRANSPARENT | BMP_TEX_PLAIN;

// Render-target flags (bm_make_render_target).
constexpr int BMP_RT_STATIC = 1;
constexpr int BMP_RT_DYNAMIC = 2;
constexpr int BMP_RT_CUBEMAP = 4;
constexpr int BMP_RT_MIPMAP = 8;
constexpr int BMP_RT_DEPTH = 16;
constexpr int BMP_RT_HDR = 32;

constexpr size_t BM_BLOCK_SIZE = 4096;
// Registered names hold base name, extension and terminator in 32 bytes.
constexpr int BM_MAX_BASE_NAME = 27;
// Larger sides are refused at registration: the lock record keeps sizes in 16 bits and the
// readers size their buffers from them.
constexpr int BM_MAX_SIDE = 16384;

// ---- Records -----------------------------------------------------------------------------------

using ptr_u = std::uintptr_t;

// Base of each renderer's per-slot texture record.
class gr_bitmap_info {
  public:
	virtual ~gr_bitmap_info() = 0;
};

// The lock record handed to callers.
struct bitmap {
	short w = 0, h = 0, d = 0;
	short rowsize = 0;
	int bpp = 0;
	int true_bpp = 0;
	uint flags = 0;
	ptr_u data = 0;
	ubyte* palette = nullptr;
};

union bm_extra_info {
	struct {
		int first_frame;
		int num_frames;
		int keyframe;
		float total_time;
		ubyte fps;
		bool is_array;
		struct {
			BM_TYPE type;
			char filename[NAME_LENGTH];
		} eff;
		struct {
			bool is_apng;
			float frame_delay; // cumulative end time of this frame
		} apng;
	} ani;
	struct {
		void* data;
		ubyte bpp;
		ushort flags;
	} user;
};

struct bitmap_entry {
	char filename[NAME_LENGTH];
	uint signature;
	int handle;
	BM_TYPE type;
	BM_TYPE comp_type;
	sbyte ref_count;
	int dir_type;
	size_t mem_taken;
	int num_mipmaps;
	ubyte preloaded;
	int preload_count;
	uint used_flags;
	int load_count;
	int original_width, original_height;
	bitmap bm;
	bm_extra_info info;
	ubyte used_last_frame, used_this_frame;
	size_t data_size;
	int used_count;
};

struct bitmap_slot {
	bitmap_entry entry{};
	gr_bitmap_info* gr_info = nullptr;
};

extern bool bm_inited;
extern uint Bm_next_signature;
extern size_t bm_texture_ram;
extern int Bm_low_mem;
extern int Bm_paging;
extern int Bm_ignore_duplicates;
extern int Bm_ignore_load_count;
extern int ENVMAP;
extern int IRRMAP;

// ---- Slots and handles -------------------------------------------------------------------------

void bm_init();
void bm_close();

int get_handle(int block, int index);
bitmap_slot* bm_get_slot(int handle, bool separate_ani_frames = true);
bitmap_entry* bm_get_entry(int handle, bool separate_ani_frames = true);
template <typename T>
T* bm_get_gr_info(int handle, bool separate_ani_frames = true)
{
	return static_cast<T*>(bm_get_slot(handle, separate_ani_frames)->gr_info);
}
// Handle of the first of n consecutive free slots, adding a block when none has room.
int find_block_of(int n, int start_block = 0);
void allocate_new_block();

bool bm_is_valid(int handle);
bool bm_is_anim(const bitmap_entry* entry);
int bm_get_info(int handle, int* w = nullptr, int* h = nullptr, uint* flags = nullptr, int* nframes = nullptr,
                int* fps = nullptr);
int bm_get_original_size(int handle, int* w, int* h);
int bm_get_depth(int handle, int* depth);
int bm_get_num_mipmaps(int num);
BM_TYPE bm_get_type(int handle);
int bm_is_compressed(int num);
int bm_get_tcache_type(int num);
bool bm_is_cubemap(int handle);
int bm_is_render_target(int bitmap_id);
bool bm_is_texture_array(int handle);
int bm_get_base_frame(int handle, int* num_frames = nullptr);
int bm_get_array_index(int handle);
// The registered name; empty for an invalid handle.
const char* bm_get_filename(int handle);
void bm_get_filename(int bitmapnum, char* filename);
const char* bm_get_image_filename(int handle);
bool bm_has_alpha_channel(int handle);
int bmpman_count_bitmaps();
int bmpman_count_available_slots();

void bm_free_data(bitmap_slot* slot, bool release = false);
void bm_free_pixel_data(bitmap_slot* slot);
void bm_free_data_fast(int handle);
void bm_update_memory_used(int n, size_t size);

// ---- Loading -----------------------------------------------------------------------------------

int bm_load(const char* real_filename, int dir_type = -1);
int bm_load(const TQX_string& filename, int dir_type = -1);
int bm_load_duplicate(const char* filename);
int bm_load_animation(const char* real_filename, int* nframes = nullptr, int* fps = nullptr, int* keyframe = nullptr,
                      float* total_time = nullptr, bool can_drop_frames = false, int dir_type = -1,
                      bool rethrow_exceptions = false);
int bm_load_either(const char* filename, int* nframes = nullptr, int* fps = nullptr, int* keyframe = nullptr,
                   bool can_drop_frames = false, int dir_type = -1);
bool bm_load_and_parse_eff(const char* filename, int dir_type, int* nframes, int* nfps, int* key, BM_TYPE* type);
int bm_reload(int bitmap_handle, const char* filename);
// Frame index 0..num_frames-1 of the animation for the time; divisor > 0 stretches it over that many seconds.
int bm_get_anim_frame(int frame1_handle, float elapsed_time, float divisor = 0.0f, bool loop = false);
bool bm_validate_filename(const TQX_string& file, bool single_frame, bool animation);
void bm_set_low_mem(int mode);
bool bm_get_palette(int handle, ubyte* pal, char* name);

// ---- Locking -----------------------------------------------------------------------------------

bitmap* bm_lock(int handle, int bpp, uint flags, bool nodebug = false);
void bm_unlock(int handle);
int bm_load_image_data(int handle, int bpp, uint flags, bool nodebug = false);
void bm_convert_format(bitmap* bmp, uint flags);
// A new ARGB8888 surface with the bitmap's pixels, null on failure; the caller frees it.
SDL_Surface* bm_to_sdl_surface(int handle);

// Alpha of texels, for the model code; pixels come from the renderer and are cached per handle.
class bitmap_lookup {
  public:
	explicit bitmap_lookup(int bitmap_num);
	bool valid() const { return Bitmap_data != nullptr; }
	float get_channel_alpha(float u, float v) const;
	static float map_texture_address(float address);

  private:
	const ubyte* Bitmap_data = nullptr;
	int Width = 0;
	int Height = 0;
	int Num_channels = 3;
};
void clear_bm_lookup_cache();

// ---- Release and unloading ---------------------------------------------------------------------

int bm_unload(int handle, int clear_render_targets = 0, bool nodebug = false);
int bm_unload_fast(int handle, int clear_render_targets = 0);
void bm_unload_all();
int bm_release(int handle, int clear_render_targets = 0);
void bm_get_frame_usage(int* ntotal, int* nnew);

// ---- Created bitmaps and render targets --------------------------------------------------------

int bm_create(int bpp, int w, int h, void* data = nullptr, int flags = 0);
int bm_create_3d(int bpp, int w, int h, int d, void* data);
int bm_make_render_target(int width, int height, int flags);
bool bm_set_render_target(int handle, int face = -1);
bool bm_release_rendertarget(int handle);

// ---- Pixel formats -----------------------------------------------------------------------------

extern color_gun *Gr_current_red, *Gr_current_green, *Gr_current_blue, *Gr_current_alpha;
extern void (*bm_set_components)(ubyte* pixel, const ubyte* r, const ubyte* g, const ubyte* b, const ubyte* a);
void bm_set_components_argb_16_screen(ubyte* pixel, const ubyte* r, const ubyte* g, const ubyte* b, const ubyte* a);
void bm_set_components_argb_16_tex(ubyte* pixel, const ubyte* r, const ubyte* g, const ubyte* b, const ubyte* a);
void bm_get_components(const ubyte* pixel, ubyte* r, ubyte* g, ubyte* b, ubyte* a);
void BM_SELECT_SCREEN_FORMAT();
void BM_SELECT_TEX_FORMAT();
void BM_SELECT_ALPHA_TEX_FORMAT();

// ---- Level page-in -----------------------------------------------------------------------------

void bm_page_in_start();
void bm_page_in_texture(int bitmapnum, int nframes = 0);
void bm_page_in_xparent_texture(int bitmapnum, int nframes = 1);
void bm_page_in_aabitmap(int handle, int nframes = 1);
void bm_page_in_stop();
// Logs every used slot (category "BMP DEBUG").
void bm_print_bitmaps();

// ---- Texture transcode cache -------------------------------------------------------------------

// Pins the cache-size option when "-no_transcode_cache" switches the cache off.
void tex_cache_disable_option();
void tex_cache_prune();

// ---- Bitmaps and animations named by tables ----------------------------------------------------

struct generic_bitmap {
	char filename[NAME_LENGTH] = "";
	int bitmap_id = -1;
};

struct anim;
struct anim_instance;
namespace apng {
class apng_ani;
}

// Play-mode bits of generic_anim::direction.
constexpr ubyte GENERIC_ANIM_DIRECTION_BACKWARDS = 1;
constexpr ubyte GENERIC_ANIM_DIRECTION_NOLOOP = 2;
constexpr ubyte GENERIC_ANIM_DIRECTION_PAUSED = 4;

// One animation (ANI, EFF or APNG) or still image shown by a screen, gauge or script, either
// preloaded into consecutive slots or streamed through one slot.
struct generic_anim {
	char filename[NAME_LENGTH] = "";
	int first_frame = -1;
	int num_frames = 0;
	int keyframe = 0;
	int keyoffset = 0;
	int current_frame = 0;
	int previous_frame = -1;
	ubyte direction = 0;
	ubyte done_playing = 0;
	float total_time = 0.0f;
	float anim_time = 0.0f;
	// Which member is live follows from type.
	union {
		struct {
			anim* animation;
			anim_instance* instance;
			BM_TYPE bg_type;
		} ani;
		struct {
			int next_frame;
		} eff;
		struct {
			apng::apng_ani* anim;
			float previous_frame_time;
		} png;
	};
	BM_TYPE type = BM_TYPE_NONE;
	ubyte streaming = 0;
	ubyte* buffer = nullptr;
	int height = 0;
	int width = 0;
	int bitmap_id = -1;
	bool use_hud_color = false;

	generic_anim() : ani{nullptr, nullptr, BM_TYPE_NONE} {}
};

// Optional per-draw parameters of generic_anim_render.
struct generic_extras {
	int width = 0;
	int height = 0;
	float u0 = 0.0f;
	float v0 = 0.0f;
	float u1 = 1.0f;
	float v1 = 1.0f;
	float alpha = 1.0f;
	bool draw = true;
	int resize_mode = 0;
};

void generic_bitmap_init(generic_bitmap* gb, const char* filename = nullptr);
void generic_anim_init(generic_anim* ga, const char* filename = nullptr);
void generic_anim_init(generic_anim* ga, const TQX_string& filename);
bool generic_anim_exists(const char* filename);
bool generic_bitmap_exists(const char* filename);
// 0, or -1 when the frames cannot be loaded.
int generic_anim_load(generic_anim* ga);
int generic_bitmap_load(generic_bitmap* gb);
// Opens the animation for streaming through one slot; 0 or -1. cache goes to the APNG reader.
int generic_anim_stream(generic_anim* ga, bool cache = true);
// init + stream, trying the "2_" high-resolution name first when asked on a high-resolution screen.
int generic_anim_init_and_stream(generic_anim* ga, const char* anim_filename, BM_TYPE bg_type,
                                 bool attempt_hi_res);
// Advances by frametime seconds and draws at (x, y).
void generic_anim_render(generic_anim* ga, float frametime, int x, int y, bool menu = false,
                         const generic_extras* ge = nullptr, float scale_factor = 1.0f);
// Advances and makes the frame the current bitmap, without drawing.
void generic_anim_bitmap_set(generic_anim* ga, float frametime, const generic_extras* ge = nullptr);
void generic_anim_reset(generic_anim* ga);
void generic_anim_unload(generic_anim* ga);
