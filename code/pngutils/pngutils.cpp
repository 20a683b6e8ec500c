// libpng reports errors by longjmp: the functions that set the recovery point hold no C++ objects
// with destructors in that scope, so nothing is skipped when libpng jumps back.

#include "pngutils/pngutils.h"

#include <png.h>

#include <csetjmp>
#include <sstream>
#include <string>

#include "cfile/cfile.h"
#include "utils/base64.h"

namespace {

// Handed to libpng as the error pointer by every reader and writer here, and also as the I/O
// pointer when a CFILE is used. The Base64 paths leave cfp null and filename empty, so the message
// functions test base64 before they print a name.
struct png_status {
	CFILE* cfp = nullptr;
	const char* filename = "";
	bool reading_header = false;
	bool writing = false;
	bool base64 = false;
};

struct b64_read_buffer {
	std::string bytes;
	size_t pos = 0;
};

// Logs the message and leaves through libpng's jump buffer. libpng does not expect an error
// handler to return, so the png_longjmp at the end has to be reached on every path; it lands in
// the setjmp branch of read_header, read_pixels or write_png.
void png_error_fn(png_structp png_ptr, png_const_charp message)
{
	const auto* status = static_cast<const png_status*>(png_get_error_ptr(png_ptr));
	if (status->base64) {
		mprintf((status->writing ? "PNG error while generating base64: %s\n"
		                         : "PNG error while parsing base64 PNG: %s\n",
		         message));
	} else if (status->writing) {
		mprintf(("PNG error while writing %s: %s\n", status->filename, message));
	} else {
		mprintf(("PNG error while reading %s of %s: %s\n", status->reading_header ? "header" : "pixel data",
		         status->filename, message));
	}
	png_longjmp(png_ptr, 1);
}

void png_warning_fn(png_structp png_ptr, png_const_charp message)
{
	const auto* status = static_cast<const png_status*>(png_get_error_ptr(png_ptr));
	if (status->base64) {
		mprintf((status->writing ? "PNG warning while generating base64: %s\n"
		                         : "PNG warning while parsing base64 PNG: %s\n",
		         message));
	} else if (status->writing) {
		nprintf(("PNG warning", "PNG warning while writing %s: %s\n", status->filename, message));
	} else {
		nprintf(("PNG warning", "PNG warning while reading %s of %s: %s\n",
		         status->reading_header ? "header" : "pixel data", status->filename, message));
	}
}

png_voidp png_malloc_fn(png_structp, png_alloc_size_t size)
{
	return vm_malloc(size, memory::quiet_alloc);
}

void png_free_fn(png_structp, png_voidp ptr)
{
	vm_free(ptr);
}

// libpng counts on getting exactly length bytes, so a short read is raised as an error instead of
// leaving part of data unset.
void png_read_cfile(png_structp png_ptr, png_bytep data, png_size_t length)
{
	auto* status = static_cast<png_status*>(png_get_io_ptr(png_ptr));
	if (cfread(data, 1, static_cast<int>(length), status->cfp) != static_cast<int>(length)) {
		png_error(png_ptr, "Read Error");
	}
}

void png_read_b64(png_structp png_ptr, png_bytep data, png_size_t length)
{
	auto* buffer = static_cast<b64_read_buffer*>(png_get_io_ptr(png_ptr));
	// Compares what is left rather than pos + length, so a huge length cannot overflow the sum.
	// With 10 bytes and pos 8, a request for 4 finds 2 left and fails before anything is copied.
	if (buffer->bytes.size() - buffer->pos < length) {
		png_error(png_ptr, "Read Error");
	}
	memcpy(data, buffer->bytes.data() + buffer->pos, length);
	buffer->pos += length;
}

void png_write_cfile(png_structp png_ptr, png_bytep data, png_size_t length)
{
	auto* status = static_cast<png_status*>(png_get_io_ptr(png_ptr));
	Assertion(status != nullptr, "Invalid file pointer in PNG writing function.");
	if (cfwrite(data, 1, static_cast<int>(length), status->cfp) != static_cast<int>(length)) {
		png_error(png_ptr, "Write Error");
	}
}

void png_flush_cfile(png_structp png_ptr)
{
	auto* status = static_cast<png_status*>(png_get_io_ptr(png_ptr));
	cflush(status->cfp);
}

png_structp create_read(png_status* status)
{
	return png_create_read_struct_2(PNG_LIBPNG_VER_STRING, status, png_error_fn, png_warning_fn, nullptr,
	                                png_malloc_fn, png_free_fn);
}

// The header of whatever the read callback delivers; 0 or 1.
int read_header(png_status* status, png_rw_ptr reader, void* io, int* w, int* h, int* bpp)
{
	png_structp png_ptr = create_read(status);
	if (png_ptr == nullptr) {
		mprintf(("png_read_header: error creating read struct\n"));
		return 1;
	}
	png_infop info_ptr = png_create_info_struct(png_ptr);
	if (info_ptr == nullptr) {
		mprintf(("png_read_header: error creating info struct\n"));
		png_destroy_read_struct(&png_ptr, nullptr, nullptr);
		return 1;
	}
	if (setjmp(png_jmpbuf(png_ptr))) {
		mprintf(("png_read_header: something went wrong\n"));
		png_destroy_read_struct(&png_ptr, &info_ptr, nullptr);
		return 1;
	}
	png_set_read_fn(png_ptr, io, reader);
	png_read_info(png_ptr, info_ptr);
	if (w) {
		*w = static_cast<int>(png_get_image_width(png_ptr, info_ptr));
	}
	if (h) {
		*h = static_cast<int>(png_get_image_height(png_ptr, info_ptr));
	}
	if (bpp) {
		// Sample width is capped at 8: 16-bit RGB gives 3 * 8 = 24, 1-bit grey gives 1. A palette
		// image has one channel here, so 8-bit indices report 8, although read_pixels expands them
		// to three or four bytes a pixel.
		const int depth = png_get_bit_depth(png_ptr, info_ptr);
		*bpp = png_get_channels(png_ptr, info_ptr) * (depth < 8 ? depth : 8);
	}
	png_destroy_read_struct(&png_ptr, &info_ptr, nullptr);
	return 0;
}

// The pixels row after row; 0 or 1. Rows that would not fit dest_size refuse the image.
int read_pixels(png_status* status, png_rw_ptr reader, void* io, ubyte* image_data, int* bpp, size_t dest_size)
{
	png_structp png_ptr = create_read(status);
	if (png_ptr == nullptr) {
		mprintf(("png_read_bitmap: png_ptr went wrong\n"));
		return 1;
	}
	png_infop info_ptr = png_create_info_struct(png_ptr);
	if (info_ptr == nullptr) {
		mprintf(("png_read_bitmap: info_ptr went wrong\n"));
		png_destroy_read_struct(&png_ptr, nullptr, nullptr);
		return 1;
	}
	// Changed between setjmp and a possible jump, so it must be volatile or the cleanup branch
	// could see a stale pointer. It starts null because an error can come before the array is
	// allocated.
	png_bytep* volatile rows = nullptr;
	if (setjmp(png_jmpbuf(png_ptr))) {
		mprintf(("png_read_bitmap: something went wrong\n"));
		vm_free(rows);
		png_destroy_read_struct(&png_ptr, &info_ptr, nullptr);
		return 1;
	}
	png_set_read_fn(png_ptr, io, reader);
	png_read_info(png_ptr, info_ptr);
	// These transforms reduce 16-bit samples to 8, expand palettes, low-bit grey and transparency,
	// and swap red with blue. They have to be requested before png_read_update_info, which
	// recomputes the row size that the buffer check below depends on.
	png_set_strip_16(png_ptr);
	png_set_expand(png_ptr);
	png_set_bgr(png_ptr);
	png_set_interlace_handling(png_ptr);
	png_read_update_info(png_ptr, info_ptr);
	const png_uint_32 width = png_get_image_width(png_ptr, info_ptr);
	const png_uint_32 height = png_get_image_height(png_ptr, info_ptr);
	const size_t row_bytes = png_get_rowbytes(png_ptr, info_ptr);
	// Dividing avoids an overflowing row_bytes * height, and height is tested for zero first. With
	// dest_size 4000 and height 10 a row may take 400 bytes, so 101 pixels of 4 bytes, 404, are
	// refused.
	if (width == 0 || height == 0 || row_bytes > dest_size / height) {
		png_error(png_ptr, "image larger than its buffer");
	}
	rows = reinterpret_cast<png_bytep*>(vm_malloc(sizeof(png_bytep) * height, memory::quiet_alloc));
	if (rows == nullptr) {
		png_error(png_ptr, "out of memory");
	}
	for (png_uint_32 y = 0; y < height; ++y) {
		rows[y] = image_data + y * row_bytes;
	}
	png_read_image(png_ptr, rows);
	// An error in the chunks after the pixels still ends in the cleanup branch; the caller then
	// gets 1 with image_data filled and *bpp untouched. On success the depth is bytes per pixel
	// times 8, so 400 / 100 = 4 gives 32.
	png_read_end(png_ptr, nullptr);
	*bpp = static_cast<int>(static_cast<ubyte>(row_bytes / width)) * 8;
	vm_free(rows);
	rows = nullptr;
	png_destroy_read_struct(&png_ptr, &info_ptr, nullptr);
	return 0;
}

// Writes through the given callback; false when libpng gave up.
bool write_png(png_status* status, png_rw_ptr writer, png_flush_ptr flusher, void* io, int width, int height,
               bool y_flip, const ubyte* data)
{
	png_structp png_ptr = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, status, png_error_fn, png_warning_fn,
	                                                nullptr, png_malloc_fn, png_free_fn);
	if (png_ptr == nullptr) {
		return false;
	}
	png_infop info_ptr = png_create_info_struct(png_ptr);
	if (info_ptr == nullptr) {
		png_destroy_write_struct(&png_ptr, nullptr);
		return false;
	}
	png_bytep* volatile rows = nullptr;
	if (setjmp(png_jmpbuf(png_ptr))) {
		vm_free(rows);
		png_destroy_write_struct(&png_ptr, &info_ptr);
		return false;
	}
	png_set_write_fn(png_ptr, io, writer, flusher);
	// libpng refuses a zero dimension or one above 31 bits with png_error, so a negative size,
	// made huge by the cast, reaches the cleanup branch before rows is allocated.
	png_set_IHDR(png_ptr, info_ptr, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
	             PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	rows = reinterpret_cast<png_bytep*>(vm_malloc(sizeof(png_bytep) * static_cast<size_t>(height)));
	for (int y = 0; y < height; ++y) {
		// With y_flip and height 3, data row 0 goes to rows[2], so the last row of data becomes
		// the top of the image. The pixels are not copied here and must stay valid until
		// png_write_png returns.
		rows[y_flip ? height - 1 - y : y] = const_cast<png_bytep>(data + static_cast<size_t>(y) * width * 4);
	}
	png_set_rows(png_ptr, info_ptr, rows);
	png_set_compression_level(png_ptr, 6);
	png_write_png(png_ptr, info_ptr, PNG_TRANSFORM_IDENTITY, nullptr);
	vm_free(rows);
	rows = nullptr;
	png_destroy_write_struct(&png_ptr, &info_ptr);
	return true;
}

// Cuts the name at its first dot and appends .png, so hud.v2.pcx becomes hud.png. Keeping at most
// NAME_LENGTH - 5 characters leaves room for the extension and the terminator; out must hold
// NAME_LENGTH bytes.
void png_name(char* out, const char* real_filename)
{
	strncpy(out, real_filename, NAME_LENGTH - 5);
	out[NAME_LENGTH - 5] = '\0';
	if (char* dot = strchr(out, '.'); dot != nullptr) {
		*dot = '\0';
	}
	strcat(out, ".png");
}

// Base64 turns three bytes into four characters, and a shorter group would put padding in the
// middle of the text. Bytes short of a group therefore wait here between calls, so pending is 0, 1
// or 2 when png_write_b64 returns.
struct b64_write_buffer {
	int pending = 0;
	ubyte group[3] = {};
	std::stringstream text;
};

// With 2 bytes pending and 5 arriving, the first completes the group, the next 3 are encoded
// straight from data, and the last stays pending.
void png_write_b64(png_structp png_ptr, png_bytep data, png_size_t length)
{
	auto* buffer = static_cast<b64_write_buffer*>(png_get_io_ptr(png_ptr));
	while (buffer->pending > 0 && buffer->pending < 3 && length > 0) {
		buffer->group[buffer->pending++] = *data++;
		--length;
	}
	if (buffer->pending == 3) {
		base64_encode(buffer->text, buffer->group, 3u);
		buffer->pending = 0;
	}
	const size_t whole = length / 3 * 3;
	if (whole > 0) {
		base64_encode(buffer->text, data, static_cast<unsigned int>(whole));
	}
	for (size_t i = whole; i < length; ++i) {
		buffer->group[buffer->pending++] = data[i];
	}
}

// Passed instead of null, because libpng would otherwise install its default flush, which treats
// the I/O pointer as a FILE.
void png_flush_none(png_structp) {}

} // namespace

// A caller's img_cfp is read from its current position and stays open, moved past the header; the
// name then serves only messages. Without one, the file is opened and closed here.
int png_read_header(const char* real_filename, CFILE* img_cfp, int* w, int* h, int* bpp, ubyte*)
{
	char filename[NAME_LENGTH];
	png_name(filename, real_filename);
	png_status status;
	status.filename = filename;
	status.reading_header = true;
	status.cfp = img_cfp;
	if (status.cfp == nullptr) {
		status.cfp = cfopen(filename, "rb");
		if (status.cfp == nullptr) {
			return PNG_ERROR_READING;
		}
	}
	const int result = read_header(&status, png_read_cfile, &status, w, h, bpp);
	if (img_cfp == nullptr) {
		cfclose(status.cfp);
	}
	return result;
}

int png_read_bitmap(const char* real_filename, ubyte* image_data, int* bpp, size_t dest_size, int cf_type)
{
	char filename[NAME_LENGTH];
	png_name(filename, real_filename);
	png_status status;
	status.filename = filename;
	status.cfp = cfopen(filename, "rb", cf_type);
	if (status.cfp == nullptr) {
		return PNG_ERROR_READING;
	}
	const int result = read_pixels(&status, png_read_cfile, &status, image_data, bpp, dest_size);
	cfclose(status.cfp);
	return result;
}

bool png_write_bitmap(const char* filename, int width, int height, bool y_flip, const ubyte* data)
{
	png_status status;
	status.filename = filename;
	status.writing = true;
	status.cfp = cfopen(filename, "wb");
	if (status.cfp == nullptr) {
		return false;
	}
	const bool ok = write_png(&status, png_write_cfile, png_flush_cfile, &status, width, height, y_flip, data);
	cfclose(status.cfp);
	return ok;
}

int png_read_header(const TQX_string& b64, int* w, int* h, int* bpp, ubyte*)
{
	b64_read_buffer buffer;
	buffer.bytes = base64_decode(b64);
	png_status status;
	status.base64 = true;
	status.reading_header = true;
	return read_header(&status, png_read_b64, &buffer, w, h, bpp);
}

int png_read_bitmap(const TQX_string& b64, ubyte* image_data, int* bpp, size_t dest_size)
{
	b64_read_buffer buffer;
	buffer.bytes = base64_decode(b64);
	png_status status;
	status.base64 = true;
	return read_pixels(&status, png_read_b64, &buffer, image_data, bpp, dest_size);
}

TQX_string png_b64_bitmap(int width, int height, bool y_flip, const ubyte* data)
{
	b64_write_buffer buffer;
	png_status status;
	status.base64 = true;
	status.writing = true;
	if (!write_png(&status, png_write_b64, png_flush_none, &buffer, width, height, y_flip, data)) {
		return {};
	}
	// At most two bytes remain once write_png has sent the final chunk, so this is the one place
	// where padding can arise: 70 bytes leave 23 groups and 1 byte.
	if (buffer.pending > 0) {
		base64_encode(buffer.text, buffer.group, static_cast<unsigned int>(buffer.pending));
	}
	return buffer.text.str();
}
