#pragma once

// Script hooks: named moments at which bound script actions run, with hook variables set while
// they run. Least version of the hook registry: native callbacks can be bound directly, and the
// Lua actions of the scripting table run through the scripting state with the hook's variables.

#include "camera/camera.h"
#include "globalincs/version.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "scripting/api/objs/submodel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

class object;

namespace scripting {

// A script table of names to numbers, in insertion order.
using HookTable = TQX_vector<std::pair<TQX_string, double>>;

struct HookVariable {
	TQX_string name;
	// 's' text, 'i' integer, 'f' number, 'b' boolean, 'o' object (null when unset), 'v' vector, 'u' submodel,
	// 'c' camera, 't' table
	char format;
	std::variant<int, double, bool, TQX_string, object*, vec3d, api::submodel_h, camid, HookTable> value;
};
using HookVariableList = TQX_vector<HookVariable>;

inline HookVariable hook_param(const char* name, char format, TQX_string value)
{
	return {name, format, std::move(value)};
}
inline HookVariable hook_param(const char* name, char format, const char* value)
{
	return {name, format, TQX_string(value)};
}
inline HookVariable hook_param(const char* name, char format, int value)
{
	return {name, format, value};
}
inline HookVariable hook_param(const char* name, char format, double value)
{
	return {name, format, value};
}
inline HookVariable hook_param(const char* name, char format, bool value)
{
	return {name, format, value};
}

inline HookVariable hook_param(const char* name, char format, const vec3d& value)
{
	return {name, format, value};
}

inline HookVariable hook_param(const char* name, char format, const api::submodel_h& value)
{
	return {name, format, value};
}

inline HookVariable hook_param(const char* name, char format, camid value)
{
	return {name, format, value};
}

inline HookVariable hook_param(const char* name, char format, object* value, bool set = true)
{
	return {name, format, set ? value : static_cast<object*>(nullptr)};
}

template <typename... Params>
HookVariableList hook_param_list(Params&&... params)
{
	return HookVariableList{std::forward<Params>(params)...};
}

struct HookVariableDocumentation {
	const char* name;
	const char* type;
	const char* description;
};

struct NoConditions {};

enum class DeprecationLevel { LEVEL_WARN = 0, LEVEL_ERROR = 1 };

struct HookDeprecationOptions {
	gameversion::version deprecatedSince;
	DeprecationLevel level_hook = DeprecationLevel::LEVEL_WARN;
	DeprecationLevel level_override = DeprecationLevel::LEVEL_WARN;
};

// A hook-specific condition of one action; data points at the firing hook's conditions struct.
class EvaluatableCondition {
  public:
	virtual ~EvaluatableCondition() = default;
	virtual bool evaluate(const void* data) const = 0;
};

// A hook-specific condition kind, as the scripting table names it.
class ParseableCondition {
  public:
	explicit ParseableCondition(TQX_string doc = {}) : documentation(std::move(doc)) {}
	virtual ~ParseableCondition() = default;
	// The base kind gives a condition that never holds.
	virtual std::unique_ptr<EvaluatableCondition> parse(const TQX_string& value) const;

	TQX_string documentation;
};

// Fixed ids of the hooks the scripting table's global section names; every other hook gets one
// from 5 up in registration order.
constexpr int HOOK_ID_ON_FRAME = 0;
constexpr int HOOK_ID_SPLASH_SCREEN = 1;
constexpr int HOOK_ID_HUD_DRAW = 2;
constexpr int HOOK_ID_GAME_INIT = 3;
constexpr int HOOK_ID_SIMULATION = 4;

class HookBase;
// Every hook alive, in registration order.
const TQX_vector<HookBase*>& getHooks();

namespace internal {
// The Lua side of a firing; each does nothing before the game-init scripts have run.
bool lua_hook_active(int hook_id);
void lua_hook_run(int hook_id, const void* conditions, const HookVariableList& variables);
bool lua_hook_override(int hook_id, const void* conditions, const HookVariableList& variables);
} // namespace internal

class HookBase {
  public:
	HookBase(TQX_string name, TQX_string description, TQX_vector<HookVariableDocumentation> parameters);
	virtual ~HookBase();
	HookBase(const HookBase&) = delete;
	HookBase& operator=(const HookBase&) = delete;

	const TQX_string& getHookName() const { return m_name; }
	const TQX_string& getDescription() const { return m_description; }
	const TQX_vector<HookVariableDocumentation>& getParameters() const { return m_parameters; }
	int getHookId() const { return m_id; }
	const std::optional<HookDeprecationOptions>& getDeprecation() const { return m_deprecation; }
	void setDeprecation(HookDeprecationOptions options) { m_deprecation = options; }
	virtual bool isOverridable() const { return false; }

	// Whether any action is bound to the hook.
	virtual bool isActive() const = 0;

	// Condition name to kind, for the condition lines of the scripting table.
	std::map<TQX_string, std::shared_ptr<ParseableCondition>> _conditions;

  private:
	TQX_string m_name;
	TQX_string m_description;
	TQX_vector<HookVariableDocumentation> m_parameters;
	int m_id;
	std::optional<HookDeprecationOptions> m_deprecation;
};

template <typename Conditions = void>
class Hook : public HookBase {
  public:
	using conditions_type = std::conditional_t<std::is_void_v<Conditions>, NoConditions, Conditions>;
	using Action = std::function<void(const conditions_type&, const HookVariableList&)>;

	using HookBase::HookBase;

	static std::shared_ptr<Hook> Factory(TQX_string name, TQX_string description,
	                                     TQX_vector<HookVariableDocumentation> parameters = {})
	{
		return std::make_shared<Hook>(std::move(name), std::move(description), std::move(parameters));
	}

	bool isActive() const override { return !m_actions.empty() || internal::lua_hook_active(this->getHookId()); }

	void run(const conditions_type& conditions, const HookVariableList& variables = {}) const
	{
		for (const auto& action : m_actions) {
			action(conditions, variables);
		}
		internal::lua_hook_run(this->getHookId(), &conditions, variables);
	}

	template <typename C = Conditions, typename = std::enable_if_t<std::is_void_v<C>>>
	void run(const HookVariableList& variables = {}) const
	{
		run(NoConditions{}, variables);
	}

	void addAction(Action action) { m_actions.push_back(std::move(action)); }
	virtual void clearActions() { m_actions.clear(); }

  private:
	TQX_vector<Action> m_actions;
};

// A hook whose actions may ask to replace the engine's default behaviour.
template <typename Conditions = void>
class OverridableHook : public Hook<Conditions> {
  public:
	using typename Hook<Conditions>::conditions_type;
	using Override = std::function<bool(const conditions_type&, const HookVariableList&)>;

	using Hook<Conditions>::Hook;

	static std::shared_ptr<OverridableHook> Factory(TQX_string name, TQX_string description,
	                                                TQX_vector<HookVariableDocumentation> parameters = {})
	{
		return std::make_shared<OverridableHook>(std::move(name), std::move(description), std::move(parameters));
	}

	bool isActive() const override { return Hook<Conditions>::isActive() || !m_overrides.empty(); }
	bool isOverridable() const override { return true; }

	bool isOverride(const conditions_type& conditions, const HookVariableList& variables = {}) const
	{
		for (const auto& check : m_overrides) {
			if (check(conditions, variables)) {
				return true;
			}
		}
		return internal::lua_hook_override(this->getHookId(), &conditions, variables);
	}

	void addOverride(Override check) { m_overrides.push_back(std::move(check)); }
	void clearActions() override
	{
		Hook<Conditions>::clearActions();
		m_overrides.clear();
	}

  private:
	TQX_vector<Override> m_overrides;
};

} // namespace scripting
