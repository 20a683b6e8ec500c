#pragma once

// The scripting state. Least version until the script binding framework lands: hook variables are
// only kept, for the hooks about to run.

#include "scripting/hook_api.h"
#include "scripting/lua/LuaValue.h"

#include <memory>

struct lua_State;
struct object_ship_wing_point_team;
struct ship_subsys;

// Subscribers are called in the order they were added.
class script_state_event {
  public:
	using handler = void (*)(lua_State* L);
	void add(handler h) { m_handlers.push_back(h); }
	void fire(lua_State* L) const
	{
		for (handler h : m_handlers) {
			h(L);
		}
	}

  private:
	TQX_vector<handler> m_handlers;
};

class script_state {
  public:
	template <typename T>
	void SetHookVar(const char* name, char format, T value)
	{
		RemHookVar(name);
		m_hookVariables.push_back(scripting::hook_param(name, format, value));
	}

	void RemHookVar(const char* name);
	void SetHookObject(const char* name, object* objp) { SetHookVar(name, 'o', objp); }

	// The variable set under name, or null.
	const scripting::HookVariable* GetHookVar(const char* name) const;

	// The Lua state, opened with the standard libraries on first use. Least version: besides
	// those it knows only the handles and enumerations that script AI passes.
	lua_State* GetLuaSession();
	// Shares the state's lifetime, so that references can tell whether it still exists.
	std::weak_ptr<lua_State> LuaSessionOwner(const lua_State* L) const;

	// Runs the init functions of the loaded scripts.
	void RunInitFunctions();
	// Drops every script and hook variable and closes the Lua state (OnStateDestroy runs first).
	void Clear();
	// Releases the images scripts loaded.
	void UnloadImages();

	// Runs script code given as text, named debug_str in error messages; false when it fails to
	// compile or run (the script's message goes to the log).
	bool EvalString(const char* string, const char* debug_str = nullptr);
	// The same for text this machine has no reason to trust (it came over the network): it runs
	// without the file, process, module-loading and debug libraries, its globals kept apart.
	bool EvalStringRestricted(const char* string, const char* debug_str = nullptr);
	// Runs script code as an expression and stores its result by format ("|b" bool, "|i" int,
	// "|f" float, "|s" const char*, valid until the next call) at rtn; false on failure, leaving
	// the output unchanged.
	bool EvalStringWithReturn(const char* string, const char* format, void* rtn);

	// Fired while the Lua state is being closed, before any of it is gone.
	script_state_event OnStateDestroy;

  private:
	scripting::HookVariableList m_hookVariables;
	std::shared_ptr<lua_State> m_lua;
	TQX_string m_lastStringResult;
};

extern script_state Script_system;

// Asked-for script documentation: "scripting.html", "scripting.json", "scripting.lua".
extern bool Output_scripting_meta;
extern bool Output_scripting_json;
extern bool Output_scripting_luastub;

struct scripting_memory_stats {
	// A Lua state exists.
	bool valid = false;
	size_t lua_heap_bytes = 0;
};

// Least version until the script framework owns a Lua state: there is none to measure.
scripting_memory_stats scripting_get_memory_stats();

// Loads the scripts and their hooks.
void script_init();

// ---- Script values of engine handles (least until the script API lands) -------------------------
// The state also holds mn.LuaSEXPs[name] and mn.LuaAISEXPs[name]: handles on script-defined
// operators whose properties Action (and ActionEnter, ActionFrame, Achievability, TargetRestrict
// for AI goals) take the script functions.
namespace scripting {
// A "ship" handle on the object (fields Name; isValid()).
luacpp::LuaValue ship_handle_value(lua_State* L, const object* objp);
// An "ai_helper" handle on the object (fields Ship; isValid()); null gives an empty handle.
luacpp::LuaValue ai_helper_handle_value(lua_State* L, const object* objp);
// An "oswpt" value (fields Name, Type; isValid()).
luacpp::LuaValue oswpt_value(lua_State* L, const object_ship_wing_point_team& oswpt);
// A handle of a library kind ("wing", "team", "message", "shipclass", ...) on a table index; a
// negative index is an empty handle (fields Kind, Index, Name; isValid()).
luacpp::LuaValue index_handle_value(lua_State* L, const char* kind, int index, const TQX_string& name = "");
// A handle of a kind ("prop", "waypoint") on a world object; null gives an empty handle. Valid
// while the object lives.
luacpp::LuaValue object_handle_value(lua_State* L, const char* kind, const object* objp);
// A "subsystem" handle on a subsystem of a ship's object; either null gives an empty handle.
luacpp::LuaValue subsystem_handle_value(lua_State* L, const object* objp, const ship_subsys* ss);
// Script enumeration constants of script AI: LUAAI_ACHIEVABLE, LUAAI_NOT_YET_ACHIEVABLE,
// LUAAI_UNACHIEVABLE.
constexpr int LE_LUAAI_ACHIEVABLE = 108;
constexpr int LE_LUAAI_NOT_YET_ACHIEVABLE = 109;
constexpr int LE_LUAAI_UNACHIEVABLE = 110;
// The truth-value enumerations SEXP_TRUE ... SEXP_CANT_EVAL, by which a script-defined operator
// answers a result that is not a plain number or boolean.
constexpr int LE_SEXP_TRUE = 111;
constexpr int LE_SEXP_FALSE = 112;
constexpr int LE_SEXP_KNOWN_FALSE = 113;
constexpr int LE_SEXP_KNOWN_TRUE = 114;
constexpr int LE_SEXP_UNKNOWN = 115;
constexpr int LE_SEXP_NAN = 116;
constexpr int LE_SEXP_NAN_FOREVER = 117;
constexpr int LE_SEXP_CANT_EVAL = 118;
// Whether the value is an enumeration handle; its index goes to *index and whether that names
// a known enumeration to *valid.
bool enum_handle_value(const luacpp::LuaValue& value, int* index, bool* valid);
} // namespace scripting
