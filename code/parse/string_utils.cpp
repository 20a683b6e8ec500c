/*
 * Searches, compares, formats and edits text held either in char buffers or in a TQX_string.
 * Several operations come in both forms and share a helper in the unnamed namespace; the helper
 * works on pointers and lengths, and the outer function then writes the terminator or resizes the
 * string. Replacing in a char buffer runs through replace_from, which ignores case and enforces
 * max_len, while the TQX_string forms rely on the string's own find and replace. Character
 * conversion reads the globals Quim_running and Lcl_pl, so a length measured beforehand holds only
 * while both stay unchanged.
 */
#include "parse/string_utils.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "localization/localize.h"
#include "vantor2/vantor2.h"

namespace {

char lower(char c)
{
	// std::tolower is undefined for negative values other than EOF, so a char above 127 has to
	// pass through unsigned char first.
	return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

char upper(char c)
{
	return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

template <typename Char>
Char* stristr_impl(Char* str, const char* substr)
{
	Assert(str);
	Assert(substr);
	// An empty substr counts as not found, which also lets the code below read substr[0] as a real
	// character.
	if (str == nullptr || substr == nullptr || *substr == '\0') {
		return nullptr;
	}
	const size_t n = strlen(str);
	const size_t m = strlen(substr);
	if (m > n) {
		return nullptr;
	}
	// Both cases of the first character are worked out once, so positions that cannot match are
	// passed over without folding each character of str.
	const char first_up = upper(substr[0]);
	const char first_low = lower(substr[0]);
	for (size_t p = 0; p + m <= n; ++p) {
		if (str[p] != first_up && str[p] != first_low) {
			continue;
		}
		size_t k = 1;
		while (k < m && (str[p + k] == substr[k] || lower(str[p + k]) == lower(substr[k]))) {
			++k;
		}
		if (k == m) {
			return str + p;
		}
	}
	return nullptr;
}

template <typename Char>
Char* first_hash(Char* src, bool ignore_doubled_hash)
{
	Assert(src);
	if (src == nullptr) {
		return nullptr;
	}
	if (!ignore_doubled_hash) {
		return strchr(src, '#');
	}
	// With doubled hashes ignored, a pair is stepped over as a unit: in "a##b#c" the result points
	// at index 4, and in "###" at the third hash.
	for (Char* p = src; *p != '\0'; ++p) {
		if (*p == '#') {
			if (p[1] == '#') {
				++p;
				continue;
			}
			return p;
		}
	}
	return nullptr;
}

// Length of the text once it lies in the front of the buffer again after consolidating.
size_t consolidate(char* src, size_t len, char ch)
{
	size_t out = 0;
	for (size_t i = 0; i < len; ++i) {
		// A character is dropped when the next one is the same ch, so the last of a run survives
		// and a run of any length shrinks to one. Writing in place works because out never passes
		// i.
		if (src[i] == ch && i + 1 < len && src[i + 1] == ch) {
			continue;
		}
		src[out++] = src[i];
	}
	return out;
}

// Drops carriage returns and turns line feeds into spaces, so "a\r\nb" becomes "a b". The new
// length is returned without a terminator being written; the callers set the end.
size_t compact(char* str, size_t len)
{
	size_t out = 0;
	for (size_t i = 0; i < len; ++i) {
		if (str[i] == '\r') {
			continue;
		}
		str[out++] = (str[i] == '\n') ? ' ' : str[i];
	}
	return out;
}

// One replacement at or after search_from (an offset into str); -1 not found, -2 too long.
ptrdiff_t replace_from(char* str, size_t search_from, const char* oldstr, const char* newstr, size_t max_len,
                       ptrdiff_t range)
{
	char* match = stristr(str + search_from, oldstr);
	if (match == nullptr) {
		return -1;
	}
	const ptrdiff_t offset = match - str;
	// The offset is counted from the start of str, not from search_from, and a match exactly at
	// range is still accepted. A range of zero or less sets no limit.
	if (range > 0 && offset > range) {
		return -1;
	}
	const size_t str_len = strlen(str);
	const size_t old_len = strlen(oldstr);
	const size_t new_len = strlen(newstr);
	// The match proves that str_len is at least old_len, so the unsigned sum cannot wrap below
	// zero. On -2 this call has not touched str.
	if (str_len + new_len - old_len > max_len) {
		return -2;
	}
	// The text behind the match is saved first, because a longer newstr would overwrite its
	// beginning. The buffer behind str must have room for max_len characters plus the terminator.
	const std::unique_ptr<char[]> tail(new char[max_len + 1]);
	strncpy(tail.get(), match + old_len, max_len);
	tail[max_len] = '\0';
	memcpy(match, newstr, new_len);
	strcpy(match + new_len, tail.get());
	return offset;
}

struct ForeignMapping {
	unsigned char from;
	unsigned char to;
};

// Every character of the Windows-1252 code page that code page 437 also holds, with its code there.
constexpr ForeignMapping Foreign_characters[] = {
	{0x83, 0x9F}, {0xA0, 0xFF}, {0xA1, 0xAD}, {0xA2, 0x9B}, {0xA3, 0x9C}, {0xA5, 0x9D}, {0xAA, 0xA6},
	{0xAB, 0xAE}, {0xAC, 0xAA}, {0xB0, 0xF8}, {0xB1, 0xF1}, {0xB2, 0xFD}, {0xB5, 0xE6}, {0xB7, 0xFA},
	{0xBA, 0xA7}, {0xBB, 0xAF}, {0xBC, 0xAC}, {0xBD, 0xAB}, {0xBF, 0xA8}, {0xC4, 0x8E}, {0xC5, 0x8F},
	{0xC6, 0x92}, {0xC7, 0x80}, {0xC9, 0x90}, {0xD1, 0xA5}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xDF, 0xE1},
	{0xE0, 0x85}, {0xE1, 0xA0}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE5, 0x86}, {0xE6, 0x91}, {0xE7, 0x87},
	{0xE8, 0x8A}, {0xE9, 0x82}, {0xEA, 0x88}, {0xEB, 0x89}, {0xEC, 0x8D}, {0xED, 0xA1}, {0xEE, 0x8C},
	{0xEF, 0x8B}, {0xF1, 0xA4}, {0xF2, 0x95}, {0xF3, 0xA2}, {0xF4, 0x93}, {0xF6, 0x94}, {0xF7, 0xF6},
	{0xF9, 0x97}, {0xFA, 0xA3}, {0xFB, 0x96}, {0xFC, 0x81}, {0xFF, 0x98},
};

// Converting whole texts turns this character into "ss", so the result can be longer than the
// input; the single-character function maps it to one code through the table instead.
constexpr unsigned char Sharp_s = 0xDF;

// Writes the converted form of len bytes to out when out is given; returns the converted length.
size_t convert_foreign(const char* in, size_t len, char* out)
{
	// In this mode the bytes pass unchanged, so the length stays the same and Sharp_s is not
	// expanded either.
	if (Quim_running) {
		if (out != nullptr) {
			memcpy(out, in, len);
		}
		return len;
	}
	size_t written = 0;
	for (size_t i = 0; i < len; ++i) {
		const char c = in[i];
		// This test comes before the Lcl_pl check, so the expansion happens in that mode too.
		// Since two characters are written for one read, out must not overlap in, or unread input
		// would be overwritten.
		if (static_cast<unsigned char>(c) == Sharp_s) {
			if (out != nullptr) {
				out[written] = 's';
				out[written + 1] = 's';
			}
			written += 2;
			continue;
		}
		if (out != nullptr) {
			out[written] = Lcl_pl ? c : static_cast<char>(maybe_convert_foreign_character(c));
		}
		++written;
	}
	return written;
}

} // namespace

const char* stristr(const char* str, const char* substr)
{
	return stristr_impl(str, substr);
}

char* stristr(char* str, const char* substr)
{
	return stristr_impl(str, substr);
}

// Compares without case and disregards one final 's' on either side: "Engines" and "engine" both
// come down to six characters and match.
int subsystem_stricmp(const char* str1, const char* str2)
{
	Assert(str1 && str2);
	// Empty texts are settled here because the code below reads the character at length minus one.
	if (*str1 == '\0' || *str2 == '\0') {
		return stricmp(str1, str2);
	}
	size_t len1 = strlen(str1);
	size_t len2 = strlen(str2);
	if (lower(str1[len1 - 1]) == 's') {
		--len1;
	}
	if (lower(str2[len2 - 1]) == 's') {
		--len2;
	}
	// Differing lengths after trimming cannot be a match, so the full texts are compared just to
	// give a nonzero, ordered result.
	if (len1 == len2) {
		return strnicmp(str1, str2, len1);
	}
	return stricmp(str1, str2);
}

// Compares names without case up to their last dot, so "ship.pof" equals "SHIP.dds". Names of
// unequal length give 1 whichever comes first, so the result tells equality but is no sort order.
int strextcmp(const char* s1, const char* s2)
{
	Assert((s1 != NULL) && (s2 != NULL));
	const char* dot1 = strrchr(s1, '.');
	const char* dot2 = strrchr(s2, '.');
	const size_t len1 = dot1 ? static_cast<size_t>(dot1 - s1) : strlen(s1);
	const size_t len2 = dot2 ? static_cast<size_t>(dot2 - s2) : strlen(s2);
	if (len1 != len2) {
		return 1;
	}
	return strnicmp(s1, s2, len1);
}

bool can_construe_as_integer(const char* text)
{
	// Empty text is accepted as an integer, so a caller that needs digits must test for it
	// separately.
	if (*text == '\0') {
		return true;
	}
	if (!is_digit(*text) && *text != '+' && *text != '-') {
		return false;
	}
	for (const char* p = text + 1; *p != '\0'; ++p) {
		if (!is_digit(*p)) {
			return false;
		}
	}
	return true;
}

// Formats in two passes, the first measuring and the second writing at write_offset; whatever dest
// held from there on is replaced. No argument may point into dest, since resizing can move or
// alter its text before the second pass reads it.
void vsprintf(TQX_string& dest, const char* format, va_list ap, size_t write_offset)
{
	// A va_list is used up by the pass that reads it, so measuring takes a copy and leaves ap for
	// the writing.
	va_list measure;
	va_copy(measure, ap);
	const int len = std::vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	// A formatting error leaves dest as it was.
	if (len < 0) {
		return;
	}
	dest.resize(write_offset + static_cast<size_t>(len));
	// vsnprintf writes a terminator: let it land on the string's own terminator slot.
	std::vsnprintf(&dest[write_offset], static_cast<size_t>(len) + 1, format, ap);
}

void sprintf(TQX_string& dest, const char* format, ...)
{
	va_list ap;
	va_start(ap, format);
	vsprintf(dest, format, ap, 0);
	va_end(ap);
}

void sprintf_concat(TQX_string& dest, const char* format, ...)
{
	va_list ap;
	va_start(ap, format);
	vsprintf(dest, format, ap, dest.size());
	va_end(ap);
}

const char* get_pointer_to_first_hash_symbol(const char* src, bool ignore_doubled_hash)
{
	return first_hash(src, ignore_doubled_hash);
}

char* get_pointer_to_first_hash_symbol(char* src, bool ignore_doubled_hash)
{
	return first_hash(src, ignore_doubled_hash);
}

int get_index_of_first_hash_symbol(const TQX_string& src, bool ignore_doubled_hash)
{
	const char* p = first_hash(src.c_str(), ignore_doubled_hash);
	return p ? static_cast<int>(p - src.c_str()) : -1;
}

// Cuts the text at the first counting hash and also removes the spaces before it, so "Cruiser #2"
// becomes "Cruiser". Without such a hash the text stays whole, trailing spaces included, and the
// result is false.
bool end_string_at_first_hash_symbol(char* src, bool ignore_doubled_hash)
{
	Assert(src);
	char* p = first_hash(src, ignore_doubled_hash);
	if (p == nullptr) {
		return false;
	}
	while (p > src && p[-1] == ' ') {
		--p;
	}
	*p = '\0';
	return true;
}

bool end_string_at_first_hash_symbol(TQX_string& src, bool ignore_doubled_hash)
{
	int index = get_index_of_first_hash_symbol(src, ignore_doubled_hash);
	if (index < 0) {
		return false;
	}
	while (index > 0 && src[static_cast<size_t>(index) - 1] == ' ') {
		--index;
	}
	src.resize(static_cast<size_t>(index));
	return true;
}

void consolidate_double_characters(char* src, char ch)
{
	Assert(src);
	const size_t len = consolidate(src, strlen(src), ch);
	src[len] = '\0';
}

void consolidate_double_characters(TQX_string& src, char ch)
{
	src.resize(consolidate(src.data(), src.size(), ch));
}

char* three_dot_truncate(char* buffer, const char* source, size_t buffer_size)
{
	Assertion(buffer && source, "Arguments must not be null!");
	// The marker "[...]" takes six bytes with its terminator; a smaller buffer gets an empty text
	// instead, and one of size zero is not written to.
	if (buffer_size < 6) {
		if (buffer_size > 0) {
			buffer[0] = '\0';
		}
		return buffer;
	}
	strncpy(buffer, source, buffer_size);
	// strncpy fills the rest of the buffer with zeros when source is short, so a nonzero last byte
	// means that source did not fit. With a size of 10, "abcdefghijkl" becomes "abcd[...]".
	if (buffer[buffer_size - 1] != '\0') {
		memcpy(buffer + buffer_size - 6, "[...]", 6);
	}
	return buffer;
}

ptrdiff_t replace_one(char* str, const char* oldstr, const char* newstr, size_t max_len, ptrdiff_t range)
{
	Assertion(str && oldstr && newstr, "Arguments must not be null!");
	Assertion(max_len < SIZE_MAX,
	          "Size must be less than SIZE_MAX because an extra char is added for the null terminator.");
	if (str == nullptr || oldstr == nullptr || newstr == nullptr || max_len == SIZE_MAX) {
		return -3;
	}
	return replace_from(str, 0, oldstr, newstr, max_len, range);
}

// Returns the number of replacements, or -2 or -3 on failure. Replacements made before a -2 remain
// in str. When newstr does not contain oldstr, text joined up by a replacement is searched too:
// removing "ab" from "aabb" gives "ab", then an empty text, and a count of 2.
int replace_all(char* str, const char* oldstr, const char* newstr, size_t max_len, ptrdiff_t range)
{
	Assertion(str && oldstr && newstr, "Arguments must not be null!");
	Assertion(max_len < SIZE_MAX,
	          "Size must be less than SIZE_MAX because an extra char is added for the null terminator.");
	if (str == nullptr || oldstr == nullptr || newstr == nullptr || max_len == SIZE_MAX) {
		return -3;
	}
	// Each pass searches from the start again, so a replacement holding the searched text would be
	// found over and over (for ever at equal lengths); then the search goes on after the insertion.
	const bool resume_after_insert = *oldstr != '\0' && stristr(newstr, oldstr) != nullptr;
	const ptrdiff_t growth = static_cast<ptrdiff_t>(strlen(newstr)) - static_cast<ptrdiff_t>(strlen(oldstr));
	size_t search_from = 0;
	int count = 0;
	for (;;) {
		const ptrdiff_t result = replace_from(str, search_from, oldstr, newstr, max_len, range);
		if (result < 0) {
			return (result == -1) ? count : static_cast<int>(result);
		}
		++count;
		if (range != 0) {
			range += growth;
		}
		if (resume_after_insert) {
			search_from = static_cast<size_t>(result) + strlen(newstr);
		}
	}
}

// Returns the position of the replaced text or -1, and unlike the char form takes neither a length
// limit nor a range.
ptrdiff_t replace_one(TQX_string& context, const TQX_string& from, const TQX_string& to)
{
	const auto pos = context.find(from);
	if (from.empty() || pos == TQX_string::npos) {
		return -1;
	}
	context.replace(pos, from.size(), to);
	return static_cast<ptrdiff_t>(pos);
}

ptrdiff_t replace_one(TQX_string& context, const char* from, const char* to)
{
	return replace_one(context, TQX_string(from), TQX_string(to));
}

int replace_all(TQX_string& context, const TQX_string& from, const TQX_string& to)
{
	// An empty search text would be found at every position, and the loop below would never end.
	if (from.empty()) {
		return 0;
	}
	int count = 0;
	size_t pos = 0;
	while ((pos = context.find(from, pos)) != TQX_string::npos) {
		context.replace(pos, from.size(), to);
		// The search goes on behind the inserted text, so a to that contains from is not replaced
		// again, and text joined up by a replacement is not revisited: removing "ab" from "aabb"
		// leaves "ab" with a count of 1.
		pos += to.size();
		++count;
	}
	return count;
}

int replace_all(TQX_string& context, const char* from, const char* to)
{
	return replace_all(context, TQX_string(from), TQX_string(to));
}

bool drop_extension(char* str)
{
	char* dot = strrchr(str, '.');
	if (dot == nullptr) {
		return false;
	}
	*dot = '\0';
	return true;
}

bool drop_extension(TQX_string& str)
{
	const auto dot = str.rfind('.');
	if (dot == TQX_string::npos) {
		return false;
	}
	str.resize(dot);
	return true;
}

// Removes the first character of src, so the caller passes a pointer to the character that should
// go.
void backspace(char* src)
{
	Assert(src!= NULL);
	if (*src == '\0') {
		return;
	}
	// The length of the old text equals the remaining characters plus the terminator, so the end
	// moves along. The regions overlap, which memmove permits and memcpy does not.
	memmove(src, src + 1, strlen(src));
}

void compact_multitext_string(char* str)
{
	const size_t len = compact(str, strlen(str));
	str[len] = '\0';
}

void compact_multitext_string(TQX_string& str)
{
	str.resize(compact(str.data(), str.size()));
}

// Writes the plain number first and returns if it needs no commas. The longest int with commas,
// 2,147,483,647, needs 14 bytes in buf with the terminator.
void format_integer_with_commas(char* buf, int integer, bool use_comma_with_four_digits)
{
	sprintf(buf, "%d", integer);
	if (integer < 1000 || (integer < 10000 && !use_comma_with_four_digits)) {
		return;
	}
	// The digits are copied aside because buf is rewritten from the front and each comma would
	// overwrite a digit not yet read.
	char digits[16];
	strcpy_s(digits, buf);
	const size_t len = strlen(digits);
	size_t out = 0;
	for (size_t i = 0; i < len; ++i) {
		// A comma goes in wherever the digits left form whole groups of three: 1234567 gets one at
		// i = 1 with six left and at i = 4 with three left.
		if (i > 0 && (len - i) % 3 == 0) {
			buf[out++] = ',';
		}
		buf[out++] = digits[i];
	}
	buf[out] = '\0';
}

namespace {

constexpr int Max_digits_before_separator = 7;

// Reads digits up to the separator, so "12,34" with ',' gives 12 and a count of 2. A separator
// right at the start succeeds with 0 and 0. On failure both outputs keep their old values. With
// end null, the terminator alone stops the scan.
bool number_before_separator(int& number, int& number_chars, const char* text, const char* end, char separator)
{
	int value = 0;
	int count = 0;
	for (const char* p = text; p != end && *p != '\0'; ++p) {
		if (*p == separator) {
			number = value;
			number_chars = count;
			return true;
		}
		// The separator is tested first, so seven digits followed by it still pass. The cap keeps
		// value below ten million, so the multiplication cannot overflow an int.
		if (!is_digit(*p) || count == Max_digits_before_separator) {
			return false;
		}
		value = value * 10 + (*p - '0');
		++count;
	}
	return false;
}

} // namespace

bool get_number_before_separator(int& number, int& number_chars, const char* text, char separator)
{
	return number_before_separator(number, number_chars, text, nullptr, separator);
}

bool get_number_before_separator(int& number, int& number_chars, const TQX_string& text,
                                 TQX_string::size_type text_pos, char separator)
{
	// A start at or behind the end is refused, since a pointer beyond end would never meet it in
	// the loop.
	if (text_pos >= text.size()) {
		return false;
	}
	return number_before_separator(number, number_chars, text.data() + text_pos, text.data() + text.size(),
	                               separator);
}

int maybe_convert_foreign_character(int ch)
{
	// Table text arrives as signed chars widened to int, so the upper half shows up negative.
	if (ch >= 0 || ch < -128) {
		return ch;
	}
	// The cast recovers the byte value for the lookup: -28 is 0xE4, which maps to 0x84 and is
	// returned as -124, again in signed form. A byte without an entry comes back unchanged.
	const auto key = static_cast<unsigned char>(ch);
	for (const auto& mapping : Foreign_characters) {
		if (mapping.from == key) {
			return static_cast<signed char>(mapping.to);
		}
	}
	return ch;
}

// The returned size includes the terminator when add_null is set. The caller sizes out from
// get_converted_string_length, plus one byte for that terminator.
size_t maybe_convert_foreign_characters(const char* in, char* out, bool add_null)
{
	size_t written = convert_foreign(in, strlen(in), out);
	if (add_null) {
		out[written++] = '\0';
	}
	return written;
}

TQX_string maybe_convert_foreign_characters(const TQX_string& text)
{
	// The first pass only measures, since the result may be longer than text; the second fills the
	// string, whose size must match exactly.
	TQX_string out(convert_foreign(text.data(), text.size(), nullptr), '\0');
	convert_foreign(text.data(), text.size(), out.data());
	return out;
}

// Gives the size without a terminator. Where conversion is active, each Sharp_s counts as two, so
// a five-byte text holding one needs six.
size_t get_converted_string_length(const char* text)
{
	return convert_foreign(text, strlen(text), nullptr);
}

size_t get_converted_string_length(const TQX_string& text)
{
	return convert_foreign(text.data(), text.size(), nullptr);
}
