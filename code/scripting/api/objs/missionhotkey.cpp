// The "hotkey_ship" script type: a line of the hotkey assignment list, its label and kind, and the
// target hotkey sets (F5 to F12, keys 1 to 8) its ship or wing belongs to.

#include "scripting/api/objs/missionhotkey.h"

#include "mission/missionhotkey.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

namespace scripting {
namespace api {

// hotkey_args subscripts Hotkey_lines on the strength of this test alone.
bool hotkey_h::isValid() const
{
	return line >= 0 && line < MAX_LINES;
}

namespace {

// Bounds both the table built by Keys and the key numbers the script may pass, so the two always
// cover the same sets.
constexpr int Num_hotkey_keys = 8;

// Gives the line's entry, and on request its number too, since the functions that work on hotkey
// sets take the number. On failure the number is left untouched.
const hotkey_line* hotkey_args(lua_State* L, int* line = nullptr)
{
	hotkey_h h;
	if (!ade_get_args(L, "o", l_Hotkey.Get(&h)) || !h.isValid()) {
		return nullptr;
	}
	if (line != nullptr) {
		*line = h.line;
	}
	return &Hotkey_lines[h.line];
}

// Members call this after their handle check, so an assignment through an invalid handle gets the
// error value without the report.
void read_only(lua_State* L)
{
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
}

int hotkey_Text(lua_State* L)
{
	const hotkey_line* l = hotkey_args(L);
	if (l == nullptr) {
		return ade_set_error(L, "s", "");
	}
	read_only(L);
	return ade_set_args(L, "s", l->label.c_str());
}
const ade_virtvar l_Hotkey_Text("Text", hotkey_Text, l_Hotkey, nullptr, "The text of this hotkey line", "string",
                                "The text");

int hotkey_Type(lua_State* L)
{
	const hotkey_line* l = hotkey_args(L);
	if (l == nullptr) {
		return ade_set_error(L, "o", l_Enum.Set(enum_h()));
	}
	read_only(L);
	// Kinds without a case of their own keep this value.
	lua_enum e = LE_HOTKEY_LINE_NONE;
	switch (l->type) {
	case HotkeyLineType::HEADING:
		e = LE_HOTKEY_LINE_HEADING;
		break;
	case HotkeyLineType::WING:
		e = LE_HOTKEY_LINE_WING;
		break;
	case HotkeyLineType::SHIP:
		e = LE_HOTKEY_LINE_SHIP;
		break;
	case HotkeyLineType::SUBSHIP:
		e = LE_HOTKEY_LINE_SUBSHIP;
		break;
	default:
		break;
	}
	return ade_set_args(L, "o", l_Enum.Set(enum_h(e)));
}
const ade_virtvar l_Hotkey_Type("Type", hotkey_Type, l_Hotkey, nullptr, "The type of this hotkey line.",
                                "enumeration", "A HOTKEY_* enumeration");

int hotkey_Keys(lua_State* L)
{
	int line = -1;
	const hotkey_line* l = hotkey_args(L, &line);
	if (l == nullptr) {
		return ade_set_error(L, "t", luacpp::LuaTable::create(L));
	}
	// Wings keep their sets apart from ships, so the kind of line decides whom to ask. Both
	// functions take the line number, not that of the ship or wing.
	const int bits = l->type == HotkeyLineType::WING ? get_wing_hotkeys(line) : get_ship_hotkeys(line);
	lua_newtable(L);
	for (int k = 1; k <= Num_hotkey_keys; ++k) {
		// Key k is bit k - 1. With bits 5 (binary 101), keys 1 and 3 (F5 and F7) are true and the
		// other six false, so the table has eight entries even when no key is set.
		lua_pushboolean(L, (bits & (1 << (k - 1))) != 0);
		// The table lies just below the pushed boolean, hence -2; the store pops the boolean and
		// leaves the table on top for the return.
		lua_rawseti(L, -2, k);
	}
	return 1;
}
const ade_virtvar l_Hotkey_Keys("Keys", hotkey_Keys, l_Hotkey, nullptr,
                                "Gets a table of hotkeys set to the ship in the order from F5 - F12",
                                "{ number => boolean ... }", "The hotkeys table");

// The line and key of a hotkey call; false when nothing is to happen. A key outside 1..8 names no
// hotkey set and would shift past the set bits.
bool hotkey_key_args(lua_State* L, int& line, int& key)
{
	hotkey_h h;
	// A wrong argument or invalid line ends quietly, while a key out of range is reported. The
	// line is handed out only when both have passed.
	if (!ade_get_args(L, "oi", l_Hotkey.Get(&h), &key) || !h.isValid()) {
		return false;
	}
	if (key < 1 || key > Num_hotkey_keys) {
		os::dialogs::LuaError(L, "Hotkey %d is not one of 1 to 8 (F5 to F12)!", key);
		return false;
	}
	line = h.line;
	return true;
}

int hotkey_addHotkey(lua_State* L)
{
	int line = -1;
	int key = 0;
	if (hotkey_key_args(L, line, key)) {
		// Scripts count keys from 1 and the hotkey list from 0, so key 8 (F12) goes on as 7.
		add_hotkey(key - 1, line);
	}
	return 0;
}
const ade_func l_Hotkey_addHotkey("addHotkey", hotkey_addHotkey, l_Hotkey, "number Key",
                                  "Adds a hotkey to the to the ship in the list. 1-8 correspond to F5-F12. Returns "
                                  "nothing.",
                                  nullptr, nullptr);

int hotkey_removeHotkey(lua_State* L)
{
	int line = -1;
	int key = 0;
	if (hotkey_key_args(L, line, key)) {
		// The same shift as in hotkey_addHotkey, so that a key removes the set it added.
		remove_hotkey(key - 1, line);
	}
	return 0;
}
const ade_func l_Hotkey_removeHotkey("removeHotkey", hotkey_removeHotkey, l_Hotkey, "number Key",
                                     "Removes a hotkey from the ship in the list. 1-8 correspond to F5-F12. Returns "
                                     "nothing.",
                                     nullptr, nullptr);

// Takes no key, so it checks the handle itself and does not go through hotkey_key_args.
int hotkey_clearHotkeys(lua_State* L)
{
	hotkey_h h;
	if (ade_get_args(L, "o", l_Hotkey.Get(&h)) && h.isValid()) {
		clear_hotkeys(h.line);
	}
	return 0;
}
const ade_func l_Hotkey_clearHotkeys("clearHotkeys", hotkey_clearHotkeys, l_Hotkey, nullptr,
                                     "Clears all hotkeys from the ship in the list. Returns nothing.", nullptr,
                                     nullptr);

} // namespace

} // namespace api
} // namespace scripting
