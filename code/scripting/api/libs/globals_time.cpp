// The "GlobalVariables" ("gl"), "Time" and "Unicode" ("utf8") script libraries.

#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "scripting/api/objs/declared_types.h"
#include "utils/unicode.h"

#include <lua.hpp>

#include <cstring>
#include <iterator>

namespace scripting {
namespace api {

// Answers script questions about fixed limits, clock readings and UTF-8 text, and keeps no state
// between calls. The limits share one function template, and the clock entries wrap a nanosecond
// count in a timestamp object. The text functions count code points instead of bytes; sub first
// counts them to turn relative positions into absolute ones, then walks the text again to copy the
// wanted part. The position helper stands outside the unnamed namespace, so code elsewhere can
// link to it.
const ade_lib l_GlobalVariables("GlobalVariables", nullptr, "gl", "Library of global values");
const ade_lib l_Time("Time", nullptr, "time", "Real-Time library");
const ade_lib l_Utf8("Unicode", nullptr, "utf8", "Functions for handling UTF-8 encoded unicode strings");

// A position counted from the end when negative (-1 is the last character), never below 0.
int resolve_relative_position(int pos, int len)
{
	// Zero and positive positions pass through unchanged, even beyond the length; the caller has
	// to limit them.
	if (pos >= 0) {
		return pos;
	}
	// With a length of 5, -1 becomes 5 and -5 becomes 1, while -9 comes to -3 and is raised to 0.
	// A result of 0 therefore means a place before the first character.
	const long long resolved = static_cast<long long>(pos) + len + 1;
	return resolved < 0 ? 0 : static_cast<int>(resolved);
}

namespace {

// Engine limits scripts size their tables by; assigning changes nothing.
template <int Value>
int global_constant(lua_State* L)
{
	// The value is part of the function's type, so the registrations below need no function of
	// their own; those with the same number share one instance.
	return ade_set_args(L, "i", Value);
}
// These limits are literals with no link here to the engine's own definitions, so a changed engine
// limit has to be repeated here.
const ade_virtvar l_GlobalVariables_MAX_PILOTS("MAX_PILOTS", global_constant<20>, l_GlobalVariables, nullptr,
                                               "Gets the maximum number of possible pilots.", "number",
                                               "The maximum number of pilots");
const ade_virtvar l_GlobalVariables_MAX_SHIPS_PER_WING("MAX_SHIPS_PER_WING", global_constant<6>, l_GlobalVariables,
                                                       nullptr, "The maximum ships that can be in a wing", "number",
                                                       "A maximum number of ships");
const ade_virtvar l_GlobalVariables_MAX_WING_SLOTS("MAX_WING_SLOTS", global_constant<4>, l_GlobalVariables, nullptr,
                                                   "The maximum ships that can be in a loadout wing", "number",
                                                   "A maximum number of ships");
const ade_virtvar l_GlobalVariables_MAX_WING_BLOCKS("MAX_WING_BLOCKS", global_constant<3>, l_GlobalVariables, nullptr,
                                                    "The maximum wings that can be in a loadout", "number",
                                                    "A maximum number of wings");
const ade_virtvar l_GlobalVariables_MAX_SHIP_PRIMARY_BANKS("MAX_SHIP_PRIMARY_BANKS", global_constant<3>,
                                                           l_GlobalVariables, nullptr,
                                                           "The maximum primary banks a ship can have", "number",
                                                           "A maximum number of primary banks");
const ade_virtvar l_GlobalVariables_MAX_SHIP_SECONDARY_BANKS("MAX_SHIP_SECONDARY_BANKS", global_constant<4>,
                                                             l_GlobalVariables, nullptr,
                                                             "The maximum secondary banks a ship can have", "number",
                                                             "A maximum number of secondary banks");

int time_getCurrentTime(lua_State* L)
{
	// Stored as an integer inside an object. A Lua number is normally a double, which holds whole
	// numbers exactly up to 2^53, or about 104 days in nanoseconds.
	return ade_set_args(L, "o", get_l_Timestamp()->Set(static_cast<unsigned long>(timer_get_nanoseconds())));
}
const ade_func l_Time_getCurrentTime("getCurrentTime", time_getCurrentTime, l_Time, nullptr,
                                     "Gets the current real time derived from a performance counter. The time is "
                                     "not affected by pausing or time compression.",
                                     "timestamp", "The current time");

int time_getCurrentMissionTime(lua_State* L)
{
	// Scaled to nanoseconds, the unit getCurrentTime also uses: 2500 microseconds are stored as
	// 2500000.
	const unsigned long ns = static_cast<unsigned long>(timestamp_get_mission_time_in_microseconds()) * 1000UL;
	return ade_set_args(L, "o", get_l_Timestamp()->Set(ns));
}
const ade_func l_Time_getCurrentMissionTime("getCurrentMissionTime", time_getCurrentMissionTime, l_Time, nullptr,
                                            "Gets the current mission time. It stops while the game is paused and "
                                            "follows time compression.",
                                            "timestamp", "The current mission time");

int utf8_sub(lua_State* L)
{
	const char* text = nullptr;
	int start = 0;
	int end = -1;
	if (!ade_get_args(L, "si|i", &text, &start, &end)) {
		return 0;
	}
	// The length comes from strlen, so a zero byte inside a Lua string ends the text here.
	const char* text_end = text + strlen(text);
	const int len = static_cast<int>(unicode::num_codepoints(text, text_end));
	// Both ends are resolved against the same count. For "hello" with 2 and -2 they become 2 and
	// 4, and the result is "ell".
	start = resolve_relative_position(start, len);
	end = resolve_relative_position(end, len);
	// Zero, or a negative start reaching back past the beginning, means the first character.
	if (start <= 0) {
		start = 1;
	}
	if (end > len) {
		end = len;
	}
	TQX_string out;
	// Fails for an end before the start and also for a start beyond the text: with 7 and 9 on five
	// characters, end was cut to 5. The result is then an empty string, not nil.
	if (end >= start) {
		int n = 0;
		for (const auto cp : unicode::codepoint_range(text, text_end)) {
			++n;
			// Nothing after the end position is wanted, so the rest of the text need not be
			// decoded.
			if (n > end) {
				break;
			}
			if (n >= start) {
				// Encoded again one code point at a time, since one position may take several
				// bytes in the output.
				unicode::encode(cp, std::back_inserter(out));
			}
		}
	}
	return ade_set_args(L, "s", out);
}
const ade_func l_Utf8_sub("sub", utf8_sub, l_Utf8, "string arg, number start, [number end = -1]",
                          "This function is similar to the standard library string.sub but this can operate on "
                          "UTF-8 encoded unicode strings. This function will respect the unicode mode setting of "
                          "the current mod so you can use it even if you don't use Unicode strings.",
                          "string", "The requestd substring");

int utf8_len(lua_State* L)
{
	const char* text = nullptr;
	if (!ade_get_args(L, "s", &text)) {
		return 0;
	}
	// Counts code points, not bytes: in UTF-8 an "é" takes two bytes but is one code point.
	return ade_set_args(L, "i", static_cast<int>(unicode::num_codepoints(text, text + strlen(text))));
}
const ade_func l_Utf8_len("len", utf8_len, l_Utf8, "string arg",
                          "Determines the number of codepoints in the given string. This respects the unicode mode "
                          "setting of the mod.",
                          "number", "The number of code points in the string.");

} // namespace

} // namespace api
} // namespace scripting
