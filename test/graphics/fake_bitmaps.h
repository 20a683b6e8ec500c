/*
 * Stands in for the bitmap manager's source while the object lives, serving plain coloured blocks
 * and recording which names were requested and which handles released. A handle becomes valid
 * through load and stops being valid through release, and the size and surface calls depend on
 * that.
 */
#pragma once

// Bitmaps for drawing tests: each named image is a w x h block of one colour, at its own handle.

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "bmpman/bmpman.h"

namespace graphicstest {

struct fake_image {
	int handle;
	int w;
	int h;
	Uint32 rgba; // 0xRRGGBBAA
};

class FakeBitmaps : public bm_source {
  public:
	// Registers its own address, so the object must stay in place until the destructor unregisters
	// it; copying is deleted for that reason.
	explicit FakeBitmaps(std::map<std::string, fake_image> images) : images_(std::move(images)) { bm_set_source(this); }
	~FakeBitmaps() override { bm_set_source(nullptr); }
	FakeBitmaps(const FakeBitmaps&) = delete;
	FakeBitmaps& operator=(const FakeBitmaps&) = delete;

	int load(const char* filename, bool, int* nframes, int* fps) override
	{
		// Recorded before the lookup, so names that are not found are listed too.
		requested.push_back(filename);
		const auto it = images_.find(filename);
		if (it == images_.end()) {
			return -1;
		}
		// Points into images_, which is not changed after construction, so the pointer stays good.
		loaded[it->second.handle] = &it->second;
		if (nframes != nullptr) {
			*nframes = 1;
		}
		if (fps != nullptr) {
			*fps = 0;
		}
		return it->second.handle;
	}
	bool is_valid(int handle) override { return loaded.count(handle) != 0; }
	void get_info(int handle, int* w, int* h, int* nframes, int* fps) override
	{
		// at() throws for a handle that was not loaded or has been released, which exposes use
		// after release.
		const fake_image* image = loaded.at(handle);
		*w = image->w;
		*h = image->h;
		*nframes = 1;
		*fps = 0;
	}
	void release(int handle) override
	{
		loaded.erase(handle);
		released.push_back(handle);
	}
	int anim_frame(int first_frame_handle, float, bool) override { return first_frame_handle; }
	SDL_Surface* to_sdl_surface(int handle) override
	{
		const fake_image* image = loaded.at(handle);
		// The format's channel order matches 0xRRGGBBAA, so the colour can be used as a fill value
		// without conversion. A new surface is made for each call.
		SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image->w, image->h, 32, SDL_PIXELFORMAT_RGBA8888);
		SDL_FillRect(surface, nullptr, image->rgba);
		return surface;
	}

	std::vector<std::string> requested;
	std::map<int, const fake_image*> loaded;
	std::vector<int> released;

  private:
	std::map<std::string, fake_image> images_;
};

} // namespace graphicstest
