/*
 * Creates, reads and walks Lua tables through references. Each access pushes the table, works on
 * the top of the stack and pops it again. The iterator keeps table, key and value in three stack
 * slots above the starting height and steps with lua_next; before a slot is reused, a key or value
 * still shared elsewhere is moved to the registry.
 */
#include "scripting/lua/LuaTable.h"

#include <lua.hpp>

namespace luacpp {

LuaTable LuaTable::create(lua_State* L)
{
	LuaTable table;
	lua_createtable(L, 0, 0);
	table.setReference(LuaReference::create(L, -1));
	lua_pop(L, 1);
	return table;
}

void LuaTable::setReference(const LuaReferencePtr& ref)
{
	if (ref != nullptr && ref->isValid()) {
		ref->pushValue(ref->getState());
		const bool is_table = lua_istable(ref->getState(), -1);
		lua_pop(ref->getState(), 1);
		if (!is_table) {
			throw LuaException("Reference does not refer to a table!");
		}
	}
	LuaValue::setReference(ref);
}

bool LuaTable::setMetatable(const LuaTable& table)
{
	if (table.getReference() == nullptr || !table.getReference()->isValid()) {
		throw LuaException("Meta table reference is not valid!");
	}
	_reference->pushValue(_luaState);
	table.pushValue(_luaState);
	// This pops the metatable, so one value is left to pop.
	lua_setmetatable(_luaState, -2);
	lua_pop(_luaState, 1);
	return true;
}

size_t LuaTable::getLength() const
{
	_reference->pushValue(_luaState);
	// Takes the raw length; for a table with nil gaps it may be the index before one of the gaps.
	const size_t len = lua_objlen(_luaState, -1);
	lua_pop(_luaState, 1);
	return len;
}

void LuaTable::settable_and_pop()
{
	// Expects table, key and value on top; it pops the last two and honours __newindex.
	lua_settable(_luaState, -3);
	lua_pop(_luaState, 1);
}

void LuaTable::gettable() const
{
	lua_gettable(_luaState, -2);
}

void LuaTable::pop(int n) const
{
	// getValue passes 1 when popValue has already removed the value, and 2 when a failed read left
	// it above the table.
	lua_pop(_luaState, n);
}

// Inline: the engine is built position-independent, where only inline members are inlined.
inline void LuaTableIterator::keepHeld(LuaValue& value)
{
	// A count above one means a copy of the element is still held. It keeps the anchored
	// reference, while the walk lets go and binds a new one.
	if (value._reference.use_count() > 1) {
		value._reference->anchor();
		value._reference.reset();
	}
}

void LuaTableIterator::bindFreshSlot(LuaValue& value, int index)
{
	value._reference = LuaReference::onStack(_luaState, index);
	value._luaState = _luaState;
}

inline void LuaTableIterator::bind(LuaValue& value, int index)
{
	// A slot left by the last element is reused unless it was anchored or released meanwhile; the
	// kind is read only if someone asks for it.
	if (value._reference == nullptr || value._reference->stackIndex() != index) {
		bindFreshSlot(value, index);
	}
	value._luaType = ValueType::NONE;
}

LuaTableIterator::LuaTableIterator(const LuaTable& table) : _luaState(table.getLuaState())
{
	_stackTop = lua_gettop(_luaState);
	// The table, the key and the value.
	lua_checkstack(_luaState, 3);
	// The three slots are already reserved, so the push skips its own check. The nil key then
	// makes lua_next start at the first element.
	table.pushValue(_luaState, true);
	lua_pushnil(_luaState);
	toNextElement();
}

LuaTableIterator::~LuaTableIterator()
{
	if (_luaState != nullptr) {
		// Must come before the stack is cut, because anchoring reads the slot.
		keepHeld(_currentVal.first);
		keepHeld(_currentVal.second);
		lua_settop(_luaState, _stackTop);
	}
}

bool LuaTableIterator::toNextElement()
{
	// Stack: table, key and, after the first step, the value.
	const int table = _stackTop + 1;
	const int key = _stackTop + 2;
	keepHeld(_currentVal.first);
	keepHeld(_currentVal.second);
	// Drops the old value but keeps the key, from which lua_next continues. With _stackTop 5 the
	// table is at 6, the key at 7 and the value at 8. Do not step again after false: the key slot
	// would be filled with nil and the walk would restart.
	lua_settop(_luaState, key);
	if (lua_next(_luaState, table) == 0) {
		_hasElement = false;
		_currentVal = {};
		return false;
	}
	bind(_currentVal.first, key);
	bind(_currentVal.second, key + 1);
	_hasElement = true;
	return true;
}

LuaTable::iterator::iterator(const LuaTable& table) : _iter(std::make_shared<LuaTableIterator>(table))
{
	_atEnd = !_iter->hasElement();
}

namespace convert {
bool popValue(lua_State* L, LuaTable& target, int stackposition, bool remove)
{
	if (!internal::isValidIndex(L, stackposition) || !lua_istable(L, stackposition)) {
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
