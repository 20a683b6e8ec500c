/*
 * Runs Lua functions as coroutines from C++. create makes the thread, places the body on its stack
 * and sets up a userdata whose __gc releases the references held for the coroutine. resume moves
 * arguments onto the coroutine's stack, runs it to its next yield or its end, and moves the
 * results back. The coroutine's stack is thus emptied of results before the next resume.
 */
#include "scripting/lua/LuaThread.h"

#include <lua.hpp>

namespace luacpp {

LuaThread::~LuaThread()
{
	_errorCallback = nullptr;
	deleterFunc = LuaFunction();
	deleterTable = LuaTable();
	deleterUserdata.reset();
}

LuaThread LuaThread::create(lua_State* L, const LuaFunction& body)
{
	lua_State* co = lua_newthread(L);
	LuaThread thread(L, co);
	// The base version suffices, as the value is known to be a thread here.
	thread.LuaValue::setReference(LuaReference::create(L, -1));
	lua_pop(L, 1);

	// Weak pointers let the callback reach the references without keeping them alive; those
	// already gone are skipped.
	std::weak_ptr<LuaReference> self = thread._reference;
	// The closure must exist before the references it has to release, its own included, so it
	// captures empty cells that are filled in further down.
	auto func_cell = std::make_shared<std::weak_ptr<LuaReference>>();
	auto table_cell = std::make_shared<std::weak_ptr<LuaReference>>();
	auto data_cell = std::make_shared<std::weak_ptr<LuaReference>>();
	const int top = lua_gettop(L);

	thread.deleterFunc = LuaFunction::createFromStdFunction(
		L, [self, func_cell, table_cell, data_cell](lua_State*, const LuaValueList&) {
			const std::weak_ptr<LuaReference>* cells[] = {&self, func_cell.get(), table_cell.get(), data_cell.get()};
			for (const auto* cell : cells) {
				if (auto ref = cell->lock()) {
					ref->removeReference();
				}
			}
			return LuaValueList();
		});
	// The byte is never read; the userdata exists for its __gc.
	lua_newuserdata(L, 1);
	thread.deleterUserdata = LuaReference::create(L, -1);
	thread.deleterTable = LuaTable::create(L);
	*func_cell = thread.deleterFunc.getReference();
	*table_cell = thread.deleterTable.getReference();
	*data_cell = thread.deleterUserdata;
	lua_settop(L, top);

	thread.deleterUserdata->pushValue(L);
	thread.deleterTable.pushValue(L);
	thread.deleterFunc.pushValue(L);
	// The stack holds userdata, table and function. This call pops the function, the next one the
	// table, and the last pop takes the userdata.
	lua_setfield(L, -2, "__gc");
	lua_setmetatable(L, -2);
	lua_pop(L, 1);

	body.pushValue(L);
	// The first lua_resume expects the function on the coroutine's stack, below its arguments.
	lua_xmove(L, co, 1);
	return thread;
}

void LuaThread::setReference(const LuaReferencePtr& ref)
{
	if (ref != nullptr && ref->isValid()) {
		ref->pushValue(ref->getState());
		// Null for a value that is not a thread. The reference keeps the thread from being
		// collected, so the pointer outlasts the pop.
		lua_State* co = lua_tothread(ref->getState(), -1);
		lua_pop(ref->getState(), 1);
		if (co == nullptr) {
			throw LuaException("Reference does not refer to a thread!");
		}
		// Kept so that a thread taken from the stack can be resumed too.
		_thread = co;
	}
	LuaValue::setReference(ref);
}

LuaThread::ResumeState LuaThread::resume(const LuaValueList& args) const
{
	if (_thread == nullptr || !isValid()) {
		throw LuaException("Tried to resume an invalid coroutine!");
	}
	const int nargs = static_cast<int>(args.size());
	// lua_xmove does not grow the target stack.
	if (!lua_checkstack(_luaState, nargs + 1) || !lua_checkstack(_thread, nargs + 1)) {
		throw LuaException("Lua Stack Overflow!");
	}
	for (const auto& arg : args) {
		if (!arg.pushValue(_luaState, true)) {
			lua_pushnil(_luaState);
		}
	}
	lua_xmove(_luaState, _thread, nargs);

	const int result = lua_resume(_thread, nargs);
	if (result != 0 && result != LUA_YIELD) {
		// A callback that returns true has dealt with the error: the caller sees a completed run
		// without values. Otherwise an exception is thrown.
		if (_errorCallback && _errorCallback(_luaState, _thread)) {
			return ResumeState{true, {}};
		}
		throw LuaException("Lua coroutine failed to resume!");
	}

	ResumeState state;
	state.completed = result == 0;
	// After a yield or a return, the coroutine's stack holds just the values handed over, so its
	// height is their count.
	const int count = lua_gettop(_thread);
	const int height = lua_gettop(_luaState);
	if (!lua_checkstack(_luaState, count + 1)) {
		lua_settop(_thread, 0);
		throw LuaException("Lua Stack Overflow!");
	}
	lua_xmove(_thread, _luaState, count);
	state.returnVals.reserve(static_cast<size_t>(count));
	// With height 3 and two results, the values lie at 4 and 5.
	for (int i = height + 1; i <= height + count; ++i) {
		state.returnVals.push_back(LuaValue::fromStack(_luaState, i));
	}
	lua_settop(_luaState, height);
	return state;
}

namespace convert {
bool popValue(lua_State* L, LuaThread& target, int stackposition, bool remove)
{
	// Tested first so that setReference does not throw; on failure target and stack stay
	// untouched.
	if (!internal::isValidIndex(L, stackposition) || !lua_isthread(L, stackposition)) {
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
