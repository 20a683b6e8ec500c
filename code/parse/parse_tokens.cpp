// The token layer: white-space skipping, token tests, searching ahead and the uniform error report.

#include <cstdarg>
#include <string>

#include "cmdline/cmdline.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

// Moves the shared cursor Mp through a text, skipping white space and matching tokens as
// case-insensitive prefixes. The optional_ calls answer a miss by return value, while the
// required_ calls outside the _quim family report an error, skip to the next line start and try
// again up to a limit. The skip_to_ and _quim searches look at line starts only and differ in what
// stops them and where they leave Mp. Reports go through error_display, which takes its line
// number from a resumable count over Parse_text. Error_str and the globals after it hold the
// latest excerpt and token, so later calls overwrite them.
char Error_str[64];
// Holds the caller's pointer, not a copy, so a token string must live for as long as this may be
// read.
const char* token_found = nullptr;
int Token_found_flag = 0;
// When non-zero, required_string_quim and optional_string_quim return 0 without searching.
// required_string_either_quim sets it to the index of its match, so finding the second token turns
// those calls off and finding the first turns them on again.
int quim_parse_flag = 0;

namespace {
// Bounds the retries of the required_ calls, so a missing token costs at most five reports before
// they give up.
const int Max_required_misses = 5;

std::string vformat_string(const char* format, va_list args)
{
	va_list copy;
	// The measuring pass uses up its argument list, so it runs on a copy and leaves args intact
	// for the pass that writes. A negative length, meaning a format failure, gives an empty
	// string.
	va_copy(copy, args);
	const int len = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	std::string out(len > 0 ? static_cast<size_t>(len) : 0, '\0');
	if (len > 0) {
		std::vsnprintf(out.data(), out.size() + 1, format, args);
	}
	return out;
}

// Compares only as many characters as the token has, so this is a prefix test and not a whole-word
// test. Where several tokens are tried in order, the first match wins: with "+Foo" listed before
// "+Foobar", the text "+Foobar" matches index 0. List longer tokens first.
bool token_at(const char* text, const char* token)
{
	return strnicmp(text, token, strlen(token)) == 0;
}

// "[a]", "[a] or [b]", "[a], [b], or [c]": the expected-token list of the one-of reports.
std::string format_token_list(const TQX_vector<const char*>& tokens)
{
	std::string out;
	const size_t n = tokens.size();
	for (size_t i = 0; i < n; ++i) {
		out += "[";
		out += tokens[i];
		out += "]";
		if (n == 2 && i == 0) {
			out += " or ";
		} else if (n > 2 && i + 2 == n) {
			out += ", or ";
		} else if (i + 1 < n) {
			out += ", ";
		}
	}
	return out;
}

// Reads arg_count pointers without any type check, so the count must match and each argument must
// be a C string. The list is used up here; the caller may only va_end it afterwards.
TQX_vector<const char*> collect_tokens(int arg_count, va_list args)
{
	TQX_vector<const char*> tokens;
	for (int i = 0; i < arg_count; ++i) {
		tokens.push_back(va_arg(args, const char*));
	}
	return tokens;
}

// Moves to the next line start after indentation; the search helpers only see tokens there.
void next_line_start()
{
	advance_to_eoln(nullptr);
	ignore_white_space();
}
} // namespace

bool is_white_space(char ch)
{
	return ch == ' ' || ch == '\t' || ch == EOLN || ch == CARRIAGE_RETURN;
}

// Takes whole code points: U+0120 cut down to a char would be 0x20 and pass for a space.
bool is_white_space(std::uint32_t cp)
{
	return cp == ' ' || cp == '\t' || cp == EOLN || cp == CARRIAGE_RETURN;
}

// Leaves out line ends, so skipping gray space cannot leave the current line.
bool is_gray_space(char ch)
{
	return ch == ' ' || ch == '\t';
}

bool is_gray_space(std::uint32_t cp)
{
	return cp == ' ' || cp == '\t';
}

bool is_parenthesis(char ch)
{
	return ch == '(' || ch == ')';
}

// Gives the length of the string when it holds no white space, so the result is always a valid
// index.
size_t find_white_space(const char* str)
{
	size_t i = 0;
	while (str[i] != '\0' && !is_white_space(str[i])) {
		++i;
	}
	return i;
}

size_t find_gray_space(const char* str)
{
	size_t i = 0;
	while (str[i] != '\0' && !is_gray_space(str[i])) {
		++i;
	}
	return i;
}

void ignore_white_space(char** pp)
{
	// A null pp means the shared cursor Mp is moved; otherwise the caller's own pointer is. The
	// const overload has no such fallback and needs a real pointer.
	char** p = (pp != nullptr) ? pp : &Mp;
	while (**p != '\0' && is_white_space(**p)) {
		++(*p);
	}
}

void ignore_white_space(const char** pp)
{
	while (**pp != '\0' && is_white_space(**pp)) {
		++(*pp);
	}
}

void ignore_gray_space(char** pp)
{
	char** p = (pp != nullptr) ? pp : &Mp;
	while (**p != '\0' && is_gray_space(**p)) {
		++(*p);
	}
}

void ignore_gray_space(const char** pp)
{
	while (**pp != '\0' && is_gray_space(**pp)) {
		++(*pp);
	}
}

// Stops on the white space after the token, not past it.
void skip_token()
{
	ignore_white_space();
	while (*Mp != '\0' && !is_white_space(*Mp)) {
		++Mp;
	}
}

void advance_to_eoln(const char* more_terminators)
{
	Assertion((more_terminators == nullptr) || (strlen(more_terminators) < 125),
	          "More terminators than the line reader holds");
	char terminators[128];
	terminators[0] = EOLN;
	terminators[1] = '\0';
	// EOLN, up to 124 extra characters and the closing zero fit the 128 bytes. A longer list is
	// not copied, which leaves EOLN as the only terminator.
	if (more_terminators != nullptr && strlen(more_terminators) < 125) {
		strcat_s(terminators, more_terminators);
	}
	while (*Mp != '\0' && strchr(terminators, *Mp) == nullptr) {
		++Mp;
	}
}

void advance_to_next_white()
{
	bool in_quotes = false;
	// White space and parentheses inside quotes do not stop the walk, but the end of the line
	// does, even with a quote still open.
	while (*Mp != '\0' && *Mp != EOLN) {
		if (*Mp == '"') {
			in_quotes = !in_quotes;
		} else if (!in_quotes && (is_white_space(*Mp) || is_parenthesis(*Mp))) {
			return;
		}
		++Mp;
	}
}

// Takes a carriage return followed by EOLN as one line ending, or either of them alone, and tells
// whether Mp moved.
bool skip_eoln()
{
	const char* start = Mp;
	if (*Mp == CARRIAGE_RETURN) {
		++Mp;
	}
	if (*Mp == EOLN) {
		++Mp;
	}
	return Mp != start;
}

bool check_first_non_whitespace_char(const char* str, char char_to_look_for, char** after_ch)
{
	// Moves only the local copy of str; the caller learns the new position through after_ch, which
	// is written on a match only.
	ignore_white_space(&str);
	if (*str == '\0' || *str != char_to_look_for) {
		return false;
	}
	if (after_ch != nullptr) {
		*after_ch = const_cast<char*>(str + 1);
	}
	return true;
}

bool check_first_non_grayspace_char(const char* str, char char_to_look_for, char** after_ch)
{
	ignore_gray_space(&str);
	if (*str == '\0' || *str != char_to_look_for) {
		return false;
	}
	if (after_ch != nullptr) {
		*after_ch = const_cast<char*>(str + 1);
	}
	return true;
}

// Tells whether ch cannot directly follow a number: the end of the text, a closing parenthesis, a
// comma and white space can.
bool unexpected_numeric_char(char ch)
{
	return ch != '\0' && ch != ')' && ch != ',' && !is_white_space(ch);
}

char* drop_trailing_white_space(char* str)
{
	size_t len = strlen(str);
	while (len > 0 && is_white_space(str[len - 1])) {
		--len;
	}
	str[len] = '\0';
	return str;
}

char* drop_leading_white_space(char* str)
{
	size_t first = 0;
	while (str[first] != '\0' && is_white_space(str[first])) {
		++first;
	}
	// Source and target overlap, which memmove allows and strcpy does not. The extra byte carries
	// the closing zero along.
	memmove(str, str + first, strlen(str + first) + 1);
	return str;
}

char* drop_white_space(char* str)
{
	// Trimming the tail first leaves fewer bytes for the leading trim to move, and an all-blank
	// string is already empty by then.
	drop_trailing_white_space(str);
	return drop_leading_white_space(str);
}

void drop_trailing_white_space(TQX_string& str)
{
	size_t len = str.size();
	while (len > 0 && is_white_space(str[len - 1])) {
		--len;
	}
	str.resize(len);
}

void drop_leading_white_space(TQX_string& str)
{
	size_t first = 0;
	while (first < str.size() && is_white_space(str[first])) {
		++first;
	}
	str.erase(0, first);
}

void drop_white_space(TQX_string& str)
{
	drop_trailing_white_space(str);
	drop_leading_white_space(str);
}

bool check_for_eof_raw()
{
	return *Mp == '\0';
}

// Unlike the raw form, this moves Mp over white space, and that movement stays whatever the answer
// is.
bool check_for_eof()
{
	ignore_white_space();
	return *Mp == '\0';
}

bool check_for_eoln()
{
	ignore_gray_space();
	return *Mp == EOLN;
}

// The token itself is left unread, though white space in front of it is consumed. The raw form
// does not move Mp at all.
bool check_for_string(const char* pstr)
{
	ignore_white_space();
	return token_at(Mp, pstr);
}

bool check_for_string_raw(const char* pstr)
{
	return token_at(Mp, pstr);
}

// On a miss Mp has still moved past the white space, but not past any other text.
int optional_string(const char* pstr)
{
	ignore_white_space();
	if (token_at(Mp, pstr)) {
		Mp += strlen(pstr);
		return 1;
	}
	return 0;
}

// Returns 0 for the first token, 1 for the second and -1 for neither, so the result must not be
// used as a plain truth value.
int optional_string_either(const char* str1, const char* str2, bool advance)
{
	ignore_white_space();
	if (token_at(Mp, str1)) {
		if (advance) {
			Mp += strlen(str1);
		}
		return 0;
	}
	if (token_at(Mp, str2)) {
		if (advance) {
			Mp += strlen(str2);
		}
		return 1;
	}
	return -1;
}

int optional_string_one_of(int arg_count, ...)
{
	Assertion(arg_count > 0, "optional_string_one_of() called with arg_count of %d; get a coder!\n", arg_count);
	va_list args;
	va_start(args, arg_count);
	const auto tokens = collect_tokens(arg_count, args);
	va_end(args);

	ignore_white_space();
	for (size_t i = 0; i < tokens.size(); ++i) {
		if (token_at(Mp, tokens[i])) {
			// A match is consumed here, whereas required_string_one_of leaves Mp in front of the
			// token it found.
			Mp += strlen(tokens[i]);
			return static_cast<int>(i);
		}
	}
	return -1;
}

int required_string(const char* pstr)
{
	ignore_white_space();
	int misses = 0;
	while (!token_at(Mp, pstr)) {
		// The excerpt is built by next_tokens in the shared Error_str, so it has to be used before
		// another call refills it.
		error_display(1, "Missing required token: [%s]. Found [%.32s] instead.\n", pstr, next_tokens());
		next_line_start();
		// The position reached by the fifth skip is not examined.
		if (++misses >= Max_required_misses) {
			throw parse::ParseException("Required string not found");
		}
	}
	Mp += strlen(pstr);
	token_found = pstr;
	diag_printf("Found required string [%s]\n", token_found);
	return 1;
}

int required_string_either(const char* str1, const char* str2, bool advance)
{
	ignore_white_space();
	for (int misses = 0; misses < Max_required_misses; ++misses) {
		const char* matched = nullptr;
		int result = 0;
		if (token_at(Mp, str1)) {
			matched = str1;
		} else if (token_at(Mp, str2)) {
			matched = str2;
			result = 1;
		}
		if (matched != nullptr) {
			// With advance off, Mp stays on the token so that the caller can read it again, yet
			// token_found is set either way.
			if (advance) {
				Mp += strlen(matched);
			}
			token_found = matched;
			diag_printf("Found required string [%s]\n", token_found);
			return result;
		}
		error_display(1, "Required token = [%s] or [%s], found [%.32s].\n", str1, str2, next_tokens());
		next_line_start();
	}
	throw parse::ParseException("Required string not found");
}

int required_string_one_of(int arg_count, ...)
{
	Assertion(arg_count > 0, "required_string_one_of() called with arg_count of %d; get a coder!\n", arg_count);
	va_list args;
	va_start(args, arg_count);
	const auto tokens = collect_tokens(arg_count, args);
	va_end(args);

	const std::string expected = "Required token = " + format_token_list(tokens);
	ignore_white_space();
	for (int misses = 0; misses < Max_required_misses; ++misses) {
		for (size_t i = 0; i < tokens.size(); ++i) {
			if (token_at(Mp, tokens[i])) {
				token_found = tokens[i];
				diag_printf("Found required string [%s]", token_found);
				return static_cast<int>(i);
			}
		}
		error_display(1, "%s, found [%.32s]\n", expected.c_str(), next_tokens());
		next_line_start();
	}
	// Running out of tries gives -1 here, while required_string and required_string_either throw,
	// so callers must check the result.
	return -1;
}

namespace {
// Shared search of the skip_to_* family: the index of the matching token, or -1 when stopped by
// the end token or a section line, or -2 at the end of the text.
int search_ahead(const TQX_vector<const char*>& tokens, const char* end)
{
	ignore_white_space();
	while (*Mp != '\0') {
		// Tokens are tested before the stop conditions, so a search for a token that itself begins
		// with '#' can succeed.
		for (size_t i = 0; i < tokens.size(); ++i) {
			if (token_at(Mp, tokens[i])) {
				return static_cast<int>(i);
			}
		}
		// A section line stops the search only if an end token was given. If that line is not the
		// end token itself the result is -2, the same as at the end of the text.
		if (end != nullptr && (*Mp == '#' || token_at(Mp, end))) {
			return (*Mp == '#' && !token_at(Mp, end)) ? -2 : -1;
		}
		next_line_start();
	}
	return -2;
}
} // namespace

// Gives 1 with Mp past the token, -1 at the end token, and 0 at another section line or the end of
// the text. After a failure Mp stays where the search stopped.
int skip_to_string(const char* pstr, const char* end)
{
	const int found = search_ahead({pstr}, end);
	if (found >= 0) {
		Mp += strlen(pstr);
		return 1;
	}
	return (found == -1) ? -1 : 0;
}

// Leaves Mp on the token instead of past it, and folds both kinds of failure into 0.
int skip_to_start_of_string(const char* pstr, const char* end)
{
	return search_ahead({pstr}, end) >= 0 ? 1 : 0;
}

int skip_to_start_of_string_either(const char* pstr1, const char* pstr2, const char* end)
{
	return search_ahead({pstr1, pstr2}, end) >= 0 ? 1 : 0;
}

int skip_to_start_of_string_one_of(const TQX_vector<TQX_string>& pstr_list, const char* end)
{
	TQX_vector<const char*> tokens;
	for (const auto& s : pstr_list) {
		// The pointers are borrowed from pstr_list, which outlives the search.
		tokens.push_back(s.c_str());
	}
	return search_ahead(tokens, end) >= 0 ? 1 : 0;
}

// Copies at most 63 characters of the current line into Error_str. With the flag set, one closing
// comma or parenthesis is cut from the end of the copy, so "foo)" becomes "foo"; one in the middle
// does not end the copy.
char* next_tokens(bool terminate_before_parenthesis_or_comma)
{
	size_t i = 0;
	const char* p = Mp;
	if (p != nullptr) {
		while (i < sizeof(Error_str) - 1 && p[i] != '\0' && p[i] != EOLN) {
			Error_str[i] = p[i];
			++i;
		}
	}
	if (terminate_before_parenthesis_or_comma && i > 0 && (Error_str[i - 1] == ',' || Error_str[i - 1] == ')')) {
		--i;
	}
	Error_str[i] = '\0';
	return Error_str;
}

namespace {
// Where the last line count stopped, so reports moving forward through a text count only the
// lines since the previous one: thousands of reports on a big table stay linear.
struct LineScan {
	const char* text = nullptr; // the Parse_text the scan ran on
	const char* asked = nullptr; // the cursor it counted up to
	// Where the walk itself stopped, which lies past asked by the comment bytes met.
	const char* p = nullptr;
	ptrdiff_t comment_bytes = 0; // comment bytes met, each moving the stop one further
	int count = 1;
	bool in_quote = false;
	bool in_line_comment = false;
	bool in_block_comment = false;
};
LineScan Line_scan;
} // namespace

// The scan recognizes its text by address alone, so it must be dropped when new contents are
// loaded into the same buffer.
void parse_forget_line_scan()
{
	Line_scan = LineScan{};
}

int get_line_num()
{
	if (Parse_text == nullptr || Mp == nullptr) {
		return 1;
	}
	// A cursor outside the shared text (a caller pointed it at its own buffer) has no line there.
	if (Mp < Parse_text || Mp > Parse_text + Parse_text_size) {
		return 1;
	}

	// Resuming is exact for a cursor at or after the last one: a scan from the start would pass
	// every byte the last scan passed, in the same state.
	LineScan s = Line_scan;
	// A different text, a first call or a cursor that moved backwards cannot use the saved state
	// and counts again from the top.
	if (s.text != Parse_text || s.asked == nullptr || Mp < s.asked) {
		s = LineScan{};
		s.text = Parse_text;
		s.p = Parse_text;
	}
	s.asked = Mp;
	const char* p = s.p;
	// The stop is worked out anew on each pass because comment_bytes grows during the walk: 20
	// comment bytes met put it at Mp + 20.
	while (p < Mp + s.comment_bytes) {
		if (*p == '\0') {
			s.p = p;
			Line_scan = s;
			Warning(LOCATION, "Unexpected end-of-file while looking for line number!");
			return s.count;
		}
		if (s.in_block_comment || s.in_line_comment) {
			++s.comment_bytes;
		}
		if (!s.in_block_comment && !s.in_line_comment) {
			if (*p == '"') {
				s.in_quote = !s.in_quote;
			} else if (!s.in_quote && *p == ';') {
				s.in_line_comment = true;
			} else if (p[0] == '/' && p[1] == '*') {
				s.in_block_comment = true;
			}
		} else if (s.in_block_comment && p > Parse_text && p[-1] == '*' && p[0] == '/') {
			s.in_block_comment = false;
		}
		if (*p == EOLN) {
			s.in_line_comment = false;
			++s.count;
		}
		++p;
	}
	s.p = p;
	Line_scan = s;
	return s.count;
}

void error_display(int error_level, const char* format, ...)
{
	const char* type;
	switch (error_level) {
	case 0:
	case 2:
		type = "Warning";
		++Warning_count;
		break;
	case 1:
		type = "Error";
		++Error_count;
		break;
	default:
		Warning(LOCATION, "Invalid error level %d passed to error_display!", error_level);
		type = "Error";
		error_level = 1;
		break;
	}

	va_list args;
	va_start(args, format);
	const std::string msg = vformat_string(format, args);
	va_end(args);

	const int line = get_line_num();
	nprintf((type, "%s(line %i): %s: %s\n", Current_filename, line, type, msg.c_str()));

	// With Cmdline_noparseerrors set, an error goes out through Warning, though it keeps its
	// "Error" label and its place in Error_count.
	if (error_level == 0 || Cmdline_noparseerrors) {
		Warning(LOCATION, "%s(line %i):\n%s: %s", Current_filename, line, type, msg.c_str());
	} else if (error_level == 2) {
		ReleaseWarning(LOCATION, "%s(line %i):\n%s: %s", Current_filename, line, type, msg.c_str());
	} else {
		Error(LOCATION, "%s(line %i):\n%s: %s", Current_filename, line, type, msg.c_str());
	}
}

void diag_printf(const char* format, ...)
{
	// Every token read writes one of these; most runs discard the category.
	if (!outwnd_may_print("Parse")) {
		return;
	}
	va_list args;
	va_start(args, format);
	const std::string msg = vformat_string(format, args);
	va_end(args);
	outwnd_print("Parse", msg.c_str());
}

void display_parse_diagnostics()
{
	nprintf(("Parse", "\nParse complete.\n"));
	nprintf(("Parse", "%i errors.  %i warnings.\n", Error_count, Warning_count));
}

namespace {
// Line-start search of the editor variants; restores the cursor when nothing is found.
int quim_search(const TQX_vector<const char*>& tokens, const char* end1, const char* end2, bool stop_at_section)
{
	ignore_white_space();
	while (*Mp != '\0') {
		for (size_t i = 0; i < tokens.size(); ++i) {
			if (token_at(Mp, tokens[i])) {
				return static_cast<int>(i);
			}
		}
		if (stop_at_section && *Mp == '#') {
			return -1;
		}
		if ((end1 != nullptr && token_at(Mp, end1)) || (end2 != nullptr && token_at(Mp, end2))) {
			return -1;
		}
		next_line_start();
	}
	return -1;
}
} // namespace

int required_string_quim(const char* pstr, const char* end)
{
	token_found = pstr;
	if (quim_parse_flag) {
		return 0;
	}
	// The search leaves Mp wherever it stopped, so the start is kept here and put back on a miss.
	char* saved = Mp;
	if (quim_search({pstr}, end, nullptr, true) == 0) {
		Mp += strlen(pstr);
		diag_printf("Found required string [%s]\n", pstr);
		Token_found_flag = 1;
		return 1;
	}
	diag_printf("Required string [%s] not found\n", pstr);
	Mp = saved;
	Token_found_flag = 0;
	return 0;
}

int optional_string_quim(const char* pstr, const char* end1, const char* end2)
{
	token_found = pstr;
	if (quim_parse_flag) {
		return 0;
	}
	char* saved = Mp;
	if (quim_search({pstr}, end1, end2, true) == 0) {
		Mp += strlen(pstr);
		diag_printf("Found optional string [%s]\n", pstr);
		Token_found_flag = 1;
		return 1;
	}
	diag_printf("Optional string [%s] not found\n", pstr);
	Mp = saved;
	Token_found_flag = 0;
	return 0;
}

int required_string_either_quim(const char* str1, const char* str2)
{
	// No end token is passed and section lines do not stop this search, so a miss leaves Mp at the
	// end of the text.
	const int found = quim_search({str1, str2}, nullptr, nullptr, false);
	if (found >= 0) {
		token_found = (found == 0) ? str1 : str2;
		diag_printf("Found required string [%s]\n", token_found);
		quim_parse_flag = found;
		return found;
	}
	diag_printf("Unable to find either required token [%s] or [%s]\n", str1, str2);
	return -1;
}

int required_string_one_of_quim(int arg_count, ...)
{
	Assertion(arg_count > 0, "required_string_one_of_quim() called with arg_count of %d; get a coder!\n", arg_count);
	va_list args;
	va_start(args, arg_count);
	const auto tokens = collect_tokens(arg_count, args);
	va_end(args);

	const int found = quim_search(tokens, nullptr, nullptr, false);
	if (found >= 0) {
		token_found = tokens[found];
		diag_printf("Found required string [%s]\n", token_found);
		return found;
	}
	diag_printf("Unable to find any required token: %s\n", format_token_list(tokens).c_str());
	return -1;
}

// When the field is absent the target is not touched, so a default set by the caller survives.
bool parse_optional_float_into(const TQX_string& field_name, float* value_target)
{
	if (!optional_string(field_name.c_str())) {
		return false;
	}
	stuff_float(value_target);
	return true;
}

bool parse_optional_bool_into(const TQX_string& field_name, bool* value_target)
{
	if (!optional_string(field_name.c_str())) {
		return false;
	}
	stuff_boolean(value_target, true);
	return true;
}
