#pragma once

// The scripting state: the engine's one Lua state with the script API, the hook variables and
// the script images, and the running of script text for the mission language and the console.

#include "scripting/ade_args.h"
#include "scripting/hook_api.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaValue.h"

#include <memory>
#include <unordered_map>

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

// The kinds of global condition of the scripting table.
enum ConditionalType {
	CHC_NONE = -1,
	CHC_MISSION = 0,
	CHC_STATE = 1,
	CHC_CAMPAIGN = 2,
	CHC_KEYPRESS = 3,
	CHC_VERSION = 4,
	CHC_APPLICATION = 5,
	CHC_MULTI_SERVER = 6,
	CHC_VR_MODE = 7,
};

// The keys of the global section; each is also the fixed id of its hook.
enum ConditionalActions {
	CHA_NONE = -1,
	CHA_ONFRAME = 0,
	CHA_SPLASHSCREEN = 1,
	CHA_HUDDRAW = 2,
	CHA_GAMEINIT = 3,
	CHA_SIMULATION = 4,
	CHA_LAST = 4,
};

struct script_condition_name {
	const char* name;
	ConditionalType type;
};
// The global conditions in parse (and documentation) order.
extern const script_condition_name Script_conditions[];
extern const int Num_script_conditions;

struct script_condition {
	ConditionalType condition_type = CHC_NONE;
	TQX_string condition_string;
	// Worked out once from the text, so that evaluation is an integer comparison.
	int condition_cached_value = -1;
};

struct script_action {
	TQX_vector<script_condition> global_conditions;
	TQX_vector<std::unique_ptr<scripting::EvaluatableCondition>> local_conditions;
	script_hook hook;

	script_action() = default;
	script_action(script_action&&) noexcept = default;
	script_action& operator=(script_action&&) noexcept = default;

	// Global conditions first, then the hook's own; the first that fails decides.
	bool ConditionsValid(const void* local_condition_data) const;
};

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

	// Pushes a new current value of the variable; format is the argument writer's letter.
	template <typename T>
	void SetHookVar(const char* name, char format, T&& value)
	{
		if (format == '\0' || LuaState == nullptr) {
			return;
		}
		const char fmt[2] = {format, '\0'};
		scripting::ade_set_args(LuaState, fmt, std::forward<T>(value));
		push_hook_top(name);
	}
	// Object values get the handle type of the object's kind; null gives an empty object handle.
	void SetHookVar(const char* name, char format, object* objp);
	void SetHookObject(const char* name, object* objp) { SetHookObjects(1, name, objp); }
	// num pairs of (const char* name, object* objp), set in the order given.
	void SetHookObjects(int num, ...);
	// Sets one variable from a least hook's variable record.
	void SetHookVariable(const scripting::HookVariable& var);

	void RemHookVar(const char* name);
	void RemHookVars(std::initializer_list<const char*> names);
	void RemHookVars(const TQX_vector<TQX_string>& names);

	// The current value of the variable, or an empty value when it has none.
	luacpp::LuaValue GetHookVar(const char* name) const;
	using HookVariableMap = std::unordered_map<TQX_string, TQX_vector<luacpp::LuaReferencePtr>>;
	HookVariableMap& GetHookVariableReferences() { return HookVariableValues; }

	// ---- The actions bound to hooks ----
	// Reads one key of the global section; the action goes straight into the hook's list.
	void ParseGlobalChunk(ConditionalActions hookType, const char* debug_str, const scripting::HookBase* hook);
	// Reads one group of the conditional section; false when the section has ended.
	bool ParseCondition(const char* filename = "<unknown>");
	void AddConditionedHook(int hook_id, script_action action);
	void ProcessAddedHooks();
	void AssayActions();
	bool IsActiveAction(int hook_id) const;
	// Runs the hook's actions whose conditions hold; returns how many ran.
	int RunCondition(int hook_id, const void* local_condition_data = nullptr);
	bool IsConditionOverride(int hook_id, const void* local_condition_data = nullptr);
	bool IsOverride(const script_hook& hd);
	// The actions of a hook, in running order (for tools and tests).
	const TQX_vector<script_action>* GetConditionalHooks(int hook_id) const;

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
	HookVariableMap HookVariableValues;
	// Hook id to its actions in running order; a node map, so a list never moves.
	std::map<int, TQX_vector<script_action>> ConditionalHooks;
	std::map<int, TQX_vector<script_action>> AddedHooks;
	std::unordered_map<int, bool> ActiveActions;
	// Firings in progress: merges wait until the outermost one ends, so no list a firing walks grows.
	int m_firingDepth = 0;
	TQX_string m_lastStringResult;

	void push_hook_top(const char* name);
};

extern script_state Script_system;

// Hook variables the engine sets outside any hook, as the documentation lists them.
extern const scripting::HookVariableDocumentation GlobalVariables[];
extern const int Num_global_variables;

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

// ---- The scripting table ----
// Reads one scripting table file ("scripting.tbl" or a "*-sct.tbm").
void script_parse_table(const char* filename);
// Compiles one "*-sct.lua" file into a game-init function.
void script_parse_lua_script(const char* filename);
// The global condition named by the next token, consumed; CHC_NONE when there is none.
ConditionalType script_parse_condition();
// The hook named by the next token, consumed; null when there is none.
const scripting::HookBase* script_parse_action();
const scripting::HookBase* scripting_string_to_action(const char* action);
ConditionalType scripting_string_to_condition(const char* condition);
int cache_condition(ConditionalType type, const TQX_string& value);
bool global_condition_valid(const script_condition& condition);

// ---- Script values of engine handles ------------------------------------------------------------
namespace scripting {
// A "ship" handle on the object; null gives an empty handle.
luacpp::LuaValue ship_handle_value(lua_State* L, const object* objp);
// The "ai_helper" handle a script AI mode steers the object with; null gives an invalid handle.
luacpp::LuaValue ai_helper_handle_value(lua_State* L, const object* objp);
// An "oswpt" value: a copy of the reference record.
luacpp::LuaValue oswpt_value(lua_State* L, const object_ship_wing_point_team& oswpt);
// A "prop" or "waypoint" handle on a world object, for any other kind the handle its object's
// type gives; null gives an empty handle. Valid while the object lives.
luacpp::LuaValue object_handle_value(lua_State* L, const char* kind, const object* objp);
// A "subsystem" handle on a subsystem of a ship's object; either null, or a subsystem not of
// that ship, gives an empty handle.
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
