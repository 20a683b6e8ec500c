#pragma once

// One slot of the Lua registry that keeps a value alive for native code; the slot is freed with
// the reference, or left alone once its state is closed.

#include "globalincs/pstypes.h"

#include <memory>

struct lua_State;

namespace luacpp {

class LuaReference {
  public:
	LuaReference() = default;
	~LuaReference();
	LuaReference(const LuaReference&) = delete;
	LuaReference& operator=(const LuaReference&) = delete;

	// A reference to the value at a stack position, held in the main thread's registry.
	static std::shared_ptr<LuaReference> create(lua_State* L, int position = -1);
	static std::shared_ptr<LuaReference> copy(const std::shared_ptr<LuaReference>& other);
	// A value that a table walk keeps on the main thread's stack at an absolute index; it takes
	// a registry slot (anchor) only when a holder keeps it past the walk's step.
	static std::shared_ptr<LuaReference> onStack(lua_State* main, int index);

	lua_State* getState() const { return _luaState; }
	// The registry slot; a value still on the walk's stack is anchored first.
	int getReference() const;
	// Holds a slot (or nil) of a state that is still open.
	bool isValid() const;
	bool removeReference();
	void pushValue(lua_State* thread, bool manualStackAllocation = false) const;

	// Stack index of a value held by a table walk, 0 once it is in the registry.
	int stackIndex() const { return _stackIndex; }
	// Moves a walk's value into the registry, so that it outlives the stack slot.
	void anchor() const;

  private:
	LuaReference(lua_State* L, int reference);

	lua_State* _luaState = nullptr;
	mutable int _reference = -2;
	mutable int _stackIndex = 0;
	mutable std::weak_ptr<void> _alive;
};

using LuaReferencePtr = std::shared_ptr<LuaReference>;

} // namespace luacpp
