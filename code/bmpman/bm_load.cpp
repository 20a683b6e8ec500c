// Registering still images and animations by name: header reads only, pixels come at the first lock.

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <set>
#include <vector>

#include "anim/packunpack.h"
#include "bmpman/bm_internal.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "ddsutils/ddsutils.h"
#include "globalincs/systemvars.h"
#include "jpgutils/jpgutils.h"
#include "ktxutils/ktxutils.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "pcxutils/pcxutils.h"
#include "pngutils/apng.h"
#include "pngutils/pngutils.h"
#include "tgautils/tgautils.h"
#include "utils/checks.h"

using namespace bm_internal;

namespace {

// Turns a bitmap name into a handle by finding the file, reading its header and filling one slot
// for a still image or a run of consecutive slots for an animation. A load first asks the name
// index for an entry with the same base name, folder and kind, and on a hit only raises its load
// count. On a miss it searches by extension, validates the header, fills the slots and indexes
// them last, because the index key is built from the filled entry. Reloading, frame timing and
// name validation work on the same entries.
const char* bm_ext_list[] = {".dds", ".tga", ".png", ".jpg", ".pcx", ".ktx"};
// Runs parallel to bm_ext_list: the extension index from the file search picks the type, so index
// 2 is both .png and BM_TYPE_PNG. A new format needs an entry at the same position in both lists
// and a higher BM_NUM_TYPES.
const BM_TYPE bm_type_list[] = {BM_TYPE_DDS, BM_TYPE_TGA, BM_TYPE_PNG, BM_TYPE_JPG, BM_TYPE_PCX, BM_TYPE_KTX};
constexpr int BM_NUM_TYPES = 6;
const char* bm_ani_ext_list[] = {".eff", ".ani", ".png"};
// PNG is in both the still and the animation lists, so the caller's choice of load function
// decides how a .png file is read.
const BM_TYPE bm_ani_type_list[] = {BM_TYPE_EFF, BM_TYPE_ANI, BM_TYPE_PNG};
constexpr int BM_ANI_NUM_TYPES = 3;

// ---- Name index for the duplicate search --------------------------------------------------------

std::string index_key(const char* name, int dir_type, bool animated)
{
	// Cutting at the last dot puts the frames of one animation under one key: "boom.ani",
	// "boom.ani[3]" and "boom.png_0003" all reduce to "boom".
	const char* dot = strrchr(name, '.');
	const size_t len = dot != nullptr ? static_cast<size_t>(dot - name) : strlen(name);
	std::string key(name, len);
	for (auto& c : key) {
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	}
	// The separator keeps the name apart from the folder number; without it "a1" in folder 2 and
	// "a" in folder 12 would share a key. A still "Ship.dds" in folder 5 becomes "ship", the
	// separator, then "5s".
	key += '\x01';
	key += std::to_string(dir_type);
	key += animated ? "a" : "s";
	return key;
}

std::unordered_map<std::string, std::set<int>>& name_index()
{
	// Built on first use, so it does not depend on the initialization order of globals. The sets
	// are ordered, which lets index_find take the lowest handle from the front.
	static std::unordered_map<std::string, std::set<int>> index;
	return index;
}

void require_init()
{
	Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
}

bool bm_load_sub_fast(const char* real_filename, int* handle, int dir_type, bool animated_type)
{
	// With duplicates ignored, the caller goes on to fill a new slot even if the name is already
	// registered.
	if (Bm_ignore_duplicates) {
		return false;
	}
	const int found = index_find(real_filename, dir_type, animated_type);
	if (found < 0) {
		return false;
	}
	bitmap_entry* be = bm_get_entry(found);
	// The hit counts as another load of the same slot, so it needs its own release. For an
	// animation only the first frame's count goes up, because the index returns the lowest handle.
	++be->load_count;
	*handle = found;
	return true;
}

int bm_load_sub_slow(const char* real_filename, int num_ext, const char** ext_list, CFILE** img_cfp, int dir_type)
{
	// Searches by base name and returns the position in ext_list of the extension found. On
	// success the open file belongs to the caller, which must close it on each path; -1 means that
	// nothing was opened.
	const CFileLocationExt res = cf_find_file_location_ext(real_filename, num_ext, ext_list, dir_type);
	if (!res.found) {
		return -1;
	}
	*img_cfp = _cfopen_special(LOCATION, res, "rb", dir_type);
	if (*img_cfp == nullptr) {
		Warning(LOCATION, "Could not open file %s!", real_filename);
		return -1;
	}
	return res.extension_index;
}

BM_TYPE dds_kind_to_type(int kind, const char* filename, bool* ok)
{
	*ok = true;
	switch (kind) {
	case DDS_UNCOMPRESSED:
		return BM_TYPE_DDS;
	case DDS_DXT1:
		return BM_TYPE_DXT1;
	case DDS_DXT3:
		return BM_TYPE_DXT3;
	case DDS_DXT5:
		return BM_TYPE_DXT5;
	case DDS_BC7:
		return BM_TYPE_BC7;
	case DDS_CUBEMAP_UNCOMPRESSED:
		return BM_TYPE_CUBEMAP_DDS;
	case DDS_CUBEMAP_DXT1:
		return BM_TYPE_CUBEMAP_DXT1;
	case DDS_CUBEMAP_DXT3:
		return BM_TYPE_CUBEMAP_DXT3;
	case DDS_CUBEMAP_DXT5:
		return BM_TYPE_CUBEMAP_DXT5;
	case DDS_ETC2_RGBA_EAC:
		return BM_TYPE_ETC2_RGBA_EAC;
	case DDS_ETC2_RGB:
		return BM_TYPE_ETC2_RGB;
	// The separate ok flag carries the failure, so bm_load_info can turn an unknown compression
	// kind into -1 if Error returns.
	default:
		*ok = false;
		Error(LOCATION, "Bad DDS file compression! Not using DXT1,3,5: %s", filename);
		return BM_TYPE_NONE;
	}
}

// Reads a header through its reader; 0 or -1. Outputs the reader does not set keep their values.
int bm_load_info(BM_TYPE type, const char* filename, CFILE* img_cfp, int* w, int* h, int* bpp, BM_TYPE* c_type,
                 int* mm_lvl, size_t* size, int* original_width, int* original_height)
{
	// Only the DDS and KTX readers are given c_type, mm_lvl and size. For the other formats these
	// keep the caller's zeros, and the caller then works out the size from width, height and
	// depth.
	switch (type) {
	case BM_TYPE_DDS: {
		int kind = DDS_DXT_INVALID;
		const int code =
			dds_read_header(filename, img_cfp, w, h, bpp, &kind, mm_lvl, size, original_width, original_height);
		if (code != DDS_ERROR_NONE) {
			mprintf(("DDS ERROR: Couldn't open '%s' -- %s\n", filename, dds_error_string(code)));
			return -1;
		}
		bool ok = false;
		*c_type = dds_kind_to_type(kind, filename, &ok);
		return ok ? 0 : -1;
	}
	case BM_TYPE_KTX:
		if (ktx1_read_header(filename, img_cfp, w, h, bpp, c_type, mm_lvl, size) != 0) {
			mprintf(("ktx: could not open '%s'\n", filename));
			return -1;
		}
		return 0;
	case BM_TYPE_TGA:
		if (targa_read_header(filename, img_cfp, w, h, bpp, nullptr) != TARGA_ERROR_NONE) {
			mprintf(("tga: Couldn't open '%s'\n", filename));
			return -1;
		}
		return 0;
	case BM_TYPE_PNG:
		if (png_read_header(filename, img_cfp, w, h, bpp, nullptr) != PNG_ERROR_NONE) {
			mprintf(("png: Couldn't open '%s'\n", filename));
			return -1;
		}
		return 0;
	case BM_TYPE_JPG:
		if (jpeg_read_header(filename, img_cfp, w, h, bpp, nullptr) != JPEG_ERROR_NONE) {
			mprintf(("jpg: Couldn't open '%s'\n", filename));
			return -1;
		}
		return 0;
	case BM_TYPE_PCX:
		if (pcx_read_header(filename, img_cfp, w, h, bpp, nullptr) != PCX_ERROR_NONE) {
			mprintf(("pcx: Couldn't open '%s'\n", filename));
			return -1;
		}
		return 0;
	default:
		Error(LOCATION, "Unknown file type %d specified! This is probably a coding error.", static_cast<int>(type));
		return -1;
	}
}

// Sizes beyond the cap would overflow the 16-bit lock record and the buffers sized from it.
bool size_acceptable(const char* filename, int w, int h)
{
	if (w <= 0 || h <= 0 || w > BM_MAX_SIDE || h > BM_MAX_SIDE) {
		mprintf(("BMPMAN: '%s' has an unsupported size of %dx%d (sides 1 to %d)\n", filename, w, h, BM_MAX_SIDE));
		return false;
	}
	return true;
}

// Names come from tables, missions and network transfers: only plain file names are looked up.
bool plain_name(const char* name)
{
	if (strpbrk(name, "/\\:") != nullptr) {
		mprintf(("BMPMAN: refusing '%s': bitmap names may not contain a path\n", name));
		return false;
	}
	return true;
}

void copy_name(char* dest, const char* src)
{
	// Longer names are cut to NAME_LENGTH - 1 characters without any report, and the result is
	// always terminated.
	const size_t len = std::min(strlen(src), static_cast<size_t>(NAME_LENGTH - 1));
	memcpy(dest, src, len);
	dest[len] = '\0';
}

// The base name a load looks up: an extension the caller passed is cut (and noted in the log), a
// standalone server loads its one placeholder image instead, and a name with no room left for an
// extension is refused with a warning.
bool load_base_name(const char* real_filename, char (&filename)[NAME_LENGTH], const char* caller,
                    bool cut_at_first_dot, const char* standalone_name, int& dir_type)
{
	copy_name(filename, real_filename);
	// For "a.b.tga" the last dot leaves "a.b" while the first dot leaves "a"; still images use the
	// former and animations the latter.
	if (char* dot = cut_at_first_dot ? strchr(filename, '.') : strrchr(filename, '.'); dot != nullptr) {
		mprintf(("Someone passed an extension to %s for file '%s'\n", caller, real_filename));
		*dot = '\0';
	}
	// This replaces both the name and the folder, and dir_type is a reference, so the caller's
	// later index lookup and file search use the interface folder too.
	if (Is_standalone) {
		strcpy_s(filename, standalone_name);
		dir_type = CF_TYPE_INTERFACE;
	}
	if (strlen(filename) > static_cast<size_t>(BM_MAX_BASE_NAME)) {
		Warning(LOCATION,
		        "Passed filename, '%s', is too long to support an extension!!\n\nMaximum length, minus the "
		        "extension, is %i characters.\n",
		        filename, BM_MAX_BASE_NAME);
		return false;
	}
	return true;
}

} // namespace

// ---- Index ------------------------------------------------------------------------------------

namespace bm_internal {

void index_add(const bitmap_slot* slot)
{
	const bitmap_entry& be = slot->entry;
	// Unused slots are skipped. Name, folder, type and handle must be final by now, since a later
	// change would leave the slot filed under a key that index_remove can't rebuild.
	if (be.type == BM_TYPE_NONE || be.handle < 0) {
		return;
	}
	name_index()[index_key(be.filename, be.dir_type, bm_is_anim(&be))].insert(be.handle);
}

void index_remove(const bitmap_slot* slot)
{
	const bitmap_entry& be = slot->entry;
	if (be.type == BM_TYPE_NONE || be.handle < 0) {
		return;
	}
	auto& index = name_index();
	// The key is rebuilt from the entry's present fields, so removal has to come before any change
	// to its name, folder or type.
	const auto it = index.find(index_key(be.filename, be.dir_type, bm_is_anim(&be)));
	if (it == index.end()) {
		return;
	}
	it->second.erase(be.handle);
	// Dropping an emptied set keeps names that are no longer loaded from piling up in the index.
	if (it->second.empty()) {
		index.erase(it);
	}
}

void index_clear()
{
	name_index().clear();
}

int index_find(const char* name, int dir_type, bool animated)
{
	const auto& index = name_index();
	const auto it = index.find(index_key(name, dir_type, animated));
	// The set is sorted, so its first element is the lowest handle, which for an animation is its
	// first frame.
	return it == index.end() || it->second.empty() ? -1 : *it->second.begin();
}

} // namespace bm_internal

// ---- Still images ------------------------------------------------------------------------------

int bm_load(const char* real_filename, int dir_type)
{
	if (real_filename == nullptr || real_filename[0] == '\0') {
		return -1;
	}
	require_init();
	if (!plain_name(real_filename)) {
		return -1;
	}

	char filename[NAME_LENGTH];
	if (!load_base_name(real_filename, filename, "bm_load", false, "right_bracket", dir_type)) {
		return -1;
	}

	int handle = -1;
	// Checked before any file is touched, so loading a registered name again costs one index
	// lookup.
	if (bm_load_sub_fast(filename, &handle, dir_type, false)) {
		return handle;
	}

	CFILE* img_cfp = nullptr;
	const int ext_index = bm_load_sub_slow(filename, BM_NUM_TYPES, bm_ext_list, &img_cfp, dir_type);
	if (ext_index < 0) {
		return -1;
	}
	strcat_s(filename, bm_ext_list[ext_index]);
	const BM_TYPE type = bm_type_list[ext_index];

	// The slot is chosen here but not written until the header has been accepted. A failure in
	// between only has to close the file, and the slot stays unused.
	const int n = find_block_of(1);
	if (n < 0) {
		cfclose(img_cfp);
		return -1;
	}

	int w = 0, h = 0, bpp = 0, mm_lvl = 0, orig_w = 0, orig_h = 0;
	BM_TYPE c_type = BM_TYPE_NONE;
	size_t size = 0;
	if (bm_load_info(type, filename, img_cfp, &w, &h, &bpp, &c_type, &mm_lvl, &size, &orig_w, &orig_h) != 0 ||
	    !size_acceptable(filename, w, h)) {
		cfclose(img_cfp);
		return -1;
	}
	// Readers that report no size get the uncompressed one: 64 x 32 at 24 bits is 64 * 32 * 3 =
	// 6144 bytes.
	if (size == 0 && w != 0 && h != 0 && bpp != 0) {
		size = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bpp / 8);
	}

	bitmap_slot* slot = bm_get_slot(n);
	bitmap_entry* be = &slot->entry;
	clear_entry(be);
	strcpy_s(be->filename, filename);
	be->type = type;
	be->comp_type = c_type;
	// Each fill of a slot takes a new signature, so a slot that is reused under the same handle
	// can be told from its earlier contents.
	be->signature = Bm_next_signature++;
	be->original_width = orig_w;
	be->original_height = orig_h;
	be->bm.w = static_cast<short>(w);
	be->bm.rowsize = static_cast<short>(w);
	be->bm.h = static_cast<short>(h);
	be->bm.true_bpp = bpp & 0xFF;
	be->num_mipmaps = mm_lvl;
	be->mem_taken = size;
	be->dir_type = dir_type;
	be->handle = n;
	be->load_count = 1;
	// Comes after the fields are filled, because the key is made from the name, folder and type,
	// and an entry with type none or a negative handle is not indexed.
	index_add(slot);

	cfclose(img_cfp);
	return n;
}

int bm_load(const TQX_string& filename, int dir_type)
{
	return bm_load(filename.c_str(), dir_type);
}

int bm_load_duplicate(const char* filename)
{
	// The old value is put back rather than 0, so a caller that had already switched duplicates
	// off keeps its setting.
	const int saved = Bm_ignore_duplicates;
	Bm_ignore_duplicates = 1;
	const int handle = bm_load(filename, -1);
	Bm_ignore_duplicates = saved;
	return handle;
}

// ---- EFF frame lists ---------------------------------------------------------------------------

bool bm_load_and_parse_eff(const char* filename, int dir_type, int* nframes, int* nfps, int* key, BM_TYPE* type)
{
	// The two optional entries keep these values when the file leaves them out: 30 frames per
	// second and keyframe 0.
	int frames = 0, fps = 30, keyframe = 0;
	char ext[8] = "";

	size_t file_len = 0;
	if (CFILE* probe = cfopen(filename, "rb", dir_type); probe != nullptr) {
		file_len = static_cast<size_t>(cfilelength(probe));
		cfclose(probe);
	}
	// The buffers are sized from the file length: 700 bytes give 700 + 100 + 16 = 816 for the raw
	// text. Outside Unicode mode the processed text gets twice that, 1632.
	const size_t raw_len = file_len + file_len / 7 + 16;
	std::vector<char> raw(raw_len);
	std::vector<char> processed(Unicode_text_mode ? raw_len : raw_len * 2);

	// A load can happen while another table is being parsed, so that parser state is set aside
	// here. Both the normal path and the exception path must restore it, or the outer parse could
	// not continue.
	pause_parse();
	try {
		read_file_text(filename, dir_type, processed.data(), raw.data());
		reset_parse(processed.data());
		required_string("$Type:");
		stuff_string(ext, STRING_TYPE_NAME, sizeof(ext));
		required_string("$Frames:");
		stuff_int(&frames);
		if (optional_string("$FPS:")) {
			stuff_int(&fps);
		}
		if (optional_string("$Keyframe:")) {
			stuff_int(&keyframe);
		}
	} catch (const parse::ParseException& e) {
		mprintf(("BMPMAN: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
		unpause_parse();
		return false;
	}
	unpause_parse();

	BM_TYPE c_type = BM_TYPE_NONE;
	for (int i = 0; i < BM_NUM_TYPES; ++i) {
		// Adding 1 skips the dot, so "dds" from the file matches ".dds". The comparison ignores
		// case.
		if (!stricmp(ext, bm_ext_list[i] + 1)) {
			c_type = bm_type_list[i];
		}
	}
	if (c_type == BM_TYPE_NONE) {
		mprintf(("BMPMAN: Unknown file type in EFF parse!\n"));
		return false;
	}
	if (frames <= 0) {
		mprintf(("BMPMAN: EFF parse ERROR!\n"));
		return false;
	}
	// Outputs are written only once everything has been checked, so a failed parse leaves the
	// caller's values alone. Any of these pointers may be null.
	if (type) {
		*type = c_type;
	}
	if (nframes) {
		*nframes = frames;
	}
	if (nfps) {
		*nfps = fps;
	}
	if (key) {
		*key = keyframe;
	}
	return true;
}

// ---- Animations --------------------------------------------------------------------------------

namespace {

// The zero defaults matter: a reader that doesn't report a field leaves it at zero, and a zero
// size is what triggers the computed size.
struct frame_header {
	int w = 0, h = 0, bpp = 0, mm_lvl = 0, orig_w = 0, orig_h = 0;
	BM_TYPE c_type = BM_TYPE_NONE;
	size_t size = 0;
};

} // namespace

int bm_load_animation(const char* real_filename, int* nframes, int* fps, int* keyframe, float* total_time,
                      bool can_drop_frames, int dir_type, bool rethrow_exceptions)
{
	require_init();
	// Outputs are cleared before the first return, so a failed load reports zero frames and zero
	// time rather than whatever the caller had there. Each pointer may be null.
	if (nframes) {
		*nframes = 0;
	}
	if (fps) {
		*fps = 0;
	}
	if (keyframe) {
		*keyframe = 0;
	}
	if (total_time) {
		*total_time = 0.0f;
	}
	if (real_filename == nullptr || real_filename[0] == '\0' || !plain_name(real_filename)) {
		return -1;
	}

	char filename[NAME_LENGTH];
	if (!load_base_name(real_filename, filename, "bm_load_animation", true, "cursorweb", dir_type)) {
		return -1;
	}
	char clean_name[NAME_LENGTH];
	// Keeps the name without extension, since an EFF builds its frame file names from it after
	// ".eff" has been appended to filename.
	strcpy_s(clean_name, filename);

	int found = -1;
	// A registered animation answers from its first entry without opening the file. The numbers
	// are those stored at the first load, including any reduction for low memory.
	if (bm_load_sub_fast(filename, &found, dir_type, true)) {
		const bitmap_entry* be = bm_get_entry(found);
		if (nframes) {
			*nframes = be->info.ani.num_frames;
		}
		if (fps) {
			*fps = be->info.ani.fps;
		}
		if (keyframe) {
			*keyframe = be->info.ani.keyframe;
		}
		if (total_time) {
			*total_time = be->info.ani.total_time;
		}
		return found;
	}

	CFILE* img_cfp = nullptr;
	const int ext_index = bm_load_sub_slow(filename, BM_ANI_NUM_TYPES, bm_ani_ext_list, &img_cfp, dir_type);
	if (ext_index < 0) {
		return -1;
	}
	strcat_s(filename, bm_ani_ext_list[ext_index]);
	const BM_TYPE type = bm_ani_type_list[ext_index];

	auto too_long_for_frames = [&]() {
		// The name has its extension by now, so four characters of the limit are already used.
		if (strlen(filename) > static_cast<size_t>(BM_MAX_BASE_NAME)) {
			Warning(LOCATION,
			        "Passed filename, '%s', is too long to support an extension and frames!!\n\nMaximum length for "
			        "an ANI/EFF/APNG, minus the extension, is %i characters.\n",
			        filename, BM_MAX_BASE_NAME - 5);
			return true;
		}
		return false;
	};
	// For a PNG the length check waits until the APNG reader has accepted the file. bm_load_either
	// tries the animation path first, and a long name should not warn here when that reader turns
	// the file down.
	if (type != BM_TYPE_PNG && too_long_for_frames()) {
		cfclose(img_cfp);
		return -1;
	}

	int anim_frames = 0;
	int anim_fps = 0;
	int key = 0;
	float anim_total_time = 0.0f;
	int anim_width = 0, anim_height = 0, bpp = 0;
	size_t frame_size = 0;
	BM_TYPE eff_type = BM_TYPE_NONE;
	bool reduced = false;

	if (type == BM_TYPE_EFF) {
		// An EFF is only a text list. It gives the frame count, the rate and the image type; sizes
		// come later from each frame's own header.
		if (!bm_load_and_parse_eff(filename, dir_type, &anim_frames, &anim_fps, &key, &eff_type)) {
			mprintf(("BMPMAN: Error reading EFF\n"));
			cfclose(img_cfp);
			return -1;
		}
		nprintf(("BmpMan", "BMPMAN: Found EFF (%s) with %d frames at %d fps.\n", filename, anim_frames, anim_fps));
		// The rate is a divisor just below. The file is closed before Error is called, so it is
		// not left open if that call doesn't return.
		if (anim_fps == 0) {
			cfclose(img_cfp);
			Error(LOCATION, "animation (%s) has invalid fps of 0, fix this!", filename);
			return -1;
		}
		anim_total_time = static_cast<float>(anim_frames) / static_cast<float>(anim_fps);
	} else if (type == BM_TYPE_ANI) {
		anim the_anim;
		if (anim_read_header(&the_anim, img_cfp, real_filename) != 0 || the_anim.width <= 0 ||
		    the_anim.height <= 0 || the_anim.total_frames <= 0) {
			cfclose(img_cfp);
			Warning(LOCATION, "Ani file %s has a faulty header and cannot be loaded.", real_filename);
			return -1;
		}
		anim_frames = the_anim.total_frames;
		anim_fps = the_anim.fps;
		if (anim_fps == 0) {
			cfclose(img_cfp);
			Error(LOCATION, "animation (%s) has invalid fps of 0, fix this!", filename);
			return -1;
		}
		anim_total_time = static_cast<float>(anim_frames) / static_cast<float>(anim_fps);
		anim_width = the_anim.width;
		anim_height = the_anim.height;
		bpp = 8;
		if (the_anim.num_keys == 2) {
			int best = 0;
			for (int k = 0; k < 2; ++k) {
				// The cast through ushort keeps frame numbers above 32767 positive. Key records
				// for frames 0 and 12 give keyframe 12.
				const int frame_num = static_cast<ushort>(cfread_short(img_cfp));
				// The value is not used, but it has to be read to reach the next key record.
				cfread_int(img_cfp);
				best = std::max(best, frame_num);
			}
			key = best;
		}
		frame_size = static_cast<size_t>(anim_width) * static_cast<size_t>(anim_height);
	} else {
		nprintf(("apng", "Loading apng: %s\n", filename));
		try {
			apng::apng_ani the_apng(filename, true);
			anim_frames = static_cast<int>(the_apng.nframes);
			anim_total_time = the_apng.anim_time;
			// The rate is rounded down, so 10 frames in 0.75 seconds give 13. It is for the
			// caller's information: bm_get_anim_frame times an APNG by its frame delays.
			anim_fps = anim_total_time > 0.0f ? static_cast<int>(anim_frames / anim_total_time) : 0;
			anim_width = static_cast<int>(the_apng.w);
			anim_height = static_cast<int>(the_apng.h);
			bpp = the_apng.bpp;
			frame_size = the_apng.imgsize();
		} catch (const apng::ApngException& e) {
			cfclose(img_cfp);
			// The file is closed first, since rethrowing leaves the function without reaching the
			// close at its end.
			if (rethrow_exceptions) {
				throw;
			}
			nprintf(("apng", "Failed to load apng: %s\n", e.what()));
			return -1;
		}
		if (too_long_for_frames()) {
			cfclose(img_cfp);
			return -1;
		}
	}

	if (type == BM_TYPE_ANI && can_drop_frames) {
		if (Bm_low_mem == 1) {
			reduced = true;
			// Mode 1 keeps every second frame at half the rate: 15 frames at 15 fps become 8 at 7.
			// The lock code notices the smaller count and skips frames to match.
			anim_frames = (anim_frames + 1) / 2;
			anim_fps /= 2;
		} else if (Bm_low_mem == 2) {
			anim_frames = 1;
		}
	}
	// All frames must sit side by side in one block, so a count equal to the block size is refused
	// as well as a larger one.
	if (anim_frames >= static_cast<int>(BM_BLOCK_SIZE)) {
		mprintf(("BMPMAN: '%s' has %d frames, more than one bitmap block holds\n", filename, anim_frames));
		cfclose(img_cfp);
		return -1;
	}
	if (type != BM_TYPE_EFF && !size_acceptable(filename, anim_width, anim_height)) {
		cfclose(img_cfp);
		return -1;
	}

	// Frame i lives at handle n + i. Timing, locking and marking frames as used all rely on the
	// run being unbroken.
	const int n = find_block_of(anim_frames);
	if (n < 0) {
		cfclose(img_cfp);
		return -1;
	}

	bool is_array = true;
	int made = anim_frames;
	frame_header first_frame;
	for (int i = 0; i < anim_frames; ++i) {
		bitmap_slot* slot = bm_get_slot(n + i);
		bitmap_entry* be = &slot->entry;
		clear_entry(be);

		frame_header fh;
		fh.w = anim_width;
		fh.h = anim_height;
		fh.bpp = bpp;
		fh.size = frame_size;
		if (type == BM_TYPE_EFF) {
			be->info.ani.eff.type = eff_type;
			char frame_file[64];
			// For the base name "boom", frame 3 becomes "boom_0003". The extension is left out
			// because eff_type already says which reader to use.
			snprintf(frame_file, sizeof(frame_file), "%s_%.4d", clean_name, i);
			copy_name(be->info.ani.eff.filename, frame_file);
			fh = frame_header{};
			// A null file is passed because the open one is the .eff text, not this frame's image;
			// the reader gets only the name.
			if (bm_load_info(eff_type, be->info.ani.eff.filename, nullptr, &fh.w, &fh.h, &fh.bpp, &fh.c_type,
			                 &fh.mm_lvl, &fh.size, &fh.orig_w, &fh.orig_h) != 0 ||
			    !size_acceptable(be->info.ani.eff.filename, fh.w, fh.h)) {
				clear_entry(be);
				be->handle = -1;
				be->info.ani.eff.type = BM_TYPE_NONE;
				// Without a first frame there is no animation, so the load fails. A gap further on
				// ends the animation there and keeps the frames before it.
				if (i == 0) {
					Warning(LOCATION, "EFF: No frame images were found.  EFF, %s, is invalid.\n", filename);
					cfclose(img_cfp);
					return -1;
				}
				Warning(LOCATION, "EFF: Unable to load all frames for '%s', stopping at #%d\n", filename, i);
				made = i;
				break;
			}
			if (fh.size == 0) {
				fh.size = static_cast<size_t>(fh.w) * static_cast<size_t>(fh.h) * static_cast<size_t>(fh.bpp / 8);
			}
			be->original_width = fh.orig_w;
			be->original_height = fh.orig_h;
		}

		// Each frame stores the first handle, so any frame's handle can lead to the shared data
		// and to the rest of the run.
		be->info.ani.first_frame = n;
		be->info.ani.num_frames = anim_frames;
		be->info.ani.fps = static_cast<ubyte>(anim_fps);
		be->info.ani.keyframe = key;
		be->info.ani.total_time = anim_total_time;
		// Halving rounds down, so a width of 65 becomes 32. Only an ANI can be reduced, which is
		// why the reduced memory figure counts one byte per pixel.
		const int fw = reduced ? fh.w / 2 : fh.w;
		const int fhh = reduced ? fh.h / 2 : fh.h;
		be->bm.w = static_cast<short>(fw);
		be->bm.rowsize = static_cast<short>(fw);
		be->bm.h = static_cast<short>(fhh);
		be->bm.true_bpp = fh.bpp;
		be->type = type;
		be->comp_type = fh.c_type;
		be->signature = Bm_next_signature++;
		be->handle = n + i;
		be->num_mipmaps = fh.mm_lvl;
		be->mem_taken = reduced ? static_cast<size_t>(fw) * static_cast<size_t>(fhh) : fh.size;
		be->dir_type = dir_type;
		be->load_count = 1;
		// Stays zero until the pixels are first locked; bm_lock_apng then fills in the running
		// time.
		be->info.ani.apng.frame_delay = 0.0f;
		be->info.ani.apng.is_apng = type == BM_TYPE_PNG;
		if (i == 0) {
			strcpy_s(be->filename, filename);
			first_frame = fh;
		} else {
			char name[64];
			// Later frames get names such as "boom.ani[3]" or "boom.png_0003". Keeping the dot
			// before the suffix lets index_key reduce them to the same base name as the first
			// frame.
			snprintf(name, sizeof(name), type == BM_TYPE_PNG ? "%s_%04d" : "%s[%d]", filename, i);
			copy_name(be->filename, name);

			// Comparing with frame 0 settles is_array: it stays true only if all frames agree in
			// size, compression, depth and mipmap count.
			const bitmap_entry* be0 = bm_get_entry(n);
			if (be->bm.w != be0->bm.w || be->bm.h != be0->bm.h) {
				is_array = false;
				Warning(LOCATION,
				        "Animation '%s' has images that are of different sizes (currently at frame %d).Performance "
				        "could be improved by making all images the same size.",
				        filename, i + 1);
			}
			if (be->comp_type != be0->comp_type) {
				is_array = false;
				Warning(LOCATION,
				        "Animation '%s' has images that are of different compression formats (currently at frame "
				        "%d).Performance could be improved by making all images the same compression format.",
				        filename, i + 1);
			}
			if (be->bm.true_bpp != be0->bm.true_bpp) {
				is_array = false;
				Warning(LOCATION,
				        "Animation '%s' has images that are of different pixel formats (currently at frame "
				        "%d).Performance could be improved by making all images the same pixel format.",
				        filename, i + 1);
			}
			if (be->num_mipmaps != be0->num_mipmaps) {
				is_array = false;
				Warning(LOCATION,
				        "Animation '%s' has images that have a different number of mipmaps (currently at frame "
				        "%d).Performance could be improved by giving all frames the same number of mipmaps.",
				        filename, i + 1);
			}
		}
	}
	// If an EFF lists 10 frames but number 4 is missing, made is 4 and frames 0 to 3 must drop
	// their stored count of 10, or later loops would run into unused slots.
	if (made != anim_frames) {
		for (int i = 0; i < made; ++i) {
			bm_get_entry(n + i)->info.ani.num_frames = made;
		}
		anim_frames = made;
	}
	// Indexing waits until the run is complete, so a load that fails part way leaves no names
	// behind.
	for (int i = 0; i < anim_frames; ++i) {
		index_add(bm_get_slot(n + i));
	}
	// The result is stored on the first frame only, so it has to be read from there.
	bm_get_entry(n)->info.ani.is_array = is_array;

	if (nframes) {
		*nframes = anim_frames;
	}
	if (fps) {
		*fps = anim_fps;
	}
	if (keyframe) {
		*keyframe = key;
	}
	if (total_time) {
		*total_time = anim_total_time;
	}
	cfclose(img_cfp);
	return n;
}

int bm_load_either(const char* filename, int* nframes, int* fps, int* keyframe, bool can_drop_frames, int dir_type)
{
	if (nframes) {
		*nframes = 0;
	}
	if (fps) {
		*fps = 0;
	}
	// The animation search goes first, so an .eff or .ani wins over a still image of the same base
	// name. A still image found instead reports one frame and a rate of 0.
	int handle = bm_load_animation(filename, nframes, fps, keyframe, nullptr, can_drop_frames, dir_type, false);
	if (handle == -1) {
		handle = bm_load(filename, dir_type);
		if (handle != -1 && nframes) {
			*nframes = 1;
		}
	}
	return handle;
}

// ---- Reloading, timing, validation -------------------------------------------------------------

int bm_reload(int bitmap_handle, const char* filename)
{
	require_init();
	if (!bm_inited || filename == nullptr || filename[0] == '\0') {
		return -1;
	}
	bitmap_slot* slot = bm_get_slot(bitmap_handle);
	bitmap_entry* be = &slot->entry;
	if (be->type == BM_TYPE_NONE) {
		return -1;
	}
	// A locked bitmap's pixel pointer may still be in a caller's hands, so its data must not be
	// freed here.
	if (be->ref_count) {
		nprintf(("BmpMan", "Trying to reload a bitmap that is still locked. Filename: %s, ref_count: %d",
		         be->filename, be->ref_count));
		return -1;
	}
	int ext_index = -1;
	for (int i = 0; i < BM_NUM_TYPES; ++i) {
		if (be->type == bm_type_list[i]) {
			ext_index = i;
		}
	}
	// Types outside the still image list, such as EFF and ANI, leave the index at -1 and are
	// refused. The name must come without an extension, as the slot's own one is appended.
	if (ext_index < 0 || strlen(filename) > static_cast<size_t>(BM_MAX_BASE_NAME)) {
		return -1;
	}
	char name[NAME_LENGTH];
	copy_name(name, filename);
	strcat_s(name, bm_ext_list[ext_index]);
	CFILE* img_cfp = cfopen(name, "rb", be->dir_type);
	if (img_cfp == nullptr) {
		return -1;
	}
	frame_header fh;
	const int result = bm_load_info(be->type, name, img_cfp, &fh.w, &fh.h, &fh.bpp, &fh.c_type, &fh.mm_lvl,
	                                &fh.size, &fh.orig_w, &fh.orig_h);
	cfclose(img_cfp);
	if (result != 0) {
		return -1;
	}
	// The slot keeps its stored size, depth and format, so the new file has to match them all; a
	// 128 x 128 image can't replace a 64 x 64 one.
	if (fh.w != be->bm.w || fh.h != be->bm.h || fh.bpp != be->bm.true_bpp || fh.c_type != be->comp_type ||
	    fh.mm_lvl != be->num_mipmaps) {
		mprintf(("BMPMAN: '%s' differs in size or format from '%s', not reloading\n", name, be->filename));
		return -1;
	}
	if (strcmp(be->filename, filename) != 0) {
		bm_free_data(slot, false);
		// The old name must still be in the entry here, since the index key is built from it. Only
		// then may the name change and the slot be added again.
		index_remove(slot);
		copy_name(be->filename, filename);
		index_add(slot);
	}
	be->original_width = fh.orig_w;
	be->original_height = fh.orig_h;
	return bitmap_handle;
}

int bm_get_anim_frame(int frame1_handle, float elapsed_time, float divisor, bool loop)
{
	const bitmap_entry* be = bm_get_entry(frame1_handle);
	const int num_frames = be->info.ani.num_frames;
	// The result is an offset from the first frame, not a handle, so stills and single frames give
	// 0.
	if (num_frames <= 1) {
		return 0;
	}
	const int last = num_frames - 1;
	if (elapsed_time < 0.0f) {
		elapsed_time = 0.0f;
	}
	int frame = 0;
	if (be->info.ani.apng.is_apng) {
		// APNG delays are stored as running totals, so the last frame's value is the length of the
		// whole animation. They are zero until the frames have been locked once.
		const float total = bm_get_entry(frame1_handle + last)->info.ani.apng.frame_delay;
		if (divisor > 0.0f) {
			// With a divisor the animation is stretched to that many seconds: 1 second out of 4 in
			// a 2 second animation is read at 0.5.
			elapsed_time = elapsed_time / divisor * total;
		}
		if (loop && total > 0.0f) {
			elapsed_time = std::fmod(elapsed_time, total);
		}
		// Starts past the end, so a time beyond the last delay, or one that is not a number, ends
		// up on the last frame after the clamp.
		frame = num_frames;
		if (!std::isnan(elapsed_time)) {
			for (int i = 0; i < num_frames; ++i) {
				// Takes the first frame whose running total is not below the time. With totals
				// 0.1, 0.3 and 0.6, a time of 0.2 gives frame 1.
				if (!(bm_get_entry(frame1_handle + i)->info.ani.apng.frame_delay < elapsed_time)) {
					frame = i;
					break;
				}
			}
		}
	} else {
		if (divisor > 0.0f) {
			frame = static_cast<int>(elapsed_time / divisor * static_cast<float>(num_frames));
		} else {
			// At 15 fps, 2.5 seconds give frame 37. With 20 frames that is 17 when looping and,
			// through the clamp, 19 when not.
			frame = static_cast<int>(elapsed_time * static_cast<float>(be->info.ani.fps));
		}
		if (loop) {
			frame %= num_frames;
		}
	}
	return std::clamp(frame, 0, last);
}

bool bm_validate_filename(const TQX_string& file, bool single_frame, bool animation)
{
	Assertion(single_frame || animation, "At least one of single_frame or animation must be true!");
	if (!VALID_FNAME(file)) {
		return false;
	}
	int handle = -1;
	// A name is valid if it really loads, so this costs a file search and a header read unless it
	// is already registered.
	if (single_frame && animation) {
		handle = bm_load_either(file.c_str(), nullptr, nullptr, nullptr, true, -1);
	} else if (single_frame) {
		handle = bm_load(file, -1);
	} else {
		handle = bm_load_animation(file.c_str());
	}
	if (handle >= 0) {
		// Gives back the load made just above, so checking a name leaves no extra count on it.
		bm_release(handle);
		return true;
	}
	return false;
}

void bm_set_low_mem(int mode)
{
	Assertion((mode >= 0) && (mode <= 2), "(mode >= 0) && (mode <= 2)");
	// Keeps the mode within 0 to 2 even where the Assertion doesn't stop the program. It affects
	// later animation loads; those already registered keep their frames.
	Bm_low_mem = std::clamp(mode, 0, 2);
}

bool bm_get_palette(int handle, ubyte* pal, char* name)
{
	const bitmap_entry* be = bm_get_entry(handle);
	if (name != nullptr) {
		// The caller's buffer must have room for the whole stored file name with its terminator;
		// null skips the copy.
		strcpy(name, be->filename);
	}
	return pcx_read_header(be->filename, nullptr, nullptr, nullptr, nullptr, pal) == PCX_ERROR_NONE;
}
