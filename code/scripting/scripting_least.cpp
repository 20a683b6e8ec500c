// Least parts of the scripting state until their pieces land: the script values of the engine
// handles the mission language and script AI pass to scripts.

#include "scripting/scripting.h"

#include "cfile/cfile.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"

#include <lua.hpp>

// ---- Script values of engine handles ------------------------------------------------------------

namespace {

constexpr const char* Handle_meta = "handle";

// A handle of one of the library kinds that have no handle type of their own yet: an index into
// its table, or a world object (objnum >= 0) checked by signature.
struct generic_ref {
	char kind[16];
	int index;
	int objnum;
	int signature;
	char name[NAME_LENGTH];
};

bool generic_valid(const generic_ref* r)
{
	if (r == nullptr || r->index < 0) {
		return false;
	}
	if (r->objnum < 0) {
		return true;
	}
	if (r->objnum >= MAX_OBJECTS) {
		return false;
	}
	const object& objp = Objects[r->objnum];
	return objp.signature == r->signature && objp.type != OBJ_NONE;
}

int generic_is_valid(lua_State* L)
{
	lua_pushboolean(L, generic_valid(static_cast<generic_ref*>(luaL_checkudata(L, 1, Handle_meta))));
	return 1;
}

int generic_index(lua_State* L)
{
	const auto* r = static_cast<generic_ref*>(luaL_checkudata(L, 1, Handle_meta));
	const char* key = luaL_checkstring(L, 2);
	if (!strcmp(key, "isValid")) {
		lua_pushcfunction(L, generic_is_valid);
	} else if (!strcmp(key, "Kind")) {
		lua_pushstring(L, r->kind);
	} else if (!strcmp(key, "Index")) {
		lua_pushinteger(L, r->index);
	} else if (!strcmp(key, "Name")) {
		lua_pushstring(L, r->name);
	} else {
		lua_pushnil(L);
	}
	return 1;
}

generic_ref* push_generic(lua_State* L, const char* kind, const char* name)
{
	auto* r = static_cast<generic_ref*>(lua_newuserdata(L, sizeof(generic_ref)));
	// Names come from missions and tables: cut, never overflow.
	snprintf(r->kind, sizeof(r->kind), "%s", kind);
	snprintf(r->name, sizeof(r->name), "%s", name != nullptr ? name : "");
	r->index = -1;
	r->objnum = -1;
	r->signature = 0;
	luaL_getmetatable(L, Handle_meta);
	lua_setmetatable(L, -2);
	return r;
}

luacpp::LuaValue take_top(lua_State* L)
{
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

// Native bodies may raise Lua errors (luaL_checkudata) and call engine code that throws.
template <lua_CFunction F>
int guarded(lua_State* L)
{
	return scripting::ade_call_guarded(L, F);
}

} // namespace

namespace scripting {
namespace api {

void open_least_globals(lua_State* L)
{
	luaL_newmetatable(L, Handle_meta);
	lua_pushcfunction(L, guarded<generic_index>);
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);
}

} // namespace api

luacpp::LuaValue index_handle_value(lua_State* L, const char* kind, int index, const TQX_string& name)
{
	generic_ref* r = push_generic(L, kind, name.c_str());
	r->index = index < 0 ? -1 : index;
	return take_top(L);
}

bool enum_handle_value(const luacpp::LuaValue& value, int* index, bool* valid)
{
	lua_State* L = value.getLuaState();
	if (L == nullptr || value.getValueType() != luacpp::ValueType::USERDATA) {
		return false;
	}
	value.pushValue(L);
	const bool is_enum = luacpp::convert::ade_odata_is_userdata_type(L, -1, api::l_Enum);
	if (!is_enum) {
		lua_pop(L, 1);
		return false;
	}
	const auto* e = static_cast<const api::enum_h*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	*index = e->index;
	*valid = e->isValid() && e->index != api::ENUM_COMBINATION;
	return true;
}

} // namespace scripting
