/*
 * Turns a Lua value into a type byte plus JSON text, and turns such bytes back into a Lua value.
 * Writing recurses between value_to_json and table_to_json to build a jansson tree, which
 * serialize then dumps; reading parses the text and lets json_to_lua rebuild the value on the Lua
 * stack. The helpers report failure by throwing and may leave values on that stack, so serialize
 * and deserializePlainJson record its top first and restore it on success and failure alike.
 */
#include "scripting/util/LuaValueSerializer.h"

#include "libs/jansson.h"

#include <lua.hpp>

#include <cmath>
#include <stdexcept>

namespace scripting {
namespace util {

namespace {

// The JSON of the value at index; path holds the tables being written, so a table that holds
// itself is refused instead of followed forever.
json_t* value_to_json(lua_State* L, int index, int depth, TQX_vector<const void*>& path);

// Each level of recursion keeps values on the Lua stack, and Lua does not grow it by itself for C
// code. A refusal from lua_checkstack therefore surfaces as a nesting error.
void need_stack(lua_State* L, int n)
{
	if (!lua_checkstack(L, n)) {
		throw std::runtime_error("Value is nested too deeply!");
	}
}

// jansson signals a rejected value with a null pointer; this turns it into an exception. Otherwise
// the same reference passes through, still owned by the caller.
json_t* checked(json_t* json, const char* why)
{
	if (json == nullptr) {
		throw std::runtime_error(why);
	}
	return json;
}

// Returns a new reference that the caller owns. The index must be absolute, as lua_gettop gives
// it, because the pushes below would shift a negative one.
json_t* table_to_json(lua_State* L, int index, int depth, TQX_vector<const void*>& path)
{
	if (depth >= LuaValueMaxNesting) {
		throw std::runtime_error("Value is nested deeper than 2048 levels!");
	}
	const void* self = lua_topointer(L, index);
	// Only the enclosing tables are on the path, so a table reached twice through different
	// members is written twice, while one that contains itself is refused.
	for (const void* p : path) {
		if (p == self) {
			throw std::runtime_error("Table contains itself!");
		}
	}
	need_stack(L, 4);
	path.push_back(self);

	// Element 1 decides the form; it is an ordinary read, so __index takes part.
	lua_pushinteger(L, 1);
	lua_gettable(L, index);
	// {10, 20} becomes an array; {x = 1} and the empty table become objects. With an array, only
	// positions 1 to lua_objlen are written; with an object, only string keys.
	const bool is_array = !lua_isnil(L, -1);
	lua_pop(L, 1);

	json_ptr out;
	if (is_array) {
		out.reset(json_array());
		const size_t n = lua_objlen(L, index);
		for (size_t i = 1; i <= n; ++i) {
			lua_pushinteger(L, static_cast<lua_Integer>(i));
			lua_gettable(L, index);
			json_t* element = value_to_json(L, lua_gettop(L), depth + 1, path);
			lua_pop(L, 1);
			json_array_append_new(out.get(), element);
		}
	} else {
		out.reset(json_object());
		lua_pushnil(L);
		while (lua_next(L, index) != 0) {
			// The type is tested first because lua_tostring converts a number key in place, which
			// would confuse the next lua_next call.
			if (lua_type(L, -2) == LUA_TSTRING) {
				json_t* member = value_to_json(L, lua_gettop(L), depth + 1, path);
				// The name ends at its first zero byte.
				if (json_object_set_new(out.get(), lua_tostring(L, -2), member) != 0) {
					lua_pop(L, 2);
					throw std::runtime_error("Table key is not valid UTF-8!");
				}
			}
			// Drops the value but keeps the key, from which lua_next continues.
			lua_pop(L, 1);
		}
	}
	path.pop_back();
	return out.release();
}

json_t* value_to_json(lua_State* L, int index, int depth, TQX_vector<const void*>& path)
{
	switch (lua_type(L, index)) {
	case LUA_TNIL:
		return json_null();
	case LUA_TBOOLEAN:
		return json_boolean(lua_toboolean(L, index));
	case LUA_TNUMBER: {
		const double d = lua_tonumber(L, index);
		if (!std::isfinite(d)) {
			throw std::runtime_error("Number is not finite!");
		}
		// Numbers are written as reals, so 1 appears as 1.0 in the text.
		return checked(json_real(d), "Number is not finite!");
	}
	case LUA_TSTRING: {
		size_t len = 0;
		// The explicit length keeps zero bytes inside the string, which a plain C string would cut
		// short.
		const char* s = lua_tolstring(L, index, &len);
		return checked(json_stringn(s, len), "String is not valid UTF-8!");
	}
	case LUA_TTABLE:
		return table_to_json(L, index, depth, path);
	default:
		throw std::runtime_error("Unsupported value type!");
	}
}

// Leaves exactly one new value on the stack when it returns. The three slots asked for below cover
// a table, a key and a member.
void json_to_lua(lua_State* L, const json_t* json, int depth)
{
	if (depth >= LuaValueMaxNesting) {
		throw std::runtime_error("Value is nested deeper than 2048 levels!");
	}
	need_stack(L, 3);
	switch (json_typeof(json)) {
	case JSON_OBJECT: {
		lua_newtable(L);
		const char* key;
		json_t* member;
		json_object_foreach(const_cast<json_t*>(json), key, member)
		{
			if (json_is_null(member)) {
				continue;
			}
			lua_pushstring(L, key);
			json_to_lua(L, member, depth + 1);
			lua_rawset(L, -3);
		}
		return;
	}
	case JSON_ARRAY: {
		lua_newtable(L);
		for (size_t i = 0; i < json_array_size(json); ++i) {
			const json_t* element = json_array_get(json, i);
			// A null leaves a hole; later elements keep their positions.
			if (json_is_null(element)) {
				continue;
			}
			json_to_lua(L, element, depth + 1);
			// JSON positions start at 0 and Lua's at 1: [10, null, 30] gives t[1] = 10 and t[3] =
			// 30.
			lua_rawseti(L, -2, static_cast<int>(i + 1));
		}
		return;
	}
	case JSON_STRING:
		lua_pushlstring(L, json_string_value(json), json_string_length(json));
		return;
	case JSON_INTEGER:
		lua_pushnumber(L, static_cast<lua_Number>(json_integer_value(json)));
		return;
	case JSON_REAL:
		lua_pushnumber(L, json_real_value(json));
		return;
	case JSON_TRUE:
		lua_pushboolean(L, 1);
		return;
	case JSON_FALSE:
		lua_pushboolean(L, 0);
		return;
	// Reached only for a null at the top level, since both container cases skip nulls.
	case JSON_NULL:
	default:
		lua_pushnil(L);
		return;
	}
}

} // namespace

LuaValueSerializer::LuaValueSerializer(luacpp::LuaValue value) : m_value(std::move(value)) {}

TQX_vector<unsigned char> LuaValueSerializer::serialize() const
{
	lua_State* L = m_value.getLuaState();
	if (L == nullptr || m_value.getValueType() == luacpp::ValueType::NONE) {
		throw std::runtime_error("Unsupported value type!");
	}
	const int top = lua_gettop(L);
	json_ptr json;
	try {
		need_stack(L, 2);
		m_value.pushValue(L);
		TQX_vector<const void*> path;
		json.reset(value_to_json(L, lua_gettop(L), 0, path));
	} catch (...) {
		lua_settop(L, top);
		throw;
	}
	lua_settop(L, top);

	// JSON_ENCODE_ANY permits a bare scalar as the whole text. Valid JSON has at least one
	// character, so an empty result means failure. The value true ends up as five bytes: the type
	// byte and four letters.
	const TQX_string text = json_dump_string(json.get(), JSON_COMPACT | JSON_ENCODE_ANY);
	if (text.empty()) {
		throw std::runtime_error("Failed to write the JSON text!");
	}
	TQX_vector<unsigned char> out;
	out.reserve(text.size() + 1);
	out.push_back(static_cast<unsigned char>(SerializationType::PlainJson));
	out.insert(out.end(), text.begin(), text.end());
	return out;
}

LuaValueDeserializer::LuaValueDeserializer(lua_State* L) : m_L(L) {}

luacpp::LuaValue LuaValueDeserializer::deserialize(const TQX_vector<unsigned char>& serialized) const
{
	if (serialized.empty()) {
		throw std::runtime_error("Not enough data");
	}
	if (serialized[0] != static_cast<unsigned char>(SerializationType::PlainJson)) {
		throw std::runtime_error("Unknown serialization type.");
	}
	// With only the type byte present the size is 0, and the parser rejects the empty text.
	return deserializePlainJson(reinterpret_cast<const char*>(serialized.data() + 1), serialized.size() - 1);
}

luacpp::LuaValue LuaValueDeserializer::deserializePlainJson(const char* json, size_t size) const
{
	json_error_t error;
	// JSON_DECODE_ANY matches the bare scalars the writer allows, and JSON_ALLOW_NUL admits
	// strings holding zero bytes.
	json_ptr parsed(json_loadb(json, size, JSON_DECODE_ANY | JSON_DECODE_INT_AS_REAL | JSON_ALLOW_NUL, &error));
	if (!parsed) {
		throw json_exception(error);
	}
	const int top = lua_gettop(m_L);
	try {
		json_to_lua(m_L, parsed.get(), 0);
	} catch (...) {
		lua_settop(m_L, top);
		throw;
	}
	// The value must be taken before the next line removes its stack slot.
	luacpp::LuaValue value = luacpp::LuaValue::fromStack(m_L, -1);
	lua_settop(m_L, top);
	return value;
}

} // namespace util
} // namespace scripting
