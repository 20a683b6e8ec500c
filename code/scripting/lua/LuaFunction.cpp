/*
 * Wraps Lua functions as C++ values and calls them. A function comes from an existing value, a
 * compiled chunk, a C function or a std::function, and setReference checks its type on each of
 * these routes. A std::function lives in a userdata that is the upvalue of a C closure, and the
 * userdata's __gc destroys it. call runs the function under lua_pcall, turns a Lua error into a
 * LuaException and puts the stack back to its former height.
 */
#include "scripting/lua/LuaFunction.h"

#include "scripting/ade.h"

#include <lua.hpp>

#include <new>

namespace luacpp {

namespace {

constexpr const char* Function_object_meta = "LuaFunctionObject";

int std_function_gc(lua_State* L)
{
	// Lua frees just the raw block, so the destructor has to be run by hand.
	auto* f = static_cast<LuaFunctionObject*>(lua_touserdata(L, 1));
	f->~LuaFunctionObject();
	return 0;
}

int std_function_body(lua_State* L)
{
	// As the closure's upvalue, the object stays alive for as long as the closure can be reached.
	auto* f = static_cast<LuaFunctionObject*>(lua_touserdata(L, lua_upvalueindex(1)));
	LuaValueList args;
	const int n = lua_gettop(L);
	args.reserve(static_cast<size_t>(n));
	for (int i = 1; i <= n; ++i) {
		args.push_back(LuaValue::fromStack(L, i));
	}
	const LuaValueList results = (*f)(L, args);
	if (!lua_checkstack(L, static_cast<int>(results.size()))) {
		throw LuaException("Lua Stack Overflow!");
	}
	for (const auto& r : results) {
		// A value that cannot be pushed still takes a slot as nil, since the count returned below
		// must match the stack.
		if (!r.pushValue(L)) {
			lua_pushnil(L);
		}
	}
	return static_cast<int>(results.size());
}

// Native bodies throw C++ exceptions freely; they become Lua errors here.
int std_function_caller(lua_State* L)
{
	return scripting::ade_call_guarded(L, std_function_body);
}

} // namespace

LuaFunction LuaFunction::fromValue(const LuaValue& value)
{
	LuaFunction f;
	// Tested here because setReference throws for a live reference to anything but a function.
	if (value.getValueType() == ValueType::FUNCTION) {
		f.setReference(value.getReference());
	}
	return f;
}

LuaFunction LuaFunction::createFromCode(lua_State* L, const TQX_string& code, const TQX_string& name)
{
	const TQX_string chunk_name = name.empty() ? code : name;
	if (luaL_loadbuffer(L, code.data(), code.size(), chunk_name.c_str()) != 0) {
		size_t len = 0;
		const char* msg = lua_tolstring(L, -1, &len);
		// The text is copied before the pop releases the string; msg is null when the error value
		// is not a string or number.
		TQX_string text = msg != nullptr ? TQX_string(msg, len) : TQX_string("(compile error)");
		lua_pop(L, 1);
		throw LuaException(text);
	}
	LuaFunction f;
	f.setReference(LuaReference::create(L, -1));
	lua_pop(L, 1);
	return f;
}

LuaFunction LuaFunction::createFromCFunction(lua_State* L, lua_CFunction function, const LuaValueList& upvalues)
{
	// The first value becomes upvalue 1. Nil holds the place of one that cannot be pushed, so
	// later indices do not shift.
	for (const auto& up : upvalues) {
		if (!up.pushValue(L)) {
			lua_pushnil(L);
		}
	}
	lua_pushcclosure(L, function, static_cast<int>(upvalues.size()));
	LuaFunction f;
	f.setReference(LuaReference::create(L, -1));
	lua_pop(L, 1);
	return f;
}

LuaFunction LuaFunction::createFromStdFunction(lua_State* L, LuaFunctionObject function)
{
	void* mem = lua_newuserdata(L, sizeof(LuaFunctionObject));
	// Constructed before the metatable is set, so __gc cannot meet an unconstructed object.
	new (mem) LuaFunctionObject(std::move(function));
	// The metatable is pushed either way, but the result is nonzero just the first time, when __gc
	// must be filled in.
	if (luaL_newmetatable(L, Function_object_meta) != 0) {
		lua_pushcfunction(L, std_function_gc);
		lua_setfield(L, -2, "__gc");
	}
	lua_setmetatable(L, -2);
	lua_pushcclosure(L, std_function_caller, 1);
	LuaFunction f;
	f.setReference(LuaReference::create(L, -1));
	lua_pop(L, 1);
	return f;
}

void LuaFunction::setReference(const LuaReferencePtr& ref)
{
	// A null or dead reference skips the type test and is passed on, which leaves the function
	// unset.
	if (ref != nullptr && ref->isValid()) {
		ref->pushValue(ref->getState());
		const bool is_function = lua_isfunction(ref->getState(), -1);
		lua_pop(ref->getState(), 1);
		if (!is_function) {
			throw LuaException("Reference does not refer to a function!");
		}
	}
	LuaValue::setReference(ref);
}

bool LuaFunction::setEnvironment(const LuaTable& table)
{
	if (!isValid() || !table.isValid()) {
		throw LuaException("Invalid environment or function!");
	}
	pushValue(_luaState);
	table.pushValue(_luaState);
	const bool ok = lua_setfenv(_luaState, -2) != 0;
	// lua_setfenv has popped the table whether or not it succeeded, so one pop removes the
	// function.
	lua_pop(_luaState, 1);
	return ok;
}

void LuaFunction::setErrorFunction(const LuaFunction& errorFunc)
{
	_errorFunction = errorFunc;
}

LuaValueList LuaFunction::call(lua_State* L, const LuaValueList& args) const
{
	if (!isValid() || L == nullptr) {
		throw LuaException("Tried to call an unset Lua function");
	}
	const int base = lua_gettop(L);
	// The two extra slots are for the function and the error handler.
	if (!lua_checkstack(L, static_cast<int>(args.size()) + 2)) {
		throw LuaException("Lua Stack Overflow!");
	}
	int err = 0;
	if (_errorFunction.isValid()) {
		_errorFunction.pushValue(L);
		err = lua_gettop(L);
	}
	pushValue(L);
	for (const auto& arg : args) {
		if (!arg.pushValue(L)) {
			lua_pushnil(L);
		}
	}
	// With base 4, a handler and two arguments, the handler is at 5, the function at 6 and the top
	// at 8, so this is 6. The results replace the function and its arguments from there: three
	// results end at 8, none leaves the top at 5.
	const int func_pos = lua_gettop(L) - static_cast<int>(args.size());
	if (lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, err) != 0) {
		TQX_string message = "Lua function call failed";
		// An error value may be a table or nil, which has no text; the default message then
		// stands.
		if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
			size_t len = 0;
			const char* s = lua_tolstring(L, -1, &len);
			message.assign(s, len);
		}
		lua_settop(L, base);
		throw LuaException(message);
	}
	LuaValueList results;
	const int top = lua_gettop(L);
	results.reserve(static_cast<size_t>(std::max(0, top - func_pos + 1)));
	for (int i = func_pos; i <= top; ++i) {
		results.push_back(LuaValue::fromStack(L, i));
	}
	lua_settop(L, base);
	return results;
}

namespace convert {
bool popValue(lua_State* L, LuaFunction& target, int stackposition, bool remove)
{
	if (!internal::isValidIndex(L, stackposition) || !lua_isfunction(L, stackposition)) {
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
