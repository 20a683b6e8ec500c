#pragma once

// Animated PNG: acTL/fcTL/fdAT chunks are read here; each frame's image data goes through libpng's
// progressive reader and is composed onto a full-size BGRA canvas.

#include <png.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "globalincs/pstypes.h"

struct CFILE;

namespace apng {

class ApngException : public std::runtime_error {
  public:
	explicit ApngException(const std::string& msg) : std::runtime_error(msg) {}
	~ApngException() override = default;
};

struct apng_frame {
	std::vector<ubyte> data; // w x h x 4 bytes, B G R A
	std::vector<ubyte*> rows;
	float delay = 0.0f; // seconds
};

class apng_ani {
  public:
	apng_frame frame;
	uint w = 0, h = 0;
	int bpp = 32;
	uint nframes = 0;
	uint current_frame = 0;
	uint plays = 0;
	float anim_time = 0.0f;

	// Opens and scans the file; throws ApngException on any fault.
	apng_ani(const char* filename, bool cache = true);
	~apng_ani();
	apng_ani(const apng_ani&) = delete;
	apng_ani& operator=(const apng_ani&) = delete;

	void next_frame();
	void prev_frame();
	void goto_start();
	void preload();
	size_t imgsize() const { return _image_size; }

  private:
	struct _chunk_s {
		uint size = 0;
		std::vector<ubyte> data;
	};

	std::vector<apng_frame> _frames;
	std::vector<int> _frame_offsets;
	std::vector<_chunk_s> _info_chunks;
	std::string _filename;
	apng_frame _frame_next;
	apng_frame _frame_raw;
	_chunk_s _chunk_IHDR;
	_chunk_s _chunk;
	png_structp _pngp = nullptr;
	png_infop _infop = nullptr;
	CFILE* _cfp = nullptr;
	int _file_length = 0;
	size_t _offset = 0;
	uint _sequence_num = 0;
	uint _id = 0;
	uint _row_len = 0;
	size_t _image_size = 0;
	uint _framew = 0, _frameh = 0, _x_offset = 0, _y_offset = 0;
	uint _max_chunk_size = 25;
	ushort _delay_num = 1, _delay_den = 100;
	ubyte _dispose_op = 0, _blend_op = 0;
	bool _reading = false;
	bool _got_acTL = false;
	bool _got_IDAT = false;
	bool _cache = false;
	uint _fcTL_count = 0;

	void load_header();
	uint _read_chunk(_chunk_s& chunk);
	void _process_chunk();
	int _processing_start();
	int _processing_finish();
	void _compose_frame();
	[[noreturn]] void _apng_failed(const std::string& message);
	void _release();

	static void info_callback(png_structp png_ptr, png_infop info_ptr);
	static void row_callback(png_structp png_ptr, png_bytep new_row, png_uint_32 row_num, int pass);
	friend int apng_feed(apng_ani* ani, ubyte* data, size_t length);
};

} // namespace apng
