#include "scripting/scripting.h"

#include <algorithm>

script_state Script_system;

void script_state::RemHookVar(const char* name)
{
	m_hookVariables.erase(std::remove_if(m_hookVariables.begin(), m_hookVariables.end(),
	                                     [name](const scripting::HookVariable& var) { return var.name == name; }),
	                      m_hookVariables.end());
}

const scripting::HookVariable* script_state::GetHookVar(const char* name) const
{
	for (const auto& var : m_hookVariables) {
		if (var.name == name) {
			return &var;
		}
	}
	return nullptr;
}
