// The "BitOps" script library ("bit"): bitwise operations on 32-bit integers and the
// combination of bit-field enumerations.

#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

#include <cstdint>

namespace scripting {
namespace api {

// Registers the bitwise functions scripts call on plain numbers and on enumerations. Each ade_func
// takes l_BitOps by reference, so the library object has to stay above the functions: objects of
// one unit are constructed in the order they are written. Templates carry most of the work, with
// one folding body serving both AND and OR and one single-bit body serving toggle, set and unset.
// The functions keep no state between calls; each reads its arguments from the Lua stack,
// computes, and pushes a single result.
const ade_lib l_BitOps("BitOps", nullptr, "bit", "Bitwise Operations library");

namespace {

template <bool And>
int bit_fold(lua_State* L)
{
	// Ten slots match the ten "i" places in the format, so the two must change together. The count
	// returned by ade_get_args, not the array size, bounds the fold; otherwise the zeros of unused
	// slots would turn every AND into 0.
	int v[10] = {};
	const int n = ade_get_args(L, "ii|iiiiiiii", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]);
	if (n < 2) {
		return ade_set_error(L, "i", 0);
	}
	// Starting from the first value avoids needing a neutral element for each operation. AND(14,
	// 11, 10) goes 14 & 11 = 10, then 10 & 10 = 10; OR(1, 4, 8) goes 5, then 13.
	int result = v[0];
	for (int i = 1; i < n; ++i) {
		result = And ? (result & v[i]) : (result | v[i]);
	}
	return ade_set_args(L, "i", result);
}
const ade_func l_BitOps_AND("AND", bit_fold<true>, l_BitOps,
                            "number, number, [number, number, number, number, number, number, number, number]",
                            "Values for which bitwise boolean AND operation is performed", "number",
                            "Result of the AND operation");
const ade_func l_BitOps_OR("OR", bit_fold<false>, l_BitOps,
                           "number, number, [number, number, number, number, number, number, number, number]",
                           "Values for which bitwise boolean OR operation is performed", "number",
                           "Result of the OR operation");

// A value without a bit value cannot be combined: the fold then gives an invalid enumeration.
template <bool And>
int bit_enum_fold(lua_State* L)
{
	enum_h v[10];
	const auto* t = get_l_Enum();
	const int n = ade_get_args(L, "oo|oooooooo", t->Get(&v[0]), t->Get(&v[1]), t->Get(&v[2]), t->Get(&v[3]),
	                           t->Get(&v[4]), t->Get(&v[5]), t->Get(&v[6]), t->Get(&v[7]), t->Get(&v[8]),
	                           t->Get(&v[9]));
	if (n < 2) {
		return ade_set_error(L, "o", t->Set(enum_h()));
	}
	enum_h result = v[0];
	for (int i = 1; i < n; ++i) {
		// The running result is tested along with the next operand, so an invalid first value is
		// caught in the first round, and a combination that itself came out without a value stops
		// the fold in the next one.
		if (!result.value || !v[i].value) {
			return ade_set_error(L, "o", t->Set(enum_h()));
		}
		result = And ? (result & v[i]) : (result | v[i]);
	}
	return ade_set_args(L, "o", t->Set(std::move(result)));
}
const ade_func l_BitOps_EnumAND("EnumAND", bit_enum_fold<true>, l_BitOps,
                                "enumeration, enumeration, [enumeration, enumeration, enumeration, enumeration, "
                                "enumeration, enumeration, enumeration, enumeration]",
                                "Values for which bitwise boolean AND operation is performed", "number",
                                "Result of the AND operation");
const ade_func l_BitOps_EnumOR("EnumOR", bit_enum_fold<false>, l_BitOps,
                               "enumeration, enumeration, [enumeration, enumeration, enumeration, enumeration, "
                               "enumeration, enumeration, enumeration, enumeration]",
                               "Values for which bitwise boolean OR operation is performed", "number",
                               "Result of the OR operation");

// Takes exactly two numbers, unlike the folds above: XOR(6, 3) gives 5.
int bit_XOR(lua_State* L)
{
	int a = 0;
	int b = 0;
	if (!ade_get_args(L, "ii", &a, &b)) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", a ^ b);
}
const ade_func l_BitOps_XOR("XOR", bit_XOR, l_BitOps, "number, number",
                            "Values for which bitwise boolean XOR operation is performed", "number",
                            "Result of the XOR operation");

// Chosen at compile time as the template argument of bit_change, so each registered function gets
// its own instantiation.
enum class bit_op { toggle, set, unset };

// Shifts in unsigned arithmetic: bit 31 reads as the negative number it makes.
template <bit_op Op>
int bit_change(lua_State* L)
{
	int base = 0;
	int bit = 0;
	// The range test must come before the shift, because shifting a 32-bit value by a negative
	// amount or by 32 and more is undefined in C++.
	if (!ade_get_args(L, "ii", &base, &bit) || bit < 0 || bit > 31) {
		return ade_set_error(L, "i", 0);
	}
	const uint32_t mask = 1u << bit;
	uint32_t value = static_cast<uint32_t>(base);
	// With base 5 and bit 1 the mask is 2: toggle gives 7, and toggling again gives 5. Set also
	// gives 7 but leaves 7 alone when repeated, and unset turns 7 back into 5.
	switch (Op) {
	case bit_op::toggle:
		value ^= mask;
		break;
	case bit_op::set:
		value |= mask;
		break;
	case bit_op::unset:
		value &= ~mask;
		break;
	}
	// The cast back to signed keeps the bit pattern, so setting bit 31 of 0 hands the script
	// -2147483648.
	return ade_set_args(L, "i", static_cast<int32_t>(value));
}
const ade_func l_BitOps_toggleBit("toggleBit", bit_change<bit_op::toggle>, l_BitOps, "number baseNumber, number bit",
                                  "Toggles the value of the set bit in the given number for 32 bit integer", "number",
                                  "Result of the operation");

int bit_checkBit(lua_State* L)
{
	int base = 0;
	int bit = 0;
	if (!ade_get_args(L, "ii", &base, &bit) || bit < 0 || bit > 31) {
		return ade_set_error(L, "i", 0);
	}
	// Base 5 has bits 0 and 2 on, so bit 2 gives 5 & 4 = 4 and true, while bit 1 gives 0 and
	// false. The unsigned cast lets bit 31 of a negative number be tested in the same way.
	return ade_set_args(L, "b", (static_cast<uint32_t>(base) & (1u << bit)) != 0);
}
const ade_func l_BitOps_checkBit("checkBit", bit_checkBit, l_BitOps, "number baseNumber, number bit",
                                 "Checks the value of the set bit in the given number for 32 bit integer", "boolean",
                                 "Was the bit true of false");

// Shares its instantiation with setBit, so a change to the set case reaches both names.
const ade_func l_BitOps_addBit("addBit", bit_change<bit_op::set>, l_BitOps, "number baseNumber, number bit",
                               "Performs inclusive or (OR) operation on the set bit of the value", "number",
                               "Result of the operation", gameversion::version(21, 4, 0, 0),
                               "BitOps.addBit has been replaced by BitOps.setBit");
const ade_func l_BitOps_setBit("setBit", bit_change<bit_op::set>, l_BitOps, "number baseNumber, number bit",
                               "Turns on the specified bit of baseNumber (sets it to 1)", "number",
                               "Result of the operation");
const ade_func l_BitOps_unsetBit("unsetBit", bit_change<bit_op::unset>, l_BitOps, "number baseNumber, number bit",
                                 "Turns off the specified bit of baseNumber (sets it to 0)", "number",
                                 "Result of the operation");

} // namespace

} // namespace api
} // namespace scripting
