/*
 * Walks, measures and converts text whose characters are UTF-8 sequences or single bytes,
 * depending on Unicode_text_mode. The mode is read at each step rather than stored, so an existing
 * iterator follows a change of mode. codepoint_range hands out text_iterator pairs that carry the
 * same range bounds, which the comparisons require. Decoding failures inside an iterator become
 * warnings and the walk goes on, while an invalid code point given to encoded_size is an Error.
 * convert_encoding tells of failure by its return value.
 */
#include "utils/unicode.h"

#include <algorithm>

#include <SDL.h>

namespace unicode {

namespace {

void report_iterator_problem(const char* action, const char* pos, const char* end, const std::exception& e)
{
	// The range need not be terminated, so never let the report read past its end.
	const size_t avail = pos < end ? static_cast<size_t>(end - pos) : 0;
	const TQX_string near(pos, avail < 16 ? avail : 16);
	Warning(LOCATION,
	        "Exception while %s near '%s': %s\n\nThis is most likely caused by text created in another encoding, "
	        "such as Windows-1252, that cannot be interpreted as UTF-8.",
	        action, near.c_str(), e.what());
}

} // namespace

// With no end given the text must be zero-terminated, as strlen finds the end. The default start
// is the given position, so in Unicode mode such an iterator cannot move back beyond it.
text_iterator::text_iterator(const char* in_current_byte, const char* in_range_start_byte,
                             const char* in_range_end_byte)
    : current_byte(in_current_byte),
      range_end_byte(in_range_end_byte != nullptr ? in_range_end_byte : in_current_byte + strlen(in_current_byte)),
      range_start_byte(in_range_start_byte != nullptr ? in_range_start_byte : in_current_byte)
{
}

bool text_iterator::is_from_same_range(const text_iterator& other) const
{
	return range_start_byte == other.range_start_byte && range_end_byte == other.range_end_byte;
}

text_iterator& text_iterator::operator++()
{
	if (!Unicode_text_mode) {
		++current_byte;
		return *this;
	}
	const char* next = current_byte;
	try {
		utf8::next(next, range_end_byte);
		current_byte = next;
	} catch (const utf8::exception& e) {
		report_iterator_problem("incrementing text iterator", current_byte, range_end_byte, e);
		// One bad byte is skipped: in E9 61 the E9 does not begin a valid sequence, so the next
		// step starts at 61. At the range end the position stays put.
		if (current_byte < range_end_byte) {
			++current_byte;
		}
	}
	return *this;
}

text_iterator text_iterator::operator++(int)
{
	text_iterator before = *this;
	++*this;
	return before;
}

text_iterator& text_iterator::operator--()
{
	if (!Unicode_text_mode) {
		--current_byte;
		return *this;
	}
	// The decoder moves its iterator even when it then fails, so work on a copy.
	const char* prev = current_byte;
	try {
		utf8::prior(prev, range_start_byte);
		current_byte = prev;
	} catch (const utf8::exception& e) {
		report_iterator_problem("decrementing text iterator", current_byte, range_end_byte, e);
		if (current_byte > range_start_byte) {
			--current_byte;
		}
	}
	return *this;
}

text_iterator text_iterator::operator--(int)
{
	text_iterator before = *this;
	--*this;
	return before;
}

codepoint_t text_iterator::operator*() const
{
	if (!Unicode_text_mode) {
		// Goes through unsigned char, or a byte such as 0xE9 could turn negative and widen to a
		// huge code point instead of 233.
		return static_cast<codepoint_t>(static_cast<unsigned char>(*current_byte));
	}
	try {
		return static_cast<codepoint_t>(utf8::peek_next(current_byte, range_end_byte));
	} catch (const utf8::exception& e) {
		report_iterator_problem("decoding UTF-8 sequence", current_byte, range_end_byte, e);
		return 0xFFFD;
	}
}

// Takes one step per code point, so the cost grows with n; in Unicode mode a step at the range end
// warns and stays there.
text_iterator text_iterator::operator+(std::ptrdiff_t n) const
{
	if (n < 0) {
		return *this - (-n);
	}
	text_iterator moved = *this;
	for (std::ptrdiff_t i = 0; i < n; ++i) {
		++moved;
	}
	return moved;
}

text_iterator text_iterator::operator-(std::ptrdiff_t n) const
{
	if (n < 0) {
		return *this + (-n);
	}
	text_iterator moved = *this;
	for (std::ptrdiff_t i = 0; i < n; ++i) {
		--moved;
	}
	return moved;
}

// Order is by address, which means nothing between different texts.
#define VT2_CHECK_SAME_RANGE(rhs) Assertion(is_from_same_range(rhs), "Iterators must be from the same byte range!")

bool text_iterator::operator==(const text_iterator& rhs) const
{
	VT2_CHECK_SAME_RANGE(rhs);
	return current_byte == rhs.current_byte;
}
bool text_iterator::operator!=(const text_iterator& rhs) const
{
	VT2_CHECK_SAME_RANGE(rhs);
	return current_byte != rhs.current_byte;
}
bool text_iterator::operator<(const text_iterator& rhs) const
{
	VT2_CHECK_SAME_RANGE(rhs);
	return current_byte < rhs.current_byte;
}
bool text_iterator::operator>(const text_iterator& rhs) const
{
	VT2_CHECK_SAME_RANGE(rhs);
	return current_byte > rhs.current_byte;
}
bool text_iterator::operator<=(const text_iterator& rhs) const
{
	VT2_CHECK_SAME_RANGE(rhs);
	return current_byte <= rhs.current_byte;
}
bool text_iterator::operator>=(const text_iterator& rhs) const
{
	VT2_CHECK_SAME_RANGE(rhs);
	return current_byte >= rhs.current_byte;
}

#undef VT2_CHECK_SAME_RANGE

codepoint_range::codepoint_range(const char* in_start, const char* in_end) : start(in_start), end_ptr(in_end)
{
	Assertion(start != nullptr, "Start of the string must be a valid pointer!");
	if (end_ptr == nullptr) {
		end_ptr = start + strlen(start);
	}
}

text_iterator codepoint_range::begin() const
{
	return text_iterator(start, start, end_ptr);
}

text_iterator codepoint_range::end() const
{
	// Passing start lets this iterator step back into the text; the default would make the end its
	// own lower limit.
	return text_iterator(end_ptr, start, end_ptr);
}

namespace detail {

size_t report_count_error(const std::exception& e)
{
	Error(LOCATION, "Exception while counting Unicode code points: %s", e.what());
	return 0;
}

// 0xD800 to 0xDFFF are surrogates, which UTF-16 uses in pairs and UTF-8 may not encode.
bool is_valid_codepoint(codepoint_t cp)
{
	return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

void report_encode_error(codepoint_t cp)
{
	const utf8::invalid_code_point e(static_cast<utf8::uint32_t>(cp));
	Error(LOCATION, "Exception while encoding Unicode code point %u: %s", static_cast<unsigned>(cp), e.what());
}

} // namespace detail

// In Unicode mode 0x41 takes 1 byte, 0xE9 takes 2, 0x20AC takes 3 and 0x1F600 takes 4.
size_t encoded_size(codepoint_t cp)
{
	if (!Unicode_text_mode) {
		return 1;
	}
	if (!detail::is_valid_codepoint(cp)) {
		const utf8::invalid_code_point e(static_cast<utf8::uint32_t>(cp));
		Error(LOCATION, "Exception while computing encoded size of Unicode code point %u: %s",
		      static_cast<unsigned>(cp), e.what());
		return 1;
	}
	if (cp < 0x80) {
		return 1;
	}
	if (cp < 0x800) {
		return 2;
	}
	if (cp <= 0xFFFF) {
		return 3;
	}
	return 4;
}

bool string_is_ascii_only(const char* str, size_t len)
{
	for (size_t i = 0; i < len; ++i) {
		if (static_cast<unsigned char>(str[i]) > 0x79) {
			return false;
		}
	}
	return true;
}

// These names go to SDL_iconv_open. Encoding_current has none, so it must pass through resolve
// first.
const char* get_encoding_string(Encoding encoding)
{
	switch (encoding) {
	case Encoding_utf8:
		return "UTF-8";
	case Encoding_iso8859_1:
		return "ISO-8859-1";
	default:
		Error(LOCATION, "Unknown encoding type %d was passed.", static_cast<int>(encoding));
		return "";
	}
}

namespace {

Encoding resolve(Encoding encoding)
{
	if (encoding == Encoding_current) {
		return Unicode_text_mode ? Encoding_utf8 : Encoding_iso8859_1;
	}
	return encoding;
}

} // namespace

bool convert_encoding(TQX_string& buffer, const char* src, Encoding encoding_src, Encoding encoding_dest)
{
	encoding_src = resolve(encoding_src);
	encoding_dest = resolve(encoding_dest);

	const size_t src_len = strlen(src);
	// ASCII bytes are the same in both encodings, so a copy is enough. Equal encodings are copied
	// without checking that src is valid.
	if (encoding_src == encoding_dest || string_is_ascii_only(src, src_len)) {
		buffer.assign(src, src_len);
		return true;
	}

	const char* dest_name = get_encoding_string(encoding_dest);
	const char* src_name = get_encoding_string(encoding_src);

	// The result is built here and moved into buffer only after success, which keeps buffer
	// unchanged on failure and lets src point into it.
	TQX_string out;
	size_t out_size = src_len;
	for (;;) {
		SDL_iconv_t cd = SDL_iconv_open(dest_name, src_name);
		if (cd == reinterpret_cast<SDL_iconv_t>(-1)) {
			return false;
		}
		out.assign(out_size, '\0');
		const char* in_ptr = src;
		size_t in_left = src_len;
		char* out_ptr = out.data();
		size_t out_left = out_size;
		const size_t result = SDL_iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
		SDL_iconv_close(cd);

		// SDL_iconv returns its error codes as small negative numbers cast to size_t, so they lie
		// at the very top of the range; anything below is a success.
		if (result < static_cast<size_t>(-100)) {
			// Four 0xE9 bytes to UTF-8: the first try with 4 bytes is too small, the second has
			// 16, uses 8 and is cut to 8.
			out.resize(out_size - out_left);
			buffer = std::move(out);
			return true;
		}
		if (result != SDL_ICONV_E2BIG) {
			return false;
		}
		// Doubling keeps the retries of a large text linear in total.
		out_size = std::max<size_t>(out_size * 2, 16);
	}
}

} // namespace unicode
