#pragma once

#include "scripting/lua/LuaValue.h"

#include <memory>
#include <utility>

namespace luacpp {

class LuaTable;

// One walk over a table with lua_next; it keeps the table, its key and its value on the stack and
// puts the stack back when it ends. The element's key and value live in their stack slots and
// take registry slots only when something still holds them as the walk moves on or ends, so a
// walk that only reads costs no registry traffic and no allocation per element.
class LuaTableIterator {
  public:
	explicit LuaTableIterator(const LuaTable& table);
	~LuaTableIterator();
	LuaTableIterator(const LuaTableIterator&) = delete;
	LuaTableIterator& operator=(const LuaTableIterator&) = delete;

	bool toNextElement();
	bool hasElement() const { return _hasElement; }
	std::pair<LuaValue, LuaValue> getElement() const { return _currentVal; }
	const std::pair<LuaValue, LuaValue>& currentElement() const { return _currentVal; }

  private:
	// Anchors a key or value that a holder still shares, before its slot is reused.
	static void keepHeld(LuaValue& value);
	void bind(LuaValue& value, int index);
	void bindFreshSlot(LuaValue& value, int index);

	lua_State* _luaState = nullptr;
	int _stackTop = 0;
	bool _hasElement = false;
	std::pair<LuaValue, LuaValue> _currentVal;
};

// A Lua table held by reference.
class LuaTable : public LuaValue {
  public:
	class iterator {
	  public:
		iterator() = default;
		explicit iterator(const LuaTable& table);
		bool operator==(const iterator& other) const { return _atEnd == other._atEnd; }
		bool operator!=(const iterator& other) const { return !(*this == other); }
		iterator& operator++()
		{
			if (_iter != nullptr && !_atEnd) {
				_atEnd = !_iter->toNextElement();
			}
			return *this;
		}
		iterator& operator++(int) { return ++*this; }
		// The walk's own pair: a copy of either value stays valid after the walk moves on.
		const std::pair<LuaValue, LuaValue>& operator*() const { return _iter->currentElement(); }

	  private:
		std::shared_ptr<LuaTableIterator> _iter;
		bool _atEnd = true;
	};

	LuaTable() = default;
	static LuaTable create(lua_State* L);

	void setReference(const LuaReferencePtr& ref) override;
	bool setMetatable(const LuaTable& table);
	size_t getLength() const;

	template <typename K, typename V>
	void addValue(K&& key, V&& value)
	{
		_reference->pushValue(_luaState);
		convert::pushValue(_luaState, std::forward<K>(key));
		convert::pushValue(_luaState, std::forward<V>(value));
		settable_and_pop();
	}

	template <typename K, typename T>
	bool getValue(K&& key, T& target) const
	{
		_reference->pushValue(_luaState);
		convert::pushValue(_luaState, std::forward<K>(key));
		gettable();
		const bool ok = convert::popValue(_luaState, target, -1, true);
		pop(ok ? 1 : 2);
		return ok;
	}
	template <typename T, typename K>
	T getValue(K&& key) const
	{
		T target{};
		if (!getValue(std::forward<K>(key), target)) {
			throw LuaException("Failed to get lua value!");
		}
		return target;
	}

	iterator begin() const { return iterator(*this); }
	iterator end() const { return iterator(); }

  private:
	void settable_and_pop();
	void gettable() const;
	void pop(int n) const;
};

namespace convert {
bool popValue(lua_State* L, LuaTable& target, int stackposition = -1, bool remove = true);
} // namespace convert

} // namespace luacpp
