/*
 * Binds C++ callbacks and Lua text to scripting hooks. Each binding builds a script_hook, whose
 * functions live in the open Lua state, and hands it to add, which parses the conditions and
 * registers the action under the hook's id. Callbacks also share a flag with m_live, through which
 * they can be silenced later without being unregistered. The constructor must have opened the
 * state before anything is bound.
 */
#include "hook_test_actions.h"

#include "scripting/lua/LuaFunction.h"
#include "scripting/scripting.h"
#include "vantor2/vantor2.h"

#include <stdexcept>

namespace hook_test {

namespace {

lua_State* state()
{
	lua_State* L = Script_system.GetLuaSessionIfOpen();
	if (L == nullptr) {
		throw std::runtime_error("no script state");
	}
	return L;
}

// Moves body into the Lua function, so captured values live as long as that function does. Lua
// arguments are ignored.
script_function function_of(std::function<luacpp::LuaValueList(lua_State*)> body)
{
	script_function func;
	func.language = 1;
	func.function = luacpp::LuaFunction::createFromStdFunction(
		state(), [body = std::move(body)](lua_State* L, const luacpp::LuaValueList&) { return body(L); });
	return func;
}

// An unknown condition key throws before registration, so no partly conditioned action is left
// behind.
void add(const scripting::HookBase& hook, script_hook chunks, const LuaActions::Conditions& conditions = {})
{
	script_action action;
	for (const auto& [key, value] : conditions) {
		const auto it = hook._conditions.find(key);
		if (it == hook._conditions.end()) {
			throw std::runtime_error("hook '" + hook.getHookName() + "' has no condition '" + key + "'");
		}
		action.local_conditions.push_back(it->second->parse(value));
	}
	action.hook = std::move(chunks);
	Script_system.AddConditionedHook(hook.getHookId(), std::move(action));
}

} // namespace

LuaActions::LuaActions() : m_saved_init_run(Scripting_game_init_run)
{
	// A fresh state: nothing an earlier test left behind runs here.
	Script_system.Clear();
	Script_system.CreateLuaState();
	Scripting_game_init_run = true;
}

LuaActions::~LuaActions()
{
	Script_system.Clear();
	Scripting_game_init_run = m_saved_init_run;
}

// One copy of the flag stays in m_live, the other goes into the callback.
std::shared_ptr<bool> LuaActions::live(const scripting::HookBase& hook)
{
	auto flag = std::make_shared<bool>(true);
	m_live[hook.getHookId()].push_back(flag);
	return flag;
}

void LuaActions::clear(const scripting::HookBase& hook)
{
	for (const auto& flag : m_live[hook.getHookId()]) {
		*flag = false;
	}
}

void LuaActions::reset()
{
	Script_system.Clear();
	Script_system.CreateLuaState();
	m_live.clear();
}

// The flag is read at each firing, so clear also affects actions already bound.
void LuaActions::action(const scripting::HookBase& hook, std::function<void()> probe, const Conditions& conditions)
{
	script_hook chunks;
	chunks.hook_function = function_of([probe = std::move(probe), alive = live(hook)](lua_State*) {
		if (*alive) {
			probe();
		}
		return luacpp::LuaValueList{};
	});
	add(hook, std::move(chunks), conditions);
}

void LuaActions::override_action(const scripting::HookBase& hook, std::function<bool()> answer,
                                 std::function<void()> probe)
{
	script_hook chunks;
	// Both functions share this flag, so one clear stops the probe and the override together.
	const auto alive = live(hook);
	chunks.hook_function = function_of([probe = std::move(probe), alive](lua_State*) {
		if (probe && *alive) {
			probe();
		}
		return luacpp::LuaValueList{};
	});
	chunks.override_function = function_of([answer = std::move(answer), alive](lua_State* L) {
		// Once silenced, this returns false without calling answer.
		return luacpp::LuaValueList{luacpp::LuaValue::createValue(L, *alive && answer())};
	});
	add(hook, std::move(chunks));
}

void LuaActions::lua(const scripting::HookBase& hook, const std::string& code, const std::string& override_code)
{
	script_hook chunks;
	chunks.hook_function.language = 1;
	chunks.hook_function.function = luacpp::LuaFunction::createFromCode(state(), code, hook.getHookName());
	// Without override code the function stays unset, and the action never asks to override.
	if (!override_code.empty()) {
		chunks.override_function.language = 1;
		chunks.override_function.function =
			luacpp::LuaFunction::createFromCode(state(), override_code, hook.getHookName() + " override");
	}
	add(hook, std::move(chunks));
}

} // namespace hook_test
