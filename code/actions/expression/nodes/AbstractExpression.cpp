/*
 * Checks and evaluates the nodes of an expression tree. A node validates its children before it
 * compares their types, and semantic errors go to the ANTLR parser's listeners with the offending
 * token. A successful pass also stores what execution needs, such as the resolved variable path or
 * the chosen operator definition, so validate must succeed before execute runs. validationDone
 * then walks the same tree and drops the tokens and names that execution does not read.
 */
#include "actions/expression/nodes/AbstractExpression.h"

#include <Parser.h>
#include <Token.h>

#include "utils/RandomRange.h"

namespace actions {
namespace expression {
namespace nodes {

namespace {
// The null exception argument fits a semantic complaint: the text did parse, so there is no
// recognition error to pass on.
void report(antlr4::Parser* parser, antlr4::Token* token, const TQX_string& message)
{
	parser->notifyErrorListeners(token, message, nullptr);
}

// forValueType is fatal for Invalid, so callers reach this only after their children have
// validated.
TQX_string type_name(ValueType type)
{
	return TypeDefinition::forValueType(type).getName();
}

// Validates every child, so one pass reports every error.
bool validate_all(std::initializer_list<AbstractExpression*> children, antlr4::Parser* parser,
                  const ParseContext& context)
{
	bool ok = true;
	for (auto* child : children) {
		// The call stands left of && so that it runs even when ok is already false; swapped, the
		// first bad child would hide the errors of later ones.
		ok = child->validate(parser, context) && ok;
	}
	return ok;
}
} // namespace

ValueType AbstractExpression::getExpressionType() const
{
	// Invalid doubles as "not known yet": asking a node that is still unresolved caches nothing,
	// and a later call tries again.
	if (m_cachedType == ValueType::Invalid) {
		m_cachedType = determineReturnType();
	}
	return m_cachedType;
}

Value LiteralExpression::execute(const ProgramVariables&) const
{
	return m_literalValue;
}

bool LiteralExpression::validate(antlr4::Parser*, const ParseContext&)
{
	return true;
}

// The base is initialized before the members, so the last token is read here before the vector is
// moved from.
VariableReferenceExpression::VariableReferenceExpression(TQX_vector<TQX_string> references,
                                                         TQX_vector<antlr4::Token*> referenceTokens)
    : AbstractExpression(referenceTokens.empty() ? nullptr : referenceTokens.back()),
      m_references(std::move(references)), m_referenceTokens(std::move(referenceTokens))
{
}

Value VariableReferenceExpression::execute(const ProgramVariables& variables) const
{
	return variables.getValue(m_fullVariablePath);
}

bool VariableReferenceExpression::validate(antlr4::Parser* parser, const ParseContext& context)
{
	const ProgramVariablesDefinition* scope = &context.variables;
	TQX_string scopeName = "<global>";
	// Every name but the last is a scope. For {"locals", "position"} the loop enters "locals" and
	// the lookup below asks it for "position"; a single name skips the loop and is looked up
	// globally. At least one name is required, since back() is read even when the loop does not
	// run.
	for (size_t i = 0; i + 1 < m_references.size(); ++i) {
		const auto* next = scope->getScope(m_references[i]);
		if (next == nullptr) {
			report(parser, m_referenceTokens[i],
			       "Could not find scope " + m_references[i] + " in scope " + scopeName + ".");
			return false;
		}
		scope = next;
		scopeName = m_references[i];
	}
	const auto type = scope->getMemberType(m_references.back());
	if (type == ValueType::Invalid) {
		report(parser, m_referenceTokens.back(),
		       "Could not find variable " + m_references.back() + " in scope " + scopeName + ".");
		return false;
	}
	// Stored only on success, so a first check that fails leaves the node's type Invalid.
	m_variableType = type;
	m_fullVariablePath = ProgramVariables::getMemberName(m_references);
	return true;
}

void VariableReferenceExpression::validationDone()
{
	AbstractExpression::validationDone();
	// clear alone keeps the capacity; shrink_to_fit asks for the memory back. validate must not
	// run after this, because it reads the last name.
	m_references.clear();
	m_references.shrink_to_fit();
	m_referenceTokens.clear();
	m_referenceTokens.shrink_to_fit();
}

FunctionCallExpression::FunctionCallExpression(antlr4::Token* token, bool isOperator, TQX_string functionName,
                                               TQX_vector<ExpressionPtr> parameterExpressions)
    : AbstractExpression(token), m_isOperator(isOperator), m_functionName(std::move(functionName)),
      m_parameterExpressions(std::move(parameterExpressions))
{
}

Value FunctionCallExpression::execute(const ProgramVariables& variables) const
{
	TQX_vector<Value> args;
	args.reserve(m_parameterExpressions.size());
	// Arguments are evaluated left to right and passed in the same order in which validate listed
	// their types to pick the definition.
	for (const auto& param : m_parameterExpressions) {
		args.push_back(param->execute(variables));
	}
	return m_functionDef->implementation(args);
}

bool FunctionCallExpression::validate(antlr4::Parser* parser, const ParseContext& context)
{
	bool ok = true;
	for (const auto& param : m_parameterExpressions) {
		ok = param->validate(parser, context) && ok;
	}
	if (!ok) {
		return false;
	}
	Assertion(m_isOperator, "Non-operator functions are not supported yet!");

	TQX_vector<ValueType> types;
	for (const auto& param : m_parameterExpressions) {
		types.push_back(param->getExpressionType());
	}
	// The operand types select the overload, so this has to follow the children's validation,
	// which makes those types known.
	m_functionDef = FunctionManager::instance().findOperator(m_functionName, types);
	if (m_functionDef != nullptr) {
		return true;
	}
	TQX_string list;
	for (size_t i = 0; i < types.size(); ++i) {
		list += (i == 0 ? "<" : ", <") + type_name(types[i]) + ">";
	}
	report(parser, m_token,
	       TQX_string("Could not find a definition for the ") + (m_isOperator ? "operator" : "function") + " '" +
	           m_functionName + "' with parameters (" + list + ")");
	return false;
}

void FunctionCallExpression::validationDone()
{
	AbstractExpression::validationDone();
	m_functionName.clear();
	m_functionName.shrink_to_fit();
	for (const auto& param : m_parameterExpressions) {
		param->validationDone();
	}
}

ValueType FunctionCallExpression::determineReturnType() const
{
	return m_functionDef != nullptr ? m_functionDef->returnType : ValueType::Invalid;
}

RandomRangeExpression::RandomRangeExpression(antlr4::Token* token, ExpressionPtr left, ExpressionPtr right)
    : AbstractExpression(token), m_leftExpression(std::move(left)), m_rightExpression(std::move(right))
{
}

Value RandomRangeExpression::execute(const ProgramVariables& variables) const
{
	const Value left = m_leftExpression->execute(variables);
	const Value right = m_rightExpression->execute(variables);
	if (left.getType() == ValueType::Integer) {
		int lo = left.getInteger();
		int hi = right.getInteger();
		if (lo == hi) {
			return Value(lo);
		}
		// The bounds may come in either order: 5 and 2 become the range 2 to 5.
		if (hi < lo) {
			std::swap(lo, hi);
		}
		return Value(util::UniformRange<int>(lo, hi).next());
	}
	float lo = left.getFloat();
	float hi = right.getFloat();
	if (lo == hi) {
		return Value(lo);
	}
	if (hi < lo) {
		std::swap(lo, hi);
	}
	// The canonical draw reaches 1 at its top; stay inside the half-open range.
	const float value = util::UniformFloatRange(lo, hi).next();
	// With bounds 1.0 and 2.0, a draw of exactly 2.0 becomes the float just below it, so the upper
	// bound is returned only when both bounds are equal.
	return Value(value < hi ? value : std::nextafter(hi, lo));
}

bool RandomRangeExpression::validate(antlr4::Parser* parser, const ParseContext& context)
{
	if (!validate_all({m_leftExpression.get(), m_rightExpression.get()}, parser, context)) {
		return false;
	}
	const auto left = m_leftExpression->getExpressionType();
	const auto right = m_rightExpression->getExpressionType();
	// No conversion applies here: an Integer paired with a Float is refused, because execute lets
	// the left value's type decide how both bounds are read.
	if (left != right) {
		report(parser, m_rightExpression->getToken(),
		       "Inconsistent types for random range. Must be the same but got <" + type_name(left) + "> and <" +
		           type_name(right) + ">.");
		return false;
	}
	if (left != ValueType::Integer && left != ValueType::Float) {
		report(parser, m_leftExpression->getToken(),
		       "Invalid parameter type for random range. Must be <Float> or <Integer> but got <" + type_name(left) +
		           ">.");
		return false;
	}
	return true;
}

void RandomRangeExpression::validationDone()
{
	AbstractExpression::validationDone();
	m_leftExpression->validationDone();
	m_rightExpression->validationDone();
}

VectorConstructorExpression::VectorConstructorExpression(antlr4::Token* token, ExpressionPtr x, ExpressionPtr y,
                                                         ExpressionPtr z)
    : AbstractExpression(token), m_xExpression(std::move(x)), m_yExpression(std::move(y)), m_zExpression(std::move(z))
{
}

Value VectorConstructorExpression::execute(const ProgramVariables& variables) const
{
	// getFloat also reads an Integer, matching the conversion that validate allows. Separate
	// statements fix the order x, y, z, which matters when components draw random numbers.
	const float x = m_xExpression->execute(variables).getFloat();
	const float y = m_yExpression->execute(variables).getFloat();
	const float z = m_zExpression->execute(variables).getFloat();
	vec3d v;
	v.xyz.x = x;
	v.xyz.y = y;
	v.xyz.z = z;
	return Value(v);
}

bool VectorConstructorExpression::validate(antlr4::Parser* parser, const ParseContext& context)
{
	if (!validate_all({m_xExpression.get(), m_yExpression.get(), m_zExpression.get()}, parser, context)) {
		return false;
	}
	bool ok = true;
	// There is no early return, so a vector with two bad components gets two messages.
	for (const auto* component : {m_xExpression.get(), m_yExpression.get(), m_zExpression.get()}) {
		const auto type = component->getExpressionType();
		if (!checkTypeWithImplicitConversion(type, ValueType::Float)) {
			report(parser, component->getToken(),
			       "Invalid value type for vector constructor. Expected <Float>, got <" + type_name(type) + ">");
			ok = false;
		}
	}
	return ok;
}

void VectorConstructorExpression::validationDone()
{
	AbstractExpression::validationDone();
	m_xExpression->validationDone();
	m_yExpression->validationDone();
	m_zExpression->validationDone();
}

} // namespace nodes
} // namespace expression
} // namespace actions
