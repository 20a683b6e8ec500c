/*
 * Compiles a line of table text into a checked expression tree and evaluates it on demand. The
 * text is parsed by ANTLR, a visitor turns the parse tree into nodes, and the nodes are validated
 * against the declared variables before the result type is compared with the expected one. Syntax
 * errors and literals out of range collect in one listener, and a tree is handed out only if that
 * list stayed empty. Failure at either stage is shown as a table error and leaves an empty
 * expression.
 */
#include "actions/expression/ActionExpression.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include <antlr4-runtime.h>

#include "ActionExpressionLexer.h"
#include "ActionExpressionParser.h"
#include "ActionExpressionVisitor.h"
#include "actions/expression/nodes/AbstractExpression.h"
#include "libs/antlr/ErrorListener.h"
#include "parse/parselo.h"

namespace actions {
namespace expression {

namespace {

// Literals the conversions cannot hold are reported like syntax errors.
struct LiteralOutOfRange {
	// Lets the handler in ExpressionParser::parse place the diagnostic at the offending literal.
	antlr4::Token* token;
};

// Builds the node tree from the bottom up. Each visit method must return exactly a
// nodes::ExpressionPtr inside the Any, because node() unwraps that type; returning a shared_ptr to
// a concrete node class would not match.
class ExpressionBuilderVisitor : public ActionExpressionVisitor {
  public:
	antlrcpp::Any visitExpression_main(ActionExpressionParser::Expression_mainContext* context) override
	{
		return visit(context->expression());
	}

	antlrcpp::Any visitExpression(ActionExpressionParser::ExpressionContext* context) override
	{
		if (context->value_expression() != nullptr) {
			return visit(context->value_expression());
		}
		if (context->parenthesis_expression() != nullptr) {
			return visit(context->parenthesis_expression());
		}
		if (context->random_range_expression() != nullptr) {
			return visit(context->random_range_expression());
		}
		if (context->variable_reference_expression() != nullptr) {
			return visit(context->variable_reference_expression());
		}
		// With the other alternatives ruled out, this is a binary operation. MINUS is dereferenced
		// without a check when PLUS is absent, so the visitor must run only on a parse without
		// syntax errors.
		antlr4::Token* op = context->PLUS() != nullptr ? context->PLUS()->getSymbol() : context->MINUS()->getSymbol();
		auto left = node(context->expression(0));
		auto right = node(context->expression(1));
		return nodes::ExpressionPtr(std::make_shared<nodes::FunctionCallExpression>(
		    op, true, op->getText(), TQX_vector<nodes::ExpressionPtr>{std::move(left), std::move(right)}));
	}

	antlrcpp::Any visitParenthesis_expression(ActionExpressionParser::Parenthesis_expressionContext* context) override
	{
		return visit(context->expression());
	}

	antlrcpp::Any visitValue_expression(ActionExpressionParser::Value_expressionContext* context) override
	{
		// By default visitChildren returns the result of the last child, so that child has to be
		// the one that yields the node.
		return visitChildren(context);
	}

	antlrcpp::Any visitLiteral_expression(ActionExpressionParser::Literal_expressionContext* context) override
	{
		if (auto* f = context->FLOAT()) {
			const std::string text = f->getText();
			// A successful conversion leaves errno as it was, so an old ERANGE would otherwise be
			// taken for a failure of this one.
			errno = 0;
			const float value = std::strtof(text.c_str(), nullptr);
			// ERANGE can also mean underflow. A literal too large comes back as infinity and is
			// rejected, while one too small comes back at or near zero and is kept.
			if (errno == ERANGE && std::abs(value) > 1.0f) {
				throw LiteralOutOfRange{f->getSymbol()};
			}
			return literal(f->getSymbol(), Value(value));
		}
		if (auto* i = context->INT()) {
			const std::string text = i->getText();
			errno = 0;
			const long long value = std::strtoll(text.c_str(), nullptr, 10);
			// Two limits are at work: errno catches what does not fit long long, and the
			// comparisons catch what does not fit int. 3000000000 converts without ERANGE but is
			// above 2147483647, so it is rejected.
			if (errno == ERANGE || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
				throw LiteralOutOfRange{i->getSymbol()};
			}
			return literal(i->getSymbol(), Value(static_cast<int>(value)));
		}
		auto* s = context->STRING();
		const std::string text = s->getText();
		// The token text includes its delimiters; a token of five characters gives a string of the
		// middle three.
		return literal(s->getSymbol(), Value(TQX_string(text.substr(1, text.size() - 2))));
	}

	antlrcpp::Any visitVariable_reference_expression(
	    ActionExpressionParser::Variable_reference_expressionContext* context) override
	{
		TQX_vector<TQX_string> names;
		TQX_vector<antlr4::Token*> tokens;
		// Both lists are filled in step, so the token at an index belongs to the name at that
		// index.
		for (auto* id : context->IDENTIFIER()) {
			names.push_back(id->getText());
			tokens.push_back(id->getSymbol());
		}
		return nodes::ExpressionPtr(
		    std::make_shared<nodes::VariableReferenceExpression>(std::move(names), std::move(tokens)));
	}

	antlrcpp::Any visitRandom_range_expression(ActionExpressionParser::Random_range_expressionContext* context) override
	{
		auto left = node(context->expression(0));
		auto right = node(context->expression(1));
		return nodes::ExpressionPtr(std::make_shared<nodes::RandomRangeExpression>(
		    context->RAND_L_PAREN()->getSymbol(), std::move(left), std::move(right)));
	}

	antlrcpp::Any visitVec3d_constructor(ActionExpressionParser::Vec3d_constructorContext* context) override
	{
		auto x = node(context->expression(0));
		auto y = node(context->expression(1));
		auto z = node(context->expression(2));
		return nodes::ExpressionPtr(std::make_shared<nodes::VectorConstructorExpression>(
		    context->L_PAREN()->getSymbol(), std::move(x), std::move(y), std::move(z)));
	}

	nodes::ExpressionPtr node(antlr4::tree::ParseTree* tree) { return visit(tree).as<nodes::ExpressionPtr>(); }

  private:
	static antlrcpp::Any literal(antlr4::Token* token, Value value)
	{
		return nodes::ExpressionPtr(std::make_shared<nodes::LiteralExpression>(token, std::move(value)));
	}
};

// Repeats the expression for each diagnostic with a marker line beneath it. Column 4 and length 3
// give four spaces, a caret and two tildes; a length of 0 or 1 gives the caret alone.
TQX_string format_diagnostics(const TQX_string& text, const TQX_vector<libs::antlr::Diagnostic>& diagnostics)
{
	TQX_string out;
	for (const auto& diag : diagnostics) {
		out += text + "\n";
		out += TQX_string(diag.columnInLine, ' ') + "^";
		if (diag.tokenLength > 1) {
			out += TQX_string(diag.tokenLength - 1, '~');
		}
		out += "\n" + diag.errorMessage + "\n";
	}
	return out;
}

} // namespace

ActionExpression::ActionExpression(std::shared_ptr<nodes::AbstractExpression> expression)
    : m_expression(std::move(expression))
{
}

Value ActionExpression::execute(const ProgramVariables& variables) const
{
	return m_expression ? m_expression->execute(variables) : Value();
}

ActionExpression ActionExpression::parseFromTable(ValueType expectedType, const ParseContext& context)
{
	TQX_string text;
	// The text is taken from the table before any check, so a faulty expression does not leave its
	// line behind for the next key lookup.
	stuff_string(text, STRING_TYPE_NAME);

	ExpressionParser parser(text);
	auto tree = parser.parse(context);
	if (!tree) {
		error_display(0, "Failed to parse action expression:\n%s", parser.getErrorText().c_str());
		return {};
	}
	// This only checks that a conversion exists. An Integer expression passes where Float is
	// expected, and its value stays an int until Value::get<float> widens it.
	if (!checkTypeWithImplicitConversion(tree->getExpressionType(), expectedType)) {
		error_display(0, "Expression evaluates to type <%s> but <%s> was expected!",
		              TypeDefinition::forValueType(tree->getExpressionType()).getName().c_str(),
		              TypeDefinition::forValueType(expectedType).getName().c_str());
		return {};
	}
	return ActionExpression(std::move(tree));
}

ExpressionParser::ExpressionParser(TQX_string expressionText) : m_expressionText(std::move(expressionText)) {}

std::shared_ptr<nodes::AbstractExpression> ExpressionParser::parse(const ParseContext& context)
{
	libs::antlr::ErrorListener listener;
	nodes::ExpressionPtr tree;
	try {
		// The token stream owns the tokens and is destroyed at the end of this block, so the nodes
		// may use their token pointers only until then. Validation therefore has to take place
		// inside it.
		antlr4::ANTLRInputStream input(m_expressionText);
		ActionExpressionLexer lexer(&input);
		antlr4::CommonTokenStream tokens(&lexer);
		ActionExpressionParser parser(&tokens);
		// Removes ANTLR's default console listener, so parser errors go only to the collected
		// diagnostics.
		parser.removeErrorListeners();
		parser.addErrorListener(&listener);

		auto* mainContext = parser.expression_main();
		// ANTLR recovers from syntax errors and still returns a context, whose children may be
		// missing; the builder would dereference them.
		if (listener.diagnostics.empty()) {
			ExpressionBuilderVisitor builder;
			try {
				tree = builder.node(mainContext);
			} catch (const LiteralOutOfRange& bad) {
				// Sent through the parser so that it reaches the same listener and is formatted
				// with position and length like a syntax error. The tree stays null.
				parser.notifyErrorListeners(bad.token, "Number literal out of range: " + bad.token->getText(),
				                            nullptr);
			}
			if (tree) {
				if (tree->validate(&parser, context)) {
					tree->validationDone();
				} else {
					tree.reset();
				}
			}
		}
	} catch (const std::exception& e) {
		// The input stream refuses text that is not UTF-8.
		listener.diagnostics.push_back(libs::antlr::Diagnostic{1, 0, 1, e.what()});
	}

	// Both conditions count: an exception thrown during validation leaves the tree set but adds a
	// diagnostic.
	if (listener.diagnostics.empty() && tree) {
		return tree;
	}
	m_errorText = format_diagnostics(m_expressionText, listener.diagnostics);
	return nullptr;
}

} // namespace expression
} // namespace actions
