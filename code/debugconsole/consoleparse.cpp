// Argument reading for console commands: one copy of the command line and a cursor into it.

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "debugconsole/console.h"
#include "parse/parselo.h"

namespace {

// A typed line is capped at 511 characters so it always fits here.
char Command_string[512] = "";
// Next unread character in Command_string; null until the first dc_parse_init.
char* Cp = nullptr;

// Longest token dc_get_token returns in one piece.
constexpr size_t Max_token = 255;

// States of the two number recognisers below. Each character either leads to a next state or makes
// the text invalid.
enum state_float { sf_start, sf_end, sf_invalid, sf_sign, sf_whole, sf_decimal, sf_fraction, sf_expprefix, sf_expsign, sf_exponent };
enum state_int { si_start, si_end, si_invalid, si_sign, si_prefix, si_numeral, si_numeral_bin, si_numeral_octal, si_numeral_hex };

// Used only in the <debug> messages, as is int_state_name.
const char* float_state_name(state_float s)
{
	switch (s) {
	case sf_start: return "sf_start";
	case sf_sign: return "sf_sign";
	case sf_whole: return "sf_whole";
	case sf_decimal: return "sf_decimal";
	case sf_fraction: return "sf_faction";
	case sf_expprefix: return "sf_expprefix";
	case sf_expsign: return "sf_expsign";
	case sf_exponent: return "sf_exponent";
	default: return "";
	}
}

const char* int_state_name(state_int s)
{
	switch (s) {
	case si_start: return "si_start";
	case si_sign: return "si_sign";
	case si_prefix: return "si_prefix";
	case si_numeral: return "si_numeral";
	case si_numeral_bin: return "si_numeral_bin";
	case si_numeral_octal: return "si_numeral_octal";
	case si_numeral_hex: return "si_numeral_hex";
	default: return "";
	}
}

// A number ends at the terminator or at white space; any other character that does not fit the
// current state is an error.
bool at_end(const char* p)
{
	return *p == '\0' || is_white_space(*p);
}

void check_cursor()
{
	Assertion(Cp != nullptr, "Cp");
}

// Skips gray space before testing, so it moves the cursor even when it returns false. Callers rely
// on this to start right at the next word.
bool nothing_left()
{
	dc_ignore_gray_space();
	return *Cp == '\0';
}

// Shared integer recogniser; signed allows a leading sign.
TQX_string recognise_int(const char* ch, dc_token type, bool is_signed, int* base, const char* who)
{
	const char* p = ch;
	while (*p != '\0' && is_white_space(*p)) {
		++p;
	}
	// Nothing but white space counts as a missing argument, reported with an empty found text.
	if (*p == '\0') {
		if (Dc_debug_on) {
			dc_printf("<debug> [%s] no argument found\n", who);
		}
		throw errParse("", type);
	}
	// Collects the digits without a plus sign or base prefix, so that the caller can pass them to
	// strtoll or strtoull with the base found here. "0x1F" gives "1F" and base 16, which is 31.
	TQX_string buf;
	*base = 10;
	state_int state = si_start;
	while (state != si_end && state != si_invalid) {
		const char c = *p;
		const bool end = at_end(p);
		// Invalid unless a case below accepts the character.
		state_int next = si_invalid;
		switch (state) {
		case si_start:
			// A minus is kept for the conversion and a plus is dropped.
			if (is_signed && (c == '+' || c == '-')) {
				if (c == '-') buf += c;
				next = si_sign;
			} else if (c == '0') {
				// The zero is not stored yet, since it may open a 0b, 0o or 0x prefix.
				next = si_prefix;
			} else if (c >= '1' && c <= '9') {
				buf += c;
				next = si_numeral;
			}
			break;
		case si_sign:
			// Only decimal digits may follow a sign: in "-0x10" the x is refused.
			if (c >= '0' && c <= '9') {
				buf += c;
				next = si_numeral;
			}
			break;
		case si_prefix:
			if (c == 'b' || c == 'B') {
				*base = 2;
				next = si_numeral_bin;
			} else if (c == 'o' || c == 'O') {
				*base = 8;
				next = si_numeral_octal;
			} else if (c == 'x' || c == 'X') {
				*base = 16;
				// The letter is dropped and only the base is remembered.
				next = si_numeral_hex;
			} else if (c >= '0' && c <= '9') {
				// A leading zero does not mean octal: "012" gives "12" in base 10.
				buf += c;
				next = si_numeral;
			} else if (end) {
				// A lone "0" has to be stored now, or the empty test at the end would refuse it.
				buf += '0';
				next = si_end;
			}
			break;
		case si_numeral:
			if (c >= '0' && c <= '9') { buf += c; next = si_numeral; } else if (end) { next = si_end; }
			break;
		case si_numeral_bin:
			if (c == '0' || c == '1') { buf += c; next = si_numeral_bin; } else if (end) { next = si_end; }
			break;
		case si_numeral_octal:
			if (c >= '0' && c <= '7') { buf += c; next = si_numeral_octal; } else if (end) { next = si_end; }
			break;
		case si_numeral_hex:
			if (isxdigit(static_cast<unsigned char>(c))) { buf += c; next = si_numeral_hex; } else if (end) { next = si_end; }
			break;
		default:
			break;
		}
		if (next == si_invalid) {
			// A sign with nothing after it gets no trace line, as the offending character would be
			// the terminator or white space.
			if (Dc_debug_on && !(state == si_sign && end)) {
				dc_printf("<debug> [%s] Invalid character '%c' found in %s\n", who, c, int_state_name(state));
			}
			throw errParse(ch, type);
		}
		state = next;
		// Stay on the terminator instead of stepping past it.
		if (state != si_end) {
			++p;
		}
	}
	// Catches a prefix without digits, such as "0x".
	if (buf.empty()) {
		throw errParse(ch, type);
	}
	return buf;
}

// Reports a conversion that stopped early and always throws, so the callers' return statements are
// not reached after it.
void buffer_not_converted(const TQX_string& buf, long long value, const char* ch, dc_token type)
{
	dc_printf("Error: Could not convert all of the buffer '%s'.\n", buf.c_str());
	if (Dc_debug_on) {
		dc_printf("<debug> Buffer value: %s\n", buf.c_str());
		dc_printf("<debug> Return value: %lld", value);
	}
	throw errParse(ch, type);
}

// Accepts these exact spellings only, with case: "true" matches and "True" does not. The output is
// written only on a match.
bool parse_bool_token(const TQX_string& token, bool* out)
{
	static const char* const yes[] = {"yes", "true", "ja", "Oui", "si", "HIja", "HISLaH", "1"};
	static const char* const no[] = {"no", "false", "nein", "Non", "ghobe'", "0"};
	for (const char* y : yes) {
		if (token == y) {
			*out = true;
			return true;
		}
	}
	for (const char* n : no) {
		if (token == n) {
			*out = false;
			return true;
		}
	}
	return false;
}

// Compares the keyword as a prefix of what is left, after gray space.
bool keyword_follows(const char* pstr)
{
	dc_ignore_gray_space();
	// Only the length of the keyword is compared, so "helper" counts as "help" and would leave
	// "er" unread.
	return strncmp(Cp, pstr, strlen(pstr)) == 0;
}

// Reads the next token for an error message without using it up.
TQX_string peek_token()
{
	TQX_string token;
	dc_get_token_no_advance(token);
	return token;
}

} // namespace

// Copies the line and puts the cursor at its start. Each call discards whatever was left of the
// previous line, since there is only one buffer.
void dc_parse_init(const TQX_string& str)
{
	strncpy(Command_string, str.c_str(), sizeof(Command_string) - 1);
	// strncpy adds no terminator when the text fills its limit, so the last byte is set here.
	Command_string[sizeof(Command_string) - 1] = '\0';
	Cp = Command_string;
}

void dc_ignore_gray_space()
{
	// This check comes first in both skip functions, and the token readers and nothing_left reach
	// it through them.
	check_cursor();
	while (*Cp != '\0' && is_gray_space(*Cp)) {
		++Cp;
	}
}

void dc_ignore_white_space()
{
	check_cursor();
	while (*Cp != '\0' && is_white_space(*Cp)) {
		++Cp;
	}
}

// Copies the next word, up to Max_token characters, and moves the cursor over the leading gray
// space only. With nothing left, the result is empty.
void dc_get_token_no_advance(TQX_string& out_str)
{
	dc_ignore_gray_space();
	size_t n = 0;
	while (Cp[n] != '\0' && !is_gray_space(Cp[n]) && n < Max_token) {
		++n;
	}
	out_str.assign(Cp, n);
}

// Steps over just what was returned: a word of 300 characters comes back as 255 and then 45.
void dc_get_token(TQX_string& out_str)
{
	dc_get_token_no_advance(out_str);
	Cp += out_str.size();
}

// Checks the text character by character before strtod sees it, so forms strtod would take by
// itself, such as "inf", "nan" or hexadecimal, are refused. "-1.5e3" passes through sign, whole,
// decimal, fraction, exponent prefix and exponent, and gives -1500.
double dc_parse_double(const char* ch, dc_token type)
{
	const char* p = ch;
	while (*p != '\0' && is_white_space(*p)) {
		++p;
	}
	if (*p == '\0') {
		if (Dc_debug_on) {
			dc_printf("<debug> [parse_double] no argument found\n");
		}
		throw errParse("", type);
	}
	TQX_string buf;
	state_float state = sf_start;
	while (state != sf_end && state != sf_invalid) {
		const char c = *p;
		const bool digit = c >= '0' && c <= '9';
		const bool end = at_end(p);
		state_float next = sf_invalid;
		switch (state) {
		case sf_start:
			// As with integers, a minus is kept and a plus is dropped.
			if (c == '+' || c == '-') { if (c == '-') buf += c; next = sf_sign; }
			else if (digit) { buf += c; next = sf_whole; }
			else if (c == '.') { buf += c; next = sf_decimal; }
			break;
		case sf_sign:
			if (digit) { buf += c; next = sf_whole; } else if (c == '.') { buf += c; next = sf_decimal; }
			break;
		case sf_whole:
			if (digit) { buf += c; next = sf_whole; }
			else if (c == '.') { buf += c; next = sf_decimal; }
			else if (c == 'e' || c == 'E') { buf += c; next = sf_expprefix; }
			else if (end) { next = sf_end; }
			break;
		// Both states accept the same characters, so "5." is complete without a fraction.
		case sf_decimal:
		case sf_fraction:
			if (digit) { buf += c; next = sf_fraction; }
			else if (c == 'e' || c == 'E') { buf += c; next = sf_expprefix; }
			else if (end) { next = sf_end; }
			break;
		// An exponent needs at least one digit; "1e" and "1e+" are refused.
		case sf_expprefix:
			if (c == '+' || c == '-') { buf += c; next = sf_expsign; } else if (digit) { buf += c; next = sf_exponent; }
			break;
		case sf_expsign:
			if (digit) { buf += c; next = sf_exponent; }
			break;
		case sf_exponent:
			if (digit) { buf += c; next = sf_exponent; } else if (end) { next = sf_end; }
			break;
		default:
			break;
		}
		if (next == sf_invalid) {
			if (Dc_debug_on) {
				dc_printf("<debug> [parse_double] Invalid character '%c' found in %s\n", c, float_state_name(state));
			}
			throw errParse(ch, type);
		}
		state = next;
		// As in recognise_int, the terminator is not stepped over.
		if (state != sf_end) {
			++p;
		}
	}
	if (buf.empty()) {
		throw errParse(ch, type);
	}
	return strtod(buf.c_str(), nullptr);
}

// Reads a signed integer in decimal, or in binary, octal or hexadecimal with a 0b, 0o or 0x
// prefix. A sign goes with decimal digits only.
long long dc_parse_long(const char* ch, dc_token type)
{
	int base = 10;
	const TQX_string buf = recognise_int(ch, type, true, &base, "parse_long");
	char* end = nullptr;
	errno = 0;
	// On overflow strtoll returns the nearest long long limit, which dc_stuff_int and
	// dc_stuff_uint then refuse as out of range.
	const long long value = strtoll(buf.c_str(), &end, base);
	if (end == nullptr || *end != '\0') {
		buffer_not_converted(buf, value, ch, type);
	}
	return value;
}

// Like dc_parse_long but without signs, so "-1" throws instead of wrapping to a huge value.
unsigned long long dc_parse_ulong(const char* ch, dc_token type)
{
	int base = 10;
	const TQX_string buf = recognise_int(ch, type, false, &base, "parse_long");
	char* end = nullptr;
	const unsigned long long value = strtoull(buf.c_str(), &end, base);
	if (end == nullptr || *end != '\0') {
		buffer_not_converted(buf, static_cast<long long>(value), ch, type);
	}
	return value;
}

// The token is taken before it is converted, so the cursor is past it even when this throws. An
// empty token makes the parser throw, which covers a missing argument. The other number readers
// work the same way.
void dc_stuff_int(int* i)
{
	TQX_string token;
	dc_get_token(token);
	const long long value = dc_parse_long(token.c_str(), DCT_INT);
	if (value <= INT_MIN || value >= INT_MAX) {
		throw errParse(token.c_str(), DCT_INT);
	}
	*i = static_cast<int>(value);
}

void dc_stuff_uint(unsigned int* i)
{
	TQX_string token;
	dc_get_token(token);
	// Read as signed 64-bit, which holds the whole unsigned int range and lets a negative number
	// be seen and refused.
	const long long value = dc_parse_long(token.c_str(), DCT_INT);
	if (value < 0 || value >= static_cast<long long>(UINT_MAX)) {
		throw errParse(token.c_str(), DCT_INT);
	}
	*i = static_cast<unsigned int>(value);
}

void dc_stuff_ubyte(ubyte* i)
{
	TQX_string token;
	dc_get_token(token);
	const unsigned long long value = dc_parse_ulong(token.c_str(), DCT_UBYTE);
	// 255 is the largest value accepted, whether typed as "255" or "0xFF".
	if (value > UCHAR_MAX) {
		throw errParse(token.c_str(), DCT_UBYTE);
	}
	*i = static_cast<ubyte>(value);
}

void dc_stuff_float(float* f)
{
	TQX_string token;
	dc_get_token(token);
	// Read as double so that a number too large for float, such as 1e39, is still finite here and
	// is refused before narrowing.
	const double value = dc_parse_double(token.c_str(), DCT_FLOAT);
	const double magnitude = value < 0 ? -value : value;
	if (!(magnitude > static_cast<double>(FLT_MIN) && magnitude < static_cast<double>(FLT_MAX))) {
		throw errParse(token.c_str(), DCT_FLOAT);
	}
	*f = static_cast<float>(value);
}

void dc_stuff_boolean(bool* b)
{
	TQX_string token;
	dc_get_token(token);
	if (!parse_bool_token(token, b)) {
		throw errParse(token.c_str(), DCT_BOOL);
	}
}

// Reads into a local first, so the int keeps its value if the word is not a boolean.
void dc_stuff_boolean(int* i)
{
	bool b = false;
	dc_stuff_boolean(&b);
	*i = b ? 1 : 0;
}

// With nothing left, this and the other number and boolean forms write zero or false and return
// false, so a caller that needs its old value must keep a copy. If a token is present but
// malformed, the exception passes through.
bool dc_maybe_stuff_int(int* i)
{
	if (nothing_left()) { *i = 0; return false; }
	dc_stuff_int(i);
	return true;
}

bool dc_maybe_stuff_uint(unsigned int* i)
{
	if (nothing_left()) { *i = 0; return false; }
	dc_stuff_uint(i);
	return true;
}

bool dc_maybe_stuff_ubyte(ubyte* i)
{
	if (nothing_left()) { *i = 0; return false; }
	dc_stuff_ubyte(i);
	return true;
}

bool dc_maybe_stuff_float(float* f)
{
	if (nothing_left()) { *f = 0.0f; return false; }
	dc_stuff_float(f);
	return true;
}

bool dc_maybe_stuff_boolean(bool* b)
{
	if (nothing_left()) { *b = false; return false; }
	dc_stuff_boolean(b);
	return true;
}

bool dc_maybe_stuff_boolean(int* i)
{
	if (nothing_left()) { *i = 0; return false; }
	dc_stuff_boolean(i);
	return true;
}

// Takes the whole rest of the line, blanks included, after leading gray space.
void dc_stuff_string(char* out_str, size_t maxlen)
{
	Assertion(out_str != nullptr, "out_str");
	if (nothing_left()) {
		throw errParse("Nothing!", DCT_STRING);
	}
	const size_t len = strlen(Cp);
	// maxlen counts the terminator, so a buffer of 32 takes at most 31 characters. On overflow
	// neither the buffer nor the cursor is changed by the copy, and the exception carries the
	// first maxlen characters.
	if (len >= maxlen) {
		const TQX_string head(Cp, maxlen);
		throw errParseOverflow(head.c_str(), maxlen);
	}
	strcpy(out_str, Cp);
	Cp += len;
}

void dc_stuff_string(TQX_string& out_str)
{
	if (nothing_left()) {
		throw errParse("Nothing!", DCT_STRING);
	}
	const size_t len = strlen(Cp);
	if (len > out_str.max_size()) {
		throw errParse("TQX_string overflow!", DCT_STRING);
	}
	out_str.assign(Cp, len);
	Cp += len;
}

// Takes one word, ending at gray space. Unlike dc_get_token it has no 255-character cap; the limit
// is the caller's buffer, and a word that does not fit throws with the cursor still on it.
void dc_stuff_string_white(char* out_str, size_t maxlen)
{
	Assertion(out_str != nullptr, "out_str");
	if (nothing_left()) {
		throw errParse("Nothing!", DCT_STRING);
	}
	size_t n = 0;
	while (Cp[n] != '\0' && !is_gray_space(Cp[n])) {
		++n;
	}
	if (n >= maxlen) {
		throw errParse("", DCT_STRING);
	}
	memcpy(out_str, Cp, n);
	out_str[n] = '\0';
	Cp += n;
}

// Same as above for a string that grows, so no length check is needed.
void dc_stuff_string_white(TQX_string& out_str)
{
	if (nothing_left()) {
		throw errParse("Nothing!", DCT_STRING);
	}
	size_t n = 0;
	while (Cp[n] != '\0' && !is_gray_space(Cp[n])) {
		++n;
	}
	out_str.assign(Cp, n);
	Cp += n;
}

// Clears the output when no word is left, unlike dc_maybe_stuff_string, which leaves it as it was.
bool dc_maybe_stuff_string_white(char* out_str, size_t maxlen)
{
	Assertion(out_str != nullptr, "out_str");
	if (nothing_left()) {
		out_str[0] = '\0';
		return false;
	}
	dc_stuff_string_white(out_str, maxlen);
	return true;
}

bool dc_maybe_stuff_string_white(TQX_string& out_str)
{
	if (nothing_left()) {
		out_str.clear();
		return false;
	}
	dc_stuff_string_white(out_str);
	return true;
}

// Optional form for the rest of the line. On false out_str has not been written, so the caller has
// to set it beforehand or check the result.
bool dc_maybe_stuff_string(char* out_str, size_t maxlen)
{
	Assertion(out_str != nullptr, "out_str");
	if (nothing_left()) {
		return false;
	}
	const size_t len = strlen(Cp);
	if (len >= maxlen) {
		throw errParse("", DCT_STRING);
	}
	strcpy(out_str, Cp);
	Cp += len;
	return true;
}

// dc_do_command uses this form to pick up whatever a handler left unread.
bool dc_maybe_stuff_string(TQX_string& out_str)
{
	if (nothing_left()) {
		return false;
	}
	out_str.assign(Cp);
	Cp += out_str.size();
	return true;
}

// Consumes the keyword or throws; on failure only leading gray space has been skipped.
void dc_required_string(const char* pstr)
{
	if (keyword_follows(pstr)) {
		Cp += strlen(pstr);
		if (Dc_debug_on) {
			dc_printf("<debug> Found required string [%s]\n", pstr);
		}
		return;
	}
	// The token is peeked, so the message can show the whole word found in place of the keyword.
	throw errParseString(peek_token().c_str(), pstr);
}

// Tries str1 first, and matching is by prefix. With "no" and "node", the input "node" returns 0
// and leaves "de", so the longer keyword should be passed first.
int dc_required_string_either(const char* str1, const char* str2)
{
	const char* const options[] = {str1, str2};
	for (int i = 0; i < 2; ++i) {
		if (keyword_follows(options[i])) {
			Cp += strlen(options[i]);
			if (Dc_debug_on) {
				dc_printf("<debug> Found required string [%s]\n", options[i]);
			}
			return i;
		}
	}
	throw errParseString(peek_token().c_str(), str1, str2);
}

// Expects exactly n arguments of type const char* after the count; the compiler cannot check this.
// Returns the index of the keyword found.
uint dc_required_string_any(uint n, ...)
{
	// Kept as strings so that the exception can carry the full list.
	TQX_vector<TQX_string> keywords;
	va_list args;
	va_start(args, n);
	for (uint i = 0; i < n; ++i) {
		keywords.emplace_back(va_arg(args, const char*));
	}
	va_end(args);

	dc_ignore_gray_space();
	for (uint i = 0; i < n; ++i) {
		// Compares with the entire rest of the line, not a prefix as the other keyword functions
		// do, so a keyword followed by more text does not match.
		if (keywords[i] == Cp) {
			Cp += keywords[i].size();
			if (Dc_debug_on) {
				dc_printf("<debug> Found required string [%s}\n", keywords[i].c_str());
			}
			return i;
		}
	}
	throw errParseString(peek_token().c_str(), keywords);
}

// Returns false without using up the word, so several keywords can be tried one after another.
bool dc_optional_string(const char* pstr)
{
	if (!keyword_follows(pstr)) {
		return false;
	}
	Cp += strlen(pstr);
	if (Dc_debug_on) {
		dc_printf("<debug> Found optional string [%s]\n", pstr);
	}
	return true;
}

bool dc_optional_string_either(const char* str1, const char* str2)
{
	// The second keyword is tried only if the first did not match, so at most one is consumed.
	return dc_optional_string(str1) || dc_optional_string(str2);
}
