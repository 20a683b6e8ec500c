/*
 * Turns bitmaps from the bitmap manager into OpenGL textures, binds them for drawing and keeps
 * count of the bytes they take. Drawing code enters through gr_opengl_tcache_set, which uploads a
 * bitmap on first use: create_texture allocates storage and locks each frame, and
 * texture_set_level converts and uploads the pixels. The frames of an animation share one array
 * texture, one layer per frame, so several slots can hold the same texture id and
 * opengl_free_texture deletes it only when no other frame uses it. opengl_tcache_init has to run
 * before the first upload, because the size limits start at zero.
 */
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropenglshadow.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cmdline/cmdline.h"
#include "ddsutils/ddsutils.h"
#include "globalincs/systemvars.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/util/pixel_format.h"
#include "globalincs/memory.h"
#include "ktxutils/ktxutils.h"

// Running total of the size fields of the slots: charge adds to it, opengl_texture_release_bytes
// subtracts, and opengl_tcache_flush asserts that it has come back to zero.
size_t GL_texture_bytes_used = 0;
// Counts bytes uploaded, not textures. Releases do not lower it; opengl_tcache_frame sets it back
// to zero.
int GL_textures_in_frame = 0;
// Upper bounds for std::clamp in create_texture. They must be filled by opengl_tcache_init first,
// since a clamp whose upper bound is below its lower bound is undefined.
int GL_max_texture_width = 0, GL_max_texture_height = 0;
float GL_anisotropy = 1.0f;
// The wrap mode wanted for later draws. Changing it touches no texture; gr_opengl_tcache_set
// applies it when a texture is next bound.
GLenum GL_texture_addressing = GL_REPEAT;

namespace {

// Every record the bitmap manager holds, so a flush reaches each without walking its blocks.
std::vector<tcache_slot_opengl*> GL_texture_slots;

int GL_min_texture_width = 16, GL_min_texture_height = 16;
int GL_last_detail = -1;
int GL_should_preload = 0;
int GL_mipmap_filter = 0;
GLenum GL_texture_target = GL_TEXTURE_2D;

// Gives null both when the manager returns no slot and when the slot has no graphics record. The
// cast is unchecked, so gr_info has to be a record made by gr_opengl_bm_init.
tcache_slot_opengl* slot_of(int handle)
{
	bitmap_slot* slot = bm_get_slot(handle, true);
	return slot != nullptr ? static_cast<tcache_slot_opengl*>(slot->gr_info) : nullptr;
}

// Overwrites the slot's size without subtracting the old one, so an earlier charge must be
// released first or its bytes stay in the total.
void charge(tcache_slot_opengl* slot, int bytes)
{
	slot->size = bytes;
	GL_texture_bytes_used += static_cast<size_t>(bytes);
	GL_textures_in_frame += bytes;
}

} // namespace

// Registers the record's address, so it must stay at that address until it is destroyed. Assigning
// one slot to another, as create_texture does, leaves the list as it was.
tcache_slot_opengl::tcache_slot_opengl()
{
	reset();
	GL_texture_slots.push_back(this);
}

// Only takes the record off the list. The OpenGL texture is not deleted here, so
// opengl_free_texture has to run earlier or the id is lost.
tcache_slot_opengl::~tcache_slot_opengl()
{
	std::erase(GL_texture_slots, this);
}

// Forgets the texture without deleting it or returning its bytes, so callers do both first when
// they apply. A bitmap_handle of -1 marks a slot as not uploaded, and an fbo_id of -1 marks it as
// no render target.
void tcache_slot_opengl::reset()
{
	texture_id = 0;
	texture_target = GL_TEXTURE_2D;
	wrap_mode = GL_REPEAT;
	u_scale = v_scale = 1.0f;
	bitmap_handle = -1;
	size = 0;
	w = h = 0;
	bpp = 0;
	mipmap_levels = 0;
	array_index = 0;
	used = false;
	fbo_id = -1;
}

// ---- Pixel conversions -------------------------------------------------------------------------

void opengl_convert_BGRA8888_to_RGBA8888(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	// Swaps red and blue and keeps alpha. The buffers must not be the same: dst[0] is written
	// before src[0] is read for dst[2], so an in-place run would lose the blue value.
	for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
		dst[0] = src[2];
		dst[1] = src[1];
		dst[2] = src[0];
		dst[3] = src[3];
	}
}

// Swaps red and blue and adds an opaque alpha, so the output takes four bytes for each three read.
void opengl_convert_BGR_to_RGBA(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, src += 3, dst += 4) {
		dst[0] = src[2];
		dst[1] = src[1];
		dst[2] = src[0];
		dst[3] = 255;
	}
}

// As with the 32-bit conversion, source and destination must be separate buffers, because the
// first byte is overwritten before it is read.
void opengl_convert_BGR_to_RGB(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, src += 3, dst += 3) {
		dst[0] = src[2];
		dst[1] = src[1];
		dst[2] = src[0];
	}
}

void opengl_convert_BGRA1555_REV_to_RGBA8888(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, src += 2, dst += 4) {
		// Builds the value low byte first, so the result does not depend on the host's byte order
		// or on the alignment of src.
		const unsigned v = static_cast<unsigned>(src[0]) | (static_cast<unsigned>(src[1]) << 8);
		// Repeats the top three bits in the low ones so that the full range is reached: 31 gives
		// 248 | 7 = 255 and 16 gives 128 | 4 = 132, while a plain shift would stop at 248.
		const auto expand = [](unsigned c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); };
		dst[0] = expand((v >> 10) & 31);
		dst[1] = expand((v >> 5) & 31);
		dst[2] = expand(v & 31);
		dst[3] = (v & 0x8000) ? 255 : 0;
	}
}

namespace {

// The storage format of a level of the texture bound to target: the BGR layouts convert to it.
GLint query_internalformat_3d(GLenum target, GLint level)
{
	GLint format = 0;
	glGetTexLevelParameteriv(target, level, GL_TEXTURE_INTERNAL_FORMAT, &format);
	return format;
}

} // namespace

// Stands in for glTexSubImage3D where the source is in blue-first order, which core OpenGL ES does
// not accept here: such pixels are rewritten into a temporary buffer and format and type are
// changed to match. Other layouts pass through untouched. The texture must already be bound to
// target on the active unit, since its storage format is queried. A null pixels pointer changes
// the format but converts nothing.
void opengl_tex_sub_image_3d(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,
                             GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels)
{
	const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth);
	std::vector<std::uint8_t> converted;
	const auto* src = static_cast<const std::uint8_t*>(pixels);
	const auto* src16 = static_cast<const std::uint16_t*>(pixels);
	if (format == GL_BGRA_EXT && type == GL_UNSIGNED_SHORT_1_5_5_5_REV_EXT) {
		// The storage decides the conversion, because OpenGL ES allows only certain format and
		// type pairs for each internal format. A 64x64 layer of 16-bit source becomes 16384 bytes
		// for GL_RGBA8, 12288 for GL_RGB8 and stays at 8192 for 5551 storage.
		const GLint storage = query_internalformat_3d(target, level);
		if (storage == GL_RGBA8) {
			format = GL_RGBA;
			type = GL_UNSIGNED_BYTE;
			if (src != nullptr) {
				converted.resize(count * 4);
				graphics::util::convert_BGRA1555_REV_to_RGBA8888(src16, converted.data(), count);
			}
		} else if (storage == GL_RGB8) {
			format = GL_RGB;
			type = GL_UNSIGNED_BYTE;
			if (src != nullptr) {
				converted.resize(count * 3);
				graphics::util::convert_BGRA1555_REV_to_RGB888(src16, converted.data(), count);
			}
		} else {
			// Keeps 16 bits per texel and only moves the channels: alpha goes from the top bit to
			// the bottom one.
			format = GL_RGBA;
			type = GL_UNSIGNED_SHORT_5_5_5_1;
			if (src != nullptr) {
				converted.resize(count * 2);
				graphics::util::convert_BGRA1555_REV_to_RGBA5551(
				    src16, reinterpret_cast<std::uint16_t*>(converted.data()), count);
			}
		}
	} else if (format == GL_BGR_EXT && type == GL_UNSIGNED_BYTE) {
		// A 24-bit source can meet four-channel storage, and then each texel gains an alpha of
		// 255.
		if (query_internalformat_3d(target, level) == GL_RGBA8) {
			format = GL_RGBA;
			if (src != nullptr) {
				converted.resize(count * 4);
				opengl_convert_BGR_to_RGBA(src, converted.data(), count);
			}
		} else {
			format = GL_RGB;
			if (src != nullptr) {
				converted.resize(count * 3);
				opengl_convert_BGR_to_RGB(src, converted.data(), count);
			}
		}
	} else if (format == GL_BGRA_EXT && (type == GL_UNSIGNED_INT_8_8_8_8_REV || type == GL_UNSIGNED_BYTE)) {
		format = GL_RGBA;
		type = GL_UNSIGNED_BYTE;
		if (src != nullptr) {
			converted.resize(count * 4);
			opengl_convert_BGRA8888_to_RGBA8888(src, converted.data(), count);
		}
	}
	// Rows are packed without padding. With the default alignment of 4, a row of five 24-bit
	// texels would be read as 16 bytes instead of 15 and the image would shear.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	// An empty buffer means no conversion took place, so the caller's pointer goes through, null
	// included.
	glTexSubImage3D(target, level, xoffset, yoffset, zoffset, width, height, depth, format, type,
	                converted.empty() ? pixels : converted.data());
}

// ---- Formats -----------------------------------------------------------------------------------

namespace {

// Picks the depth and flags that create_texture passes to bm_lock. The type comes first and the
// bitmap's own properties second, so a PCX bitmap is read at 16 bits whether it is normal,
// transparent or interface art.
void determine_bpp_and_flags(int handle, int type, uint& flags, int& bpp)
{
	const bool pcx = bm_get_type(handle) == BM_TYPE_PCX;
	switch (type) {
	case TCACHE_TYPE_AABITMAP:
		flags = BMP_AABITMAP, bpp = 8;
		break;
	case TCACHE_TYPE_NORMAL:
	case TCACHE_TYPE_CUBEMAP:
		flags = BMP_TEX_PLAIN;
		// Without an alpha channel the pixels are asked for at 24 bits, which leads
		// internal_format to three-channel storage on a 32-bit screen.
		bpp = pcx ? 16 : (bm_has_alpha_channel(handle) ? 32 : 24);
		break;
	case TCACHE_TYPE_XPARENT:
	case TCACHE_TYPE_INTERFACE:
		flags = BMP_TEX_TRANSPARENT, bpp = pcx ? 16 : 32;
		break;
	case TCACHE_TYPE_COMPRESSED:
		switch (bm_is_compressed(handle)) {
		case 1: flags = BMP_TEX_DXT1, bpp = 24; break;
		case 3: flags = BMP_TEX_DXT3, bpp = 32; break;
		case 5: flags = BMP_TEX_DXT5, bpp = 32; break;
		case 7: flags = BMP_TEX_BC7, bpp = 32; break;
		case 11: flags = BMP_TEX_CUBEMAP, bpp = 24; break;
		case 13:
		case 15: flags = BMP_TEX_CUBEMAP, bpp = 32; break;
		case 100:
		case 102: flags = BMP_TEX_ETC2_RGB, bpp = 24; break;
		case 101:
		case 103: flags = BMP_TEX_ETC2_RGBA_EAC, bpp = 32; break;
		case 104:
		case 105: flags = BMP_TEX_ETC2_RGBA1, bpp = 24; break;
		default:
			Assertion(false, "0");
			flags = 0, bpp = 32;
			break;
		}
		break;
	case TCACHE_TYPE_3DTEX:
		flags = 0, bpp = 32;
		break;
	default:
		flags = 0, bpp = 16;
		break;
	}
}

// A compression code on the bitmap overrides both type and bpp. Storage allocation and the
// compressed uploads both take their format from here, which keeps them equal, as
// glCompressedTexSubImage requires.
GLenum internal_format(int handle, int type, int bpp)
{
	switch (bm_is_compressed(handle)) {
	case 1:
	case 11: return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
	case 3:
	case 13: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
	case 5:
	case 15: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
	case 7: return GL_COMPRESSED_RGBA_BPTC_UNORM_EXT;
	case 100: return GL_COMPRESSED_RGB8_ETC2;
	case 101: return GL_COMPRESSED_RGBA8_ETC2_EAC;
	case 102: return GL_COMPRESSED_SRGB8_ETC2;
	case 103: return GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC;
	case 104: return GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2;
	case 105: return GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2;
	default: break;
	}
	// On a screen that is not 32-bit, 24-bit and 32-bit bitmaps are stored as GL_RGB5_A1, which
	// halves the memory of a 32-bit one.
	const bool deep = gr_screen.bits_per_pixel == 32;
	switch (bpp / 8) {
	case 1:
		Assertion(type == TCACHE_TYPE_AABITMAP,
		          "Invalid type for bitmap: %s BMPMAN handle: %d. Type expected was 0, we got %d instead.\nThis can be "
		          "caused by using texture compression on a non-power-of-2 texture.\n",
		          bm_get_filename(handle), handle, type);
		return GL_R8;
	case 2: return GL_RGB5_A1;
	case 3: return deep ? GL_RGB8 : GL_RGB5_A1;
	case 4: return deep ? GL_RGBA8 : GL_RGB5_A1;
	default: return GL_RGBA8;
	}
}

// Describes how the locked pixels lie in memory, not how they are stored. The blue-first results
// are meant for opengl_tex_sub_image_3d, which reorders them before the driver sees them.
void upload_format(int bytes_per_pixel, GLenum& format, GLenum& type)
{
	switch (bytes_per_pixel) {
	case 4: format = GL_BGRA_EXT, type = GL_UNSIGNED_INT_8_8_8_8_REV; break;
	case 3: format = GL_BGR_EXT, type = GL_UNSIGNED_BYTE; break;
	case 1: format = GL_RED, type = GL_UNSIGNED_BYTE; break;
	default: format = GL_BGRA_EXT, type = GL_UNSIGNED_SHORT_1_5_5_5_REV_EXT; break;
	}
}

// Returns 0 for an uncompressed bitmap, which the cube map path uses to choose between raw and
// block uploads.
int block_size_of(int handle)
{
	const int code = bm_is_compressed(handle);
	if (code >= 100 && code <= 105) {
		// Indexed by code - 100, so the order must match the cases in internal_format: code 103
		// takes entry 3, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC.
		static const GLenum formats[] = {GL_COMPRESSED_RGB8_ETC2,
		                                 GL_COMPRESSED_RGBA8_ETC2_EAC,
		                                 GL_COMPRESSED_SRGB8_ETC2,
		                                 GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC,
		                                 GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2,
		                                 GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2};
		return ktx_etc_block_size(formats[code - 100]);
	}
	return code == 0 ? 0 : dds_block_size(code);
}

// One byte of coverage per texel: grey levels average, 32-bit pixels weight their alpha in.
std::uint8_t aa_value(const std::uint8_t* px, int bytes)
{
	switch (bytes) {
	case 1: return px[0];
	case 2: return static_cast<std::uint8_t>((px[0] + px[1]) / 2);
	case 3: return static_cast<std::uint8_t>((px[0] + px[1] + px[2]) / 3);
	// The grey average is scaled by alpha: 200, 200, 200 with alpha 128 gives 200 * 128 / 255.0,
	// cut down to 100.
	default: return static_cast<std::uint8_t>(((px[0] + px[1] + px[2]) / 3) * (px[3] / 255.0));
	}
}

// Uploads one frame into the layer named by slot->array_index. The source measures bw by bh and
// the texture tw by th, and the texture must already be bound with its storage allocated. A false
// return leaves the slot uncharged and its bitmap_handle unset by this call.
bool texture_set_level(int handle, int type, int bw, int bh, int tw, int th, int depth, const std::uint8_t* data,
                       tcache_slot_opengl* slot, int base_level, int levels, bool resize, int bpp)
{
	if (slot == nullptr || data == nullptr) {
		return false;
	}
	const int bytes = bpp / 8;
	const bool scaled = type == TCACHE_TYPE_AABITMAP || type == TCACHE_TYPE_INTERFACE;
	// The share of the layer that the bitmap covers, for scaling texture coordinates: a frame 48
	// wide in a layer 64 wide gives 0.75. Other types fill the layer and use 1.0.
	slot->u_scale = scaled ? static_cast<float>(bw) / static_cast<float>(tw) : 1.0f;
	slot->v_scale = scaled ? static_cast<float>(bh) / static_cast<float>(th) : 1.0f;
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	const GLint layer = static_cast<GLint>(slot->array_index);
	GLenum format = GL_RGBA, gltype = GL_UNSIGNED_BYTE;
	upload_format(bytes, format, gltype);
	int charged = 0;

	switch (type) {
	case TCACHE_TYPE_AABITMAP: {
		// Starts at zero so that texels outside a frame smaller than the layer have no coverage.
		std::vector<std::uint8_t> aa(static_cast<size_t>(tw) * static_cast<size_t>(th), 0);
		for (int y = 0; y < std::min(bh, th); ++y) {
			for (int x = 0; x < std::min(bw, tw); ++x) {
				aa[static_cast<size_t>(y) * tw + x] =
				    aa_value(data + (static_cast<size_t>(y) * bw + x) * static_cast<size_t>(bytes), bytes);
			}
		}
		glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, tw, th, 1, GL_RED, GL_UNSIGNED_BYTE, aa.data());
		charged = tw * th;
		break;
	}
	case TCACHE_TYPE_INTERFACE: {
		std::vector<std::uint8_t> padded;
		const std::uint8_t* src = data;
		if (resize) {
			padded.assign(static_cast<size_t>(tw) * th * bytes, 0);
			for (int y = 0; y < std::min(bh, th); ++y) {
				memcpy(padded.data() + static_cast<size_t>(y) * tw * bytes, data + static_cast<size_t>(y) * bw * bytes,
				       static_cast<size_t>(std::min(bw, tw)) * bytes);
			}
			src = padded.data();
		}
		opengl_tex_sub_image_3d(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, tw, th, 1, format, gltype, src);
		charged = tw * th * bytes;
		break;
	}
	case TCACHE_TYPE_COMPRESSED: {
		const int block = block_size_of(handle);
		if (block < 1) {
			mprintf(("Compressed bitmap %s has no block size.\n", bm_get_filename(handle)));
			return false;
		}
		const GLenum fmt = internal_format(handle, type, bpp);
		int w = bw, h = bh;
		size_t offset = 0;
		// Walks the mip chain from the full-size image because the levels lie one after another in
		// data. With base_level 2, levels 0 and 1 only move the offset, and source level 2 becomes
		// texture level 0.
		for (int i = 0; i < base_level + levels; ++i) {
			const int level_size = dds_compressed_mip_size(w, h, block);
			if (i >= base_level) {
				glCompressedTexSubImage3D(GL_TEXTURE_2D_ARRAY, i - base_level, 0, 0, layer, w, h, 1, fmt, level_size,
				                          data + offset);
			}
			offset += static_cast<size_t>(level_size);
			charged += level_size;
			// A side stops at 1 while the other goes on shrinking, so 8x2 runs through 4x1, 2x1
			// and 1x1.
			w = std::max(1, w / 2);
			h = std::max(1, h / 2);
		}
		break;
	}
	case TCACHE_TYPE_CUBEMAP: {
		const int block = block_size_of(handle);
		size_t offset = 0;
		// The data holds six faces in turn, each with its own mip levels, so offset runs on across
		// faces and is not reset. The face targets are consecutive enum values starting at
		// positive X.
		for (int face = 0; face < 6; ++face) {
			int w = bw, h = bh;
			for (int i = 0; i < levels; ++i) {
				const int level_size = block > 0 ? dds_compressed_mip_size(w, h, block) : w * h * bytes;
				const GLenum face_target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
				if (block > 0) {
					glCompressedTexSubImage2D(face_target, i, 0, 0, w, h, internal_format(handle, type, bpp), level_size,
					                          data + offset);
				} else {
					// glTexSubImage2D is called directly here, without the conversion in
					// opengl_tex_sub_image_3d, so uncompressed faces are turned into RGBA first.
					std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
					if (bytes == 4) {
						opengl_convert_BGRA8888_to_RGBA8888(data + offset, rgba.data(), static_cast<size_t>(w) * h);
					} else {
						opengl_convert_BGR_to_RGBA(data + offset, rgba.data(), static_cast<size_t>(w) * h);
					}
					glTexSubImage2D(face_target, i, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
				}
				offset += static_cast<size_t>(level_size);
				charged += level_size;
				w = std::max(1, w / 2);
				h = std::max(1, h / 2);
			}
		}
		break;
	}
	// Uploads all slices in one call at depth offset zero; the array layer plays no part for a 3D
	// texture.
	case TCACHE_TYPE_3DTEX:
		opengl_tex_sub_image_3d(GL_TEXTURE_3D, 0, 0, 0, 0, tw, th, depth, format, gltype, data);
		charged = tw * th * depth * bytes;
		break;
	default: {
		// Resampling produces a single image while a base level above zero walks the source's own
		// mip chain, so the two cannot be combined.
		Assertion(!(resize && base_level > 0), "Cannot use manual and mipmap resizing at the same time!");
		std::vector<std::uint8_t> resampled;
		const std::uint8_t* src = data;
		int w = base_level > 0 ? bw : tw, h = base_level > 0 ? bh : th;
		if (resize) {
			// Nearest neighbour in 16.16 fixed point.
			resampled.resize(static_cast<size_t>(tw) * th * bytes);
			// Dividing bw - 1 rather than bw keeps the last column inside the source. Going from
			// 512 to 128, the step is 511 * 65536 / 128 = 261632, and column 127 lands on source
			// column 507.
			const unsigned step_x = (static_cast<unsigned>(bw - 1) << 16) / static_cast<unsigned>(tw);
			const unsigned step_y = (static_cast<unsigned>(bh - 1) << 16) / static_cast<unsigned>(th);
			unsigned row = 0;
			for (int y = 0; y < th; ++y, row += step_y) {
				unsigned col = 0;
				for (int x = 0; x < tw; ++x, col += step_x) {
					memcpy(&resampled[(static_cast<size_t>(y) * tw + x) * bytes],
					       data + ((static_cast<size_t>(row >> 16) * bw) + (col >> 16)) * bytes, static_cast<size_t>(bytes));
				}
			}
			src = resampled.data();
		}
		size_t offset = 0;
		// Skipped levels still advance the offset and halve the size, so the first level uploaded
		// has the dimensions the storage was allocated with.
		for (int i = 0; i < base_level + levels; ++i) {
			const int level_size = w * h * bytes;
			if (i >= base_level) {
				opengl_tex_sub_image_3d(GL_TEXTURE_2D_ARRAY, i - base_level, 0, 0, layer, w, h, 1, format, gltype,
				                        src + offset);
			}
			offset += static_cast<size_t>(level_size);
			charged += level_size;
			w = std::max(1, w / 2);
			h = std::max(1, h / 2);
		}
		break;
	}
	}
	// From here on the slot counts as uploaded: gr_opengl_tcache_set creates a texture only while
	// bitmap_handle is negative.
	slot->bitmap_handle = handle;
	slot->w = static_cast<std::uint16_t>(tw);
	slot->h = static_cast<std::uint16_t>(th);
	charge(slot, charged);
	return true;
}

// Tells the state tracker before the id dies, since OpenGL may hand the same id out again, and
// returns the bytes before reset clears the size. Other slots with this id are not touched, so the
// caller must know that none still needs it.
void delete_slot_texture(tcache_slot_opengl* slot)
{
	GL_state.Texture.Delete(slot->texture_id);
	glDeleteTextures(1, &slot->texture_id);
	opengl_texture_release_bytes(slot);
	slot->reset();
}

// Builds the texture for the whole animation that bitmap_handle belongs to, whichever frame was
// asked for. The order is size and level choice, allocation, parameters, storage, then a lock and
// upload per frame. The caller selects the texture unit beforehand, because the parameter and
// storage calls act on whatever is bound there.
bool create_texture(int bitmap_handle, int type, tcache_slot_opengl* tslot)
{
	int num_frames = 1;
	const int first = bm_get_base_frame(bitmap_handle, &num_frames);
	if (first < 0 || tslot == nullptr) {
		return false;
	}
	int width = 0, height = 0;
	bm_get_info(first, &width, &height);
	int depth = 1;
	tcache_slot_opengl* first_slot = slot_of(first);
	if (first_slot != nullptr && first_slot->bitmap_handle != -1) {
		Assertion(first_slot->bitmap_handle != first, "opengl_create_texture was called for the same bitmap again!");
		if (first_slot->texture_id != 0) {
			delete_slot_texture(first_slot);
		}
	}

	int base_level = 0;
	bool resize = false;
	int max_levels = bm_get_num_mipmaps(bitmap_handle);
	const int detail = Detail.hardware_textures;
	// Detail below 4 shrinks normal, transparent and mipmapped compressed textures. User bitmaps,
	// interface art, coverage bitmaps, cube maps and 3D textures keep their size.
	if (detail < 4 && bm_get_type(bitmap_handle) != BM_TYPE_USER &&
	    (type == TCACHE_TYPE_NORMAL || type == TCACHE_TYPE_XPARENT || (type == TCACHE_TYPE_COMPRESSED && max_levels > 1))) {
		if (max_levels <= 1) {
			// Without mipmaps the image is resampled. Detail 2 gives a divisor of 16 >> 2 = 4, so
			// 512 becomes 128; results below 16 are raised to 16.
			const int divisor = 16 >> std::max(detail, 0);
			width = std::clamp(width / divisor, GL_min_texture_width, GL_max_texture_width);
			height = std::clamp(height / divisor, GL_min_texture_height, GL_max_texture_height);
			resize = true;
		} else {
			// With mipmaps the largest levels are left out instead. Detail 1 and 10 levels give a
			// base level of 3, so 1024 becomes 128; the limit of max_levels - 1 keeps at least one
			// level.
			base_level = std::min(4 - detail, max_levels - 1);
			width >>= base_level;
			height >>= base_level;
		}
	}
	// Dropping levels can shift a narrow side to zero, as 4 >> 3 does, and storage cannot have an
	// empty side.
	if (width < 1 || height < 1) {
		mprintf(("Bitmap %s is too small at %dx%d.\n", bm_get_filename(bitmap_handle), width, height));
		return false;
	}
	if (type == TCACHE_TYPE_INTERFACE && max_levels > 1) {
		max_levels = 1;
	}
	if (bm_is_compressed(bitmap_handle) && type != TCACHE_TYPE_CUBEMAP && type != TCACHE_TYPE_3DTEX) {
		type = TCACHE_TYPE_COMPRESSED;
	}

	GLuint texture = 0;
	glGenTextures(1, &texture);
	if (texture == 0) {
		mprintf(("!!OpenGL DEBUG!! t->texture_id == 0\n"));
		opengl_texture_release_bytes(tslot);
		tslot->reset();
		return false;
	}
	const GLenum target =
	    type == TCACHE_TYPE_CUBEMAP ? GL_TEXTURE_CUBE_MAP : type == TCACHE_TYPE_3DTEX ? GL_TEXTURE_3D : GL_TEXTURE_2D_ARRAY;
	GL_state.Texture.SetTarget(target);
	GL_state.Texture.Enable(texture);
	opengl_set_object_label(GL_TEXTURE, texture, bm_get_filename(bitmap_handle));

	// Levels left after the skipped ones: 10 levels with a base level of 3 leave 7. A bitmap that
	// reports none still gets one.
	const int levels = std::max(max_levels - base_level, 1);
	int storage_levels = levels;
	if (levels >= 2) {
		glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_mipmap_filter ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
		if (GL_extensions.texture_filter_anisotropic) {
			glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, GL_anisotropy);
		}
	} else if (type == TCACHE_TYPE_CUBEMAP) {
		Assertion(num_frames == 1, "Cube map arrays are not supported yet!");
		// A cube map that brings a single level gets storage for the full chain, 9 levels for
		// 256x256, which glGenerateMipmap fills once the faces are uploaded.
		storage_levels = get_num_mipmap_levels(width, height);
		glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
	} else {
		glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	}
	if (type == TCACHE_TYPE_3DTEX) {
		bm_get_depth(bitmap_handle, &depth);
	}
	glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	if (type == TCACHE_TYPE_AABITMAP) {
		// Coverage read as a colour bitmap is white with that coverage as alpha.
		glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GL_RED);
		glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GL_RED);
		glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_RED);
	}
	glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

	uint flags = 0;
	int bpp = 0;
	determine_bpp_and_flags(first, type, flags, bpp);
	const GLenum format = internal_format(first, type, bpp);
	if (type == TCACHE_TYPE_CUBEMAP) {
		glTexStorage2D(GL_TEXTURE_CUBE_MAP, storage_levels, format, width, height);
	} else {
		// One array layer per frame, or one slice per depth step for a 3D texture.
		opengl_tex_array_storage(target, storage_levels, format, width, height,
		                         type == TCACHE_TYPE_3DTEX ? depth : num_frames);
	}

	// Fills the requesting slot first, because it then serves as the template copied to every
	// frame's slot.
	tslot->texture_id = texture;
	tslot->texture_target = target;
	// Has to agree with the clamp parameters set above, since gr_opengl_tcache_set compares this
	// field to decide whether the texture needs new wrap parameters.
	tslot->wrap_mode = GL_CLAMP_TO_EDGE;
	bool ok = true;
	for (int frame = first; frame < first + num_frames; ++frame) {
		uint frame_flags = 0;
		int frame_bpp = 0;
		// All layers share one storage format, so each frame must come out with the same flags and
		// depth as the first.
		determine_bpp_and_flags(frame, type, frame_flags, frame_bpp);
		Assertion(frame_flags == flags, "Bitmap flags mismatch detected! Get a coder to take a look at this bitmap: %s.",
		          bm_get_filename(frame));
		Assertion(frame_bpp == bpp, "Bits per pixel mismatch detected! Get a coder to take a look at this bitmap: %s.",
		          bm_get_filename(frame));
		const bitmap* bmp = bm_lock(frame, static_cast<ubyte>(bpp), flags);
		if (bmp == nullptr) {
			mprintf(("Couldn't lock bitmap %d (%s).\n", frame, bm_get_filename(frame)));
			// A frame whose pixels cannot be read leaves no texture behind: a slot holding a texture
			// it was never marked as using would fail the next free.
			for (int other = first; other < first + num_frames; ++other) {
				tcache_slot_opengl* other_slot = slot_of(other);
				if (other_slot != nullptr && other_slot != tslot && other_slot->texture_id == texture) {
					opengl_texture_release_bytes(other_slot);
					other_slot->reset();
				}
			}
			// The id is deleted once, after the other frames' slots have dropped it, so no slot
			// keeps a dead texture.
			GL_state.Texture.Delete(texture);
			glDeleteTextures(1, &texture);
			opengl_texture_release_bytes(tslot);
			tslot->reset();
			return false;
		}
		tcache_slot_opengl* frame_slot = slot_of(frame);
		// Comes before the copy, which overwrites the size that has to be subtracted.
		opengl_texture_release_bytes(frame_slot);
		*frame_slot = *tslot;
		// Once the template slot has been charged, copies of it carry its size. If an upload then
		// failed before charge, those bytes would later be subtracted twice.
		frame_slot->size = 0;
		frame_slot->array_index = static_cast<std::uint32_t>(frame - first);
		frame_slot->bpp = bmp->bpp;
		frame_slot->mipmap_levels = levels;
		frame_slot->used = true;
		int source_w = 0, source_h = 0;
		bm_get_info(frame, &source_w, &source_h);
		// The call stands to the left of &&, so later frames are still uploaded after one has
		// failed, while ok stays false.
		ok = texture_set_level(frame, type, source_w, source_h, width, height, depth,
		                       reinterpret_cast<const std::uint8_t*>(bmp->data), frame_slot, base_level, levels, resize,
		                       bmp->bpp) &&
		     ok;
		bm_unlock(frame);
	}
	if (type == TCACHE_TYPE_CUBEMAP && levels < 2) {
		glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
	}
	if (ok) {
		bm_unload_fast(bitmap_handle, 0);
	}
	return ok;
}

} // namespace

// Counts halvings of the longer side down to 1, so 256x64 gives 9 and 1x1 gives 1.
int get_num_mipmap_levels(int w, int h)
{
	int levels = 1;
	for (int size = std::max(w, h); size > 1; size >>= 1) {
		++levels;
	}
	return levels;
}

void opengl_set_texture_target(GLenum target) { GL_texture_target = target; }

void opengl_tex_array_storage(GLenum target, GLint levels, GLenum format, GLint width, GLint height, GLint frames)
{
	if (target == GL_TEXTURE_CUBE_MAP) {
		Assertion(frames <= 1, "Cube map texture arrays aren't supported yet!");
		// A request for one level is widened to the full chain for cube maps; other counts are
		// used as given.
		glTexStorage2D(target, levels == 1 ? get_num_mipmap_levels(width, height) : levels, format, width, height);
		return;
	}
	glTexStorage3D(target, levels, format, width, height, frames);
}

// Accepts null and can be repeated, because the size is cleared after it is subtracted.
void opengl_texture_release_bytes(tcache_slot_opengl* slot)
{
	if (slot == nullptr) {
		return;
	}
	GL_texture_bytes_used -= static_cast<size_t>(slot->size);
	slot->size = 0;
}

// Returns 0 only when the base frame can no longer be found, and the texture is deleted even then.
// An empty slot, a texture kept for other frames and a normal deletion all give 1.
int opengl_free_texture(tcache_slot_opengl* slot)
{
	if (slot == nullptr || slot->texture_id == 0) {
		return 1;
	}
	Assertion(slot->used, "Tried to free unused texture slot. This shouldn't happen!");
	slot->used = false;
	if (slot->bitmap_handle >= 0) {
		int num_frames = 1;
		const int first = bm_get_base_frame(slot->bitmap_handle, &num_frames);
		if (first < 0) {
			// The animation is gone already: still give the texture back rather than leak it.
			delete_slot_texture(slot);
			return 0;
		}
		// Looks for another frame still using this texture. With three frames, freeing two only
		// resets their slots, and freeing the third deletes the texture.
		for (int frame = first; frame < first + num_frames; ++frame) {
			const tcache_slot_opengl* other = slot_of(frame);
			if (other != nullptr && other != slot && other->used && other->texture_id == slot->texture_id) {
				opengl_texture_release_bytes(slot);
				slot->reset();
				return 1;
			}
		}
	} else {
		Assertion(slot->fbo_id >= 0, "Found texture slot with invalid bitmap number which wasn't an FBO!");
	}
	delete_slot_texture(slot);
	return 1;
}

// Returns 1 with the texture bound to tex_unit and the scale and layer filled in. On 0 the three
// outputs are left unwritten, so callers must not use them.
int gr_opengl_tcache_set(int bitmap_handle, int bitmap_type, float* u_scale, float* v_scale,
                         std::uint32_t* array_index, int tex_unit)
{
	Assertion(u_scale != nullptr, "U scale must be a valid pointer!");
	Assertion(v_scale != nullptr, "V scale must be a valid pointer!");
	Assertion(array_index != nullptr, "Array index must be a valid pointer!");
	if (bitmap_handle < 0) {
		return 0;
	}
	opengl_check_for_errors("start of tcache_set()");
	// Cube maps and 3D textures keep their type even when compressed, because the type chooses
	// their texture target.
	if (bitmap_type != TCACHE_TYPE_CUBEMAP && bitmap_type != TCACHE_TYPE_3DTEX &&
	    bm_get_tcache_type(bitmap_handle) == TCACHE_TYPE_COMPRESSED) {
		bitmap_type = TCACHE_TYPE_COMPRESSED;
	}
	// A changed detail setting frees the uploaded bitmaps, and each is built again at its new size
	// the next time it is requested.
	if (Detail.hardware_textures != GL_last_detail) {
		GL_last_detail = Detail.hardware_textures;
		// Render targets are drawn into, not loaded: freeing them would lose them for good.
		for (tcache_slot_opengl* slot : std::vector<tcache_slot_opengl*>(GL_texture_slots)) {
			if (slot->fbo_id < 0) {
				opengl_free_texture(slot);
			}
		}
	}
	tcache_slot_opengl* slot = slot_of(bitmap_handle);
	if (slot == nullptr) {
		return 0;
	}
	bool ok = true;
	// Render targets get their texture elsewhere and are only bound here. The unit is made active
	// first because create_texture binds and configures on the active one.
	if (!bm_is_render_target(bitmap_handle) && slot->bitmap_handle < 0) {
		GL_state.Texture.SetActiveUnit(static_cast<GLuint>(tex_unit));
		ok = create_texture(bitmap_handle, bitmap_type, slot);
	}
	if (ok && slot->texture_id != 0) {
		*u_scale = slot->u_scale;
		*v_scale = slot->v_scale;
		*array_index = slot->array_index;
		GL_state.Texture.Enable(static_cast<GLuint>(tex_unit), slot->texture_target, slot->texture_id);
		// Parameters are sent only when the slot's recorded mode differs from the wanted one.
		// Coverage bitmaps, interface art and cube maps are left out, so repeat addressing does
		// not pull in texels from their opposite edge.
		if (slot->wrap_mode != GL_texture_addressing && bitmap_type != TCACHE_TYPE_AABITMAP &&
		    bitmap_type != TCACHE_TYPE_INTERFACE && bitmap_type != TCACHE_TYPE_CUBEMAP) {
			GL_state.Texture.SetActiveUnit(static_cast<GLuint>(tex_unit));
			glTexParameteri(slot->texture_target, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_texture_addressing));
			glTexParameteri(slot->texture_target, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_texture_addressing));
			glTexParameteri(slot->texture_target, GL_TEXTURE_WRAP_R, static_cast<GLint>(GL_texture_addressing));
			slot->wrap_mode = GL_texture_addressing;
		}
		opengl_check_for_errors("end of tcache_set()");
		return 1;
	}
	mprintf(("Texturing disabled for bitmap %d (%s) due to internal error.\n", bitmap_handle,
	         bm_get_filename(bitmap_handle)));
	return 0;
}

// A bitmap without a slot, or one not yet uploaded, reports a scale of 1.0.
void gr_opengl_get_texture_scale(int bitmap_handle, float* u_scale, float* v_scale)
{
	const tcache_slot_opengl* slot = slot_of(bitmap_handle);
	*u_scale = slot != nullptr ? slot->u_scale : 1.0f;
	*v_scale = slot != nullptr ? slot->v_scale : 1.0f;
}

bool opengl_texture_slot_valid(int bitmap_handle)
{
	const tcache_slot_opengl* slot = slot_of(bitmap_handle);
	return slot != nullptr && slot->bitmap_handle >= 0 && slot->bitmap_handle == bitmap_handle &&
	       glIsTexture(slot->texture_id);
}

// ---- Life cycle --------------------------------------------------------------------------------

void opengl_tcache_init()
{
	GL_should_preload = 1;
	GL_min_texture_width = GL_min_texture_height = 16;
	GLint max_size = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
	GL_max_texture_width = GL_max_texture_height = max_size;
	Gr_max_output_size = max_size;
	if (max_size < 1024) {
		Error(LOCATION,
		      "A minimum texture size of \"1024x1024\" is required for VT2_Open but only \"%ix%i\" was found.  Can not "
		      "continue.",
		      max_size, max_size);
	}
	GL_mipmap_filter = gr_texture_filter_setting();
	GLint max_rb = 0;
	glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_rb);
	if (max_rb < 128) {
		mprintf(("WARNING: Max dimensions of FBO, %ix%i, is less the required minimum!!  Extension will be disabled!\n",
		         max_rb, max_rb));
		Cmdline_no_fbo = 1;
	}
	if (GL_extensions.texture_filter_anisotropic) {
		// The inner std::max keeps the upper bound at 1.0 or more, so the clamp stays valid
		// whatever limit the driver reports.
		GL_anisotropy = std::clamp(gr_anisotropy_setting(), 1.0f, std::max(1.0f, GL_state.Constants.GetMaxAnisotropy()));
	}
	// Records the current setting so that the first gr_opengl_tcache_set does not take it for a
	// change and free everything.
	GL_last_detail = Detail.hardware_textures;
	GL_textures_in_frame = 0;
	GL_texture_addressing = GL_REPEAT;
}

// Frees render targets too, unlike the pass made on a detail change. It walks a copy of the list,
// so changes to the list cannot upset the iteration.
void opengl_tcache_flush()
{
	for (tcache_slot_opengl* slot : std::vector<tcache_slot_opengl*>(GL_texture_slots)) {
		opengl_free_texture(slot);
	}
	Assertion(GL_texture_bytes_used == 0,
	          "OpenGL texture memory tracking lost %zu bytes. A texture release site is missing.", GL_texture_bytes_used);
}

void opengl_tcache_shutdown()
{
	opengl_tcache_flush();
	GL_textures_in_frame = 0;
}

void opengl_tcache_frame() { GL_textures_in_frame = 0; }

// ---- Operation table entries -------------------------------------------------------------------

void gr_opengl_bm_init(bitmap_slot* slot)
{
	delete slot->gr_info;
	slot->gr_info = new tcache_slot_opengl();
}

// Nothing to do at creation or load: the texture is made when gr_opengl_tcache_set first needs it.
void gr_opengl_bm_create(bitmap_slot*) {}
bool gr_opengl_bm_data(int, bitmap*) { return true; }
void gr_opengl_bm_page_in_start() {}

// Frees the texture only on a real release and while OpenGL is running. The record itself remains,
// reset and ready for another upload.
void gr_opengl_bm_free_data(bitmap_slot* slot, bool release)
{
	auto* tslot = static_cast<tcache_slot_opengl*>(slot->gr_info);
	if (release && GL_initted && tslot != nullptr) {
		opengl_free_texture(tslot);
	}
}

// Runs the normal binding path on unit 0 for its side effect of uploading; the scales and layer
// are thrown away.
int gr_opengl_preload(int bitmap_num, int is_aabitmap)
{
	Assertion(gr_screen.mode == GraphicsAPI::OpenGL, "gr_screen.mode == GraphicsAPI::OpenGL");
	if (!GL_should_preload) {
		return 0;
	}
	float u = 0, v = 0;
	std::uint32_t index = 0;
	const int ok = gr_opengl_tcache_set(bitmap_num, is_aabitmap ? TCACHE_TYPE_AABITMAP : TCACHE_TYPE_NORMAL, &u, &v,
	                                    &index, 0);
	if (!ok) {
		mprintf(("Texture upload failed!\n"));
	}
	return ok;
}

// Accepts modes 1 to 3. Another value triggers Int3 and leaves the previous mode in place.
void gr_opengl_set_texture_addressing(int mode)
{
	opengl_check_for_errors("start of set_texture_addressing()");
	switch (mode) {
	case 1: GL_texture_addressing = GL_REPEAT; break;
	case 2: GL_texture_addressing = GL_MIRRORED_REPEAT; break;
	case 3: GL_texture_addressing = GL_CLAMP_TO_EDGE; break;
	default: Int3(); break;
	}
	opengl_check_for_errors("end of set_texture_addressing()");
}

// Replaces the pixels of an uploaded layer in its existing storage, so the byte count does not
// change and the dimensions must match exactly.
void gr_opengl_update_texture(int bitmap_handle, int bpp, const ubyte* data, int width, int height)
{
	tcache_slot_opengl* slot = slot_of(bitmap_handle);
	if (slot == nullptr || slot->texture_id == 0 || data == nullptr) {
		return;
	}
	Assertion(width == slot->w && height == slot->h,
	          "gr_opengl_update_texture() called for bitmap %s with %dx%d data, but its texture is %dx%d.",
	          bm_get_filename(bitmap_handle), width, height, slot->w, slot->h);
	if (width != slot->w || height != slot->h) {
		return;
	}
	// The source stride comes from the depth recorded at upload; the bpp argument only selects the
	// coverage path.
	const int bytes = slot->bpp / 8;
	GL_state.Texture.Enable(0, slot->texture_target, slot->texture_id);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	if (bpp == 8) {
		std::vector<std::uint8_t> aa(static_cast<size_t>(width) * height);
		for (size_t i = 0; i < aa.size(); ++i) {
			aa[i] = aa_value(data + i * static_cast<size_t>(std::max(bytes, 1)), std::max(bytes, 1));
		}
		glTexSubImage3D(slot->texture_target, 0, 0, 0, static_cast<GLint>(slot->array_index), width, height, 1, GL_RED,
		                GL_UNSIGNED_BYTE, aa.data());
		return;
	}
	GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
	upload_format(bytes == 4 || bytes == 3 ? bytes : 2, format, type);
	opengl_tex_sub_image_3d(slot->texture_target, 0, 0, 0, static_cast<GLint>(slot->array_index), width, height, 1,
	                        format, type, data);
}

// Returns a vm_malloc buffer that the caller must free, or null with both dimensions zero. It
// holds the top texture level, so a bitmap shrunk by the detail setting comes back at the reduced
// size. Pixels are in red-first order, four bytes each with alpha and three without.
void* gr_opengl_get_bitmap_from_texture(int bitmap_num, int* width, int* height)
{
	*width = *height = 0;
	float u = 0, v = 0;
	std::uint32_t index = 0;
	if (!gr_opengl_tcache_set(bitmap_num, TCACHE_TYPE_NORMAL, &u, &v, &index, 0)) {
		return nullptr;
	}
	const tcache_slot_opengl* slot = slot_of(bitmap_num);
	Assertion(slot->texture_target == GL_TEXTURE_2D_ARRAY, "Unexpected texture target encountered!");
	const bool alpha = bm_has_alpha_channel(bitmap_num);
	const int bytes = alpha ? 4 : 3;
	const int w = slot->w, h = slot->h;
	if (w < 1 || h < 1) {
		return nullptr;
	}
	// OpenGL ES reads textures only through a framebuffer: attach the layer and read it.
	GLuint fbo = 0;
	glGenFramebuffers(1, &fbo);
	// The read binding is remembered and put back before the result is checked, so a failed read
	// also leaves the framebuffer state as it was.
	const auto saved = GL_state.CurrentFramebuffer();
	glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
	glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, slot->texture_id, 0,
	                          static_cast<GLint>(slot->array_index));
	std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
	const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	if (complete) {
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	}
	glBindFramebuffer(GL_READ_FRAMEBUFFER, saved.first);
	glDeleteFramebuffers(1, &fbo);
	if (!complete) {
		mprintf(("Cannot read bitmap %d (%s) back from its texture.\n", bitmap_num, bm_get_filename(bitmap_num)));
		return nullptr;
	}
	auto* out = reinterpret_cast<std::uint8_t*>(vm_malloc(static_cast<size_t>(w) * h * bytes));
	for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
		// Copies only the first three bytes of each texel when there is no alpha.
		memcpy(out + i * bytes, &rgba[i * 4], static_cast<size_t>(bytes));
	}
	*width = w;
	*height = h;
	return out;
}

void gr_opengl_get_memory_stats(gr_memory_stats& stats)
{
	stats.gpu_purpose_valid = true;
	stats.gpu_texture_bytes = GL_texture_bytes_used;
	stats.gpu_geometry_bytes = GL_vertex_data_in;
	// Shadow maps are counted as render targets here, as their bytes are added to those of the
	// renderbuffers.
	stats.gpu_render_target_bytes = GL_renderbuffer_in + opengl_get_shadow_map_bytes();
}
