#pragma once

#include "scripting/lua/LuaValue.h"

namespace luacpp {

// A Lua table held by reference.
class LuaTable : public LuaValue {
  public:
	LuaTable() = default;
	static LuaTable create(lua_State* L);

	void addValue(int key, const LuaValue& value);
	void addValue(const TQX_string& key, const LuaValue& value);

  private:
	explicit LuaTable(LuaValue value) : LuaValue(std::move(value)) {}
};

} // namespace luacpp
