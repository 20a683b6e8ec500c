/*
 * Builds image files as byte vectors, so tests need no stored assets. Still PNG and JPEG go
 * through libpng and libjpeg, while the other formats are assembled field by field with the put
 * helpers, little-endian except for PNG chunks. tga() and pcx() encode pixels and pass them to
 * their raw variants, which write the header values they are given and so let a test describe a
 * file whose header and data disagree. The writers share no state, and they leave it to the caller
 * to pass consistent sizes.
 */
#include "bmpman/image_writers.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace imgtest {
namespace {

void put16(bytes& b, uint32_t v)
{
	// Higher bits are dropped, so values must fit 16 bits: 40000 (0x9C40) becomes 40 9C.
	b.push_back(static_cast<uint8_t>(v));
	b.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(bytes& b, uint32_t v)
{
	for (int i = 0; i < 4; ++i) {
		b.push_back(static_cast<uint8_t>(v >> (8 * i)));
	}
}

void put32be(bytes& b, uint32_t v)
{
	for (int i = 3; i >= 0; --i) {
		b.push_back(static_cast<uint8_t>(v >> (8 * i)));
	}
}

void png_write_mem(png_structp png_ptr, png_bytep data, png_size_t length)
{
	// The I/O pointer is the output vector that png() registered. libpng calls this many times, so
	// the data has to be appended.
	auto* out = static_cast<bytes*>(png_get_io_ptr(png_ptr));
	out->insert(out->end(), data, data + length);
}

void png_flush_mem(png_structp) {}

void chunk(bytes& out, const char* type, const bytes& data)
{
	// The length counts the data alone, whereas the CRC at the end covers type and data. That is
	// why both are joined in body first.
	put32be(out, static_cast<uint32_t>(data.size()));
	bytes body(type, type + 4);
	body.insert(body.end(), data.begin(), data.end());
	out.insert(out.end(), body.begin(), body.end());
	put32be(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

bytes zlib_rows(const image& img)
{
	bytes raw;
	for (int y = 0; y < img.h; ++y) {
		// Each PNG row starts with a filter byte, 0 meaning unfiltered. A 4x4 frame thus gives 4 *
		// (1 + 16) = 68 bytes before compression.
		raw.push_back(0);
		raw.insert(raw.end(), img.rgba.begin() + static_cast<long>(y) * img.w * 4,
		           img.rgba.begin() + static_cast<long>(y + 1) * img.w * 4);
	}
	// compressBound gives the worst case; compress then replaces size with the real length, to
	// which the buffer is trimmed.
	uLongf size = compressBound(static_cast<uLong>(raw.size()));
	bytes out(size);
	compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
	out.resize(size);
	return out;
}

} // namespace

image image::solid(int w, int h, uint32_t rgba)
{
	image img;
	img.w = w;
	img.h = h;
	img.rgba.resize(static_cast<size_t>(w) * h * 4);
	for (size_t i = 0; i < img.rgba.size(); i += 4) {
		// Red is the top byte: 0x336699CC gives 33, 66, 99 and alpha CC.
		img.rgba[i] = static_cast<uint8_t>(rgba >> 24);
		img.rgba[i + 1] = static_cast<uint8_t>(rgba >> 16);
		img.rgba[i + 2] = static_cast<uint8_t>(rgba >> 8);
		img.rgba[i + 3] = static_cast<uint8_t>(rgba);
	}
	return img;
}

bytes png(const image& img, int channels)
{
	bytes out;
	png_structp png_ptr = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info_ptr = png_create_info_struct(png_ptr);
	// libpng reports errors by jumping back here, and the caller then gets an empty vector.
	if (setjmp(png_jmpbuf(png_ptr))) {
		png_destroy_write_struct(&png_ptr, &info_ptr);
		return {};
	}
	png_set_write_fn(png_ptr, &out, png_write_mem, png_flush_mem);
	const int type = channels == 4 ? PNG_COLOR_TYPE_RGBA : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
	png_set_IHDR(png_ptr, info_ptr, static_cast<png_uint_32>(img.w), static_cast<png_uint_32>(img.h), 8, type,
	             PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png_ptr, info_ptr);
	std::vector<uint8_t> row(static_cast<size_t>(img.w) * channels);
	for (int y = 0; y < img.h; ++y) {
		for (int x = 0; x < img.w; ++x) {
			const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
			// Copies the leading bytes of the R, G, B, A pixel: all four, the first three without
			// alpha, or red alone as grey.
			memcpy(&row[static_cast<size_t>(x) * channels], p, static_cast<size_t>(channels));
		}
		png_write_row(png_ptr, row.data());
	}
	png_write_end(png_ptr, nullptr);
	png_destroy_write_struct(&png_ptr, &info_ptr);
	return out;
}

bytes apng(uint32_t w, uint32_t h, const std::vector<apng_frame>& frames, int skip_seq)
{
	bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
	bytes ihdr;
	put32be(ihdr, w);
	put32be(ihdr, h);
	// 8 bits per sample, colour type 6 (RGBA), standard compression and filtering, no interlacing.
	ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
	chunk(out, "IHDR", ihdr);
	bytes actl;
	put32be(actl, static_cast<uint32_t>(frames.size()));
	// A play count of 0 means the animation loops forever.
	put32be(actl, 0);
	chunk(out, "acTL", actl);
	uint32_t seq = 0;
	// fcTL and fdAT chunks draw from one counter. Two frames use 0 for the first fcTL, 1 for the
	// second and 2 for its fdAT; with skip_seq 1 these become 0, 2 and 3. The default of -1
	// matches no number.
	auto next_seq = [&]() {
		if (static_cast<int>(seq) == skip_seq) {
			++seq;
		}
		return seq++;
	};
	for (size_t i = 0; i < frames.size(); ++i) {
		const apng_frame& f = frames[i];
		bytes fctl;
		put32be(fctl, next_seq());
		put32be(fctl, static_cast<uint32_t>(f.img.w));
		put32be(fctl, static_cast<uint32_t>(f.img.h));
		put32be(fctl, f.x);
		put32be(fctl, f.y);
		fctl.push_back(static_cast<uint8_t>(f.delay_num >> 8));
		fctl.push_back(static_cast<uint8_t>(f.delay_num));
		fctl.push_back(static_cast<uint8_t>(f.delay_den >> 8));
		fctl.push_back(static_cast<uint8_t>(f.delay_den));
		fctl.push_back(f.dispose);
		fctl.push_back(f.blend);
		chunk(out, "fcTL", fctl);
		const bytes data = zlib_rows(f.img);
		// IDAT has no sequence number, so the first frame takes only one from the counter.
		if (i == 0) {
			chunk(out, "IDAT", data);
		} else {
			bytes fdat;
			put32be(fdat, next_seq());
			fdat.insert(fdat.end(), data.begin(), data.end());
			chunk(out, "fdAT", fdat);
		}
	}
	chunk(out, "IEND", {});
	return out;
}

bytes tga_raw(int w, int h, int bpp, int type, uint8_t descriptor, const bytes& pixel_data)
{
	// No image ID and no colour map; with the zeroed colour map and origin fields below, the
	// header comes to 18 bytes.
	bytes out = {0, 0, static_cast<uint8_t>(type)};
	put16(out, 0);
	put16(out, 0);
	out.push_back(0);
	put16(out, 0);
	put16(out, 0);
	put16(out, static_cast<uint32_t>(w));
	put16(out, static_cast<uint32_t>(h));
	out.push_back(static_cast<uint8_t>(bpp));
	out.push_back(descriptor);
	out.insert(out.end(), pixel_data.begin(), pixel_data.end());
	return out;
}

bytes tga(const image& img, int bpp, bool top_down, bool rle)
{
	bytes pixels;
	for (int i = 0; i < img.h; ++i) {
		// Bottom-up files store the last image row first: with a height of 8, i = 0 reads row 7.
		const int y = top_down ? i : img.h - 1 - i;
		bytes row;
		for (int x = 0; x < img.w; ++x) {
			const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
			if (bpp == 16) {
				// Five bits per channel with red highest, and the top bit set for any non-zero
				// alpha. 33 66 99 CC gives 6, 12 and 19, hence 0x9993.
				const uint32_t v = static_cast<uint32_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)) |
				                   (p[3] ? 0x8000u : 0u);
				put16(row, v);
			} else {
				row.insert(row.end(), {p[2], p[1], p[0]});
				if (bpp == 32) {
					row.push_back(p[3]);
				}
			}
		}
		if (rle) {
			const size_t px = static_cast<size_t>(bpp / 8);
			for (int x = 0; x < img.w; x += 128) {
				const int n = std::min(128, img.w - x);
				// A header byte with the high bit clear announces n literal pixels, stored as n -
				// 1, so 128 is the most a packet holds. A row of 300 pixels splits into 128, 128
				// and 44, and no packet crosses a row.
				pixels.push_back(static_cast<uint8_t>(n - 1));
				pixels.insert(pixels.end(), row.begin() + static_cast<long>(x * px),
				              row.begin() + static_cast<long>((x + n) * px));
			}
		} else {
			pixels.insert(pixels.end(), row.begin(), row.end());
		}
	}
	// Type 10 is run-length encoded true colour and 2 the plain form; descriptor bit 0x20 marks
	// the top row as first.
	return tga_raw(img.w, img.h, bpp, rle ? 10 : 2, top_down ? 0x20 : 0, pixels);
}

bytes pcx_raw(int xmin, int xmax, int ymin, int ymax, int bytes_per_line, int version, const bytes& encoded,
              const bytes& palette)
{
	// The PCX header is 128 bytes, and fields not set below stay zero.
	bytes out(128, 0);
	out[0] = 10;
	out[1] = static_cast<uint8_t>(version);
	out[2] = 1;
	out[3] = 8;
	auto set16 = [&](size_t at, int v) {
		out[at] = static_cast<uint8_t>(v);
		out[at + 1] = static_cast<uint8_t>(v >> 8);
	};
	set16(4, xmin);
	set16(6, ymin);
	set16(8, xmax);
	set16(10, ymax);
	out[65] = 1;
	set16(66, bytes_per_line);
	out.insert(out.end(), encoded.begin(), encoded.end());
	// The marker byte 12 goes directly before the palette, which readers find 769 bytes from the
	// end. The palette is therefore padded or cut to exactly 768 bytes.
	out.push_back(12);
	bytes pal = palette;
	pal.resize(768, 0);
	out.insert(out.end(), pal.begin(), pal.end());
	return out;
}

bytes pcx(int w, int h, const bytes& indices, const bytes& palette)
{
	bytes encoded;
	for (size_t i = 0; i < indices.size(); ++i) {
		const uint8_t v = indices[i];
		// Bytes with both top bits set are run counts in PCX, so such a value needs a run of one:
		// 200 is written as C1 C8.
		if (v >= 0xC0) {
			encoded.push_back(0xC1);
		}
		encoded.push_back(v);
	}
	// The header stores inclusive corner coordinates, hence the - 1.
	return pcx_raw(0, w - 1, 0, h - 1, w, 5, encoded, palette);
}

bytes jpg(const image& img, bool grey, int quality)
{
	jpeg_compress_struct cinfo{};
	jpeg_error_mgr jerr{};
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	unsigned char* mem = nullptr;
	unsigned long mem_size = 0;
	// libjpeg allocates this buffer and may replace it as it grows, so mem and mem_size are final
	// only after jpeg_finish_compress. The caller has to free it.
	jpeg_mem_dest(&cinfo, &mem, &mem_size);
	cinfo.image_width = static_cast<JDIMENSION>(img.w);
	cinfo.image_height = static_cast<JDIMENSION>(img.h);
	cinfo.input_components = grey ? 1 : 3;
	cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
	// The defaults depend on the input colour space, so that is set before; they also reset the
	// quality, so that is set after.
	jpeg_set_defaults(&cinfo);
	jpeg_set_quality(&cinfo, quality, TRUE);
	jpeg_start_compress(&cinfo, TRUE);
	std::vector<uint8_t> row(static_cast<size_t>(img.w) * 3);
	// jpeg_write_scanlines advances next_scanline, which is what ends this loop.
	while (cinfo.next_scanline < cinfo.image_height) {
		const int y = static_cast<int>(cinfo.next_scanline);
		for (int x = 0; x < img.w; ++x) {
			const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
			if (grey) {
				row[static_cast<size_t>(x)] = p[0];
			} else {
				memcpy(&row[static_cast<size_t>(x) * 3], p, 3);
			}
		}
		JSAMPROW rows[1] = {row.data()};
		jpeg_write_scanlines(&cinfo, rows, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	bytes out(mem, mem + mem_size);
	free(mem);
	return out;
}

size_t dds_chain_size(uint32_t w, uint32_t h, uint32_t mips, size_t unit, bool compressed)
{
	size_t total = 0;
	for (uint32_t i = 0; i < mips; ++i) {
		// A side stops shrinking at 1, and a partial block counts as a whole one: a 2x2 level
		// still takes one block.
		const size_t lw = std::max(1u, w >> i), lh = std::max(1u, h >> i);
		total += compressed ? ((lw + 3) / 4) * ((lh + 3) / 4) * unit : lw * lh * unit;
	}
	return total;
}

bytes dds(uint32_t w, uint32_t h, uint32_t mips, const std::string& fourcc, uint32_t rgb_bits, const bytes& payload,
          uint32_t caps2, uint32_t dxgi_format)
{
	bytes out;
	put32(out, 0x20534444);
	put32(out, 124);
	// The base flags declare caps, height, width and pixel format; 0x20000 adds the mip count when
	// there is more than one level.
	put32(out, 0x1007 | (mips > 1 ? 0x20000u : 0u));
	put32(out, h);
	put32(out, w);
	put32(out, 0);
	put32(out, 0);
	put32(out, mips);
	for (int i = 0; i < 11; ++i) {
		put32(out, 0);
	}
	put32(out, 32);
	if (fourcc.empty()) {
		put32(out, 0x40);
		put32(out, 0);
		put32(out, rgb_bits);
	} else {
		put32(out, 0x4);
		uint32_t code = 0;
		// Needs a four-character code; memcpy keeps the letters in file order on a little-endian
		// machine.
		memcpy(&code, fourcc.data(), 4);
		put32(out, code);
		put32(out, 0);
	}
	for (int i = 0; i < 4; ++i) {
		put32(out, 0);
	}
	put32(out, 0x1000);
	put32(out, caps2);
	for (int i = 0; i < 3; ++i) {
		put32(out, 0);
	}
	// DX10 files carry five more words between header and payload: the format, dimension 3 for a
	// 2D texture, misc flags, an array size of 1 and a second flags word.
	if (fourcc == "DX10") {
		put32(out, dxgi_format);
		put32(out, 3);
		put32(out, 0);
		put32(out, 1);
		put32(out, 0);
	}
	out.insert(out.end(), payload.begin(), payload.end());
	return out;
}

bytes ktx(uint32_t w, uint32_t h, uint32_t internal_format, const std::vector<bytes>& levels, uint32_t endianness,
          uint32_t faces, uint32_t gl_type)
{
	bytes out = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
	// Written low byte first, the default 0x04030201 appears as 01 02 03 04, which tells a reader
	// that the file is little-endian.
	put32(out, endianness);
	put32(out, gl_type);
	put32(out, 1);
	put32(out, 0);
	put32(out, internal_format);
	put32(out, 0);
	put32(out, w);
	put32(out, h);
	put32(out, 0);
	put32(out, 0);
	put32(out, faces);
	put32(out, static_cast<uint32_t>(levels.size()));
	put32(out, 0);
	for (const auto& level : levels) {
		put32(out, static_cast<uint32_t>(level.size()));
		out.insert(out.end(), level.begin(), level.end());
		// The size above excludes this padding. The header is 64 bytes, so aligning the whole
		// vector aligns each level: a 10-byte level after its 4-byte size gets 2 zeros.
		while (out.size() % 4 != 0) {
			out.push_back(0);
		}
	}
	return out;
}

bytes ani(int w, int h, int fps, const bytes& palette, const std::vector<bytes>& packed_frames,
          const std::vector<int>& key_frames, int key_number_base)
{
	bytes out;
	put16(out, 0);
	put16(out, 2);
	put16(out, static_cast<uint32_t>(fps));
	out.insert(out.end(), {0, 255, 0});
	put16(out, static_cast<uint32_t>(w));
	put16(out, static_cast<uint32_t>(h));
	put16(out, static_cast<uint32_t>(packed_frames.size()));
	out.push_back(0xEE);
	bytes pal = palette;
	pal.resize(768, 0);
	out.insert(out.end(), pal.begin(), pal.end());
	put16(out, static_cast<uint32_t>(key_frames.size()));
	bytes data;
	std::vector<uint32_t> offsets;
	for (const auto& f : packed_frames) {
		// Offsets count from the start of the frame data, not of the file. Frames of 6 and 5 bytes
		// get offsets 0 and 6.
		offsets.push_back(static_cast<uint32_t>(data.size()));
		data.insert(data.end(), f.begin(), f.end());
	}
	for (const int k : key_frames) {
		// key_number_base shifts only the stored number; the offset still comes from k, which must
		// index packed_frames. Frame 1 with base 1 is stored as 2 but keeps its own offset.
		put16(out, static_cast<uint32_t>(k + key_number_base));
		put32(out, offsets[static_cast<size_t>(k)]);
	}
	put32(out, static_cast<uint32_t>(data.size()));
	out.insert(out.end(), data.begin(), data.end());
	return out;
}

} // namespace imgtest
