#pragma once

#include "scripting/lua/LuaValue.h"

#include <memory>
#include <utility>

namespace luacpp {

class LuaTable;

// One walk over a table with lua_next; it keeps the table and its key on the stack and puts the
// stack back when it ends.
class LuaTableIterator {
  public:
	explicit LuaTableIterator(const LuaTable& table);
	~LuaTableIterator();
	LuaTableIterator(const LuaTableIterator&) = delete;
	LuaTableIterator& operator=(const LuaTableIterator&) = delete;

	bool toNextElement();
	bool hasElement() const { return _hasElement; }
	std::pair<LuaValue, LuaValue> getElement() const { return _currentVal; }

  private:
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
		iterator& operator++();
		iterator& operator++(int) { return ++*this; }
		std::pair<LuaValue, LuaValue> operator*() const { return _iter->getElement(); }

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
