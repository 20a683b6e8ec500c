/*
 * Pins down the built-in operator table and the lookups built on it, with literal counts and
 * codes, so that an accidental change to a row shows up here. Each row has two numbers: its
 * position in Operators and its code, and the lookups translate between names, positions, codes,
 * categories and argument types. The tests read the table as it stands and change nothing in it;
 * the dynamic maps are the exception, being filled and cleared within their own test. Adding or
 * removing an operator means updating the totals together.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "parse/sexp.h"

TEST(SexpTable, BuiltinRowsRecount)
{
	ASSERT_EQ(Operators.size(), 686u);
	std::set<int> codes;
	// Names are compared in lower case, which is stricter than the lookup needs:
	// get_operator_index tells "When" from "when".
	std::set<std::string> lower_names;
	std::map<int, int> returns, kinds;
	for (size_t i = 0; i < Operators.size(); ++i) {
		const sexp_oper& op = Operators[i];
		EXPECT_TRUE(codes.insert(op.value).second) << op.text;
		std::string lower = op.text;
		for (auto& c : lower) {
			c = static_cast<char>(tolower(c));
		}
		EXPECT_TRUE(lower_names.insert(lower).second) << op.text;
		// Leaves at most 31 characters, or 32 with the terminator.
		EXPECT_LT(op.text.size(), 32u);
		EXPECT_LE(op.min, op.max) << op.text;
		// A row position is passed here, while other tests pass a code. The two cannot be
		// confused, since positions end at 685 and codes begin at 1024.
		++returns[query_operator_return_type(static_cast<int>(i))];
		++kinds[static_cast<int>(op.type)];
		const int sub = get_subcategory(op.value);
		if (sub != OP_SUBCATEGORY_NONE) {
			EXPECT_EQ(get_category(op.value), category_of_subcategory(sub)) << op.text;
		}
	}
	// The range 1024 to 1710 has 687 codes for 686 distinct rows, so exactly one code in it is
	// unused.
	EXPECT_EQ(*codes.begin(), 1024);
	EXPECT_EQ(*codes.rbegin(), 1710);
	EXPECT_EQ(codes.count(OP_CHANGE_AI_LEVEL), 0u);

	// These six counts add up to 686, as do the seven kinds below, so no row has a return type or
	// kind outside the lists.
	EXPECT_EQ(returns[OPR_NUMBER], 34);
	EXPECT_EQ(returns[OPR_POSITIVE], 64);
	EXPECT_EQ(returns[OPR_BOOL], 131);
	EXPECT_EQ(returns[OPR_NULL], 412);
	EXPECT_EQ(returns[OPR_AI_GOAL], 29);
	EXPECT_EQ(returns[OPR_FLEXIBLE_ARGUMENT], 16);

	EXPECT_EQ(kinds[static_cast<int>(sexp_oper_type::ACTION)], 409);
	EXPECT_EQ(kinds[static_cast<int>(sexp_oper_type::BOOLEAN)], 118);
	EXPECT_EQ(kinds[static_cast<int>(sexp_oper_type::INTEGER)], 81);
	EXPECT_EQ(kinds[static_cast<int>(sexp_oper_type::GOAL)], 29);
	EXPECT_EQ(kinds[static_cast<int>(sexp_oper_type::ARITHMETIC)], 22);
	EXPECT_EQ(kinds[static_cast<int>(sexp_oper_type::ARGUMENT)], 16);
	EXPECT_EQ(kinds[static_cast<int>(sexp_oper_type::CONDITIONAL)], 11);

	EXPECT_EQ(op_menu.size(), 10u);
	EXPECT_EQ(op_submenu.size(), 33u);
	EXPECT_EQ(op_menu[8].name, "Event/Goals");
	EXPECT_NO_THROW(sexp_startup());
}

// Table order is not code order: "ignore-key" sits at position 666 yet has the highest code, while
// the last row is another operator. A failed lookup gives -1 for a position but 0 for a code.
TEST(SexpTable, OrderAndLookups)
{
	EXPECT_EQ(Operators[0].text, "+");
	EXPECT_EQ(Operators[2].value, 1027);
	EXPECT_EQ(get_operator_index("mod"), 4);
	EXPECT_EQ(Operators[685].text, "set-training-context-speed");
	EXPECT_EQ(get_operator_index("ignore-key"), 666);
	EXPECT_EQ(get_operator_const("ignore-key"), 1710);
	EXPECT_EQ(get_operator_index("When"), -1);
	EXPECT_EQ(get_operator_index("no-such-operator"), -1);
	EXPECT_EQ(get_operator_const("no-such-operator"), 0);
	EXPECT_EQ(get_operator_index("don't-collide-invisible") >= 0, true);
	EXPECT_EQ(Operators[get_operator_index("script-eval-string")].max, 2);
	EXPECT_THROW(get_operator_index(static_cast<const char*>(nullptr)), os::dialogs::AssertException);
}

TEST(SexpTable, Categories)
{
	// Codes 1157, 1158 and 1159 alternate between status and change, so a category cannot be
	// derived from a range of codes.
	struct {
		int code, category, subcategory;
	} cases[] = {
	    {1317, OP_CATEGORY_CHANGE, 0},
	    {1157, OP_CATEGORY_STATUS, STATUS_SUBCATEGORY_OTHER},
	    {1158, OP_CATEGORY_CHANGE, CHANGE_SUBCATEGORY_OTHER},
	    {1159, OP_CATEGORY_STATUS, STATUS_SUBCATEGORY_MISSION},
	    {1558, OP_CATEGORY_STATUS, STATUS_SUBCATEGORY_SHIELDS_ENGINES_AND_WEAPONS},
	    {1625, OP_CATEGORY_STATUS, STATUS_SUBCATEGORY_PLAYER},
	    {OP_DEBUG, OP_CATEGORY_CHANGE, 0},
	    {OP_DO_NOTHING, OP_CATEGORY_CHANGE, 0},
	    {0, OP_CATEGORY_NONE, 0},
	    {OP_COND, OP_CATEGORY_UNLISTED, 0},
	    {OP_WHEN, OP_CATEGORY_CONDITIONAL, 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(get_category(c.code), c.category) << c.code;
		EXPECT_EQ(get_subcategory(c.code), c.subcategory) << c.code;
	}
	EXPECT_EQ(category_of_subcategory(0), 0);
	// The 33 submenus are numbered from 1, which makes 34 the first invalid number. The next two
	// checks sit on either side of the border between change and status.
	EXPECT_EQ(category_of_subcategory(34), 0);
	EXPECT_EQ(category_of_subcategory(21), OP_CATEGORY_CHANGE);
	EXPECT_EQ(category_of_subcategory(22), OP_CATEGORY_STATUS);
}

TEST(SexpTypes, ArgumentAndReturnTypes)
{
	// Argument numbers start at 0: "rand" takes up to three, so 2 is a number and 3 is OPF_NONE.
	// In "send-message-list" arguments repeat in groups of four, so 4 is a sender again;
	// "send-message-chain" has one argument ahead of the groups, which moves that sender to 5.
	struct {
		const char* op;
		int argnum;
		int type;
	} cases[] = {
	    {"when", 0, OPF_BOOL},          {"when", 1000, OPF_NULL},
	    {"true", 0, OPF_NONE},          {"rand", 3, OPF_NONE},
	    {"rand", 2, OPF_NUMBER},        {"when", -1, OPF_NONE},
	    {"add-to-map", 0, OPF_MAP_CONTAINER_NAME}, {"add-to-map", 7, OPF_CONTAINER_VALUE},
	    {"send-message-list", 4, OPF_WHO_FROM}, {"send-message-list", 7, OPF_POSITIVE},
	    {"ai-dock", 4, OPF_BOOL},       {"set-arrival-info", 7, OPF_UNUSED},
	    {"set-asteroid-field", 18, OPF_NUMBER}, {"set-asteroid-field", 19, OPF_SHIP},
	    {"damaged-escort-priority-all", 19, OPF_POSITIVE},
	    {"send-message-chain", 5, OPF_WHO_FROM},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(query_operator_argument_type(get_operator_index(c.op), c.argnum), c.type) << c.op << " " << c.argnum;
	}
	EXPECT_EQ(query_operator_return_type(OP_IS_SHIP_VISIBLE), OPR_POSITIVE);
	EXPECT_EQ(query_operator_return_type(OP_GET_COLLISION_GROUP), OPR_NUMBER);
	EXPECT_EQ(query_operator_return_type(get_operator_index("+")), OPR_NUMBER);
	EXPECT_THROW(query_operator_return_type(2000), os::dialogs::ErrorException);

	const int chain = get_operator_index("send-message-chain");
	const int list = get_operator_index("send-message-list");
	// Two full groups make 8 arguments for the list and 9 for the chain. One short in the chain is
	// a benign mismatch, but "when" with a single argument is fatal.
	EXPECT_EQ(check_operator_argument_count(9, chain), ArgCountCheck::CORRECT);
	EXPECT_EQ(check_operator_argument_count(8, chain), ArgCountCheck::INCORRECT_BENIGN);
	EXPECT_EQ(check_operator_argument_count(8, list), ArgCountCheck::CORRECT);
	EXPECT_EQ(check_operator_argument_count(1, get_operator_index("when")), ArgCountCheck::INCORRECT_FATAL);

	// Starts from a value the function would not give, to show that a failed mapping still writes
	// OPR_NONE.
	int opr = -1;
	EXPECT_FALSE(map_opf_to_opr(OPF_SHIP, opr));
	EXPECT_EQ(opr, OPR_NONE);
	EXPECT_TRUE(map_opf_to_opr(OPF_GAME_SND, opr));
	EXPECT_EQ(opr, OPR_POSITIVE);
}

TEST(SexpTypes, DynamicParameterMaps)
{
	// Each pair maps an argument number to a parameter, and arguments past the last pair reuse
	// that pair. Names match whatever their case. Both maps are global, so they are cleared before
	// other tests run.
	Dynamic_parameters = {{"My-Op", {{1, 0}, {3, -1}}}};
	EXPECT_EQ(get_dynamic_parameter_index("my-op", 1), 0);
	EXPECT_EQ(get_dynamic_parameter_index("my-op", 5), 4); // last pair, negative: the argument before
	EXPECT_EQ(get_dynamic_parameter_index("other", 1), -1);
	Dynamic_parameters.clear();
	Dynamic_enums = {{"Colours", {"red"}}};
	EXPECT_EQ(get_dynamic_enum_position("COLOURS"), 0);
	EXPECT_EQ(get_dynamic_enum_position("none"), -1);
	Dynamic_enums.clear();
}

// Every row the evaluator dispatches has a body of its own; only the AI-goal rows, which the
// evaluator never runs (the AI reads them), are left without one.
TEST(SexpTable, EveryEvaluatedRowHasABody)
{
	for (const sexp_oper& op : Operators) {
		if (op.value == OP_GOALS || op.type == sexp_oper_type::GOAL) {
			continue;
		}
		// The function table is indexed by code counted from FIRST_OP, not by position in
		// Operators.
		EXPECT_NE(Sexp_operator_functions[op.value - FIRST_OP], nullptr) << op.text;
	}
}
