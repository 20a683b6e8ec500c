#pragma once

// Script hooks: named moments at which bound script actions run, with hook variables set while
// they run. Every hook registers itself while static objects are built and gets its action-list id
// there; the five hooks of the scripting table's global section carry fixed ids. Actions are the
// script state's Lua actions, bound by the scripting table or by scripts.

#include "camera/camera.h"
#include "globalincs/version.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "scripting/api/objs/submodel.h"

#include <functional>
#include <unordered_map>
#include <vector>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

class object;
struct lua_State;

namespace scripting {

// A script table of names to numbers, in insertion order.
using HookTable = TQX_vector<std::pair<TQX_string, double>>;
// Pushes one script value of a handle type the variable kinds above do not name.
using HookValuePusher = std::function<void(lua_State*)>;

struct HookVariable {
	TQX_string name;
	// 's' text, 'i' integer, 'f' number, 'b' boolean, 'o' object (null when unset), 'v' vector, 'u' submodel,
	// 'c' camera, 't' table, 'p' a handle its pusher makes
	char format;
	std::variant<int, double, bool, TQX_string, object*, vec3d, api::submodel_h, camid, HookTable, HookValuePusher>
		value;
	// A variable that is not enabled is not set for scripts at all: they read nil, or an enclosing
	// firing's value.
	bool enabled = true;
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

inline HookVariable hook_param(const char* name, HookValuePusher push, bool enabled = true)
{
	return {name, 'p', std::move(push), enabled};
}

inline HookVariable hook_param(const char* name, char format, object* value, bool enabled = true)
{
	return {name, format, enabled ? value : static_cast<object*>(nullptr), enabled};
}

template <typename... Params>
HookVariableList hook_param_list(Params&&... params)
{
	return HookVariableList{std::forward<Params>(params)...};
}

struct HookVariableDocumentation {
	HookVariableDocumentation(const char* name_, const char* type_, const char* description_)
		: name(name_), type(type_), description(description_)
	{
	}
	const char* name;
	const char* type;
	const char* description;
};

struct NoConditions {};

enum class DeprecationLevel { LEVEL_WARN = 0, LEVEL_ERROR = 1 };

struct HookDeprecationOptions {
	HookDeprecationOptions(gameversion::version since, DeprecationLevel hook, DeprecationLevel override_)
		: deprecatedSince(since), level_hook(hook), level_override(override_)
	{
	}
	HookDeprecationOptions(gameversion::version since, DeprecationLevel both)
		: deprecatedSince(since), level_hook(both), level_override(both)
	{
	}
	gameversion::version deprecatedSince;
	DeprecationLevel level_hook = DeprecationLevel::LEVEL_WARN;
	DeprecationLevel level_override = DeprecationLevel::LEVEL_WARN;
};

// A parsed hook-local condition of one action. data points at the firing's condition record, or
// is null for a hook without one; the base condition never holds.
class EvaluatableCondition {
  public:
	virtual ~EvaluatableCondition() = default;
	virtual bool evaluate(const void* data) const;
};

// One key of a condition record's map: reads the key's value text once, into a condition.
class ParseableCondition {
  public:
	ParseableCondition() : documentation("Invalid Condition. Will never evaluate.") {}
	explicit ParseableCondition(TQX_string doc) : documentation(std::move(doc)) {}
	virtual ~ParseableCondition() = default;
	// The base kind gives a condition that never holds.
	virtual std::unique_ptr<EvaluatableCondition> parse(const TQX_string& input) const;

	TQX_string documentation;
};

using ConditionMap = std::unordered_map<TQX_string, const std::unique_ptr<const ParseableCondition>>;

// Fixed ids of the hooks the scripting table's global section names (the script state's
// ConditionalActions); every other hook gets one from 5 up in registration order.
constexpr int HOOK_ID_NONE = -1;
constexpr int HOOK_ID_ON_FRAME = 0;
constexpr int HOOK_ID_SPLASH_SCREEN = 1;
constexpr int HOOK_ID_HUD_DRAW = 2;
constexpr int HOOK_ID_GAME_INIT = 3;
constexpr int HOOK_ID_SIMULATION = 4;

class HookBase;
// Every hook alive, in registration order.
const TQX_vector<HookBase*>& getHooks();

namespace internal {
// One flag per hook id: whether the script state holds Lua actions for it. Dense, so an idle
// firing site costs an index, not a map look-up.
extern std::vector<bool> Hook_active_bits;
inline bool lua_hook_active(int hook_id)
{
	return hook_id >= 0 && static_cast<size_t>(hook_id) < Hook_active_bits.size() && Hook_active_bits[hook_id];
}
// Rebuilt by the script state whenever its action lists change.
void set_lua_hook_active(int hook_id, bool active);
void clear_lua_hook_active();

// The Lua side of a firing; each does nothing before the game-init scripts have run.
int lua_hook_run(const HookBase& hook, const void* conditions, const HookVariableList& variables);
bool lua_hook_override(const HookBase& hook, const void* conditions, const HookVariableList& variables);
} // namespace internal

class HookBase {
  public:
	HookBase(TQX_string hookName, TQX_string description, TQX_vector<HookVariableDocumentation> parameters,
	         const ConditionMap& conditions, std::optional<HookDeprecationOptions> deprecation, int hookId);
	virtual ~HookBase();
	HookBase(const HookBase&) = delete;
	HookBase& operator=(const HookBase&) = delete;

	const TQX_string& getHookName() const { return _hookName; }
	const TQX_string& getDescription() const { return _description; }
	const TQX_vector<HookVariableDocumentation>& getParameters() const { return _parameters; }
	const std::optional<HookDeprecationOptions>& getDeprecation() const { return _deprecation; }
	int getHookId() const { return _hookId; }
	void setDeprecation(HookDeprecationOptions options) { _deprecation = options; }

	// Exact, case-sensitive match against the documented variables.
	bool hasParameter(const TQX_string& name) const;

	// Whether any action is bound to the hook.
	virtual bool isActive() const = 0;
	virtual bool isOverridable() const = 0;

	// Condition key (without "$" and ":") to its reader; shared with every hook of the same record.
	const ConditionMap& _conditions;

  private:
	TQX_string _hookName;
	TQX_string _description;
	TQX_vector<HookVariableDocumentation> _parameters;
	std::optional<HookDeprecationOptions> _deprecation;
	int _hookId;
};

namespace detail {
template <typename T>
struct conditions_of {
	static const ConditionMap& get() { return T::conditions; }
};
template <>
struct conditions_of<void> {
	static const ConditionMap& get();
};
// Records that declare no condition keys yet share the empty map.
template <typename T, typename = void>
struct has_conditions : std::false_type {};
template <typename T>
struct has_conditions<T, std::void_t<decltype(T::conditions)>> : std::true_type {};
template <typename T>
const ConditionMap& conditions_for()
{
	if constexpr (has_conditions<T>::value) {
		return conditions_of<T>::get();
	} else {
		return conditions_of<void>::get();
	}
}
} // namespace detail

template <typename Conditions>
class HookImpl : public HookBase {
  public:
	using conditions_type = std::conditional_t<std::is_void_v<Conditions>, NoConditions, Conditions>;

	HookImpl(TQX_string hookName, TQX_string description, TQX_vector<HookVariableDocumentation> parameters,
	         std::optional<HookDeprecationOptions> deprecation, int hookId)
		: HookBase(std::move(hookName), std::move(description), std::move(parameters),
	               detail::conditions_for<Conditions>(), std::move(deprecation), hookId)
	{
	}

	// Runs every bound action whose conditions hold; gives the number that ran.
	int run(const conditions_type& conditions, const HookVariableList& variables = {}) const
	{
		return internal::lua_hook_run(*this, condition_data(conditions), variables);
	}

	template <typename C = Conditions, typename = std::enable_if_t<std::is_void_v<C>>>
	int run(const HookVariableList& variables = {}) const
	{
		return run(NoConditions{}, variables);
	}

  protected:
	static const void* condition_data(const conditions_type& conditions)
	{
		if constexpr (std::is_void_v<Conditions>) {
			return nullptr;
		} else {
			return &conditions;
		}
	}
};

template <typename Conditions = void>
class Hook : public HookImpl<Conditions> {
  public:
	using HookImpl<Conditions>::HookImpl;

	static std::shared_ptr<Hook> Factory(TQX_string hookName, TQX_string description,
	                                     TQX_vector<HookVariableDocumentation> parameters = {},
	                                     std::optional<HookDeprecationOptions> deprecation = std::nullopt,
	                                     int hookId = HOOK_ID_NONE)
	{
		return std::shared_ptr<Hook>(new Hook(std::move(hookName), std::move(description), std::move(parameters),
		                                      std::move(deprecation), hookId));
	}

	bool isActive() const override { return internal::lua_hook_active(this->getHookId()); }
	bool isOverridable() const override { return false; }
};

template <typename Conditions>
class OverridableHookImpl : public Hook<Conditions> {
  public:
	using typename HookImpl<Conditions>::conditions_type;

	using Hook<Conditions>::Hook;

	// Whether a bound action whose conditions hold asks to replace the engine's own handling.
	bool isOverride(const conditions_type& conditions, const HookVariableList& variables = {}) const
	{
		return internal::lua_hook_override(*this, HookImpl<Conditions>::condition_data(conditions), variables);
	}

	template <typename C = Conditions, typename = std::enable_if_t<std::is_void_v<C>>>
	bool isOverride(const HookVariableList& variables = {}) const
	{
		return isOverride(NoConditions{}, variables);
	}

};

// A hook whose actions may ask to replace the engine's default behaviour.
template <typename Conditions = void>
class OverridableHook : public OverridableHookImpl<Conditions> {
  public:
	using OverridableHookImpl<Conditions>::OverridableHookImpl;

	static std::shared_ptr<OverridableHook> Factory(TQX_string hookName, TQX_string description,
	                                                TQX_vector<HookVariableDocumentation> parameters = {},
	                                                std::optional<HookDeprecationOptions> deprecation = std::nullopt,
	                                                int hookId = HOOK_ID_NONE)
	{
		return std::shared_ptr<OverridableHook>(new OverridableHook(
			std::move(hookName), std::move(description), std::move(parameters), std::move(deprecation), hookId));
	}

	bool isOverridable() const override { return true; }
};

} // namespace scripting
