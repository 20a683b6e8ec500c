// Number and boolean readers: convert, check what follows, swallow one comma, and on failure either
// report and skip the token (required) or put the cursor back (optional).

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "math/vecmat.h"
#include "parse/parselo.h"
#include "parse/sexp.h"

namespace {
// Span of a signed decimal integer at p: the digits, plus the sign when a digit follows it.
size_t integer_span(const char* p, bool allow_minus)
{
	size_t span = 0;
	// A sign without digits spans 0, while "-12," spans 3. With allow_minus false, "-12" spans 0
	// as well.
	if (*p == '+' || (allow_minus && *p == '-')) {
		span = 1;
	}
	size_t digits = 0;
	while (p[span + digits] >= '0' && p[span + digits] <= '9') {
		++digits;
	}
	return digits == 0 ? 0 : span + digits;
}

// Shared body of the number readers. convert gets the cursor, fills a value, sets where the number
// ends and tells whether one was there. Returns 2 when a value was read, otherwise 1 for an
// optional read that met a comma and 0 for the rest. A failed optional read restores the cursor to
// entry, even if a comma was passed.
template <typename T, typename Convert>
int stuff_number(T* target, bool optional, const char* expected, const char* log_format, Convert convert)
{
	char* const entry = Mp;
	ignore_white_space();

	T value{};
	char* after = Mp;
	const bool got = convert(Mp, value, after);

	bool have_value = got;
	if (got) {
		*target = value;
		Mp = after;
		// A bad character right after the number is reported either way. A required read still
		// counts the value and returns 2; an optional one counts as failed.
		if (unexpected_numeric_char(*Mp)) {
			error_display(0, expected, next_tokens(true));
			if (optional) {
				have_value = false;
			}
		}
	} else if (!optional) {
		error_display(1, expected, next_tokens());
	}

	const bool comma = check_first_non_grayspace_char(Mp, ',', &Mp);

	if (!have_value && optional) {
		Mp = entry;
		return comma ? 1 : 0;
	}
	if (have_value) {
		diag_printf(log_format, *target);
		return 2;
	}
	skip_token();
	return 0;
}
} // namespace

int stuff_float(float* f, bool optional)
{
	return stuff_number(f, optional, "Expected float, found [%.32s].\n", "Stuffed float: %f\n",
	                    [](char* p, float& v, char*& after) {
		                    v = std::strtof(p, &after);
		                    // strtof also returns 0 when it finds no number, so the moved end
		                    // pointer is what lets a real "0" through.
		                    return v != 0.0f || std::isnan(v) || after != p;
	                    });
}

int stuff_int(int* i, bool optional)
{
	return stuff_number(i, optional, "Expected int, found [%.32s].\n", "Stuffed int: %d\n",
	                    [](char* p, int& v, char*& after) {
		                    // atoi does not say where it stopped, so the span supplies the end of
		                    // the number. For "-42," the span is 3 and the cursor lands on the
		                    // comma. A span above 0 also tells a real 0 from no number.
		                    const size_t span = integer_span(p, true);
		                    v = std::atoi(p);
		                    after = p + span;
		                    return span != 0 || v != 0;
	                    });
}

int stuff_long(long* l, bool optional)
{
	return stuff_number(l, optional, "Expected long, found [%.32s].\n", "Stuffed long: %ld\n",
	                    [](char* p, long& v, char*& after) {
		                    const size_t span = integer_span(p, true);
		                    v = std::atol(p);
		                    after = p + span;
		                    return span != 0 || v != 0;
	                    });
}

int stuff_uint64(uint64* l, bool optional)
{
	return stuff_number(l, optional, "Expected unsigned integer, found [%.32s].\n", "Stuffed uint64: %lu\n",
	                    [](char* p, uint64& v, char*& after) {
		                    // No minus is allowed here: strtoull would accept "-1" and wrap it to
		                    // a huge positive number.
		                    const size_t span = integer_span(p, false);
		                    v = span != 0 ? std::strtoull(p, nullptr, 10) : 0;
		                    after = p + span;
		                    return span != 0;
	                    });
}

int stuff_float_optional(float* f)
{
	return stuff_float(f, true);
}

int stuff_int_optional(int* i)
{
	return stuff_int(i, true);
}

// Stores a plain number with *var_index at -1, or, after '@', the current value of the named
// number variable along with its index.
void stuff_int_or_variable(int* i, int* var_index, bool need_positive_value)
{
	if (*Mp != '@') {
		stuff_int(i);
		*var_index = -1;
		return;
	}

	int value = -1;
	char* const at = Mp;
	++Mp;
	char name[TOKEN_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, TOKEN_LENGTH);
	const int index = get_index_sexp_variable_name(name);
	if (index < 0 || index >= MAX_SEXP_VARIABLES) {
		// Going back to the '@' lets the message show the name as written; full has one more byte
		// to hold it.
		Mp = at;
		char full[TOKEN_LENGTH + 1];
		stuff_string(full, STRING_TYPE_NAME, TOKEN_LENGTH + 1);
		error_display(1, "Invalid variable name \"%s\" found.", full);
	} else if (Sexp_variables[index].type & SEXP_VARIABLE_NUMBER) {
		value = std::atoi(Sexp_variables[index].text);
	} else {
		error_display(1, "Invalid variable type \"%s\" found in mission. Variable must be a number variable!", name);
	}

	// An unknown or non-number variable leaves value at -1, which becomes 0 here when the caller
	// wants no negatives.
	if (need_positive_value && value < 0) {
		value = 0;
	}
	*i = value;
	*var_index = index;
}

bool parse_boolean(const char* token, bool* b)
{
	Assertion(token != nullptr && b != nullptr, "Parameters must not be NULL!");
	static const char* const true_words[] = {"yes", "true", "ja", "Oui", "si", "ita vero", "HIja'", "HISlaH"};
	static const char* const false_words[] = {"no", "false", "nein", "Non", "minime", "ghobe'"};

	// Only the first digit counts: "0" is false, "10" is true.
	if (token[0] >= '0' && token[0] <= '9') {
		*b = token[0] != '0';
		return true;
	}
	for (const char* w : true_words) {
		if (!stricmp(token, w)) {
			*b = true;
			return true;
		}
	}
	for (const char* w : false_words) {
		if (!stricmp(token, w)) {
			*b = false;
			return true;
		}
	}
	// *b is untouched on this path, so the caller must choose a fallback.
	return false;
}

void stuff_boolean(bool* b, bool a_to_eol)
{
	char token[32];
	// One byte is kept back for the terminator, which copy_to_next_white writes after up to 31
	// characters.
	stuff_string_white(token, sizeof(token) - 1);
	if (a_to_eol) {
		advance_to_eoln(nullptr);
	}
	if (!parse_boolean(token, b)) {
		*b = false;
		error_display(0, "Boolean '%s' type unknown; assuming 'no/false'", token);
	}
	diag_printf("Stuffed bool: %s\n", *b ? "true" : "false");
}

void stuff_boolean(int* i, bool a_to_eol)
{
	bool value = false;
	stuff_boolean(&value, a_to_eol);
	*i = value ? 1 : 0;
}

// Changes only the bits in flag: with *i at 5 and flag 4, "no" leaves 1 and "yes" leaves 5.
void stuff_boolean_flag(int* i, int flag, bool a_to_eol)
{
	bool value = false;
	stuff_boolean(&value, a_to_eol);
	if (value) {
		*i |= flag;
	} else {
		*i &= ~flag;
	}
}

void stuff_ubyte(ubyte* i)
{
	// A value that could not be read stores 0 rather than whatever the stack held.
	int temp = 0;
	stuff_int(&temp);
	*i = static_cast<ubyte>(temp);
}

// Reads exactly size values, with no parentheses around them. A value that cannot be read leaves
// its element as it was.
void parse_float_list(float* plist, size_t size)
{
	for (size_t i = 0; i < size; ++i) {
		stuff_float(&plist[i]);
	}
}

void parse_int_list(int* ilist, size_t size)
{
	for (size_t i = 0; i < size; ++i) {
		stuff_int(&ilist[i]);
	}
}

void stuff_vec2d(vec2d* vp)
{
	stuff_float(&vp->x);
	stuff_float(&vp->y);
}

void stuff_vec3d(vec3d* vp)
{
	stuff_float(&vp->xyz.x);
	stuff_float(&vp->xyz.y);
	stuff_float(&vp->xyz.z);
}

void stuff_angles_deg_phb(angles* ap)
{
	// Tables write degrees in the order pitch, heading, bank; the radian factor is single precision.
	constexpr float deg_to_rad = 0.017453292f;
	// A value that cannot be read stays 0. As an example, 90 degrees becomes about 1.5708 radians.
	float pitch = 0.0f, heading = 0.0f, bank = 0.0f;
	stuff_float(&pitch);
	stuff_float(&heading);
	stuff_float(&bank);
	ap->p = pitch * deg_to_rad;
	ap->h = heading * deg_to_rad;
	ap->b = bank * deg_to_rad;
}

namespace {
// Reads text such as "(1, 2, 3)". The number readers swallow the commas, so only the parentheses
// are checked here. A missing one throws after the message, so callers do not get control back in
// the normal way.
template <typename V, typename Reader>
void stuff_parenthesized(V* vp, Reader read_vector, const char* type_name)
{
	ignore_white_space();
	if (*Mp != '(') {
		error_display(1, "Reading parenthesized %s.  Found [%c].  Expected '('.\n", type_name, *Mp);
		throw parse::ParseException("Syntax error");
	}
	Mp++;
	read_vector(vp);
	ignore_white_space();
	if (*Mp != ')') {
		error_display(1, "Reading parenthesized %s.  Found [%c].  Expected ')'.\n", type_name, *Mp);
		throw parse::ParseException("Syntax error");
	}
	Mp++;
}
} // namespace

void stuff_parenthesized_vec2d(vec2d* vp)
{
	stuff_parenthesized(vp, stuff_vec2d, "vec2d");
}

void stuff_parenthesized_vec3d(vec3d* vp)
{
	stuff_parenthesized(vp, stuff_vec3d, "vec3d");
}

void stuff_matrix(matrix* mp)
{
	stuff_vec3d(&mp->vec.rvec);
	stuff_vec3d(&mp->vec.uvec);
	stuff_vec3d(&mp->vec.fvec);
	// Runs last because it needs all three vectors filled in.
	vm_fix_matrix(mp);
}
