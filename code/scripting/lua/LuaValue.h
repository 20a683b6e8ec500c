#pragma once

// Native handles on Lua values: each keeps its value alive through a registry reference that is
// released with the last copy, or dropped unreleased once the state itself is gone.

#include "globalincs/pstypes.h"

#include <memory>
#include <stdexcept>

struct lua_State;

namespace luacpp {

enum class ValueType { NONE, NIL, BOOLEAN, LIGHTUSERDATA, STRING, NUMBER, TABLE, FUNCTION, USERDATA, THREAD };

// Raised when a call into the script state fails; what() carries the script's message.
class LuaException : public std::runtime_error {
  public:
	explicit LuaException(const TQX_string& message) : std::runtime_error(message) {}
};

class LuaValue {
  public:
	// An invalid value, of type NONE.
	LuaValue() = default;

	static LuaValue createNil(lua_State* L);
	static LuaValue createValue(lua_State* L, bool value);
	static LuaValue createValue(lua_State* L, double value);
	static LuaValue createValue(lua_State* L, const TQX_string& value);
	// Takes the value at a stack index; the stack is left as it was.
	static LuaValue fromStack(lua_State* L, int index);

	bool isValid() const;
	ValueType getValueType() const { return isValid() ? _type : ValueType::NONE; }
	lua_State* getLuaState() const;

	// Lua's truth of the value: false only for nil and false.
	bool getBoolean() const;
	double getNumber() const;
	TQX_string getString() const;

	// Pushes the value, or nil when it is invalid.
	void pushValue(lua_State* L) const;

  private:
	struct Reference;
	std::shared_ptr<Reference> _ref;
	ValueType _type = ValueType::NONE;
};

using LuaValueList = TQX_vector<LuaValue>;

} // namespace luacpp
