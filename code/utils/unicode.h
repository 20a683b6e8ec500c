#pragma once

// Text in the engine's two modes (Unicode_text_mode: UTF-8 code points, else one byte per
// character), the conversion between UTF-8 and ISO-8859-1, and the checks that a text file is in
// an encoding the engine can read.

#include <cstddef>
#include <iterator>
#include <stdexcept>

#include <utf8.h>

#include "globalincs/pstypes.h"
#include "mod_table/mod_table.h"

struct CFILE;

namespace unicode {

using codepoint_t = char32_t;

enum Encoding {
	Encoding_current = 0, // UTF-8 in Unicode mode, ISO-8859-1 otherwise
	Encoding_utf8 = 1,
	Encoding_iso8859_1 = 2,
};

// Bidirectional iterator over the code points of a byte range it does not own. Bad UTF-8 never
// stops it: each bad position is warned about, stepped over one byte at a time and reads U+FFFD.
class text_iterator {
	const char* current_byte;
	const char* range_end_byte;
	const char* range_start_byte;

  public:
	using iterator_category = std::bidirectional_iterator_tag;
	using value_type = codepoint_t;
	using difference_type = std::ptrdiff_t;
	using pointer = const codepoint_t*;
	using reference = codepoint_t;

	// A null range end is the terminator of the text at in_current_byte; a null range start is
	// in_current_byte itself.
	explicit text_iterator(const char* in_current_byte, const char* in_range_start_byte = nullptr,
	                       const char* in_range_end_byte = nullptr);

	const char* pos() const { return current_byte; }
	bool is_from_same_range(const text_iterator& other) const;

	text_iterator& operator++();
	text_iterator operator++(int);
	text_iterator& operator--();
	text_iterator operator--(int);
	codepoint_t operator*() const;

	text_iterator operator+(std::ptrdiff_t n) const;
	text_iterator operator-(std::ptrdiff_t n) const;

	bool operator==(const text_iterator& rhs) const;
	bool operator!=(const text_iterator& rhs) const;
	bool operator<(const text_iterator& rhs) const;
	bool operator>(const text_iterator& rhs) const;
	bool operator<=(const text_iterator& rhs) const;
	bool operator>=(const text_iterator& rhs) const;
};

// A view of a text as code points; a null end means up to the terminator.
class codepoint_range {
	const char* start;
	const char* end_ptr;

  public:
	codepoint_range(const char* start, const char* end = nullptr);

	text_iterator begin() const;
	text_iterator end() const;
};

namespace detail {
// Reports the failed count; returns the count to use (0).
size_t report_count_error(const std::exception& e);
} // namespace detail

// Code points between two positions; bytes outside Unicode mode. Invalid UTF-8 is an error and
// counts 0.
template <typename It>
size_t num_codepoints(It start, It end)
{
	if (!Unicode_text_mode) {
		return static_cast<size_t>(std::distance(start, end));
	}
	try {
		return static_cast<size_t>(utf8::distance(start, end));
	} catch (const utf8::exception& e) {
		return detail::report_count_error(e);
	}
}

// Moves it forward n code points (bytes outside Unicode mode), never past end.
template <typename It>
void advance(It& it, size_t n, It end)
{
	for (size_t i = 0; i < n && it != end; ++i) {
		if (!Unicode_text_mode) {
			++it;
			continue;
		}
		It probe = it;
		try {
			utf8::next(probe, end);
			it = probe;
		} catch (const utf8::exception&) {
			++it; // step over the bad byte, as the iterator does
		}
	}
}

namespace detail {
bool is_valid_codepoint(codepoint_t cp);
void report_encode_error(codepoint_t cp);
} // namespace detail

// Appends cp as UTF-8 in Unicode mode, else as its low byte; an invalid code point is reported and
// writes nothing. Works for a character buffer and for std::back_inserter of a TQX_string.
template <typename OutIt>
OutIt encode(codepoint_t cp, OutIt out)
{
	if (!Unicode_text_mode) {
		*out++ = static_cast<char>(cp & 0xFF);
		return out;
	}
	if (!detail::is_valid_codepoint(cp)) {
		detail::report_encode_error(cp);
		return out;
	}
	return utf8::append(static_cast<utf8::uint32_t>(cp), out);
}

size_t encoded_size(codepoint_t cp);

// True when every byte lies in 0x00..0x79: 0x7A to 0x7F deliberately count as not ASCII.
bool string_is_ascii_only(const char* str, size_t len);

const char* get_encoding_string(Encoding encoding);

// Converts the zero-terminated src into buffer; false (buffer unchanged) when it cannot.
bool convert_encoding(TQX_string& buffer, const char* src, Encoding encoding_src,
                      Encoding encoding_dest = Encoding_current);

} // namespace unicode

namespace util {

enum class Encoding {
	ASCII = 0,
	UTF8 = 1,
	UTF16LE = 2,
	UTF16BE = 3,
	UTF32LE = 4,
	UTF32BE = 5,
};

// From a byte-order mark at the start of content; without one UTF8 when assume_utf8, else ASCII.
Encoding guess_encoding(const char* content, size_t size, bool assume_utf8 = true);

// Length of the byte-order mark at the start of content (0 for none).
size_t bom_length(const char* content, size_t size);

// The encoding check of a text file, given its first bytes (up to 10) and its length. Returns the
// length of the text after any byte-order mark and sets *start_offset (when given) to the mark's
// length; an unreadable encoding is fatal, or in lenient mode a warning and -1.
int check_encoding_and_skip_bom_bytes(const char* head, size_t head_len, int file_length, const char* filename,
                                      int* start_offset, bool is_lenient = false);

// The same check over an open file: reads its first bytes, then leaves it positioned after any
// byte-order mark.
int check_encoding_and_skip_bom(CFILE* file, const char* filename, int* start_offset = nullptr,
                                bool is_lenient = false);

extern const ubyte Latin1_CharToClass[256];
extern const ubyte Latin1ClassModel[64];

// Whether bytes that are not valid UTF-8 look like ISO-8859-1 text.
bool guessLatin1Encoding(const char* aBuf, size_t aLen);

} // namespace util
