#pragma once

// Checked expressions of the action expression language: read from a table line, type-checked
// once against the declared variables, evaluated against a program's current values.

#include <memory>

#include "actions/expression/ProgramVariables.h"
#include "actions/expression/Value.h"

namespace actions {
namespace expression {

namespace nodes {
class AbstractExpression;
}

template <typename T>
class TypedActionExpression;

class ActionExpression {
  public:
	ActionExpression() = default;
	explicit ActionExpression(std::shared_ptr<nodes::AbstractExpression> expression);

	// Reads the rest of the table line; problems are table warnings and give an empty expression.
	static ActionExpression parseFromTable(ValueType expectedType, const ParseContext& context);

	bool isValid() const { return m_expression != nullptr; }
	// The empty value when invalid.
	Value execute(const ProgramVariables& variables) const;

	template <typename T>
	TypedActionExpression<T> asTyped() const
	{
		return TypedActionExpression<T>(*this);
	}

  private:
	std::shared_ptr<nodes::AbstractExpression> m_expression;
};

template <typename T>
class TypedActionExpression {
  public:
	TypedActionExpression() = default;
	explicit TypedActionExpression(ActionExpression expression) : m_expression(std::move(expression)) {}

	bool isValid() const { return m_expression.isValid(); }
	// T's default (empty string, zero vector, 0) when invalid.
	T execute(const ProgramVariables& variables) const
	{
		if (!m_expression.isValid()) {
			if constexpr (std::is_same_v<T, vec3d>) {
				return vmd_zero_vector;
			} else {
				return T{};
			}
		}
		return m_expression.execute(variables).template get<T>();
	}

  private:
	ActionExpression m_expression;
};

// Parses and checks one text; on failure the tree is null and getErrorText holds the diagnostics.
class ExpressionParser {
  public:
	explicit ExpressionParser(TQX_string expressionText);

	std::shared_ptr<nodes::AbstractExpression> parse(const ParseContext& context);
	const TQX_string& getErrorText() const { return m_errorText; }

  private:
	TQX_string m_expressionText;
	TQX_string m_errorText;
};

} // namespace expression
} // namespace actions
