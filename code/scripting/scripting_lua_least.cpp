// Least script state until the script framework lands: one Lua state with the standard libraries,
// value references and function calls, and the few handles script AI passes to its functions.

#include "scripting/lua/LuaFunction.h"
#include "scripting/scripting.h"

#include "object/object.h"
#include "parse/sexp.h"
#include "ship/ship.h"

#include <lua.hpp>

namespace luacpp {

struct LuaValue::Reference {
	lua_State* L = nullptr;
	std::weak_ptr<lua_State> owner;
	int ref = LUA_NOREF;

	~Reference()
	{
		// A value outliving its state has nothing left to release.
		if (!owner.expired() && ref != LUA_NOREF) {
			luaL_unref(L, LUA_REGISTRYINDEX, ref);
		}
	}
};

namespace {

ValueType value_type_of(int lua_type_code)
{
	switch (lua_type_code) {
	case LUA_TNIL:
		return ValueType::NIL;
	case LUA_TBOOLEAN:
		return ValueType::BOOLEAN;
	case LUA_TLIGHTUSERDATA:
		return ValueType::LIGHTUSERDATA;
	case LUA_TSTRING:
		return ValueType::STRING;
	case LUA_TNUMBER:
		return ValueType::NUMBER;
	case LUA_TTABLE:
		return ValueType::TABLE;
	case LUA_TFUNCTION:
		return ValueType::FUNCTION;
	case LUA_TUSERDATA:
		return ValueType::USERDATA;
	case LUA_TTHREAD:
		return ValueType::THREAD;
	default:
		return ValueType::NONE;
	}
}

// Pops the top value into a new reference.
LuaValue pop_value(lua_State* L)
{
	LuaValue v = LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

} // namespace

LuaValue LuaValue::fromStack(lua_State* L, int index)
{
	LuaValue v;
	if (L == nullptr || lua_type(L, index) == LUA_TNONE) {
		return v;
	}
	v._type = value_type_of(lua_type(L, index));
	v._ref = std::make_shared<Reference>();
	v._ref->L = L;
	v._ref->owner = Script_system.LuaSessionOwner(L);
	lua_pushvalue(L, index);
	v._ref->ref = luaL_ref(L, LUA_REGISTRYINDEX);
	return v;
}

LuaValue LuaValue::createNil(lua_State* L)
{
	lua_pushnil(L);
	return pop_value(L);
}

LuaValue LuaValue::createValue(lua_State* L, bool value)
{
	lua_pushboolean(L, value ? 1 : 0);
	return pop_value(L);
}

LuaValue LuaValue::createValue(lua_State* L, double value)
{
	lua_pushnumber(L, value);
	return pop_value(L);
}

LuaValue LuaValue::createValue(lua_State* L, const TQX_string& value)
{
	lua_pushlstring(L, value.data(), value.size());
	return pop_value(L);
}

bool LuaValue::isValid() const
{
	return _ref != nullptr && !_ref->owner.expired();
}

lua_State* LuaValue::getLuaState() const
{
	return isValid() ? _ref->L : nullptr;
}

void LuaValue::pushValue(lua_State* L) const
{
	if (!isValid()) {
		lua_pushnil(L);
		return;
	}
	// LUA_REFNIL stands for nil without a registry slot.
	lua_rawgeti(L, LUA_REGISTRYINDEX, _ref->ref);
}

bool LuaValue::getBoolean() const
{
	if (!isValid()) {
		return false;
	}
	pushValue(_ref->L);
	const bool b = lua_toboolean(_ref->L, -1) != 0;
	lua_pop(_ref->L, 1);
	return b;
}

double LuaValue::getNumber() const
{
	if (getValueType() != ValueType::NUMBER) {
		return 0.0;
	}
	pushValue(_ref->L);
	const double d = lua_tonumber(_ref->L, -1);
	lua_pop(_ref->L, 1);
	return d;
}

TQX_string LuaValue::getString() const
{
	const ValueType t = getValueType();
	if (t != ValueType::STRING && t != ValueType::NUMBER) {
		return {};
	}
	pushValue(_ref->L);
	size_t len = 0;
	const char* s = lua_tolstring(_ref->L, -1, &len);
	TQX_string out(s, len);
	lua_pop(_ref->L, 1);
	return out;
}

LuaFunction LuaFunction::fromValue(const LuaValue& value)
{
	LuaFunction f;
	if (value.getValueType() == ValueType::FUNCTION) {
		f._value = value;
	}
	return f;
}

LuaValueList LuaFunction::call(lua_State* L, const LuaValueList& args) const
{
	if (!isValid() || L == nullptr) {
		throw LuaException("Tried to call an unset Lua function");
	}
	const int base = lua_gettop(L);
	_value.pushValue(L);
	for (const auto& arg : args) {
		arg.pushValue(L);
	}
	if (lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, 0) != 0) {
		TQX_string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
		lua_settop(L, base);
		throw LuaException(message);
	}
	LuaValueList results;
	const int top = lua_gettop(L);
	results.reserve(static_cast<size_t>(top - base));
	for (int i = base + 1; i <= top; ++i) {
		results.push_back(LuaValue::fromStack(L, i));
	}
	lua_settop(L, base);
	return results;
}

} // namespace luacpp

// ---- Handles ------------------------------------------------------------------------------------

namespace {

constexpr const char* Ship_meta = "ship";
constexpr const char* Ai_helper_meta = "ai_helper";
constexpr const char* Oswpt_meta = "oswpt";
constexpr const char* Enum_meta = "enumeration";

struct object_ref {
	int objnum;
	int signature;
};

struct enum_ref {
	int index;
};

const object* live_ship(const object_ref* r)
{
	if (r == nullptr || r->objnum < 0 || r->objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	const object* objp = &Objects[r->objnum];
	if (objp->signature != r->signature || objp->type != OBJ_SHIP || objp->instance < 0) {
		return nullptr;
	}
	return objp;
}

void push_object_ref(lua_State* L, const object* objp, const char* meta)
{
	auto* r = static_cast<object_ref*>(lua_newuserdata(L, sizeof(object_ref)));
	r->objnum = objp != nullptr ? OBJ_INDEX(objp) : -1;
	r->signature = objp != nullptr ? objp->signature : -1;
	luaL_getmetatable(L, meta);
	lua_setmetatable(L, -2);
}

int handle_is_valid(lua_State* L)
{
	lua_pushboolean(L, live_ship(static_cast<object_ref*>(lua_touserdata(L, 1))) != nullptr);
	return 1;
}

int ship_index(lua_State* L)
{
	const object* objp = live_ship(static_cast<object_ref*>(luaL_checkudata(L, 1, Ship_meta)));
	const char* key = luaL_checkstring(L, 2);
	if (!strcmp(key, "isValid")) {
		lua_pushcfunction(L, handle_is_valid);
	} else if (!strcmp(key, "Name") && objp != nullptr) {
		lua_pushstring(L, Ships[objp->instance].ship_name);
	} else {
		lua_pushnil(L);
	}
	return 1;
}

int ai_helper_index(lua_State* L)
{
	const object* objp = live_ship(static_cast<object_ref*>(luaL_checkudata(L, 1, Ai_helper_meta)));
	const char* key = luaL_checkstring(L, 2);
	if (!strcmp(key, "isValid")) {
		lua_pushcfunction(L, handle_is_valid);
	} else if (!strcmp(key, "Ship")) {
		push_object_ref(L, objp, Ship_meta);
	} else {
		lua_pushnil(L);
	}
	return 1;
}

int oswpt_is_valid(lua_State* L)
{
	const auto* v = static_cast<object_ship_wing_point_team*>(luaL_checkudata(L, 1, Oswpt_meta));
	lua_pushboolean(L, v->type != oswpt_type::NONE);
	return 1;
}

int oswpt_index(lua_State* L)
{
	const auto* v = static_cast<object_ship_wing_point_team*>(luaL_checkudata(L, 1, Oswpt_meta));
	const char* key = luaL_checkstring(L, 2);
	if (!strcmp(key, "isValid")) {
		lua_pushcfunction(L, oswpt_is_valid);
	} else if (!strcmp(key, "Name")) {
		lua_pushstring(L, v->object_name);
	} else if (!strcmp(key, "Type")) {
		lua_pushinteger(L, static_cast<int>(v->type));
	} else {
		lua_pushnil(L);
	}
	return 1;
}

bool known_enum(int index)
{
	return index >= scripting::LE_LUAAI_ACHIEVABLE && index <= scripting::LE_LUAAI_UNACHIEVABLE;
}

void register_meta(lua_State* L, const char* name, lua_CFunction index)
{
	luaL_newmetatable(L, name);
	if (index != nullptr) {
		lua_pushcfunction(L, index);
		lua_setfield(L, -2, "__index");
	}
	lua_pop(L, 1);
}

void push_enum(lua_State* L, int index)
{
	auto* e = static_cast<enum_ref*>(lua_newuserdata(L, sizeof(enum_ref)));
	e->index = index;
	luaL_getmetatable(L, Enum_meta);
	lua_setmetatable(L, -2);
}

void open_handles(lua_State* L)
{
	register_meta(L, Ship_meta, ship_index);
	register_meta(L, Ai_helper_meta, ai_helper_index);
	register_meta(L, Oswpt_meta, oswpt_index);
	register_meta(L, Enum_meta, nullptr);
	const std::pair<const char*, int> constants[] = {
		{"LUAAI_ACHIEVABLE", scripting::LE_LUAAI_ACHIEVABLE},
		{"LUAAI_NOT_YET_ACHIEVABLE", scripting::LE_LUAAI_NOT_YET_ACHIEVABLE},
		{"LUAAI_UNACHIEVABLE", scripting::LE_LUAAI_UNACHIEVABLE},
	};
	for (const auto& [name, index] : constants) {
		push_enum(L, index);
		lua_setglobal(L, name);
	}
}

} // namespace

lua_State* script_state::GetLuaSession()
{
	if (m_lua == nullptr) {
		lua_State* L = luaL_newstate();
		if (L == nullptr) {
			return nullptr;
		}
		luaL_openlibs(L);
		open_handles(L);
		m_lua.reset(L, lua_close);
	}
	return m_lua.get();
}

std::weak_ptr<lua_State> script_state::LuaSessionOwner(const lua_State* L) const
{
	if (m_lua != nullptr && m_lua.get() == L) {
		return m_lua;
	}
	return {};
}

namespace scripting {

luacpp::LuaValue ship_handle_value(lua_State* L, const object* objp)
{
	push_object_ref(L, objp, Ship_meta);
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

luacpp::LuaValue ai_helper_handle_value(lua_State* L, const object* objp)
{
	push_object_ref(L, objp, Ai_helper_meta);
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

luacpp::LuaValue oswpt_value(lua_State* L, const object_ship_wing_point_team& oswpt)
{
	void* mem = lua_newuserdata(L, sizeof(object_ship_wing_point_team));
	new (mem) object_ship_wing_point_team(oswpt);
	luaL_getmetatable(L, Oswpt_meta);
	lua_setmetatable(L, -2);
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

bool enum_handle_value(const luacpp::LuaValue& value, int* index, bool* valid)
{
	lua_State* L = value.getLuaState();
	if (L == nullptr || value.getValueType() != luacpp::ValueType::USERDATA) {
		return false;
	}
	value.pushValue(L);
	const auto* e = static_cast<const enum_ref*>(lua_touserdata(L, -1));
	bool is_enum = false;
	if (lua_getmetatable(L, -1) != 0) {
		luaL_getmetatable(L, Enum_meta);
		is_enum = lua_rawequal(L, -1, -2) != 0;
		lua_pop(L, 2);
	}
	lua_pop(L, 1);
	if (!is_enum) {
		return false;
	}
	*index = e->index;
	*valid = known_enum(e->index);
	return true;
}

} // namespace scripting
