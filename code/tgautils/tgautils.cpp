/*
 * Reads and writes TGA images through cfile. targa_read_bitmap() finds where the pixel data ends,
 * checks the header against the caller's buffer, loads the data into memory and unpacks it row by
 * row through read_pixel(), turning bottom-up images over. targa_write_bitmap() goes the other
 * way: it builds a header by hand and packs the pixels with targa_compress(). File names are first
 * given the .tga extension, whatever extension they came with.
 */
#include "tgautils/tgautils.h"

#include <vector>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"

namespace {

constexpr int TARGA_HEADER_SIZE = 18;
constexpr int TARGA_FOOTER_SIZE = 26;
// Seventeen characters and the terminating zero; the footer comparison includes that zero.
const char Xfile_ID[18] = "TRUEVISION-XFILE.";

// Holds the header fields after decoding. It is filled byte by byte because compiler padding would
// make its layout differ from the 18 bytes on disk.
struct targa_header {
	ubyte id_length = 0;
	ubyte color_map_type = 0;
	ubyte image_type = 0;
	ushort cmap_start = 0;
	ushort cmap_length = 0;
	ubyte cmap_depth = 0;
	ushort xoffset = 0;
	ushort yoffset = 0;
	ushort width = 0;
	ushort height = 0;
	ubyte pixel_depth = 0;
	ubyte image_descriptor = 0;
};

// Low byte first: 0x80 0x02 gives 640.
ushort u16(const ubyte* p)
{
	return static_cast<ushort>(p[0] | p[1] << 8);
}

// Leaves the file at byte 18, where the image ID starts. A short file gives false and leaves the
// header untouched.
bool read_header(CFILE* fp, targa_header* header)
{
	ubyte raw[TARGA_HEADER_SIZE];
	if (cfread(raw, 1, TARGA_HEADER_SIZE, fp) != TARGA_HEADER_SIZE) {
		return false;
	}
	header->id_length = raw[0];
	header->color_map_type = raw[1];
	header->image_type = raw[2];
	header->cmap_start = u16(raw + 3);
	header->cmap_length = u16(raw + 5);
	header->cmap_depth = raw[7];
	header->xoffset = u16(raw + 8);
	header->yoffset = u16(raw + 10);
	header->width = u16(raw + 12);
	header->height = u16(raw + 14);
	header->pixel_depth = raw[16];
	header->image_descriptor = raw[17];
	return true;
}

// The buffer must hold NAME_LENGTH characters. Five are kept free for ".tga" and the terminator,
// and the name is cut at its first dot: "a.b.pcx" becomes "a.tga".
void tga_name(char* out, const char* real_filename)
{
	strncpy(out, real_filename, NAME_LENGTH - 5);
	out[NAME_LENGTH - 5] = '\0';
	if (char* dot = strchr(out, '.'); dot != nullptr) {
		*dot = '\0';
	}
	strcat(out, ".tga");
}

void read_pixel(int bytes_per_pixel, const ubyte* src, ubyte* dst, int dest_size)
{
	if (bytes_per_pixel >= 3) {
		// Starting from 0xFF makes a 24-bit pixel opaque when it is widened to four bytes.
		ubyte pixel[4] = {0xFF, 0xFF, 0xFF, 0xFF};
		memcpy(pixel, src, static_cast<size_t>(bytes_per_pixel));
		memcpy(dst, pixel, static_cast<size_t>(std::min(dest_size, 4)));
		return;
	}
	const ushort p = u16(src);
	ubyte r, g, b, a;
	// Pure green marks a transparent pixel in 16-bit images. The mask drops the top bit, so it
	// does not affect the match.
	if ((p & 0x7FFF) == 0x03E0) {
		r = 0, g = 255, b = 0, a = 0;
	} else {
		// Five bits per channel are moved to the top of a byte, so full red, 0x7C00, becomes 248.
		r = static_cast<ubyte>(((p >> 10) & 31) << 3);
		g = static_cast<ubyte>(((p >> 5) & 31) << 3);
		b = static_cast<ubyte>((p & 31) << 3);
		a = 1;
	}
	ubyte packed[2];
	bm_set_components(packed, &r, &g, &b, &a);
	if (dest_size == 2) {
		memcpy(dst, packed, 2);
	}
}

} // namespace

// Uses the caller's file if there is one and leaves it open, positioned after the header;
// otherwise it opens the named file and closes it again. The outputs may be null and are written
// only on success.
int targa_read_header(const char* real_filename, CFILE* img_cfp, int* w, int* h, int* bpp, ubyte*)
{
	CFILE* fp = img_cfp;
	if (fp == nullptr) {
		char filename[NAME_LENGTH];
		tga_name(filename, real_filename);
		fp = cfopen(filename, "rb");
		if (fp == nullptr) {
			return TARGA_ERROR_READING;
		}
	}
	targa_header header;
	const bool ok = read_header(fp, &header);
	if (img_cfp == nullptr) {
		cfclose(fp);
	}
	if (!ok || (header.pixel_depth != 16 && header.pixel_depth != 24 && header.pixel_depth != 32)) {
		return TARGA_ERROR_READING;
	}
	if (w) {
		*w = header.width;
	}
	if (h) {
		*h = header.height;
	}
	if (bpp) {
		*bpp = header.pixel_depth;
	}
	return TARGA_ERROR_NONE;
}

// On an error return image_data may already hold some decoded rows.
int targa_read_bitmap(const char* real_filename, ubyte* image_data, size_t image_size, ubyte*, int dest_size,
                      int cf_type)
{
	char filename[NAME_LENGTH];
	tga_name(filename, real_filename);
	CFILE* fp = cfopen(filename, "rb", cf_type);
	if (fp == nullptr) {
		return TARGA_ERROR_READING;
	}
	// Closes the file on each return below.
	CFileUniquePtr guard(fp);

	const int length = cfilelength(fp);
	int data_end = length;
	// The footer is looked for only when the file has room for both header and footer, 44 bytes.
	if (length >= TARGA_HEADER_SIZE + TARGA_FOOTER_SIZE && cfseek(fp, length - TARGA_FOOTER_SIZE, CF_SEEK_SET) == 0) {
		ubyte footer[TARGA_FOOTER_SIZE];
		if (cfread(footer, 1, TARGA_FOOTER_SIZE, fp) == TARGA_FOOTER_SIZE &&
		    memcmp(footer + 8, Xfile_ID, sizeof(Xfile_ID)) == 0) {
			const uint ext_offset = static_cast<uint>(footer[0] | footer[1] << 8 | footer[2] << 16 | footer[3] << 24);
			const uint dev_offset = static_cast<uint>(footer[4] | footer[5] << 8 | footer[6] << 16 | footer[7] << 24);
			// With a footer, the pixel data ends at the developer area or, without one, at the
			// extension area. Offsets beyond the file are cut to its length; without a footer the
			// data runs to the end of the file.
			if (dev_offset != 0) {
				data_end = static_cast<int>(std::min<uint>(dev_offset, static_cast<uint>(length)));
			} else if (ext_offset != 0) {
				data_end = static_cast<int>(std::min<uint>(ext_offset, static_cast<uint>(length)));
			}
		}
	}
	// Looking for the footer moved the read position.
	cfseek(fp, 0, CF_SEEK_SET);
	targa_header header;
	if (!read_header(fp, &header)) {
		return TARGA_ERROR_READING;
	}
	const int bytes_per_pixel = header.pixel_depth / 8;
	const bool rle = header.image_type == 9 || header.image_type == 10;
	if ((header.image_type != 1 && header.image_type != 2 && !rle) || header.color_map_type != 0 ||
	    (bytes_per_pixel != 2 && bytes_per_pixel != 3 && bytes_per_pixel != 4) || dest_size < 1 || dest_size > 4) {
		return TARGA_ERROR_READING;
	}
	// The image ID has a variable length and sits between header and pixels.
	if (cfseek(fp, header.id_length, CF_SEEK_CUR) != 0) {
		return TARGA_ERROR_READING;
	}
	const int start = cftell(fp);
	if (start >= data_end) {
		return TARGA_ERROR_READING;
	}
	const size_t w = header.width;
	const size_t h = header.height;
	// Checked before decoding, so the row and pixel offsets below stay inside image_data.
	if (w * h * static_cast<size_t>(dest_size) > image_size) {
		return TARGA_ERROR_READING;
	}
	std::vector<ubyte> src(static_cast<size_t>(data_end - start));
	if (cfread(src.data(), 1, static_cast<int>(src.size()), fp) != static_cast<int>(src.size())) {
		return TARGA_ERROR_READING;
	}

	size_t pos = 0;
	const size_t bpp = static_cast<size_t>(bytes_per_pixel);
	for (size_t i = 0; i < h; ++i) {
		// Bit 0x20 means the top row comes first. Otherwise rows are stored bottom-up: with four
		// rows, the first one read goes to row 3.
		const size_t row = (header.image_descriptor & 0x20) ? i : h - 1 - i;
		ubyte* dst = image_data + row * w * static_cast<size_t>(dest_size);
		if (!rle) {
			if (src.size() - pos < w * bpp) {
				return TARGA_ERROR_READING;
			}
			for (size_t x = 0; x < w; ++x) {
				read_pixel(bytes_per_pixel, &src[pos], dst + x * dest_size, dest_size);
				pos += bpp;
			}
			continue;
		}
		size_t x = 0;
		while (x < w) {
			if (pos >= src.size()) {
				return TARGA_ERROR_READING;
			}
			const ubyte packet = src[pos++];
			// The low seven bits hold the count less one: 0x83 is a run of four pixels with one
			// stored, 0x03 is four separate pixels.
			const size_t count = (packet & 0x7F) + 1u;
			if (x + count > w) {
				// Each row starts a new packet.
				return TARGA_ERROR_READING;
			}
			if (packet & 0x80) {
				if (src.size() - pos < bpp) {
					return TARGA_ERROR_READING;
				}
				for (size_t k = 0; k < count; ++k) {
					read_pixel(bytes_per_pixel, &src[pos], dst + (x + k) * dest_size, dest_size);
				}
				// The run's single stored pixel is skipped once, after all its copies are written.
				pos += bpp;
			} else {
				if (src.size() - pos < count * bpp) {
					return TARGA_ERROR_READING;
				}
				for (size_t k = 0; k < count; ++k) {
					read_pixel(bytes_per_pixel, &src[pos], dst + (x + k) * dest_size, dest_size);
					pos += bpp;
				}
			}
			x += count;
		}
	}
	return TARGA_ERROR_NONE;
}

// Packs pixels into TGA packets and returns the number of bytes written. pixsize is the step
// between input pixels, outsize the bytes compared and written for each. The caller must provide a
// buffer big enough for the worst case.
int targa_compress(ubyte* out, const ubyte* in, int outsize, int pixsize, int bytecount)
{
	// Repeats needed before a run is used: three equal pixels for one-byte pixels, two for larger
	// ones, where a pair already saves space.
	const int rlthresh = outsize == 1 ? 2 : 1;
	const int npixels = bytecount / pixsize;
	ubyte* o = out;
	auto write_literals = [&](int start, int count) {
		*o++ = static_cast<ubyte>(count - 1);
		memcpy(o, in + start * pixsize, static_cast<size_t>(count * outsize));
		o += count * outsize;
	};
	auto write_run = [&](int pixel, int count) {
		*o++ = static_cast<ubyte>(0x80 | (count - 1));
		memcpy(o, in + pixel * pixsize, static_cast<size_t>(outsize));
		o += outsize;
	};
	// The open packet covers pkt_count pixels from pkt_start. run_pixel begins the equal pixels at
	// its end and run_len counts the repeats after it. Once run_len reaches rlthresh, the whole
	// packet is that run.
	int pkt_start = 0;
	int pkt_count = 0;
	int run_pixel = 0;
	int run_len = 0;
	auto equal = [&](int a, int b) { return memcmp(in + a * pixsize, in + b * pixsize, static_cast<size_t>(outsize)) == 0; };
	for (int i = 0; i < npixels; ++i) {
		// A count byte can express at most 128 pixels, so a full packet goes out before the next
		// pixel is added.
		if (pkt_count == 128) {
			if (run_len >= rlthresh) {
				write_run(run_pixel, 128);
			} else {
				write_literals(pkt_start, 128);
			}
			pkt_count = 0;
		}
		if (pkt_count == 0) {
			pkt_start = i;
			pkt_count = 1;
			run_pixel = i;
			run_len = 0;
			continue;
		}
		if (equal(i, run_pixel)) {
			++run_len;
			++pkt_count;
			// For three-byte pixels A B C C, the second C makes run_len 1 and pkt_count 4: A and B
			// are written as two literals and the packet restarts at the first C with count 2.
			if (run_len == rlthresh && pkt_count > run_len + 1) {
				// Literals before the run go out first; the packet restarts at the run.
				write_literals(pkt_start, pkt_count - run_len - 1);
				pkt_start = run_pixel;
				pkt_count = run_len + 1;
			}
		} else if (run_len < rlthresh) {
			// The repeat was too short to pay off, so its pixels stay in the literal packet.
			run_pixel = i;
			run_len = 0;
			++pkt_count;
		} else {
			write_run(run_pixel, pkt_count);
			pkt_start = i;
			pkt_count = 1;
			run_pixel = i;
			run_len = 0;
		}
	}
	// Writes the packet still open when the input ends.
	if (pkt_count > 0) {
		if (run_len >= rlthresh) {
			write_run(run_pixel, pkt_count);
		} else {
			write_literals(pkt_start, pkt_count);
		}
	}
	return static_cast<int>(o - out);
}

int targa_write_bitmap(const char* real_filename, const ubyte* data, ubyte*, int w, int h, int bpp)
{
	Assert(bpp == 24);
	char filename[NAME_LENGTH];
	tga_name(filename, real_filename);
	CFILE* fp = cfopen(filename, "wb");
	if (fp == nullptr) {
		return TARGA_ERROR_READING;
	}
	ubyte header[TARGA_HEADER_SIZE] = {};
	// Type 10 is run-length encoded true colour. Fields not set here stay zero: no ID, no colour
	// map, origin 0.
	header[2] = 10;
	header[12] = static_cast<ubyte>(w & 0xFF);
	header[13] = static_cast<ubyte>(w >> 8);
	header[14] = static_cast<ubyte>(h & 0xFF);
	header[15] = static_cast<ubyte>(h >> 8);
	header[16] = 24;
	// Marks the top row as first, matching the order of data.
	header[17] = 0x20;
	cfwrite(header, 1, TARGA_HEADER_SIZE, fp);
	const int pixels = w * h;
	// Room for the worst case, all literals: three bytes a pixel plus a count byte for every 128.
	// For 256 pixels that is 770 bytes, and 772 are reserved.
	std::vector<ubyte> out(static_cast<size_t>(pixels) * 3 + static_cast<size_t>(pixels) / 128 + 2);
	const int size = targa_compress(out.data(), data, 3, 3, pixels * 3);
	if (size <= 0 && pixels > 0) {
		cfclose(fp);
		return TARGA_ERROR_COMPRESSION;
	}
	cfwrite(out.data(), 1, size, fp);
	cfclose(fp);
	return TARGA_ERROR_NONE;
}
