#pragma once

// Native handles on Lua values: each keeps its value alive through a shared registry reference.

#include "globalincs/pstypes.h"
#include "scripting/lua/LuaConvert.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"

struct lua_State;

namespace luacpp {

enum class ValueType { NONE, NIL, BOOLEAN, LIGHTUSERDATA, STRING, NUMBER, TABLE, FUNCTION, USERDATA, THREAD };

class LuaValue {
  public:
	// An invalid value, of type NONE.
	LuaValue() = default;
	explicit LuaValue(lua_State* L) : _luaState(L) {}
	virtual ~LuaValue() = default;
	LuaValue(const LuaValue&) = default;
	LuaValue(LuaValue&&) noexcept = default;
	LuaValue& operator=(const LuaValue&) = default;
	LuaValue& operator=(LuaValue&&) noexcept = default;

	static LuaValue createNil(lua_State* L);
	template <typename T>
	static LuaValue createValue(lua_State* L, T&& value)
	{
		LuaValue out(L);
		convert::pushValue(L, std::forward<T>(value));
		out.setReference(LuaReference::create(L, -1));
		lua_pop_one(L);
		return out;
	}
	// Takes the value at a stack position; the stack is left as it was.
	static LuaValue fromStack(lua_State* L, int index);

	virtual void setReference(const LuaReferencePtr& ref);
	virtual LuaReferencePtr getReference() const { return _reference; }
	virtual ValueType getValueType() const
	{
		if (!isValid()) {
			return ValueType::NONE;
		}
		return _luaType != ValueType::NONE ? _luaType : readValueType();
	}
	bool is(ValueType type) const { return getValueType() == type; }

	bool isValid() const { return _reference != nullptr && _reference->isValid(); }
	lua_State* getLuaState() const { return _luaState; }

	// Pushes the value; false (nothing pushed) when it is invalid.
	bool pushValue(lua_State* L, bool manualStackAllocation = false) const;

	// Reads the value into target through the conversions; throws LuaException when it does not
	// convert.
	template <typename T>
	void getValue(T&& target) const
	{
		if (!isValid()) {
			throw LuaException("Tried to read an invalid Lua value");
		}
		_reference->pushValue(_luaState);
		if (!convert::popValue(_luaState, target, -1, true)) {
			lua_pop_one(_luaState);
			throw LuaException("Failed to get lua value!");
		}
	}
	template <typename T>
	T getValue() const
	{
		T target{};
		getValue(target);
		return target;
	}

	// Conveniences over getValue: Lua's truth of the value, and its number or text (0 and empty
	// for other kinds).
	bool getBoolean() const;
	double getNumber() const;
	TQX_string getString() const;

	bool operator==(const LuaValue& other) const;

  protected:
	// A table walk binds its element slots without the push that finds the kind.
	friend class LuaTableIterator;

	static void lua_pop_one(lua_State* L);
	static ValueType kindAt(lua_State* L, int index);
	ValueType readValueType() const;

	lua_State* _luaState = nullptr;
	LuaReferencePtr _reference;
	// NONE on a valid value until its kind is first asked for: a table walk binds its elements
	// without reading their kinds.
	mutable ValueType _luaType = ValueType::NONE;
};

using LuaValueList = TQX_vector<LuaValue>;

const char* getValueName(ValueType type);

namespace convert {
void pushValue(lua_State* L, const LuaValue& value);
bool popValue(lua_State* L, LuaValue& target, int stackposition = -1, bool remove = true);
} // namespace convert

} // namespace luacpp
