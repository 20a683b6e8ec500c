/*
 * Plays ANI animations from a fixed pool whose entries move between a free list and a render list.
 * anim_play takes an entry, gives it a frame buffer and sets where decoding starts; the render
 * calls then pass each entry of their screen to anim_show_next_frame, which turns elapsed time
 * into a frame number, unpacks up to that frame, makes a bitmap of the buffer and draws it. A
 * result of -1 ends the play, and the caller returns the entry to the free list. Colours and
 * reseek marks lie in arrays parallel to the pool.
 */
#include "anim/animplay.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "anim/packunpack.h"
#include "bmpman/bmpman.h"
#include "graphics/material.h"
#include "render/3d.h"
#include "render/3ddraw.h"

int NumANIPlayed = 0;
int Anim_paused = 0;

namespace {

anim_instance anim_render_instance[MAX_ANIM_INSTANCES];
// The colour of each pool entry's alpha-mask frames.
color Anim_colors[MAX_ANIM_INSTANCES];
// Set when a play turned forward again: its read position is that of a backward key frame.
bool Anim_reseek[MAX_ANIM_INSTANCES];
// Both list heads are sentinels of circular lists and never hold a play; a walk ends when it comes
// back to the head.
anim_instance anim_free_list;
anim_instance anim_render_list;
bool Anim_inited = false;
// One-shot mark: the next render that meets a play of its screen uses a frame time of zero and
// clears it.
int Anim_ignore_frametime = 0;

void list_init(anim_instance* head)
{
	head->next = head->prev = head;
}

void list_remove(anim_instance* node)
{
	// The node ends up linked to itself, so removing it a second time changes nothing.
	node->prev->next = node->next;
	node->next->prev = node->prev;
	node->next = node->prev = node;
}

void list_append(anim_instance* head, anim_instance* node)
{
	// The old tail is read from head->prev here, so this must come before head->prev is
	// overwritten below.
	node->prev = head->prev;
	node->next = head;
	head->prev->next = node;
	head->prev = node;
}

// Valid only for entries of the pool array; the list heads lie outside it.
size_t pool_index(const anim_instance* instance)
{
	return static_cast<size_t>(instance - anim_render_instance);
}

// Moves the read position to the key frame showing frame; false when the table has none.
bool seek_key_frame(anim_instance* instance, int frame)
{
	const anim* parent = instance->parent;
	for (int i = 0; i < parent->num_keys; ++i) {
		// Key frame numbers are stored counting from 1.
		if (parent->keys[i].frame_num - 1 != frame) {
			continue;
		}
		const int offset = parent->keys[i].offset;
		// An offset outside the data counts as no key frame, and the read position stays as it
		// was.
		if (offset < 0 || offset >= parent->data_size) {
			return false;
		}
		if (parent->flags & ANF_STREAMED) {
			instance->file_offset = parent->file_offset + offset;
		} else {
			instance->data = parent->data + offset;
		}
		return true;
	}
	return false;
}

void rewind_to_first_frame(anim_instance* instance)
{
	instance->data = instance->parent->data;
	instance->file_offset = instance->parent->file_offset;
}

// One frame from the read position into the frame buffer; false on a decoder error.
bool decode_frame(anim_instance* instance, int bpp, bool aabitmap)
{
	anim* parent = instance->parent;
	const int size = parent->width * parent->height;
	const ubyte* pal = instance->xlate_pal ? parent->palette_translation : nullptr;
	if (parent->flags & ANF_STREAMED) {
		const int next = unpack_frame_from_file(instance, instance->frame, size, pal, aabitmap, bpp);
		if (next < 0) {
			return false;
		}
		// Only forward play moves the read position on. Backwards, each frame is sought by its key
		// frame first, so the position is left there, and forward play has to seek once after a
		// turn.
		if (instance->direction == 0) {
			instance->file_offset = next;
		}
		return true;
	}
	if (instance->data == nullptr) {
		return false;
	}
	const ubyte* next =
	    unpack_frame(instance, instance->data, parent->data + parent->data_size, instance->frame, size, pal, aabitmap, bpp);
	if (next == nullptr) {
		return false;
	}
	if (instance->direction == 0) {
		instance->data = const_cast<ubyte*>(next);
	}
	return true;
}

void draw_frame(anim_instance* instance, int bitmap)
{
	gr_set_bitmap(bitmap, GR_ALPHABLEND_NONE, GR_BITBLT_MODE_NORMAL, 1.0f);
	if (instance->world_pos != nullptr) {
		Assertion(instance->radius != 0.0f, "instance->radius != 0.0f");
		vertex image;
		g3_rotate_vertex(&image, instance->world_pos);
		material mat;
		material_set_unlit(&mat, bitmap, 1.0f, false, false);
		g3_render_rect_screen_aligned_2d(&mat, &image, 0, instance->radius * 1.5f, false);
		return;
	}
	// The play is drawn in its own base resolution, so the screen scale is saved here and put back
	// after the draw; otherwise later drawing would inherit it.
	const int saved_w = gr_screen.max_w_unscaled, saved_h = gr_screen.max_h_unscaled;
	const int saved_zoom_w = gr_screen.max_w_unscaled_zoomed, saved_zoom_h = gr_screen.max_h_unscaled_zoomed;
	gr_set_screen_scale(instance->base_w, instance->base_h, -1, -1);
	gr_set_clip(0, 0, instance->base_w, instance->base_h, GR_RESIZE_MENU);
	if (instance->aa_color) {
		gr_set_color_fast(&Anim_colors[pool_index(instance)]);
		gr_aabitmap(instance->x, instance->y, GR_RESIZE_MENU_NO_OFFSET);
	} else {
		gr_bitmap(instance->x, instance->y, GR_RESIZE_MENU_NO_OFFSET);
	}
	gr_set_screen_scale(saved_w, saved_h, saved_zoom_w, saved_zoom_h);
	gr_reset_clip();
}

// Half away from zero.
int round_frames(float v)
{
	return static_cast<int>(std::lround(v));
}

} // namespace

void anim_init()
{
	// A second run would relink entries that are playing, so only the first call builds the lists.
	if (Anim_inited) {
		return;
	}
	list_init(&anim_free_list);
	list_init(&anim_render_list);
	// Entry 0 is never linked, which leaves MAX_ANIM_INSTANCES - 1 plays at once.
	for (int i = 1; i < MAX_ANIM_INSTANCES; ++i) {
		list_append(&anim_free_list, &anim_render_instance[i]);
	}
	Anim_paused = 0;
	Anim_inited = true;
}

void anim_play_init(anim_play_struct* aps, anim* a_info, int x, int y, int base_w, int base_h)
{
	*aps = anim_play_struct();
	aps->anim_info = a_info;
	aps->x = x;
	aps->y = y;
	aps->base_w = base_w;
	aps->base_h = base_h;
	aps->stop_at = a_info != nullptr ? a_info->total_frames - 1 : 0;
}

anim_instance* anim_play(anim_play_struct* aps)
{
	anim_init();
	anim* parent = aps->anim_info;
	// stop_at is inclusive: with 30 frames, 29 is the highest allowed. The refusal comes before an
	// entry is taken, so nothing has to be undone.
	if (parent == nullptr || aps->start_at < 0 || aps->stop_at >= parent->total_frames || aps->start_at > aps->stop_at ||
	    (aps->looped && aps->ping_pong)) {
		mprintf(("ANI: refused a play with a bad range or mode\n"));
		return nullptr;
	}
	anim_instance* instance = anim_free_list.next;
	if (instance == &anim_free_list) {
		mprintf(("ANI: all %d plays are running; \"%s\" is not played\n", MAX_ANIM_INSTANCES - 1, parent->name));
		return nullptr;
	}
	++NumANIPlayed;
	list_remove(instance);
	list_append(&anim_render_list, instance);
	++parent->instance_count;

	// The reset below wipes the links too; without saving them the render list would be broken at
	// this entry.
	anim_instance* const next = instance->next;
	anim_instance* const prev = instance->prev;
	*instance = anim_instance();
	instance->next = next;
	instance->prev = prev;
	instance->parent = parent;
	instance->frame_num = -1;
	// Lies below any possible target, so the first call always steps: from frame_num -1 to 0 when
	// start_at is 0.
	instance->last_frame_num = -99;
	rewind_to_first_frame(instance);
	// Two bytes a pixel suit the 16-bit frames; the 8-bit alpha masks need only half of it.
	instance->frame = new ubyte[static_cast<size_t>(parent->width) * static_cast<size_t>(parent->height) * 2]();
	instance->time_elapsed = 0.0f;
	instance->x = aps->x;
	instance->y = aps->y;
	instance->base_w = aps->base_w;
	instance->base_h = aps->base_h;
	if (aps->base_w < 0 || aps->base_h < 0) {
		instance->base_w = gr_screen.max_w_unscaled_zoomed;
		instance->base_h = gr_screen.max_h_unscaled_zoomed;
	}
	instance->world_pos = aps->world_pos;
	instance->radius = aps->radius;
	instance->framerate_independent = aps->framerate_independent;
	instance->skip_frames = aps->skip_frames;
	instance->looped = aps->looped;
	instance->ping_pong = aps->ping_pong;
	instance->screen_id = aps->screen_id;
	instance->stop_at = aps->stop_at;
	instance->last_bitmap = -1;
	instance->aa_color = aps->color != nullptr ? 1 : 0;
	if (aps->color != nullptr) {
		Anim_colors[pool_index(instance)] = *aps->color;
	}
	instance->xlate_pal = aps->color == nullptr ? 1 : 0;
	Anim_reseek[pool_index(instance)] = false;
	instance->start_at = aps->start_at;
	if (aps->start_at > 0) {
		// Start decoding at the range's key frame when it has one, so that frames before it need not
		// be unpacked.
		if (seek_key_frame(instance, aps->start_at)) {
			// Together with the decrement below this leaves start_at - 1, so the first step lands
			// on start_at: 10 becomes 9, then 10 again.
			instance->frame_num = aps->start_at;
		}
		--instance->frame_num;
	}
	return instance;
}

// Turns a play around in place: the range ends swap, so that start_at is where the new direction
// begins, and the elapsed time is recomputed to continue from the current frame. Callers set
// frame_num first. Without all key frames nothing changes.
void anim_reverse_direction(anim_instance* ai)
{
	Assertion(ai->parent->flags & ANF_ALL_KEYFRAMES,
	          "Ani was set to play backwards. In order to enable this, all frames of the animation MUST be keyframes.");
	if (!(ai->parent->flags & ANF_ALL_KEYFRAMES)) {
		return;
	}
	ai->direction = ai->direction == 0 ? 1 : 0;
	Anim_reseek[pool_index(ai)] = ai->direction == 0;
	std::swap(ai->frame_num, ai->last_frame_num);
	std::swap(ai->start_at, ai->stop_at);
	const auto fps = static_cast<float>(ai->parent->fps);
	if (ai->direction == 0) {
		// The forward target is start_at - 1 + n: going on from frame_num needs n = frame_num - start_at + 1.
		ai->time_elapsed = static_cast<float>(ai->frame_num - ai->start_at + 1) / fps;
	} else {
		// The backward target is start_at - 1 - n. Turning at frame 9 of 0 to 9 with 8 shown last,
		// the swaps give start_at 9 and frame_num 8, so the time is 0 and the target is 8.
		ai->time_elapsed = static_cast<float>(ai->start_at - ai->frame_num - 1) / fps;
	}
}

int anim_show_next_frame(anim_instance* instance, float frametime)
{
	anim* parent = instance->parent;
	if (parent == nullptr || parent->fps <= 0) {
		return -1;
	}
	const bool forward = instance->direction == 0;
	instance->time_elapsed += frametime;
	const int length = forward ? instance->stop_at - instance->start_at + 1 : instance->start_at - instance->stop_at + 1;
	const float t = instance->time_elapsed / (static_cast<float>(length) / static_cast<float>(parent->fps));
	// The length cancels out, leaving elapsed time times fps: 0.5 s at 10 fps gives n = 5, and
	// with start_at 0 a forward target of 4.
	const int n = round_frames(t * static_cast<float>(length));
	const int target = forward ? (instance->start_at - 1) + n : (instance->start_at - 1) - n;

	const int remembered = instance->frame_num;
	if (forward) {
		// A target not beyond the last decoded frame keeps the picture, so a fast display repeats
		// frames. Without both flags, a call steps one frame at most, and a slow display makes the
		// play lag instead of skipping.
		if (target > instance->last_frame_num) {
			instance->frame_num = instance->framerate_independent && instance->skip_frames ? target
			                                                                                : instance->frame_num + 1;
		}
		if (instance->frame_num < instance->start_at) {
			instance->frame_num = instance->start_at;
		}
	} else {
		if (target < instance->last_frame_num) {
			instance->frame_num = instance->framerate_independent && instance->skip_frames ? target
			                                                                                : instance->frame_num - 1;
		}
		if (instance->frame_num > instance->start_at) {
			instance->frame_num = instance->start_at;
		}
	}

	// Set by the call that reached the end. That call still drew; this one reports the end so that
	// the caller releases the entry.
	if (instance->stop_now) {
		return -1;
	}

	const bool at_end = forward ? instance->frame_num >= instance->stop_at : instance->frame_num <= instance->stop_at;
	if (at_end) {
		if (instance->looped) {
			// A skip may have overshot, so the number is pulled back to the range. The zero time
			// also signals the rewind further down.
			instance->frame_num = instance->stop_at;
			instance->time_elapsed = 0.0f;
		} else if (instance->ping_pong) {
			instance->frame_num = instance->stop_at;
			anim_reverse_direction(instance);
		} else {
			instance->frame_num = forward ? instance->stop_at : instance->stop_at + 1;
			instance->last_frame_num = instance->frame_num;
			instance->stop_now = 1;
		}
	}

	int to_decode = 0;
	if (!instance->stop_now) {
		if (instance->direction == 0) {
			// One frame is enough at the start of a pass. After that, the skipped frames must be
			// unpacked too, since decoding reads on from the last one: from 4 to 7 takes three.
			to_decode = instance->last_frame_num < instance->start_at ? 1 : instance->frame_num - instance->last_frame_num;
		} else {
			to_decode = instance->start_at < instance->last_frame_num ? 1 : instance->last_frame_num - instance->frame_num;
		}
		if (to_decode < 0 || instance->frame_num < 0 || instance->frame_num >= parent->total_frames) {
			to_decode = 0;
		}
	}

	// Takes back the step and the time added above, so a paused play redraws its bitmap and
	// resumes where it stood.
	if (instance->paused || Anim_paused) {
		instance->frame_num = remembered;
		instance->time_elapsed -= frametime;
		to_decode = 0;
	}

	const bool aabitmap = instance->aa_color != 0;
	const int bpp = aabitmap ? 8 : 16;
	const int bitmap_flags = aabitmap ? BMP_AABITMAP : 0;

	if (to_decode > 0) {
		instance->last_frame_num = instance->frame_num;
		BM_SELECT_TEX_FORMAT();
		bool ok = true;
		bool& reseek = Anim_reseek[pool_index(instance)];
		for (int i = 0; ok && i < to_decode; ++i) {
			if (instance->direction != 0) {
				// Backwards every frame is its own key frame.
				ok = seek_key_frame(instance, instance->frame_num);
			} else if (reseek) {
				// Seeks the first frame still to unpack: for frame_num 7 and three frames, 7 - 3 +
				// 1 = 5. The others follow from the read position, so the mark is cleared.
				ok = seek_key_frame(instance, instance->frame_num - to_decode + 1 + i);
				reseek = false;
			}
			ok = ok && decode_frame(instance, bpp, aabitmap);
		}
		BM_SELECT_SCREEN_FORMAT();
		if (!ok) {
			mprintf(("ANI: Fatal ERROR at frame %i!!  Aborting playback of \"%s\"...\n", instance->frame_num,
			         parent->name));
			return -1;
		}
	}

	// Tested after decoding, so that the stop frame reaches the buffer before the read position
	// goes back.
	if (instance->looped && instance->time_elapsed == 0.0f) {
		instance->frame_num = -1;
		instance->last_frame_num = -1;
		rewind_to_first_frame(instance);
		++instance->loop_count;
	}

	int bitmap = instance->last_bitmap;
	// The bitmap is rebuilt only for a newly decoded frame or when there is none; the old one is
	// released first.
	if (to_decode > 0 || bitmap < 0) {
		if (bitmap >= 0) {
			bm_release(bitmap);
		}
		bitmap = bm_create(bpp, parent->width, parent->height, instance->frame, bitmap_flags);
		instance->last_bitmap = bitmap;
		if (bitmap < 0) {
			return -1;
		}
	}
	draw_frame(instance, bitmap);
	return 0;
}

void anim_release_render_instance(anim_instance* instance)
{
	// A null parent marks an entry as already released, so a repeated call cannot link it twice or
	// lower the count again.
	if (instance == nullptr || instance->parent == nullptr) {
		return;
	}
	delete[] instance->frame;
	instance->frame = nullptr;
	--instance->parent->instance_count;
	instance->parent = nullptr;
	if (instance->last_bitmap >= 0) {
		bm_release(instance->last_bitmap);
		instance->last_bitmap = -1;
	}
	list_remove(instance);
	list_append(&anim_free_list, instance);
}

void anim_render_one(int screen_id, anim_instance* instance, float frametime)
{
	if (instance == nullptr || instance->parent == nullptr || instance->screen_id != screen_id) {
		return;
	}
	if (Anim_ignore_frametime) {
		Anim_ignore_frametime = 0;
		frametime = 0.0f;
	}
	if (anim_show_next_frame(instance, frametime) == -1) {
		// Points into the parent's data, so it is cleared and not freed.
		instance->data = nullptr;
		anim_release_render_instance(instance);
	}
}

void anim_render_all(int screen_id, float frametime)
{
	if (!Anim_inited) {
		return;
	}
	// Carries the one-shot mark over to the remaining plays of this call, as the first one clears
	// the global.
	bool ignore = false;
	for (anim_instance* a = anim_render_list.next; a != &anim_render_list;) {
		// Read before the release, which moves the entry to the free list; following its link
		// afterwards would leave the render list.
		anim_instance* const next = a->next;
		if (a->screen_id == screen_id) {
			if (Anim_ignore_frametime) {
				Anim_ignore_frametime = 0;
				ignore = true;
			}
			if (anim_show_next_frame(a, ignore ? 0.0f : frametime) == -1) {
				a->data = nullptr;
				anim_release_render_instance(a);
			}
		}
		a = next;
	}
}

void anim_release_all_instances(int screen_id)
{
	if (!Anim_inited) {
		return;
	}
	for (anim_instance* a = anim_render_list.next; a != &anim_render_list;) {
		anim_instance* const next = a->next;
		// Screen 0 matches the plays of every screen.
		if (screen_id == 0 || a->screen_id == screen_id) {
			anim_release_render_instance(a);
		}
		a = next;
	}
}

void anim_ignore_next_frametime()
{
	Anim_ignore_frametime = 1;
}

void anim_level_init() {}

void anim_level_close()
{
	anim_release_all_instances();
}
