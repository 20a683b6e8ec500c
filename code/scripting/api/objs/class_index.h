#pragma once

// What the class-table index handles share: the peer reader of their 4-byte form, the typed
// values the mission language hands to scripts, and the small helpers of their members.

#include "globalincs/pstypes.h"
#include "scripting/lua/LuaValue.h"

#include <lua.hpp>

#include <cstddef>

namespace scripting {

struct ade_table_entry;

// Typed class handles on a table index (a negative index is the invalid handle).
luacpp::LuaValue shipclass_handle_value(lua_State* L, int index);
luacpp::LuaValue weaponclass_handle_value(lua_State* L, int index);
luacpp::LuaValue team_handle_value(lua_State* L, int index);
luacpp::LuaValue propclass_handle_value(lua_State* L, int index);

namespace api {

// Reads the 32-bit index a peer sent; one its type's validator refuses becomes -1.
void class_index_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);

// True while a property body runs as an assignment.
bool class_member_assigning(lua_State* L);

// Copies at most width - 1 characters of text into a fixed field, zero-filling the rest.
void class_copy_fixed(char* field, size_t width, const char* text);

// Push a new table of custom data (key -> value) or of custom strings ({Name, Value, String}
// from 1); each returns 1.
template <typename Map>
int class_push_custom_data(lua_State* L, const Map& data);
template <typename List>
int class_push_custom_strings(lua_State* L, const List& strings);

// The leading decimal integer of a key (blanks and a sign may precede it); false without one
// or outside the 32-bit range.
bool class_key_number(const char* key, int& out);

// ---- Template bodies ------------------------------------------------------------------------------

template <typename Map>
int class_push_custom_data(lua_State* L, const Map& data)
{
	lua_newtable(L);
	for (const auto& [key, value] : data) {
		lua_pushstring(L, value.c_str());
		lua_setfield(L, -2, key.c_str());
	}
	return 1;
}

template <typename List>
int class_push_custom_strings(lua_State* L, const List& strings)
{
	lua_newtable(L);
	int n = 0;
	for (const auto& s : strings) {
		lua_newtable(L);
		lua_pushstring(L, s.name.c_str());
		lua_setfield(L, -2, "Name");
		lua_pushstring(L, s.value.c_str());
		lua_setfield(L, -2, "Value");
		lua_pushstring(L, s.text.c_str());
		lua_setfield(L, -2, "String");
		lua_rawseti(L, -2, ++n);
	}
	return 1;
}

} // namespace api
} // namespace scripting
