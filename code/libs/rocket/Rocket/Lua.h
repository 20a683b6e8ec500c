#pragma once
// The script binding: documents, elements, events and contexts as Lua objects, document code
// (script files, script blocks, event attribute code) compiled and run on a host's Lua state.
// Before each chunk of document code is run or stored the binding asks the installed hook to
// prepare it with the element the code belongs to.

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
	// Events dispatched from inside event code nest at most this deep; deeper ones are refused.
	static constexpr int MAX_EVENT_DEPTH = 32;

	// Keeps the state, takes ownership of the hook (which may be null) and registers the `rocket`
	// global and the element, document, event and context types on the state.
	static void Initialise(lua_State* L, LuaSystemInterface* system_interface);
	// The host owns the state; with free_state the binding closes it.
	static void Shutdown(bool free_state);
	static lua_State* GetLuaState();
	static LuaSystemInterface* GetSystemInterface();
	// What the binding calls for every compiled chunk; does nothing without a hook.
	static void PrepareFunction(int funcIndex, Element* element);
	// Reports the error on top of the stack and pops it.
	static void ReportError(const char* location);
	// Compiles and runs a chunk that belongs to no element (it runs in the globals); false on an error.
	static bool DoString(const String& code, const String& source_name);
	// Compiles the code of element and leaves the function on the stack; false (reported) on an error.
	static bool LoadChunk(const String& code, const String& source_name, int first_line, Element* element);
	// Runs the function under the arguments on the stack; the error is reported with the location.
	static bool ExecuteCall(int arguments, int results, const String& location);
};

// Script objects of the library's types. `check` gives the native object of the value at the
// index, or null when the value is not one or its object is gone; `push` pushes the object's
// script value (nil for null), the same value each time while the script holds it.
template <typename T> class LuaType {
  public:
	static T* check(lua_State* L, int narg);
	static void push(lua_State* L, T* object);
};
template <> Element* LuaType<Element>::check(lua_State* L, int narg);
template <> void LuaType<Element>::push(lua_State* L, Element* object);
template <> ElementDocument* LuaType<ElementDocument>::check(lua_State* L, int narg);
template <> void LuaType<ElementDocument>::push(lua_State* L, ElementDocument* object);
template <> Context* LuaType<Context>::check(lua_State* L, int narg);
template <> void LuaType<Context>::push(lua_State* L, Context* object);
template <> Event* LuaType<Event>::check(lua_State* L, int narg);
template <> void LuaType<Event>::push(lua_State* L, Event* object);

// For libraries that add element types (the controls): getters, setters and methods that the
// script objects of elements of type T gain; the type's parent type's entries are inherited.
using ElementTest = bool (*)(Element*);
using LuaFunction = int (*)(lua_State*);
struct LuaMember {
	const char* name;
	LuaFunction getter_or_method;
	LuaFunction setter; // null for methods and read-only values
	bool method;
};
void RegisterElementType(lua_State* L, const char* name, const char* parent, ElementTest is_type, const LuaMember* members);

} // namespace Lua
} // namespace Core
} // namespace Rocket
