#pragma once

// The scripting state. Least version until the script binding framework lands: hook variables are
// only kept, for the hooks about to run.

#include "scripting/hook_api.h"
#include "scripting/lua/LuaValue.h"

#include <memory>

struct lua_State;
struct object_ship_wing_point_team;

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
	// Drops every script and hook variable.
	void Clear();
	// Releases the images scripts loaded.
	void UnloadImages();

	// Runs script code given as text; true on success. Least version: no Lua state, so nothing
	// runs and the answer is false.
	bool EvalString(const char* string, const char* debug_str = nullptr);
	// Runs script code and stores its result by format ("|b" bool, "|i" int, "|f" float, "|s"
	// const char*) at rtn; true on success.
	bool EvalStringWithReturn(const char* string, const char* format, void* rtn);

  private:
	scripting::HookVariableList m_hookVariables;
	std::shared_ptr<lua_State> m_lua;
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
namespace scripting {
// A "ship" handle on the object (fields Name; isValid()).
luacpp::LuaValue ship_handle_value(lua_State* L, const object* objp);
// An "ai_helper" handle on the object (fields Ship; isValid()); null gives an empty handle.
luacpp::LuaValue ai_helper_handle_value(lua_State* L, const object* objp);
// An "oswpt" value (fields Name, Type; isValid()).
luacpp::LuaValue oswpt_value(lua_State* L, const object_ship_wing_point_team& oswpt);
// Script enumeration constants of script AI: LUAAI_ACHIEVABLE, LUAAI_NOT_YET_ACHIEVABLE,
// LUAAI_UNACHIEVABLE.
constexpr int LE_LUAAI_ACHIEVABLE = 108;
constexpr int LE_LUAAI_NOT_YET_ACHIEVABLE = 109;
constexpr int LE_LUAAI_UNACHIEVABLE = 110;
// Whether the value is an enumeration handle; its index goes to *index and whether that names
// a known enumeration to *valid.
bool enum_handle_value(const luacpp::LuaValue& value, int* index, bool* valid);
} // namespace scripting
