/*
 * Loads DDS textures, converting block-compressed ones the GPU cannot take, and saves uncompressed
 * DDS images. dds_read_header reports the size, format and level count a texture has once loaded;
 * dds_read_bitmap runs the same classification again and then fills the caller's buffer. Both
 * depend on conversion_target and conversion_resize, which must decide alike while reporting and
 * while converting, or the reported size and the written data would disagree. The renderer's
 * capabilities must therefore be settled before either is called. dds_decompress_top_mip_bgra
 * stands apart: it decodes one level on the CPU whatever the GPU supports.
 */
#include "ddsutils/ddsutils.h"

#include <algorithm>
#include <vector>

#include "cfile/cfile.h"
#include "ddsutils/bcdecode.h"
#include "ddsutils/etc2encode.h"
#include "graphics/2d.h"
#include "osapi/osregistry.h"
#include "texcache/texcache.h"

namespace {

// These codes are compared as little-endian ints, so the first character is the lowest byte:
// 0x31545844 is the bytes D, X, T, 1.
constexpr uint DDS_FILECODE = 0x20534444;
constexpr uint FOURCC_DXT1 = 0x31545844;
constexpr uint FOURCC_DXT2 = 0x32545844;
constexpr uint FOURCC_DXT3 = 0x33545844;
constexpr uint FOURCC_DXT4 = 0x34545844;
constexpr uint FOURCC_DXT5 = 0x35545844;
constexpr uint FOURCC_DX10 = 0x30315844;

constexpr uint DDSD_PITCH = 0x8;
constexpr uint DDSD_LINEARSIZE = 0x80000;
constexpr uint DDSD_DEPTH = 0x800000;
constexpr uint DDPF_FOURCC = 0x4;
constexpr uint DDPF_RGB = 0x40;
constexpr uint DDSCAPS2_CUBEMAP = 0x200;
// One bit for each of the six faces. classify refuses a cube map that lacks one of them.
constexpr uint DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00;
constexpr uint DDSCAPS2_VOLUME = 0x200000;

// Longest side wanted after conversion, as far as the file has smaller levels to fall back on.
// BGRA takes 64 bytes for a 4x4 block that is 8 or 16 bytes compressed.
constexpr int MAX_SIZE_BGRA = 1024;
constexpr int MAX_SIZE_ETC2 = 4096;
// An ETC2 texture with both sides above this drops one level even when it is within the cap.
constexpr int ETC2_MIN_SIZE = 256;
// More levels than a 2^31 side could have means a broken header.
constexpr uint MAX_LEVELS = 32;

struct DDS_PIXELFORMAT {
	uint dwSize, dwFlags, dwFourCC, dwRGBBitCount, dwRBitMask, dwGBitMask, dwBBitMask, dwABitMask;
};

// Matches the 124 bytes that follow the file code, 31 ints in file order. raw_read_header copies
// them in one piece and dds_save_image writes them the same way, so no field may be added, moved
// or resized.
struct DDS_HEADER {
	uint dwSize, dwFlags, dwHeight, dwWidth, dwPitchOrLinearSize, dwDepth, dwMipMapCount;
	uint dwReserved1[11];
	DDS_PIXELFORMAT ddspf;
	uint dwCaps, dwCaps2, dwCaps3, dwCaps4, dwReserved2;
};

struct DDS_HEADER_DXT10 {
	uint dxgiFormat, resourceDimension, miscFlag, arraySize, miscFlags2;
};

// 97 to 99 are the DXGI codes of the BC7 formats, the one family handled through the DX10
// extension.
bool valid_dx10_format(const DDS_HEADER_DXT10& dx10)
{
	return dx10.dxgiFormat >= 97 && dx10.dxgiFormat <= 99;
}

// Zero needs its own test, since 0 & (0 - 1) is 0 as well. For 64 the mask test is 64 & 63 = 0,
// for 96 it is 96 & 95 = 64.
bool is_pow2(uint v)
{
	return v != 0 && (v & (v - 1)) == 0;
}

// Reads the file code, the header and, for DX10 files, the 20-byte extension, leaving the file at
// the first byte of pixel data. dds_decompress_top_mip_bgra relies on that position and reads on
// from it. A file that ends too early counts as a bad header.
int raw_read_header(CFILE* fp, DDS_HEADER* header, DDS_HEADER_DXT10* dx10)
{
	if (cfread_int(fp) != static_cast<int>(DDS_FILECODE)) {
		return DDS_ERROR_BAD_HEADER;
	}
	uint words[31];
	if (cfread(words, 4, 31, fp) != 31) {
		return DDS_ERROR_BAD_HEADER;
	}
	memcpy(header, words, sizeof(*header));
	*dx10 = DDS_HEADER_DXT10{};
	if (header->ddspf.dwFourCC == FOURCC_DX10 && (header->ddspf.dwFlags & DDPF_FOURCC)) {
		uint ext[5];
		if (cfread(ext, 4, 5, fp) != 5) {
			return DDS_ERROR_BAD_HEADER;
		}
		memcpy(dx10, ext, sizeof(*dx10));
	}
	// Files may leave depth and level count at 0. Raising them to 1 lets the size loops treat a
	// plain picture as one slice with one level.
	header->dwDepth = std::max(1u, header->dwDepth);
	header->dwMipMapCount = std::max(1u, header->dwMipMapCount);
	header->dwFlags = (header->dwFlags & ~DDSD_LINEARSIZE) | DDSD_PITCH;
	if (header->ddspf.dwFlags & DDPF_FOURCC) {
		header->dwPitchOrLinearSize = std::max(1u, (header->dwWidth + 3) >> 2) *
		                              (header->ddspf.dwFourCC == FOURCC_DXT1 ? 8u : 16u);
	} else {
		header->dwPitchOrLinearSize = (header->dwWidth * header->ddspf.dwRGBBitCount + 7) >> 3;
	}
	return DDS_ERROR_NONE;
}

bool is_compressed(const DDS_HEADER& h)
{
	return (h.ddspf.dwFlags & DDPF_FOURCC) != 0;
}

// Answers 16 for any code but DXT1, so the result means something only for the formats that
// classify accepts.
size_t block_bytes_of(const DDS_HEADER& h)
{
	return h.ddspf.dwFourCC == FOURCC_DXT1 ? 8 : 16;
}

// Bytes of one level with all its slices. Compressed levels are counted in whole blocks per slice,
// so a 5x5 DXT1 level takes 2 * 2 * 8 = 32 bytes.
size_t level_size(const DDS_HEADER& h, uint w, uint ht, uint d)
{
	if (is_compressed(h)) {
		return static_cast<size_t>((w + 3) / 4) * ((ht + 3) / 4) * block_bytes_of(h) * d;
	}
	return static_cast<size_t>(w) * ht * d * (h.ddspf.dwRGBBitCount / 8);
}

// Bytes of pixel data in the file, before any level is dropped. An 8x8 DXT1 texture with four
// levels has 32 + 8 + 8 + 8 = 56 bytes, and as a cube map 336. The level count has to be checked
// against MAX_LEVELS first, because a shift by 32 or more is undefined.
size_t stored_size(const DDS_HEADER& h)
{
	size_t total = 0;
	for (uint i = 0; i < h.dwMipMapCount; ++i) {
		total += level_size(h, std::max(1u, h.dwWidth >> i), std::max(1u, h.dwHeight >> i),
		                    std::max(1u, h.dwDepth >> i));
	}
	return (h.dwCaps2 & DDSCAPS2_CUBEMAP) ? total * 6 : total;
}

// Decides from the header as read from the file. It must be asked before make_bgra_header changes
// that header, because an uncompressed one yields none.
dds_conv_target conversion_target(const DDS_HEADER& h)
{
	if (!is_compressed(h)) {
		return dds_conv_target::none;
	}
	bool needed = false;
	if (h.ddspf.dwFourCC == FOURCC_DX10) {
		needed = !gr_is_capable(gr_capability::CAPABILITY_BPTC);
	} else if (h.ddspf.dwFourCC == FOURCC_DXT1 || h.ddspf.dwFourCC == FOURCC_DXT3 ||
	           h.ddspf.dwFourCC == FOURCC_DXT5) {
		needed = !gr_is_capable(gr_capability::CAPABILITY_S3TC);
	}
	if (!needed) {
		return dds_conv_target::none;
	}
	// The ETC2 path handles a single flat picture, with no faces and no slices, so cube maps and
	// volumes go to BGRA even where ETC2 is available.
	if ((h.dwCaps2 & DDSCAPS2_CUBEMAP) || (h.dwFlags & DDSD_DEPTH) ||
	    !gr_is_capable(gr_capability::CAPABILITY_ETC2)) {
		return dds_conv_target::bgra;
	}
	return dds_conv_target::etc2;
}

// Drops top levels for the conversion target; the header takes the reduced size. Returns the count.
uint conversion_resize(DDS_HEADER* h, dds_conv_target target)
{
	// A file with a single level has nothing smaller to use and keeps its size, even beyond the
	// cap.
	if (h->dwMipMapCount <= 1) {
		return 0;
	}
	const int max_size = target == dds_conv_target::etc2 ? MAX_SIZE_ETC2 : MAX_SIZE_BGRA;
	uint w = h->dwWidth, ht = h->dwHeight, d = h->dwDepth;
	uint dropped = 0;
	// Halves until both sides fit, but keeps at least one level and stops once a side is down to
	// 4. For BGRA, 4096x4096 with 13 levels becomes 1024x1024 with 2 dropped.
	while ((w > static_cast<uint>(max_size) || ht > static_cast<uint>(max_size)) && dropped < h->dwMipMapCount - 1 &&
	       w > 4 && ht > 4) {
		w >>= 1;
		ht >>= 1;
		d >>= 1;
		++dropped;
	}
	// Applies when the cap removed nothing: 1024x1024 becomes 512x512 for ETC2, while 256x256
	// stays. A texture the loop has already reduced is not halved again.
	if (target == dds_conv_target::etc2 && dropped == 0 && w > static_cast<uint>(ETC2_MIN_SIZE) &&
	    ht > static_cast<uint>(ETC2_MIN_SIZE)) {
		w >>= 1;
		ht >>= 1;
		d >>= 1;
		dropped = 1;
	}
	if (dropped > 0) {
		h->dwWidth = std::max(1u, w);
		h->dwHeight = std::max(1u, ht);
		h->dwDepth = std::max(1u, d);
	}
	return dropped;
}

// Clearing the FourCC flag is what makes is_compressed, level_size and bpp_of treat the header as
// 32-bit pixels. dwFourCC itself stays as it was.
void make_bgra_header(DDS_HEADER* h)
{
	h->ddspf.dwFlags = (h->ddspf.dwFlags & ~DDPF_FOURCC) | DDPF_RGB;
	h->ddspf.dwRGBBitCount = 32;
}

// Takes the header after conversion_resize and counts neither slices nor faces. For 256x256 with 9
// levels and 8-byte blocks it gives 5463 blocks, or 43704 bytes.
size_t etc2_size_of(const DDS_HEADER& reduced, uint out_mips, size_t block)
{
	size_t total = 0;
	for (uint m = 0; m < out_mips; ++m) {
		const uint w = std::max(1u, reduced.dwWidth >> m);
		const uint ht = std::max(1u, reduced.dwHeight >> m);
		total += static_cast<size_t>((w + 3) / 4) * ((ht + 3) / 4) * block;
	}
	return total;
}

int bpp_of(const DDS_HEADER& h)
{
	if (!is_compressed(h)) {
		return (h.ddspf.dwFlags & DDPF_RGB) ? static_cast<int>(h.ddspf.dwRGBBitCount) : 0;
	}
	return h.ddspf.dwFourCC == FOURCC_DXT1 ? 24 : 32;
}

using block_decoder = void (*)(const void*, void*, int);

// Pairs each code with its decoder and block size. For an unknown code it returns null and leaves
// *block alone, so callers test the pointer before they use the size.
block_decoder decoder_for(uint fourcc, size_t* block)
{
	switch (fourcc) {
	case FOURCC_DX10:
		*block = bcdec::BC7_BLOCK_SIZE;
		return bcdec::bc7;
	case FOURCC_DXT1:
		*block = bcdec::BC1_BLOCK_SIZE;
		return bcdec::bc1;
	case FOURCC_DXT3:
		*block = bcdec::BC2_BLOCK_SIZE;
		return bcdec::bc2;
	case FOURCC_DXT5:
		*block = bcdec::BC3_BLOCK_SIZE;
		return bcdec::bc3;
	default:
		return nullptr;
	}
}

void dds_name(char* out, const char* filename)
{
	// Leaves room for the four characters of the extension and the terminator, so a longer name is
	// cut short. The name then ends at its first dot, not its last: ship.v2.pcx becomes ship.dds.
	strncpy(out, filename, NAME_LENGTH - 5);
	out[NAME_LENGTH - 5] = '\0';
	if (char* dot = strchr(out, '.'); dot != nullptr) {
		*dot = '\0';
	}
	strcat(out, ".dds");
}

// Turns the R, G, B, A bytes of the block decoders into B, G, R, A in place. Running it twice on
// the same pixels undoes it.
void swap_red_blue(ubyte* pixels, size_t count)
{
	for (size_t i = 0; i < count; ++i) {
		std::swap(pixels[i * 4], pixels[i * 4 + 2]);
	}
}

// Classifies a header read from the file; fills the reported values. The payload must fit in the
// bytes left in the file.
int classify(DDS_HEADER header, const DDS_HEADER_DXT10& dx10, size_t bytes_left, int* width, int* height, int* bpp,
             int* compression_type, int* levels, size_t* size)
{
	// header is a copy, so the reductions made further down do not reach the caller. The level
	// count is limited here, ahead of the shifts in stored_size.
	if (header.dwWidth == 0 || header.dwHeight == 0 || header.dwMipMapCount > MAX_LEVELS) {
		return DDS_ERROR_INVALID_FORMAT;
	}
	if (header.dwDepth > 1 && !(header.dwFlags & DDSD_DEPTH)) {
		mprintf(("ERROR: Volume texture missing proper flags!!\n"));
		return DDS_ERROR_INVALID_FORMAT;
	}
	const bool cubemap = (header.dwCaps2 & DDSCAPS2_CUBEMAP) != 0;
	if (cubemap && (header.dwCaps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES) {
		return DDS_ERROR_CUBEMAP_FACES;
	}
	int kind = DDS_DXT_INVALID;
	if (is_compressed(header)) {
		switch (header.ddspf.dwFourCC) {
		case FOURCC_DX10:
			if (!valid_dx10_format(dx10)) {
				return DDS_ERROR_UNSUPPORTED;
			}
			kind = DDS_BC7;
			break;
		case FOURCC_DXT1:
			kind = cubemap ? DDS_CUBEMAP_DXT1 : DDS_DXT1;
			break;
		case FOURCC_DXT3:
			kind = cubemap ? DDS_CUBEMAP_DXT3 : DDS_DXT3;
			break;
		case FOURCC_DXT5:
			kind = cubemap ? DDS_CUBEMAP_DXT5 : DDS_DXT5;
			break;
		case FOURCC_DXT2:
		case FOURCC_DXT4:
			return DDS_ERROR_UNSUPPORTED;
		default:
			return DDS_ERROR_INVALID_FORMAT;
		}
	} else if (header.ddspf.dwFlags & DDPF_RGB) {
		// Other depths are refused, so level_size can divide the bit count by 8 without a
		// remainder.
		if (header.ddspf.dwRGBBitCount != 24 && header.ddspf.dwRGBBitCount != 32) {
			mprintf(("ERROR: DDS size computed to 0!!\n"));
			return DDS_ERROR_INVALID_FORMAT;
		}
		kind = cubemap ? DDS_CUBEMAP_UNCOMPRESSED : DDS_UNCOMPRESSED;
	} else {
		return DDS_ERROR_INVALID_FORMAT;
	}

	// Measured on the untouched header, because conversion_resize and make_bgra_header below would
	// make it describe the result instead of the file.
	const size_t stored = stored_size(header);
	if (stored == 0 || stored > bytes_left) {
		return DDS_ERROR_INVALID_FORMAT;
	}

	const uint file_mips = header.dwMipMapCount;
	uint mips = file_mips;
	const dds_conv_target target = conversion_target(header);
	size_t total = 0;
	if (target == dds_conv_target::etc2) {
		const uint dropped = conversion_resize(&header, target);
		mips = std::max(1u, file_mips - dropped);
		// Only flat textures get here, so the cube map kinds need no case. DXT1 becomes ETC2
		// without alpha and the rest become ETC2 with alpha.
		kind = kind == DDS_DXT1 ? DDS_ETC2_RGB : DDS_ETC2_RGBA_EAC;
		total = etc2_size_of(header, mips, kind == DDS_ETC2_RGB ? 8 : 16);
	} else if (target == dds_conv_target::bgra) {
		make_bgra_header(&header);
		const uint dropped = conversion_resize(&header, target);
		mips = std::max(1u, file_mips - dropped);
		kind = cubemap ? DDS_CUBEMAP_UNCOMPRESSED : DDS_UNCOMPRESSED;
	}
	// Tests the reduced size. Flat uncompressed textures may have any size, and so may compressed
	// ones that were turned into BGRA, since their kind has already changed; cube maps may not.
	if (kind != DDS_UNCOMPRESSED && (!is_pow2(header.dwWidth) || !is_pow2(header.dwHeight))) {
		return DDS_ERROR_NON_POWER_OF_2;
	}
	if (target != dds_conv_target::etc2) {
		for (uint i = 0; i < mips; ++i) {
			const uint w = std::max(1u, header.dwWidth >> i);
			const uint ht = std::max(1u, header.dwHeight >> i);
			const uint d = std::max(1u, header.dwDepth >> i);
			total += level_size(header, w, ht, d);
			if (target == dds_conv_target::bgra) {
				// Levels with a side below 4 are counted with extra room: a 2x2 level is 16 bytes
				// plus (16 - 4) * 4 = 48, the 64 bytes of a full decoded block. read_bgra packs
				// its levels without this room, so the reported size can be larger than what it
				// writes.
				const uint s = std::min(w, ht);
				if (s < 4) {
					total += static_cast<size_t>(16 - s * s) * d * 4;
				}
			}
		}
		if (cubemap) {
			total *= 6;
		}
	}
	// Results are stored only once every check has passed, and a null pointer means the caller
	// does not want that value.
	if (width) {
		*width = static_cast<int>(header.dwWidth);
	}
	if (height) {
		*height = static_cast<int>(header.dwHeight);
	}
	if (bpp) {
		*bpp = bpp_of(header);
	}
	if (compression_type) {
		*compression_type = kind;
	}
	if (levels) {
		*levels = static_cast<int>(mips);
	}
	if (size) {
		*size = total;
	}
	return DDS_ERROR_NONE;
}

// Decodes all kept levels to tightly packed BGRA. Source offsets follow file_header, output sizes
// follow reduced. The file holds one face after another, each with its full chain of levels, and
// the output keeps that order.
int read_bgra(const DDS_HEADER& file_header, const std::vector<ubyte>& stored, ubyte* data, size_t data_size)
{
	DDS_HEADER reduced = file_header;
	make_bgra_header(&reduced);
	const uint dropped = conversion_resize(&reduced, dds_conv_target::bgra);
	size_t block = 0;
	const block_decoder decode = decoder_for(file_header.ddspf.dwFourCC, &block);
	if (decode == nullptr) {
		Error(LOCATION, "Invalid FourCC (%d) for DDS decompression!", static_cast<int>(file_header.ddspf.dwFourCC));
		return DDS_ERROR_INVALID_FORMAT;
	}
	const int faces = (file_header.dwCaps2 & DDSCAPS2_CUBEMAP) ? 6 : 1;
	size_t src = 0;
	size_t dst = 0;
	ubyte tile[4 * 4 * 4];
	for (int face = 0; face < faces; ++face) {
		// Every face starts with its own large levels, so the dropped ones are stepped over once
		// per face. Doing it just once would misplace all faces after the first.
		for (uint i = 0; i < dropped; ++i) {
			src += level_size(file_header, std::max(1u, file_header.dwWidth >> i), std::max(1u, file_header.dwHeight >> i),
			                  std::max(1u, file_header.dwDepth >> i));
		}
		for (uint m = dropped; m < file_header.dwMipMapCount; ++m) {
			const uint w = std::max(1u, reduced.dwWidth >> (m - dropped));
			const uint h = std::max(1u, reduced.dwHeight >> (m - dropped));
			const uint d = std::max(1u, reduced.dwDepth >> (m - dropped));
			const size_t level_bytes = static_cast<size_t>(w) * h * d * 4;
			if (dst + level_bytes > data_size) {
				return DDS_ERROR_INVALID_FORMAT;
			}
			ubyte* level = data + dst;
			for (uint z = 0; z < d; ++z) {
				ubyte* slice = level + static_cast<size_t>(z) * w * h * 4;
				for (uint by = 0; by < h; by += 4) {
					for (uint bx = 0; bx < w; bx += 4) {
						if (src + block > stored.size()) {
							return DDS_ERROR_INVALID_FORMAT;
						}
						// A decoder always writes a full 4x4 block, so it goes to a tile first.
						// Decoding straight into a level whose sides are not multiples of 4 would
						// run over its edge.
						decode(&stored[src], tile, 16);
						src += block;
						for (uint y = 0; y < 4 && by + y < h; ++y) {
							// Cuts the block at the right edge: in a level 6 wide, the block at bx
							// = 4 gives 2 columns.
							const uint cols = std::min(4u, w - bx);
							memcpy(slice + (static_cast<size_t>(by + y) * w + bx) * 4, tile + y * 16, cols * 4);
						}
					}
				}
			}
			swap_red_blue(level, static_cast<size_t>(w) * h * d);
			dst += level_bytes;
		}
	}
	return DDS_ERROR_NONE;
}

// Decodes each kept level to BGRA and compresses it again as ETC2, unless the cache already has
// the result. It works on one face and one slice, which conversion_target ensures.
int read_etc2(const char* filename, CFILE* fp, const DDS_HEADER& file_header, const std::vector<ubyte>& stored,
              ubyte* data, size_t data_size, ubyte* bpp)
{
	DDS_HEADER reduced = file_header;
	const uint dropped = conversion_resize(&reduced, dds_conv_target::etc2);
	const uint out_mips = std::max(1u, file_header.dwMipMapCount - dropped);
	const bool rgb = file_header.ddspf.dwFourCC == FOURCC_DXT1;
	const size_t out_block = rgb ? 8 : 16;
	const int kind = rgb ? DDS_ETC2_RGB : DDS_ETC2_RGBA_EAC;
	const size_t etc2_size = etc2_size_of(reduced, out_mips, out_block);
	// Comes before the cache lookup, since a cached texture is loaded straight into data as well.
	if (etc2_size > data_size) {
		return DDS_ERROR_INVALID_FORMAT;
	}
	const int ew = static_cast<int>(reduced.dwWidth);
	const int eh = static_cast<int>(reduced.dwHeight);
	tex_cache_key key{};
	const bool cache = tex_cache_is_enabled();
	if (cache) {
		key = tex_cache_make_key(fp, filename, TEX_CACHE_TYPE_ETC2, file_header.ddspf.dwFourCC, kind, etc2_size);
		// A hit fills data and skips both the decoding and the compression, so bpp has to be set
		// here too.
		if (tex_cache_try_load(key, ew, eh, static_cast<int>(out_mips), kind, etc2_size, data)) {
			if (bpp) {
				*bpp = rgb ? 24 : 32;
			}
			return DDS_ERROR_NONE;
		}
	}
	size_t block = 0;
	const block_decoder decode = decoder_for(file_header.ddspf.dwFourCC, &block);
	if (decode == nullptr) {
		Error(LOCATION, "Invalid FourCC (%d) for DDS ETC2 transcode!", static_cast<int>(file_header.ddspf.dwFourCC));
		return DDS_ERROR_INVALID_FORMAT;
	}
	size_t src = 0;
	for (uint i = 0; i < dropped; ++i) {
		src += level_size(file_header, std::max(1u, file_header.dwWidth >> i), std::max(1u, file_header.dwHeight >> i), 1);
	}
	// Sides are rounded up to whole blocks, so decoders can write straight into the scratch
	// buffer. It is sized for the largest kept level, and smaller ones reuse it with their own
	// pitch: a 6x6 level becomes 8x8 with 32 bytes per row.
	const size_t pw0 = (reduced.dwWidth + 3) / 4 * 4;
	const size_t ph0 = (reduced.dwHeight + 3) / 4 * 4;
	std::vector<ubyte> scratch(pw0 * ph0 * 4);
	size_t out = 0;
	for (uint m = 0; m < out_mips; ++m) {
		const uint w = std::max(1u, reduced.dwWidth >> m);
		const uint h = std::max(1u, reduced.dwHeight >> m);
		const uint pw = (w + 3) / 4 * 4;
		const uint ph = (h + 3) / 4 * 4;
		for (uint by = 0; by < ph; by += 4) {
			for (uint bx = 0; bx < pw; bx += 4) {
				if (src + block > stored.size()) {
					return DDS_ERROR_INVALID_FORMAT;
				}
				decode(&stored[src], &scratch[(static_cast<size_t>(by) * pw + bx) * 4], static_cast<int>(pw * 4));
				src += block;
			}
		}
		// Covers the padding as well, because the compressor is handed whole blocks.
		swap_red_blue(scratch.data(), static_cast<size_t>(pw) * ph);
		const size_t blocks = static_cast<size_t>(pw / 4) * (ph / 4);
		if (rgb) {
			etc2::CompressEtc2Rgb(scratch.data(), data + out, blocks, pw, true);
		} else {
			etc2::CompressEtc2Rgba(scratch.data(), data + out, blocks, pw, true);
		}
		out += blocks * out_block;
	}
	// Reached only when every level has been converted; the early returns above leave the cache
	// without an entry.
	if (cache) {
		tex_cache_store(key, ew, eh, static_cast<int>(out_mips), kind, data, etc2_size);
	}
	if (bpp) {
		*bpp = rgb ? 24 : 32;
	}
	return DDS_ERROR_NONE;
}

} // namespace

// With img_cfp the caller's open file is read from its current position, and it stays open,
// positioned after the header. Without it, the file is found by name and closed again before
// returning.
int dds_read_header(const char* filename, CFILE* img_cfp, int* width, int* height, int* bpp, int* compression_type,
                    int* levels, size_t* size, int* original_width, int* original_height)
{
	CFILE* fp = img_cfp;
	if (fp == nullptr) {
		char name[NAME_LENGTH];
		dds_name(name, filename);
		fp = cfopen(name, "rb");
		if (fp == nullptr) {
			return DDS_ERROR_INVALID_FILENAME;
		}
	}
	DDS_HEADER header{};
	DDS_HEADER_DXT10 dx10{};
	const int start = cftell(fp);
	int code = raw_read_header(fp, &header, &dx10);
	if (code == DDS_ERROR_NONE) {
		// Taken before classify, so these keep the size in the file while width and height report
		// the reduced one. They are set even when classify then refuses the file.
		if (original_width) {
			*original_width = static_cast<int>(header.dwWidth);
		}
		if (original_height) {
			*original_height = static_cast<int>(header.dwHeight);
		}
		const int used = cftell(fp) - start;
		// Counts from the end of the header to the end of the file, so a start other than 0 is
		// allowed for.
		const int left = cfilelength(fp) - start - used;
		code = classify(header, dx10, left > 0 ? static_cast<size_t>(left) : 0, width, height, bpp, compression_type,
		                levels, size);
	}
	if (img_cfp == nullptr) {
		cfclose(fp);
	}
	return code;
}

// Fills data with exactly the form dds_read_header announced: the file's own bytes if the GPU
// takes them, otherwise ETC2 or BGRA. data_size has to be at least the size reported there. The
// file is closed on every path through guard.
int dds_read_bitmap(const char* filename, ubyte* data, size_t data_size, ubyte* bpp, int cf_type)
{
	char name[NAME_LENGTH];
	dds_name(name, filename);
	CFILE* fp = cfopen(name, "rb", cf_type);
	if (fp == nullptr) {
		return DDS_ERROR_INVALID_FILENAME;
	}
	CFileUniquePtr guard(fp);
	DDS_HEADER header{};
	DDS_HEADER_DXT10 dx10{};
	int code = raw_read_header(fp, &header, &dx10);
	if (code != DDS_ERROR_NONE) {
		return code;
	}
	// The file may have changed since it was registered: check it again against the buffer.
	int reported_bpp = 0;
	size_t reported_size = 0;
	const int left = cfilelength(fp) - cftell(fp);
	code = classify(header, dx10, left > 0 ? static_cast<size_t>(left) : 0, nullptr, nullptr, &reported_bpp, nullptr,
	                nullptr, &reported_size);
	if (code != DDS_ERROR_NONE) {
		return code;
	}
	if (reported_size > data_size) {
		return DDS_ERROR_INVALID_FORMAT;
	}
	// The pixel data starts after the 4-byte code and the 124-byte header, at 128, or 20 bytes
	// later when the DX10 extension is present.
	cfseek(fp, header.ddspf.dwFourCC == FOURCC_DX10 && is_compressed(header) ? 148 : 128, CF_SEEK_SET);
	const size_t stored = stored_size(header);
	const dds_conv_target target = conversion_target(header);
	if (target == dds_conv_target::none) {
		// With no conversion the size checked against data_size is the stored size, so this read
		// stays within the buffer.
		if (cfread(data, 1, static_cast<int>(stored), fp) != static_cast<int>(stored)) {
			return DDS_ERROR_INVALID_FORMAT;
		}
		if (bpp) {
			*bpp = static_cast<ubyte>(bpp_of(header));
		}
		return DDS_ERROR_NONE;
	}
	std::vector<ubyte> raw(stored);
	if (cfread(raw.data(), 1, static_cast<int>(stored), fp) != static_cast<int>(stored)) {
		return DDS_ERROR_INVALID_FORMAT;
	}
	// The tightened name is passed on, with its .dds ending, and the still open file goes along
	// for the cache key.
	if (target == dds_conv_target::etc2) {
		return read_etc2(name, fp, header, raw, data, data_size, bpp);
	}
	code = read_bgra(header, raw, data, data_size);
	if (code == DDS_ERROR_NONE && bpp) {
		*bpp = 32;
	}
	return code;
}

// Gives the largest level of a flat compressed texture as BGRA at its full size, with no levels
// dropped. Cube maps, volumes, arrays and uncompressed files are refused as unsupported.
int dds_decompress_top_mip_bgra(const char* filename, int cf_type, int* out_width, int* out_height,
                                std::vector<ubyte>& out_pixels)
{
	char name[NAME_LENGTH];
	dds_name(name, filename);
	CFILE* fp = cfopen(name, "rb", cf_type);
	if (fp == nullptr) {
		return DDS_ERROR_INVALID_FILENAME;
	}
	CFileUniquePtr guard(fp);
	DDS_HEADER header{};
	DDS_HEADER_DXT10 dx10{};
	const int code = raw_read_header(fp, &header, &dx10);
	if (code != DDS_ERROR_NONE) {
		return code;
	}
	if (!is_compressed(header) || (header.dwCaps2 & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME)) ||
	    (header.dwFlags & DDSD_DEPTH) || header.dwDepth > 1) {
		return DDS_ERROR_UNSUPPORTED;
	}
	if (header.ddspf.dwFourCC == FOURCC_DX10) {
		// Resource dimension 3 is a 2D texture in the DX10 extension. An array size of 0 or 1 both
		// pass as a single picture.
		if (!valid_dx10_format(dx10) || dx10.resourceDimension != 3 || dx10.arraySize > 1) {
			return DDS_ERROR_UNSUPPORTED;
		}
	} else if (header.ddspf.dwFourCC != FOURCC_DXT1 && header.ddspf.dwFourCC != FOURCC_DXT3 &&
	           header.ddspf.dwFourCC != FOURCC_DXT5) {
		return DDS_ERROR_UNSUPPORTED;
	}
	const int w = static_cast<int>(header.dwWidth);
	const int h = static_cast<int>(header.dwHeight);
	// The size is tested as int, so a header value of 2^31 or more turns negative and is caught by
	// the first two tests.
	if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
		return DDS_ERROR_INVALID_FORMAT;
	}
	size_t block = 0;
	const block_decoder decode = decoder_for(header.ddspf.dwFourCC, &block);
	const size_t bw = static_cast<size_t>(w + 3) / 4;
	const size_t bh = static_cast<size_t>(h + 3) / 4;
	// The largest level comes first in the file, so only its blocks are read and the smaller ones
	// are left alone.
	std::vector<ubyte> raw(bw * bh * block);
	if (cfread(raw.data(), 1, static_cast<int>(raw.size()), fp) != static_cast<int>(raw.size())) {
		return DDS_ERROR_INVALID_FORMAT;
	}
	// Decodes into a buffer of whole blocks, then copies out the real rows. A 6x6 picture has 2x2
	// blocks, so 8 rows of 32 bytes are decoded and 24 bytes of the first 6 rows are kept.
	const size_t pitch = bw * 4 * 4;
	std::vector<ubyte> padded(pitch * bh * 4);
	for (size_t by = 0; by < bh; ++by) {
		for (size_t bx = 0; bx < bw; ++bx) {
			decode(&raw[(by * bw + bx) * block], &padded[by * 4 * pitch + bx * 16], static_cast<int>(pitch));
		}
	}
	out_pixels.resize(static_cast<size_t>(w) * h * 4);
	for (int y = 0; y < h; ++y) {
		memcpy(&out_pixels[static_cast<size_t>(y) * w * 4], &padded[y * pitch], static_cast<size_t>(w) * 4);
	}
	swap_red_blue(out_pixels.data(), static_cast<size_t>(w) * h);
	if (out_width) {
		*out_width = w;
	}
	if (out_height) {
		*out_height = h;
	}
	return DDS_ERROR_NONE;
}

// Expects data to be tightly packed, largest level first and, for a cube map, all levels of one
// face before the next. The file goes to the cache directory.
void dds_save_image(int width, int height, int bpp, int num_mipmaps, const ubyte* data, bool cubemap,
                    const char* filename)
{
	if (data == nullptr) {
		Int3();
		return;
	}
	char name[NAME_LENGTH];
	// A given name is used only if it has at most 26 characters and no path separator or colon.
	// Otherwise the picture gets a numbered name.
	if (filename != nullptr && strlen(filename) < 27 && strpbrk(filename, "/\\:") == nullptr) {
		strcpy_s(name, filename);
		if (char* dot = strchr(name, '.'); dot != nullptr) {
			*dot = '\0';
		}
		strcat_s(name, ".dds");
	} else {
		uint num = os_config_read_uint(nullptr, "ImageExportNum", 0);
		// The counter is kept in the configuration, so numbering continues between runs. After 999
		// it starts again at 0, which keeps the number at three digits.
		if (num >= 1000) {
			num = 0;
		}
		snprintf(name, sizeof(name), cubemap ? "cubemap%.3u.dds" : "image%.3u.dds", num);
		os_config_write_uint(nullptr, "ImageExportNum", num + 1);
	}
	CFILE* fp = cfopen(name, "wb", CF_TYPE_CACHE);
	if (fp == nullptr) {
		mprintf(("Unable to open DDS image for saving!!\n"));
		return;
	}
	if (num_mipmaps <= 0) {
		num_mipmaps = 1;
	}
	DDS_HEADER header{};
	// 124 here and 32 below are the byte sizes of DDS_HEADER and its pixel format part. Depth
	// stays 0, which raw_read_header reads back as 1.
	header.dwSize = 124;
	header.dwFlags = 0x100F | (num_mipmaps > 1 ? 0x20000 : 0);
	header.dwHeight = static_cast<uint>(height);
	header.dwWidth = static_cast<uint>(width);
	header.dwPitchOrLinearSize = static_cast<uint>(width * (bpp / 8));
	header.dwMipMapCount = static_cast<uint>(num_mipmaps);
	header.ddspf.dwSize = 32;
	header.ddspf.dwFlags = bpp == 32 ? 0x41 : 0x40;
	header.ddspf.dwRGBBitCount = static_cast<uint>(bpp);
	// The masks say that blue is the lowest byte of each pixel, so the caller's data must be in B,
	// G, R order, with alpha last at 32 bits.
	header.ddspf.dwRBitMask = 0x00FF0000;
	header.ddspf.dwGBitMask = 0x0000FF00;
	header.ddspf.dwBBitMask = 0x000000FF;
	header.ddspf.dwABitMask = bpp == 32 ? 0xFF000000 : 0;
	header.dwCaps = 0x1000 | (num_mipmaps > 1 ? 0x400008 : 0) | (cubemap ? 0x8 : 0);
	// Sets the cube map bit 0x200 together with all six face bits 0xFC00, the combination classify
	// asks for.
	header.dwCaps2 = cubemap ? 0xFE00 : 0;
	cfwrite_uint(DDS_FILECODE, fp);
	cfwrite(&header, sizeof(header), 1, fp);
	size_t offset = 0;
	for (int face = 0; face < (cubemap ? 6 : 1); ++face) {
		int w = width, h = height;
		for (int m = 0; m < num_mipmaps; ++m) {
			// Each level is half the one before, rounded down but never below 1: 5x2 is followed
			// by 2x1 and 1x1. offset runs on across faces and is not reset.
			const size_t bytes = static_cast<size_t>(w) * h * (bpp / 8);
			cfwrite(data + offset, 1, static_cast<int>(bytes), fp);
			offset += bytes;
			w = std::max(1, w / 2);
			h = std::max(1, h / 2);
		}
	}
	cfclose(fp);
}

// The texts are narrower than the codes. The unsupported code also covers DX10 formats outside
// BC7, and the bad header one also covers a file that ends within its header. Unknown codes get
// the last text, so the result is never null.
const char* dds_error_string(int code)
{
	switch (code) {
	case DDS_ERROR_NONE:
		return "No error";
	case DDS_ERROR_INVALID_FILENAME:
		return "File not found";
	case DDS_ERROR_UNSUPPORTED:
		return "DDS format was known but is not supported (ie. DXT2/DXT4)";
	case DDS_ERROR_INVALID_FORMAT:
		return "DDS was in an unsupported/unknown format";
	case DDS_ERROR_BAD_HEADER:
		return "Filecode did not equal \"DDS \"";
	case DDS_ERROR_NO_COMPRESSION:
		return "DDS is compressed but compression support is not enabled";
	case DDS_ERROR_NON_POWER_OF_2:
		return "Cannot load DDS if not power-of-2";
	case DDS_ERROR_CUBEMAP_FACES:
		return "Cubemaps must have all 6 faces";
	default:
		return "Abort, retry, fail?";
	}
}

// Partly covered blocks count in full: a 10x6 level with 8-byte blocks takes 3 * 2 * 8 = 48 bytes,
// and a 1x1 level takes one whole block.
int dds_compressed_mip_size(int w, int h, int block_size)
{
	return ((w + 3) / 4) * ((h + 3) / 4) * block_size;
}

// Returns 0 for uncompressed kinds and for the ETC2 kinds too, so 0 does not by itself mean that a
// texture is uncompressed.
int dds_block_size(int kind)
{
	switch (kind) {
	case DDS_DXT1:
	case DDS_CUBEMAP_DXT1:
		return 8;
	case DDS_DXT3:
	case DDS_DXT5:
	case DDS_BC7:
	case DDS_CUBEMAP_DXT3:
	case DDS_CUBEMAP_DXT5:
		return 16;
	default:
		return 0;
	}
}
