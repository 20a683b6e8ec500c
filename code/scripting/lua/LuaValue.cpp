/*
 * Moves values between the Lua stack and native handles. A handle takes its value by making a
 * reference from a stack slot; the getters push the referenced value, convert it and pop it,
 * leaving the stack balanced. A reference with a non-zero stackIndex still has its value on the
 * stack, so its kind and number are read in place. The kind is cached in the handle and filled in
 * late when it was not known at binding.
 */
#include "scripting/lua/LuaValue.h"

#include "scripting/lua/LuaUtil.h"

#include <lua.hpp>

namespace luacpp {

// valueTypeOf indexes its table with the code plus one, so a different numbering would yield wrong
// kinds without any error at run time.
static_assert(LUA_TNONE == -1 && LUA_TNIL == 0 && LUA_TBOOLEAN == 1 && LUA_TLIGHTUSERDATA == 2 && LUA_TNUMBER == 3 &&
                  LUA_TSTRING == 4 && LUA_TTABLE == 5 && LUA_TFUNCTION == 6 && LUA_TUSERDATA == 7 && LUA_TTHREAD == 8,
              "util::valueTypeOf follows Lua's type codes");

const char* getValueName(ValueType type)
{
	// Ordered as ValueType, not as Lua's codes: a number has Lua code 3 but ValueType position 5,
	// which is "number" here.
	static const char* const names[] = {"none",   "nil",   "boolean",  "light userdata", "string",
	                                    "number", "table", "function", "userdata",       "thread"};
	return names[static_cast<int>(type)];
}

void LuaValue::lua_pop_one(lua_State* L)
{
	lua_pop(L, 1);
}

ValueType LuaValue::kindAt(lua_State* L, int index)
{
	return util::valueTypeOf(lua_type(L, index));
}

ValueType LuaValue::readValueType() const
{
	const int index = _reference->stackIndex();
	if (index != 0) {
		_luaType = kindAt(_luaState, index);
		return _luaType;
	}
	_reference->pushValue(_luaState);
	_luaType = kindAt(_luaState, -1);
	lua_pop(_luaState, 1);
	return _luaType;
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
	// The result then has no reference: it is invalid and of type NONE, though it still remembers
	// L.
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
		_luaType = kindAt(_luaState, -1);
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
	// Lua's truth rule applies, so the number 0 and an empty string both give true.
	_reference->pushValue(_luaState);
	const bool b = lua_toboolean(_luaState, -1) != 0;
	lua_pop(_luaState, 1);
	return b;
}

double LuaValue::getNumber() const
{
	// A table walk's element is read where it stands, without a push.
	const int index = _reference != nullptr ? _reference->stackIndex() : 0;
	if (index != 0) {
		if (_luaType == ValueType::NONE) {
			_luaType = util::valueTypeOf(lua_type(_luaState, index));
		}
		// The kind is checked first because lua_tonumber would also convert text: the string "12"
		// gives 0.0 here, not 12.
		return _luaType == ValueType::NUMBER ? lua_tonumber(_luaState, index) : 0.0;
	}
	if (getValueType() != ValueType::NUMBER) {
		return 0.0;
	}
	_reference->pushValue(_luaState);
	const double d = lua_tonumber(_luaState, -1);
	lua_pop(_luaState, 1);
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
	// An invalid value equals nothing, not even itself, and handles with different lua_State
	// pointers are unequal without a look at their values.
	if (!isValid() || !other.isValid() || _luaState != other._luaState) {
		return false;
	}
	_reference->pushValue(_luaState);
	other._reference->pushValue(_luaState);
	// lua_equal may run an __eq metamethod, so this can execute script code.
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
	// The reference must exist before the slot is removed, or nothing might keep the value from
	// being collected.
	target.setReference(LuaReference::create(L, stackposition));
	if (remove) {
		lua_remove(L, stackposition);
	}
	return true;
}

} // namespace convert

} // namespace luacpp
