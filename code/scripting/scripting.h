#pragma once

// The scripting state. Least version until the script binding framework lands: hook variables are
// only kept, for the hooks about to run.

#include "scripting/hook_api.h"

struct lua_State;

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

	// The Lua state, or null while none exists (always, until the framework lands).
	lua_State* GetLuaSession() const { return nullptr; }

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
