// Truth values, arithmetic, bit operations, random numbers and logic. Arithmetic is 32-bit two's
// complement and wraps; not-a-number arguments propagate instead of failing.

#include <cmath>
#include <cstring>

#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "utils/Random.h"

namespace {

// The recorded state of an argument after its evaluation: list nodes carry their sub-formula's.
int record(int n)
{
	// The bounds check covers both ends, so a missing argument (-1) reads as SEXP_UNKNOWN instead
	// of indexing outside the node array. The value is the one left by the last evaluation, which
	// is why callers evaluate the argument first.
	return (n >= 0 && n < static_cast<int>(Sexp_nodes.size())) ? Sexp_nodes[n].value : SEXP_UNKNOWN;
}

// A node with no sub-formula has first == -1 and holds its value as text. A negative index is not
// a literal.
bool is_literal(int n)
{
	return n >= 0 && Sexp_nodes[n].first == -1;
}

// Signed overflow is undefined in C++, so the sum is taken in unsigned, where it wraps modulo
// 2^32: INT_MAX + 1 comes out as INT_MIN.
int wrap_add(int a, int b)
{
	return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
int wrap_sub(int a, int b)
{
	return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}
int wrap_mul(int a, int b)
{
	return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b));
}

enum class fold_op { add, sub, mul, div, mod };

// Folds left to right with the first argument as the starting value, so subtracting over 10, 3, 2
// gives (10 - 3) - 2 = 5. A lone argument comes back unchanged, even for subtraction, and an empty
// list gives 0. The first not-a-number argument ends the fold, leaving later arguments
// unevaluated.
int fold(int n, fold_op op)
{
	if (n < 0) {
		return 0;
	}
	bool nan = false, forever = false;
	int value = eval_num(n, nan, forever);
	if (nan) {
		return SEXP_NAN;
	}
	if (forever) {
		return SEXP_NAN_FOREVER;
	}
	for (n = CDR_or_none(n); n >= 0; n = CDR_or_none(n)) {
		const int arg = eval_num(n, nan, forever);
		if (nan) {
			return SEXP_NAN;
		}
		if (forever) {
			return SEXP_NAN_FOREVER;
		}
		switch (op) {
		case fold_op::add:
			value = wrap_add(value, arg);
			break;
		case fold_op::sub:
			value = wrap_sub(value, arg);
			break;
		case fold_op::mul:
			value = wrap_mul(value, arg);
			break;
		case fold_op::div:
			if (arg == 0) {
				Warning(LOCATION, "Division by zero in sexp. Please check all uses of the / operator for possible causes.\n");
				return SEXP_NAN;
			}
			// The one quotient that does not fit wraps like the other arithmetic.
			value = (value == INT_MIN && arg == -1) ? INT_MIN : value / arg;
			break;
		case fold_op::mod:
			if (arg == 0) {
				Warning(LOCATION, "Modulo by zero in sexp. Please check all uses of the %% operator for possible causes.\n");
				return SEXP_NAN;
			}
			// INT_MIN % -1 is undefined in C++ although the remainder by -1 is 0 for all
			// dividends, hence the special case. Otherwise the sign follows the dividend: -7 mod 3
			// gives -1.
			value = (arg == -1) ? 0 : value % arg;
			break;
		}
	}
	return value;
}

int add_sexps(int n, int, int)
{
	return fold(n, fold_op::add);
}
int sub_sexps(int n, int, int)
{
	return fold(n, fold_op::sub);
}
int mul_sexps(int n, int, int)
{
	return fold(n, fold_op::mul);
}
int div_sexps(int n, int, int)
{
	return fold(n, fold_op::div);
}
int mod_sexps(int n, int, int)
{
	return fold(n, fold_op::mod);
}

// One number, or the not-a-number state it gave.
bool one_number(int n, int& value, int& special)
{
	bool nan = false, forever = false;
	value = eval_num(n, nan, forever);
	// Zero in special means that value is usable, which relies on both not-a-number states being
	// non-zero. If both flags are set, the plain state wins over the permanent one.
	special = nan ? SEXP_NAN : (forever ? SEXP_NAN_FOREVER : 0);
	return special == 0;
}

int abs_sexp(int n, int, int)
{
	int v, special;
	if (!one_number(n, v, special)) {
		return special;
	}
	// The magnitude of INT_MIN does not fit in an int, so it is returned as it is; a caller can
	// therefore still see a negative result.
	return v == INT_MIN ? INT_MIN : std::abs(v);
}
int signum_sexp(int n, int, int)
{
	int v, special;
	return one_number(n, v, special) ? sign(v) : special;
}
int sexp_bitwise_not(int n, int, int)
{
	int v, special;
	// The mask clears the sign bit, so the result lies in 0..INT_MAX: 5 becomes 0x7ffffffa and 0
	// becomes 0x7fffffff.
	return one_number(n, v, special) ? (~v & 0x7fffffff) : special;
}

enum class extreme { min, max, avg };

// The starting values are the identities for min and max, so an empty list yields INT_MAX for min
// and INT_MIN for max. The average of nothing is 0.
int extreme_sexp(int n, extreme kind)
{
	int best = kind == extreme::min ? INT_MAX : INT_MIN;
	int sum = 0;
	int count = 0;
	for (; n >= 0; n = CDR_or_none(n)) {
		int v, special;
		if (!one_number(n, v, special)) {
			return special;
		}
		if (kind == extreme::min) {
			best = std::min(best, v);
		} else if (kind == extreme::max) {
			best = std::max(best, v);
		} else {
			sum = wrap_add(sum, v);
			++count;
		}
	}
	if (kind == extreme::avg) {
		// Adding one half before the floor rounds to nearest with halves going up: 3 and 4 average
		// to 4, while -3 and -4 average to -3.
		return count == 0 ? 0 : static_cast<int>(std::floor(static_cast<double>(sum) / count + 0.5));
	}
	return best;
}
int min_sexp(int n, int, int)
{
	return extreme_sexp(n, extreme::min);
}
int max_sexp(int n, int, int)
{
	return extreme_sexp(n, extreme::max);
}
int avg_sexp(int n, int, int)
{
	return extreme_sexp(n, extreme::avg);
}

int pow_sexp(int n, int, int)
{
	int base = 0, exponent = 0;
	bool nan = false, forever = false;
	eval_nums(n, nan, forever, base, exponent);
	if (nan) {
		return SEXP_NAN;
	}
	if (forever) {
		return SEXP_NAN_FOREVER;
	}
	// This test precedes the shortcuts for bases 0 and 1, so 1 to the power of -2 gives 0, not 1.
	if (exponent < 0) {
		Warning(LOCATION, "Power function pow(%d, %d) attempted to raise to a negative power!", base, exponent);
		return 0;
	}
	if (base == 0 && exponent == 0) {
		Warning(LOCATION, "Zero raised to the power of zero in sexp. Please check all uses of the power operator for possible causes.\n");
		return SEXP_NAN;
	}
	if (base == 0) {
		return 0;
	}
	if (base == 1) {
		return 1;
	}
	if (exponent == 1) {
		return base;
	}
	if (exponent == 0) {
		return 1;
	}
	// The range is tested while the result is still a double, because converting an out-of-range
	// double to int is undefined. Powers clamp instead of wrapping: 2^31 gives INT_MAX, while
	// (-2)^31 equals INT_MIN exactly and passes both tests.
	const double p = std::pow(static_cast<double>(base), static_cast<double>(exponent));
	if (p > static_cast<double>(INT_MAX)) {
		nprintf(("SEXP", "Power function pow(%d, %d) is greater than INT_MAX!  Returning INT_MAX.", base, exponent));
		return INT_MAX;
	}
	if (p < static_cast<double>(INT_MIN)) {
		nprintf(("SEXP", "Power function pow(%d, %d) is less than INT_MIN!  Returning INT_MIN.", base, exponent));
		return INT_MIN;
	}
	return static_cast<int>(p);
}

int sexp_is_nan(int n, int, int)
{
	if (is_literal(n)) {
		return SEXP_KNOWN_FALSE;
	}
	// The return value is ignored; evaluation is needed for the state it records, which the switch
	// then sorts. Permanent states give permanent answers, the others an answer that may change on
	// a later evaluation.
	eval_sexp(n);
	switch (record(n)) {
	case SEXP_NAN:
		return SEXP_TRUE;
	case SEXP_NAN_FOREVER:
		return SEXP_KNOWN_TRUE;
	case SEXP_KNOWN_TRUE:
	case SEXP_KNOWN_FALSE:
		return SEXP_KNOWN_FALSE;
	default:
		return SEXP_FALSE;
	}
}

int sexp_nan_to_number(int n, int, int)
{
	if (is_literal(n)) {
		return sexp_atoi(n);
	}
	const int v = eval_sexp(n);
	const int r = record(n);
	return (r == SEXP_NAN || r == SEXP_NAN_FOREVER) ? 0 : v;
}

// There is no early exit on a settled result: 0 and-ed with a later not-a-number argument still
// gives the not-a-number state.
int bit_fold(int n, bool is_and)
{
	int v, special;
	if (!one_number(n, v, special)) {
		return special;
	}
	for (n = CDR_or_none(n); n >= 0; n = CDR_or_none(n)) {
		int arg;
		if (!one_number(n, arg, special)) {
			return special;
		}
		v = is_and ? (v & arg) : (v | arg);
	}
	return v;
}
int sexp_bitwise_and(int n, int, int)
{
	return bit_fold(n, true);
}
int sexp_bitwise_or(int n, int, int)
{
	return bit_fold(n, false);
}
int sexp_bitwise_xor(int n, int, int)
{
	int a = 0, b = 0;
	bool nan = false, forever = false;
	eval_nums(n, nan, forever, a, b);
	if (nan) {
		return SEXP_NAN;
	}
	return forever ? SEXP_NAN_FOREVER : (a ^ b);
}

int sexp_set_bit(int n, bool set_it)
{
	int number = 0, bit = 0;
	bool nan = false, forever = false;
	eval_nums(n, nan, forever, number, bit);
	if (nan) {
		return SEXP_NAN;
	}
	if (forever) {
		return SEXP_NAN_FOREVER;
	}
	// Shifting a 32-bit value by a negative count or by 32 or more is undefined, so such a bit
	// index leaves the number as it was.
	if (bit < 0 || bit > 31) {
		return number;
	}
	// The unsigned 1 makes bit 31 a valid shift; setting it on 0 gives INT_MIN. Clearing bit 2 of
	// 12 gives 12 & ~4 = 8.
	const unsigned mask = 1u << bit;
	return static_cast<int>(set_it ? (static_cast<unsigned>(number) | mask) : (static_cast<unsigned>(number) & ~mask));
}
int op_set_bit(int n, int, int)
{
	return sexp_set_bit(n, true);
}
int op_unset_bit(int n, int, int)
{
	return sexp_set_bit(n, false);
}
// The result is a truth value, so not-a-number arguments turn into false here, and the permanent
// kind into permanently false, instead of being passed on as in the arithmetic operators.
int sexp_is_bit_set(int n, int, int)
{
	int number = 0, bit = 0;
	bool nan = false, forever = false;
	eval_nums(n, nan, forever, number, bit);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (bit < 0 || bit > 31) {
		return SEXP_FALSE;
	}
	return (static_cast<unsigned>(number) & (1u << bit)) ? SEXP_TRUE : SEXP_FALSE;
}

// Rewrites the formula itself: the node's text becomes the number, and the cache is dropped so
// that nothing kept for the old text outlives it.
void set_node_number(int node, int value)
{
	snprintf(Sexp_nodes[node].text, TOKEN_LENGTH, "%d", value);
	Sexp_nodes[node].cache.reset();
}

int rand_sexp(int n, bool multiple)
{
	if (n < 0) {
		return 0;
	}
	// An earlier draw has already replaced this node's text, so the stored number is returned and
	// the generator is not touched.
	if (record(n) == SEXP_NUMBER_FIXED) {
		return sexp_atoi(n);
	}
	const int first = n;
	int low = 0, high = 0, seed = 0;
	bool nan = false, forever = false;
	eval_nums(n, nan, forever, low, high, seed);
	if (nan) {
		return SEXP_NAN;
	}
	if (forever) {
		return SEXP_NAN_FOREVER;
	}
	// A reversed range returns before anything is stored, so the arguments are evaluated again
	// next time.
	if (high < low) {
		Warning(LOCATION, "rand%s was passed an invalid range [%d, %d]!", multiple ? "-multiple" : "", low, high);
		return low;
	}
	const int value = rand_internal(low, high, seed);
	// The single draw overwrites the low bound's own node. With the range 1 to 6 and a draw of 4,
	// the node's text changes from 1 to 4, and the mark makes later calls return 4.
	if (!multiple) {
		set_node_number(first, value);
		Sexp_nodes[first].value = SEXP_NUMBER_FIXED;
	} else if (seed > 0) {
		// A seeded repeating draw stores a new seed in the third argument; with the old one, each
		// evaluation would reseed identically and return the same number. The new seed is drawn
		// from 1 upwards so that it stays positive and keeps the sequence seeded.
		const int seed_node = CDR_or_none(CDR_or_none(first));
		if (seed_node >= 0) {
			set_node_number(seed_node, rand_internal(1, INT_MAX, seed));
		}
	}
	return value;
}
int op_rand(int n, int, int)
{
	return rand_sexp(n, false);
}
int op_rand_multiple(int n, int, int)
{
	return rand_sexp(n, true);
}

// A permanent not-a-number can never become true, so the logic operators treat it like a
// permanently false argument.
bool known_false(int r)
{
	return r == SEXP_KNOWN_FALSE || r == SEXP_NAN_FOREVER;
}

// A plain false argument does not stop the loop, so the remaining ones are still evaluated; a
// permanently false one settles the result at once. The result is permanently true only if the
// recorded arguments all are: one plain true among them gives SEXP_TRUE. A literal in first place
// is read as a number, non-zero being true, and does not affect permanence.
int sexp_and(int n, int, int)
{
	bool all_true = true;
	bool all_known = true;
	for (int arg = n; arg >= 0; arg = CDR_or_none(arg)) {
		const bool literal_first = arg == n && is_literal(arg);
		const bool truth = literal_first ? sexp_atoi(arg) != 0 : is_sexp_true(arg);
		if (!literal_first) {
			const int r = record(arg);
			if (known_false(r)) {
				return SEXP_KNOWN_FALSE;
			}
			all_known = all_known && r == SEXP_KNOWN_TRUE;
		}
		all_true = all_true && truth;
	}
	if (all_known && all_true) {
		return SEXP_KNOWN_TRUE;
	}
	return all_true ? SEXP_TRUE : SEXP_FALSE;
}

// Mirror image of sexp_and: a permanently true argument settles the result at once, a plain true
// one lets the loop go on. An empty list is permanently false.
int sexp_or(int n, int, int)
{
	bool any_true = false;
	bool all_known_false = true;
	for (int arg = n; arg >= 0; arg = CDR_or_none(arg)) {
		const bool literal_first = arg == n && is_literal(arg);
		const bool truth = literal_first ? sexp_atoi(arg) != 0 : is_sexp_true(arg);
		if (!literal_first) {
			const int r = record(arg);
			if (r == SEXP_KNOWN_TRUE) {
				return SEXP_KNOWN_TRUE;
			}
			all_known_false = all_known_false && r == SEXP_KNOWN_FALSE;
		}
		any_true = any_true || truth;
	}
	if (all_known_false && !any_true) {
		return SEXP_KNOWN_FALSE;
	}
	return any_true ? SEXP_TRUE : SEXP_FALSE;
}

// Conditions must become true in list order. Each one that is true while those before it are true
// is latched by writing SEXP_KNOWN_TRUE into its node, so progress carries over between
// evaluations.
int sexp_and_in_sequence(int n, int, int)
{
	if (n < 0) {
		return SEXP_FALSE;
	}
	bool running = is_sexp_true(n);
	int r = record(n);
	if (known_false(r)) {
		return SEXP_KNOWN_FALSE;
	}
	bool all_known = r == SEXP_KNOWN_TRUE;
	// A literal has no sub-formula, and its first of -1 would index before the array.
	if (running && !is_literal(n)) {
		// A true first condition stays true: order is what counts here.
		Sexp_nodes[Sexp_nodes[n].first].value = SEXP_KNOWN_TRUE;
	}
	for (int arg = CDR_or_none(n); arg >= 0; arg = CDR_or_none(arg)) {
		const bool truth = is_sexp_true(arg);
		// A condition came true ahead of an earlier one, for example the second while the first is
		// still false. The order is broken for good, so the result is permanently false.
		if (truth && !running) {
			return SEXP_KNOWN_FALSE;
		}
		r = record(arg);
		if (known_false(r)) {
			return SEXP_KNOWN_FALSE;
		}
		// The state is read before the latch below is written, so the pass that latches the last
		// condition can still return plain SEXP_TRUE.
		all_known = all_known && r == SEXP_KNOWN_TRUE;
		running = running && truth;
		if (running) {
			Sexp_nodes[arg].value = SEXP_KNOWN_TRUE;
		}
	}
	if (all_known) {
		return SEXP_KNOWN_TRUE;
	}
	return running ? SEXP_TRUE : SEXP_FALSE;
}

int sexp_not(int n, int, int)
{
	if (n < 0) {
		return SEXP_TRUE;
	}
	if (is_literal(n)) {
		return sexp_atoi(n) == 0 ? SEXP_TRUE : SEXP_FALSE;
	}
	const bool truth = is_sexp_true(n);
	const int r = record(n);
	// The recorded state is checked before the plain truth so that permanence survives negation:
	// permanently false becomes permanently true, and the reverse.
	if (known_false(r)) {
		return SEXP_KNOWN_TRUE;
	}
	if (r == SEXP_KNOWN_TRUE) {
		return SEXP_KNOWN_FALSE;
	}
	if (r == SEXP_NAN) {
		return SEXP_TRUE;
	}
	return truth ? SEXP_FALSE : SEXP_TRUE;
}

// True means exactly one true argument, not an odd number of them: three true arguments give
// false.
int sexp_xor(int n, int, int)
{
	int args = 0, known_true = 0, known_false_count = 0, plain_true = 0;
	for (int arg = n; arg >= 0; arg = CDR_or_none(arg)) {
		if (arg == n && is_literal(arg)) {
			sexp_atoi(arg);
			continue;
		}
		const bool truth = is_sexp_true(arg);
		const int r = record(arg);
		++args;
		if (r == SEXP_KNOWN_TRUE) {
			++known_true;
		} else if (known_false(r)) {
			++known_false_count;
		} else if (truth) {
			++plain_true;
		}
	}
	// With each counted argument permanent, the outcome cannot change and is returned as
	// permanent. One plain argument is enough to make it a plain result.
	if (args == known_true + known_false_count) {
		return known_true == 1 ? SEXP_KNOWN_TRUE : SEXP_KNOWN_FALSE;
	}
	return known_true + plain_true == 1 ? SEXP_TRUE : SEXP_FALSE;
}

// Each later argument is compared with the first, not with its neighbour: less-than over 1, 5, 3
// is true because 1 < 5 and 1 < 3. The first failed comparison ends the loop. A not-a-number
// argument makes the result false, for not-equal as well.
int sexp_number_compare(int n, int op)
{
	if (n < 0) {
		return SEXP_FALSE;
	}
	bool nan = false, forever = false;
	const int first = eval_num(n, nan, forever);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	for (int arg = CDR_or_none(n); arg >= 0; arg = CDR_or_none(arg)) {
		const int v = eval_num(arg, nan, forever);
		if (nan) {
			return SEXP_FALSE;
		}
		if (forever) {
			return SEXP_KNOWN_FALSE;
		}
		bool ok = true;
		switch (op) {
		case OP_EQUALS:
			ok = first == v;
			break;
		case OP_NOT_EQUAL:
			ok = first != v;
			break;
		case OP_GREATER_THAN:
			ok = first > v;
			break;
		case OP_LESS_THAN:
			ok = first < v;
			break;
		case OP_GREATER_OR_EQUAL:
			ok = first >= v;
			break;
		case OP_LESS_OR_EQUAL:
			ok = first <= v;
			break;
		default:
			Warning(LOCATION, "Unhandled comparison case!  Operator = %d", op);
			break;
		}
		if (!ok) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}
// Six operators share this function; the operator node tells which comparison is meant.
int op_number_compare(int n, int op_node, int)
{
	return sexp_number_compare(n, get_operator_const(op_node));
}

// Works like the numeric comparison, each later string against the first, with strcmp's
// case-sensitive byte order. An operator that is neither equals nor greater-than is handled as
// less-than.
int sexp_string_compare(int n, int op)
{
	if (n < 0) {
		return SEXP_FALSE;
	}
	const TQX_string first = CTEXT(n);
	for (int arg = CDR_or_none(n); arg >= 0; arg = CDR_or_none(arg)) {
		const int c = strcmp(first.c_str(), CTEXT(arg));
		const bool ok = op == OP_STRING_EQUALS ? c == 0 : (op == OP_STRING_GREATER_THAN ? c > 0 : c < 0);
		if (!ok) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}
int op_string_compare(int n, int op_node, int)
{
	return sexp_string_compare(n, get_operator_const(op_node));
}

using row = sexp_operator_row;
// Binds each operator constant to its handler. Handlers take the first argument node and the
// operator node; where several operators share one, the operator node tells them apart.
constexpr row Rows[] = {
	{OP_PLUS, add_sexps}, {OP_MINUS, sub_sexps}, {OP_MUL, mul_sexps}, {OP_DIV, div_sexps}, {OP_MOD, mod_sexps},
	{OP_ABS, abs_sexp}, {OP_MIN, min_sexp}, {OP_MAX, max_sexp}, {OP_AVG, avg_sexp}, {OP_POW, pow_sexp},
	{OP_SIGNUM, signum_sexp}, {OP_IS_NAN, sexp_is_nan}, {OP_NAN_TO_NUMBER, sexp_nan_to_number},
	{OP_BITWISE_AND, sexp_bitwise_and}, {OP_BITWISE_OR, sexp_bitwise_or}, {OP_BITWISE_NOT, sexp_bitwise_not},
	{OP_BITWISE_XOR, sexp_bitwise_xor}, {OP_SET_BIT, op_set_bit}, {OP_UNSET_BIT, op_unset_bit},
	{OP_IS_BIT_SET, sexp_is_bit_set}, {OP_RAND, op_rand}, {OP_RAND_MULTIPLE, op_rand_multiple},
	{OP_AND, sexp_and}, {OP_OR, sexp_or}, {OP_AND_IN_SEQUENCE, sexp_and_in_sequence}, {OP_NOT, sexp_not},
	{OP_XOR, sexp_xor}, {OP_EQUALS, op_number_compare}, {OP_NOT_EQUAL, op_number_compare},
	{OP_GREATER_THAN, op_number_compare}, {OP_LESS_THAN, op_number_compare},
	{OP_GREATER_OR_EQUAL, op_number_compare}, {OP_LESS_OR_EQUAL, op_number_compare},
	{OP_STRING_EQUALS, op_string_compare}, {OP_STRING_GREATER_THAN, op_string_compare},
	{OP_STRING_LESS_THAN, op_string_compare},
};

// The variable exists so that its initialiser installs the table during static initialisation.
// Rows is constexpr and therefore complete before this runs.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// Anything other than an exact SEXP_TRUE counts as false, so callers that care about permanence
// also look at the node's recorded state.
bool is_sexp_true(int node, int referenced_node)
{
	return eval_sexp(node, referenced_node) == SEXP_TRUE;
}

// A positive seed restarts the generator before drawing, so the same seed and range repeat the
// same number. Zero or a negative seed continues the current sequence.
int rand_internal(int low, int high, int seed)
{
	if (seed > 0) {
		util::Random::seed(static_cast<unsigned int>(seed));
	}
	// The generator draws spans of at most INT_MAX - 1; wider ranges take the low half's span.
	if (static_cast<long long>(high) - low > INT_MAX - 1) {
		// From INT_MIN to INT_MAX the upper bound becomes -2. The sum cannot overflow, since it is
		// below the old upper bound.
		high = low + (INT_MAX - 1);
	}
	return util::Random::next(low, high);
}
