/*
 * Tests mission variables from the moment the list is parsed, through references and text
 * expansion, to the operators that read and write them. Variables sit in numbered slots of the
 * global Sexp_variables, with gaps allowed, and a slot's type bits tell whether it is in use, what
 * it holds and how long it is kept. Most tests fill chosen slots directly and then look at the
 * slot after the call. Where bad input is expected, a capture collects the reports so that they
 * can be compared as text.
 */
#include "sexp_fixture.h"

using SexpVariables = SexpTest;

TEST_F(SexpVariables, ReadsTheMissionList)
{
	test::ReportCapture capture;
	// A row holds slot, name, value, type and optional keywords. Three rows are counted: "Kills",
	// "Name" and "Odd". The repeated name and slot 300 are skipped, and the block row goes to a
	// list of its own.
	load_table_text("$Variables:\n(\n"
	                "\t\t0\t\t\"Kills\"\t\t\"0\"\t\t\"NUMBER\"\n"
	                "\t\t1\t\t\"Name\"\t\t\"Alpha\"\t\t\"string\"\t\t\"network-variable\" \"eternal\" \"campaign-persistent\"\n"
	                "\t\t2\t\t\"Kills\"\t\t\"9\"\t\t\"number\"\n"
	                "\t\t300\t\t\"Far\"\t\t\"1\"\t\t\"number\"\n"
	                "\t\t3\t\t\"Blk\"\t\t\"b\"\t\t\"block\"\n"
	                "\t\t4\t\t\"Odd\"\t\t\"1\"\t\t\"number\"\t\t\"sometimes\"\n"
	                ")\n",
	                "test.vt2");
	EXPECT_EQ(stuff_sexp_variable_list(), 3);
	const std::string reports = capture.reports();
	EXPECT_NE(reports.find("Variable 'Kills' already exists!  Skipping duplicate."), std::string::npos);
	EXPECT_NE(reports.find("index 300"), std::string::npos);
	EXPECT_NE(reports.find("unknown persistence type"), std::string::npos);
	EXPECT_EQ(Sexp_variables[0].type, SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_SET);
	// "eternal" adds saving to the player file and "campaign-persistent" adds saving on mission
	// progress; the keywords combine.
	EXPECT_EQ(Sexp_variables[1].type, SEXP_VARIABLE_STRING | SEXP_VARIABLE_SET | SEXP_VARIABLE_NETWORK |
	                                      SEXP_VARIABLE_SAVE_TO_PLAYER_FILE | SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS);
	EXPECT_STREQ(Sexp_variables[0].text, "0");
	EXPECT_EQ(Sexp_variables[2].type, SEXP_VARIABLE_NOT_USED);
	// The block keeps its number, 3, but in Block_variables.
	EXPECT_TRUE(Block_variables[3].type & SEXP_VARIABLE_BLOCK);
	EXPECT_EQ(get_index_sexp_variable_name("Far"), -1);
	// An unknown persistence keyword is reported, yet the variable itself is kept.
	EXPECT_EQ(get_index_sexp_variable_name("Odd"), 4);
}

// A wrong bracket or an unknown type ends the parse with an exception, whereas a name that is too
// long is shortened to 31 characters and still counted.
TEST_F(SexpVariables, BadListsAreErrors)
{
	test::ReportCapture capture;
	Cmdline_noparseerrors = 1; // the errors are logged so the exceptions can be seen
	load_table_text("$Variables: [ 0 \"a\" \"1\" \"number\" )", "test.vt2");
	EXPECT_THROW(stuff_sexp_variable_list(), parse::ParseException);
	load_table_text("$Variables: ( 0 \"a\" \"1\" \"float\" )", "test.vt2");
	EXPECT_THROW(stuff_sexp_variable_list(), parse::ParseException);
	load_table_text("$Variables: ( 0 \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" \"1\" \"number\" )", "test.vt2");
	EXPECT_EQ(stuff_sexp_variable_list(), 1);
	EXPECT_EQ(strlen(Sexp_variables[0].variable_name), 31u);
	const std::string reports = capture.reports();
	EXPECT_NE(reports.find("Reading sexp variable list.  Found [[].  Expecting '('."), std::string::npos);
	EXPECT_NE(reports.find("SEXP variable 'a' is an unknown type!"), std::string::npos);
}

TEST_F(SexpVariables, ReferenceTokens)
{
	sexp_add_variable("0", "Kills", SEXP_VARIABLE_NUMBER, 7);
	char name[TOKEN_LENGTH];
	// Both the leading @ and the bracketed part are stripped. The lookups below find the slot with
	// or without the @.
	EXPECT_TRUE(get_unformatted_sexp_variable_name(name, "@Kills[0]"));
	EXPECT_STREQ(name, "Kills");
	EXPECT_EQ(check_sexp_node_text_for_sexp_variable("@Kills"), 7);
	EXPECT_EQ(check_sexp_node_text_for_sexp_variable("Kills"), 7);
	// 31 characters after the @ are already too many, so the call fails instead of filling the
	// buffer.
	EXPECT_FALSE(get_unformatted_sexp_variable_name(name, ("@" + std::string(31, 'n')).c_str()));
	// The length of 9 covers exactly "@Kills[3]", which keeps " rest" out of the name.
	EXPECT_EQ(check_string_for_sexp_variable("@Kills[3] rest", 9), 7);
	EXPECT_THROW(get_unformatted_sexp_variable_name(name, "@Kills[0"), os::dialogs::WarningException);
}

TEST_F(SexpVariables, DollarExpansion)
{
	sexp_add_variable("5", "Kills", SEXP_VARIABLE_NUMBER, 0);
	sexp_add_variable("x", "a", SEXP_VARIABLE_STRING, 3);
	sexp_add_variable("y", "ab", SEXP_VARIABLE_STRING, 5);
	sexp_add_variable("$Self!", "Self", SEXP_VARIABLE_STRING, 6);
	// The value looks like a reference itself. Expansion does not go back over inserted text, so
	// "$Ref" gives "$Kills" and not "5".
	sexp_add_variable("$Kills", "Ref", SEXP_VARIABLE_STRING, 7);
	struct {
		const char* in;
		const char* out;
	} cases[] = {
	    {"$Kills kills", "5 kills"}, {"$ nothing", "$ nothing"}, {"$abc", "yc"},
	    {"$Self", "$Self!"}, // a value naming its own variable expands once and stops
	    {"$Ref", "$Kills"},
	};
	for (const auto& c : cases) {
		char text[64];
		strcpy(text, c.in);
		sexp_replace_variable_names_with_values(text, sizeof(text) - 1);
		EXPECT_STREQ(text, c.out) << c.in;
	}
	test::ReportCapture capture;
	char tight[8] = "$Kills";
	// Nine characters cannot fit within the limit of 7. The call returns false and leaves the text
	// whole, with no half-made replacement.
	strcpy(Sexp_variables[0].text, "123456789");
	EXPECT_FALSE(sexp_replace_variable_names_with_values(tight, 7));
	EXPECT_STREQ(tight, "$Kills");
}

TEST_F(SexpVariables, Operators)
{
	sexp_add_variable("1", "Num", SEXP_VARIABLE_NUMBER, 0);
	sexp_add_variable("s", "Str", SEXP_VARIABLE_STRING, 1);
	eval_sexp(parse("(modify-variable @Num (+ 40 2))"));
	EXPECT_STREQ(Sexp_variables[0].text, "42");
	EXPECT_TRUE(Sexp_variables[0].type & SEXP_VARIABLE_MODIFIED);
	// Names inside the string are replaced when the operator runs, so this picks up the 42 stored
	// just before.
	eval_sexp(parse("(modify-variable @Str \"value $Num\")"));
	EXPECT_STREQ(Sexp_variables[1].text, "value 42");

	EXPECT_EQ(eval_sexp(parse("(get-variable-by-index 0)")), 42);
	const int string_read = parse("(get-variable-by-index 1)");
	// The return value 0 alone looks like a real number; the node's own value is what marks the
	// read of a string as invalid.
	EXPECT_EQ(eval_sexp(string_read), 0);
	EXPECT_EQ(Sexp_nodes[string_read].value, SEXP_NAN_FOREVER);

	// Writing to an unused slot creates a variable there, with its type taken from the argument:
	// text makes a string and a sum makes a number.
	eval_sexp(parse("(set-variable-by-index 9 \"text\")"));
	EXPECT_STREQ(Sexp_variables[9].variable_name, "variable array block");
	EXPECT_TRUE(Sexp_variables[9].type & SEXP_VARIABLE_STRING);
	eval_sexp(parse("(set-variable-by-index 10 (+ 1 2))"));
	EXPECT_TRUE(Sexp_variables[10].type & SEXP_VARIABLE_NUMBER);
	EXPECT_STREQ(Sexp_variables[10].text, "3");

	eval_sexp(parse("(copy-variable-between-indexes 0 11)"));
	EXPECT_STREQ(Sexp_variables[11].text, "42");

	test::ReportCapture capture;
	// There are 250 slots, so 249 is the last and 250 gives 0 with a report.
	EXPECT_EQ(eval_sexp(parse("(get-variable-by-index 250)")), 0);
	// A number is not converted for a string variable; the destination keeps its old text.
	eval_sexp(parse("(copy-variable-from-index 0 @Str)"));
	EXPECT_STREQ(Sexp_variables[1].text, "value 42");
	const std::string reports = capture.reports();
	EXPECT_NE(reports.find("get-variable-by-index: sexp variable index 250 out of range!  min is 0; max is 249"),
	          std::string::npos);
	EXPECT_NE(reports.find("cannot copy variables of different types!  source = 'Num', destination = 'Str'"),
	          std::string::npos);
}

// Uses the first and last slots, so counting and searching must cross the gap and not stop at the
// first empty slot.
TEST_F(SexpVariables, SparseSlotsAreCountedAndFound)
{
	sexp_add_variable("1", "High", SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_SAVE_ON_MISSION_CLOSE, 249);
	sexp_add_variable("1", "Low", SEXP_VARIABLE_NUMBER, 0);
	EXPECT_EQ(sexp_variable_count(), 2);
	EXPECT_EQ(get_index_sexp_variable_name("High"), 249);
	sexp_variable_delete(249);
	EXPECT_EQ(sexp_variable_count(), 1);
	// With no slot given, the lowest free one is taken: 0 is in use, so the result is 1, not the
	// 249 just freed.
	EXPECT_EQ(sexp_add_variable("v", "Next", SEXP_VARIABLE_STRING), 1);
}
