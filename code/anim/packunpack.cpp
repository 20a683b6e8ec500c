/*
 * Loads ANI animations and decodes their packed frames. anim_load reads the header and key table
 * once per name and shares the result through the first_anim list, counting references.
 * init_anim_instance gives a player its own pixel buffer and read position, and each
 * anim_get_next_raw_buffer call unpacks one frame over the previous one and moves that position
 * on. Packed bytes come from the parent's memory, or from its file through one cache that its
 * instances share. anim_free deletes the anim only when no references or instances remain.
 */
#include "anim/packunpack.h"

#include <algorithm>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"

namespace {

anim* first_anim = nullptr;

bool read_i16(CFILE* fp, short* out)
{
	return cfread(out, 2, 1, fp) == 1;
}

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95 is
// 64.
bool is_pow2(int v)
{
	return v > 0 && (v & (v - 1)) == 0;
}

} // namespace

int anim_read_header(anim* ptr, CFILE* fp, const char* name)
{
	// Pure green is the transparent colour unless a version above 1 stores its own.
	ptr->xparent_r = 0;
	ptr->xparent_g = 255;
	ptr->xparent_b = 0;
	short value = 0;
	if (!read_i16(fp, &value)) {
		return -1;
	}
	// A nonzero first word is already the width, in the layout without version or frame rate. Zero
	// means that version, rate and width follow.
	if (value != 0) {
		ptr->width = value;
		ptr->version = 0;
		ptr->fps = 30;
	} else {
		short version = 0, fps = 0, width = 0;
		if (!read_i16(fp, &version) || !read_i16(fp, &fps)) {
			return -1;
		}
		ptr->version = version;
		ptr->fps = fps;
		if (ptr->version > 1) {
			ubyte rgb[3];
			if (cfread(rgb, 1, 3, fp) != 3) {
				return -1;
			}
			ptr->xparent_r = rgb[0];
			ptr->xparent_g = rgb[1];
			ptr->xparent_b = rgb[2];
		}
		if (!read_i16(fp, &width)) {
			return -1;
		}
		ptr->width = width;
	}
	short height = 0, frames = 0, keys = 0;
	if (!read_i16(fp, &height)) {
		return -1;
	}
	ptr->height = height;
	// Only for the log: at height 96, p stops at 64 and the share is (128 - 96) / 128, or 25%.
	if (!is_pow2(ptr->height) && ptr->height > 16) {
		int p = 1;
		while (p * 2 <= ptr->height) {
			p *= 2;
		}
		nprintf(("ANI", "ANI %s with size %dx%d (%.1f%% wasted)\n", name != nullptr ? name : ptr->name, ptr->width,
		         ptr->height, 100.0 * (2 * p - ptr->height) / (2 * p)));
	}
	if (!read_i16(fp, &frames) || cfread(&ptr->packer_code, 1, 1, fp) != 1 ||
	    cfread(ptr->palette, 1, 768, fp) != 768 || !read_i16(fp, &keys)) {
		return -1;
	}
	ptr->total_frames = frames;
	ptr->num_keys = keys;
	if (ptr->total_frames == ptr->num_keys) {
		ptr->flags |= ANF_ALL_KEYFRAMES;
	}
	return 0;
}

void anim_set_palette(anim* ptr)
{
	for (int i = 0; i < 256; ++i) {
		ptr->palette_translation[i] = static_cast<ubyte>(i);
	}
}

anim* anim_load(const char* real_filename, int cf_dir_type)
{
	char name[MAX_PATH_LEN];
	// Leaves room for ".ani" and the terminator after the longest name kept.
	strncpy(name, real_filename, MAX_PATH_LEN - 6);
	name[MAX_PATH_LEN - 6] = '\0';
	if (char* dot = strchr(name, '.'); dot != nullptr) {
		*dot = '\0';
	}
	strcat(name, ".ani");
	// A name already loaded, compared without case, returns the same anim with one more reference,
	// so each successful load needs its own anim_free.
	for (anim* ptr = first_anim; ptr != nullptr; ptr = ptr->next) {
		if (!stricmp(name, ptr->name)) {
			++ptr->ref_count;
			return ptr;
		}
	}
	CFILE* fp = cfopen(name, "rb", cf_dir_type);
	if (fp == nullptr) {
		return nullptr;
	}
	auto* ptr = new anim;
	strcpy(ptr->name, name);
	const int length = cfilelength(fp);
	// The sizes come from signed 16-bit fields, so negative ones must be refused before they size
	// any buffer.
	bool ok = anim_read_header(ptr, fp, name) == 0 && ptr->width > 0 && ptr->height > 0 && ptr->total_frames > 0 &&
	          ptr->num_keys >= 0 && ptr->width <= BM_MAX_SIDE && ptr->height <= BM_MAX_SIDE;
	// 45 frames at 15 per second last 3 seconds; a zero rate leaves time at 0 instead of dividing
	// by it.
	if (ok && ptr->fps > 0) {
		ptr->time = static_cast<float>(ptr->total_frames) / static_cast<float>(ptr->fps);
	}
	if (ok && ptr->num_keys > 0) {
		ptr->keys = new key_frame[static_cast<size_t>(ptr->num_keys)];
		for (int i = 0; ok && i < ptr->num_keys; ++i) {
			ushort frame_num = 0;
			int offset = 0;
			ok = cfread(&frame_num, 2, 1, fp) == 1 && cfread(&offset, 4, 1, fp) == 1;
			ptr->keys[i].frame_num = frame_num;
			ptr->keys[i].offset = offset;
		}
	}
	// The packed size may not exceed the bytes left in the file after this field.
	if (ok) {
		ok = cfread(&ptr->data_size, 4, 1, fp) == 1 && ptr->data_size >= 0 &&
		     ptr->data_size <= length - cftell(fp);
	}
	if (!ok) {
		mprintf(("Ani file %s has a faulty header and cannot be loaded.\n", name));
		cfclose(fp);
		delete[] ptr->keys;
		delete ptr;
		return nullptr;
	}
	// Taken before fp is closed: the packed frames begin right after the size field. The second
	// handle stays open for streaming, and if it cannot be opened the frames are read into memory
	// instead.
	const int data_start = cftell(fp);
	ptr->cfile_ptr = cfopen(name, "rb", cf_dir_type);
	if (ptr->cfile_ptr != nullptr) {
		ptr->flags |= ANF_STREAMED;
		ptr->file_offset = data_start;
		ptr->file_end = data_start + ptr->data_size;
		ptr->data = nullptr;
		ptr->cache_file_offset = ptr->file_offset;
		ptr->cache = new ubyte[ANI_CACHE_SIZE + 2]();
		cfseek(ptr->cfile_ptr, ptr->file_offset, CF_SEEK_SET);
		cfread(ptr->cache, 1, ANI_CACHE_SIZE, ptr->cfile_ptr);
	} else {
		ptr->data = new ubyte[static_cast<size_t>(ptr->data_size) + 1]();
		cfread(ptr->data, 1, ptr->data_size, fp);
		ptr->file_offset = -1;
	}
	cfclose(fp);
	anim_set_palette(ptr);
	++ptr->ref_count;
	ptr->next = first_anim;
	first_anim = ptr;
	return ptr;
}

// ptr is looked up by address before it is used, so an anim not in the list is not dereferenced. A
// call that returns -1 has still dropped its reference.
int anim_free(anim* ptr)
{
	anim** link = &first_anim;
	while (*link != nullptr && *link != ptr) {
		link = &(*link)->next;
	}
	if (*link == nullptr) {
		return -2;
	}
	if (--ptr->ref_count > 0 || ptr->instance_count > 0) {
		return -1;
	}
	delete[] ptr->keys;
	if (ptr->flags & ANF_STREAMED) {
		cfclose(ptr->cfile_ptr);
		delete[] ptr->cache;
	} else {
		delete[] ptr->data;
	}
	*link = ptr->next;
	delete ptr;
	return 0;
}

anim_instance* init_anim_instance(anim* ptr, int bpp)
{
	if (ptr == nullptr) {
		Assertion(false, "Bad pointer in init_anim_instance(), please report to the TQX!");
		return nullptr;
	}
	if ((ptr->flags & ANF_STREAMED) && ptr->file_offset < 0) {
		Assertion(false, "Bad file offset of %d in init_anim_instance(), please report to the TQX!", ptr->file_offset);
		return nullptr;
	}
	if (!(ptr->flags & ANF_STREAMED) && ptr->data == nullptr) {
		Assertion(false, "Bad data in init_anim_instance(), please report to the TQX!");
		return nullptr;
	}
	++ptr->instance_count;
	auto* inst = new anim_instance;
	inst->frame_num = -1;
	inst->last_frame_num = -1;
	inst->parent = ptr;
	inst->data = ptr->data;
	inst->file_offset = ptr->file_offset;
	// Zeroed, so pixels the first frame skips read as 0. Later decoding must use the same bpp,
	// since it sets the buffer's size.
	inst->frame = new ubyte[static_cast<size_t>(ptr->width) * ptr->height * (bpp / 8) + 1]();
	return inst;
}

// Frees the frame buffer but not data, which belongs to the parent. The parent must still exist,
// as its instance count is lowered here.
void free_anim_instance(anim_instance* inst)
{
	if (inst->parent != nullptr) {
		--inst->parent->instance_count;
	}
	delete[] inst->frame;
	inst->parent = nullptr;
	inst->data = nullptr;
	inst->file_offset = -1;
	delete inst;
}

bool anim_instance_is_streamed(const anim_instance* ai)
{
	return (ai->parent->flags & ANF_STREAMED) != 0;
}

ubyte anim_instance_get_byte(anim_instance* ai, int offset)
{
	anim* parent = ai->parent;
	Assert(parent->cfile_ptr);
	Assert(parent->flags & ANF_STREAMED);
	const int absolute = ai->file_offset + offset;
	if (absolute < 0 || absolute >= parent->file_end) {
		// Past the frame data: a truncated file decodes as zeros instead of reading beyond it.
		return 0;
	}
	// The window is shared by the parent's instances, so a hit depends on the absolute position,
	// not on who filled it.
	const int in_cache = absolute - parent->cache_file_offset;
	if (in_cache >= 0 && in_cache < ANI_CACHE_SIZE) {
		return parent->cache[in_cache];
	}
	cfseek(parent->cfile_ptr, absolute, CF_SEEK_SET);
	// Cleared first, so a short read near the end of the file leaves zeros rather than bytes of
	// the old window.
	memset(parent->cache, 0, ANI_CACHE_SIZE);
	cfread(parent->cache, 1, ANI_CACHE_SIZE, parent->cfile_ptr);
	parent->cache_file_offset = absolute;
	return parent->cache[0];
}

// Writes one pixel and returns its size in bytes, or 0 for an unsupported depth. As an 8-bit mask,
// index 10 becomes 180.
int unpack_pixel(anim_instance* ai, ubyte* data, ubyte pix, bool aabitmap, int bpp)
{
	const int bytes = bpp / 8;
	// 8-bit output is always the alpha mask: colour frames are not made at 8 bits.
	if (bpp == 8) {
		*data = pix < 15 ? static_cast<ubyte>(pix * 18) : pix == 15 ? 18 : 255;
		return 1;
	}
	if (aabitmap) {
		if (bpp == 16) {
			const ushort value = pix;
			memcpy(data, &value, 2);
			return 2;
		}
		return 0;
	}
	const anim* a = ai->parent;
	ubyte r = a->palette[pix * 3], g = a->palette[pix * 3 + 1], b = a->palette[pix * 3 + 2];
	const bool transparent = r == a->xparent_r && g == a->xparent_g && b == a->xparent_b;
	switch (bpp) {
	case 16: {
		ubyte al = 1;
		if (transparent) {
			r = 0, g = 255, b = 0, al = 0;
		}
		bm_set_components(data, &r, &g, &b, &al);
		return 2;
	}
	case 24:
	case 32:
		// A transparent pixel is all zeros, which at 32 bits also makes its alpha 0.
		if (transparent) {
			memset(data, 0, static_cast<size_t>(bytes));
		} else {
			data[0] = b;
			data[1] = g;
			data[2] = r;
			if (bpp == 32) {
				data[3] = 255;
			}
		}
		return bytes;
	default:
		return 0;
	}
}

// Encodes the pixel once and copies it count times; data must have room for the whole run.
int unpack_pixel_count(anim_instance* ai, ubyte* data, ubyte pix, int count, bool aabitmap, int bpp)
{
	ubyte pixel[4] = {};
	const int bytes = unpack_pixel(ai, pixel, pix, aabitmap, bpp);
	for (int i = 0; i < count; ++i) {
		memcpy(data + i * bytes, pixel, static_cast<size_t>(bytes));
	}
	return bytes * count;
}

namespace {

// Shared by both decoders: next() yields the following packed byte, has_more() whether any remain.
template <typename Next, typename HasMore>
bool unpack(anim_instance* ai, Next next, HasMore has_more, ubyte* frame, int size, const ubyte* pal_translate,
            bool aabitmap, int bpp)
{
	const int bytes = bpp / 8;
	const ubyte method = next();
	if (method > 3) {
		return false;
	}
	// Methods 0 and 2 treat index 254 as "keep the previous frame's pixel"; 1 and 3 draw it.
	// Methods 0 and 1 mark runs with PACKER_CODE, 2 and 3 with the high bit.
	const bool skip_254 = method == 0 || method == 2;
	const bool escape_runs = method <= 1;
	int done = 0;
	auto emit = [&](ubyte index, int count) {
		// Cuts a run at the end of the frame: with 10 pixels left, a run of 30 writes 10.
		count = std::min(count, size - done);
		if (count <= 0) {
			return;
		}
		if (skip_254 && index == TRANSPARENT_INDEX) {
			frame += count * bytes;
		} else {
			const ubyte value = pal_translate != nullptr ? pal_translate[index] : index;
			frame += unpack_pixel_count(ai, frame, value, count, aabitmap, bpp);
		}
		done += count;
	};
	// Packed data that ends early still counts as success, and the remaining pixels keep their old
	// values.
	while (done < size && has_more()) {
		const ubyte b = next();
		if (escape_runs) {
			if (b != PACKER_CODE) {
				emit(b, 1);
				continue;
			}
			const ubyte count = next();
			// EE 05 07 gives six pixels of index 07. A count of 0 or 1 has no index byte after it
			// and stands for one or two pixels of PACKER_CODE itself.
			if (count > 1) {
				emit(next(), count + 1);
			} else {
				emit(PACKER_CODE, count + 1);
			}
		} else if (b & 0x80) {
			// 85 07 gives five pixels of index 07, so single pixels here can only use indices
			// below 128.
			emit(next(), b & 0x7F);
		} else {
			emit(b, 1);
		}
	}
	return true;
}

} // namespace

const ubyte* unpack_frame(anim_instance* ai, const ubyte* ptr, const ubyte* end, ubyte* frame, int size,
                          const ubyte* pal_translate, bool aabitmap, int bpp)
{
	// Yields 0 past the end, so a run cut off by the end of the data cannot read beyond it.
	auto next = [&]() -> ubyte { return ptr < end ? *ptr++ : 0; };
	auto has_more = [&]() { return ptr < end; };
	if (ptr >= end || !unpack(ai, next, has_more, frame, size, pal_translate, aabitmap, bpp)) {
		return nullptr;
	}
	return ptr;
}

// Returns the absolute file position of the next frame, or -1. The instance's own file_offset
// stays fixed during decoding because offset counts from it; the caller stores the result.
int unpack_frame_from_file(anim_instance* ai, ubyte* frame, int size, const ubyte* pal_translate, bool aabitmap,
                           int bpp)
{
	int offset = 0;
	auto next = [&]() -> ubyte { return anim_instance_get_byte(ai, offset++); };
	auto has_more = [&]() { return ai->file_offset + offset < ai->parent->file_end; };
	if (!has_more() || !unpack(ai, next, has_more, frame, size, pal_translate, aabitmap, bpp)) {
		return -1;
	}
	return ai->file_offset + offset;
}

ubyte* anim_get_next_raw_buffer(anim_instance* inst, int xlate_pal, bool aabitmap, int bpp)
{
	anim* parent = inst->parent;
	const bool streamed = anim_instance_is_streamed(inst);
	if ((streamed && inst->file_offset < 0) || (!streamed && inst->data == nullptr)) {
		return nullptr;
	}
	++inst->frame_num;
	// After the last frame the file position returns to the start but frame_num stays past the
	// end, so further calls return null until it is reset.
	if (inst->frame_num >= parent->total_frames) {
		inst->data = nullptr;
		inst->file_offset = parent->file_offset;
		return nullptr;
	}
	const int size = parent->width * parent->height;
	const ubyte* pal = xlate_pal ? parent->palette_translation : nullptr;
	if (streamed) {
		const int next = unpack_frame_from_file(inst, inst->frame, size, pal, aabitmap, bpp);
		if (next < 0) {
			return nullptr;
		}
		inst->file_offset = next;
	} else {
		const ubyte* next = unpack_frame(inst, inst->data, parent->data + parent->data_size, inst->frame, size, pal,
		                                 aabitmap, bpp);
		if (next == nullptr) {
			return nullptr;
		}
		inst->data = const_cast<ubyte*>(next);
	}
	return inst->frame;
}
