/*
 * Reads and writes 256-colour PCX images. Both readers decode the 128-byte header and check it
 * before using its sizes; pcx_read_bitmap then loads the palette from the end of the file, expands
 * the run-length data and converts pixel by pixel through store_pixel. The writer produces the
 * same layout in order: header, encoded rows, marker byte, palette. File names pass through
 * pcx_name, so the extension a caller gives does not matter.
 */
#include "pcxutils/pcxutils.h"

#include <cstdio>
#include <vector>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cfile/cfile_forget.h"

namespace {

constexpr int PCX_HEADER_SIZE = 128;
constexpr int PCX_PALETTE_SIZE = 768;

// Holds only the fields used here. It does not mirror the file's byte layout, so read_header fills
// it by offset and never reads into it directly.
struct pcx_header {
	ubyte manufacturer, version, encoding, bits_per_pixel;
	short xmin, ymin, xmax, ymax;
	ubyte nplanes;
	short bytes_per_line;
};

// Combines two little-endian bytes whatever the host's byte order: 0x3F, 0x01 gives 319. Values
// from 0x8000 up come out negative.
short s16(const ubyte* p)
{
	return static_cast<short>(p[0] | p[1] << 8);
}

bool read_header(CFILE* fp, pcx_header* header)
{
	ubyte raw[PCX_HEADER_SIZE];
	if (cfread(raw, 1, PCX_HEADER_SIZE, fp) != PCX_HEADER_SIZE) {
		return false;
	}
	header->manufacturer = raw[0];
	header->version = raw[1];
	header->encoding = raw[2];
	header->bits_per_pixel = raw[3];
	header->xmin = s16(raw + 4);
	header->ymin = s16(raw + 6);
	header->xmax = s16(raw + 8);
	header->ymax = s16(raw + 10);
	header->nplanes = raw[65];
	header->bytes_per_line = s16(raw + 66);
	return true;
}

// Besides the format, the sizes must make sense: a row needs at least its width of decoded bytes.
bool header_valid(const pcx_header& h)
{
	if (h.manufacturer != 10 || h.version != 5 || h.encoding != 1 || h.bits_per_pixel != 8 || h.nplanes != 1) {
		return false;
	}
	// The bounds are inclusive, so xmin 0 and xmax 319 mean a width of 320. The sum is done in
	// int, where two shorts cannot overflow.
	const int w = h.xmax - h.xmin + 1;
	const int ht = h.ymax - h.ymin + 1;
	return w > 0 && ht > 0 && h.bytes_per_line >= w;
}

// Cuts the name at its first dot and adds .pcx, so "a.b.tga" becomes "a.pcx". The buffer must hold
// NAME_LENGTH characters.
void pcx_name(char* out, const char* real_filename)
{
	// Five characters are kept free for ".pcx" and its terminator. The explicit zero is needed
	// because strncpy does not terminate a name that fills the limit.
	strncpy(out, real_filename, NAME_LENGTH - 5);
	out[NAME_LENGTH - 5] = '\0';
	if (char* dot = strchr(out, '.'); dot != nullptr) {
		*dot = '\0';
	}
	strcat(out, ".pcx");
}

// Writes one decoded index in the caller's pixel size. Single-byte output and two-byte aabitmap
// output take the index without looking at the palette; the others look up its colour.
void store_pixel(ubyte* dst, ubyte v, const ubyte* palette, int byte_size, bool aabitmap, bool mask_bitmap)
{
	if (byte_size == 1) {
		if (mask_bitmap) {
			*dst = v;
		} else if (v > 15) {
			*dst = 0;
		} else {
			*dst = v == 15 ? 17 : static_cast<ubyte>(v * 17);
		}
		return;
	}
	if (byte_size == 2 && aabitmap) {
		const ushort value = v;
		memcpy(dst, &value, 2);
		return;
	}
	ubyte r = palette[v * 3], g = palette[v * 3 + 1], b = palette[v * 3 + 2], a = 255;
	// Pure green marks a transparent pixel. In four-byte output its green is cleared too, so the
	// whole pixel becomes zero.
	if (r == 0 && g == 255 && b == 0) {
		a = 0;
		if (byte_size == 4) {
			g = 0;
		}
	}
	if (byte_size == 2) {
		bm_set_components(dst, &r, &g, &b, &a);
	} else if (byte_size == 4) {
		dst[0] = b;
		dst[1] = g;
		dst[2] = r;
		dst[3] = a;
	}
}

} // namespace

// Reads from the current position of a file the caller passes in, or opens one by name. Each
// output pointer may be null. A caller's file stays open, with its position moved.
int pcx_read_header(const char* real_filename, CFILE* img_cfp, int* w, int* h, int* bpp, ubyte* pal)
{
	CFILE* fp = img_cfp;
	if (fp == nullptr) {
		char filename[NAME_LENGTH];
		pcx_name(filename, real_filename);
		fp = cfopen(filename, "rb");
		if (fp == nullptr) {
			return PCX_ERROR_OPENING;
		}
	}
	const int start = cftell(fp);
	pcx_header header{};
	int result = PCX_ERROR_NONE;
	if (!read_header(fp, &header)) {
		result = PCX_ERROR_NO_HEADER;
	} else if (!header_valid(header)) {
		result = PCX_ERROR_WRONG_VERSION;
	} else {
		if (w) {
			*w = header.xmax - header.xmin + 1;
		}
		if (h) {
			*h = header.ymax - header.ymin + 1;
		}
		if (bpp) {
			*bpp = header.bits_per_pixel;
		}
		if (pal) {
			const int length = cfilelength(fp);
			// Measured from where the header began, the file must have room for both header and
			// palette, so that the two cannot overlap. The sizes have already been stored when
			// this fails.
			if (length - start < PCX_HEADER_SIZE + PCX_PALETTE_SIZE ||
			    cfseek(fp, length - PCX_PALETTE_SIZE, CF_SEEK_SET) != 0 ||
			    cfread(pal, 1, PCX_PALETTE_SIZE, fp) != PCX_PALETTE_SIZE) {
				result = PCX_ERROR_NO_HEADER;
			}
		}
	}
	if (img_cfp == nullptr) {
		cfclose(fp);
	}
	return result;
}

int pcx_read_bitmap(const char* real_filename, ubyte* org_data, size_t data_size, ubyte*, int byte_size,
                    bool aabitmap, bool mask_bitmap, int cf_type)
{
	char filename[NAME_LENGTH];
	pcx_name(filename, real_filename);
	CFILE* fp = cfopen(filename, "rb", cf_type);
	if (fp == nullptr) {
		return PCX_ERROR_OPENING;
	}
	// The guard closes the file on each of the returns below.
	CFileUniquePtr guard(fp);
	pcx_header header{};
	if (!read_header(fp, &header)) {
		return PCX_ERROR_NO_HEADER;
	}
	if (!header_valid(header)) {
		return PCX_ERROR_WRONG_VERSION;
	}
	const int length = cfilelength(fp);
	// This check also keeps the size of the encoded buffer, computed further down, from going
	// negative.
	if (length < PCX_HEADER_SIZE + PCX_PALETTE_SIZE) {
		return PCX_ERROR_NO_HEADER;
	}
	ubyte palette[PCX_PALETTE_SIZE];
	cfseek(fp, length - PCX_PALETTE_SIZE, CF_SEEK_SET);
	if (cfread(palette, 1, PCX_PALETTE_SIZE, fp) != PCX_PALETTE_SIZE) {
		return PCX_ERROR_NO_HEADER;
	}
	cfseek(fp, PCX_HEADER_SIZE, CF_SEEK_SET);

	const size_t w = static_cast<size_t>(header.xmax - header.xmin + 1);
	const size_t h = static_cast<size_t>(header.ymax - header.ymin + 1);
	// The output size is checked before the first pixel is written, because the loop below does
	// not check it again.
	if (w * h * static_cast<size_t>(byte_size) > data_size) {
		return PCX_ERROR_READING;
	}
	// The encoded data runs up to the palette (and its marker byte, which is not checked).
	std::vector<ubyte> encoded(static_cast<size_t>(length - PCX_HEADER_SIZE - PCX_PALETTE_SIZE));
	if (!encoded.empty() &&
	    cfread(encoded.data(), 1, static_cast<int>(encoded.size()), fp) != static_cast<int>(encoded.size())) {
		return PCX_ERROR_READING;
	}
	size_t pos = 0;
	// The run state lives outside the row loop, so a run may continue from one row into the next.
	int run_count = 0;
	ubyte data = 0;
	ubyte* row = org_data;
	for (size_t y = 0; y < h; ++y) {
		ubyte* dst = row;
		for (int col = 0; col < header.bytes_per_line; ++col) {
			if (run_count == 0) {
				if (pos >= encoded.size()) {
					return PCX_ERROR_READING;
				}
				data = encoded[pos++];
				// A byte with both top bits set is a count held in its low six bits, and the value
				// follows: 0xC5, 0x20 means five times 0x20. A lower byte is a single pixel.
				if (data >= 0xC0) {
					run_count = data & 0x3F;
					if (pos >= encoded.size()) {
						return PCX_ERROR_READING;
					}
					data = encoded[pos++];
				} else {
					run_count = 1;
				}
			}
			// Padding beyond the width must be decoded to keep the stream in step, but it is not
			// stored.
			if (static_cast<size_t>(col) < w) {
				store_pixel(dst, data, palette, byte_size, aabitmap, mask_bitmap);
				dst += byte_size;
			}
			// A count byte of 0xC0 gives a run of zero, yet its value is still used for one
			// column. Without this test the counter would go to -1 and no new byte would be read.
			if (run_count > 0) {
				--run_count;
			}
		}
		row += w * static_cast<size_t>(byte_size);
	}
	return PCX_ERROR_NONE;
}

namespace {

// Returns the number of bytes written, or 0 on failure. A count of 0 also returns 0, so callers
// test for an empty run first. The count must not exceed 63, the most that six bits hold.
int pcx_encode_byte(ubyte byt, ubyte cnt, FILE* fid)
{
	if (cnt == 0) {
		return 0;
	}
	// A lone value from 0xC0 up would read back as a count, so it still needs a prefix: 0xC5 is
	// written as 0xC1, 0xC5.
	if (cnt == 1 && byt < 0xC0) {
		return fputc(byt, fid) == EOF ? 0 : 1;
	}
	if (fputc(0xC0 | cnt, fid) == EOF || fputc(byt, fid) == EOF) {
		return 0;
	}
	return 2;
}

// Encodes one row on its own, so runs written here end with the row. An empty row returns 0, which
// the writer takes as a failure.
int pcx_encode_line(const ubyte* inBuff, int inLen, FILE* fp)
{
	if (inLen <= 0) {
		return 0;
	}
	int total = 0;
	ubyte last = inBuff[0];
	ubyte run = 1;
	for (int i = 1; i < inLen; ++i) {
		const ubyte cur = inBuff[i];
		if (cur == last) {
			++run;
			// A full run is flushed but the value is remembered, so the next equal byte starts
			// again at 1. Seventy equal bytes become runs of 63 and 7, four bytes in all.
			if (run == 63) {
				const int n = pcx_encode_byte(last, run, fp);
				if (n == 0) {
					return 0;
				}
				total += n;
				run = 0;
			}
		} else {
			if (run) {
				const int n = pcx_encode_byte(last, run, fp);
				if (n == 0) {
					return 0;
				}
				total += n;
			}
			last = cur;
			run = 1;
		}
	}
	if (run) {
		const int n = pcx_encode_byte(last, run, fp);
		if (n == 0) {
			return 0;
		}
		total += n;
	}
	return total;
}

} // namespace

// The header holds the values that header_valid asks for, with xmin and ymin left at zero. Since
// bytes_per_line is read back as a signed short, widths above 32767 would be refused on reading.
int pcx_write_bitmap(const char* real_filename, int w, int h, ubyte** row_ptrs, const ubyte* palette)
{
	// Written outside the virtual file system: a plain name only, into the working folder.
	if (strpbrk(real_filename, "/\\:") != nullptr) {
		return PCX_ERROR_OPENING;
	}
	char filename[NAME_LENGTH];
	pcx_name(filename, real_filename);
	FILE* fp = fopen(filename, "wb");
	if (fp == nullptr) {
		return PCX_ERROR_OPENING;
	}
	ubyte header[PCX_HEADER_SIZE] = {};
	header[0] = 10;
	header[1] = 5;
	header[2] = 1;
	header[3] = 8;
	// The header stores the last column, not the width: 320 is written as 319, bytes 0x3F and
	// 0x01.
	header[8] = static_cast<ubyte>((w - 1) & 0xFF);
	header[9] = static_cast<ubyte>((w - 1) >> 8);
	header[10] = static_cast<ubyte>((h - 1) & 0xFF);
	header[11] = static_cast<ubyte>((h - 1) >> 8);
	header[65] = 1;
	header[66] = static_cast<ubyte>(w & 0xFF);
	header[67] = static_cast<ubyte>(w >> 8);
	bool ok = fwrite(header, PCX_HEADER_SIZE, 1, fp) == 1;
	// The first failure stops the loop, and the marker and palette are then skipped as well.
	for (int y = 0; ok && y < h; ++y) {
		ok = pcx_encode_line(row_ptrs[y], w, fp) != 0;
	}
	ok = ok && fputc(12, fp) != EOF && fwrite(palette, PCX_PALETTE_SIZE, 1, fp) == 1;
	fclose(fp);
	// Runs after a failed write too, since opening the file has already created or emptied it.
	cf_forget_lookups();
	return ok ? PCX_ERROR_NONE : PCX_ERROR_WRITING;
}
