#pragma once
// The call-out the script binding uses: before each chunk of document code is run or stored (script
// files, script blocks, event attribute code) the binding asks the installed hook to prepare it
// with the element the code belongs to. The library itself runs no Lua.

#include "Core.h"

struct lua_State;

namespace Rocket {
namespace Core {
namespace Lua {

class LuaSystemInterface {
  public:
	virtual ~LuaSystemInterface() = default;
	// The function at stack index funcIndex is about to become the code of element (may be null).
	virtual void PrepareFunction(lua_State* L, int funcIndex, Element* element) = 0;
	virtual void ReportError(lua_State* L, const char* location) = 0;
	virtual int ErrorHandler(lua_State* L) = 0;
};

class Interpreter {
  public:
	// Keeps the state and takes ownership of the hook (which may be null).
	static void Initialise(lua_State* L, LuaSystemInterface* system_interface);
	static void Shutdown(bool free_state);
	static lua_State* GetLuaState();
	static LuaSystemInterface* GetSystemInterface();
	// What the binding calls for every compiled chunk; does nothing without a hook.
	static void PrepareFunction(int funcIndex, Element* element);
	static void ReportError(const char* location);
};

} // namespace Lua
} // namespace Core
} // namespace Rocket
