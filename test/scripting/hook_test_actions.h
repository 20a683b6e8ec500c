#pragma once

// Lua actions for tests: binds actions to hooks in the engine's script state, where they run as the
// scripting table's would (hook variables set, conditions checked, the game-init gate open). An
// action may call back into the test while it runs, to see what a script would see.

#include "scripting/hook_api.h"
#include "hook_var_reader.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hook_test {

class LuaActions {
  public:
	// Opens a fresh script state and marks the game-init scripts as run.
	LuaActions();
	// Closes the state with every action, and restores the game-init mark.
	~LuaActions();
	LuaActions(const LuaActions&) = delete;
	LuaActions& operator=(const LuaActions&) = delete;

	// Hook-local conditions of an action, as the table writes them: key (without "$" and ":") and value.
	using Conditions = std::vector<std::pair<std::string, std::string>>;

	// An action that calls probe while the hook's variables are set, when its conditions hold.
	void action(const scripting::HookBase& hook, std::function<void()> probe, const Conditions& conditions = {});
	// An action that calls probe (if given) and asks to override when answer says so.
	void override_action(const scripting::HookBase& hook, std::function<bool()> answer,
	                     std::function<void()> probe = {});
	// An action written in Lua, with an optional override chunk.
	void lua(const scripting::HookBase& hook, const std::string& code, const std::string& override_code = {});
	// Silences every action bound here to the hook: they no longer call back or override.
	void clear(const scripting::HookBase& hook);
	// Drops every action with the state, and opens a fresh one.
	void reset();

  private:
	std::shared_ptr<bool> live(const scripting::HookBase& hook);

	std::map<int, std::vector<std::shared_ptr<bool>>> m_live;
	bool m_saved_init_run = false;
};

} // namespace hook_test
