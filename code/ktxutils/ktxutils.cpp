/*
 * Reads KTX 1 textures in two steps. ktx1_read_header checks the header, walks every mip level and
 * reports the dimensions, format and total size; ktx1_read_bitmap then copies the levels into a
 * buffer of the caller's, for which that total is the size needed. The format functions at the end
 * translate between format codes, block sizes and bitmap types, and a zero or BM_TYPE_NONE from
 * them is how an unsupported format is recognised.
 */
#include "ktxutils/ktxutils.h"

#include "cfile/cfile.h"

namespace {

// 12 identifier bytes plus 13 fields of 4 bytes: 12 + 52 = 64.
constexpr int KTX1_HEADER_SIZE = 64;
const ubyte KTX_ID[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
// A file written in the opposite byte order would read as 0x01020304 and is refused, since no
// field is swapped.
constexpr uint KTX_ENDIAN = 0x04030201;
// Keeps the level index at 31 or less, so shifting a 32-bit width by it stays defined.
constexpr uint MAX_LEVELS = 32;

// The 13 uints stand in file order because read_header fills them with a single 52-byte copy;
// reordering or inserting a field would break it.
struct KTX1_Header {
	ubyte identifier[12];
	uint endianness, glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat, pixelWidth, pixelHeight,
		pixelDepth, numberOfArrayElements, numberOfFaces, numberOfMipmapLevels, bytesOfKeyValueData;
};

bool read_header(CFILE* fp, KTX1_Header* h)
{
	ubyte raw[KTX1_HEADER_SIZE];
	if (cfread(raw, 1, KTX1_HEADER_SIZE, fp) != KTX1_HEADER_SIZE) {
		return false;
	}
	memcpy(h->identifier, raw, 12);
	memcpy(&h->endianness, raw + 12, 52);
	return true;
}

void ktx_name(char* out, const char* filename)
{
	// Five bytes are held back for ".ktx" and the terminator. The name is cut at its first dot, so
	// "a.b.dds" becomes "a.ktx".
	strncpy(out, filename, NAME_LENGTH - 5);
	out[NAME_LENGTH - 5] = '\0';
	if (char* dot = strchr(out, '.'); dot != nullptr) {
		*dot = '\0';
	}
	strcat(out, ".ktx");
}

int bpp_of(uint internal_format)
{
	return ktx_etc_block_size(internal_format) == 16 ? 32 : 24;
}

uint64_t level_bytes(uint width, uint height, uint level, uint internal_format)
{
	// Blocks cover 4 x 4 pixels and partial blocks count whole. A 10 x 6 texture with 8-byte
	// blocks takes 3 x 2 blocks or 48 bytes at level 0; level 1 is 5 x 3, so 2 x 1 blocks or 16
	// bytes. The 64-bit arithmetic keeps large dimensions from wrapping.
	const uint64_t w = std::max(1u, width >> level);
	const uint64_t h = std::max(1u, height >> level);
	return ((w + 3) / 4) * ((h + 3) / 4) * static_cast<uint64_t>(ktx_etc_block_size(internal_format));
}

int read_header_checked(CFILE* fp, const char* name, int* w, int* h, int* bpp, BM_TYPE* c_type, int* mip_levels,
                        size_t* total_size)
{
	KTX1_Header header{};
	if (!read_header(fp, &header) || memcmp(header.identifier, KTX_ID, 12) != 0 || header.endianness != KTX_ENDIAN) {
		mprintf(("ktx: read header error, parse header error. File: file='%s'\n", name));
		return KTX1_ERROR_BAD_HEADER;
	}
	if (header.pixelWidth == 0 || header.pixelHeight == 0 || header.numberOfFaces > 1 ||
	    header.numberOfArrayElements != 0 || header.pixelDepth > 1) {
		mprintf(("ktx: read header error, only 2D textures are supported. File: file='%s'\n", name));
		return KTX1_ERROR_UNSUPPORTED;
	}
	// KTX marks compressed data by zero in both fields.
	const bool compressed = header.glType == 0 && header.glFormat == 0;
	if (!compressed || ktx_etc_block_size(header.glInternalFormat) == 0 ||
	    ktx_map_gl_internal_to_bm_type(header.glInternalFormat) == BM_TYPE_NONE ||
	    header.numberOfMipmapLevels > MAX_LEVELS) {
		mprintf(("ktx: read header error, unsupported texture format on file: file='%s'\n", name));
		return KTX1_ERROR_INVALID_FORMAT;
	}
	const int length = cfilelength(fp);
	if (cfseek(fp, static_cast<int>(header.bytesOfKeyValueData), CF_SEEK_CUR) != 0 || cftell(fp) > length) {
		return KTX1_ERROR_BAD_HEADER;
	}
	// A level count of 0 is read as one level.
	const uint levels = std::max(1u, header.numberOfMipmapLevels);
	size_t total = 0;
	for (uint i = 0; i < levels; ++i) {
		uint image_size = 0;
		if (cfread(&image_size, 4, 1, fp) != 1) {
			return KTX1_ERROR_BAD_HEADER;
		}
		const size_t left = static_cast<size_t>(length - cftell(fp));
		if (image_size > left) {
			return KTX1_ERROR_BAD_HEADER;
		}
		// The upload takes each level's size from its dimensions, so a shorter level is refused.
		const uint64_t needed = level_bytes(header.pixelWidth, header.pixelHeight, i, header.glInternalFormat);
		if (image_size < needed) {
			mprintf(("ktx: read header error, mip level %u holds %u bytes of the %llu its size needs. File: file='%s'\n",
			         i, image_size, static_cast<unsigned long long>(needed), name));
			return KTX1_ERROR_BAD_HEADER;
		}
		total += image_size;
		// Levels are padded to a multiple of 4 bytes: a size of 10 gives 2. The padding is not
		// part of the total.
		const uint padding = (0u - image_size) & 3u;
		// Limited to what is left, so a last level without its padding bytes does not seek past
		// the end.
		cfseek(fp, static_cast<int>(std::min<size_t>(left, static_cast<size_t>(image_size) + padding)), CF_SEEK_CUR);
	}
	if (total == 0) {
		return KTX1_ERROR_BAD_HEADER;
	}
	// Outputs are written only once every level has passed, so a failure leaves them untouched.
	// Each pointer may be null.
	if (w) {
		*w = static_cast<int>(header.pixelWidth);
	}
	if (h) {
		*h = static_cast<int>(header.pixelHeight);
	}
	if (bpp) {
		*bpp = bpp_of(header.glInternalFormat);
	}
	if (c_type) {
		*c_type = ktx_map_gl_internal_to_bm_type(header.glInternalFormat);
	}
	if (mip_levels) {
		*mip_levels = static_cast<int>(levels);
	}
	if (total_size) {
		*total_size = total;
	}
	return KTX1_ERROR_NONE;
}

} // namespace

int ktx1_read_header(const char* filename, CFILE* img_cfp, int* w, int* h, int* bpp, BM_TYPE* c_type,
                     int* mip_levels, size_t* total_size)
{
	char name[NAME_LENGTH];
	ktx_name(name, filename);
	CFILE* fp = img_cfp;
	if (fp == nullptr) {
		fp = cfopen(name, "rb");
		if (fp == nullptr) {
			return KTX1_ERROR_INVALID_FILENAME;
		}
	}
	const int code = read_header_checked(fp, name, w, h, bpp, c_type, mip_levels, total_size);
	// Only a file opened here is closed; the caller's handle stays open, with its position moved.
	if (img_cfp == nullptr) {
		cfclose(fp);
	}
	return code;
}

int ktx1_read_bitmap(const char* filename, ubyte* dst, size_t dst_size, int* out_bpp, int cf_type)
{
	char name[NAME_LENGTH];
	ktx_name(name, filename);
	CFILE* fp = cfopen(name, "rb", cf_type);
	if (fp == nullptr) {
		return KTX1_ERROR_INVALID_FILENAME;
	}
	// Closes the file on every return below.
	CFileUniquePtr guard(fp);
	KTX1_Header header{};
	if (!read_header(fp, &header) || memcmp(header.identifier, KTX_ID, 12) != 0) {
		return KTX1_ERROR_BAD_HEADER;
	}
	if (header.glType != 0 || header.glFormat != 0) {
		return KTX1_ERROR_INVALID_FORMAT;
	}
	if (header.numberOfMipmapLevels > MAX_LEVELS ||
	    cfseek(fp, static_cast<int>(header.bytesOfKeyValueData), CF_SEEK_CUR) != 0) {
		return KTX1_ERROR_BAD_HEADER;
	}
	const uint levels = std::max(1u, header.numberOfMipmapLevels);
	size_t pos = 0;
	for (uint i = 0; i < levels; ++i) {
		uint image_size = 0;
		// pos never exceeds dst_size, because each level is checked against the remaining room
		// before it is added; the subtraction therefore cannot wrap.
		if (cfread(&image_size, 4, 1, fp) != 1 || image_size > dst_size - pos) {
			return KTX1_ERROR_BAD_HEADER;
		}
		if (cfread(dst + pos, 1, static_cast<int>(image_size), fp) != static_cast<int>(image_size)) {
			return KTX1_ERROR_BAD_HEADER;
		}
		pos += image_size;
		// Padding is skipped in the file but not copied, so the levels lie back to back in dst.
		cfseek(fp, static_cast<int>((0u - image_size) & 3u), CF_SEEK_CUR);
	}
	if (out_bpp) {
		*out_bpp = 0;
	}
	return KTX1_ERROR_NONE;
}

// Bytes per 4 x 4 block, or 0 for a format that is not handled. A new format has to be added here
// and in ktx_map_gl_internal_to_bm_type, since the header check needs both to know it.
int ktx_etc_block_size(uint internal_format)
{
	switch (internal_format) {
	case 0x9274:
	case 0x9275:
	case 0x9276:
	case 0x9277:
		return 8;
	case 0x9278:
	case 0x9279:
		return 16;
	default:
		return 0;
	}
}

BM_TYPE ktx_map_gl_internal_to_bm_type(uint internal_format)
{
	switch (internal_format) {
	case 0x9274:
		return BM_TYPE_ETC2_RGB;
	case 0x9275:
		return BM_TYPE_ETC2_SRGB;
	case 0x9276:
		return BM_TYPE_ETC2_RGBA1;
	case 0x9277:
		return BM_TYPE_ETC2_SRGBA1;
	case 0x9278:
		return BM_TYPE_ETC2_RGBA_EAC;
	case 0x9279:
		return BM_TYPE_ETC2_SRGBA_EAC;
	default:
		return BM_TYPE_NONE;
	}
}

// The inputs are not in the order of the results: 101 and 103 lead to the two formats with 16-byte
// blocks. An unknown input gives 0, for which ktx_etc_block_size also returns 0.
uint ktx_map_ktx_format_to_gl_internal(int ktx_format)
{
	switch (ktx_format) {
	case 100:
		return 0x9274;
	case 102:
		return 0x9275;
	case 104:
		return 0x9276;
	case 105:
		return 0x9277;
	case 101:
		return 0x9278;
	case 103:
		return 0x9279;
	default:
		return 0;
	}
}
