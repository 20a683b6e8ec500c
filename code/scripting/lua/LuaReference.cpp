/*
 * Keeps one Lua value reachable from C++, either in a registry slot or, during a table walk, in a
 * stack slot. create puts the value in the registry through the main thread, and anchor later does
 * the same for a walk's value. isValid covers both forms and guards both pushing and freeing, so a
 * reference whose state is gone pushes nil and frees nothing.
 */
#include "scripting/lua/LuaReference.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaUtil.h"

#include <lua.hpp>

namespace luacpp {

LuaReference::LuaReference(lua_State* L, int reference) : _luaState(L), _reference(reference), _alive(util::stateToken(L))
{
}

LuaReference::~LuaReference()
{
	removeReference();
}

std::shared_ptr<LuaReference> LuaReference::create(lua_State* L, int position)
{
	if (L == nullptr) {
		throw LuaException("Need a valid lua state!");
	}
	lua_pushvalue(L, position);
	// A coroutine can be collected while the reference lives on, so the main thread's state is
	// stored. All threads of a state share one registry.
	lua_State* main = util::getMainThread(L);
	if (main != L) {
		lua_xmove(L, main, 1);
	}
	const int ref = luaL_ref(main, LUA_REGISTRYINDEX);
	return std::shared_ptr<LuaReference>(new LuaReference(main, ref));
}

std::shared_ptr<LuaReference> LuaReference::onStack(lua_State* main, int index)
{
	// Neither registry slot nor state token is set, so the reference is valid by its stack index
	// alone.
	auto ref = std::shared_ptr<LuaReference>(new LuaReference());
	ref->_luaState = main;
	ref->_stackIndex = index;
	return ref;
}

void LuaReference::anchor() const
{
	if (_stackIndex == 0) {
		return;
	}
	lua_checkstack(_luaState, 1);
	lua_pushvalue(_luaState, _stackIndex);
	_reference = luaL_ref(_luaState, LUA_REGISTRYINDEX);
	_alive = util::stateToken(_luaState);
	// Cleared last, since the push above still needs it. Whoever shares this object reads from the
	// registry from now on.
	_stackIndex = 0;
}

int LuaReference::getReference() const
{
	anchor();
	return _reference;
}

std::shared_ptr<LuaReference> LuaReference::copy(const std::shared_ptr<LuaReference>& other)
{
	if (other == nullptr || !other->isValid()) {
		throw LuaException("Cannot copy an invalid reference!");
	}
	// The copy gets a slot of its own, so removing either reference leaves the other valid; both
	// refer to the same Lua object.
	other->pushValue(other->_luaState);
	auto out = create(other->_luaState, -1);
	lua_pop(other->_luaState, 1);
	return out;
}

bool LuaReference::isValid() const
{
	return _luaState != nullptr && (_stackIndex != 0 || (_reference != LUA_NOREF && !_alive.expired()));
}

bool LuaReference::removeReference()
{
	if (!isValid()) {
		return false;
	}
	if (_stackIndex != 0) {
		// The walk owns the stack slot; there is nothing in the registry to free.
		_stackIndex = 0;
		return true;
	}
	luaL_unref(_luaState, LUA_REGISTRYINDEX, _reference);
	// Makes a second call, such as the destructor's after an explicit removal, return false
	// instead of freeing a slot that may have been reused.
	_reference = LUA_NOREF;
	return true;
}

void LuaReference::pushValue(lua_State* thread, bool manualStackAllocation) const
{
	Assertion(thread != nullptr, "Valid thread state must be specified!");
	if (!manualStackAllocation && !lua_checkstack(thread, 1)) {
		throw LuaException("Lua Stack Overflow!");
	}
	if (!isValid()) {
		lua_pushnil(thread);
		return;
	}
	if (_stackIndex != 0) {
		if (thread == _luaState) {
			lua_pushvalue(thread, _stackIndex);
			return;
		}
		// The index means something on the main thread's stack alone, so the value is duplicated
		// there and the duplicate moved across.
		lua_checkstack(_luaState, 1);
		lua_pushvalue(_luaState, _stackIndex);
		lua_xmove(_luaState, thread, 1);
		return;
	}
	// LUA_REFNIL stands for nil without a registry slot.
	lua_rawgeti(thread, LUA_REGISTRYINDEX, _reference);
}

} // namespace luacpp
