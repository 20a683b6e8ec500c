#include "bmpman/bmpman.h"

#include <map>

namespace {
bm_source* Source = nullptr;
// File names of the loaded handles, as the bitmap reports name them.
std::map<int, TQX_string> Names;

int remember_name(int handle, const char* filename)
{
	if (handle >= 0 && filename != nullptr) {
		Names[handle] = filename;
	}
	return handle;
}
} // namespace

const char* bm_get_filename(int handle)
{
	const auto it = Names.find(handle);
	return it != Names.end() ? it->second.c_str() : "";
}

void bm_set_source(bm_source* source)
{
	Source = source;
}

int bm_load(const char* filename, int)
{
	return Source != nullptr ? remember_name(Source->load(filename, false, nullptr, nullptr), filename) : -1;
}

int bm_load_animation(const char* filename, int* nframes, int* fps, int* keyframe, float* total_time, bool, int, bool)
{
	if (Source == nullptr) {
		return -1;
	}
	int frames = 0;
	int rate = 0;
	const int handle = Source->load(filename, true, &frames, &rate);
	if (handle < 0) {
		return handle;
	}
	if (nframes) {
		*nframes = frames;
	}
	if (fps) {
		*fps = rate;
	}
	if (keyframe) {
		*keyframe = 0;
	}
	if (total_time) {
		*total_time = rate > 0 ? static_cast<float>(frames) / static_cast<float>(rate) : 0.0f;
	}
	return handle;
}

void bm_get_info(int handle, int* w, int* h, int* flags, int* nframes, int* fps)
{
	int bw = 0, bh = 0, frames = 0, rate = 0;
	if (Source != nullptr && Source->is_valid(handle)) {
		Source->get_info(handle, &bw, &bh, &frames, &rate);
	}
	if (w) {
		*w = bw;
	}
	if (h) {
		*h = bh;
	}
	if (flags) {
		*flags = 0;
	}
	if (nframes) {
		*nframes = frames;
	}
	if (fps) {
		*fps = rate;
	}
}

bool bm_is_valid(int handle)
{
	return Source != nullptr && Source->is_valid(handle);
}

int bm_make_render_target(int, int, int)
{
	return -1;
}

bool bm_has_alpha_channel(int handle)
{
	return Source != nullptr && Source->is_valid(handle) && Source->has_alpha_channel(handle);
}

int bm_release(int handle, int)
{
	if (!bm_is_valid(handle)) {
		return 0;
	}
	Source->release(handle);
	Names.erase(handle);
	return 1;
}

int bm_get_anim_frame(int first_frame_handle, float elapsed_seconds, float, bool loop)
{
	return Source != nullptr ? Source->anim_frame(first_frame_handle, elapsed_seconds, loop) : 0;
}

SDL_Surface* bm_to_sdl_surface(int handle)
{
	return bm_is_valid(handle) ? Source->to_sdl_surface(handle) : nullptr;
}

void generic_bitmap_init(generic_bitmap* gb, const char* filename)
{
	*gb = generic_bitmap{};
	if (filename != nullptr) {
		strcpy_s(gb->filename, filename);
	}
}

void generic_anim_init(generic_anim* ga, const char* filename)
{
	*ga = generic_anim{};
	if (filename != nullptr) {
		strcpy_s(ga->filename, filename);
	}
}

void bm_get_frame_usage(int* ntotal, int* nnew)
{
	*ntotal = 0;
	*nnew = 0;
}

int bmpman_count_bitmaps()
{
	return static_cast<int>(Names.size());
}

int bmpman_count_available_slots()
{
	constexpr int Bitmap_slots = 4750;
	return Bitmap_slots - static_cast<int>(Names.size());
}
