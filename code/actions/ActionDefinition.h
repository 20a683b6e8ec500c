#pragma once

// The registry of action definitions: names, typed parameters, required program context, and
// the factories that build actions from the parsed parameter expressions.

#include <memory>

#include "actions/Action.h"
#include "actions/expression/ActionExpression.h"
#include "globalincs/vmallocator.h"

namespace actions {

struct ActionParameter {
	TQX_string name;
	expression::ValueType type;
};

class ActionDefinition {
  public:
	virtual ~ActionDefinition() = default;

	virtual const TQX_string& getName() const = 0;
	virtual const TQX_vector<ActionParameter>& getParameters() const = 0;
	virtual ProgramContextFlagset getRequiredContext() const = 0;
	virtual TQX_polymorphic<Action> createAction(
	    const TQX_map<TQX_string, expression::ActionExpression>& parameterExpressions) const = 0;
};

class ActionDefinitionManager {
  public:
	static const ActionDefinitionManager& instance();

	void addDefinition(std::unique_ptr<ActionDefinition> definition);
	// An empty holder when no registered action key stands at the table position.
	TQX_polymorphic<Action> parseAction(const ProgramContextFlagset& context,
	                                    const expression::ParseContext& parseContext) const;

  private:
	ActionDefinitionManager();

	TQX_vector<std::unique_ptr<ActionDefinition>> m_definitions;
};

} // namespace actions
