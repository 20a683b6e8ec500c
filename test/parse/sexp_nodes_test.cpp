/*
 * Exercises the pool that holds formula nodes: how it grows, hands out, frees and shrinks, and how
 * a node's text and operator are looked up. Nodes refer to each other by index into Sexp_nodes,
 * with first leading into a list, rest leading to the next element and -1 ending a chain. Two
 * locked nodes stand for true and false and are shared between formulas, so allocation and freeing
 * treat them specially. Some tests close the pool first, because their expected indices count from
 * an empty one.
 */
#include "sexp_fixture.h"

using SexpNodes = SexpTest;

TEST_F(SexpNodes, PoolGrowsInStepsOf250)
{
	sexp_nodes_close();
	EXPECT_EQ(alloc_sexp("5", SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1), 0);
	EXPECT_EQ(Num_sexp_nodes, 250);
	for (int i = 1; i < 250; ++i) {
		ASSERT_EQ(alloc_sexp("5", SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1), i);
	}
	// Index 250 is the first that does not fit in 250 nodes, so this allocation adds the next
	// step.
	EXPECT_EQ(alloc_sexp("5", SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1), 250);
	EXPECT_EQ(Num_sexp_nodes, 500);

	// A freed node is the next one handed out: the lowest free index wins.
	free_sexp(17);
	EXPECT_EQ(alloc_sexp("6", SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1), 17);
	EXPECT_EQ(alloc_sexp("6", SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1), 251);
}

TEST_F(SexpNodes, LockedNodesAreShared)
{
	// Remembered to show that asking for true or false uses up no node.
	const int before = find_free_sexp();
	EXPECT_EQ(alloc_sexp("true", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1), Locked_sexp_true);
	EXPECT_EQ(alloc_sexp("false", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1), Locked_sexp_false);
	EXPECT_EQ(find_free_sexp(), before);
	// Only the operator form is shared; the same word as a string gets a node of its own.
	const int string_true = alloc_sexp("true", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
	EXPECT_NE(string_true, Locked_sexp_true);
	// Freeing a locked node reports 0 nodes freed and leaves its value in place, since other
	// formulas still point to it.
	EXPECT_EQ(free_sexp(Locked_sexp_true), 0);
	EXPECT_EQ(Sexp_nodes[Locked_sexp_true].value, SEXP_KNOWN_TRUE);
}

TEST_F(SexpNodes, ResetShrinksToTheLastPersistentNode)
{
	// The remaining size is not the tightest fit. A last persistent index of 249 would fit into
	// 250 nodes but leaves 500, and 499 keeps all 1000; with no persistent node the pool
	// disappears.
	struct {
		int last_persistent, pool, expected;
	} cases[] = {{-1, 1000, 0}, {9, 1000, 250}, {499, 1000, 1000}, {249, 1000, 500}};
	for (const auto& c : cases) {
		sexp_nodes_close();
		while (Num_sexp_nodes < c.pool) {
			alloc_sexp("1", SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1);
		}
		if (c.last_persistent >= 0) {
			sexp_mark_persistent(c.last_persistent);
		}
		sexp_nodes_init();
		EXPECT_EQ(Num_sexp_nodes, c.expected) << c.last_persistent;
		EXPECT_EQ(static_cast<int>(Sexp_nodes.size()), c.expected);
		if (c.last_persistent >= 0) {
			// The persistent mark makes the type negative, so code that compares types has to
			// allow for it.
			EXPECT_LT(Sexp_nodes[c.last_persistent].type, 0);
			// Only one node was marked, and none of the cases marks index 0, so the reset has
			// released it.
			EXPECT_EQ(find_free_sexp(), 0);
		}
	}
}

TEST_F(SexpNodes, FreeRelinksTheCallingNode)
{
	const int root = parse("(when (true) (do-nothing) 7)");
	const int first = Sexp_nodes[root].rest;
	const int second = Sexp_nodes[first].rest;
	const int third = Sexp_nodes[second].rest;
	EXPECT_EQ(free_sexp(second, first), 2); // the list node and its operator atom
	EXPECT_EQ(Sexp_nodes[first].rest, third);
	EXPECT_EQ(Sexp_nodes[second].type, SEXP_NOT_USED);

	// Arguments count from 0, and the 7 has moved up from 2 to 1. A call may be named by its
	// operator node as well as by its list node, and a node no longer in the chain gives -1.
	EXPECT_EQ(find_argnum(root, third), 1);
	EXPECT_EQ(find_argnum(root, Sexp_nodes[first].first), 0);
	EXPECT_EQ(find_argnum(root, second), -1);
	EXPECT_EQ(find_parent_operator(third), root);
	EXPECT_EQ(query_sexp_args_count(root), 2);
	// Frees the rest of the chain as well: the list node around true and the 7 make two, while the
	// locked true inside is not counted.
	EXPECT_EQ(free_sexp2(first, root), 2);
	EXPECT_EQ(Sexp_nodes[root].rest, -1);
}

TEST_F(SexpNodes, CtextResolvesReferences)
{
	sexp_add_variable("5", "Kills", SEXP_VARIABLE_NUMBER, 3);
	const int var = alloc_sexp_variable_node(3, false);
	// A variable node stores the slot number as its text; CTEXT follows it to the value.
	EXPECT_STREQ(Sexp_nodes[var].text, "3");
	EXPECT_STREQ(CTEXT(var), "5");

	const int placeholder = alloc_sexp("<argument>", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
	EXPECT_TRUE(Sexp_nodes[placeholder].flags & SEXP_NODE_ARG_PLACEHOLDER);
	EXPECT_STREQ(CTEXT(placeholder), "<argument>");
	Sexp_replacement_arguments.emplace_back("Alpha 1", -1);
	EXPECT_STREQ(CTEXT(placeholder), "Alpha 1");
	// A candidate naming a variable reads as that variable's value.
	const int candidate = alloc_sexp("Kills", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
	// The newest replacement argument is the one read. Its second member is the candidate's node,
	// or -1 when there is none.
	Sexp_replacement_arguments.emplace_back("Kills", candidate);
	EXPECT_STREQ(CTEXT(placeholder), "5");
	Sexp_replacement_arguments.clear();

	EXPECT_THROW(CTEXT(Num_sexp_nodes), os::dialogs::AssertException);
	EXPECT_THROW(CTEXT(-1), os::dialogs::AssertException);
}

TEST_F(SexpNodes, OperatorIndexIsCachedPerNode)
{
	const int node = alloc_sexp("not-an-operator", SEXP_ATOM, SEXP_ATOM_NUMBER, -1, -1);
	// -2 means not looked up yet and -1 means looked up and not an operator, so a failed search is
	// not repeated.
	EXPECT_EQ(Sexp_nodes[node].op_index, -2);
	EXPECT_EQ(get_operator_index(node), -1);
	EXPECT_EQ(Sexp_nodes[node].op_index, -1);
	EXPECT_EQ(get_operator_const(node), 0);
	const int when = alloc_sexp("when", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
	EXPECT_EQ(get_operator_const(when), OP_WHEN);
	EXPECT_THROW(get_operator_index(Num_sexp_nodes + 5), os::dialogs::AssertException);
}
