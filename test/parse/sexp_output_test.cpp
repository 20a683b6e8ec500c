/*
 * Writes parsed formula trees back out as text and checks the layout, the form of variables and
 * containers, and that the text parses to the same tree again. written() does the conversion, and
 * shape() turns a tree into a string that can be compared across two parses.
 */
#include "sexp_fixture.h"

namespace {

using SexpOutput = SexpTest;

std::string written(int root)
{
	TQX_string text;
	convert_sexp_to_string(text, root, 2);
	return text;
}

// The shape of a tree: texts, kinds and nesting, not node numbers.
std::string shape(int node)
{
	// Follows rest for neighbours and recurses through first for nested lists. It relies on chains
	// ending in a negative index; a loop among the links would never finish.
	std::string out;
	for (; node >= 0; node = Sexp_nodes[node].rest) {
		const sexp_node& n = Sexp_nodes[node];
		out += "[" + std::to_string(n.subtype) + ":" + std::to_string(n.type) + ":" + n.text;
		if (n.first >= 0) {
			out += "(" + shape(n.first) + ")";
		}
		out += "]";
	}
	return out;
}

TEST_F(SexpOutput, CompactAndExtendedForms)
{
	EXPECT_EQ(written(-1), "( )");
	// The one-line form ends in a space, whereas the broken form ends right after its parenthesis.
	EXPECT_EQ(written(parse("(+ 1 2)")), "( + 1 2 ) ");
	EXPECT_EQ(written(parse("(debug (true) \"hello\")")), "( debug ( true ) \"hello\" ) ");

	// 41 added characters: "( " + 36 + ") " + one more.
	const std::string name(33, 's');
	// 31 characters is the longest token the parser keeps uncut, so one argument is enough to
	// force the form with a line per argument.
	const int root = parse("(not \"" + name.substr(0, 31) + "\")");
	EXPECT_EQ(written(root), "( not \n   \"" + name.substr(0, 31) + "\" \n)");

	// Each list is laid out by itself: the outer one breaks while the inner two still fit on a
	// line.
	const int nested = parse("(when (has-arrived-delay 0 \"Alpha 1\") (send-message \"#Command\" \"High\" \"Hi\"))");
	EXPECT_EQ(written(nested), "( when \n"
	                           "   ( has-arrived-delay 0 \"Alpha 1\" ) \n"
	                           "   ( send-message \"#Command\" \"High\" \"Hi\" ) \n"
	                           ")");
}

TEST_F(SexpOutput, VariablesAndContainers)
{
	sexp_add_variable("5", "Kills", SEXP_VARIABLE_NUMBER, 3);
	sexp_add_variable("x", "Name", SEXP_VARIABLE_STRING, 4);
	EXPECT_EQ(written(parse("(< @Kills[5] 1)")), "( < @Kills[5] 1 ) ");
	// A string variable is written inside quotes and a number variable without them; the parser
	// uses that difference to check the type.
	EXPECT_EQ(written(parse("(string-equals \"@Name[x]\" \"a\")")), "( string-equals \"@Name[x]\" \"a\" ) ");

	Sexp_containers.resize(1);
	// Registered by hand, because the parser refuses references to a container it does not know.
	Sexp_containers[0].container_name = "list";
	Sexp_containers[0].list_data = {"a"};
	EXPECT_EQ(written(parse("(< &list& (\"Get_First\") 1)")), "( < &list& ( \"Get_First\" ) 1 ) ");
	init_sexp_containers();
}

TEST_F(SexpOutput, WrittenFormulasParseBackToEqualTrees)
{
	sexp_add_variable("5", "Kills", SEXP_VARIABLE_NUMBER, 3);
	const char* formulas[] = {
	    "(+ 1 2)",
	    "(when (and (has-arrived-delay 0 \"Alpha 1\") (< @Kills[5] 5)) (modify-variable @Kills (+ @Kills[5] 1)))",
	    "(cond ((true) (do-nothing)) ((false) (send-message \"#Command\" \"High\" \"A long message name here\")))",
	    "(when-argument (any-of \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\") (string-equals \"<argument>\" \"a\") "
	    "(do-nothing))",
	};
	for (const char* text : formulas) {
		// The first tree stays in the pool while the second is parsed, so the two have different
		// node numbers and only their shapes can be compared.
		const int first = parse(text);
		const std::string once = written(first);
		const int second = parse(once);
		EXPECT_EQ(shape(first), shape(second)) << text << "\nwritten as\n" << once;
		// Writing the second tree must give the same text again, so repeated saving does not alter
		// a formula.
		EXPECT_EQ(written(second), once);
	}
}

} // namespace
