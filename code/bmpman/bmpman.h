#pragma once

// The bitmap manager, as far as the platform layer uses it. Least version until the bitmap
// manager lands: bitmaps come from a source that the caller installs (tests install a fake);
// with none installed nothing loads.

#include <SDL.h>

#include "globalincs/pstypes.h"

int bm_load(const char* filename, int dir_type = -1);
int bm_load_animation(const char* filename, int* nframes = nullptr, int* fps = nullptr, int* keyframe = nullptr,
                      float* total_time = nullptr, bool can_drop_frames = false, int dir_type = -1,
                      bool rethrow_exceptions = false);
void bm_get_info(int handle, int* w = nullptr, int* h = nullptr, int* flags = nullptr, int* nframes = nullptr,
                 int* fps = nullptr);
bool bm_is_valid(int handle);
// A render-target bitmap of w x h; -1 while no backend makes render targets.
int bm_make_render_target(int width, int height, int flags);
// Whether the bitmap's pixels carry an alpha channel; false for an invalid handle.
bool bm_has_alpha_channel(int handle);
int bm_release(int handle, int clear_render_targets = 0);
int bm_get_anim_frame(int first_frame_handle, float elapsed_seconds, float divisor = 0.0f, bool loop = false);
// A new 32-bit surface holding a copy of the bitmap's pixels, null on failure; the caller frees it.
SDL_Surface* bm_to_sdl_surface(int handle);

class bm_source {
  public:
	virtual ~bm_source() = default;
	// The first frame's handle (frames are consecutive handles), negative on failure.
	virtual int load(const char* filename, bool animation, int* nframes, int* fps) = 0;
	virtual bool is_valid(int handle) = 0;
	virtual void get_info(int handle, int* w, int* h, int* nframes, int* fps) = 0;
	virtual void release(int handle) = 0;
	virtual int anim_frame(int first_frame_handle, float elapsed_seconds, bool loop) = 0;
	virtual SDL_Surface* to_sdl_surface(int handle) = 0;
	virtual bool has_alpha_channel(int) { return false; }
};

// Null removes the source.
void bm_set_source(bm_source* source);

// A bitmap named by a table, loaded later by its user.
struct generic_bitmap {
	char filename[NAME_LENGTH] = "";
	int bitmap_id = -1;
};

// An animation named by a table with its playback state; loaded later by its user.
struct generic_anim {
	char filename[NAME_LENGTH] = "";
	int first_frame = -1;
	int num_frames = 0;
	int keyframe = 0;
	float total_time = 0.0f;
	int current_frame = 0;
};

void generic_bitmap_init(generic_bitmap* gb, const char* filename = nullptr);
void generic_anim_init(generic_anim* ga, const char* filename = nullptr);

void bm_set_low_mem(int mode);
void bm_unload_all();
// Switches the texture transcode cache off for the run.
void tex_cache_disable_option();

// Per-level page-in of bitmaps, the texture cache upkeep and the bitmap table log.
void bm_page_in_start();
// Marks a bitmap (or the frames of an animation) for loading at page-in. Least version: nothing to do.
void bm_page_in_texture(int bitmapnum, int nframes = 0);
void bm_page_in_stop();
void tex_cache_prune();
void bm_print_bitmaps();
// The file name a bitmap was loaded from; empty for an unknown handle.
const char* bm_get_filename(int handle);
// Bitmaps used and newly loaded this frame; until the manager counts frames both are 0.
void bm_get_frame_usage(int* ntotal, int* nnew);
// Bitmaps in use and slots still free.
int bmpman_count_bitmaps();
int bmpman_count_available_slots();

// CPU access to a bitmap's texels, for lookups such as model transparency at load time.
class bitmap_lookup {
  public:
	explicit bitmap_lookup(int bitmap_num);
	~bitmap_lookup();
	bitmap_lookup(const bitmap_lookup&) = delete;
	bitmap_lookup& operator=(const bitmap_lookup&) = delete;

	bool valid() const { return m_pixels != nullptr; }
	// Alpha (0..1) of the texel at texture coordinates (u, v), wrapped into the bitmap.
	float get_channel_alpha(float u, float v) const;

  private:
	SDL_Surface* m_pixels = nullptr;
};
