// Generic animations: one record through which screens, gauges and scripts show an ANI, an EFF
// frame list, an animated PNG or a still image, preloaded or streamed through a single slot.

#include <cmath>
#include <cstring>
#include <vector>

#include "anim/packunpack.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "ddsutils/ddsutils.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "pngutils/apng.h"
#include "utils/checks.h"

namespace {

// The order is fixed: generic_anim_stream reads index 0 as EFF, 1 as ANI and anything else as PNG,
// and passes the count 3 as a literal.
const char* Anim_extensions[] = {".eff", ".ani", ".png"};
const char* Bitmap_extensions[] = {".dds", ".tga", ".png", ".jpg", ".pcx", ".ktx"};

// stream_ani creates the bitmap with this depth and later frames are decoded with it, so
// use_hud_color and bg_type must not change while an ANI is streaming.
int ani_stream_bpp(const generic_anim* ga)
{
	if (ga->use_hud_color) {
		return 8;
	}
	return ga->ani.bg_type == BM_TYPE_PCX ? 16 : 32;
}

// DDS frames into the stream buffer: BGRA unchanged, or one alpha-mask byte per pixel.
void copy_dds_stream_pixels(const generic_anim* ga, const std::vector<ubyte>& bgra)
{
	if (!ga->use_hud_color) {
		memcpy(ga->buffer, bgra.data(), bgra.size());
		return;
	}
	const size_t pixels = bgra.size() / 4;
	for (size_t i = 0; i < pixels; ++i) {
		const ubyte* p = &bgra[i * 4];
		// Brightness weighted by alpha: bytes 200, 100, 0 with alpha 128 give grey 100 and a mask
		// of 50.
		const int grey = (p[0] + p[1] + p[2]) / 3;
		ga->buffer[i] = static_cast<ubyte>(grey * p[3] / 255);
	}
}

void set_blend(int bitmap, float alpha)
{
	if (alpha == 1.0f) {
		gr_set_bitmap(bitmap, 0, 0, 1.0f);
	} else {
		gr_set_bitmap(bitmap, 1, 0, alpha);
	}
}

int stream_ani(generic_anim* ga)
{
	const int bpp = ani_stream_bpp(ga);
	if (ga->ani.animation == nullptr) {
		ga->ani.animation = anim_load(ga->filename, CF_TYPE_ANY);
	}
	if (ga->ani.animation == nullptr) {
		return -1;
	}
	if (ga->ani.instance == nullptr) {
		ga->ani.instance = init_anim_instance(ga->ani.animation, bpp);
	}
	if (ga->ani.instance == nullptr) {
		return -1;
	}
	anim* a = ga->ani.animation;
	anim_instance* inst = ga->ani.instance;
	strcpy_s(a->name, ga->filename);
	ga->num_frames = a->total_frames;
	ga->height = a->height;
	ga->width = a->width;
	// The pixels belong to the instance, so unloading an ANI frees the instance and not this
	// pointer.
	ga->buffer = inst->frame;
	ga->bitmap_id = bm_create(bpp, ga->width, ga->height, ga->buffer, bpp == 8 ? BMP_AABITMAP : 0);
	inst->last_bitmap = -1;
	inst->file_offset = a->file_offset;
	inst->data = a->data;
	// No frame is decoded yet; -1 differs from frame 0, so the first render decodes it.
	ga->previous_frame = -1;

	// Only a file with exactly two key frames gets a loop point here: the later of those that lie
	// within the animation. Keys 0 and 12 of 30 frames give keyframe 12 with the offset of
	// keys[1]; with both out of range keyframe stays as it was.
	if (a->num_keys == 2) {
		int k1 = a->keys[0].frame_num;
		int k2 = a->keys[1].frame_num;
		if (k1 < 0 || k1 >= ga->num_frames) {
			k1 = -1;
		}
		if (k2 < 0 || k2 >= ga->num_frames) {
			k2 = -1;
		}
		if (k1 >= 0 && k1 >= k2) {
			ga->keyframe = k1;
			ga->keyoffset = a->keys[0].offset;
		} else if (k2 >= 0 && k2 >= k1) {
			ga->keyframe = k2;
			ga->keyoffset = a->keys[1].offset;
		}
	}
	return a->fps;
}

// Sets up one of two ways to stream. When the first frame is a DDS file that can be decoded, a
// bitmap over a buffer allocated here replaces it; otherwise the loaded first frame is the texture
// and a second bitmap slot takes the later frames. A non-null buffer tells render_eff_stream which
// way was taken.
int stream_eff(generic_anim* ga)
{
	int fps = 0;
	if (!bm_load_and_parse_eff(ga->filename, CF_TYPE_ANY, &ga->num_frames, &fps, &ga->keyframe, nullptr) ||
	    ga->num_frames <= 0) {
		return -1;
	}
	char* dot = strrchr(ga->filename, '.');
	if (dot != nullptr) {
		*dot = '\0';
	}
	char frame_name[NAME_LENGTH];
	const int written = snprintf(frame_name, sizeof(frame_name), "%s_0000", ga->filename);
	if (written < 0 || written >= static_cast<int>(sizeof(frame_name))) {
		mprintf(("Cannot format first frame name for EFF streaming: %s\n", ga->filename));
		return -1;
	}
	ga->bitmap_id = bm_load(frame_name);
	if (ga->bitmap_id < 0) {
		mprintf(("Cannot find first frame for eff streaming. eff Filename: %s\n", ga->filename));
		return -1;
	}
	ga->eff.next_frame = -1;

	if (bm_get_type(ga->bitmap_id) == BM_TYPE_DDS) {
		std::vector<ubyte> bgra;
		int w = 0;
		int h = 0;
		const int result = dds_decompress_top_mip_bgra(frame_name, CF_TYPE_ANY, &w, &h, bgra);
		if (result == DDS_ERROR_NONE) {
			bm_release(ga->bitmap_id);
			ga->width = w;
			ga->height = h;
			const size_t size = ga->use_hud_color ? bgra.size() / 4 : bgra.size();
			ga->buffer = reinterpret_cast<ubyte*>(vm_malloc(size));
			copy_dds_stream_pixels(ga, bgra);
			ga->bitmap_id = bm_create(ga->use_hud_color ? 8 : 32, w, h, ga->buffer,
			                          ga->use_hud_color ? BMP_AABITMAP : 0);
			if (ga->bitmap_id < 0) {
				vm_free(ga->buffer);
				ga->buffer = nullptr;
				return -1;
			}
		} else if (!(result == DDS_ERROR_UNSUPPORTED && !bm_is_compressed(ga->bitmap_id) &&
		             !bm_is_cubemap(ga->bitmap_id))) {
			// Reached for any failure except an unsupported format that is neither compressed nor
			// a cubemap; that one goes on to the second-slot way below.
			mprintf(("Cannot decode first DDS frame for EFF streaming: %s\n", frame_name));
			bm_release(ga->bitmap_id);
			ga->bitmap_id = -1;
			return -1;
		}
	}
	if (ga->buffer == nullptr) {
		// Turns the name ending in _0000 into _0001 to open the slot with the second frame. If
		// that fails, next_frame is negative and the first frame remains on show.
		frame_name[strlen(frame_name) - 1] = '1';
		ga->eff.next_frame = bm_load(frame_name);
		bm_get_info(ga->bitmap_id, &ga->width, &ga->height);
	}
	ga->previous_frame = 0;
	return fps;
}

int stream_apng(generic_anim* ga, bool cache)
{
	if (ga->png.anim == nullptr) {
		try {
			ga->png.anim = new apng::apng_ani(ga->filename, cache);
		} catch (const apng::ApngException& e) {
			nprintf(("apng", "Failed to load apng: %s\n", e.what()));
			ga->png.anim = nullptr;
			ga->type = BM_TYPE_NONE;
			return -1;
		}
		nprintf(("apng", "apng read OK (%ix%i@%i) duration (%f)\n", ga->png.anim->w, ga->png.anim->h,
		         ga->png.anim->bpp, ga->png.anim->anim_time));
	}
	apng::apng_ani* reader = ga->png.anim;
	// A reused reader may stand at any frame, so it is rewound to match current_frame 0.
	reader->goto_start();
	ga->current_frame = 0;
	ga->png.previous_frame_time = 0.0f;
	ga->num_frames = static_cast<int>(reader->nframes);
	ga->height = static_cast<int>(reader->h);
	ga->width = static_cast<int>(reader->w);
	ga->previous_frame = -1;
	// Borrowed from the reader, so it is valid only until unload deletes the reader.
	ga->buffer = reader->frame.data.data();
	ga->bitmap_id = bm_create(reader->bpp, ga->width, ga->height, ga->buffer, 0);
	return 0;
}

// Seeks the instance to the packed data at offset bytes into the frame data.
void ani_seek(generic_anim* ga, int offset)
{
	anim* a = ga->ani.animation;
	anim_instance* inst = ga->ani.instance;
	if (anim_instance_is_streamed(inst)) {
		inst->file_offset = a->file_offset + offset;
	} else {
		inst->data = a->data + offset;
	}
}

// Unpacks the frame at the current position into the buffer and moves on to the next one. On
// failure the position does not move.
bool ani_decode_one(generic_anim* ga, int bpp)
{
	anim* a = ga->ani.animation;
	anim_instance* inst = ga->ani.instance;
	const int size = ga->width * ga->height;
	const ubyte* pal = inst->xlate_pal ? a->palette_translation : nullptr;
	if (anim_instance_is_streamed(inst)) {
		const int next = unpack_frame_from_file(inst, ga->buffer, size, pal, bpp == 8, bpp);
		if (next < 0) {
			return false;
		}
		inst->file_offset = next;
	} else {
		if (inst->data == nullptr) {
			return false;
		}
		const ubyte* next = unpack_frame(inst, inst->data, a->data + a->data_size, ga->buffer, size, pal, bpp == 8, bpp);
		if (next == nullptr) {
			return false;
		}
		inst->data = const_cast<ubyte*>(next);
	}
	return true;
}

void render_ani_stream(generic_anim* ga)
{
	if (ga->current_frame == ga->previous_frame) {
		return;
	}
	const int bpp = ani_stream_bpp(ga);
	anim* a = ga->ani.animation;
	BM_SELECT_TEX_FORMAT();
	const bool reverse = (ga->direction & GENERIC_ANIM_DIRECTION_BACKWARDS) != 0;
	// Reverse play seeks through the key table, which only an all-key-frame file covers; others
	// decode forward from the start.
	if (reverse && ga->current_frame < a->num_keys && a->keys[ga->current_frame].frame_num == ga->current_frame) {
		ani_seek(ga, a->keys[ga->current_frame].offset);
		ani_decode_one(ga, bpp);
	} else {
		// Going back means starting over from the key frame or the beginning. With keyframe 12, a
		// step from frame 29 to 14 seeks to the key and decodes 12, 13 and 14; without one it
		// decodes 0 to 14. A forward step from 5 to 8 decodes 6, 7 and 8, since frames are
		// unpacked in order.
		if (ga->current_frame == 0 || ga->current_frame < ga->previous_frame) {
			if (ga->keyframe != 0 && ga->current_frame > 0) {
				ani_seek(ga, ga->keyoffset);
				ga->previous_frame = ga->keyframe - 1;
			} else {
				ani_seek(ga, 0);
				ga->previous_frame = -1;
			}
		}
		for (int frame = ga->previous_frame + 1; frame <= ga->current_frame; ++frame) {
			if (!ani_decode_one(ga, bpp)) {
				break;
			}
		}
	}
	BM_SELECT_SCREEN_FORMAT();
	if (gr_screen.gf_update_texture) {
		gr_screen.gf_update_texture(ga->bitmap_id, bpp, ga->buffer, ga->width, ga->height);
	}
	ga->ani.instance->last_bitmap = ga->bitmap_id;
}

// Frame 7 is read from the name ending in _0007. If a frame cannot be read, the texture keeps the
// last one.
void render_eff_stream(generic_anim* ga)
{
	if (ga->current_frame == ga->previous_frame) {
		return;
	}
	const int bpp = ga->use_hud_color ? 8 : 32;
	char frame_name[NAME_LENGTH + 16];
	snprintf(frame_name, sizeof(frame_name), "%s_%.4d", ga->filename, ga->current_frame);
	frame_name[NAME_LENGTH - 1] = '\0';

	if (ga->buffer != nullptr) {
		std::vector<ubyte> bgra;
		int w = 0;
		int h = 0;
		// A frame of another size is skipped, because buffer and texture were made for the size of
		// the first.
		if (dds_decompress_top_mip_bgra(frame_name, CF_TYPE_ANY, &w, &h, bgra) == DDS_ERROR_NONE && w == ga->width &&
		    h == ga->height) {
			copy_dds_stream_pixels(ga, bgra);
			if (gr_screen.gf_update_texture) {
				gr_screen.gf_update_texture(ga->bitmap_id, bpp, ga->buffer, ga->width, ga->height);
			}
		}
		return;
	}
	if (ga->eff.next_frame < 0) {
		return;
	}
	// The slot is reused for every frame, so the reload must give back the same handle; compressed
	// pixels are not uploaded this way.
	if (bm_reload(ga->eff.next_frame, frame_name) != ga->eff.next_frame || bm_is_compressed(ga->eff.next_frame)) {
		return;
	}
	const uint flags = bpp == 8 ? BMP_AABITMAP : (BMP_TEX_TRANSPARENT | BMP_TEX_PLAIN);
	bitmap* bmp = bm_lock(ga->eff.next_frame, bpp, flags);
	if (bmp == nullptr) {
		return;
	}
	if (bmp->data != 0 && gr_screen.gf_update_texture) {
		gr_screen.gf_update_texture(ga->bitmap_id, bpp == 8 ? 8 : bmp->bpp, reinterpret_cast<const ubyte*>(bmp->data),
		                            ga->width, ga->height);
	}
	bm_unlock(ga->eff.next_frame);
	bm_unload(ga->eff.next_frame, 0, true);
	if (ga->current_frame == ga->num_frames - 1) {
		snprintf(frame_name, sizeof(frame_name), "%s_0001", ga->filename);
		bm_reload(ga->eff.next_frame, frame_name);
	}
}

void render_png_stream(generic_anim* ga)
{
	if (ga->current_frame == ga->previous_frame) {
		return;
	}
	apng::apng_ani* reader = ga->png.anim;
	try {
		// Before anything has been shown, previous_frame is -1 and even reverse play steps
		// forward, so that a first frame gets read.
		if ((ga->direction & GENERIC_ANIM_DIRECTION_BACKWARDS) && ga->previous_frame != -1) {
			reader->prev_frame();
		} else {
			reader->next_frame();
		}
	} catch (const apng::ApngException& e) {
		nprintf(("apng", "Unable to get next/prev apng frame: %s\n", e.what()));
		return;
	}
	ga->buffer = reader->frame.data.data();
	bm_lock(ga->bitmap_id, reader->bpp, BMP_TEX_TRANSPARENT | BMP_TEX_PLAIN);
	if (gr_screen.gf_update_texture) {
		gr_screen.gf_update_texture(ga->bitmap_id, ga->use_hud_color ? 8 : reader->bpp, ga->buffer, ga->width,
		                            ga->height);
	}
	bm_unlock(ga->bitmap_id);
}

void render_fixed_frame_delay(generic_anim* ga, float frametime, float alpha)
{
	// The key frame's time: keyframe 15 of 30 in a 2 second animation lies at 1.0. It is 0 without
	// a key frame.
	const float keytime =
	    ga->keyframe != 0 && ga->num_frames > 0 ? ga->total_time * (static_cast<float>(ga->keyframe) / ga->num_frames)
	                                            : 0.0f;
	if (!(ga->direction & GENERIC_ANIM_DIRECTION_PAUSED)) {
		const bool noloop = (ga->direction & GENERIC_ANIM_DIRECTION_NOLOOP) != 0;
		if (!(ga->direction & GENERIC_ANIM_DIRECTION_BACKWARDS)) {
			ga->anim_time += frametime;
			if (ga->anim_time >= ga->total_time) {
				if (noloop) {
					// At exactly total_time the fmod below would give 0 and show the first frame;
					// stopping just short keeps the last one.
					ga->anim_time = ga->total_time - 0.001f;
				}
				ga->done_playing = 1;
			}
		} else if (ga->keyframe != 0 && ga->anim_time >= keytime) {
			// The part after the key frame finishes forward, then the part before it plays back.
			ga->anim_time += frametime;
			if (ga->anim_time >= ga->total_time) {
				ga->anim_time = keytime - 0.001f;
				ga->done_playing = 0;
			}
		} else {
			ga->anim_time -= frametime;
			if (noloop && ga->anim_time <= 0.0f) {
				ga->anim_time = 0.0f;
			} else if (ga->total_time > 0.0f) {
				// Wraps to the end, as often as needed when frametime exceeds the whole length:
				// 0.1 less 0.25 in a 2 second animation becomes 1.85.
				while (ga->anim_time <= 0.0f) {
					ga->anim_time += ga->total_time;
				}
			} else {
				ga->anim_time = 0.0f;
			}
		}
	}
	if (ga->num_frames <= 0) {
		return;
	}
	if (ga->total_time > 0.0f) {
		// Once forward play has reached the end, only the part from the key frame on repeats: with
		// keytime 1.0 and total_time 2.0, a time of 2.25 becomes 1.25. The total_time > keytime
		// test keeps the fmod divisor above zero.
		if (ga->done_playing && ga->keyframe != 0 && ga->total_time > keytime) {
			ga->anim_time = keytime + std::fmod(ga->anim_time - keytime, ga->total_time - keytime);
		} else {
			ga->anim_time = std::fmod(ga->anim_time, ga->total_time);
		}
		// Truncates to the frame whose span holds the time: 1.25 of 2.0 seconds over 30 frames is
		// 18.75, so frame 18.
		ga->current_frame = static_cast<int>(ga->anim_time * ga->num_frames / ga->total_time);
	} else {
		ga->current_frame = 0;
	}
	ga->current_frame = std::max(0, std::min(ga->current_frame, ga->num_frames - 1));

	if (ga->streaming) {
		if (ga->type == BM_TYPE_ANI) {
			render_ani_stream(ga);
		} else if (ga->type == BM_TYPE_EFF) {
			render_eff_stream(ga);
		}
		set_blend(ga->bitmap_id, alpha);
	} else {
		// Preloaded frames have consecutive handles, so the frame number is added to the first; a
		// streamed animation keeps one handle and changes its pixels.
		set_blend(ga->first_frame + ga->current_frame, alpha);
	}
}

// Each PNG frame has its own delay, so the frame is not computed from the time.
// previous_frame_time marks when the current frame began, and the clock is compared with that mark
// and the delay.
void render_variable_frame_delay(generic_anim* ga, float frametime, float alpha)
{
	Assertion(ga->type == BM_TYPE_PNG, "only valid for apngs (currently); get a coder!");
	if (ga->keyframe != 0) {
		Warning(LOCATION, "apngs don't support keyframes");
		return;
	}
	apng::apng_ani* reader = ga->png.anim;
	if (!(ga->direction & GENERIC_ANIM_DIRECTION_PAUSED)) {
		const bool noloop = (ga->direction & GENERIC_ANIM_DIRECTION_NOLOOP) != 0;
		if (ga->direction & GENERIC_ANIM_DIRECTION_BACKWARDS) {
			ga->anim_time -= frametime;
			if (ga->anim_time <= 0.0f && reader->current_frame == 0) {
				if (noloop) {
					ga->anim_time = 0.0f;
				} else {
					ga->anim_time = ga->png.previous_frame_time = ga->total_time;
					reader->current_frame = static_cast<uint>(ga->num_frames - 1);
					ga->current_frame = ga->num_frames - 1;
				}
			}
		} else {
			ga->anim_time += frametime;
			// The reader can lag behind the clock after a long frametime, so the end needs both.
			// done_playing is set at each such end, looping or not.
			if (ga->anim_time >= ga->total_time && reader->current_frame >= reader->nframes) {
				if (noloop) {
					ga->anim_time = ga->total_time;
				} else {
					ga->anim_time = ga->png.previous_frame_time = 0.0f;
					ga->current_frame = 0;
					reader->goto_start();
				}
				ga->done_playing = 1;
			}
		}
	}
	if (ga->num_frames < 1) {
		return;
	}
	const float delay = reader->frame.delay;
	// At most one step per call, matching the single frame that render_png_stream moves; a backlog
	// is worked off over the next calls. Forward, with previous_frame_time 0.5 and delay 0.1, the
	// step comes at 0.6, which becomes the new mark.
	if (ga->direction & GENERIC_ANIM_DIRECTION_BACKWARDS) {
		if (ga->anim_time <= ga->png.previous_frame_time - delay && reader->current_frame != 0) {
			ga->png.previous_frame_time -= delay;
			--ga->current_frame;
		}
	} else if (ga->anim_time >= ga->png.previous_frame_time + delay && reader->current_frame < reader->nframes) {
		ga->png.previous_frame_time += delay;
		++ga->current_frame;
	}
	nprintf(("apng", "apng generic render timings/frames: %04f %04f %04f %04f | %03i %03i %03i\n", frametime,
	         ga->anim_time, delay, ga->png.previous_frame_time, ga->previous_frame, ga->current_frame,
	         reader->current_frame));
	Assertion(ga->streaming != 0, "non-streaming apngs not implemented yet");
	render_png_stream(ga);
	gr_set_bitmap(ga->bitmap_id, 1, 0, alpha);
}

// Shared head of render and bitmap_set: false when nothing is to be drawn.
bool advance(generic_anim* ga, float frametime, const generic_extras* ge)
{
	if (ge != nullptr && ga->use_hud_color) {
		Warning(LOCATION, "Monochrome generic anims can't use extra info (yet)");
		return false;
	}
	const float alpha = ge != nullptr ? ge->alpha : 1.0f;
	if (ga->type == BM_TYPE_PNG) {
		render_variable_frame_delay(ga, frametime, alpha);
	} else {
		render_fixed_frame_delay(ga, frametime, alpha);
	}
	if (ga->num_frames < 1) {
		return false;
	}
	// Set only after rendering, because the stream renderers compare the two to see whether a new
	// frame is due.
	ga->previous_frame = ga->current_frame;
	return true;
}

} // namespace

// Overwrites the record without freeing anything, so one that still holds an animation must go
// through generic_anim_unload first.
void generic_anim_init(generic_anim* ga, const char* filename)
{
	*ga = generic_anim{};
	if (filename != nullptr) {
		strcpy_s(ga->filename, filename);
	}
}

void generic_anim_init(generic_anim* ga, const TQX_string& filename)
{
	*ga = generic_anim{};
	strncpy(ga->filename, filename.c_str(), sizeof(ga->filename) - 1);
}

void generic_bitmap_init(generic_bitmap* gb, const char* filename)
{
	*gb = generic_bitmap{};
	if (filename != nullptr) {
		strncpy(gb->filename, filename, sizeof(gb->filename) - 1);
	}
}

bool generic_anim_exists(const char* filename)
{
	return cf_exists_full_ext(filename, CF_TYPE_ANY, 3, Anim_extensions) != 0;
}

bool generic_bitmap_exists(const char* filename)
{
	return cf_exists_full_ext(filename, CF_TYPE_ANY, 6, Bitmap_extensions) != 0;
}

int generic_anim_load(generic_anim* ga)
{
	if (!VALID_FNAME(ga->filename)) {
		return -1;
	}
	int fps = 0;
	ga->first_frame = bm_load_animation(ga->filename, &ga->num_frames, &fps, &ga->keyframe, &ga->total_time, false,
	                                    CF_TYPE_ANY, false);
	if (ga->first_frame < 0) {
		return -1;
	}
	ga->done_playing = 0;
	ga->anim_time = 0.0f;
	ga->streaming = 0;
	return 0;
}

int generic_bitmap_load(generic_bitmap* gb)
{
	if (!VALID_FNAME(gb->filename)) {
		return -1;
	}
	gb->bitmap_id = bm_load(gb->filename, CF_TYPE_ANY);
	return gb->bitmap_id < 0 ? -1 : 0;
}

// Finds the file by trying the extensions, puts the found one on filename and lets the function
// for that type set up the stream. streaming becomes 1 only after that worked.
int generic_anim_stream(generic_anim* ga, bool cache)
{
	ga->type = BM_TYPE_NONE;
	const CFileLocationExt where = cf_find_file_location_ext(ga->filename, 3, Anim_extensions, CF_TYPE_ANY);
	if (!where.found || where.extension_index < 0) {
		return -1;
	}
	CFILE* fp = cfopen(where.full_name.c_str(), "rb", CF_TYPE_ANY);
	if (fp == nullptr) {
		return -1;
	}
	cfclose(fp);
	const char* ext = Anim_extensions[where.extension_index];
	// The name was searched without its extension: cut any given one before appending the found.
	char* dot = strrchr(ga->filename, '.');
	if (dot != nullptr) {
		*dot = '\0';
	}
	strcat_s(ga->filename, ext);
	ga->type = where.extension_index == 0 ? BM_TYPE_EFF : where.extension_index == 1 ? BM_TYPE_ANI : BM_TYPE_PNG;

	int fps = 0;
	switch (ga->type) {
	case BM_TYPE_ANI:
		fps = stream_ani(ga);
		break;
	case BM_TYPE_EFF:
		fps = stream_eff(ga);
		break;
	default:
		fps = stream_apng(ga, cache);
		break;
	}
	if (fps < 0) {
		return -1;
	}
	ga->streaming = 1;
	// stream_apng returns 0 on success, so a PNG must not reach the check for a zero frame rate;
	// its length comes from the reader. For the others, 30 frames at 15 per second last 2.0
	// seconds.
	if (ga->type == BM_TYPE_PNG) {
		ga->total_time = ga->png.anim->anim_time;
	} else {
		if (fps == 0) {
			Error(LOCATION, "animation (%s) has invalid fps of zero, fix this!", ga->filename);
			return -1;
		}
		ga->total_time = static_cast<float>(ga->num_frames) / static_cast<float>(fps);
	}
	ga->done_playing = 0;
	ga->anim_time = 0.0f;
	return 0;
}

// Tries the name with the 2_ prefix first at the higher resolution and falls back to the plain
// one. bg_type has to be set after the init, which resets it, and before the stream, which takes
// the colour depth from it.
int generic_anim_init_and_stream(generic_anim* ga, const char* anim_filename, BM_TYPE bg_type, bool attempt_hi_res)
{
	Assert(ga != nullptr && anim_filename != nullptr);
	char name[NAME_LENGTH];
	if (attempt_hi_res && gr_screen.res == GR_1024) {
		snprintf(name, sizeof(name), "2_%.29s", anim_filename);
		if (char* dot = strchr(name, '.')) {
			*dot = '\0';
		}
		generic_anim_init(ga, name);
		ga->ani.bg_type = bg_type;
		const int result = generic_anim_stream(ga, true);
		if (result >= 0) {
			return result;
		}
	}
	snprintf(name, sizeof(name), "%.31s", anim_filename);
	if (char* dot = strchr(name, '.')) {
		*dot = '\0';
	}
	generic_anim_init(ga, name);
	ga->ani.bg_type = bg_type;
	return generic_anim_stream(ga, true);
}

// The clock moves and the bitmap is chosen even when ge->draw is false; then only the drawing is
// left out.
void generic_anim_render(generic_anim* ga, float frametime, int x, int y, bool menu, const generic_extras* ge,
                         float scale_factor)
{
	if (!advance(ga, frametime, ge)) {
		return;
	}
	const int mode = menu ? GR_RESIZE_MENU : GR_RESIZE_FULL;
	if (ga->use_hud_color) {
		gr_aabitmap(x, y, mode, false, scale_factor, false);
	} else if (ge == nullptr) {
		gr_bitmap(x, y, mode, false, scale_factor);
	} else if (ge->draw) {
		gr_bitmap_uv(x, y, ge->width, ge->height, ge->u0, ge->v0, ge->u1, ge->v1, ge->resize_mode);
	}
}

void generic_anim_bitmap_set(generic_anim* ga, float frametime, const generic_extras* ge)
{
	advance(ga, frametime, ge);
}

// A PNG reader keeps its own position, so it has to be rewound along with the clock. done_playing
// keeps its value.
void generic_anim_reset(generic_anim* ga)
{
	ga->anim_time = 0.0f;
	ga->current_frame = 0;
	if (ga->type == BM_TYPE_PNG && ga->png.anim != nullptr) {
		ga->png.previous_frame_time = 0.0f;
		ga->png.anim->goto_start();
	}
}

// What is freed follows ownership: an ANI's pixels go with its instance and a PNG's with its
// reader, while an EFF's buffer was allocated on its own and is freed here.
void generic_anim_unload(generic_anim* ga)
{
	if (ga->num_frames > 0) {
		if (ga->streaming) {
			if (ga->type == BM_TYPE_ANI) {
				if (ga->ani.instance != nullptr) {
					free_anim_instance(ga->ani.instance);
				}
				if (ga->ani.animation != nullptr) {
					anim_free(ga->ani.animation);
				}
				if (ga->bitmap_id >= 0) {
					bm_release(ga->bitmap_id);
				}
			} else if (ga->type == BM_TYPE_EFF) {
				if (ga->eff.next_frame >= 0) {
					bm_release(ga->eff.next_frame);
				}
				if (ga->bitmap_id >= 0) {
					bm_release(ga->bitmap_id);
				}
				if (ga->buffer != nullptr) {
					vm_free(ga->buffer);
				}
			} else if (ga->type == BM_TYPE_PNG) {
				if (ga->bitmap_id >= 0) {
					bm_release(ga->bitmap_id);
				}
				delete ga->png.anim;
			}
		} else if (ga->first_frame >= 0) {
			bm_release(ga->first_frame);
		}
	}
	// Resets the record so that none of the freed pointers or released handles stay in it.
	generic_anim_init(ga);
}
