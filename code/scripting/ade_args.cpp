/*
 * Reads script arguments off the Lua stack and pushes native results back, one format letter at a
 * time, reporting a bad argument under the running function's name. A read starts in
 * begin_get_args, which takes the two one-shot hints and checks the argument count; the getters
 * then convert the value at the index held in the read's state and leave it to their caller to
 * advance. A single record of the running dispatch, kept by a scope object, supplies a name for
 * reports and an object that needs no second type check.
 */
#include "scripting/ade_args.h"

#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"

#include <lua.hpp>
#include <utf8.h>

#include <algorithm>
#include <cstdio>

namespace scripting {
namespace internal {

// Both hints hold for one read: begin_get_args copies and resets them, so they must be set right
// before the read they are meant for. The skip is the number of slots at the bottom of the stack
// that are not arguments.
int Ade_get_args_skip = 0;
bool Ade_get_args_lfunction = false;

namespace {
// Names come from scripts (a function stored under any key): cut to the field, never fatal.
void append_name(char (&dest)[128], const char* text)
{
	// dest must already be terminated, since text is added at its end. With 120 characters in use,
	// 7 more fit and the rest is dropped.
	const size_t used = strlen(dest);
	snprintf(dest + used, sizeof(dest) - used, "%s", text);
}
} // namespace

namespace {
// One record serves every Lua state, so it carries the state it belongs to and both readers
// compare that.
ade_dispatch_record Dispatched;

int current_frame(lua_State* L)
{
	lua_Debug ar;
	// Level 0 is the running function, and i_ci tells its call record from others. With nothing
	// running the result is -1.
	return lua_getstack(L, 0, &ar) != 0 ? ar.i_ci : -1;
}

// The dispatched entry's name when the running frame is the one it runs in, else null.
const char* dispatched_name(lua_State* L)
{
	// The frame test keeps the name away from functions that the dispatched body calls in turn:
	// they run in frames of their own.
	if (Dispatched.name == nullptr || Dispatched.state != L || current_frame(L) != Dispatched.frame) {
		return nullptr;
	}
	return Dispatched.name;
}
} // namespace

ade_dispatched_entry::ade_dispatched_entry(lua_State* L, const char* name, const void* self, size_t self_type,
                                           size_t self_base)
	: _prev(Dispatched)
{
	// _prev already holds the outer record, as members are initialised before this body. The frame
	// is taken here, so the object must be created in the handler's own frame.
	Dispatched.state = L;
	Dispatched.frame = current_frame(L);
	Dispatched.name = name;
	Dispatched.self = self;
	Dispatched.self_type = self_type;
	Dispatched.self_base = self_base;
}

ade_dispatched_entry::~ade_dispatched_entry()
{
	// Puts the outer dispatch back; nested entries must therefore end in reverse order of
	// creation, as scoped locals do.
	Dispatched = _prev;
}

// ADE_NO_INDEX is refused because an unset self_type or self_base holds that same value and would
// match.
void* ade_dispatched_self(lua_State* L, int index, size_t typeIdx)
{
	// A userdata keeps its metatable for life, so the object the handler checked is still of its
	// type wherever it appears.
	if (Dispatched.self == nullptr || Dispatched.state != L || typeIdx == ADE_NO_INDEX ||
	    (typeIdx != Dispatched.self_type && typeIdx != Dispatched.self_base)) {
		return nullptr;
	}
	// Gives null for a value that is no userdata, which cannot equal the non-null self.
	void* value = lua_touserdata(L, index);
	return value == Dispatched.self ? value : nullptr;
}

const char* get_funcname(lua_State* L, const get_args_state& state)
{
	if (state.funcname[0] != '\0') {
		return state.funcname;
	}
	lua_Debug ar;
	if (lua_getstack(L, 0, &ar) != 0) {
		// The line is -1 for a C function, so the suffix is added only when Lua knows a current
		// line.
		lua_getinfo(L, "nl", &ar);
		if (ar.name != nullptr) {
			append_name(state.funcname, ar.name);
			if (ar.currentline >= 0) {
				char line[32];
				snprintf(line, sizeof(line), " (Line %d)", ar.currentline);
				append_name(state.funcname, line);
			}
		}
	}
	// Fallbacks when Lua has no name: the dispatched entry comes before the first upvalue, because
	// in a dispatch the running frame, and so the upvalue, is the index handler's. With lfunction
	// set neither is tried.
	if (state.funcname[0] == '\0' && !state.lfunction) {
		const char* upname = dispatched_name(L);
		if (upname == nullptr) {
			upname = lua_tostring(L, lua_upvalueindex(1));
		}
		if (upname != nullptr) {
			append_name(state.funcname, upname);
		}
	}
	if (state.funcname[0] == '\0') {
		append_name(state.funcname, "<UNKNOWN>");
	}
	return state.funcname;
}

bool begin_get_args(lua_State* L, const char* fmt, get_args_state& state)
{
	const int skip = Ade_get_args_skip;
	const bool lfunction = Ade_get_args_lfunction;
	// Cleared before the count check, so that a failed read does not hand its hints to the next
	// one.
	Ade_get_args_skip = 0;
	Ade_get_args_lfunction = false;

	const char* bar = strchr(fmt, '|');
	// Letters before the bar are mandatory, '*' included: "oi|s" needs 2, and so does "oi".
	state.needed_args = bar != nullptr ? static_cast<int>(bar - fmt) : static_cast<int>(strlen(fmt));
	const int given = lua_gettop(L) - skip;

	// Must precede the report below, as get_funcname reads it.
	state.lfunction = lfunction;

	if (given < state.needed_args) {
		os::dialogs::LuaError(L,
		                      "Not enough arguments for '%s' - need %d, had %d. If you are using objects or handles, "
		                      "make sure that you are using \":\" to access member functions, rather than \".\"",
		                      get_funcname(L, state), state.needed_args, given);
		return false;
	}
	state.counted_args = 0;
	state.optional_args = false;
	// With skip 1 and three values on the stack, given is 2, reading starts at index 2 and
	// total_args is 3.
	state.nargs = skip + 1;
	state.total_args = skip + given;
	return true;
}

bool lua_nil_at(lua_State* L, int index)
{
	return lua_isnil(L, index);
}

bool is_userdata(lua_State* L, int index)
{
	// Only a first sieve; whether the object has the wanted type is left to the conversion that
	// follows.
	return lua_type(L, index) == LUA_TUSERDATA || lua_type(L, index) == LUA_TLIGHTUSERDATA;
}

void report_object_arg_type(lua_State* L, const get_args_state& state, size_t idx)
{
	const char* expected = getTableEntry(idx).GetName();
	os::dialogs::LuaError(L, "%s: Argument %d is an invalid type '%s'; type '%s' expected", get_funcname(L, state),
	                      state.nargs, ade_get_type_string(L, state.nargs), expected != nullptr ? expected : "");
}

bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, bool* b)
{
	Assertion(fmt == 'b', "Invalid character '%c' for boolean type!", fmt);
	// Strict on purpose of the letter: lua_toboolean alone would turn a value of any type into
	// true or false.
	if (!lua_isboolean(L, state.nargs)) {
		os::dialogs::LuaError(L, "%s: Argument %d is an invalid type '%s'; boolean expected", get_funcname(L, state),
		                      state.nargs, ade_get_type_string(L, state.nargs));
		return false;
	}
	*b = lua_toboolean(L, state.nargs) != 0;
	return true;
}

bool get_number_arg(lua_State* L, const get_args_state& state, char fmt, double* out)
{
	// Also accepts a string that converts to a number, such as "12".
	if (!lua_isnumber(L, state.nargs)) {
		os::dialogs::LuaError(L, "%s: Argument %d is an invalid type '%s'; number expected", get_funcname(L, state),
		                      state.nargs, ade_get_type_string(L, state.nargs));
		return false;
	}
	// 'x' scales by 65536, so 1.5 becomes 98304. The value passes through float first, which keeps
	// 24 significant bits.
	const double d = lua_tonumber(L, state.nargs);
	*out = fmt == 'x' ? static_cast<double>(static_cast<float>(d) * 65536.0f) : d;
	return true;
}

bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, const char** s)
{
	Assertion(fmt == 's', "Invalid character '%c' for string type!", fmt);
	// Only strings and numbers have a text.
	size_t len = 0;
	// A number is turned into a string in its own stack slot. The text belongs to Lua, so a caller
	// that keeps it beyond the call must copy it.
	const char* text = lua_tolstring(L, state.nargs, &len);
	if (text == nullptr) {
		os::dialogs::LuaError(L, "%s: Argument %d is an invalid type '%s'; string expected", get_funcname(L, state),
		                      state.nargs, ade_get_type_string(L, state.nargs));
		return false;
	}
	*s = text;
	// Invalid UTF-8 is reported but does not fail the read: the output becomes a fixed text and
	// the argument still counts.
	if (Unicode_text_mode) {
		const char* bad = utf8::find_invalid(text, text + len);
		if (bad != text + len) {
			if (bad == text) {
				os::dialogs::LuaError(L, "An invalid UTF-8 encoding sequence was detected! The first invalid "
				                         "character was as the start of the string.");
			} else {
				// Quotes at most 32 bytes before the bad spot: for an error at offset 40, bytes 8
				// to 39.
				const char* from = std::max(text, bad - 32);
				const TQX_string before(from, bad);
				os::dialogs::LuaError(L,
				                      "An invalid UTF-8 encoding sequence was detected! The error was detected "
				                      "directly after this string \"%s\".",
				                      before.c_str());
			}
			*s = "Invalid UTF-8 sequence detected!";
		}
	}
	return true;
}

bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, luacpp::LuaTable* t)
{
	Assertion(fmt == 't', "Invalid character '%c' for table type!", fmt);
	if (!luacpp::convert::popValue(L, *t, state.nargs, false)) {
		os::dialogs::LuaError(L, "%s: Argument %d is an invalid type '%s'; table expected.", get_funcname(L, state),
		                      state.nargs, ade_get_type_string(L, state.nargs));
		return false;
	}
	return true;
}

bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, luacpp::LuaFunction* f)
{
	Assertion(fmt == 'u', "Invalid character '%c' for function type!", fmt);
	if (!luacpp::convert::popValue(L, *f, state.nargs, false)) {
		os::dialogs::LuaError(L, "%s: Argument %d is an invalid type '%s'; function expected.", get_funcname(L, state),
		                      state.nargs, ade_get_type_string(L, state.nargs));
		return false;
	}
	// Done only once f holds a function; ade_friendly_error becomes its error handler.
	f->setErrorFunction(luacpp::LuaFunction::createFromCFunction(L, ade_friendly_error));
	return true;
}

bool get_single_arg(lua_State* L, const get_args_state& state, char fmt, luacpp::LuaValue* a)
{
	Assertion(fmt == 'a', "Invalid character '%c' for any type!", fmt);
	if (!luacpp::convert::popValue(L, *a, state.nargs, false)) {
		os::dialogs::LuaError(L, "%s: Failed to get argument %d. Internal error.", get_funcname(L, state), state.nargs);
		return false;
	}
	return true;
}

void set_single_arg(lua_State* L, char fmt, const char* s)
{
	Assertion(fmt == 's', "Invalid format character '%c' for string type!", fmt);
	// Stops at the first zero byte and pushes nil for a null pointer. The overload below passes a
	// length, so embedded zeros survive.
	lua_pushstring(L, s);
}
void set_single_arg(lua_State* L, char fmt, const TQX_string& s)
{
	Assertion(fmt == 's', "Invalid format character '%c' for string type!", fmt);
	lua_pushlstring(L, s.data(), s.size());
}
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaTable* t)
{
	set_single_arg(L, fmt, *t);
}
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaTable& t)
{
	Assertion(fmt == 't', "Invalid format character '%c' for table type!", fmt);
	// A failed push is made up for with nil, because the caller counts one result per letter and
	// the stack must agree.
	if (!t.pushValue(L)) {
		lua_pushnil(L);
	}
}
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaFunction* f)
{
	set_single_arg(L, fmt, *f);
}
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaFunction& f)
{
	Assertion(fmt == 'u', "Invalid format character '%c' for function type!", fmt);
	if (!f.pushValue(L)) {
		lua_pushnil(L);
	}
}
void set_single_arg(lua_State* L, char fmt, const luacpp::LuaValue& a)
{
	Assertion(fmt == 'a', "Invalid format character '%c' for any type!", fmt);
	if (!a.pushValue(L)) {
		lua_pushnil(L);
	}
}
void set_single_arg(lua_State* L, char fmt, bool b)
{
	Assertion(fmt == 'b', "Invalid format character '%c' for boolean type!", fmt);
	lua_pushboolean(L, b ? 1 : 0);
}
void set_number_arg(lua_State* L, char fmt, double value, bool integral)
{
	if (fmt == 'x') {
		// Undoes the scaling of get_number_arg: 98304 reaches the script as 1.5.
		lua_pushnumber(L, static_cast<lua_Number>(static_cast<float>(value) / 65536.0f));
	} else if (fmt == 'i' && integral) {
		lua_pushnumber(L, value);
	} else {
		lua_pushnumber(L, value);
	}
}
void push_nil(lua_State* L)
{
	lua_pushnil(L);
}
bool nil_for_invalid_objects()
{
	return Lua_API_returns_nil_instead_of_invalid_object;
}

} // namespace internal
} // namespace scripting
