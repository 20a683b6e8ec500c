#pragma once

// Lua values as bytes that later engine versions read back: one type byte, then compact JSON.
// Nil, booleans, numbers, strings and tables of these; anything else fails.

#include "scripting/lua/LuaValue.h"

struct lua_State;

namespace scripting {
namespace util {

enum class SerializationType : unsigned char { PlainJson = 0 };

// Deeper values are refused by the writer and the reader alike (the JSON reader's own bound).
constexpr int LuaValueMaxNesting = 2048;

class LuaValueSerializer {
  public:
	explicit LuaValueSerializer(luacpp::LuaValue value);
	// Throws std::runtime_error (or a wrapper's exception) when the value has no serialised form.
	TQX_vector<unsigned char> serialize() const;

  private:
	luacpp::LuaValue m_value;
};

class LuaValueDeserializer {
  public:
	explicit LuaValueDeserializer(lua_State* L);
	// Throws std::runtime_error ("Not enough data", "Unknown serialization type.") or
	// json_exception for text that does not parse.
	luacpp::LuaValue deserialize(const TQX_vector<unsigned char>& serialized) const;

  private:
	luacpp::LuaValue deserializePlainJson(const char* json, size_t size) const;

	lua_State* m_L;
};

} // namespace util
} // namespace scripting
