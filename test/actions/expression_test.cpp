/*
 * Checks the action expression language from text to value. Most tests go through the parse
 * helper: ExpressionParser turns the text into a tree, ActionExpression runs that tree with the
 * default table variables, and the value, type and error text are compared with what is expected.
 * Tables of good and bad texts pin the grammar and its messages, while random mutations probe
 * arbitrary input. One test bypasses the parser and checks value conversion, operator lookup and
 * variable scopes directly.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "actions/common.h"
#include "actions/expression/ActionExpression.h"
#include "actions/expression/FunctionManager.h"
#include "actions/expression/nodes/AbstractExpression.h"

using namespace actions::expression;

namespace {

vec3d vec(float x, float y, float z)
{
	vec3d v;
	v.xyz.x = x;
	v.xyz.y = y;
	v.xyz.z = z;
	return v;
}

struct Parsed {
	Value value;
	ValueType type = ValueType::Invalid;
	std::string errors;
};

// Without a tree, type stays Invalid and value stays default-constructed, which is how the callers
// recognise a failure. The error text is copied in both cases.
Parsed parse(const std::string& text)
{
	ExpressionParser parser(text);
	const auto tree = parser.parse(actions::getTableParseContext());
	Parsed out;
	out.errors = parser.getErrorText();
	if (tree) {
		out.type = tree->getExpressionType();
		out.value = ActionExpression(tree).execute(actions::getDefaultTableVariables());
	}
	return out;
}

TEST(ActionExpressionTest, ValidTextsEvaluate)
{
	// The cases pin grouping and integer arithmetic. Parentheses matter: "1 - (2 - 3)" is 2, where
	// left to right would give -4. A vector component may itself be a sum, so "(1 + 1 2 3)" starts
	// with 2. Integers wrap at 32 bits, so 2147483647 + 1 becomes the smallest int, written here
	// as -2147483647 - 1 because the literal 2147483648 does not fit an int.
	const struct {
		const char* text;
		Value expected;
	} cases[] = {
	    {"1 + 2.5", Value(3.5f)},
	    {"1 + 2", Value(3)},
	    {"1 + 2 - 3", Value(0)},
	    {"1 - (2 - 3)", Value(2)},
	    {"(1 2 3) + (4 5 6)", Value(vec(5, 7, 9))},
	    {"(1 -2 3)", Value(vec(1, -2, 3))},
	    {"(1 2.5 3)", Value(vec(1, 2.5f, 3))},
	    {"(1 + 1 2 3)", Value(vec(2, 2, 3))},
	    {"3--5", Value(8)},
	    {"2147483647 + 1", Value(-2147483647 - 1)},
	    {"-2147483648 - 1", Value(2147483647)},
	    {"(1)", Value(1)},
	    {"\"te xt\"", Value(TQX_string("te xt"))},
	    {"locals.position", Value(vmd_zero_vector)},
	    {"locals . direction + (1 0 0)", Value(vec(1, 0, 1))},
	    {"~(3 3)", Value(3)},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		const auto parsed = parse(c.text);
		EXPECT_EQ(parsed.errors, "");
		// Values of different types are unequal, so "1 + 2" must give the integer 3 and not 3.0.
		EXPECT_EQ(parsed.value, c.expected);
		// The type comes from the tree before it runs, so this also checks that the static type
		// agrees with the evaluated value.
		EXPECT_EQ(parsed.type, c.expected.getType());
	}
}

TEST(ActionExpressionTest, RandomRangesDrawWithinTheirBounds)
{
	for (int i = 0; i < 200; ++i) {
		// The bounds are given in reverse on purpose: either order is accepted. Integer draws
		// include both ends, while float draws exclude the upper one.
		const int n = parse("~(5 1)").value.getInteger();
		EXPECT_GE(n, 1);
		EXPECT_LE(n, 5);
		const float f = parse("~(0.0 1.0)").value.getFloat();
		EXPECT_GE(f, 0.0f);
		EXPECT_LT(f, 1.0f);
	}
}

TEST(ActionExpressionTest, BadTextsFailWithDiagnostics)
{
	// A minus directly before a digit is the number's sign. That makes "(1 -2 3)" a vector in the
	// valid cases, but leaves "1-2" and "1 -2" as two numbers with no operator between them. The
	// entries with a message parse as syntax but fail a later check, on types, names or number
	// range.
	const struct {
		const char* text;
		const char* message; // empty: any syntax error
	} cases[] = {
	    {"my_var", ""},
	    {"1-2", ""},
	    {"1 -2", ""},
	    {"~(1, 5)", ""},
	    {"~ (1 5)", ""},
	    {"", ""},
	    {"   ", ""},
	    {"1.", ""},
	    {".5", ""},
	    {"+5", ""},
	    {"-x", ""},
	    {"2 * 3", ""},
	    {"(1 2)", ""},
	    {"(1 2 3 4)", ""},
	    {"locals.", ""},
	    {"locals.1", ""},
	    {"\"text\"b\"", ""},
	    {"~(1 2.5)", "Inconsistent types for random range. Must be the same but got <Integer> and <Float>."},
	    {"~((1 2 3) (1 2 3))",
	     "Invalid parameter type for random range. Must be <Float> or <Integer> but got <Vector>."},
	    {"((1 2 3) 2 3)", "Invalid value type for vector constructor. Expected <Float>, got <Vector>"},
	    {"locals.speed", "Could not find variable speed in scope locals."},
	    {"foo.position", "Could not find scope foo in scope <global>."},
	    {"position", "Could not find variable position in scope <global>."},
	    {"\"a\" + \"b\"",
	     "Could not find a definition for the operator '+' with parameters (<Identifier>, <Identifier>)"},
	    {"99999999999", "Number literal out of range"},
	    {"1000000000000000000000000000000000000000000000000.5", "Number literal out of range"},
	    {"\xff\xfe 1", ""},
	    {"1 + \xc3", ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		const auto parsed = parse(c.text);
		EXPECT_EQ(parsed.type, ValueType::Invalid);
		EXPECT_NE(parsed.errors, "");
		// Searching for an empty message matches at position 0, so for those cases the check above
		// is what demands an error text.
		EXPECT_NE(parsed.errors.find(c.message), std::string::npos) << parsed.errors;
	}
}

TEST(ActionExpressionTest, DiagnosticsShowTheTextAndACaretUnderTheToken)
{
	// The caret line is indented by the token's column: the minus is at offset 8, hence eight
	// spaces.
	EXPECT_EQ(parse("(1 2 3) - 1").errors,
	          "(1 2 3) - 1\n        ^\n"
	          "Could not find a definition for the operator '-' with parameters (<Vector>, <Integer>)\n");
	// Each check error gets its own copy of the line; a longer token gets tildes.
	EXPECT_EQ(parse("(\"ab\" 1 \"c\")").errors,
	          "(\"ab\" 1 \"c\")\n ^~~~\nInvalid value type for vector constructor. Expected <Float>, got <Identifier>\n"
	          "(\"ab\" 1 \"c\")\n        ^~~\nInvalid value type for vector constructor. Expected <Float>, got "
	          "<Identifier>\n");
}

TEST(ActionExpressionTest, ValuesConvertOnlyFromIntegerToFloat)
{
	EXPECT_FLOAT_EQ(Value(3).getFloat(), 3.0f);
	EXPECT_THROW(Value(2.5f).getInteger(), std::runtime_error);
	EXPECT_THROW(Value(vmd_zero_vector).getFloat(), std::runtime_error);
	EXPECT_THROW(Value().getIdentifier(), std::runtime_error);
	try {
		Value().getInteger();
	} catch (const std::runtime_error& e) {
		EXPECT_STREQ(e.what(), "Invalid implicit conversion.");
	}

	std::ostringstream out;
	out << Value(5) << Value() << Value(TQX_string("x"));
	EXPECT_EQ(out.str(), "Value<5>Value<INVALID>Value<x>");
	EXPECT_EQ(Value(), Value());
	EXPECT_NE(Value(), Value(0));
	// The type is part of equality, even where an integer would convert to the same float.
	EXPECT_NE(Value(1), Value(1.0f));

	EXPECT_TRUE(checkTypeWithImplicitConversion(ValueType::Integer, ValueType::Float));
	EXPECT_FALSE(checkTypeWithImplicitConversion(ValueType::Float, ValueType::Integer));
	EXPECT_FALSE(checkTypeWithImplicitConversion(ValueType::String, ValueType::Vector));

	const auto& ops = FunctionManager::instance();
	// An integer and a float find the float operator through implicit conversion. A wrong operand
	// count or an unknown operator gives null instead.
	EXPECT_EQ(ops.findOperator("+", {ValueType::Integer, ValueType::Float})->returnType, ValueType::Float);
	EXPECT_EQ(ops.findOperator("-", {ValueType::Vector, ValueType::Vector})->returnType, ValueType::Vector);
	EXPECT_EQ(ops.findOperator("+", {ValueType::Integer}), nullptr);
	EXPECT_EQ(ops.findOperator("*", {ValueType::Integer, ValueType::Integer}), nullptr);

	ProgramVariablesDefinition scope;
	scope.addMember("position", ValueType::Vector);
	// Adding a name again replaces its type, so the later Float wins over Vector.
	scope.addMember("position", ValueType::Float);
	EXPECT_EQ(scope.getMemberType("position"), ValueType::Float);
	EXPECT_EQ(ProgramVariables::getMemberName({"locals", "position"}), "locals.position");
	EXPECT_EQ(ProgramVariables::getMemberName({"x"}), "x");
}

// Mutations of valid texts, including bytes that are not UTF-8, never crash the parser.
TEST(ActionExpressionTest, MutatedTextsNeverCrash)
{
	const std::vector<std::string> seeds = {"1 + 2.5", "(1 2 3) + (4 5 6)", "~(1 5)", "locals.position - (0 0 1)",
	                                        "\"name\"", "~(0.5 -0.25) + 1.0"};
	const std::string alphabet = "0123456789.+-~()\" \t\nabzZ_*,\x80\xbf\xc3\xff";
	// The fixed seed makes each run produce the same texts, so a failure can be repeated.
	std::mt19937 rng(1234);
	for (int i = 0; i < 3000; ++i) {
		std::string text = seeds[rng() % seeds.size()];
		const int edits = 1 + static_cast<int>(rng() % 4);
		for (int e = 0; e < edits; ++e) {
			// The position may equal the length, which lets an insertion append. Erasing and
			// replacing need an existing character, so they do nothing there.
			const size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
			switch (rng() % 3) {
			case 0:
				text.insert(at, 1, alphabet[rng() % alphabet.size()]);
				break;
			case 1:
				if (at < text.size()) {
					text.erase(at, 1);
				}
				break;
			default:
				if (at < text.size()) {
					text[at] = alphabet[rng() % alphabet.size()];
				}
				break;
			}
		}
		const auto parsed = parse(text);
		// Each text must give either a typed result or a message; failing silently is the one
		// outcome ruled out.
		EXPECT_TRUE(parsed.type != ValueType::Invalid || !parsed.errors.empty()) << text;
	}
}

} // namespace
