// libjpeg's fatal errors return by longjmp to the read that set the recovery point; those
// functions keep no C++ objects with destructors alive across the jump.

#include "jpgutils/jpgutils.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "cfile/cfile.h"

namespace {

constexpr size_t INPUT_BUF_SIZE = 4096;

// pub must stay the first member: libjpeg holds a pointer to it, and jpg_error_exit casts that
// back to reach the recovery point.
struct jpeg_error_mgr_ext {
	jpeg_error_mgr pub;
	jmp_buf recovery;
};

// Also relies on pub being first, since the callbacks cast cinfo->src back to this type.
struct cfile_source_mgr {
	jpeg_source_mgr pub;
	CFILE* infile;
	JOCTET* buffer;
	// True until a read delivers data, which tells an empty file from one that ends early.
	boolean start_of_file;
};

// Holds the outcome of the latest read only; setup_errors clears it for the next one.
int jpeg_error_code = JPEG_ERROR_NONE;
// Its address also serves as a sign: skipping compares against it to see that the file has run
// out.
const JOCTET Fake_eoi[2] = {0xFF, JPEG_EOI};

// Replaces libjpeg's default, which prints to stderr.
void jpg_output_message(j_common_ptr cinfo)
{
	char buffer[JMSG_LENGTH_MAX];
	(*cinfo->err->format_message)(cinfo, buffer);
	Warning(LOCATION, "%s %s", "JPEG Error:", buffer);
}

// libjpeg requires that this does not return. The message and the code come before the jump, since
// read_pixels returns that code after it.
[[noreturn]] void jpg_error_exit(j_common_ptr cinfo)
{
	(*cinfo->err->output_message)(cinfo);
	jpeg_error_code = JPEG_ERROR_READING;
	longjmp(reinterpret_cast<jpeg_error_mgr_ext*>(cinfo->err)->recovery, 1);
}

void jpeg_cf_init_source(j_decompress_ptr cinfo)
{
	reinterpret_cast<cfile_source_mgr*>(cinfo->src)->start_of_file = TRUE;
}

// Returns TRUE even at the end of the file, because FALSE would tell libjpeg to suspend. A file of
// 10000 bytes arrives as 4096, 4096 and 1808, then the marker.
boolean jpeg_cf_fill_input_buffer(j_decompress_ptr cinfo)
{
	auto* src = reinterpret_cast<cfile_source_mgr*>(cinfo->src);
	const int nbytes = cfread(src->buffer, 1, static_cast<int>(INPUT_BUF_SIZE), src->infile);
	if (nbytes <= 0) {
		if (src->start_of_file) {
			jpeg_error_code = JPEG_ERROR_READING;
		}
		// An end-of-image marker lets libjpeg finish a truncated image instead of waiting for data.
		src->pub.next_input_byte = Fake_eoi;
		src->pub.bytes_in_buffer = 2;
		return TRUE;
	}
	src->pub.next_input_byte = src->buffer;
	src->pub.bytes_in_buffer = static_cast<size_t>(nbytes);
	src->start_of_file = FALSE;
	return TRUE;
}

void jpeg_cf_skip_input_data(j_decompress_ptr cinfo, long num_bytes)
{
	auto* src = reinterpret_cast<cfile_source_mgr*>(cinfo->src);
	if (num_bytes <= 0) {
		return;
	}
	// With 1000 bytes buffered, a skip of 6000 leaves 5000, then 904 after the next full buffer,
	// and ends with 3192 unread bytes in the one after.
	while (num_bytes > static_cast<long>(src->pub.bytes_in_buffer)) {
		num_bytes -= static_cast<long>(src->pub.bytes_in_buffer);
		if (!jpeg_cf_fill_input_buffer(cinfo)) {
			return;
		}
		// Stops with the marker unread, so that libjpeg sees the end of the image.
		if (src->pub.next_input_byte == Fake_eoi) {
			return;
		}
	}
	src->pub.next_input_byte += num_bytes;
	src->pub.bytes_in_buffer -= static_cast<size_t>(num_bytes);
}

// Nothing to release: the buffer belongs to libjpeg's pool and the file to the callers.
void jpeg_cf_term_source(j_decompress_ptr) {}

void jpeg_cfile_src(j_decompress_ptr cinfo, CFILE* cfp)
{
	// Allocated once per decompressor; the permanent pool lasts until jpeg_destroy_decompress.
	if (cinfo->src == nullptr) {
		cinfo->src = static_cast<jpeg_source_mgr*>(
			(*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(cfile_source_mgr)));
		auto* src = reinterpret_cast<cfile_source_mgr*>(cinfo->src);
		src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
		                                                              JPOOL_PERMANENT, INPUT_BUF_SIZE));
	}
	auto* src = reinterpret_cast<cfile_source_mgr*>(cinfo->src);
	src->pub.init_source = jpeg_cf_init_source;
	src->pub.fill_input_buffer = jpeg_cf_fill_input_buffer;
	src->pub.skip_input_data = jpeg_cf_skip_input_data;
	src->pub.resync_to_restart = jpeg_resync_to_restart;
	src->pub.term_source = jpeg_cf_term_source;
	src->infile = cfp;
	// An empty buffer makes libjpeg call the fill function at its first read.
	src->pub.bytes_in_buffer = 0;
	src->pub.next_input_byte = nullptr;
}

void jpg_name(char* out, const char* real_filename)
{
	// Leaves room for the four characters of ".jpg" and the terminator, which strncpy does not
	// write for a long name. The cut is at the first dot, so "a.b.pcx" becomes "a.jpg".
	strncpy(out, real_filename, NAME_LENGTH - 5);
	out[NAME_LENGTH - 5] = '\0';
	if (char* dot = strchr(out, '.'); dot != nullptr) {
		*dot = '\0';
	}
	strcat(out, ".jpg");
}

void setup_errors(jpeg_decompress_struct* info, jpeg_error_mgr_ext* err)
{
	jpeg_error_code = JPEG_ERROR_NONE;
	// Fills in the defaults, so the two overrides have to follow it.
	info->err = jpeg_std_error(&err->pub);
	err->pub.error_exit = jpg_error_exit;
	err->pub.output_message = jpg_output_message;
}

int read_header(CFILE* fp, int* w, int* h, int* bpp)
{
	jpeg_decompress_struct info{};
	jpeg_error_mgr_ext err{};
	setup_errors(&info, &err);
	// Set before jpeg_create_decompress, which can itself fail through error_exit.
	if (setjmp(err.recovery)) {
		jpeg_destroy_decompress(&info);
		return JPEG_ERROR_READING;
	}
	jpeg_create_decompress(&info);
	jpeg_cfile_src(&info, fp);
	jpeg_read_header(&info, TRUE);
	// An empty file sets the code without a jump, so the outputs are written only after this test.
	if (jpeg_error_code == JPEG_ERROR_NONE) {
		if (w) {
			*w = static_cast<int>(info.image_width);
		}
		if (h) {
			*h = static_cast<int>(info.image_height);
		}
		// Counts the components stored in the file: greyscale reports 8, three-channel colour 24.
		if (bpp) {
			*bpp = info.num_components * 8;
		}
	}
	jpeg_destroy_decompress(&info);
	return jpeg_error_code;
}

int read_pixels(CFILE* fp, ubyte* image_data, size_t image_size, const char* filename)
{
	jpeg_decompress_struct info{};
	jpeg_error_mgr_ext err{};
	setup_errors(&info, &err);
	if (setjmp(err.recovery)) {
		mprintf(("jpgutils: error code %d (%s) while reading %s\n", jpeg_error_code, "JPEG_ERROR_READING", filename));
		jpeg_destroy_decompress(&info);
		return jpeg_error_code;
	}
	jpeg_create_decompress(&info);
	jpeg_cfile_src(&info, fp);
	jpeg_read_header(&info, TRUE);
	// Greyscale images expand to three equal channels.
	info.out_color_space = JCS_RGB;
	// Gives the output size before decoding starts, so the destination can be checked first: 100
	// by 50 pixels need 300 * 50 = 15000 bytes.
	jpeg_calc_output_dimensions(&info);
	info.out_color_components = 3;
	const size_t row_bytes = static_cast<size_t>(info.output_width) * 3;
	if (info.output_width == 0 || info.output_height == 0 || row_bytes * info.output_height > image_size) {
		jpeg_destroy_decompress(&info);
		return JPEG_ERROR_READING;
	}
	// One row from libjpeg's image pool, released by jpeg_destroy_decompress on the error path
	// too.
	JSAMPARRAY buffer =
		(*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, static_cast<JDIMENSION>(row_bytes), 1);
	jpeg_start_decompress(&info);
	ubyte* dst = image_data;
	while (info.output_scanline < info.output_height) {
		jpeg_read_scanlines(&info, buffer, 1);
		const ubyte* src = buffer[0];
		// Swaps red and blue, as the destination is in BGR order: 10, 20, 30 is stored as 30, 20,
		// 10.
		for (size_t x = 0; x < row_bytes; x += 3) {
			dst[x] = src[x + 2];
			dst[x + 1] = src[x + 1];
			dst[x + 2] = src[x];
		}
		dst += row_bytes;
	}
	jpeg_finish_decompress(&info);
	jpeg_destroy_decompress(&info);
	return jpeg_error_code;
}

} // namespace

int jpeg_read_header(const char* real_filename, CFILE* img_cfp, int* w, int* h, int* bpp, ubyte*)
{
	CFILE* fp = img_cfp;
	if (fp == nullptr) {
		char filename[NAME_LENGTH];
		jpg_name(filename, real_filename);
		fp = cfopen(filename, "rb");
		if (fp == nullptr) {
			return JPEG_ERROR_READING;
		}
	}
	const int result = read_header(fp, w, h, bpp);
	// Closes only a file opened here; one passed in stays open, with its read position moved.
	if (img_cfp == nullptr) {
		cfclose(fp);
	}
	return result;
}

int jpeg_read_bitmap(const char* real_filename, ubyte* image_data, size_t image_size, ubyte*, int dest_size,
                     int cf_type)
{
	// The decoder writes three bytes per pixel whatever dest_size says.
	Assertion(dest_size == 3, "JPEG decompression currently only support 24-bit bitmap locking!");
	char filename[NAME_LENGTH];
	jpg_name(filename, real_filename);
	CFILE* fp = cfopen(filename, "rb", cf_type);
	if (fp == nullptr) {
		return JPEG_ERROR_READING;
	}
	const int result = read_pixels(fp, image_data, image_size, filename);
	cfclose(fp);
	return result;
}
