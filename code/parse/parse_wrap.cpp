// Cutting running text into lines by pixel width in the current font.

#include "graphics/2d.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "utils/unicode.h"

namespace {
// Measures just the first len bytes, so a piece from the middle of a string needs no terminator of
// its own.
int text_width(const char* text, size_t len, float scale = 1.0f)
{
	int w = 0;
	gr_get_string_size(&w, nullptr, text, scale, len);
	return w;
}

// The code point at p and its length in bytes, stepped as the engine's text iterator steps (bad
// UTF-8 is reported and read as U+FFFD one byte at a time).
unicode::codepoint_t next_cp(const char* p, const char* range_start, const char* end, size_t& len)
{
	unicode::text_iterator it(p, range_start, end);
	const unicode::codepoint_t cp = *it;
	++it;
	len = static_cast<size_t>(it.pos() - p);
	return cp;
}

// The shared walk of both split_str forms. add_line receives each line's start; set_len its length.
template <typename AddLine, typename SetLen>
int split_walk(const char* src, int max_pixel_w, int max_lines, int max_line_length, std::uint32_t ignore_char,
               bool strip_leading_whitespace, AddLine add_line, SetLen set_len)
{
	// At the start of the whole text line ends are stripped too. Later lines lose only leading
	// gray space, so empty lines inside the text survive.
	if (strip_leading_whitespace) {
		while (*src != '\0' && is_white_space(*src)) {
			++src;
		}
	}
	const char* const end = src + strlen(src);

	int line_num = 0;
	bool new_line = true;
	bool ignoring = false;
	bool last_was_white = false;
	const char* line_start = nullptr;
	const char* breakpoint = nullptr;
	char buffer[SPLIT_STR_BUFFER_SIZE];
	size_t buf_index = 0;

	const char* pos = src;
	while (pos < end) {
		// Zero means no limit. Testing before add_line keeps the line index below max_lines, which
		// the array form relies on.
		if (max_lines > 0 && line_num >= max_lines) {
			return line_num;
		}
		size_t cp_len = 1;
		const std::uint32_t cp = next_cp(pos, src, end, cp_len);

		if (new_line) {
			if (strip_leading_whitespace && is_gray_space(cp)) {
				pos += cp_len;
				continue;
			}
			line_start = pos;
			add_line(line_num, pos);
			// A breakpoint belongs to one line; an old one would lie before the new line_start.
			breakpoint = nullptr;
			new_line = false;
		}

		// A word begun by ignore_char is not measured, nor is the white space ending it, but its
		// bytes still count in the line's length. With '$' as ignore_char, "a $b c" is measured as
		// "a c". A newline falls through so that it still ends the line.
		if (ignoring) {
			if (is_white_space(cp)) {
				ignoring = false;
				if (cp != '\n') {
					pos += cp_len;
					continue;
				}
			} else {
				pos += cp_len;
				continue;
			}
		}

		if (cp == '\n') {
			set_len(line_num, static_cast<int>(pos - line_start));
			++line_num;
			new_line = true;
			buf_index = 0;
			pos += cp_len;
			continue;
		}

		if (cp == ignore_char) {
			ignoring = true;
			pos += cp_len;
			continue;
		}

		// Marks the first blank of a run, so a line broken here does not carry the run at its end.
		if (is_gray_space(cp) && !last_was_white) {
			breakpoint = pos;
		}
		last_was_white = is_gray_space(cp);

		// A full work buffer ends the line like a full width does, so nothing is written past it.
		const size_t encoded_len = unicode::encoded_size(cp);
		// Reaching the size counts as full because one byte must remain for the closing zero.
		const bool buffer_full = buf_index + encoded_len >= SPLIT_STR_BUFFER_SIZE;
		bool fits = false;
		if (!buffer_full) {
			buf_index = static_cast<size_t>(unicode::encode(cp, buffer + buf_index) - buffer);
			buffer[buf_index] = '\0';
			// Both limits are exclusive, and the second counts encoded bytes rather than
			// characters: a max_line_length of 5 admits 4 bytes.
			fits = text_width(buffer, buf_index) < max_pixel_w && static_cast<int>(buf_index) < max_line_length;
		}
		if (fits) {
			pos += cp_len;
			continue;
		}

		const char* resume;
		int len;
		// Prefers the last gap between words. If "hello world" runs out of width at the 'r', the
		// line is the 5 bytes of "hello" and the walk resumes at 'w', measuring "wo" again for the
		// next line.
		if (breakpoint != nullptr && breakpoint > line_start) {
			len = static_cast<int>(breakpoint - line_start);
			resume = breakpoint + 1;
		} else if (pos > line_start) {
			len = static_cast<int>(pos - line_start);
			resume = pos;
		} else {
			// A single code point wider than the line: it takes a line of its own so the walk advances.
			len = static_cast<int>(cp_len);
			resume = pos + cp_len;
		}
		set_len(line_num, len);
		++line_num;
		new_line = true;
		buf_index = 0;
		pos = resume;
	}

	// Closes a last line that no newline ended. Text ending in a newline gets no extra empty line:
	// "ab\n" counts as one.
	if (!new_line) {
		set_len(line_num, static_cast<int>(end - line_start));
		++line_num;
	}
	return line_num;
}
} // namespace

int split_str(const char* src, int max_pixel_w, int* n_chars, const char** p_str, int max_lines, int max_line_length,
              std::uint32_t ignore_char, bool strip_leading_whitespace)
{
	Assert(src != nullptr);
	Assert(n_chars != nullptr);
	Assert(p_str != nullptr);
	Assert(max_lines > 0);
	Assert(max_pixel_w > 0);
	Assertion(max_line_length > 0, "Max line length should be >0, not %d; get a coder!\n", max_line_length);

	// Together with the reset after each line, this puts a null after the last used entry whenever
	// fewer than max_lines lines result.
	p_str[0] = nullptr;
	return split_walk(
	    src, max_pixel_w, max_lines, max_line_length, ignore_char, strip_leading_whitespace,
	    [&](int line, const char* start) { p_str[line] = start; },
	    [&](int line, int len) {
		    n_chars[line] = len;
		    if (line + 1 < max_lines) {
			    p_str[line + 1] = nullptr;
		    }
	    });
}

int split_str(const char* src, int max_pixel_w, TQX_vector<int>& n_chars, TQX_vector<const char*>& p_str,
              int max_line_length, std::uint32_t ignore_char, bool strip_leading_whitespace)
{
	Assert(src != nullptr);
	Assert(max_pixel_w > 0);
	Assertion(max_line_length > 0, "Max line length should be >0, not %d; get a coder!\n", max_line_length);

	p_str.clear();
	// The stored line starts point into src, so it must stay alive and unchanged while they are
	// used.
	return split_walk(
	    src, max_pixel_w, 0, max_line_length, ignore_char, strip_leading_whitespace,
	    [&](int, const char* start) { p_str.push_back(start); }, [&](int, int len) { n_chars.push_back(len); });
}

// Cuts src in place and returns the rest, or null when nothing is left for another line. A width
// of zero or less returns src uncut.
char* split_str_once(char* src, int max_pixel_w, float scale)
{
	Assert(src);
	if (max_pixel_w <= 0) {
		return src;
	}
	const size_t len = strlen(src);
	if (text_width(src, len, scale) <= max_pixel_w && strchr(src, '\n') == nullptr) {
		return nullptr;
	}

	long overflow = -1;
	long brk = -1;
	for (size_t i = 0; i < len; ++i) {
		const int w = text_width(src, i + 1, scale);
		if (w <= max_pixel_w && src[i] == '\n') {
			src[i] = '\0';
			return src + i + 1;
		}
		if (w > max_pixel_w && overflow < 0) {
			overflow = static_cast<long>(i);
		}
		if (is_white_space(src[i]) && (i == 0 || !is_white_space(src[i - 1]))) {
			// Keeps the last gap that still fits, or the first gap of all if none does. With room
			// for "one two t", the text "one two three" is cut at index 7 into "one two" and
			// "three".
			if (brk < 0 || w <= max_pixel_w) {
				brk = static_cast<long>(i);
			}
		}
	}

	// Without any white space nothing is written: src keeps its full text and the result points at
	// the first byte that overflowed.
	if (brk < 0) {
		return src + (overflow < 0 ? 0 : overflow);
	}
	src[brk] = '\0';
	char* rest = src + brk + 1;
	while (*rest != '\0' && is_white_space(*rest)) {
		++rest;
	}
	return (*rest == '\0') ? nullptr : rest;
}

namespace {
// Appends pairs of start offset and length. Each stretch between newlines is handed to a nested
// call that contains no newline itself, so the recursion goes one level deep.
void wrap_range(const char* text, size_t start, size_t end, int max_pixel_width, bool strip,
                TQX_vector<std::pair<size_t, size_t>>& out)
{
	if (strip) {
		while (start < end && is_white_space(text[start])) {
			++start;
		}
	}
	while (start < end) {
		const char* nl = static_cast<const char*>(memchr(text + start, '\n', end - start));
		if (nl == nullptr) {
			break;
		}
		const size_t nl_pos = static_cast<size_t>(nl - text);
		// An empty line gets a pair of length zero: "a\n\nb" gives (0,1), (2,0) and (3,1) when the
		// width allows.
		if (nl_pos == start) {
			out.emplace_back(start, 0);
		} else {
			wrap_range(text, start, nl_pos, max_pixel_width, strip, out);
		}
		start = nl_pos + 1;
	}

	while (start < end) {
		const size_t n = end - start;
		if (n <= 1 || text_width(text + start, n) < max_pixel_width) {
			out.emplace_back(start, n);
			return;
		}
		size_t lo = 0, hi = n, cut = 0;
		// Halves the range to find where the width is reached. The hi - 1 and lo + 1 bounds
		// guarantee progress: with lo 3 and hi 4, mid is 3 and lo would otherwise stay put.
		while (hi > lo) {
			const size_t mid = lo + (hi - lo) / 2;
			const int w = text_width(text + start, mid);
			if (w == max_pixel_width) {
				lo = hi = cut = mid;
			} else if (w > max_pixel_width) {
				hi = std::min(mid, hi - 1);
				cut = hi;
			} else {
				lo = std::max(mid, lo + 1);
				cut = lo;
			}
		}
		if (cut < n) {
			while (cut > 0 && !is_white_space(text[start + cut])) {
				--cut;
			}
			// A cut of zero would leave start in place and the loop would never end, so at least
			// one byte is taken.
			if (cut == 0) {
				cut = 1;
			}
		}
		out.emplace_back(start, cut);
		start += cut;
		// White space at a wrap belongs to neither line, whatever strip says.
		while (start < end && is_white_space(text[start])) {
			++start;
		}
	}
}
} // namespace

// Offsets in the result count from the beginning of source_string, not from source_start. A
// source_length of -1 means up to the end.
TQX_vector<std::pair<size_t, size_t>> str_wrap_to_width(const TQX_string& source_string, int max_pixel_width,
                                                         bool strip_leading_whitespace, size_t source_start,
                                                         size_t source_length)
{
	if (source_length == static_cast<size_t>(-1)) {
		source_length = source_start <= source_string.length() ? source_string.length() - source_start : 0;
	}
	TQX_vector<std::pair<size_t, size_t>> out;
	const bool in_range = source_start + source_length <= source_string.length();
	Assertion(in_range,
	          "In str_wrap_to_width(), source length must not exceed the actual length of the string!");
	// Repeats the asserted condition so that a bad range yields an empty result instead of reading
	// past the string.
	if (!in_range) {
		return out;
	}
	wrap_range(source_string.c_str(), source_start, source_start + source_length, max_pixel_width,
	           strip_leading_whitespace, out);
	return out;
}

TQX_vector<std::pair<size_t, size_t>> str_wrap_to_width(const char* source_string, int max_pixel_width,
                                                         bool strip_leading_whitespace, size_t source_length)
{
	// The string must be terminated even when a source_length is given, since its real length is
	// the bound.
	const size_t len = strlen(source_string);
	if (source_length == static_cast<size_t>(-1)) {
		source_length = len;
	}
	TQX_vector<std::pair<size_t, size_t>> out;
	Assertion(source_length <= len,
	          "In str_wrap_to_width(), source length must not exceed the actual length of the string!");
	if (source_length > len) {
		return out;
	}
	wrap_range(source_string, 0, source_length, max_pixel_width, strip_leading_whitespace, out);
	return out;
}

// Keeps the first num_allowed_lines lines with their newlines and puts the mark on a line of its
// own: "a\nb\nc" with 2 becomes "a\nb\n[...]". Text that ends right at the last allowed newline is
// left as it is.
void truncate_message_lines(TQX_string& text, int num_allowed_lines)
{
	Assert(num_allowed_lines > 0);
	size_t pos = 0;
	while ((pos = text.find('\n', pos)) != TQX_string::npos) {
		++pos;
		if (--num_allowed_lines == 0) {
			if (pos < text.size()) {
				text.resize(pos);
				text += "[...]";
			}
			return;
		}
	}
}
