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

	lua_State* getState() const { return _luaState; }
	int getReference() const { return _reference; }
	// Holds a slot (or nil) of a state that is still open.
	bool isValid() const;
	bool removeReference();
	void pushValue(lua_State* thread, bool manualStackAllocation = false) const;

  private:
	LuaReference(lua_State* L, int reference);

	lua_State* _luaState = nullptr;
	int _reference = -2;
	std::weak_ptr<void> _alive;
};

using LuaReferencePtr = std::shared_ptr<LuaReference>;

} // namespace luacpp
