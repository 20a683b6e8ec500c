#include "scripting/lua/LuaValue.h"

#include <lua.hpp>

namespace luacpp {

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
} // namespace

const char* getValueName(ValueType type)
{
	static const char* const names[] = {"none",   "nil",   "boolean",  "light userdata", "string",
	                                    "number", "table", "function", "userdata",       "thread"};
	return names[static_cast<int>(type)];
}

void LuaValue::lua_pop_one(lua_State* L)
{
	lua_pop(L, 1);
}

LuaValue LuaValue::createNil(lua_State* L)
{
	LuaValue out(L);
	lua_pushnil(L);
	out.setReference(LuaReference::create(L, -1));
	lua_pop(L, 1);
	return out;
}

LuaValue LuaValue::fromStack(lua_State* L, int index)
{
	LuaValue out(L);
	if (L == nullptr || !convert::internal::isValidIndex(L, index)) {
		return out;
	}
	out.setReference(LuaReference::create(L, index));
	return out;
}

void LuaValue::setReference(const LuaReferencePtr& ref)
{
	_reference = ref;
	if (ref == nullptr) {
		_luaType = ValueType::NONE;
		return;
	}
	_luaState = ref->getState();
	if (ref->isValid()) {
		ref->pushValue(_luaState);
		_luaType = value_type_of(lua_type(_luaState, -1));
		lua_pop(_luaState, 1);
	} else {
		_luaType = ValueType::NONE;
	}
}

bool LuaValue::pushValue(lua_State* L, bool manualStackAllocation) const
{
	if (!isValid()) {
		return false;
	}
	_reference->pushValue(L, manualStackAllocation);
	return true;
}

bool LuaValue::getBoolean() const
{
	if (!isValid()) {
		return false;
	}
	_reference->pushValue(_luaState);
	const bool b = lua_toboolean(_luaState, -1) != 0;
	lua_pop(_luaState, 1);
	return b;
}

double LuaValue::getNumber() const
{
	double d = 0.0;
	if (getValueType() == ValueType::NUMBER) {
		getValue(d);
	}
	return d;
}

TQX_string LuaValue::getString() const
{
	TQX_string s;
	const ValueType t = getValueType();
	if (t == ValueType::STRING || t == ValueType::NUMBER) {
		getValue(s);
	}
	return s;
}

bool LuaValue::operator==(const LuaValue& other) const
{
	if (!isValid() || !other.isValid() || _luaState != other._luaState) {
		return false;
	}
	_reference->pushValue(_luaState);
	other._reference->pushValue(_luaState);
	const bool eq = lua_equal(_luaState, -1, -2) != 0;
	lua_pop(_luaState, 2);
	return eq;
}

namespace convert {

void pushValue(lua_State* L, const LuaValue& value)
{
	value.pushValue(L);
}

bool popValue(lua_State* L, LuaValue& target, int stackposition, bool remove)
{
	if (!internal::isValidIndex(L, stackposition)) {
		return false;
	}
	target.setReference(LuaReference::create(L, stackposition));
	if (remove) {
		lua_remove(L, stackposition);
	}
	return true;
}

} // namespace convert

} // namespace luacpp
