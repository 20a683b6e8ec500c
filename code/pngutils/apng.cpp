/*
 * Decodes an animated PNG into composed 32-bit frames, one per next_frame call. The constructor
 * scans the whole file with _reading set, which checks it, adds up the delays and records where
 * frames start, then seeks back to the first one. Decoding presents each frame to libpng as a
 * small PNG of its own, gathers the rows in _frame_raw and blends them onto the canvas in frame.
 * Since a frame builds on the canvas before it, decoding runs in file order, and only caching
 * allows stepping back. Failures end in _apng_failed, which throws.
 */
#include "pngutils/apng.h"

#include <csetjmp>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"

namespace apng {
namespace {

// Ids hold the chunk's four letters with the first in the lowest byte, matching how _read_chunk
// assembles them, although PNG numbers are big-endian.
constexpr uint id_IHDR = 0x52444849;
constexpr uint id_acTL = 0x4C546361;
constexpr uint id_fcTL = 0x4C546366;
constexpr uint id_IDAT = 0x54414449;
constexpr uint id_fdAT = 0x54416466;
constexpr uint id_IEND = 0x444E4549;
constexpr uint cMaxPNGSize = 1000000;
const ubyte Png_signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

uint be32(const ubyte* p)
{
	return static_cast<uint>(p[0]) << 24 | static_cast<uint>(p[1]) << 16 | static_cast<uint>(p[2]) << 8 | p[3];
}

ushort be16(const ubyte* p)
{
	return static_cast<ushort>(p[0] << 8 | p[1]);
}

void put_be32(ubyte* p, uint v)
{
	p[0] = static_cast<ubyte>(v >> 24);
	p[1] = static_cast<ubyte>(v >> 16);
	p[2] = static_cast<ubyte>(v >> 8);
	p[3] = static_cast<ubyte>(v);
}

bool not_chunk(uint id)
{
	for (int i = 0; i < 4; ++i) {
		const int c = static_cast<int>((id >> (8 * i)) & 0xFF);
		if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
			return true;
		}
	}
	return false;
}

// The row pointers point into f.data, so whoever replaces that buffer must rebuild them, as
// next_frame and prev_frame do. Zero fill makes the canvas start fully transparent.
void size_frame(apng_frame& f, uint w, uint h, uint row_len)
{
	f.data.assign(static_cast<size_t>(row_len) * h, 0);
	f.rows.resize(h);
	for (uint r = 0; r < h; ++r) {
		f.rows[r] = f.data.data() + static_cast<size_t>(r) * row_len;
	}
	(void)w;
}

// libpng reports errors by longjmp to the last recovery point: these two helpers set it and keep
// no C++ objects alive across it.
int feed_png(png_structp png_ptr, png_infop info_ptr, ubyte* data, size_t length)
{
	// A libpng error jumps back here with a nonzero value. The point is valid only while this
	// function is running, so it is set again for each feed.
	if (setjmp(png_jmpbuf(png_ptr))) {
		return 1;
	}
	png_process_data(png_ptr, info_ptr, data, length);
	return 0;
}

int create_decoder(png_structp* png_ptr, png_infop* info_ptr, void* user, png_progressive_info_ptr info_fn,
                   png_progressive_row_ptr row_fn)
{
	*png_ptr = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	if (*png_ptr == nullptr) {
		return 1;
	}
	*info_ptr = png_create_info_struct(*png_ptr);
	if (*info_ptr == nullptr) {
		png_destroy_read_struct(png_ptr, nullptr, nullptr);
		return 1;
	}
	if (setjmp(png_jmpbuf(*png_ptr))) {
		png_destroy_read_struct(png_ptr, info_ptr, nullptr);
		return 1;
	}
	// Checksum mismatches must be tolerated: _processing_start changes the size inside IHDR and
	// _process_chunk renames fdAT to IDAT, and both keep their old CRC bytes. With the default
	// action libpng would reject them.
	png_set_crc_action(*png_ptr, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
	png_set_progressive_read_fn(*png_ptr, user, info_fn, row_fn, nullptr);
	return 0;
}

} // namespace

// Having no decoder counts as success, which lets the constructor's scan pass over IDAT chunks
// without decoding them.
int apng_feed(apng_ani* ani, ubyte* data, size_t length)
{
	if (ani->_pngp == nullptr) {
		return 0;
	}
	return feed_png(ani->_pngp, ani->_infop, data, length);
}

apng_ani::apng_ani(const char* filename, bool cache) : _filename(filename != nullptr ? filename : ""), _cache(cache)
{
	load_header();
}

apng_ani::~apng_ani()
{
	_release();
}

void apng_ani::_release()
{
	if (_pngp != nullptr) {
		png_destroy_read_struct(&_pngp, &_infop, nullptr);
		_pngp = nullptr;
		_infop = nullptr;
	}
	if (_cfp != nullptr) {
		cfclose(_cfp);
		_cfp = nullptr;
	}
}

// Never returns, so callers need no exit path of their own. Resources are released before the
// throw because a constructor that throws does not get its destructor run.
void apng_ani::_apng_failed(const std::string& message)
{
	nframes = 0;
	current_frame = 0;
	plays = 0;
	anim_time = 0.0f;
	_release();
	throw ApngException("(file " + _filename + ") " + message);
}

void apng_ani::load_header()
{
	_reading = true;
	char name[NAME_LENGTH];
	strncpy(name, _filename.c_str(), NAME_LENGTH - 5);
	name[NAME_LENGTH - 5] = '\0';
	if (char* dot = strchr(name, '.'); dot != nullptr) {
		*dot = '\0';
	}
	strcat(name, ".png");
	_cfp = cfopen(name, "rb");
	if (_cfp == nullptr) {
		_apng_failed("couldn't open filename");
	}
	_file_length = cfilelength(_cfp);
	ubyte sig[8];
	if (cfread(sig, 1, 8, _cfp) != 8) {
		_apng_failed("cfread of png signature failed");
	}
	if (memcmp(sig, Png_signature, 8) != 0) {
		_apng_failed("file has invalid png signature");
	}
	// 25 bytes are 4 of length, 4 of type, 13 of payload and 4 of CRC. The chunk is kept because
	// each frame's decoder gets a copy of it.
	_chunk_IHDR.data.resize(25);
	_chunk.data.resize(25);
	if (_read_chunk(_chunk_IHDR) != id_IHDR || _chunk_IHDR.size != 25) {
		_apng_failed("failed to read IHDR chunk");
	}
	w = be32(&_chunk_IHDR.data[8]);
	h = be32(&_chunk_IHDR.data[12]);
	// The canvas must fit the bitmap manager's sides and a 32-bit byte count.
	if (w == 0 || h == 0 || w > static_cast<uint>(BM_MAX_SIDE) || h > static_cast<uint>(BM_MAX_SIDE)) {
		_apng_failed("failed to read IHDR chunk");
	}
	_row_len = w * 4;
	_image_size = static_cast<size_t>(_row_len) * h;
	size_frame(frame, w, h, _row_len);
	size_frame(_frame_raw, w, h, _row_len);
	size_frame(_frame_next, w, h, _row_len);

	while (cftell(_cfp) < _file_length) {
		_process_chunk();
	}
	// The file length closes the last frame, since frame i is read up to entry i + 1. With starts
	// at 100 and 900 in a 2000-byte file, frame 1 covers 900 to 2000.
	_frame_offsets.push_back(_file_length);
	if (anim_time <= 0.0f && _fcTL_count > 0) {
		_apng_failed("animation duration <= 0.0f, bad data?");
	}
	if (nframes == 0 || _fcTL_count == 0) {
		_apng_failed("animation didn't have any frames, is this a static png?");
	}
	if (_fcTL_count < nframes) {
		// acTL announces frames the file does not hold.
		_apng_failed("invalid apng acTL data");
	}
	if (anim_time <= 0.0f) {
		_apng_failed("animation duration <= 0.0f, bad data?");
	}
	_reading = false;
	// Starting at the first fcTL skips a default image stored ahead of it that is not part of the
	// animation.
	if (cfseek(_cfp, _frame_offsets[0], CF_SEEK_SET) != 0) {
		_apng_failed("couldn't seek to 1st fcTL offset");
	}
}

uint apng_ani::_read_chunk(_chunk_s& chunk)
{
	_offset = static_cast<size_t>(cftell(_cfp));
	ubyte len[4];
	if (cfread(len, 1, 4, _cfp) != 4) {
		// Past the end: nothing more to read, so the scan ends.
		cfseek(_cfp, 0, CF_SEEK_END);
		return 0;
	}
	const uint length = be32(len);
	// Counted after the length field, so the chunk still needs its payload plus 8 bytes for type
	// and CRC.
	const size_t left = static_cast<size_t>(_file_length - cftell(_cfp));
	// A length beyond the file (or any sane frame) would make the buffer grow without bound.
	if (length > cMaxPNGSize * 4u || static_cast<size_t>(length) + 8 > left) {
		cfseek(_cfp, 0, CF_SEEK_END);
		return 0;
	}
	chunk.size = length + 12;
	if (chunk.size > _max_chunk_size) {
		_max_chunk_size = chunk.size;
	}
	// The buffer grows to the largest chunk met so far and is reused, so it can be longer than the
	// current chunk; chunk.size gives the valid part.
	if (chunk.data.size() < chunk.size) {
		chunk.data.resize(_max_chunk_size);
	}
	memcpy(chunk.data.data(), len, 4);
	if (cfread(chunk.data.data() + 4, 1, static_cast<int>(chunk.size - 4), _cfp) != static_cast<int>(chunk.size - 4)) {
		return 0;
	}
	return static_cast<uint>(chunk.data[4] | chunk.data[5] << 8 | chunk.data[6] << 16) |
	       static_cast<uint>(chunk.data[7]) << 24;
}

void apng_ani::_process_chunk()
{
	_id = _read_chunk(_chunk);
	ubyte* d = _chunk.data.data();
	if (_id == 0) {
		return;
	}
	if (_id == id_acTL && !_got_IDAT && !_got_acTL) {
		if (!_reading) {
			return;
		}
		if (_chunk.size < 20) {
			_apng_failed("invalid apng acTL data");
		}
		nframes = be32(d + 8);
		plays = be32(d + 12);
		if (nframes > 0x7FFFFFFFu || plays > 0x7FFFFFFFu || nframes == 0 || nframes >= BM_BLOCK_SIZE) {
			_apng_failed("invalid apng acTL data");
		}
		_got_acTL = true;
		_frames.reserve(nframes);
		_frame_offsets.reserve(nframes + 1);
	} else if (_id == id_fcTL && (!_got_IDAT || _got_acTL)) {
		if (_chunk.size < 38) {
			_apng_failed("invalid apng fcTL data");
		}
		if (_reading) {
			// fcTL and fdAT chunks share one running number, so a missing, repeated or misplaced
			// chunk of either kind stops the load.
			if (be32(d + 8) != _sequence_num) {
				_apng_failed("invalid apng fcTL sequence number");
			}
			++_sequence_num;
		}
		_framew = be32(d + 12);
		_frameh = be32(d + 16);
		_x_offset = be32(d + 20);
		_y_offset = be32(d + 24);
		_delay_num = be16(d + 28);
		_delay_den = be16(d + 30);
		_dispose_op = d[32];
		_blend_op = d[33];
		// The single values are limited before offset and size are added, so the sums cannot wrap
		// around. Afterwards the frame's rectangle is known to lie inside the canvas, which the
		// row copies depend on.
		if (_reading &&
		    (_framew > cMaxPNGSize || _frameh > cMaxPNGSize || _x_offset > cMaxPNGSize || _y_offset > cMaxPNGSize ||
		     _framew == 0 || _frameh == 0 || _x_offset + _framew > w || _y_offset + _frameh > h || _dispose_op > 2 ||
		     _blend_op > 1)) {
			_apng_failed("invalid apng fcTL data");
		}
		// The first frame has no earlier canvas to restore, so its area is cleared instead.
		if (current_frame == 0 && _dispose_op == 2) {
			_dispose_op = 1;
		}
		// A zero denominator means hundredths of a second: 5 over 0 becomes 5 / 100 = 0.05
		// seconds. A zero numerator is raised to 1 so that each delay stays positive.
		if (_delay_den == 0) {
			_delay_den = 100;
		}
		if (_delay_num == 0) {
			_delay_num = 1;
		}
		frame.delay = static_cast<float>(_delay_num) / static_cast<float>(_delay_den);
		if (_reading) {
			anim_time += frame.delay;
			++_fcTL_count;
			if (_fcTL_count <= nframes || !_got_acTL) {
				_frame_offsets.push_back(static_cast<int>(_offset));
			}
		} else if (_got_IDAT) {
			// _got_IDAT is still set from the scan, so when decoding, each fcTL starts a fresh
			// decoder, the first frame's included.
			if (_processing_start() != 0) {
				_apng_failed("couldn't start fdat apng frame");
			}
		}
	} else if (_id == id_IDAT) {
		_got_IDAT = true;
		if (apng_feed(this, d, _chunk.size) != 0) {
			_apng_failed("couldn't finish fdat apng frame");
		}
	} else if (_id == id_fdAT && _got_acTL) {
		if (_chunk.size < 16) {
			_apng_failed("invalid apng fdAT sequence number");
		}
		if (_reading) {
			if (be32(d + 8) != _sequence_num) {
				_apng_failed("invalid apng fdAT sequence number");
			}
			++_sequence_num;
			return;
		}
		// The 4-byte sequence number is dropped by writing a new length and type over the bytes
		// just before the pixel data. For 104 payload bytes, size is 116: the new length is 100,
		// and 112 bytes are fed from d + 4.
		put_be32(d + 4, _chunk.size - 16);
		memcpy(d + 8, "IDAT", 4);
		if (apng_feed(this, d + 4, _chunk.size - 4) != 0) {
			_apng_failed("couldn't finish fdat apng frame");
		}
	} else if (_id == id_IEND) {
		// nothing
	} else {
		if (not_chunk(_id)) {
			_apng_failed("unknown chunk ID found");
		}
		// Chunks ahead of the image data, such as a palette, are saved because each frame's new
		// decoder needs them again. Only chunk.size bytes are copied, as the buffer may be longer.
		if (!_got_IDAT && _reading) {
			_chunk_s copy;
			copy.size = _chunk.size;
			copy.data.assign(_chunk.data.begin(), _chunk.data.begin() + _chunk.size);
			_info_chunks.push_back(std::move(copy));
		}
	}
}

void apng_ani::info_callback(png_structp png_ptr, png_infop info_ptr)
{
	// These transforms bring each colour type to 8-bit blue, green, red, alpha, the four bytes per
	// pixel that _row_len and the blending count on.
	png_set_expand(png_ptr);
	png_set_strip_16(png_ptr);
	png_set_gray_to_rgb(png_ptr);
	png_set_add_alpha(png_ptr, 0xff, PNG_FILLER_AFTER);
	png_set_interlace_handling(png_ptr);
	png_set_bgr(png_ptr);
	png_read_update_info(png_ptr, info_ptr);
}

void apng_ani::row_callback(png_structp png_ptr, png_bytep new_row, png_uint_32 row_num, int)
{
	auto* self = static_cast<apng_ani*>(png_get_progressive_ptr(png_ptr));
	// libpng passes a null row when an interlace pass leaves it unchanged. Row numbers count from
	// the top of the frame, not of the canvas.
	if (self == nullptr || new_row == nullptr || row_num >= self->_frameh || row_num >= self->h) {
		return;
	}
	png_progressive_combine_row(png_ptr, self->_frame_raw.rows[row_num], new_row);
}

int apng_ani::_processing_start()
{
	if (_pngp != nullptr) {
		png_destroy_read_struct(&_pngp, &_infop, nullptr);
	}
	if (create_decoder(&_pngp, &_infop, this, info_callback, row_callback) != 0) {
		_pngp = nullptr;
		_infop = nullptr;
		return 1;
	}
	ubyte sig[8];
	memcpy(sig, Png_signature, 8);
	std::vector<ubyte> ihdr(_chunk_IHDR.data.begin(), _chunk_IHDR.data.begin() + 25);
	// Width and height come from the fcTL payload, so _chunk must still hold that fcTL when this
	// runs. Only the local IHDR copy is changed.
	memcpy(&ihdr[8], &_chunk.data[12], 8);
	if (apng_feed(this, sig, 8) != 0 || apng_feed(this, ihdr.data(), 25) != 0) {
		return 1;
	}
	for (auto& info : _info_chunks) {
		if (apng_feed(this, info.data.data(), info.size) != 0) {
			return 1;
		}
	}
	return 0;
}

int apng_ani::_processing_finish()
{
	ubyte iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
	const int result = apng_feed(this, iend, 12);
	// The decoder is destroyed even when the closing chunk fails.
	if (_pngp != nullptr) {
		png_destroy_read_struct(&_pngp, &_infop, nullptr);
		_pngp = nullptr;
		_infop = nullptr;
	}
	return result;
}

void apng_ani::_compose_frame()
{
	Assertion(bpp == 32, "apng frame composition assumes 4 bytes of data per pixel, get a coder!");
	for (uint j = 0; j < _frameh; ++j) {
		const ubyte* src = _frame_raw.rows[j];
		ubyte* dst = frame.rows[_y_offset + j] + _x_offset * 4;
		if (_blend_op == 0) {
			memcpy(dst, src, static_cast<size_t>(_framew) * 4);
			continue;
		}
		for (uint i = 0; i < _framew; ++i, src += 4, dst += 4) {
			const int a = src[3];
			if (a == 255) {
				memcpy(dst, src, 4);
			} else if (a != 0) {
				const int dd = dst[3];
				if (dd == 0) {
					memcpy(dst, src, 4);
				} else {
					// Both weights are scaled by 255 to stay in integers. Source 200 at alpha 128
					// over an opaque 100 gives u = 32640, v = 32385 and t = 65025, hence colour
					// 150 and alpha 255.
					const int u = a * 255;
					const int v = (255 - a) * dd;
					const int t = u + v;
					for (int c = 0; c < 3; ++c) {
						dst[c] = static_cast<ubyte>((src[c] * u + dst[c] * v) / t);
					}
					dst[3] = static_cast<ubyte>(t / 255);
				}
			}
		}
	}
}

void apng_ani::next_frame()
{
	_reading = false;
	if (_cache && current_frame < _frames.size()) {
		if (current_frame < nframes) {
			nprintf(("apng", "apng next_frame; used old (%03i/%03u)\n", current_frame, static_cast<uint>(_frames.size())));
			frame.data = _frames[current_frame].data;
			frame.delay = _frames[current_frame].delay;
			// Assigning to frame.data may move its buffer, so the row pointers are set again.
			for (uint r = 0; r < h; ++r) {
				frame.rows[r] = frame.data.data() + static_cast<size_t>(r) * _row_len;
			}
		}
		++current_frame;
		return;
	}
	if (current_frame >= nframes || current_frame + 1 >= _frame_offsets.size()) {
		// Past the last real frame: nothing more to decode.
		return;
	}
	// The previous frame is disposed of before any chunk is read, because the next fcTL overwrites
	// the rectangle and dispose operation that still describe it.
	if (current_frame != 0) {
		for (uint j = 0; j < _frameh; ++j) {
			ubyte* row = frame.rows[_y_offset + j] + _x_offset * 4;
			if (_dispose_op == 1) {
				memset(row, 0, static_cast<size_t>(_framew) * 4);
			} else if (_dispose_op == 2) {
				memcpy(row, _frame_next.rows[_y_offset + j] + _x_offset * 4, static_cast<size_t>(_framew) * 4);
			}
		}
	}
	while (cftell(_cfp) < _frame_offsets[current_frame + 1]) {
		_process_chunk();
		if (_id == 0) {
			break;
		}
	}
	nprintf(("apng", "apng next_frame; new (%03i/%03u/%03i) (%u) (%u) %03u|%03u %03u|%03u (%02u) (%04f)\n",
	         current_frame, static_cast<uint>(_frames.size()), nframes, _dispose_op, _blend_op, _framew, _x_offset,
	         _frameh, _y_offset, static_cast<uint>(_frame_offsets.size()), frame.delay));
	if (_got_IDAT && _processing_finish() != 0) {
		_apng_failed("couldn't finish fdat apng frame");
	}
	// The area is saved before blending, so the next call can put back what this frame covered.
	if (_dispose_op == 2) {
		for (uint j = 0; j < _frameh; ++j) {
			memcpy(_frame_next.rows[_y_offset + j] + _x_offset * 4, frame.rows[_y_offset + j] + _x_offset * 4,
			       static_cast<size_t>(_framew) * 4);
		}
	}
	_compose_frame();
	if (_cache) {
		apng_frame copy;
		copy.data = frame.data;
		copy.delay = frame.delay;
		_frames.push_back(std::move(copy));
	}
	++current_frame;
}

void apng_ani::prev_frame()
{
	// The canvas can only be built forwards, so stepping back depends on stored copies.
	if (!_cache) {
		_apng_failed("no caching, therefore can't retrieve previous frame");
	}
	_reading = false;
	if (current_frame != 0) {
		--current_frame;
		if (current_frame < _frames.size()) {
			frame.data = _frames[current_frame].data;
			frame.delay = _frames[current_frame].delay;
			for (uint r = 0; r < h; ++r) {
				frame.rows[r] = frame.data.data() + static_cast<size_t>(r) * _row_len;
			}
		}
		nprintf(("apng", "apng prev_frame; (%03i/%03u)\n", current_frame, static_cast<uint>(_frames.size())));
	}
}

void apng_ani::goto_start()
{
	current_frame = 0;
	// With caching the file position stays put: stored frames are replayed from memory, and
	// decoding resumes where it stopped once they run out.
	if (!_cache && cfseek(_cfp, _frame_offsets[0], CF_SEEK_SET) != 0) {
		_apng_failed("couldn't seek to 1st fcTL offset");
	}
}

void apng_ani::preload()
{
	if (!_cache) {
		return;
	}
	// Each decoded frame is stored, so after the rewind next_frame is served from the cache.
	while (current_frame < nframes) {
		next_frame();
	}
	goto_start();
}

} // namespace apng
