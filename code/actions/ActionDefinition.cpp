/*
 * Turns keyed table text into action objects. One shared registry is filled with the built-in
 * definitions on first use. Parsing tries them in registration order, matches a key made from the
 * definition's name, reads typed expressions for its parameters and hands them over by name so
 * that the definition can build the action. Missing parameters and an unsuitable context are
 * reported, but the action is still created, so an empty holder means that no key matched.
 */
#include "actions/ActionDefinition.h"

#include <mutex>

#include "actions/types/BuiltinActions.h"
#include "parse/parselo.h"
#include "utils/string_utils.h"

namespace actions {

namespace {

// One-parameter definition of a built-in action class T.
template <typename T, typename ValueT>
class BuiltinActionDefinition : public ActionDefinition {
  public:
	BuiltinActionDefinition(TQX_string name, TQX_string parameterName, expression::ValueType type)
	    : m_name(std::move(name)), m_parameters{{std::move(parameterName), type}}
	{
	}

	const TQX_string& getName() const override { return m_name; }
	const TQX_vector<ActionParameter>& getParameters() const override { return m_parameters; }
	ProgramContextFlagset getRequiredContext() const override { return T::getRequiredExecutionContextFlags(); }

	TQX_polymorphic<Action> createAction(
	    const TQX_map<TQX_string, expression::ActionExpression>& parameterExpressions) const override
	{
		// A name absent from the map becomes an empty expression, which evaluates to the default
		// of ValueT, for example the zero vector for vec3d.
		const auto it = parameterExpressions.find(m_parameters.front().name);
		const expression::ActionExpression expr =
		    it != parameterExpressions.end() ? it->second : expression::ActionExpression();
		return TQX_polymorphic<Action>::make<T>(expr.asTyped<ValueT>());
	}

  private:
	TQX_string m_name;
	TQX_vector<ActionParameter> m_parameters;
};

template <typename T, typename ValueT>
std::unique_ptr<ActionDefinition> builtin(const char* name, const char* parameter, expression::ValueType type)
{
	return std::make_unique<BuiltinActionDefinition<T, ValueT>>(name, parameter, type);
}

} // namespace

const ActionDefinitionManager& ActionDefinitionManager::instance()
{
	// Built on the first call. The instance is const, so its definitions can only be added from
	// the constructor.
	static const ActionDefinitionManager manager;
	return manager;
}

ActionDefinitionManager::ActionDefinitionManager()
{
	using VT = expression::ValueType;
	// The C++ type and the ValueType of an entry must agree: the parsed expression is checked
	// against the ValueType, and reading it later as an unrelated C++ type throws.
	addDefinition(builtin<types::MoveToSubmodel, TQX_string>("Move To Subobject", "subobject", VT::String));
	addDefinition(builtin<types::ParticleEffectAction, TQX_string>("Start Particle Effect", "effect", VT::String));
	addDefinition(builtin<types::PlaySoundAction, TQX_string>("Play 3D Sound", "sound", VT::String));
	addDefinition(builtin<types::SetDirectionAction, vec3d>("Set Direction", "direction", VT::Vector));
	addDefinition(builtin<types::SetPositionAction, vec3d>("Set Position", "position", VT::Vector));
	addDefinition(builtin<types::WaitAction, float>("Wait", "time", VT::Float));
}

void ActionDefinitionManager::addDefinition(std::unique_ptr<ActionDefinition> definition)
{
	m_definitions.push_back(std::move(definition));
}

TQX_polymorphic<Action> ActionDefinitionManager::parseAction(const ProgramContextFlagset& context,
                                                             const expression::ParseContext& parseContext) const
{
	for (const auto& definition : m_definitions) {
		// The definition named "Wait" is matched by the key "+Wait:".
		const TQX_string key = "+" + definition->getName() + ":";
		if (!optional_string(key.c_str())) {
			continue;
		}

		const auto& parameters = definition->getParameters();
		TQX_map<TQX_string, expression::ActionExpression> expressions;
		// A lone parameter has no subkey; its expression is the rest of the action's own line, as
		// in "+Wait: 2".
		if (parameters.size() == 1) {
			expressions.emplace(parameters.front().name,
			                    expression::ActionExpression::parseFromTable(parameters.front().type, parseContext));
		} else {
			// Subkeys may come in any order. Each round takes at most one and then rescans from
			// the first parameter, so as many rounds as parameters are enough. With parameters a
			// and b and the text giving b first, round 0 passes over a and takes b, and round 1
			// takes a.
			for (size_t round = 0; round < parameters.size(); ++round) {
				for (const auto& parameter : parameters) {
					if (expressions.count(parameter.name) != 0) {
						continue;
					}
					const TQX_string subkey = "+" + parameter.name + ":";
					if (optional_string(subkey.c_str())) {
						expressions.emplace(parameter.name,
						                    expression::ActionExpression::parseFromTable(parameter.type, parseContext));
						break;
					}
				}
			}
			if (expressions.size() < parameters.size()) {
				TQX_vector<TQX_string> missing;
				for (const auto& parameter : parameters) {
					if (expressions.count(parameter.name) == 0) {
						missing.push_back("+" + parameter.name);
						expressions.emplace(parameter.name, expression::ActionExpression());
					}
				}
				error_display(0, "Missing parameters for action '%s': %s", key.c_str(),
				              util::join_container(missing, ", ").c_str());
			}
		}

		auto action = definition->createAction(expressions);

		// Checked after the parameters are read, so the table position is already past this action
		// when the error is shown. The break limits it to one message however many flags are
		// lacking.
		const auto required = definition->getRequiredContext();
		for (size_t flag = 0; flag < static_cast<size_t>(ProgramContextFlags::NUM_VALUES); ++flag) {
			const auto f = static_cast<ProgramContextFlags>(flag);
			if (required[f] && !context[f]) {
				error_display(0, "The action '%s' is not available in the current context.", key.c_str());
				break;
			}
		}
		return action;
	}
	return {};
}

} // namespace actions
