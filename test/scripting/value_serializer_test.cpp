// Lua values to bytes and back: the written form byte for byte, what reads back, and what fails.

#include <gtest/gtest.h>

#include "osapi/dialogs.h"
#include "scripting/scripting.h"
#include "scripting/util/LuaValueSerializer.h"

#include <lua.hpp>

#include <random>

namespace {

using scripting::util::LuaValueDeserializer;
using scripting::util::LuaValueSerializer;

// Starts each test with a new Lua session and collects script errors in lua_errors. The helpers
// restore the Lua stack to the height they found, which lets tests check for an empty stack after
// the serializer has run.
class ValueSerializerTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Script_system.Clear();
		L = Script_system.GetLuaSession();
		os::dialogs::set_lua_error_recorder(&lua_errors);
	}
	void TearDown() override
	{
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
	}

	luacpp::LuaValue eval(const std::string& expr)
	{
		const int top = lua_gettop(L);
		EXPECT_EQ(luaL_loadstring(L, ("return " + expr).c_str()), 0) << expr;
		EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0) << expr;
		// The value is captured before the stack is cut back, since lua_settop drops the result of
		// the call.
		luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
		lua_settop(L, top);
		return v;
	}

	static TQX_vector<unsigned char> bytes(const std::string& json)
	{
		// The written form starts with a type byte of 0, followed by the JSON text: bytes("42") is
		// 0, '4', '2'.
		TQX_vector<unsigned char> out{0};
		out.insert(out.end(), json.begin(), json.end());
		return out;
	}

	// Calls the Lua function f(original, readback) and gives its boolean answer.
	bool lua_check(const char* f, const luacpp::LuaValue& a, const luacpp::LuaValue& b)
	{
		const int top = lua_gettop(L);
		luaL_loadstring(L, f);
		// The chunk in f returns a function. This first call leaves that function on the stack,
		// and the second call runs it with the two values as arguments.
		lua_pcall(L, 0, 1, 0);
		a.pushValue(L);
		b.pushValue(L);
		EXPECT_EQ(lua_pcall(L, 2, 1, 0), 0) << lua_tostring(L, -1);
		const bool ok = lua_toboolean(L, -1) != 0;
		lua_settop(L, top);
		return ok;
	}

	lua_State* L = nullptr;
	std::vector<std::string> lua_errors;
};

// Two passes over the keys are needed: the first goes through a only, so an extra key in b, as
// with {} against {k = 1}, is found by the second. There is no guard against loops, so it must not
// be given a table that contains itself.
const char* Deep_equal = "local function eq(a, b)\n"
                         "  if type(a) ~= type(b) then return false end\n"
                         "  if type(a) ~= 'table' then return a == b end\n"
                         "  for k, v in pairs(a) do if not eq(v, b[k]) then return false end end\n"
                         "  for k, v in pairs(b) do if a[k] == nil then return false end end\n"
                         "  return true\n"
                         "end\n"
                         "return eq";

TEST_F(ValueSerializerTest, WritesTypeByteAndCompactJsonThatReadsBack)
{
	struct row {
		const char* lua;
		const char* json;
		const char* readback; // what reads back, when not the same value
	};
	// A table with a value at index 1 is written as an array, and its named keys are lost. Others
	// become objects that keep only string keys, so {[2] = 'b'} gives {}. A hole inside an array
	// is written as null, which keeps 3 at index 3, and a key with a zero byte is cut there.
	const row rows[] = {
		{"nil", "null", nullptr},
		{"true", "true", nullptr},
		{"false", "false", nullptr},
		{"3", "3.0", nullptr},
		{"0.1", "0.10000000000000001", nullptr},
		{"1e20", "1e20", nullptr},
		{"-2.5", "-2.5", nullptr},
		{"'a \"q\" / \\\\ \\n'", "\"a \\\"q\\\" / \\\\ \\n\"", nullptr},
		{"'z\\0z'", "\"z\\u0000z\"", nullptr},
		{"{}", "{}", nullptr},
		{"{10, 20, 30}", "[10.0,20.0,30.0]", nullptr},
		{"{x = 'y'}", "{\"x\":\"y\"}", nullptr},
		{"{{1}, {a = {true}}}", "[[1.0],{\"a\":[true]}]", nullptr},
		{"{1, 2, k = 'lost'}", "[1.0,2.0]", "{1, 2}"},
		{"{[2] = 'b'}", "{}", "{}"},
		{"{1, nil, 3}", "[1.0,null,3.0]", "{1, nil, 3}"},
		{"{[true] = 1, s = 2}", "{\"s\":2.0}", "{s = 2}"},
		{"{['k\\0cut'] = 1}", "{\"k\":1.0}", "{k = 1}"},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.lua);
		const luacpp::LuaValue value = eval(r.lua);
		const auto written = LuaValueSerializer(value).serialize();
		EXPECT_EQ(written, bytes(r.json)) << std::string(written.begin() + 1, written.end());
		const luacpp::LuaValue back = LuaValueDeserializer(L).deserialize(written);
		EXPECT_TRUE(lua_check(Deep_equal, r.readback != nullptr ? eval(r.readback) : value, back));
	}
	// Neither direction may leave anything on the Lua stack.
	EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ValueSerializerTest, ReadsJsonFromElsewhere)
{
	struct row {
		TQX_vector<unsigned char> in;
		const char* expected;
	};
	// Forms the writer does not produce: a whole number without a fraction, extra white space, and
	// a repeated key, where the last one wins. A null member vanishes because a Lua table cannot
	// hold nil, while leading nulls in an array still push 'c' to index 3.
	const row rows[] = {
		{bytes("42"), "42"},
		{bytes("  [1, 2 ]  "), "{1, 2}"},
		{bytes("{\"a\":null,\"b\":1}"), "{b = 1}"},
		{bytes("{\"a\":1,\"a\":2}"), "{a = 2}"},
		{bytes("[null,null,\"c\"]"), "{nil, nil, 'c'}"},
	};
	for (const auto& r : rows) {
		const luacpp::LuaValue back = LuaValueDeserializer(L).deserialize(r.in);
		EXPECT_TRUE(lua_check(Deep_equal, eval(r.expected), back)) << r.expected;
	}
	// Gives the exception text, or an empty string if nothing was thrown, so comparing with ""
	// asks whether the read failed at all.
	const auto fails = [&](const TQX_vector<unsigned char>& in) -> std::string {
		try {
			LuaValueDeserializer(L).deserialize(in);
		} catch (const std::exception& e) {
			return e.what();
		}
		return "";
	};
	EXPECT_EQ(fails({}), "Not enough data");
	EXPECT_EQ(fails({1, '1'}), "Unknown serialization type.");
	// A valid type byte with no JSON after it.
	EXPECT_NE(fails({0}), "");
	EXPECT_NE(fails(bytes("[1,")), "");
	EXPECT_NE(fails(bytes("1 x")), "") << "only white space may follow the value";
	// The brackets balance, so it is the depth of 3000 that makes this fail, not the syntax.
	EXPECT_NE(fails(bytes(std::string(3000, '[') + std::string(3000, ']'))), "");
	// Failed reads must clean up after themselves too, including values pushed before the error
	// was met.
	EXPECT_EQ(lua_gettop(L), 0);
}

// Once a fault: a table holding itself, or nested deeper than the stack, crashed the writer.
TEST_F(ValueSerializerTest, ValuesWithoutAFormFailThroughTheScriptErrorReport)
{
	// loop holds itself in slot 2, deep is a chain of 3000 tables against a limit of 2048, and dag
	// holds one table twice without any loop.
	Script_system.EvalString("loop = {1}; loop[2] = loop\n"
	                         "deep = {}; local t = deep; for i = 1, 3000 do t[1] = {}; t = t[1] end\n"
	                         "shared = {}; dag = {shared, shared}\n");
	struct row {
		const char* lua;
		const char* message;
	};
	const row rows[] = {
		{"loop", "Failed to serialize value: Table contains itself!"},
		{"deep", "Failed to serialize value: Value is nested deeper than 2048 levels!"},
		{"{1, function() end}", "Failed to serialize value: Unsupported value type!"},
		{"{v = ba.createVector(1, 2, 3)}", "Failed to serialize value: Unsupported value type!"},
		{"0/0", "Failed to serialize value: Number is not finite!"},
		{"{'ok', '\\255'}", "Failed to serialize value: String is not valid UTF-8!"},
	};
	for (const auto& r : rows) {
		// Cleared for each row so that the count of one below belongs to this value alone.
		lua_errors.clear();
		// Starts as false, so a script that returns nothing cannot pass for one that returned nil
		// from the serializer.
		bool is_nil = false;
		const std::string code = "return ba.serializeValue(" + std::string(r.lua) + ") == nil";
		ASSERT_TRUE(Script_system.EvalStringWithReturn(("[" + code + "]").c_str(), "|b", &is_nil))
			<< r.lua << (lua_errors.empty() ? "" : lua_errors[0]);
		EXPECT_TRUE(is_nil) << r.lua;
		ASSERT_EQ(lua_errors.size(), 1u) << r.lua;
		// Searching backwards from position 0 can match only at the start, so this is a prefix
		// test and the report may carry more text after the message.
		EXPECT_EQ(lua_errors[0].rfind(r.message, 0), 0u) << lua_errors[0];
	}
	// A table reached twice without a loop is written twice.
	bool ok = false;
	// The loop check must not refuse a table merely because it was met before, only when it lies
	// inside itself.
	Script_system.EvalStringWithReturn("[ local r = ba.deserializeValue(ba.serializeValue(dag)); return r[1] ~= nil and r[2] ~= nil ]",
	                                   "|b", &ok);
	EXPECT_TRUE(ok);
	const char* kind = nullptr;
	Script_system.EvalStringWithReturn("[ return type(ba.deserializeValue(ba.createVector(1, 2, 3))) ]", "|s", &kind);
	EXPECT_STREQ(kind, "userdata") << "a wrong argument gives an empty byte array";
}

TEST_F(ValueSerializerTest, FuzzMutatedBytesReadOrFailCleanly)
{
	const std::string valid = "{\"a\":[1.0,2.5,null,\"x\\u0000y\"],\"b\":{\"c\":true,\"d\":[[],{}]},\"e\":\"\\u00e9\"}";
	// The fixed seed makes each run produce the same mutations, so a failure can be repeated.
	std::mt19937 rng(53);
	int read = 0;
	for (int i = 0; i < 2000; ++i) {
		TQX_vector<unsigned char> in = bytes(valid);
		const int edits = 1 + static_cast<int>(rng() % 4);
		// The emptiness check protects the remainder below from a division by zero.
		for (int e = 0; e < edits && !in.empty(); ++e) {
			const size_t at = rng() % in.size();
			switch (rng() % 3) {
			case 0:
				in.erase(in.begin() + static_cast<long>(at));
				break;
			case 1:
				in.insert(in.begin() + static_cast<long>(at), static_cast<unsigned char>(rng() % 256));
				break;
			default:
				in[at] = static_cast<unsigned char>(rng() % 256);
				break;
			}
		}
		// A read may succeed or throw a standard exception. Anything else, such as a crash or a
		// different exception type, fails the test.
		try {
			LuaValueDeserializer(L).deserialize(in);
			++read;
		} catch (const std::exception&) {
		}
		ASSERT_EQ(lua_gettop(L), 0);
	}
	// Some mutations must still parse; otherwise the loop would have exercised only the failing
	// paths.
	EXPECT_GT(read, 0);
}

} // namespace
