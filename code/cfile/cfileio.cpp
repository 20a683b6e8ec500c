// Reading, seeking and writing an open handle. Positions count from the file's own first byte,
// whatever holds it (a loose file, a package entry, a memory block, a compressed file); values
// are little-endian as they lie.

#include <algorithm>
#include <cinttypes>
#include <limits>
#include <sys/stat.h>

#include "cfile/cfile.h"
#include "math/vecmat.h"

namespace {

// Tells whether the stream's own position can be compared with raw_position. Memory files have no
// stream, and a compressed one rests wherever the last block read left it.
bool is_stream_uncompressed(const CFILE* cfile)
{
	return cfile->fp != nullptr && cfile->compression_info.header == 0;
}

// Checks the rule that an uncompressed stream stands at lib_offset + raw_position. Code that moves
// one must move the other, or the next plain fread takes the wrong bytes.
void check_stream_position(const CFILE* cfile)
{
	if (is_stream_uncompressed(cfile)) {
		const long tmp_offset = ftell(cfile->fp) - static_cast<long>(cfile->lib_offset);
		Assertion(tmp_offset == static_cast<long>(cfile->raw_position), "tmp_offset == cfile->raw_position");
	}
}

// What read_string_len_header learned about a length-prefixed string, passed on to the body reader
// and the warning.
struct string_len_header {
	// The length as the file states it, possibly negative or too large.
	int len = 0;
	// The bytes really there to read: len clipped to the end of the file, or 0 for a negative len.
	// A difference from len marks a corrupt length.
	int stored = 0;
	// Position just after the length field; start + stored is where the next item begins.
	int start = 0;
	bool length_cut = false;
};

string_len_header read_string_len_header(CFILE* file)
{
	string_len_header header;
	if (!cf_is_valid(file)) {
		return header;
	}
	const int before = cftell(file);
	int len = 0;
	// With only two bytes left, cfread takes both and returns 0, so start ends up two past before
	// and the field counts as cut off.
	if (cfread(&len, 4, 1, file) != 1) {
		header.start = cftell(file);
		// A clean end of file reads as an empty string.
		header.length_cut = !(header.start == before && cfeof(file));
		return header;
	}
	header.start = cftell(file);
	header.len = len;
	if (len < 0) {
		// Under a read limit a bad length throws, as an overlong read does; without one it becomes
		// an empty string and a warning.
		if (file->max_read_len != 0) {
			throw cfile::max_read_length("Attempted to read a string of negative length " + std::to_string(len));
		}
		header.stored = 0;
	} else {
		header.stored = static_cast<int>(cf_check_read_size(file, static_cast<size_t>(len)));
	}
	return header;
}

// Reads the stored bytes and always leaves the position just after the stored string.
int read_string_len_body(CFILE* file, const string_len_header& header, char* buf, int wanted, bool& failed)
{
	int taken = 0;
	failed = false;
	if (wanted > 0) {
		// Asked for as one element of wanted bytes, so a partial read returns 0 and counts as a
		// failure.
		const int got = cfread(buf, wanted, 1, file);
		failed = got != 1;
		taken = failed ? 0 : wanted;
	}
	// A short read stops inside the string and a smaller wanted leaves a tail; both need the seek.
	// A complete read already stands in the right place.
	if (failed || wanted != header.stored) {
		cfseek(file, header.start + header.stored, CF_SEEK_SET);
	}
	return taken;
}

// Gives at most one warning, the most basic cause first: a broken length field, then an unreadable
// body, a wrong length, and last a buffer that was too small.
void warn_string_len(const CFILE* file, const string_len_header& header, bool body_failed, bool cut, int buffer_size)
{
	const char* name = file->original_filename.c_str();
	if (header.length_cut) {
		Warning(LOCATION, "cfread_string_len: cut-off string length field in %s", name);
	} else if (body_failed) {
		Warning(LOCATION, "cfread_string_len: could not read a string of %d characters in %s", header.stored, name);
	} else if (header.len != header.stored) {
		Warning(LOCATION, "cfread_string_len: corrupt string length %d in %s", header.len, name);
	} else if (cut) {
		Warning(LOCATION, "cfread_string_len: a string of %d bytes was cut to fit a buffer of %d in %s", header.len,
		        buffer_size, name);
	}
}

// Returns deflt unless the whole value could be read. The bytes of a partial value are still
// consumed: an int with two bytes left gives deflt and moves the position by two.
template <typename T>
T read_value(CFILE* file, T deflt)
{
	T value;
	if (cfread(&value, sizeof(T), 1, file) != 1) {
		return deflt;
	}
	return value;
}

template <typename T>
int write_value(T value, CFILE* file)
{
	return cfwrite(&value, sizeof(T), 1, file);
}

// Writes go to loose and temporary files only.
bool refuse_write(const CFILE* cfile, const char* pack_message, int& result)
{
	if (cfile->lib_offset != 0) {
		Error(LOCATION, "%s", pack_message);
		result = cfile->data ? -1 : 0;
		return true;
	}
	if (cfile->data != nullptr) {
		Warning(LOCATION, "Writing is not supported for mem-mapped files");
		result = -1;
		return true;
	}
	return false;
}

void after_stream_write(CFILE* cfile)
{
	// The stream knows where the bytes went (append modes always write at the end), and
	// overwriting after a seek back does not make the file longer.
	const long pos = ftell(cfile->fp);
	// ftell counts from the start of the stream, which equals raw_position only because writing
	// requires lib_offset to be 0. Writing 4 bytes at position 10 of a 100-byte file gives
	// position 14 and leaves the size at 100.
	if (pos >= 0) {
		cfile->raw_position = static_cast<size_t>(pos);
	}
	if (cfile->raw_position > cfile->size) {
		cfile->size = cfile->raw_position;
	}
}

} // namespace

// Clips a request to what is left of the file, then applies the read limit to the clipped size.
// With size 100 and position 90, a request for 20 becomes 10; a max_read_len of 95 then throws, as
// 90 + 10 passes it. At the end of the file the result is 0 and nothing is thrown.
size_t cf_check_read_size(const CFILE* cfile, size_t size)
{
	Assertion(cfile->raw_position <= cfile->size, "Invalid raw_position value detected!");
	if (cfile->raw_position + size > cfile->size) {
		size = cfile->raw_position < cfile->size ? cfile->size - cfile->raw_position : 0;
	}
	if (size == 0) {
		return 0;
	}
	if (cfile->max_read_len != 0 && cfile->raw_position + size > cfile->max_read_len) {
		throw cfile::max_read_length("Attempted to read " + std::to_string(size) + "-byte(s) beyond length limit");
	}
	return size;
}

// Returns whole elements, while the position moves by bytes. With 10 bytes left, three 4-byte
// elements read 10 bytes and return 2. Zero covers bad arguments, the end of the file and
// failures; passing the read limit throws max_read_length.
int cfread(void* buf, int elsize, int nelem, CFILE* cfile)
{
	if (!cf_is_valid(cfile) || buf == nullptr || elsize <= 0 || nelem <= 0) {
		return 0;
	}

	const size_t wanted = cf_check_read_size(cfile, static_cast<size_t>(elsize) * static_cast<size_t>(nelem));
	if (wanted == 0) {
		return 0;
	}

	size_t bytes_read = 0;
	if (cfile->data != nullptr) {
		memcpy(buf, cfile->data + cfile->raw_position, wanted);
		bytes_read = wanted;
	} else if (cfile->compression_info.header != 0) {
		bytes_read = comp_fread(cfile, static_cast<char*>(buf), wanted);
		if (bytes_read != wanted) {
			mprintf(("\nFile: %s decompression error. Result was: %d expected: %d\n", cfile->original_filename.c_str(),
			         static_cast<int>(bytes_read), static_cast<int>(wanted)));
			// An error value is not a byte count: the position must not move by it.
			if (bytes_read > wanted) {
				bytes_read = 0;
			}
			Warning(LOCATION, "File decompression error!");
		}
	} else {
		bytes_read = fread(buf, 1, wanted, cfile->fp);
	}

	// The one place where a read advances the position: comp_fread leaves it to this line, and
	// memory files have no other cursor.
	cfile->raw_position += bytes_read;
	Assertion(cfile->raw_position <= cfile->size, "Invalid raw_position value detected!");
	check_stream_position(cfile);

	return static_cast<int>(bytes_read / static_cast<size_t>(elsize));
}

// Clamps the goal to the range from 0 to the file size, so seeking past either end lands on that
// end and still succeeds. A nonzero result means failure.
int cfseek(CFILE* cfile, int offset, int where)
{
	Assertion(cfile != nullptr, "cfile != NULL");
	if (cfile == nullptr) {
		return 1;
	}

	// Only raw_position changes for a compressed file; the stream itself moves when a later read
	// needs a block.
	if (cfile->compression_info.header != 0) {
		return comp_fseek(cfile, offset, where);
	}

	// Held in 64 bits and signed, so that a negative offset can go below zero and be clamped
	// instead of wrapping.
	int64_t goal;
	switch (where) {
	case CF_SEEK_SET:
		goal = offset;
		break;
	case CF_SEEK_CUR:
		goal = static_cast<int64_t>(cfile->raw_position) + offset;
		break;
	case CF_SEEK_END:
		goal = static_cast<int64_t>(cfile->size) + offset;
		break;
	default:
		Int3();
		return 1;
	}
	if (goal < 0) {
		goal = 0;
	}
	if (goal > static_cast<int64_t>(cfile->size)) {
		goal = static_cast<int64_t>(cfile->size);
	}

	int result = 0;
	// The stream counts from the start of the containing file, so a package entry needs its
	// lib_offset added.
	const size_t goal_position = cfile->lib_offset + static_cast<size_t>(goal);
	if (cfile->fp != nullptr) {
		result = fseek(cfile->fp, static_cast<long>(goal_position), SEEK_SET);
		Assertion(goal_position >= cfile->lib_offset,
		          "Invalid offset values detected while seeking! Goal was %zu, lib_offset is %zu.", goal_position,
		          cfile->lib_offset);
	}
	cfile->raw_position = static_cast<size_t>(goal);
	Assertion(cfile->raw_position <= cfile->size, "Invalid raw_position value detected!");
	check_stream_position(cfile);
	return result;
}

int cftell(CFILE* cfile)
{
	Assertion(cfile != nullptr, "cfile != NULL");
	check_stream_position(cfile);
	Assertion(cfile->raw_position <= static_cast<size_t>(std::numeric_limits<int>::max()),
	          "Integer overflow in cftell, a file is probably too large (but I don't know which one).");
	return static_cast<int>(cfile->raw_position);
}

int cfeof(CFILE* cfile)
{
	Assertion(cfile != nullptr, "cfile != NULL");
	check_stream_position(cfile);
	// True as soon as the position reaches the end; unlike feof, it needs no failed read first.
	return cfile->raw_position >= cfile->size ? 1 : 0;
}

int cfilelength(CFILE* cfile)
{
	Assertion(cfile != nullptr, "cfile != NULL");
	Assertion(cfile->size <= static_cast<size_t>(std::numeric_limits<int>::max()),
	          "Integer overflow in cfilelength! A file is too large (but I don't know which...).");
	return static_cast<int>(cfile->size);
}

void cf_set_max_read_len(CFILE* cfile, size_t len)
{
	Assertion(cfile != nullptr, "cfile != NULL");
	// The limit is kept as an absolute position: at position 50 a len of 20 stores 70. A len of 0
	// lifts the limit.
	cfile->max_read_len = len ? cfile->raw_position + len : 0;
}

int cfread_int(CFILE* file, int deflt)
{
	return read_value<int>(file, deflt);
}

uint cfread_uint(CFILE* file, uint deflt)
{
	return read_value<uint>(file, deflt);
}

float cfread_float(CFILE* file, float deflt)
{
	return read_value<float>(file, deflt);
}

short cfread_short(CFILE* file, short deflt)
{
	return read_value<short>(file, deflt);
}

ushort cfread_ushort(CFILE* file, ushort deflt)
{
	return read_value<ushort>(file, deflt);
}

ubyte cfread_ubyte(CFILE* file, ubyte deflt)
{
	return read_value<ubyte>(file, deflt);
}

char cfread_char(CFILE* file, char deflt)
{
	return read_value<char>(file, deflt);
}

// Each component falls back separately, so a file that ends midway gives a mix of read and default
// values. A null deflt means zeros.
void cfread_vector(vec3d* vec, CFILE* file, const vec3d* deflt)
{
	vec->xyz.x = cfread_float(file, deflt ? deflt->xyz.x : 0.0f);
	vec->xyz.y = cfread_float(file, deflt ? deflt->xyz.y : 0.0f);
	vec->xyz.z = cfread_float(file, deflt ? deflt->xyz.z : 0.0f);
}

// Reads up to and including the terminator even when buf is full, so the next read starts after
// the string. With n = 4, "hello" stores "hel" but consumes six bytes. The end of the file serves
// as a terminator.
void cfread_string(char* buf, int n, CFILE* file)
{
	int stored = 0;
	char c;
	do {
		if (cfread(&c, 1, 1, file) != 1) {
			c = '\0';
		}
		if (stored < n - 1) {
			buf[stored++] = c;
		}
	} while (c != '\0');
	if (n > 0) {
		buf[stored < n ? stored : n - 1] = '\0';
	}
}

void cfread_string_len(char* buf, int buffer_size, CFILE* file)
{
	Assertion(buffer_size > 0, "cfread_string_len needs room for at least the terminator, buffer: %i", buffer_size);
	if (buffer_size <= 0) {
		return;
	}
	const string_len_header header = read_string_len_header(file);
	bool failed = false;
	// Up to the full buffer_size is read, not one less, because the stored bytes may include a
	// terminator of their own.
	const int taken = read_string_len_body(file, header, buf, std::min(header.stored, buffer_size), failed);
	// A full buffer without a terminator loses its last character below: "abcd" in a buffer of 4
	// becomes "abc" and is reported as cut, whereas "abc" stored with its zero byte fits.
	bool cut = taken == buffer_size && memchr(buf, '\0', static_cast<size_t>(taken)) == nullptr;
	buf[std::min(taken, buffer_size - 1)] = '\0';
	warn_string_len(file, header, failed, cut, buffer_size);
}

TQX_string cfread_string_len(CFILE* file)
{
	const string_len_header header = read_string_len_header(file);
	// Sized by stored and not by len, so a corrupt length cannot ask for more memory than the file
	// has bytes left.
	TQX_string out(static_cast<size_t>(header.stored), '\0');
	bool failed = false;
	read_string_len_body(file, header, out.data(), header.stored, failed);
	if (failed) {
		out.clear();
	}
	warn_string_len(file, header, failed, false, 0);
	return out;
}

// Returns 1 for a number, 0 when the text is not one, and -1 at the end of the input or for blanks
// alone.
int cfread_lua_number(double* buf, CFILE* file)
{
	if (!cf_is_valid(file) || buf == nullptr) {
		return 0;
	}
	// Scanning the stream directly would run past a package entry and through compressed bytes;
	// the rest of the file is read through the ordinary path and scanned there instead.
	const size_t start = file->raw_position;
	size_t remaining = file->size - file->raw_position;
	// Stops the read ahead at the read limit; otherwise looking past a short number could throw
	// although the number itself lies within it.
	if (file->max_read_len != 0 && file->max_read_len > file->raw_position) {
		remaining = std::min(remaining, file->max_read_len - file->raw_position);
	}
	if (remaining == 0) {
		return -1;
	}
	// Enough for any number text and its leading blanks, without reading a long file per number.
	remaining = std::min<size_t>(remaining, 4096);
	TQX_string text(remaining, '\0');
	const int got = cfread(text.data(), 1, static_cast<int>(remaining), file);
	text.resize(got > 0 ? static_cast<size_t>(got) : 0);

	int consumed = 0;
	// %n stores how many characters were used, leading blanks included, and does not add to the
	// result. From " 42 abc" it gives 3.
	const int result = sscanf(text.c_str(), "%lf%n", buf, &consumed);
	if (result != 1) {
		consumed = 0;
		// Only blanks remain: the end of the input.
		if (text.find_first_not_of(" \t\r\n\f\v") == TQX_string::npos) {
			cfseek(file, static_cast<int>(start + text.size()), CF_SEEK_SET);
			return -1;
		}
	}
	// Gives back what was read ahead: the position ends just after the number, or at start again
	// when there was none.
	cfseek(file, static_cast<int>(start) + consumed, CF_SEEK_SET);
	return result == 1 ? 1 : 0;
}

int cfgetc(CFILE* file)
{
	char c;
	if (cfread(&c, 1, 1, file) != 1) {
		return -1;
	}
	return static_cast<int>(c);
}

// Keeps the newline and drops carriage returns, so "ab\r\n" arrives as "ab\n". A line longer than
// n - 1 characters continues in the next call. Null means that the input ended before anything was
// stored.
char* cfgets(char* buf, int n, CFILE* file)
{
	Assertion(file != nullptr, "cfile != NULL");
	Assertion(buf != nullptr, "buf != NULL");
	Assertion(n > 0, "n > 0");

	int stored = 0;
	while (stored < n - 1) {
		char c;
		if (cfread(&c, 1, 1, file) != 1) {
			buf[stored] = '\0';
			return stored > 0 ? buf : nullptr;
		}
		if (c == '\r') {
			continue;
		}
		buf[stored++] = c;
		if (c == '\n') {
			break;
		}
	}
	buf[stored] = '\0';
	return buf;
}

// Returns the whole elements written, 0 for bad arguments or a package entry, and -1 for a memory
// file.
int cfwrite(const void* buf, int elsize, int nelem, CFILE* cfile)
{
	if (!cf_is_valid(cfile) || buf == nullptr || elsize <= 0 || nelem <= 0) {
		return 0;
	}
	if (cfile->lib_offset != 0) {
		Error(LOCATION, "Attempt to write to a QP file (unsupported)");
		return 0;
	}
	if (cfile->data != nullptr) {
		Warning(LOCATION, "Writing is not supported for mem-mapped files");
		return -1;
	}

	const size_t written = fwrite(buf, 1, static_cast<size_t>(elsize) * static_cast<size_t>(nelem), cfile->fp);
	if (written > 0) {
		after_stream_write(cfile);
	}
	return static_cast<int>(written / static_cast<size_t>(elsize));
}

int cfwrite_int(int i, CFILE* file)
{
	return write_value(i, file);
}

int cfwrite_uint(uint i, CFILE* file)
{
	return write_value(i, file);
}

int cfwrite_float(float f, CFILE* file)
{
	return write_value(f, file);
}

int cfwrite_short(short s, CFILE* file)
{
	return write_value(s, file);
}

int cfwrite_ushort(ushort s, CFILE* file)
{
	return write_value(s, file);
}

int cfwrite_ubyte(ubyte u, CFILE* file)
{
	return write_value(u, file);
}

int cfwrite_char(char c, CFILE* file)
{
	return write_value(c, file);
}

// Writes the text and a zero byte, the form cfread_string expects. Null and empty strings both
// become the single zero byte.
int cfwrite_string(const char* buf, CFILE* file)
{
	if (buf == nullptr || buf[0] == '\0') {
		return cfwrite_char(0, file);
	}
	int result = cfwrite(buf, static_cast<int>(strlen(buf)), 1, file);
	if (result) {
		result = cfwrite_char(0, file);
	}
	return result;
}

// Writes a 4-byte length and then the characters without a terminator, so "abc" takes 7 bytes.
// Null is written like an empty string, as a length of 0.
int cfwrite_string_len(const char* buf, CFILE* file)
{
	const int len = buf ? static_cast<int>(strlen(buf)) : 0;
	if (!cfwrite_int(len, file)) {
		return 0;
	}
	if (len > 0) {
		return cfwrite(buf, len, 1, file);
	}
	return 1;
}

int cfputc(int c, CFILE* file)
{
	if (!cf_is_valid(file)) {
		return -1;
	}
	int result = -1;
	if (refuse_write(file, "Attempt to write character to a QP file (unsupported)", result)) {
		return -1;
	}
	result = fputc(c, file->fp);
	if (result != EOF) {
		after_stream_write(file);
	}
	// On success this is the character as an unsigned value, not a count as in cfwrite_char.
	return result == EOF ? -1 : result;
}

// Writes the text without its terminator and adds no newline. Success is some non-negative value
// from fputs, not a length.
int cfputs(const char* str, CFILE* file)
{
	if (!cf_is_valid(file) || str == nullptr) {
		return -1;
	}
	int result = -1;
	if (refuse_write(file, "Attempt to write character to a QP file (unsupported)", result)) {
		return -1;
	}
	result = fputs(str, file->fp);
	if (result != EOF) {
		after_stream_write(file);
	}
	return result == EOF ? -1 : result;
}

int cflush(CFILE* file)
{
	Assertion(file != nullptr, "cfile != NULL");
	Assertion(!file->data, "!cfile->data");
	Assertion(file->fp != nullptr, "cfile->fp != nullptr");
	// Flushing comes first, because fstat sees only bytes that have left the stream's buffer; the
	// size taken from it would otherwise be too small.
	const int result = fflush(file->fp);
	struct stat st;
	if (fstat(fileno(file->fp), &st) == 0) {
		file->size = static_cast<size_t>(st.st_size);
	}
	return result;
}
