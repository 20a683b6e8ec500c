// The "Engine" library (hooks added at run time, sleep, tracing categories, the log) and the
// "HookVariables" library ("hv") with its "Globals" names.

#include "globalincs/version.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <cmath>

namespace scripting {
namespace api {

// Connects script names to engine services through static registration objects, which tie a C
// function to a library and a script-visible name. Those functions read their arguments with
// ade_get_args, where they take any, and return the number of Lua results. The longest path is
// addHook, which gathers Lua functions and conditions into a script_action and hands it to the
// script_state that belongs to the Lua state. The hook variable entries read that same
// script_state, where a name leads to a list of values and an empty list counts as undefined.
const ade_lib l_Engine("Engine", nullptr, "engine", "Basic engine access functions");
const ade_lib l_HookVar("HookVariables", nullptr, "hv", "Hook variables repository");
// The parent is passed by address, so it is defined first: static objects in one source file are
// constructed from top to bottom.
const ade_lib l_HookVar_Globals("Globals", &l_HookVar);

namespace {

// The deprecation reports of a hook; they never stop the hook from being added.
void report_hook_deprecation(lua_State* L, const HookBase& hook, bool overriding)
{
	const auto& options = hook.getDeprecation();
	if (!options) {
		return;
	}
	const TQX_string version = gameversion::format_version(options->deprecatedSince);
	const char* name = hook.getHookName().c_str();
	bool warned = false;
	// The hook itself is judged first. LEVEL_ERROR is reported whatever the mod targets; otherwise
	// the version the mod supports decides between an error and a plain warning.
	if (options->level_hook == DeprecationLevel::LEVEL_ERROR) {
		os::dialogs::LuaError(L, "Hook '%s' is removed since version %s and cannot be used!", name, version.c_str());
	} else if (mod_supports_version(options->deprecatedSince)) {
		os::dialogs::LuaError(L,
		                      "Hook '%s' is deprecated since version %s and cannot be used if the mod targets that "
		                      "version or higher!",
		                      name, version.c_str());
	} else {
		Warning(LOCATION, "Hook '%s' is deprecated from version %s and should be replaced!", name, version.c_str());
		// Remembered so that adding an override does not raise a second warning with nearly the
		// same text. Errors about the override are still reported.
		warned = true;
	}
	if (!overriding) {
		return;
	}
	// The override has a level of its own, so a hook that is merely deprecated can have an
	// override that is already removed. A mod targeting an older version then gets the warning
	// above and the error here.
	if (options->level_override == DeprecationLevel::LEVEL_ERROR) {
		os::dialogs::LuaError(L, "Overriding Hook '%s' is removed since version %s and cannot be used!", name,
		                      version.c_str());
	} else if (mod_supports_version(options->deprecatedSince)) {
		os::dialogs::LuaError(L,
		                      "Overriding Hook '%s' is deprecated since version %s and cannot be used if the mod "
		                      "targets that version or higher!",
		                      name, version.c_str());
	} else if (!warned) {
		Warning(LOCATION, "Overriding Hook '%s' is deprecated from version %s and should be replaced!", name,
		        version.c_str());
	}
}

// Fills a local script_action and hands it over as the last step. A failure on the way returns
// false and drops the half-built action, so the script state does not keep a hook with part of its
// conditions.
int engine_addHook(lua_State* L)
{
	const char* name = nullptr;
	luacpp::LuaFunction hook_function;
	luacpp::LuaTable conditions;
	luacpp::LuaFunction override_function;
	// Name and function are required, table and override are optional. Omitted ones stay
	// default-made, which the isValid() tests below tell apart.
	if (!ade_get_args(L, "su|tu", &name, &hook_function, &conditions, &override_function)) {
		return ade_set_args(L, "b", false);
	}
	if (!hook_function.isValid()) {
		os::dialogs::LuaError(L, "Hook function is invalid!");
		return ade_set_args(L, "b", false);
	}
	const HookBase* target = scripting_string_to_action(name);
	if (target == nullptr) {
		os::dialogs::LuaError(L, "Invalid hook name '%s'!", name);
		return ade_set_args(L, "b", false);
	}
	const luacpp::LuaFunction handler = luacpp::LuaFunction::createFromCFunction(L, ade_friendly_error);
	script_action action;
	action.hook.hook_function.language = 1;
	action.hook.hook_function.function = hook_function;
	action.hook.hook_function.function.setErrorFunction(handler);
	const bool overriding = override_function.isValid();
	if (overriding) {
		action.hook.override_function.language = 1;
		action.hook.override_function.function = override_function;
		action.hook.override_function.function.setErrorFunction(handler);
	}
	// Comes before the conditions are read, so a deprecated hook is reported even if a bad
	// condition then rejects the call.
	report_hook_deprecation(L, *target, overriding);

	// The table walk keeps its own stack slots: the loop is left before any result is pushed.
	bool conditions_ok = true;
	if (conditions.isValid()) {
		for (const auto& pair : conditions) {
			// Keys must be names. A plain array such as {"x"} has the number 1 as its key and is
			// refused here. The key is pushed just to get its text for the message and popped at
			// once, so the stack is level again when the loop is left.
			if (!pair.first.is(luacpp::ValueType::STRING)) {
				pair.first.pushValue(L);
				const TQX_string key_text = ade_tostring(L, -1, false);
				lua_pop(L, 1);
				os::dialogs::LuaError(L, "Conditional key '%s' is not a string", key_text.c_str());
				conditions_ok = false;
				break;
			}
			const TQX_string key = pair.first.getString();
			if (!pair.second.is(luacpp::ValueType::STRING)) {
				pair.second.pushValue(L);
				const TQX_string value_text = ade_tostring(L, -1, false);
				lua_pop(L, 1);
				os::dialogs::LuaError(L, "Conditional value '%s' for key '%s' is not a string", value_text.c_str(),
				                      key.c_str());
				conditions_ok = false;
				break;
			}
			const TQX_string value = pair.second.getString();
			// Global condition types are looked up first, so a condition of the hook with the same
			// name as a global one would not be reached.
			const ConditionalType type = scripting_string_to_condition(key.c_str());
			if (type != CHC_NONE) {
				script_condition cond;
				cond.condition_type = type;
				cond.condition_string = value;
				// Worked out once while the hook is added and stored beside the text it came from.
				cond.condition_cached_value = cache_condition(type, value);
				action.global_conditions.push_back(std::move(cond));
				continue;
			}
			// What is not global must be known to this particular hook, whose own entry parses the
			// text. An unknown key rejects the whole call; dropping just that condition would let
			// the hook run more often than the script asked for.
			const auto local = target->_conditions.find(key);
			if (local == target->_conditions.end()) {
				os::dialogs::LuaError(L, "Condition '%s' is not valid for hook '%s'. The hook will not evaluate!",
				                      value.c_str(), name);
				conditions_ok = false;
				break;
			}
			action.local_conditions.push_back(local->second->parse(value));
		}
	}
	if (!conditions_ok) {
		return ade_set_args(L, "b", false);
	}
	// The action is moved away, so it must not be used after this line. From here on the hook is
	// known by its id and no longer by its name.
	script_state::GetScriptState(L)->AddConditionedHook(target->getHookId(), std::move(action));
	return ade_set_args(L, "b", true);
}
const ade_func l_Engine_addHook("addHook", engine_addHook, l_Engine,
                                "string name, function() => void hookFunction, [table conditionals /* Empty table by "
                                "default */, function() => boolean override_func /* Function returning false by "
                                "default */]",
                                "Adds a function to be called from the specified game hook", "boolean",
                                "true if hook was installed properly, false otherwise");

// A day at most: a script's slip of units must not freeze the game for weeks.
constexpr double Max_sleep_seconds = 86400.0;

int engine_sleep(lua_State* L)
{
	float seconds = 0.0f;
	if (!ade_get_args(L, "f", &seconds)) {
		return 0;
	}
	// The negated comparison also refuses NaN, for which every ordering comparison is false.
	// Writing it as seconds <= 0 would let NaN through to the conversion below.
	if (!(seconds > 0.0f)) {
		return 0;
	}
	// The limit is applied before the conversion to an integer: 86400 seconds give 86400000
	// milliseconds, which fits 32 bits, while an unbounded float need not. A sleep of 0.25 becomes
	// 250.
	const double clamped = std::min(static_cast<double>(seconds), Max_sleep_seconds);
	os_sleep(static_cast<uint>(clamped * 1000.0));
	return 0;
}
const ade_func l_Engine_sleep("sleep", engine_sleep, l_Engine, "number seconds",
                              "Executes a <b>blocking</b> sleep. Usually only necessary for development or testing "
                              "purposes. Use with care!",
                              nullptr, nullptr);

int engine_createTracingCategory(lua_State* L)
{
	const char* name = nullptr;
	bool gpu = false;
	if (!ade_get_args(L, "s|b", &name, &gpu)) {
		return 0;
	}
	// Each call builds a new category, even for a name used before, so a script that traces
	// repeatedly does better to keep the object it received.
	return ade_set_args(L, "o", get_l_TracingCategory()->Set(tracing::Category(name, gpu)));
}
const ade_func l_Engine_createTracingCategory("createTracingCategory", engine_createTracingCategory, l_Engine,
                                              "string name, [boolean gpu_category = false]",
                                              "Creates a new category for tracing the runtime of a small piece of "
                                              "code.",
                                              "tracing_category", "The allocated category.");

int engine_restartLog(lua_State* L)
{
	// Without a log file nothing is closed or opened, and the script learns this from the false.
	if (!Log_debug_output_to_file) {
		return ade_set_args(L, "b", false);
	}
	outwnd_close();
	outwnd_init();
	return ade_set_args(L, "b", true);
}
const ade_func l_Engine_restartLog("restartLog", engine_restartLog, l_Engine, "",
                                   "Closes and reopens the vantor2.log", "boolean",
                                   "true if the log was restarted, false when the log is not written to a file");

// ---- Hook variables ---------------------------------------------------------------------------------

int hookvar_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return 0;
	}
	const auto& map = script_state::GetScriptState(L)->GetHookVariableReferences();
	const auto it = map.find(name);
	// A name can be present with no values left, and back() on an empty list would be undefined
	// behaviour. Both cases return no result, which the script sees as nil.
	if (it == map.end() || it->second.empty()) {
		return 0;
	}
	// The last value in the list is the current one and hides those before it.
	it->second.back()->pushValue(L);
	return 1;
}
const ade_indexer l_HookVar_indexer(hookvar_index, l_HookVar, "string variableName",
                                    "Retrieves a hook variable value", "any",
                                    "The hook variable value or nil if hook variable is not defined");

int hookvar_globals_index(lua_State* L)
{
	int index = 0;
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "s", "");
	}
	int count = 0;
	for (const auto& entry : script_state::GetScriptState(L)->GetHookVariableReferences()) {
		// The order of the two tests matters: names without values must not raise the count. With
		// A empty and B and C set, index 1 gives B and index 2 gives C. Zero, negative and too
		// large indexes match nothing and end in the empty string. Each lookup walks the map from
		// its start.
		if (!entry.second.empty() && ++count == index) {
			return ade_set_args(L, "s", entry.first);
		}
	}
	return ade_set_error(L, "s", "");
}
const ade_indexer l_HookVar_Globals_indexer(hookvar_globals_index, l_HookVar_Globals, "number Index",
                                            "Array of current HookVariable names", "string",
                                            "Hookvariable name, or empty string if invalid index specified");

int hookvar_globals_len(lua_State* L)
{
	int count = 0;
	for (const auto& entry : script_state::GetScriptState(L)->GetHookVariableReferences()) {
		// Uses the same emptiness test as the indexer, so the positions from 1 to this count are
		// those that yield a name.
		count += entry.second.empty() ? 0 : 1;
	}
	return ade_set_args(L, "i", count);
}
const ade_func l_HookVar_Globals_len("__len", hookvar_globals_len, l_HookVar_Globals, nullptr,
                                     "Number of HookVariables", "number", "Number of HookVariables");

} // namespace

} // namespace api
} // namespace scripting
