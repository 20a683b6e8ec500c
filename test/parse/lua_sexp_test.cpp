// Script-defined operators: the registry's numbering and limits, the operator tables with their
// help texts and messages, calling operators with converted arguments and checked results, and
// AI-goal operators.

#include "lua_sexp_fixture.h"

#include <cmath>
#include <memory>

#include "ai/ailua.h"
#include "hud/hudgauges.h"
#include "parse/sexp/LuaAISEXP.h"
#include "parse/sexp/LuaSEXP.h"

namespace {

using sexp::LuaAISEXP;
using sexp::LuaSEXP;

// ---- Registry ---------------------------------------------------------------------------------

TEST_F(LuaSexpTest, CodesAreHandedOutInRegistrationOrderAfterTheBuiltInOnes)
{
	// The fixture has shut the registry down, so this operator goes into the queue and has no code
	// to return yet.
	EXPECT_EQ(sexp::add_dynamic_sexp(std::make_unique<LuaSEXP>("queued-op"), sexp_oper_type::ACTION), -1)
	    << "before the registry starts an operator only waits";
	EXPECT_EQ(get_operator_index("queued-op"), -1);

	load();
	EXPECT_EQ(get_operator_const("queued-op"), First_available_operator_id) << "the queue registers first";
	// Codes run on without a gap: the queued operator took the one before 1712, and the upper
	// bound is one past the last code given, 1713. The literal numbers move if the first available
	// code does.
	EXPECT_EQ(sexp::add_dynamic_sexp(std::make_unique<LuaSEXP>("second-op"), sexp_oper_type::ACTION), 1712);
	EXPECT_EQ(sexp::operator_upper_bound(), 1713);
	EXPECT_EQ(Operators.back().text, "second-op");
	// Registration adds a help entry under the same code as the operator's row.
	EXPECT_EQ(Sexp_help.back().id, 1712);
	EXPECT_EQ(query_operator_return_type(1712), OPR_NULL);
}

TEST_F(LuaSexpTest, TheOperatorTableStopsAt1024RowsAndTheRefusedCodeIsSkipped)
{
	load();
	// 686 built-in rows and the 338 added below make exactly 1024, so a new built-in operator
	// means changing both numbers together.
	ASSERT_EQ(Operators.size(), 686u);
	for (int i = 0; i < 338; ++i) {
		ASSERT_GE(sexp::add_dynamic_sexp(std::make_unique<LuaSEXP>("op-" + std::to_string(i)), sexp_oper_type::ACTION),
		          0);
	}
	record_warnings();
	EXPECT_EQ(sexp::add_dynamic_sexp(std::make_unique<LuaSEXP>("one-too-many"), sexp_oper_type::ACTION), -1);
	EXPECT_TRUE(warned("There are too many total SEXPs.  The SEXP one-too-many will not be added."));
	EXPECT_EQ(Operators.size(), 1024u);
	// 338 accepted operators and the refused one have each used up a code, hence 339.
	EXPECT_EQ(sexp::operator_upper_bound(), First_available_operator_id + 339);
	EXPECT_EQ(get_operator_index("one-too-many"), -1);
}

TEST_F(LuaSexpTest, CategoriesAndSubcategoriesByName)
{
	load();
	EXPECT_EQ(sexp::get_category("cHANGE"), OP_CATEGORY_CHANGE);
	// 0 is the answer for a name that is not found.
	EXPECT_EQ(sexp::get_category("Nowhere"), 0);
	// The same name has a different id under each category, so a subcategory lookup needs its
	// category as well.
	EXPECT_EQ(sexp::get_subcategory("Cargo", OP_CATEGORY_STATUS), STATUS_SUBCATEGORY_CARGO);
	EXPECT_EQ(sexp::get_subcategory("Cargo", OP_CATEGORY_CHANGE), CHANGE_SUBCATEGORY_CARGO);
	EXPECT_EQ(sexp::get_subcategory("Messaging", OP_CATEGORY_STATUS), 0) << "it lives under Change only";

	const int cat = sexp::add_category("Scripts");
	const int sub = sexp::add_subcategory(cat, "Helpers");
	// The first additions take the first free ids, which holds because the fixture restarts the
	// registry for each test.
	EXPECT_EQ(cat, First_available_category_id);
	EXPECT_EQ(sub, First_available_subcategory_id);
	EXPECT_EQ(sexp::get_category("scripts"), cat);
	EXPECT_EQ(sexp::get_subcategory("HELPERS", cat), sub);
	// The registry and the general sexp lookup must give the same answer.
	EXPECT_EQ(sexp::get_category_of_subcategory(sub), cat);
	EXPECT_EQ(category_of_subcategory(sub), cat);
}

// ---- Tables -----------------------------------------------------------------------------------

TEST_F(LuaSexpTest, HelpTextsCountTheArguments)
{
	record_warnings();
	// "takes-more" leaves out its maximum and so gets INT_MAX. "swapped" gives 3 as minimum and 1
	// as maximum, which is reported and then stored the other way round, as 1 to 3.
	load("#Lua SEXPs\n" + lua_operator("takes-two", "$Minimum Arguments: 2\n$Maximum Arguments: 2\n") +
	     lua_operator("takes-one", "$Minimum Arguments: 1\n$Maximum Arguments: 1\n") +
	     lua_operator("takes-none", "$Minimum Arguments: 0\n$Maximum Arguments: 0\n") +
	     lua_operator("takes-more", "$Minimum Arguments: 2\n") +
	     lua_operator("swapped", "$Minimum Arguments: 3\n$Maximum Arguments: 1\n") + "#End\n");
	const struct {
		const char* name;
		const char* line;
		int min, max;
	} cases[] = {
	    {"takes-two", "Takes 2 arguments:\r\n", 2, 2},    {"takes-one", "Takes 1 argument:\r\n", 1, 1},
	    {"takes-none", "Takes no arguments.\r\n", 0, 0}, {"takes-more", "Takes 2 or more arguments:\r\n", 2, INT_MAX},
	    {"swapped", "Takes 1 to 3 arguments:\r\n", 1, 3},
	};
	for (const auto& c : cases) {
		const int index = get_operator_index(c.name);
		ASSERT_GE(index, 0) << c.name;
		EXPECT_EQ(Operators[index].min, c.min) << c.name;
		EXPECT_EQ(Operators[index].max, c.max) << c.name;
		// The whole text is compared: name, tabbed description, a blank line, then the line that
		// words the argument count, with its own singular, zero and open-ended forms.
		EXPECT_EQ(help_of(c.name), std::string(c.name) + "\r\n\t" + c.name + " does it\r\n\r\n" + c.line) << c.name;
	}
	EXPECT_TRUE(warned("Maximum argument number must be greater or equal to minimum number of arguments!"));
	EXPECT_TRUE(warned("test-sexp.tbm(line ")) << "table warnings name file and line";
}

TEST_F(LuaSexpTest, EntriesWithBadOrTakenNamesAreSkippedWhole)
{
	record_warnings();
	// The "when" entry carries a parameter to show that a refused entry is skipped down to its
	// last line; the two entries after it are still read.
	load("#Lua SEXPs\n" + lua_operator("bad name", "$Minimum Arguments: 0\n") +
	     lua_operator("when", "$Minimum Arguments: 0\n", parameter("number")) +
	     lua_operator("When", "$Minimum Arguments: 0\n") + lua_operator("50%s", "$Minimum Arguments: 0\n") + "#End\n");
	EXPECT_TRUE(warned("Found invalid SEXP name 'bad name'!"));
	EXPECT_TRUE(warned("The SEXP 'when' is already defined!"));
	EXPECT_EQ(get_operator_index("bad name"), -1);
	// The keyword still belongs to the built-in operator, whose code lies below those given to
	// scripts.
	EXPECT_LT(get_operator_const("when"), First_available_operator_id);
	// Entries refused for their names use up no code, unlike an operator refused by a full table:
	// the two good ones get the first two codes.
	EXPECT_EQ(get_operator_const("When"), First_available_operator_id) << "letter case makes a new keyword";
	EXPECT_EQ(get_operator_const("50%s"), First_available_operator_id + 1) << "keywords are data, never formats";
}

TEST_F(LuaSexpTest, DescriptionsParametersAndRepeatingPatternsBuildTheHelp)
{
	record_warnings();
	// One fixed parameter, then a pattern of two that repeats. The second $Repeat and the unknown
	// type are reported, and the operator is still registered.
	load("#Lua SEXPs\n$Operator: pattern-op\n$Category: Scripts\n$Subcategory: Helpers\n$Minimum Arguments: 1\n"
	     "$Return Type: Number\n$Description: First line\n  second line\n\n" +
	     parameter("Number", "How many") + "$Repeat\n" + parameter("string", "A name") + parameter("bogus", "A thing") +
	     "$Repeat\n#End\n");
	LuaSEXP* p = dynamic_cast<LuaSEXP*>(op("pattern-op"));
	ASSERT_NE(p, nullptr);
	// The indent of the second description line is removed, and numbering starts again at 1 inside
	// the repeating pattern.
	EXPECT_EQ(p->getHelpText(), "pattern-op\r\n\tFirst line\r\nsecond line\r\n\r\nTakes 1 or more arguments:\r\n"
	                            "\t1: How many\r\nRest: (The following pattern repeats)\r\n\t1: A name\r\n"
	                            "\t2: A thing\r\n");
	EXPECT_EQ(p->getReturnType(), OPR_NUMBER);
	EXPECT_EQ(p->getCategory(), sexp::get_category("Scripts"));
	EXPECT_EQ(get_category(get_operator_const("pattern-op")), p->getCategory());
	EXPECT_EQ(get_subcategory(get_operator_const("pattern-op")), sexp::get_subcategory("Helpers", p->getCategory()));
	// Positions count from 0 here, while the help text counts from 1.
	EXPECT_EQ(p->getArgumentType(0), OPF_NUMBER);
	EXPECT_EQ(p->getArgumentType(1), OPF_STRING);
	EXPECT_EQ(p->getArgumentType(2), OPF_STRING) << "an unknown type becomes string";
	// Position 5 is 4 past the one fixed parameter, and 4 modulo the pattern length 2 is 0, so it
	// falls on the pattern's first entry again.
	EXPECT_EQ(p->getArgumentInternalType(5).first, "string");
	EXPECT_TRUE(warned("Unknown parameter type 'bogus'!"));
	EXPECT_TRUE(warned("A second $Repeat has been encountered! Only one may appear in the parameter list."));

	const std::string list = game_dir() + "sexps.html";
	ASSERT_TRUE(output_sexps(list.c_str()));
	const std::string html = read_all(list);
	// The operator is searched for from the heading onward, so one listed before it would not
	// count.
	const size_t heading = html.find("<h3>Helpers</h3>");
	ASSERT_NE(heading, std::string::npos);
	EXPECT_NE(html.find("<b>pattern-op</b>", heading), std::string::npos) << "listed under its own subcategory";
}

TEST_F(LuaSexpTest, EnumerationItemsFollowTheItemRules)
{
	record_warnings();
	// The two items sit on either side of the limit: 31 characters fit, while the 32nd, the "c",
	// is cut off.
	const std::string item31(31, 'a');
	const std::string item32 = std::string(31, 'b') + "c";
	load("#Lua Enums\n$Name: Colours\n+Enum: red\n+Enum: RED\n+Enum: bad/item\n+Enum: " + item31 + "\n+Enum: " +
	     item32 + "\n$Name: colours\n+Enum: blue\n$Name: Empty\n#End\n#Lua SEXPs\n" +
	     lua_operator("paint", "$Minimum Arguments: 1\n",
	                  parameter("enum", "A colour", "+Enum Name: Colours\n+Enum: green\n") +
	                      parameter("enum", "Same", "+Enum Name: Colours\n") +
	                      parameter("enum", "New", "+Enum Name: Shapes\n")) +
	     "#End\n");
	// The three lists are Colours, its extended copy and Shapes. The second "colours" and the list
	// without items leave nothing behind.
	ASSERT_EQ(Dynamic_enums.size(), 3u);
	// "RED" counts as a repeat of "red" because letter case is ignored, and the slash rules out
	// "bad/item".
	EXPECT_EQ(Dynamic_enums[0].list, (std::vector<TQX_string>{"red", item31, std::string(31, 'b')}));
	// The first parameter adds "green" to a list that the second also uses, so it gets a copy of
	// its own.
	EXPECT_EQ(Dynamic_enums[1].name, "Colours0") << "adding to a list makes a second one";
	EXPECT_EQ(Dynamic_enums[1].list.back(), "green");
	EXPECT_EQ(Dynamic_enums[0].list.size(), 3u) << "the first list is unchanged";
	EXPECT_EQ(Dynamic_enums[2].name, "Shapes");
	EXPECT_EQ(Dynamic_enums[2].list, (std::vector<TQX_string>{"<none>"}));
	const auto* p = op("paint");
	// The argument type is the first free type id plus the list's place in Dynamic_enums: 1 for
	// Colours0, 0 for Colours, 2 for Shapes.
	EXPECT_EQ(p->getArgumentType(0), First_available_opf_id + 1);
	EXPECT_EQ(p->getArgumentType(1), First_available_opf_id);
	EXPECT_EQ(p->getArgumentType(2), First_available_opf_id + 2);
	for (const char* w : {"Enum item 'RED' already exists in list Colours. Skipping!",
	                      "ENUM item 'bad/item' cannot include these characters",
	                      "is longer than 31 characters. Truncating!", "Lua Sexp Enum colours already exists! Skipping!",
	                      "Parsed empty enum list 'Empty'. Ignoring!"}) {
		EXPECT_TRUE(warned(w)) << w;
	}
	// An item of exactly 31 characters must pass without a warning.
	EXPECT_FALSE(warned("'" + item31 + "' is longer"));
}

TEST_F(LuaSexpTest, ParentParametersAndSuffixes)
{
	// Parents are given in the table counting from 1 but stored counting from 0, so the
	// dockpoint's index 1 becomes 0, the ship.
	load("#Lua SEXPs\n" +
	     lua_operator("arm-turret", "$Minimum Arguments: 3\n",
	                  parameter("ship") + parameter("subsystem") + parameter("Number") +
	                      parameter("dockpoint", "a bay", "+Parent Parameter Index: 1\n") +
	                      parameter("child_enum", "a kind", "+Suffix: _kind\n") + parameter("Child_Enum")) +
	     "#End\n");
	ASSERT_EQ(Dynamic_parameters.size(), 1u);
	EXPECT_EQ(Dynamic_parameters[0].operator_name, "arm-turret");
	// Each pair is a parameter's position and its parent. The ship and the number at positions 0
	// and 2 need no parent and are absent; -1 marks a parent that was not given.
	EXPECT_EQ(Dynamic_parameters[0].parameter_map,
	          (std::vector<std::pair<int, int>>{{1, -1}, {3, 0}, {4, -1}, {5, -1}}));
	EXPECT_EQ(get_dynamic_parameter_index("arm-turret", 3), 0);
	EXPECT_EQ(get_dynamic_parameter_index("arm-turret", 1), 0) << "-1 is the parameter before";
	// The last parameter gives no suffix, so one entry is stored, for position 4.
	ASSERT_EQ(Dynamic_enum_suffixes.size(), 1u);
	EXPECT_EQ(Dynamic_enum_suffixes[0].param_index, 4);
	EXPECT_EQ(Dynamic_enum_suffixes[0].suffix, "_kind");
	// Type names are matched in any letter case; this one was written "Child_Enum".
	EXPECT_EQ(op("arm-turret")->getArgumentType(5), OPF_CHILD_LUA_ENUM);
}

TEST_F(LuaSexpTest, ParentIndicesThatCannotWorkAreTableErrors)
{
	// In the first case the subsystem is parameter 2 itself, so its parent has to be parameter 1.
	// In the second the index is given for a type that takes no parent.
	const struct {
		std::string params;
		const char* message;
	} cases[] = {
	    {parameter("ship") + parameter("subsystem", "s", "+Parent Parameter Index: 2\n"),
	     "Parent Parameter Index '2' cannot be greater or equal to 2 (the current parameter index)!"},
	    {parameter("ship") + parameter("number", "n", "+Parent Parameter Index: 1\n"),
	     "Parent Parameter Index field was specified in SEXP 'bad-parent' for a parameter type 'number' that does "
	     "not need a parent!  Parameter types requiring parents are:\n\tsubsystem\n\tsubsystemname\n\tdockpoint\n\t"
	     "child_enum"},
	};
	for (const auto& c : cases) {
		table("test-sexp.tbm", "#Lua SEXPs\n" + lua_operator("bad-parent", "$Minimum Arguments: 0\n", c.params) + "#End\n");
		start();
		// Caught by hand because the message has to be checked, which EXPECT_THROW does not offer.
		try {
			sexp::dynamic_sexp_init();
			ADD_FAILURE() << c.message;
		} catch (const os::dialogs::ErrorException& e) {
			EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
		}
		// Both the game state and the registry are taken down, so the next case reads its own
		// table from the start.
		stop();
		sexp::dynamic_sexp_shutdown();
	}
}

// ---- Calling ----------------------------------------------------------------------------------

class LuaSexpCallTest : public LuaSexpTest {
  protected:
	void SetUp() override
	{
		LuaSexpTest::SetUp();
		// The table declares the operators without giving them any behaviour. A test stores an
		// Action from Lua before it calls one, since an operator without an Action cannot run.
		load("#Lua SEXPs\n" +
		     lua_operator("my-add", "$Minimum Arguments: 2\n$Maximum Arguments: 2\n$Return Type: number\n",
		                  parameter("number", "First") + parameter("number", "Second")) +
		     lua_operator("echo", "$Minimum Arguments: 1\n$Return Type: number\n", parameter("number")) +
		     lua_operator("give", "$Minimum Arguments: 0\n$Return Type: number\n") +
		     lua_operator("two-answers", "$Minimum Arguments: 0\n$Return Type: boolean\n") +
		     lua_operator("quiet", "$Minimum Arguments: 0\n") +
		     lua_operator("groups", "$Minimum Arguments: 1\n",
		                  parameter("number") + "$Repeat\n" + parameter("string") + parameter("number")) +
		     lua_operator("names", "$Minimum Arguments: 4\n",
		                  parameter("shipname") + parameter("ship") + parameter("team") + parameter("boolean")) +
		     lua_operator("gauge", "$Minimum Arguments: 1\n", parameter("hudgauge")) + "#End\n");
	}
};

TEST_F(LuaSexpCallTest, AScriptActionGivesTheOperatorsValue)
{
	lua("mn.LuaSEXPs['my-add'].Action = function(a, b) return a + b end");
	int node = -1;
	EXPECT_EQ(eval("( my-add 2 3 )", &node), 5);
	int bad = -1;
	// 0 means no syntax error. Below, one argument falls short of the minimum of 2 and gives
	// another result.
	EXPECT_EQ(check_sexp_syntax(node, OPR_NUMBER, 1, &bad), 0) << "the checker knows its argument types";
	load_table_text("( my-add 2 )", "test.vt2");
	EXPECT_NE(check_sexp_syntax(get_sexp_main(), OPR_NUMBER, 1, &bad), 0) << "and its argument count";
	// The inner call is evaluated first and gives 2, then -7 + 2 is -5.
	EXPECT_EQ(eval("( my-add -7 ( my-add 1 1 ) )"), -5);
	// Position 0 means the help starts with this text; what follows is not compared.
	EXPECT_EQ(help_of("my-add").find("my-add\r\n\tmy-add does it\r\n\r\nTakes 2 arguments:\r\n\t1: First\r\n"), 0u);
	std::vector<std::string> errors;
	os::dialogs::set_lua_error_recorder(&errors);
	EXPECT_EQ(global("mn.LuaSEXPs['nothing-here']:isValid()"), "false");
	EXPECT_EQ(global("mn.LuaAISEXPs['my-add']:isValid()"), "false") << "the AI table lists only AI goals";
	EXPECT_EQ(global("mn.LuaSEXPs['true']:isValid()"), "false") << "a built-in operator, without a report";
	EXPECT_EQ(global("mn.LuaSEXPs['my-add'].Action(4, 5)"), "9") << "the stored function reads back";
	// The recorder points at a local vector, so it has to be taken off before the test returns.
	os::dialogs::set_lua_error_recorder(nullptr);
	// The two reports come from the unknown name and from asking the AI table for an ordinary
	// operator, in that order.
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_NE(errors[0].find("SEXP 'nothing-here' is not known to the SEXP system!"), std::string::npos);
	EXPECT_NE(errors[1].find("Specified dynamic SEXP name does not refer to a Lua SEXP!"), std::string::npos);
}

TEST_F(LuaSexpCallTest, NumbersArriveInSinglePrecisionAndNotANumberStaysOne)
{
	lua("seen = nil; mn.LuaSEXPs['echo'].Action = function(v) seen = v; return 1 end");
	// 16777217 is 2 to the 24th plus 1, the first whole number single precision cannot hold, so it
	// arrives as 16777216.
	eval("( echo 16777217 )");
	EXPECT_EQ(global("seen"), "16777216");
	lua("mn.LuaSEXPs['give'].Action = function() return SEXP_NAN end");
	eval("( echo ( give ) )");
	// NaN is the one number in Lua that differs from itself.
	EXPECT_EQ(global("seen ~= seen"), "true") << "not-a-number arrives as NaN, not 0";
}

TEST_F(LuaSexpCallTest, ExtraArgumentsArriveAsOneTablePerPattern)
{
	// The function writes down what it receives: the fixed argument first, then each group joined
	// by commas, with bars in between.
	lua("shape = nil; mn.LuaSEXPs['groups'].Action = function(first, ...) local t = {tostring(first)} "
	    "for _, g in ipairs({...}) do t[#t + 1] = table.concat(g, ',') end shape = table.concat(t, '|') end");
	// After the fixed 1 come the pairs a,2 and b,3. The "c" starts a third pair that is never
	// finished and arrives as a table with one element.
	eval("( groups 1 \"a\" 2 \"b\" 3 \"c\" )");
	EXPECT_EQ(global("shape"), "1|a,2|b,3|c");
	eval("( groups 1 \"a\" 2 \"b\" )");
	EXPECT_EQ(global("shape"), "1|a,2|b");
}

TEST_F(LuaSexpCallTest, NamesAndHandlesOfThingsThatAreNotThere)
{
	lua("got = nil; mn.LuaSEXPs['names'].Action = function(name, ship, team, flag) "
	    "got = '[' .. name .. ']' .. tostring(ship:isValid()) .. tostring(team:isValid()) .. tostring(flag) end");
	// A ship that does not exist gives an empty name for "shipname" and an invalid handle for
	// "ship", not nil, so the script may call isValid() without checking first.
	eval("( names \"Ghost\" \"Ghost\" \"Nobody\" ( true ) )");
	EXPECT_EQ(global("got"), "[]falsefalsetrue");
}

TEST_F(LuaSexpCallTest, AGaugeArgumentNamesAGaugeOfTheTable)
{
	// The gauge goes into the global default list, where the argument is looked up by name; the
	// list is emptied again at the end.
	default_hud_gauges.push_back(
	    TQX_polymorphic<HudGauge>::make<HudGauge>(9, false, false, 255, 255, 255, "Score", "", "", 0, 0));
	lua("valid = nil; mn.LuaSEXPs['gauge'].Action = function(g) valid = g:isValid(); name = g.Name end");
	eval("( gauge \"Score\" )");
	EXPECT_EQ(global("valid"), "true");
	EXPECT_EQ(global("name"), "Score") << "the argument is the gauge itself";
	eval("( gauge \"Nope\" )");
	EXPECT_EQ(global("valid"), "false");
	default_hud_gauges.clear();
}

TEST_F(LuaSexpCallTest, ResultsOfTheWrongShapeWarnAndGiveTheirStatedValue)
{
	record_warnings();
	// Both values are true, so a result of 0 shows that a wrong count discards them all.
	lua("mn.LuaSEXPs['two-answers'].Action = function() return true, true end");
	EXPECT_EQ(eval("( two-answers )"), 0) << "two values are not the first of them";
	EXPECT_TRUE(warned("Wrong number of return values for Lua SEXP 'two-answers'! Expected 1, got 2."));

	lua("mn.LuaSEXPs['give'].Action = function() return 'seven' end");
	EXPECT_EQ(eval("( give )"), 0);
	EXPECT_TRUE(warned("Wrong return type detected for Lua SEXP 'give', expected a number."));

	lua("mn.LuaSEXPs['quiet'].Action = function() return 1 end");
	// An operator without a return type gives SEXP_TRUE, and a surplus value does not change that.
	EXPECT_EQ(eval("( quiet )"), SEXP_TRUE);
	EXPECT_TRUE(warned("Wrong number of return values for Lua SEXP 'quiet'! Expected 0, got 1."));

	lua("mn.LuaSEXPs['give'].Action = function() return 1e30 end");
	EXPECT_EQ(eval("( give )"), INT_MAX) << "out of range numbers are clamped";
}

TEST_F(LuaSexpCallTest, TruthEnumerationsAndScriptErrors)
{
	int node = -1;
	lua("mn.LuaSEXPs['give'].Action = function() return SEXP_NAN_FOREVER end");
	eval("( give )", &node);
	// Read from the node itself, because it is the stored value that matters here and not what the
	// evaluation returned.
	EXPECT_EQ(Sexp_nodes[node].value, SEXP_NAN_FOREVER);

	lua("mn.LuaSEXPs['quiet'].Action = function() error('boom') end");
	EXPECT_EQ(eval("( quiet )"), SEXP_TRUE) << "an event holding it can still complete";
	lua("mn.LuaSEXPs['give'].Action = function() error('boom') end");
	eval("( give )", &node);
	// After a script error the outcome depends on the return type: SEXP_TRUE for an operator that
	// returns nothing, SEXP_NAN for one that returns a number.
	EXPECT_EQ(Sexp_nodes[node].value, SEXP_NAN);
}

TEST_F(LuaSexpCallTest, WithoutAnActionTheOperatorCannotRun)
{
	EXPECT_THROW(eval("( my-add 1 2 )"), os::dialogs::ErrorException);
}

TEST_F(LuaSexpCallTest, ClosingTheScriptStateDropsTheOperatorsButNotTheirRows)
{
	lua("mn.LuaSEXPs['my-add'].Action = function(a, b) return a + b end");
	const int code = get_operator_const("my-add");
	// Clearing the script state removes the operator object, but its row keeps keyword and code. A
	// formula that uses it can still be read, and the error comes when it is evaluated.
	Script_system.Clear();
	EXPECT_EQ(sexp::get_dynamic_sexp(code), nullptr);
	EXPECT_EQ(get_operator_const("my-add"), code);
	EXPECT_THROW(eval("( my-add 1 2 )"), os::dialogs::ErrorException);
}

// ---- AI-goal operators ------------------------------------------------------------------------

TEST_F(LuaSexpTest, AiGoalArgumentLayout)
{
	record_warnings();
	// An AI goal's arguments are laid out as the target if there is one, then the priority, then
	// the additional parameters. The priority is not written in the table; the reader adds it.
	load("#Lua AI\n"
	     "$Operator: ai-escort\n$Description: Escorts\n+HUD String: escorting\n"
	     "$Target Parameter:\n+Description: Whom\n+Type: ship\n"
	     "$Player Order:\n+Display String: Escort me\n+Target Restrictions: Hostiles\n+Ship Restrictions: Wing\n"
	     "$Additional Parameter:\n+Description: Range\n+Type: number\n"
	     "$Additional Parameter:\n+Description: Tag\n+Type: string\n"
	     "$Operator: ai-wander\n$Description: Wanders\n$Minimum Additional Arguments: 3\n"
	     "$Additional Parameter:\n+Description: Speed\n+Type: number\n"
	     "$Additional Parameter:\n+Description: Tag\n+Type: string\n"
	     "$Operator: ai-many\n$Description: Many\n$Target Parameter:\n+Description: Where\n+Type: team\n"
	     "$Additional Parameter:\n+Description: Any\n+Type: number\n$Repeat\n"
	     "$Additional Parameter:\n+Description: More\n+Type: string\n#End\n");
	// ai-escort needs target and priority, 2, and may take 2 more, 4. ai-wander has no target, so
	// it starts at 1 and ends at 3. ai-many repeats its last parameter and has no upper limit.
	const struct {
		const char* name;
		int min, max;
		std::vector<int> types;
	} cases[] = {
	    {"ai-escort", 2, 4, {OPF_SHIP, OPF_POSITIVE, OPF_NUMBER, OPF_STRING}},
	    {"ai-wander", 1, 3, {OPF_POSITIVE, OPF_NUMBER, OPF_STRING}},
	    {"ai-many", 2, INT_MAX, {OPF_SHIP, OPF_POSITIVE, OPF_NUMBER, OPF_STRING, OPF_STRING}},
	};
	for (const auto& c : cases) {
		const int index = get_operator_index(c.name);
		ASSERT_GE(index, 0) << c.name;
		EXPECT_EQ(Operators[index].type, sexp_oper_type::GOAL);
		EXPECT_EQ(Operators[index].min, c.min) << c.name;
		EXPECT_EQ(Operators[index].max, c.max) << c.name;
		const auto* p = op(c.name);
		EXPECT_EQ(query_operator_return_type(index), OPR_AI_GOAL);
		// ai-many is checked one position past its listed parameters, where the repeated string
		// must come round again.
		for (size_t i = 0; i < c.types.size(); ++i) {
			EXPECT_EQ(p->getArgumentType(static_cast<int>(i)), c.types[i]) << c.name << " argument " << i;
		}
	}
	// The refused target type is replaced by ship, which is why ai-many expects OPF_SHIP first.
	EXPECT_TRUE(warned("Parameter type 'team' is not a valid target type!"));
	// The help has a priority line as argument 2, which moves the first additional parameter to 3,
	// and it carries no line counting the arguments.
	EXPECT_EQ(help_of("ai-escort"), "ai-escort\r\n\tEscorts\r\n\r\n\t1: Whom\r\n\t2: Goal priority (number between 0 "
	                                "and 200. Player orders have a priority of 90-100).\r\n\t3: Range\r\n\t4: Tag\r\n");

	const int escort = get_operator_const("ai-escort");
	// The AI mode and the player order are both filed under the operator's code.
	ASSERT_TRUE(ai_lua_has_mode(escort));
	EXPECT_EQ(ai_lua_find_mode(escort)->hudText, "escorting");
	EXPECT_TRUE(ai_lua_find_mode(escort)->needsTarget);
	const player_order_lua* order = ai_lua_find_player_order(escort);
	ASSERT_NE(order, nullptr);
	EXPECT_EQ(order->displayText, "Escort me");
	// The table gave no separate parse text, so the display text serves for both.
	EXPECT_EQ(order->parseText, "Escort me");
	EXPECT_EQ(order->targetRestrictions, player_order_lua::target_restrictions::TARGET_ENEMIES);
	EXPECT_EQ(order->shipRestrictions, player_order_lua::ship_restrictions::WING);
	// An operator without a $Player Order section has no order to find.
	EXPECT_EQ(ai_lua_find_player_order(get_operator_const("ai-wander")), nullptr);
	// An AI goal is carried out by the AI through its stored functions, so running it as an
	// ordinary operator trips an assertion.
	EXPECT_THROW(op("ai-escort")->execute(-1, -1), os::dialogs::AssertException);
}

TEST_F(LuaSexpTest, AiGoalFunctionsComeFromTheMissionLibrary)
{
	load("#Lua AI\n$Operator: ai-idle\n$Description: Idles\n#End\n");
	// The functions are set through the Lua library and then looked up on the C++ object, which
	// shows that both sides reach the same operator.
	lua("mn.LuaAISEXPs['ai-idle'].ActionEnter = function() end\n"
	    "mn.LuaAISEXPs['ai-idle'].ActionFrame = function() return true end\n"
	    "mn.LuaAISEXPs['ai-idle'].Achievability = function() return LUAAI_ACHIEVABLE end\n"
	    "mn.LuaAISEXPs['ai-idle'].TargetRestrict = function() return true end");
	const auto* p = dynamic_cast<LuaAISEXP*>(op("ai-idle"));
	ASSERT_NE(p, nullptr);
	EXPECT_TRUE(p->getActionEnter().isValid());
	EXPECT_TRUE(p->getAction().isValid());
	EXPECT_TRUE(p->getAchievable().isValid());
	EXPECT_TRUE(p->getTargetRestrict().isValid());
	// Storing under an unknown member name is a script error, so EvalString returns false.
	EXPECT_FALSE(Script_system.EvalString("mn.LuaAISEXPs['ai-idle'].Colour = function() end"));
	// The result of this call is left open; what counts is that the function stored earlier
	// survives.
	Script_system.EvalString("mn.LuaAISEXPs['ai-idle'].ActionFrame = 5");
	EXPECT_TRUE(p->getAction().isValid()) << "what is not a function leaves the stored one";
	EXPECT_EQ(global("type(mn.LuaAISEXPs['ai-idle'].ActionFrame)"), "function");
}

TEST_F(LuaSexpTest, PlayerOrdersNeedAShipTarget)
{
	// A wing as target together with a player order stops the load with an error, whereas
	// ai-escort above pairs its order with a ship.
	EXPECT_THROW(load("#Lua AI\n$Operator: ai-bad\n$Description: x\n$Target Parameter:\n+Description: w\n"
	                  "+Type: wing\n$Player Order:\n+Display String: Go\n#End\n"),
	             os::dialogs::ErrorException);
}

} // namespace
