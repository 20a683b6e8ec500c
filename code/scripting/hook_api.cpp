/*
 * Keeps the registry of hooks and carries out the Lua side of a firing. A HookBase enters the
 * registry in its constructor and leaves it in its destructor; the registry holds plain pointers
 * and owns no hook. The id given there indexes Hook_active_bits and names the hook to
 * Script_system. A firing tests that bit first, then sets the enabled variables, asks
 * Script_system, and removes the same variables again.
 */
#include "scripting/hook_api.h"

#include "scripting/scripting.h"
#include "vantor2/vantor2.h"

#include <algorithm>

namespace scripting {

namespace {

class HookManager {
  public:
	int addHook(HookBase* hook)
	{
		// Checked before the push, or the hook would meet its own name in the list.
		checkName(hook);
		// _lastId starts at 4, the highest fixed id, so the first call gives 5 and no counted id
		// lands on a fixed one.
		const int id = ++_lastId;
		_hooks.push_back(hook);
		return id;
	}
	// A fixed id is taken as given: two hooks with one id share an action list.
	void addHookWithId(HookBase* hook)
	{
		checkName(hook);
		_hooks.push_back(hook);
	}
	// Only hooks a test builds and drops go before exit; the pointer is compared, never followed.
	void removeHook(const HookBase* hook) { _hooks.erase(std::remove(_hooks.begin(), _hooks.end(), hook), _hooks.end()); }
	const TQX_vector<HookBase*>& hooks() const { return _hooks; }

  private:
	void checkName(const HookBase* hook) const
	{
		for (const HookBase* other : _hooks) {
			Assertion(other->getHookName() != hook->getHookName(), "Hook '%s' already exists!",
			          hook->getHookName().c_str());
		}
	}

	int _lastId = HOOK_ID_SIMULATION;
	TQX_vector<HookBase*> _hooks;
};

// Built on first use: hooks are static objects of many units, constructed in any order.
HookManager& getHookManager()
{
	static HookManager manager;
	return manager;
}

void set_variables(const HookBase& hook, const HookVariableList& variables)
{
	for (const auto& var : variables) {
		if (var.enabled) {
			Script_system.SetHookVariable(var);
		}
	}
	for (const auto& var : variables) {
		// A disabled variable passes whatever its name, since it was not set above.
		Assertion(!var.enabled || hook.hasParameter(var.name), "Hook '%s' does not accept parameter '%s'.",
		          hook.getHookName().c_str(), var.name.c_str());
	}
}

void remove_variables(const HookVariableList& variables)
{
	// Disabled variables are skipped because this firing never set them; removing one by name
	// could take away the value of an enclosing firing.
	for (const auto& var : variables) {
		if (var.enabled) {
			Script_system.RemHookVar(var.name.c_str());
		}
	}
}

} // namespace

const TQX_vector<HookBase*>& getHooks()
{
	return getHookManager().hooks();
}

const ConditionMap& detail::conditions_of<void>::get()
{
	// A local static is built on first call, so a hook constructed early in start-up still binds
	// to a finished map.
	static const ConditionMap emptyConditions;
	return emptyConditions;
}

HookBase::HookBase(TQX_string hookName, TQX_string description, TQX_vector<HookVariableDocumentation> parameters,
                   const ConditionMap& conditions, std::optional<HookDeprecationOptions> deprecation, int hookId)
	: _conditions(conditions), _hookName(std::move(hookName)), _description(std::move(description)),
	  _parameters(std::move(parameters)), _deprecation(std::move(deprecation)), _hookId(0)
{
	// Zero is a fixed id too (HOOK_ID_ON_FRAME), so only a negative value such as HOOK_ID_NONE
	// asks for a counted one.
	if (hookId >= 0) {
		_hookId = hookId;
		getHookManager().addHookWithId(this);
	} else {
		_hookId = getHookManager().addHook(this);
	}
}

HookBase::~HookBase()
{
	getHookManager().removeHook(this);
}

bool HookBase::hasParameter(const TQX_string& name) const
{
	return std::any_of(_parameters.begin(), _parameters.end(),
	                   [&name](const HookVariableDocumentation& doc) { return name == doc.name; });
}

bool EvaluatableCondition::evaluate(const void*) const
{
	return false;
}

std::unique_ptr<EvaluatableCondition> ParseableCondition::parse(const TQX_string&) const
{
	return std::make_unique<EvaluatableCondition>();
}

namespace internal {

std::vector<bool> Hook_active_bits;

void set_lua_hook_active(int hook_id, bool active)
{
	if (hook_id < 0) {
		return;
	}
	// Grows only as far as needed: with 5 flags, id 7 resizes to 8 and leaves 5 and 6 false.
	if (static_cast<size_t>(hook_id) >= Hook_active_bits.size()) {
		Hook_active_bits.resize(hook_id + 1, false);
	}
	Hook_active_bits[hook_id] = active;
}

void clear_lua_hook_active()
{
	// The size stays, so flags can be set again without growing the vector.
	std::fill(Hook_active_bits.begin(), Hook_active_bits.end(), false);
}

int lua_hook_run(const HookBase& hook, const void* conditions, const HookVariableList& variables)
{
	// Tested before any variable is set, so an idle hook leaves the script state untouched.
	if (!Scripting_game_init_run || !lua_hook_active(hook.getHookId())) {
		return 0;
	}
	set_variables(hook, variables);
	const int count = Script_system.RunCondition(hook.getHookId(), conditions);
	remove_variables(variables);
	return count;
}

bool lua_hook_override(const HookBase& hook, const void* conditions, const HookVariableList& variables)
{
	if (!Scripting_game_init_run || !lua_hook_active(hook.getHookId())) {
		return false;
	}
	set_variables(hook, variables);
	const bool result = Script_system.IsConditionOverride(hook.getHookId(), conditions);
	// The result is held in a local so that the variables are gone before the caller acts on it.
	remove_variables(variables);
	return result;
}

} // namespace internal

} // namespace scripting
