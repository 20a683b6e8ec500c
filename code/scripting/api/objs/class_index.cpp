// The shared pieces of the class-table index handles.

#include "scripting/api/objs/class_index.h"

#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace scripting {

namespace {
// Any negative index is folded to -1, so -7 and -1 give the same invalid handle. The handle is
// pushed, captured in a LuaValue and popped again, which leaves the Lua stack as it was found.
luacpp::LuaValue typed_index(lua_State* L, const ade_obj<int>& type, int index)
{
	ade_set_args(L, "o", type.Set(index < 0 ? -1 : index));
	auto v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}
} // namespace

luacpp::LuaValue shipclass_handle_value(lua_State* L, int index)
{
	return typed_index(L, *api::get_l_Shipclass(), index);
}
luacpp::LuaValue weaponclass_handle_value(lua_State* L, int index)
{
	return typed_index(L, *api::get_l_Weaponclass(), index);
}
luacpp::LuaValue team_handle_value(lua_State* L, int index)
{
	return typed_index(L, *api::get_l_Team(), index);
}
luacpp::LuaValue propclass_handle_value(lua_State* L, int index)
{
	return typed_index(L, *api::get_l_Propclass(), index);
}

namespace api {

void class_index_deserialize(lua_State*, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset)
{
	net_require(offset, 4);
	// The index travels low byte first whatever the host's byte order: the bytes 44, 1, 0, 0 give
	// 44 + 256 = 300.
	int32_t index = static_cast<int32_t>(static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
	                                     (static_cast<uint32_t>(data[offset + 2]) << 16) |
	                                     (static_cast<uint32_t>(data[offset + 3]) << 24));
	if (entry.Validator != nullptr && !entry.Validator(&index)) {
		index = -1;
	}
	memcpy(data_ptr, &index, sizeof(index));
	// Moves on by 4 even when the validator refused the index, so that whatever follows is read
	// from the right place.
	offset += 4;
}

bool class_member_assigning(lua_State* L)
{
	// Upvalue 2 belongs to the closure now running, so this has meaning only when called from
	// within a property's own C function.
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

void class_copy_fixed(char* field, size_t width, const char* text)
{
	// The width must be at least 1, since width - 1 would wrap at 0. A width of 32 keeps up to 31
	// characters and the terminator, which strncpy leaves out when the text is too long.
	strncpy(field, text, width - 1);
	field[width - 1] = '\0';
}

bool class_key_number(const char* key, int& out)
{
	if (key == nullptr) {
		return false;
	}
	char* end = nullptr;
	// strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse a
	// good key. "12abc" gives 12 and "abc" is refused; out is untouched on failure.
	errno = 0;
	const long n = strtol(key, &end, 10);
	if (end == key || errno == ERANGE || n < INT_MIN || n > INT_MAX) {
		return false;
	}
	out = static_cast<int>(n);
	return true;
}

} // namespace api
} // namespace scripting
