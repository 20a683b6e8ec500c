#include "scripting/hook_api.h"

#include "scripting/scripting.h"
#include "vantor2/vantor2.h"

#include <algorithm>
#include <cstring>

namespace scripting {

namespace {

// Built on first use: hooks are static objects of many units, constructed in any order.
TQX_vector<HookBase*>& hook_registry()
{
	static TQX_vector<HookBase*> hooks;
	return hooks;
}

int hook_id_for(const TQX_string& name)
{
	static const std::pair<const char*, int> fixed[] = {
		{"On Frame", HOOK_ID_ON_FRAME},     {"On Splash Screen", HOOK_ID_SPLASH_SCREEN},
		{"On HUD Draw", HOOK_ID_HUD_DRAW},  {"On Game Init", HOOK_ID_GAME_INIT},
		{"On Simulation", HOOK_ID_SIMULATION},
	};
	for (const auto& entry : fixed) {
		if (name == entry.first) {
			return entry.second;
		}
	}
	static int next_id = HOOK_ID_SIMULATION + 1;
	return next_id++;
}

class never_holds : public EvaluatableCondition {
  public:
	bool evaluate(const void*) const override { return false; }
};

void set_variables(const HookVariableList& variables)
{
	for (const auto& var : variables) {
		Script_system.SetHookVariable(var);
	}
}

void remove_variables(const HookVariableList& variables)
{
	for (const auto& var : variables) {
		Script_system.RemHookVar(var.name.c_str());
	}
}

} // namespace

const TQX_vector<HookBase*>& getHooks()
{
	return hook_registry();
}

HookBase::HookBase(TQX_string name, TQX_string description, TQX_vector<HookVariableDocumentation> parameters)
	: m_name(std::move(name)), m_description(std::move(description)), m_parameters(std::move(parameters)),
	  m_id(hook_id_for(m_name))
{
	hook_registry().push_back(this);
}

HookBase::~HookBase()
{
	auto& hooks = hook_registry();
	hooks.erase(std::remove(hooks.begin(), hooks.end(), this), hooks.end());
}

std::unique_ptr<EvaluatableCondition> ParseableCondition::parse(const TQX_string&) const
{
	return std::make_unique<never_holds>();
}

namespace internal {

bool lua_hook_active(int hook_id)
{
	return Scripting_game_init_run && Script_system.IsActiveAction(hook_id);
}

void lua_hook_run(int hook_id, const void* conditions, const HookVariableList& variables)
{
	if (!lua_hook_active(hook_id)) {
		return;
	}
	set_variables(variables);
	Script_system.RunCondition(hook_id, conditions);
	remove_variables(variables);
}

bool lua_hook_override(int hook_id, const void* conditions, const HookVariableList& variables)
{
	if (!lua_hook_active(hook_id)) {
		return false;
	}
	set_variables(variables);
	const bool result = Script_system.IsConditionOverride(hook_id, conditions);
	remove_variables(variables);
	return result;
}

} // namespace internal

} // namespace scripting
