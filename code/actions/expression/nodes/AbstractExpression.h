/*
 * Defines the nodes that an action expression is built from and the stages they go through. A node
 * is constructed with its tokens, validate resolves names and types, validationDone releases the
 * parse-time data, and execute may then run repeatedly against different variables. Parents hold
 * their children through shared pointers and pass each of these calls down, combining the
 * children's results into their own.
 */
#pragma once

// The checked expression tree. Tokens are only valid while parsing; validationDone drops them.

#include <memory>

#include "actions/expression/FunctionManager.h"
#include "actions/expression/ProgramVariables.h"
#include "actions/expression/Value.h"

namespace antlr4 {
// Forward declarations suffice because this header handles only pointers to these types, which
// spares its includers the ANTLR headers.
class Parser;
class Token;
} // namespace antlr4

namespace actions {
namespace expression {
namespace nodes {

class AbstractExpression {
  public:
	explicit AbstractExpression(antlr4::Token* token) : m_token(token) {}
	virtual ~AbstractExpression() = default;

	virtual Value execute(const ProgramVariables& variables) const = 0;
	// Reports its problems through the parser; true when the node and all children are sound.
	virtual bool validate(antlr4::Parser* parser, const ParseContext& context) = 0;
	virtual void validationDone() { m_token = nullptr; }

	antlr4::Token* getToken() const { return m_token; }
	ValueType getExpressionType() const;

  protected:
	virtual ValueType determineReturnType() const = 0;

	// Borrowed from the parser and null after validationDone, so getToken is useful only for error
	// reports during validation.
	antlr4::Token* m_token;

  private:
	// Mutable so that the const getter can fill it on first use.
	mutable ValueType m_cachedType = ValueType::Invalid;
};

using ExpressionPtr = std::shared_ptr<AbstractExpression>;

class LiteralExpression : public AbstractExpression {
  public:
	LiteralExpression(antlr4::Token* token, Value value) : AbstractExpression(token), m_literalValue(std::move(value)) {}

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ParseContext& context) override;

  protected:
	ValueType determineReturnType() const override { return m_literalValue.getType(); }

  private:
	Value m_literalValue;
};

class VariableReferenceExpression : public AbstractExpression {
  public:
	VariableReferenceExpression(TQX_vector<TQX_string> references, TQX_vector<antlr4::Token*> referenceTokens);

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ParseContext& context) override;
	void validationDone() override;

  protected:
	ValueType determineReturnType() const override { return m_variableType; }

  private:
	ValueType m_variableType = ValueType::Invalid;
	// Filled by validate; the only data of this node that execute reads.
	TQX_string m_fullVariablePath;
	TQX_vector<TQX_string> m_references;
	// Runs parallel to m_references: token i marks name i, so an error points at the exact part
	// that failed.
	TQX_vector<antlr4::Token*> m_referenceTokens;
};

class FunctionCallExpression : public AbstractExpression {
  public:
	FunctionCallExpression(antlr4::Token* token, bool isOperator, TQX_string functionName,
	                       TQX_vector<ExpressionPtr> parameterExpressions);

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ParseContext& context) override;
	void validationDone() override;

  protected:
	ValueType determineReturnType() const override;

  private:
	bool m_isOperator;
	TQX_string m_functionName;
	// Borrowed from FunctionManager and not deleted here. execute dereferences it unchecked, so a
	// successful validate has to set it first.
	const FunctionDefinition* m_functionDef = nullptr;
	TQX_vector<ExpressionPtr> m_parameterExpressions;
};

class RandomRangeExpression : public AbstractExpression {
  public:
	RandomRangeExpression(antlr4::Token* token, ExpressionPtr left, ExpressionPtr right);

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ParseContext& context) override;
	void validationDone() override;

  protected:
	// The left type stands for both bounds, since validate refuses bounds of different types.
	ValueType determineReturnType() const override { return m_leftExpression->getExpressionType(); }

  private:
	ExpressionPtr m_leftExpression;
	ExpressionPtr m_rightExpression;
};

class VectorConstructorExpression : public AbstractExpression {
  public:
	VectorConstructorExpression(antlr4::Token* token, ExpressionPtr x, ExpressionPtr y, ExpressionPtr z);

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ParseContext& context) override;
	void validationDone() override;

  protected:
	// Fixed, so the type is known even before the components are checked.
	ValueType determineReturnType() const override { return ValueType::Vector; }

  private:
	ExpressionPtr m_xExpression;
	ExpressionPtr m_yExpression;
	ExpressionPtr m_zExpression;
};

} // namespace nodes
} // namespace expression
} // namespace actions
