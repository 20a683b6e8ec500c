// The game event, game state, timestamp, timespan and tracing category script types.

#include "gamesequence/gamesequence.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/lua/LuaException.h"
#include "tracing/tracing.h"

#include <lua.hpp>

#include <cinttypes>
#include <cstdio>

namespace scripting {
namespace api {

// Backs two kinds of script values: indexes into the game sequence's name tables, and times held
// as integer nanosecond counts. An index must pass its range check before a name table is read,
// while a time needs only to be read as the right type. Subtracting two timestamps makes a
// timespan, which has its own functions for text and seconds. The tracing function stands apart,
// as it runs a Lua function inside a scoped tracing event.
bool gameevent_h::isValid() const
{
	return edx >= 0 && edx < Num_gs_event_text;
}

// The default index of -1 fails the first test, so a handle that was never filled in counts as
// invalid.
bool gamestate_h::isValid() const
{
	return sdx >= 0 && sdx < Num_gs_state_text;
}

namespace {

// Serves both __tostring and the Name property. Only the property can be assigned to, which is why
// the assignment test sits in the shared code.
int gameevent_name(lua_State* L)
{
	gameevent_h* h = nullptr;
	// The order matters: h is still null until ade_get_args fills it, and the short circuit keeps
	// isValid() from being called on it when the read fails.
	if (!ade_get_args(L, "o", get_l_GameEvent()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "s", "");
	}
	// A script typo must not end the program: the name stays and the script hears why.
	if (is_assignment(L) && lua_gettop(L) >= 2) {
		os::dialogs::LuaError(L, "Can't set game event names at this time");
	}
	return ade_set_args(L, "s", GS_event_text[h->Get()]);
}
const ade_func l_GameEvent_tostring("__tostring", gameevent_name, *get_l_GameEvent(), nullptr, "Game event name",
                                    "string", "Game event name, or empty string if handle is invalid");
const ade_virtvar l_GameEvent_Name("Name", gameevent_name, *get_l_GameEvent(), "string", "Game event name", "string",
                                   "Game event name, or empty string if handle is invalid");

// Follows the same path as gameevent_name, but with the state table and its own count; the two
// index ranges are separate and must not be mixed.
int gamestate_name(lua_State* L)
{
	gamestate_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_GameState()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "s", "");
	}
	if (is_assignment(L) && lua_gettop(L) >= 2) {
		os::dialogs::LuaError(L, "Can't set game state names at this time");
	}
	return ade_set_args(L, "s", GS_state_text[h->Get()]);
}
const ade_func l_GameState_tostring("__tostring", gamestate_name, *get_l_GameState(), nullptr, "Game state name",
                                    "string", "Game state name, or empty string if handle is invalid");
const ade_virtvar l_GameState_Name("Name", gamestate_name, *get_l_GameState(), "string", "Game state name", "string",
                                   "Game state name, or empty string if handle is invalid");

// Divides in long double and narrows last, so 1500000000 ns becomes 1.5. A float has 24
// significant bits: near 100000 seconds its steps are about 0.008 s apart. Short intervals keep
// their detail only if the timestamps are subtracted first and the span is converted afterwards.
float nanoseconds_to_seconds(long double ns)
{
	return static_cast<float>(ns / 1000000000.0L);
}

int timestamp_sub(lua_State* L)
{
	unsigned long a = 0;
	unsigned long b = 0;
	if (!ade_get_args(L, "oo", get_l_Timestamp()->Get(&a), get_l_Timestamp()->Get(&b))) {
		return ade_set_error(L, "o", get_l_TimeSpan()->Set(0L));
	}
	// The subtraction wraps in unsigned arithmetic and the cast brings back the sign: 5 - 8
	// becomes -3, so an earlier first operand gives a negative span.
	return ade_set_args(L, "o", get_l_TimeSpan()->Set(static_cast<long>(a - b)));
}
const ade_func l_Timestamp_sub("__sub", timestamp_sub, *get_l_Timestamp(), "timestamp other",
                               "Computes the difference between two timestamps", "timespan", "The time difference");

int timestamp_tostring(lua_State* L)
{
	unsigned long t = 0;
	if (!ade_get_args(L, "o", get_l_Timestamp()->Get(&t))) {
		return ade_set_error(L, "s", "");
	}
	// A 64-bit unsigned value has at most 20 digits, so 32 bytes hold it with the terminator.
	char buf[32];
	snprintf(buf, sizeof(buf), "%lu", t);
	return ade_set_args(L, "s", buf);
}
const ade_func l_Timestamp_tostring("__tostring", timestamp_tostring, *get_l_Timestamp(), nullptr,
                                    "Converts a timestamp to a string", "string",
                                    "Timestamp as string, or empty string if handle is invalid");

int timestamp_getSeconds(lua_State* L)
{
	unsigned long t = 0;
	if (!ade_get_args(L, "o", get_l_Timestamp()->Get(&t))) {
		return ade_set_error(L, "f", 0.0f);
	}
	return ade_set_args(L, "f", nanoseconds_to_seconds(static_cast<long double>(t)));
}
const ade_func l_Timestamp_getSeconds("getSeconds", timestamp_getSeconds, *get_l_Timestamp(), nullptr,
                                      "Gets the value of this timestamp in seconds", "number",
                                      "The timestamp value in seconds");

int timespan_tostring(lua_State* L)
{
	long t = 0;
	if (!ade_get_args(L, "o", get_l_TimeSpan()->Get(&t))) {
		return ade_set_error(L, "s", "");
	}
	char buf[32];
	// The signed format matters here, since a span can be negative; 19 digits, a sign and the
	// terminator still fit.
	snprintf(buf, sizeof(buf), "%ld", t);
	return ade_set_args(L, "s", buf);
}
const ade_func l_TimeSpan_tostring("__tostring", timespan_tostring, *get_l_TimeSpan(), nullptr,
                                   "Converts a timespan to a string", "string",
                                   "Timespan as string, or empty string if handle is invalid");

int timespan_getSeconds(lua_State* L)
{
	long t = 0;
	if (!ade_get_args(L, "o", get_l_TimeSpan()->Get(&t))) {
		return ade_set_error(L, "f", 0.0f);
	}
	return ade_set_args(L, "f", nanoseconds_to_seconds(static_cast<long double>(t)));
}
const ade_func l_TimeSpan_getSeconds("getSeconds", timespan_getSeconds, *get_l_TimeSpan(), nullptr,
                                     "Gets the value of this timespan in seconds", "number",
                                     "The timespan value in seconds");

int tracing_trace(lua_State* L)
{
	tracing::Category* category = nullptr;
	luacpp::LuaFunction body;
	if (!ade_get_args(L, "ou", get_l_TracingCategory()->GetPtr(&category), &body)) {
		return 0;
	}
	// Checked before the event is opened, so a bad function reference leaves no entry in the
	// trace.
	if (!body.isValid()) {
		os::dialogs::LuaError(L, "Invalid function reference passed!");
		return 0;
	}
	// The event closes however the body ends; a failing body's error goes on to the caller.
	const tracing::complete::ScopedCompleteEvent scope(*category);
	// Called without arguments, and whatever it returns is dropped. The scope object above must
	// stay alive across this line, because its lifetime is the time being measured.
	body.call(L);
	return 0;
}
const ade_func l_TracingCategory_trace("trace", tracing_trace, *get_l_TracingCategory(), "function() => void body",
                                       "Traces the run time of the specified function that will be invoked in this "
                                       "call.",
                                       nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
