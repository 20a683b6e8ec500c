// The string readers: where a text read from a table ends, and its localization.

#include <cstdlib>

#include "localization/localize.h"
#include "parse/parselo.h"
#include "parse/sexp.h"

namespace {
// Reads text at the cursor Mp into a caller's buffer, a TQX_string or newly allocated memory. A
// typical reader skips leading space, lets a copy function take the text up to a line end, white
// space or an end marker, moves Mp past it and trims the copy. The copy functions do not move Mp,
// so their callers must step it themselves. stuff_string picks the end rule from its type and
// passes all but plain and raw text through localization. A missing end marker throws a
// ParseException.
constexpr int Default_word_length = 31;

const char* find_nocase(const char* haystack, const char* needle)
{
	const size_t n = strlen(needle);
	for (const char* p = haystack; *p != '\0'; ++p) {
		if (strnicmp(p, needle, n) == 0) {
			return p;
		}
	}
	return n == 0 ? haystack : nullptr;
}

void token_too_long(int max)
{
	const char* excerpt = next_tokens();
	error_display(0, "Token too long: [%s].  Length = %zu.  Max is %i.\n", excerpt, strlen(excerpt), max);
}

// localize_into starts the id at -2, so text for which lcl_ext_localize sets no id is not
// recorded.
void record_hash(const char* text, int id)
{
	if (fhash_active() && id >= -1) {
		fhash_add_str(text, id);
	}
}

void localize_into(const char* in, char* out, size_t max_len)
{
	int id = -2;
	lcl_ext_localize(in, out, max_len, &id);
	record_hash(out, id);
}

void localize_into(const TQX_string& in, TQX_string& out)
{
	int id = -2;
	lcl_ext_localize(in, out, &id);
	record_hash(out.c_str(), id);
}

// A nullptr result also tells check_string_type that the type has no block form, so a new block
// type needs its marker here.
const char* block_end_marker(int type)
{
	switch (type) {
	case STRING_TYPE_NOTES:
		return "$End Notes:";
	case STRING_TYPE_BRIEFING_TEXT:
		return "$End Briefing Text:";
	case STRING_TYPE_MULTI_TEXT:
		return "$end_multi_text";
	default:
		return nullptr;
	}
}

bool is_line_type(int type)
{
	switch (type) {
	case STRING_TYPE_NAME:
	case STRING_TYPE_DATE:
	case STRING_TYPE_FILE_NAME:
	case STRING_TYPE_FILE_PATH:
	case STRING_TYPE_MESSAGE:
	case STRING_TYPE_PLAIN:
	case STRING_TYPE_RAW:
	case STRING_TYPE_FIRST_LINE:
		return true;
	default:
		return false;
	}
}

void check_string_type(int type)
{
	if (!is_line_type(type) && block_end_marker(type) == nullptr) {
		Error(LOCATION, "Unhandled string type %d in stuff_string!", type);
	}
}
} // namespace

// Copies up to, and without, the line end or a character in more_terminators: with "," the text
// "abc,def" gives "abc". Up to max characters are written plus the terminator, so outstr needs max
// + 1 bytes.
void copy_to_eoln(char* outstr, const char* more_terminators, const char* instr, int max)
{
	int count = 0;
	while (*instr != '\0' && *instr != EOLN && (more_terminators == nullptr || strchr(more_terminators, *instr) == nullptr)) {
		*outstr++ = *instr++;
		// Reaching the limit warns even when the text ends right there.
		if (++count >= max) {
			token_too_long(max);
			break;
		}
	}
	*outstr = '\0';
}

void copy_to_eoln(TQX_string& outstr, const char* more_terminators, const char* instr)
{
	outstr.clear();
	while (*instr != '\0' && *instr != EOLN && (more_terminators == nullptr || strchr(more_terminators, *instr) == nullptr)) {
		outstr += *instr++;
	}
}

// Quotes are dropped but protect white space and parentheses between them: "red alert" in quotes
// comes out as one word with its space. An unclosed quote ends at the line end. outstr needs max +
// 1 bytes.
void copy_to_next_white(char* outstr, const char* instr, int max)
{
	int count = 0;
	bool in_quotes = false;
	for (; *instr != '\0' && *instr != EOLN; ++instr) {
		const char ch = *instr;
		// char may be signed, which makes bytes from 0x80 up negative; the cast makes the test
		// work either way.
		if (static_cast<unsigned char>(ch) >= 0x80) {
			break;
		}
		if (ch == '"') {
			in_quotes = !in_quotes;
			continue;
		}
		if (!in_quotes && (is_white_space(ch) || is_parenthesis(ch))) {
			break;
		}
		*outstr++ = ch;
		if (++count >= max) {
			token_too_long(max);
			break;
		}
	}
	*outstr = '\0';
}

void copy_to_next_white(TQX_string& outstr, const char* instr)
{
	outstr.clear();
	bool in_quotes = false;
	for (; *instr != '\0' && *instr != EOLN; ++instr) {
		const char ch = *instr;
		if (static_cast<unsigned char>(ch) >= 0x80) {
			break;
		}
		if (ch == '"') {
			in_quotes = !in_quotes;
			continue;
		}
		if (!in_quotes && (is_white_space(ch) || is_parenthesis(ch))) {
			break;
		}
		outstr += ch;
	}
}

// Copies the text before endstr, which is matched without regard to case. Throws when endstr is
// absent or the text does not fit; the text is not cut short.
void copy_text_until(char* outstr, const char* instr, const char* endstr, int max_chars)
{
	Assert(outstr && instr && endstr);
	const char* foundstr = find_nocase(instr, endstr);
	if (foundstr == nullptr) {
		error_display(1, "Looking for [%s], but never found it.\n", endstr);
		throw parse::ParseException("End string not found");
	}
	const size_t len = static_cast<size_t>(foundstr - instr);
	// The marker's length counts although it is not copied: 20 characters before the 11 of "$End
	// Notes:" need a max_chars of at least 32.
	if (len + strlen(endstr) < static_cast<size_t>(max_chars)) {
		memcpy(outstr, instr, len);
		outstr[len] = '\0';
	} else {
		error_display(1, "Too much text (%zu chars, %i allowed) before %s\n", len + strlen(endstr), max_chars, endstr);
		throw parse::ParseException("Too much text found");
	}
	diag_printf("Here's the partial wad of text:\n%.30s\n", outstr);
}

void copy_text_until(TQX_string& outstr, const char* instr, const char* endstr)
{
	Assert(instr && endstr);
	const char* foundstr = find_nocase(instr, endstr);
	if (foundstr == nullptr) {
		error_display(1, "Looking for [%s], but never found it.\n", endstr);
		throw parse::ParseException("End string not found");
	}
	outstr.assign(instr, static_cast<size_t>(foundstr - instr));
	diag_printf("Here's the partial wad of text:\n%.30s\n", outstr.c_str());
}

char* alloc_text_until(const char* instr, const char* endstr)
{
	Assert(instr && endstr);
	const char* foundstr = find_nocase(instr, endstr);
	if (foundstr == nullptr) {
		error_display(1, "Looking for [%s], but never found it.\n", endstr);
		throw parse::ParseException("End string not found");
	}
	// Empty text gives nullptr, not an empty string. Otherwise the caller owns the copy.
	if (foundstr == instr) {
		return nullptr;
	}
	const size_t len = static_cast<size_t>(foundstr - instr);
	return vm_strndup(instr, len);
}

// len counts characters without the terminator, so 0 means up to 31 characters and a buffer of 32
// bytes.
void stuff_string_white(char* outstr, int len)
{
	if (len == 0) {
		len = Default_word_length;
	}
	ignore_white_space();
	copy_to_next_white(outstr, Mp, len);
	advance_to_next_white();
}

void stuff_string_white(TQX_string& outstr)
{
	ignore_white_space();
	copy_to_next_white(outstr, Mp);
	advance_to_next_white();
}

void stuff_string_until(char* outstr, const char* endstr, int len)
{
	if (len == 0) {
		len = Default_word_length;
	}
	ignore_gray_space();
	copy_text_until(outstr, Mp, endstr, len);
	// Must come before the trimming, which would shorten the step. The cursor ends on endstr, left
	// for the caller to consume.
	Mp += strlen(outstr);
	drop_trailing_white_space(outstr);
}

void stuff_string_until(TQX_string& outstr, const char* endstr)
{
	ignore_gray_space();
	copy_text_until(outstr, Mp, endstr);
	Mp += outstr.size();
	drop_trailing_white_space(outstr);
}

namespace {
// Length of the quoted text at the cursor (which stands on the opening quote), and whether it is
// closed before the end of the text.
size_t quoted_length(const char* open_quote, bool& closed)
{
	if (*open_quote == '\0') {
		closed = false;
		return 0;
	}
	// The next quote closes the text, even on a later line; there is no escape for a quote inside.
	const char* end = strchr(open_quote + 1, '"');
	closed = (end != nullptr);
	return closed ? static_cast<size_t>(end - open_quote - 1) : strlen(open_quote + 1);
}

// Steps the cursor over the quoted text; an unclosed one stops at the end of the text.
void pass_quoted(size_t len, bool closed)
{
	if (*Mp != '\0') {
		// For "abc" the opening quote and 3 characters make 4 steps, and the closing quote below
		// is the fifth.
		Mp += 1 + len;
	}
	if (closed) {
		++Mp;
	} else {
		error_display(1, "Unterminated quoted string; no closing \" before the end of the file.\n");
	}
}
} // namespace

// Mp must stand on the opening quote. Returns the full length even when str got less: 40
// characters with max 32 store 31 and return 40, so a result of max or more means the text was
// cut. A negative max sets no limit.
int get_string(char* str, int max)
{
	bool closed = false;
	const size_t len = quoted_length(Mp, closed);
	size_t keep = len;
	if (max >= 0 && len >= static_cast<size_t>(max)) {
		error_display(0, "String too long.  Length = %zu.  Max is %i.\n", len, max);
		keep = (max > 0) ? static_cast<size_t>(max - 1) : 0;
	}
	if (keep > 0) {
		memcpy(str, Mp + 1, keep);
	}
	str[keep] = '\0';
	// Steps by len, not keep, so that the part cut off is not read as the next token.
	pass_quoted(len, closed);
	return static_cast<int>(len);
}

void get_string(TQX_string& str)
{
	bool closed = false;
	const size_t len = quoted_length(Mp, closed);
	str.assign(len > 0 ? Mp + 1 : "", len);
	pass_quoted(len, closed);
}

// Returns 1 for a known variable, with its name stored without the '@', 0 for a quoted string, and
// -1 after reporting anything else.
int get_string_or_variable(char* str, size_t str_size)
{
	ignore_white_space();
	if (*Mp == '@') {
		char* at = Mp;
		++Mp;
		stuff_string_white(str, static_cast<int>(std::min<size_t>(str_size - 1, NAME_LENGTH - 1)));
		if (get_index_sexp_variable_name(str) >= 0) {
			return 1;
		}
		// Read again from the '@' so that the message shows the entry as written. The cursor still
		// ends after it.
		Mp = at;
		stuff_string_white(str, static_cast<int>(std::min<size_t>(str_size - 1, NAME_LENGTH - 1)));
		error_display(1, "Expected \"%s\" to be a variable", str);
		return -1;
	}
	// The caller's buffer bounds the quoted text.
	const bool quoted = (*Mp == '"');
	get_string(str, static_cast<int>(str_size));
	if (quoted) {
		return 0;
	}
	error_display(1,
	              "Invalid entry \"%s\" found in get_string_or_variable. Must be a quoted string or a string variable "
	              "name.",
	              str);
	return -1;
}

int get_string_or_variable(TQX_string& str)
{
	ignore_white_space();
	if (*Mp == '@') {
		char* at = Mp;
		++Mp;
		stuff_string_white(str);
		if (get_index_sexp_variable_name(str) >= 0) {
			return 1;
		}
		Mp = at;
		stuff_string_white(str);
		error_display(1, "Expected \"%s\" to be a variable", str.c_str());
		return -1;
	}
	// Noted before get_string, which moves Mp off the quote.
	const bool quoted = (*Mp == '"');
	get_string(str);
	if (quoted) {
		return 0;
	}
	error_display(1,
	              "Invalid entry \"%s\" found in get_string_or_variable. Must be a quoted string or a string variable "
	              "name.",
	              str.c_str());
	return -1;
}

// len is the size of outstr and must be at least 2. terminators matters only for the line types;
// the block types end at their marker, which is consumed.
void stuff_string(char* outstr, int type, int len, const char* terminators)
{
	const int final_len = len - 1;
	Assertion(final_len > 0, "final_len > 0");
	// The strncpy below writes at most len - 1 characters, so this zero fill supplies the
	// terminator.
	memset(outstr, 0, static_cast<size_t>(len));

	char read_str[PARSE_TEXT_LINE_LENGTH + 1] = {};
	const int read_len = PARSE_TEXT_LINE_LENGTH;
	check_string_type(type);

	if (is_line_type(type)) {
		if (type == STRING_TYPE_FIRST_LINE) {
			ignore_white_space();
		} else {
			ignore_gray_space();
		}
		copy_to_eoln(read_str, terminators, Mp, read_len);
		drop_trailing_white_space(read_str);
		advance_to_eoln(terminators);
	} else {
		const char* marker = block_end_marker(type);
		ignore_white_space();
		copy_text_until(read_str, Mp, marker, read_len);
		// Measured before any trimming, so that required_string starts right at the marker.
		Mp += strlen(read_str);
		if (type == STRING_TYPE_MULTI_TEXT) {
			drop_trailing_white_space(read_str);
		}
		required_string(marker);
	}

	if (type == STRING_TYPE_FILE_NAME && read_str[0] == '\0') {
		error_display(0, "A file name was expected but no name was supplied! This is probably a mistake.");
	}

	if (type == STRING_TYPE_PLAIN || type == STRING_TYPE_RAW) {
		const size_t read_size = strlen(read_str);
		if (read_size > static_cast<size_t>(final_len)) {
			error_display(0, "Token too long: [%s].  Length = %zu.  Max is %i.\n", read_str, read_size, final_len);
		}
		strncpy(outstr, read_str, static_cast<size_t>(final_len));
	} else {
		localize_into(read_str, outstr, static_cast<size_t>(final_len));
	}
	diag_printf("Stuffed string = [%.30s]\n", outstr);
}

void stuff_string(TQX_string& outstr, int type, const char* terminators)
{
	TQX_string read_str;
	check_string_type(type);

	if (is_line_type(type)) {
		if (type == STRING_TYPE_FIRST_LINE) {
			ignore_white_space();
		} else {
			ignore_gray_space();
		}
		copy_to_eoln(read_str, terminators, Mp);
		drop_trailing_white_space(read_str);
		advance_to_eoln(terminators);
	} else {
		const char* marker = block_end_marker(type);
		ignore_white_space();
		copy_text_until(read_str, Mp, marker);
		// The step uses the untrimmed size here too; trimming first would leave the cursor short
		// of the marker.
		Mp += read_str.size();
		if (type == STRING_TYPE_MULTI_TEXT) {
			drop_trailing_white_space(read_str);
		}
		required_string(marker);
	}

	if (type == STRING_TYPE_FILE_NAME && read_str.empty()) {
		error_display(1, "A file name was expected but no name was supplied!\n");
	}

	if (type == STRING_TYPE_PLAIN || type == STRING_TYPE_RAW) {
		outstr = read_str;
	} else {
		localize_into(read_str, outstr);
	}
	diag_printf("Stuffed string = [%.30s]\n", outstr.c_str());
}

void stuff_string_line(char* outstr, int len)
{
	Assert(len - 1 >= 1);
	char read_str[PARSE_TEXT_LINE_LENGTH + 1] = {};
	copy_to_eoln(read_str, nullptr, Mp, PARSE_TEXT_LINE_LENGTH);
	drop_trailing_white_space(read_str);
	advance_to_eoln(nullptr);
	// Unlike stuff_string, this passes the line end, so the next read starts on the next line. At
	// the end of the text there is none to pass.
	if (*Mp == EOLN) {
		++Mp;
	}
	localize_into(read_str, outstr, static_cast<size_t>(len - 1));
	diag_printf("Stuffed string = [%.30s]\n", outstr);
}

void stuff_string_line(TQX_string& outstr)
{
	TQX_string read_str;
	copy_to_eoln(read_str, nullptr, Mp);
	drop_trailing_white_space(read_str);
	advance_to_eoln(nullptr);
	if (*Mp == EOLN) {
		++Mp;
	}
	localize_into(read_str, outstr);
	diag_printf("Stuffed string = [%.30s]\n", outstr.c_str());
}

// Blank text gives nullptr. Otherwise the caller owns the string and must release it with vm_free.
char* stuff_and_malloc_string(int type, const char* terminators)
{
	TQX_string tmp;
	stuff_string(tmp, type, terminators);
	drop_white_space(tmp);
	if (tmp.empty()) {
		return nullptr;
	}
	return vm_strdup(tmp.c_str());
}

void stuff_malloc_string(char** dest, int type, const char* terminators)
{
	Assert(dest != nullptr);
	char* new_val = stuff_and_malloc_string(type, terminators);
	// Blank text keeps the old string. Otherwise the old one is freed, so *dest must come from the
	// same allocator.
	if (new_val == nullptr) {
		return;
	}
	vm_free(*dest);
	*dest = new_val;
}

void stuff_string(std::unique_ptr<char[]>& outstr, int type, bool null_if_empty, const char* terminators)
{
	TQX_string tmp;
	stuff_string(tmp, type, terminators);
	if (null_if_empty && tmp.empty()) {
		outstr.reset();
		return;
	}
	// The extra byte holds the terminator, so empty text without null_if_empty gives a one-byte
	// empty string.
	outstr.reset(new char[tmp.size() + 1]);
	memcpy(outstr.get(), tmp.c_str(), tmp.size() + 1);
}

// Returns the text between startstr and its matching endstr, nested pairs included, in memory the
// caller owns. It is followed by extra_chars + 1 zero bytes, which leaves room to append.
char* alloc_block(const char* startstr, const char* endstr, int extra_chars)
{
	Assert(startstr != nullptr && endstr != nullptr);
	// The loop tests startstr first, so an equal endstr would only raise depth and never close the
	// block.
	Assert(stricmp(startstr, endstr) != 0);

	required_string(startstr);
	ignore_white_space();

	const size_t start_len = strlen(startstr);
	const size_t end_len = strlen(endstr);
	// The opening marker is already consumed, so depth starts at 1. With one nested pair it goes
	// to 2, back to 1, and reaches 0 at the end marker that belongs to this block.
	int depth = 1;
	const char* p = Mp;
	for (; *p != '\0'; ++p) {
		if (strnicmp(p, startstr, start_len) == 0) {
			++depth;
		} else if (strnicmp(p, endstr, end_len) == 0) {
			--depth;
			if (depth == 0) {
				break;
			}
		}
	}
	if (*p == '\0') {
		error_display(1, "Unclosed pair of \"%s\" and \"%s\"", startstr, endstr);
		throw parse::ParseException("End string not found");
	}

	const size_t len = static_cast<size_t>(p - Mp);
	char* block = vm_malloc(len + static_cast<size_t>(extra_chars) + 1);
	memcpy(block, Mp, len);
	memset(block + len, 0, static_cast<size_t>(extra_chars) + 1);
	Mp += len;
	required_string(endstr);
	return block;
}
