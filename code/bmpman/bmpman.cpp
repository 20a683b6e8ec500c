// Slot store, handles, queries and the pixel-memory primitives of the bitmap manager.

#include "bmpman/bmpman.h"

#include <array>
#include <memory>
#include <vector>

#include "bmpman/bm_internal.h"
#include "graphics/2d.h"

// Stores the bitmap slots in blocks and maps integer handles to them, with the block number above
// bit 15 and the slot index below. bm_init makes the first block, find_block_of adds more when no
// gap is large enough, and bm_close frees them all. The query functions read entries through
// bm_get_slot, which asserts on a bad handle, or check with bm_is_valid first. Pixel memory is
// entered by bm_update_memory_used and leaves through the bm_free_* functions, which keep
// bm_texture_ram in step with the data_size of the slots.
bool bm_inited = false;
// Goes up each time a slot's pixel data is cleared, so a changed signature shows that earlier
// pixels are gone.
uint Bm_next_signature = 0x1234;
size_t bm_texture_ram = 0;
int Bm_low_mem = 0;
int Bm_paging = 0;
int Bm_ignore_duplicates = 0;
int Bm_ignore_load_count = 0;
int ENVMAP = -1;
int IRRMAP = -1;

gr_bitmap_info::~gr_bitmap_info() = default;

namespace {
using bm_block = std::array<bitmap_slot, BM_BLOCK_SIZE>;
// Blocks are allocated one by one so that slot addresses stay put while the store grows.
std::vector<std::unique_ptr<bm_block>> bm_blocks;
} // namespace

namespace bm_internal {

size_t block_count()
{
	return bm_blocks.size();
}

// Neither argument is checked; block must be below block_count() and index below BM_BLOCK_SIZE.
bitmap_slot& slot_at(size_t block, size_t index)
{
	return (*bm_blocks[block])[index];
}

void reset_released_entry(bitmap_slot* slot)
{
	// Done while the entry still has its name and handle, which the next lines wipe.
	index_remove(slot);
	bitmap_entry& be = slot->entry;
	be = bitmap_entry{};
	// This type is what marks the slot as free for find_block_of.
	be.type = BM_TYPE_NONE;
	be.comp_type = BM_TYPE_NONE;
	be.dir_type = -1;
	strcpy_s(be.filename, "IVE_BEEN_RELEASED!");
	be.signature = 0xDEADBEEF;
	be.ref_count = -1;
	be.info.ani.first_frame = -1;
	// No real handle equals -1, so bm_is_valid now rejects the old one.
	be.handle = -1;
}

void clear_entry(bitmap_entry* be)
{
	*be = bitmap_entry{};
}

} // namespace bm_internal

using namespace bm_internal;

void allocate_new_block()
{
	const size_t block = bm_blocks.size();
	bm_blocks.push_back(std::make_unique<bm_block>());
	for (auto& slot : *bm_blocks[block]) {
		bitmap_entry& be = slot.entry;
		be = bitmap_entry{};
		be.type = BM_TYPE_NONE;
		be.comp_type = BM_TYPE_NONE;
		be.handle = -1;
		be.dir_type = -1;
		be.info.ani.eff.type = BM_TYPE_NONE;
		if (gr_screen.gf_bm_init) {
			gr_screen.gf_bm_init(&slot);
		}
		// The type is BM_TYPE_NONE, so no memory is freed and bm_texture_ram doesn't change; the
		// call clears the pixel fields and gives the slot its first signature. It comes after
		// gf_bm_init so that the renderer sets up a slot before being asked to free it.
		bm_free_data(&slot, false);
	}
}

void bm_init()
{
	Assertion(!bm_inited, "bmpman cannot be initialized more than once!");
	allocate_new_block();
	bm_inited = true;
	BM_SELECT_SCREEN_FORMAT();
}

void bm_close()
{
	if (!bm_inited) {
		return;
	}
	for (auto& block : bm_blocks) {
		for (auto& slot : *block) {
			// The renderer's hook receives the slot, so gr_info has to outlive this call.
			bm_free_data(&slot, false);
			delete slot.gr_info;
			slot.gr_info = nullptr;
		}
	}
	bm_blocks.clear();
	index_clear();
	clear_bm_lookup_cache();
	bm_texture_ram = 0;
	Bm_paging = 0;
	bm_inited = false;
}

// Block 2, index 5 gives 2 * 65536 + 5 = 131077. The index has to fit in 16 bits or it would spill
// into the block number.
int get_handle(int block, int index)
{
	Assertion(block >= 0, "Negative block values are not allowed!");
	Assertion(index >= 0, "Negative index values are not allowed!");
	return block << 16 | index;
}

// Undoes get_handle: 131077 splits into block 2 and index 5. The handle stored in the entry isn't
// compared, so an empty slot is returned as well; use bm_is_valid when the handle may be stale.
bitmap_slot* bm_get_slot(int handle, bool separate_ani_frames)
{
	Assertion(handle >= 0, "Invalid handle %d passed to bm_get_slot!", handle);
	const int block_index = handle >> 16;
	const int index = handle & 0xFFFF;
	Assertion(block_index >= 0 && block_index < (int)bm_blocks.size(),
	          "Bitmap handle %d has an invalid block number %d!", handle, block_index);
	Assertion(index >= 0 && index < (int)bm_blocks[block_index]->size(),
	          "Bitmap handle %d has an invalid block index %d!", handle, index);
	bitmap_slot* slot = &(*bm_blocks[block_index])[index];
	// With separate_ani_frames false, any frame leads to the animation's first slot. Passing true
	// in the inner call ends the recursion after one step.
	if (!separate_ani_frames && bm_is_anim(&slot->entry) && slot->entry.info.ani.first_frame != handle) {
		return bm_get_slot(slot->entry.info.ani.first_frame, true);
	}
	return slot;
}

bitmap_entry* bm_get_entry(int handle, bool separate_ani_frames)
{
	return &bm_get_slot(handle, separate_ani_frames)->entry;
}

// Finds n free neighbouring slots inside one block and returns the handle of the first. Nothing is
// reserved: until the caller sets a type on the slots, another call can return the same ones.
int find_block_of(int n, int start_block)
{
	Assertion(n < (int)BM_BLOCK_SIZE, "Can not allocate bitmap block with %d slots! Block size is only %zu!", n,
	          BM_BLOCK_SIZE);
	if (n < 1) {
		Int3();
		return -1;
	}
	size_t block = static_cast<size_t>(start_block);
	for (; block < bm_blocks.size(); ++block) {
		// Starts again for each block, since a run across two blocks would not have consecutive
		// handles.
		int run = 0;
		int first = -1;
		for (size_t i = 0; i < BM_BLOCK_SIZE; ++i) {
			if ((*bm_blocks[block])[i].entry.type != BM_TYPE_NONE) {
				run = 0;
				continue;
			}
			if (run == 0) {
				first = get_handle(static_cast<int>(block), static_cast<int>(i));
			}
			// With n = 3 and slots 1, 2, 4, 5 and 6 free, the used slot 3 resets the run at 2, and
			// the handle of slot 4 is returned.
			if (++run == n) {
				return first;
			}
		}
	}
	allocate_new_block();
	// block is now the index of the new, empty block, so the search succeeds there at once.
	return find_block_of(n, static_cast<int>(block));
}

bool bm_is_valid(int handle)
{
	if (!bm_inited || handle < 0) {
		return false;
	}
	const size_t block = static_cast<size_t>(handle >> 16);
	const size_t index = static_cast<size_t>(handle & 0xFFFF);
	if (block >= bm_blocks.size() || index >= BM_BLOCK_SIZE) {
		return false;
	}
	// Empty slots hold -1 and fail here. A handle is only a position, so once its slot is filled
	// again the same number is valid again, for a different bitmap.
	return (*bm_blocks[block])[index].entry.handle == handle;
}

bool bm_is_anim(const bitmap_entry* entry)
{
	return entry->type == BM_TYPE_ANI || entry->type == BM_TYPE_EFF ||
	       (entry->type == BM_TYPE_PNG && entry->info.ani.apng.is_apng);
}

// Any output pointer may be null. For an animation the result is the first frame's handle,
// whichever frame was asked about, so 203 in an animation starting at 200 returns 200.
int bm_get_info(int handle, int* w, int* h, uint* flags, int* nframes, int* fps)
{
	if (!bm_inited) {
		return -1;
	}
	// Drawing code asks about whatever handle it holds; a stale or unknown one answers nothing.
	if (!bm_is_valid(handle)) {
		if (w) {
			*w = 0;
		}
		if (h) {
			*h = 0;
		}
		if (flags) {
			*flags = 0;
		}
		if (nframes) {
			*nframes = 0;
		}
		if (fps) {
			*fps = 0;
		}
		return -1;
	}
	const bitmap_entry* be = bm_get_entry(handle);
	if (w) {
		*w = be->bm.w;
	}
	if (h) {
		*h = be->bm.h;
	}
	if (flags) {
		*flags = be->bm.flags;
	}
	if (bm_is_anim(be)) {
		if (nframes) {
			*nframes = be->info.ani.num_frames;
		}
		if (fps) {
			*fps = be->info.ani.fps;
		}
		return be->info.ani.first_frame;
	}
	if (nframes) {
		*nframes = 1;
	}
	if (fps) {
		*fps = 0;
	}
	return handle;
}

int bm_get_original_size(int handle, int* w, int* h)
{
	const int result = bm_get_info(handle, w, h);
	// The stored original size replaces the current one only where it is above zero; otherwise the
	// value from bm_get_info stands.
	if (result >= 0) {
		const bitmap_entry* be = bm_get_entry(handle);
		if (w && be->original_width > 0) {
			*w = be->original_width;
		}
		if (h && be->original_height > 0) {
			*h = be->original_height;
		}
	}
	return result;
}

int bm_get_depth(int handle, int* depth)
{
	// In this case *depth is left unwritten, unlike the failure at the end, which sets it to 0.
	if (!bm_inited) {
		return -1;
	}
	const bitmap_entry* be = bm_get_entry(handle);
	Assertion(be->handle == handle,
	          "Invalid bitmap handle %d passed to bm_get_info().\nThis might be due to an invalid animation somewhere "
	          "else.\n",
	          handle);
	if (be->type == BM_TYPE_3D && be->handle == handle) {
		*depth = be->bm.d;
		return handle;
	}
	*depth = 0;
	return -1;
}

int bm_get_num_mipmaps(int num)
{
	const int mips = bm_get_entry(num)->num_mipmaps;
	// The base image counts as a level, so the result is never 0.
	return mips == 0 ? 1 : mips;
}

BM_TYPE bm_get_type(int handle)
{
	Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
	return bm_get_entry(handle)->type;
}

// Returns a code for the format rather than a plain yes or no; callers that only want to know
// whether it is compressed compare it with 0.
int bm_is_compressed(int num)
{
	switch (bm_get_entry(num)->comp_type) {
	case BM_TYPE_DXT1:
		return 1;
	case BM_TYPE_DXT3:
		return 3;
	case BM_TYPE_DXT5:
		return 5;
	case BM_TYPE_BC7:
		return 7;
	case BM_TYPE_CUBEMAP_DXT1:
		return 11;
	case BM_TYPE_CUBEMAP_DXT3:
		return 13;
	case BM_TYPE_CUBEMAP_DXT5:
		return 15;
	case BM_TYPE_ETC2_RGB:
		return 100;
	case BM_TYPE_ETC2_RGBA_EAC:
		return 101;
	case BM_TYPE_ETC2_SRGB:
		return 102;
	case BM_TYPE_ETC2_SRGBA_EAC:
		return 103;
	case BM_TYPE_ETC2_RGBA1:
		return 104;
	case BM_TYPE_ETC2_SRGBA1:
		return 105;
	default:
		return 0;
	}
}

int bm_get_tcache_type(int num)
{
	return bm_is_compressed(num) != 0 ? 4 : 1;
}

bool bm_is_cubemap(int handle)
{
	const BM_TYPE c = bm_get_entry(handle)->comp_type;
	// BM_TYPE_CUBEMAP_DDS counts as a cubemap here, although bm_is_compressed returns 0 for it.
	return c == BM_TYPE_CUBEMAP_DDS || c == BM_TYPE_CUBEMAP_DXT1 || c == BM_TYPE_CUBEMAP_DXT3 ||
	       c == BM_TYPE_CUBEMAP_DXT5;
}

int bm_is_render_target(int bitmap_id)
{
	const BM_TYPE type = bm_get_entry(bitmap_id)->type;
	// Gives back the type itself, so callers can tell static from dynamic targets.
	return type == BM_TYPE_RENDER_TARGET_STATIC || type == BM_TYPE_RENDER_TARGET_DYNAMIC ? type : 0;
}

bool bm_is_texture_array(int handle)
{
	const bitmap_entry* be = bm_get_entry(handle);
	// A single bitmap counts as an array of one, which lets bm_get_base_frame treat both cases
	// alike.
	return bm_is_anim(be) ? be->info.ani.is_array : true;
}

// Take handle 203 in a 10-frame animation starting at 200. If the animation is an array, the
// result is 200 with num_frames 10; if not, each frame stands alone and the result is 203 with
// num_frames 1.
int bm_get_base_frame(int handle, int* num_frames)
{
	if (handle == -1) {
		if (num_frames) {
			*num_frames = 0;
		}
		return -1;
	}
	const int first = bm_get_info(handle, nullptr, nullptr, nullptr, num_frames);
	if (first < 0) {
		return -1;
	}
	if (bm_is_texture_array(first)) {
		return first;
	}
	if (num_frames) {
		*num_frames = 1;
	}
	return handle;
}

int bm_get_array_index(int handle)
{
	// Frame 203 of an array starting at 200 gives 3; a frame that stands alone gives 0.
	return handle - bm_get_base_frame(handle, nullptr);
}

// The pointer leads into the entry itself, so its text changes when the slot is released or
// reused; copy it to keep it.
const char* bm_get_filename(int handle)
{
	return bm_is_valid(handle) ? bm_get_entry(handle)->filename : "";
}

void bm_get_filename(int bitmapnum, char* filename)
{
	if (!bm_is_valid(bitmapnum)) {
		filename[0] = '\0';
		return;
	}
	// strncpy pads short names with zeros up to the limit, so the buffer needs NAME_LENGTH bytes
	// even for a short name. It adds no terminator to a name that fills the limit, hence the next
	// line.
	strncpy(filename, bm_get_entry(bitmapnum)->filename, NAME_LENGTH - 1);
	filename[NAME_LENGTH - 1] = '\0';
}

const char* bm_get_image_filename(int handle)
{
	const bitmap_entry* be = bm_get_entry(handle);
	return be->type == BM_TYPE_EFF ? be->info.ani.eff.filename : be->filename;
}

bool bm_has_alpha_channel(int handle)
{
	if (!bm_is_valid(handle)) {
		return false;
	}
	const bitmap_entry* be = bm_get_entry(handle);
	return be->type != BM_TYPE_PCX && be->bm.true_bpp == 32;
}

int bmpman_count_bitmaps()
{
	if (!bm_inited) {
		return -1;
	}
	int count = 0;
	for (const auto& block : bm_blocks) {
		for (const auto& slot : *block) {
			if (slot.entry.type != BM_TYPE_NONE) {
				++count;
			}
		}
	}
	return count;
}

// Counts all slots in the store, used ones included, not just the free ones.
int bmpman_count_available_slots()
{
	return bm_inited ? static_cast<int>(BM_BLOCK_SIZE * bm_blocks.size()) : -1;
}

void bm_free_data(bitmap_slot* slot, bool release)
{
	if (gr_screen.gf_bm_free_data) {
		// Runs first, while the entry still has its data pointer, size and flags.
		gr_screen.gf_bm_free_data(slot, release);
	}
	bm_free_pixel_data(slot);
}

void bm_free_pixel_data(bitmap_slot* slot)
{
	bitmap_entry& be = slot->entry;
	bitmap& bmp = be.bm;
	if (be.type != BM_TYPE_NONE) {
		bm_texture_ram -= be.data_size;
		// User and 3D pixels are taken off the total above but not freed; only the pointer to them
		// is dropped below.
		if (be.type != BM_TYPE_USER && be.type != BM_TYPE_3D && bmp.data != 0) {
			vm_free(reinterpret_cast<void*>(bmp.data));
			// The bitmap keeps its slot after an unload, so it is left with one load, which the
			// next unload or release takes to 0.
			be.load_count = 1;
		}
	}
	bmp.flags = 0;
	bmp.bpp = 0;
	bmp.data = 0;
	bmp.palette = nullptr;
	be.data_size = 0;
	// Changes even when there were no pixels to free.
	be.signature = Bm_next_signature++;
}

void bm_free_data_fast(int handle)
{
	bitmap_entry* be = bm_get_entry(handle);
	if (be->type == BM_TYPE_NONE) {
		return;
	}
	bm_texture_ram -= be->data_size;
	be->data_size = 0;
	if (be->bm.data != 0) {
		if (be->type != BM_TYPE_USER && be->type != BM_TYPE_3D) {
			vm_free(reinterpret_cast<void*>(be->bm.data));
		}
		be->bm.data = 0;
	}
}

void bm_update_memory_used(int n, size_t size)
{
	bitmap_entry* be = bm_get_entry(n);
	// Old pixels must be freed first, so that data_size is exactly what a later free subtracts:
	// 131072 bytes added here are the same 131072 taken off then.
	Assert(be->data_size == 0);
	be->data_size += size;
	bm_texture_ram += size;
}
