/*
 * Walks a format string and a parameter pack in step, at compile-time-chosen types, to move values
 * between the Lua stack and C++ variables. ade_get_args prepares a state, then get_args_actual
 * recurses, picking a get_single_arg overload by the output's type while the letter is checked
 * against it. ade_set_args does the same in the other direction and pushes results from left to
 * right. The states carry the stack position and the counts from one step to the next.
 */
#pragma once

// Format-letter reading of a native script function's arguments and writing of its results.

#include "scripting/ade.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaValue.h"

#include <cstring>
#include <type_traits>

namespace scripting {

// Carries one object result: set_single_arg reads its type index idx and its value.
template <typename T>
struct ade_odata_setter;
// Its value_ptr receives a copy of the object; the pointer getter below receives the object's
// address instead.
template <typename T>
struct ade_odata_getter;
template <typename T>
struct ade_odata_ptr_getter;
template <typename T>
bool ade_object_is_valid(size_t idx, const T& val);

namespace internal {

extern int Ade_get_args_skip;
extern bool Ade_get_args_lfunction;

struct get_args_state {
	get_args_state() { funcname[0] = '\0'; }

	// Stack index of the argument to read next, so it includes skipped slots.
	int nargs = -1;
	// Arguments passed so far, those stepped over by '*' included; this becomes the result of
	// ade_get_args.
	int counted_args = -1;
	int needed_args = -1;
	// Stack index of the last argument given, which exceeds their number when slots are skipped.
	int total_args = -1;
	// Turns true at the bar and stays true for the rest of the read.
	bool optional_args = false;
	// Asking Lua for the caller's name costs as much as the call itself, so it is composed only
	// when a report names the function (get_funcname).
	mutable char funcname[128];
	bool lfunction = false;
};

struct set_args_state {
	int nargs = 0;
	// Number of values pushed, nils included, which ade_set_args returns.
	int setargs = 0;
};

// Steps 1-4 of a read: the one-shot hints, the function's name and the argument count; false
// (after the report) when too few arguments were given.
bool begin_get_args(lua_State* L, const char* fmt, get_args_state& state);
// The running function's name for a report; call it only from within the read, while the
// function's frame is still the innermost.
const char* get_funcname(lua_State* L, const get_args_state& state);

// While a property or indexer body runs in the frame of the index handler, the reports of reads
// in that frame name the entry, not the handler, and the object the handler found of its type
// (self, of type self_type) needs no second look at its metatable.
struct ade_dispatch_record {
	lua_State* state = nullptr;
	// Compared before the name is used, so that a deeper call is not reported under this entry.
	int frame = -1;
	const char* name = nullptr;
	// Compared by address with the userdata on the stack; the record does not own it.
	const void* self = nullptr;
	size_t self_type = ADE_NO_INDEX;
	// Lets a read that asks for the base type match the same object.
	size_t self_base = ADE_NO_INDEX;
};
class ade_dispatched_entry {
  public:
	// name and self are stored as bare pointers, so both must outlive this object.
	ade_dispatched_entry(lua_State* L, const char* name, const void* self, size_t self_type, size_t self_base);
	~ade_dispatched_entry();
	ade_dispatched_entry(const ade_dispatched_entry&) = delete;
	ade_dispatched_entry& operator=(const ade_dispatched_entry&) = delete;

  private:
	ade_dispatch_record _prev;
};
// The running dispatch's object when it is the value at index and typeIdx is its type or base
// type, else null.
void* ade_dispatched_self(lua_State* L, int index, size_t typeIdx);
inline bool ade_dispatched_self_is(lua_State* L, int index, size_t typeIdx)
{
	return ade_dispatched_self(L, index, typeIdx) != nullptr;
}
bool lua_nil_at(lua_State* L, int index);

bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, bool* b);
bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, const char** s);
bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, luacpp::LuaTable* t);
bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, luacpp::LuaFunction* f);
bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, luacpp::LuaValue* a);
bool get_number_arg(lua_State* L, const get_args_state& state, char fmt, double* out);
void report_object_arg_type(lua_State* L, const get_args_state& state, size_t idx);
bool is_userdata(lua_State* L, int index);

// bool is arithmetic too, but is excluded here since it has its own overload with the letter 'b'.
template <typename T, typename std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, T* out)
{
	Assertion(fmt == 'i' || fmt == 'x' || fmt == 'f' || fmt == 'd', "Invalid character '%c' for number type!", fmt);
	double d = 0;
	if (!get_number_arg(L, state, fmt, &d)) {
		return false;
	}
	// Every number arrives as double; integer targets go through number_to_int before the final
	// cast to T.
	if constexpr (std::is_floating_point_v<T>) {
		*out = static_cast<T>(d);
	} else {
		*out = static_cast<T>(luacpp::convert::number_to_int(d));
	}
	return true;
}

template <typename T>
bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, ade_odata_getter<T> od)
{
	Assertion(fmt == 'o', "Invalid character '%c' for object type!", fmt);
	// The running dispatch's object was already checked by the handler, so its bytes are taken as
	// a T at once, without the conversion below.
	if (void* self = ade_dispatched_self(L, state.nargs, od.idx)) {
		*od.value_ptr = *static_cast<T*>(self);
		return true;
	}
	// nil in an optional place counts as read but leaves the output as it was, so the caller's
	// initial value serves as the default.
	if (state.optional_args && lua_nil_at(L, state.nargs)) {
		return true;
	}
	if (!is_userdata(L, state.nargs)) {
		report_object_arg_type(L, state, od.idx);
		return false;
	}
	return luacpp::convert::popValue(L, od, state.nargs, false);
}
// On the dispatched path the output points into the userdata itself: writes through it change the
// script's object, and it must not be kept after Lua may collect that object.
template <typename T>
bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, ade_odata_ptr_getter<T> od)
{
	Assertion(fmt == 'o', "Invalid character '%c' for object type!", fmt);
	if (void* self = ade_dispatched_self(L, state.nargs, od.idx)) {
		*od.value_ptr = static_cast<T*>(self);
		return true;
	}
	if (state.optional_args && lua_nil_at(L, state.nargs)) {
		return true;
	}
	if (!is_userdata(L, state.nargs)) {
		report_object_arg_type(L, state, od.idx);
		return false;
	}
	return luacpp::convert::popValue(L, od, state.nargs, false);
}

// Ends the recursion once the outputs are used up. What is left of the format may hold only '*'
// and '|'; another letter has no output to go to and fails the read.
inline bool get_args_actual(lua_State*, get_args_state& state, const char* fmt)
{
	for (; *fmt != '\0'; ++fmt) {
		if (*fmt == '*') {
			++state.nargs;
			++state.counted_args;
		} else if (*fmt == '|') {
			state.optional_args = true;
		} else {
			Assertion(false, "Invalid format string '%s'!", fmt);
			return false;
		}
	}
	return true;
}

template <typename T, typename... Rest>
bool get_args_actual(lua_State* L, get_args_state& state, const char* fmt, T&& current, Rest&&... rest)
{
	Assertion(*fmt != '\0', "Format was empty but there were still parameters in the argument list!");
	// Running out of arguments is a success: begin_get_args has made sure the mandatory ones are
	// there, so only optional ones can be missing. For "o|i" with one argument the second output
	// keeps its value and the count is 1.
	if (*fmt == '\0' || state.nargs > state.total_args) {
		return *fmt != '\0';
	}
	// Steps over an argument without using up an output, so current is passed on to the next
	// letter.
	if (*fmt == '*') {
		++state.nargs;
		++state.counted_args;
		return get_args_actual(L, state, fmt + 1, std::forward<T>(current), std::forward<Rest>(rest)...);
	}
	if (*fmt == '|') {
		state.optional_args = true;
		return get_args_actual(L, state, fmt + 1, std::forward<T>(current), std::forward<Rest>(rest)...);
	}
	// A bad mandatory argument ends the read. A bad optional one does not: it is counted and the
	// next letter is read.
	if (!get_single_arg(L, state, *fmt, current) && !state.optional_args) {
		return false;
	}
	++state.nargs;
	++state.counted_args;
	return get_args_actual(L, state, fmt + 1, std::forward<Rest>(rest)...);
}

void set_single_arg(lua_State* L, char fmt, const char* s);
void set_single_arg(lua_State* L, char fmt, const TQX_string& s);
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaTable* t);
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaTable& t);
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaFunction* f);
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaFunction& f);
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaValue& a);
void set_single_arg(lua_State* L, char fmt, bool b);
void set_number_arg(lua_State* L, char fmt, double value, bool integral);
void push_nil(lua_State* L);
bool nil_for_invalid_objects();

// Converts to double for a single non-template push; a 64-bit integer above 2^53 can lose its low
// digits here.
template <typename T, typename std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
void set_single_arg(lua_State* L, char fmt, T value)
{
	Assertion(fmt == 'i' || fmt == 'x' || fmt == 'f' || fmt == 'd', "Invalid character '%c' for number type!", fmt);
	set_number_arg(L, fmt, static_cast<double>(value), std::is_integral_v<T>);
}

template <typename T>
void set_single_arg(lua_State* L, char fmt, ade_odata_setter<T>&& od)
{
	Assertion(fmt == 'o', "Invalid format character '%c' for object type!", fmt);
	// Validity is tested before the push, because the push moves od away.
	if (nil_for_invalid_objects() && !ade_object_is_valid(od.idx, od.value)) {
		push_nil(L);
		return;
	}
	luacpp::convert::pushValue(L, std::move(od));
}
template <typename T>
void set_single_arg(lua_State* L, char fmt, const ade_odata_setter<T>& od)
{
	// Works on a copy, since the overload above consumes its argument and the caller's object is
	// const.
	set_single_arg(L, fmt, ade_odata_setter<T>(od));
}

inline void set_args_actual(lua_State*, set_args_state&, const char* fmt)
{
	Assertion(*fmt == '\0', "No class parameters left but format is not empty!");
}

template <typename T, typename... Rest>
void set_args_actual(lua_State* L, set_args_state& state, const char* fmt, T&& current, Rest&&... rest)
{
	Assertion(*fmt != '\0', "Format was empty but there were still parameters in the argument list!");
	if (*fmt == '\0') {
		return;
	}
	// Pushes a nil between values and keeps current for the next letter: "i*s" with 5 and "a"
	// pushes 5, nil, "a" and counts 3.
	if (*fmt == '*') {
		push_nil(L);
		++state.nargs;
		++state.setargs;
		set_args_actual(L, state, fmt + 1, std::forward<T>(current), std::forward<Rest>(rest)...);
		return;
	}
	set_single_arg(L, *fmt, std::forward<T>(current));
	++state.nargs;
	++state.setargs;
	set_args_actual(L, state, fmt + 1, std::forward<Rest>(rest)...);
}

} // namespace internal

// Returns the number of arguments passed, or 0 after a failure. 0 also comes back from a good read
// of optional arguments when none were given, and outputs read before a failure stay changed.
template <typename... Args>
int ade_get_args(lua_State* L, const char* fmt, Args&&... outputs)
{
	internal::get_args_state state;
	if (!internal::begin_get_args(L, fmt, state)) {
		return 0;
	}
	if (!internal::get_args_actual(L, state, fmt, std::forward<Args>(outputs)...)) {
		return 0;
	}
	return state.counted_args;
}

// The result is the number of values pushed, ready to be returned from a Lua C function.
template <typename... Args>
int ade_set_args(lua_State* L, const char* fmt, Args&&... values)
{
	internal::set_args_state state;
	// Trailing '*' letters push nils of their own.
	internal::set_args_actual(L, state, fmt, std::forward<Args>(values)...);
	return state.setargs;
}

// Result for a function that has no good value to give. When nil stands in for invalid objects
// nothing is pushed and the count is 0, which a script reading one result sees as nil; otherwise
// the given fallback values are returned.
template <typename... Args>
int ade_set_error(lua_State* L, const char* fmt, Args&&... values)
{
	if (internal::nil_for_invalid_objects()) {
		return 0;
	}
	return ade_set_args(L, fmt, std::forward<Args>(values)...);
}

} // namespace scripting
