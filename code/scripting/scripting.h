#pragma once

// The scripting state: the engine's one Lua state with the script API, the hook variables and
// the script images, and the running of script text for the mission language and the console.

#include "scripting/hook_api.h"
#include "scripting/lua/LuaFunction.h"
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
	void operator()(lua_State* L) const
	{
		for (handler h : m_handlers) {
			h(L);
		}
	}
	void fire(lua_State* L) const { (*this)(L); }

  private:
	TQX_vector<handler> m_handlers;
};

// One compiled piece of script; without code when nothing compiled.
struct script_function {
	int language = 0;
	luacpp::LuaFunction function;
};

struct script_hook {
	script_function override_function;
	script_function hook_function;
};
bool script_hook_valid(const script_hook* hook);

struct image_desc {
	char fname[32];
	int handle;
};

class script_state {
  public:
	explicit script_state(const char* name);
	~script_state();
	script_state(const script_state&) = delete;
	script_state& operator=(const script_state&) = delete;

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

	const char* GetStateName() const { return StateName; }

	// Makes the sandboxed Lua state with the whole script API; false when Lua cannot.
	bool CreateLuaState();
	// Replaces the Lua state, closing an earlier one without announcing it.
	void SetLuaSession(lua_State* L);
	// The Lua state; made on first use when start-up has not made it yet.
	lua_State* GetLuaSession();
	// The Lua state, or null; never makes one.
	lua_State* GetLuaSessionIfOpen() const { return LuaState; }
	static script_state* GetScriptState(lua_State* L);

	void AddGameInitFunction(script_function func);
	// Runs the init functions of the loaded scripts once; an error ends only its own function.
	void RunInitFunctions();
	// Drops every Lua holder, announces the close (OnStateDestroy) and closes the Lua state.
	void Clear();

	// Bitmap of a named image, loaded on first use; negative when it cannot be loaded.
	int LoadBm(const char* name);
	// Releases the images scripts loaded.
	void UnloadImages();

	// 1 when the chunk has no code or ran without error, 0 when it raised one.
	int RunBytecode(const script_function& func);
	int RunBytecode(const script_function& func, char format, bool* data);

	// Runs script code given as text ("[...]" for a block), named debug_str in error messages;
	// false when it fails to compile or run (the script error report has shown why).
	bool EvalString(const char* string, const char* debug_str = nullptr);
	// The same for text this machine has no reason to trust (it came over the network): it runs
	// without the file, process, module-loading and debug libraries, its globals kept apart.
	bool EvalStringRestricted(const char* string, const char* debug_str = nullptr);
	// Runs script code as an expression and reads its first result by format ("|b" bool, "|i"
	// int, "|f" float, "|s" const char*, valid until the next call) into rtn; false on failure.
	template <typename T>
	bool EvalStringWithReturn(const char* string, const char* format, T* rtn, const char* debug_str = nullptr)
	{
		luacpp::LuaValueList results;
		if (!eval(string, rtn != nullptr, debug_str, false, results)) {
			return false;
		}
		if (rtn != nullptr && !results.empty()) {
			read_result(results[0], format, rtn);
		}
		return true;
	}

	// Reads a hook chunk and its optional "+Override:" chunk from the table being parsed.
	void ParseChunk(script_hook* dest, const char* debug_str = nullptr);
	// Reads one chunk ("[[file]]", "[block]" or the rest of the line as an expression) and compiles it.
	void ParseChunkSub(script_function& script_func, const char* debug_str);

	// Fired while the Lua state is being closed, before any of it is gone.
	script_state_event OnStateDestroy;

  private:
	// Compiles and runs the text; with want_result an unbracketed text is an expression.
	bool eval(const char* string, bool want_result, const char* debug_str, bool restricted,
	          luacpp::LuaValueList& results);
	void read_result(const luacpp::LuaValue& value, const char* format, bool* rtn);
	void read_result(const luacpp::LuaValue& value, const char* format, int* rtn);
	void read_result(const luacpp::LuaValue& value, const char* format, float* rtn);
	void read_result(const luacpp::LuaValue& value, const char* format, const char** rtn);
	template <typename T>
	void read_value(const luacpp::LuaValue& value, const char* format, T* rtn);

	char StateName[32] = {};
	lua_State* LuaState = nullptr;
	TQX_vector<image_desc> ScriptImages;
	TQX_vector<script_function> GameInitFunctions;
	scripting::HookVariableList m_hookVariables;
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

scripting_memory_stats scripting_get_memory_stats();

// The start-up sequence: the Lua state, then the scripting tables and the pure Lua scripts.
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
constexpr int LE_SEXP_TRUE = 174;
constexpr int LE_SEXP_FALSE = 175;
constexpr int LE_SEXP_KNOWN_FALSE = 176;
constexpr int LE_SEXP_KNOWN_TRUE = 177;
constexpr int LE_SEXP_UNKNOWN = 178;
constexpr int LE_SEXP_NAN = 179;
constexpr int LE_SEXP_NAN_FOREVER = 180;
constexpr int LE_SEXP_CANT_EVAL = 181;
// Whether the value is an enumeration handle; its index goes to *index and whether that names
// a known enumeration to *valid.
bool enum_handle_value(const luacpp::LuaValue& value, int* index, bool* valid);
} // namespace scripting
