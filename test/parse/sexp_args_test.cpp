/*
 * Evaluates whole expressions parsed from text and checks, mostly through the texts that debug
 * actions leave in Recorded, which candidates reached the actions and in what order. A provider
 * such as any-of offers candidates, the condition is tried with "<argument>" standing for each,
 * and the actions run for those that passed. Where a test needs its own condition or action,
 * set_row replaces the operator's handler. Ship, object and player tables are global, so the tests
 * that fill them also put them back.
 */
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "object/object.h"
#include "ship/ship.h"
#include "sexp_fixture.h"

using SexpArgs = SexpTest;
using sexp_test::Recorded;
using strings = std::vector<std::string>;

TEST_F(SexpArgs, WhenArgumentRunsActionsPerTrueCandidate)
{
	const int root = parse("(when-argument (any-of \"a\" \"b\" \"c\") (not (string-equals \"<argument>\" \"b\"))"
	                       " (debug (true) \"<argument>\") (debug (true) \"plain\"))");
	sexp_test::Probe_result = SEXP_TRUE;
	// Inverting its argument lets "a" and "c" pass the condition while "b" fails.
	set_row(OP_NOT, [](int n, int, int) { return eval_sexp(n) ? SEXP_FALSE : SEXP_TRUE; });
	EXPECT_EQ(eval_sexp(root), SEXP_TRUE);
	// An action runs for every passing candidate before the next action starts, and one without
	// "<argument>" runs just once.
	EXPECT_EQ(Recorded, (strings{"a", "c", "plain"}));
	// Both must be back at their idle state, or a later evaluation would see candidates from this
	// one.
	EXPECT_TRUE(Sexp_replacement_arguments.empty());
	EXPECT_EQ(Sexp_current_argument_nesting_level, 0);

	Recorded.clear();
	const bool saved = True_loop_argument_sexps;
	// Now the candidates form the outer loop: "a" goes through both actions before "c" has its
	// turn, and "plain" still runs only once.
	True_loop_argument_sexps = true;
	eval_sexp(root);
	True_loop_argument_sexps = saved;
	EXPECT_EQ(Recorded, (strings{"a", "plain", "c"}));
}

TEST_F(SexpArgs, NestedWhenArgumentSeesItsOwnCandidates)
{
	// The inner operator hides "outer" while it runs; the action after it must see "outer" again,
	// so the inner level has to be removed completely.
	const int root = parse("(when-argument (any-of \"outer\") (true)"
	                       " (when-argument (any-of \"inner1\" \"inner2\") (true) (debug (true) \"<argument>\"))"
	                       " (debug (true) \"<argument>\"))");
	eval_sexp(root);
	EXPECT_EQ(Recorded, (strings{"inner1", "inner2", "outer"}));
}

TEST_F(SexpArgs, IfThenElse)
{
	// The else branch runs, yet the operator itself returns true.
	sexp_test::Probe_result = SEXP_FALSE;
	EXPECT_EQ(eval_sexp(parse("(if-then-else (has-arrived \"a\") (debug (true) \"then\") (debug (true) \"else\"))")),
	          SEXP_TRUE);
	// A condition that can never become true still runs the else branch, and it settles the
	// operator's own node as known false.
	sexp_test::Probe_result = SEXP_KNOWN_FALSE;
	const int known = parse("(if-then-else (has-arrived \"a\") (debug (true) \"then\") (debug (true) \"else2\"))");
	eval_sexp(known);
	EXPECT_EQ(Sexp_nodes[known].value, SEXP_KNOWN_FALSE);
	EXPECT_EQ(Recorded, (strings{"else", "else2"}));
}

TEST_F(SexpArgs, ExplicitProviderResults)
{
	// Condition per candidate: the candidate's text names the probe result.
	set_row(OP_HAS_ARRIVED, [](int n, int, int) {
		const std::string t = CTEXT(n);
		return t == "T" ? SEXP_TRUE : t == "KF" ? SEXP_KNOWN_FALSE : t == "KT" ? SEXP_KNOWN_TRUE : SEXP_FALSE;
	});
	// A known-false result in this table means that eval_sexp returns 0 and the node keeps the
	// mark. With number-of 2, "T F KF" is merely false because F may still turn true, while in "T
	// KF KF" only one candidate can ever pass. Candidates that passed stay applicable even when
	// the provider as a whole fails.
	struct {
		const char* provider;
		int result;
		strings applicable;
	} cases[] = {
	    {"(number-of 2 \"T\" \"F\" \"KF\")", SEXP_FALSE, {"T"}},
	    {"(number-of 2 \"T\" \"KF\" \"KF\")", SEXP_KNOWN_FALSE, {"T"}},
	    {"(number-of 2 \"T\" \"KT\")", SEXP_TRUE, {"T", "KT"}},
	    {"(first-of 1 \"T\" \"KT\")", SEXP_TRUE, {"T"}},
	    {"(any-of \"KF\" \"KF\")", SEXP_KNOWN_FALSE, {}},
	    {"(every-of \"T\" \"KF\")", SEXP_KNOWN_FALSE, {"T"}},
	    {"(every-of \"T\" \"KT\")", SEXP_TRUE, {"T", "KT"}},
	    {"(in-sequence \"F\" \"T\")", SEXP_FALSE, {}},
	};
	for (const auto& c : cases) {
		const int provider = parse(c.provider);
		const int condition = parse("(has-arrived \"<argument>\")");
		// The provider is evaluated without its when-argument, so the test has to open the nesting
		// level that holds the candidates.
		++Sexp_current_argument_nesting_level;
		EXPECT_EQ(eval_sexp(provider, condition), c.result == SEXP_KNOWN_FALSE ? 0 : c.result) << c.provider;
		if (c.result == SEXP_KNOWN_FALSE) {
			EXPECT_EQ(Sexp_nodes[provider].value, SEXP_KNOWN_FALSE) << c.provider;
		}
		strings seen;
		for (const auto* item : Sexp_applicable_argument_list.visible()) {
			seen.push_back(item->text);
		}
		EXPECT_EQ(seen, c.applicable) << c.provider;
		// The list is cleared before the level is lowered, so that the next case starts without
		// these candidates.
		Sexp_applicable_argument_list.clear_nesting_level();
		--Sexp_current_argument_nesting_level;
	}
}

TEST_F(SexpArgs, RandomOfKeepsItsChoiceAndInvalidationEndsIt)
{
	// The first run records the choice and then invalidates it. The second run records nothing,
	// because the provider holds on to its choice instead of drawing one of the two candidates
	// still valid.
	const int root = parse("(every-time-argument (random-of \"a\" \"b\" \"c\") (true) (debug (true) \"<argument>\")"
	                       " (invalidate-argument \"<argument>\"))");
	eval_sexp(root);
	ASSERT_EQ(Recorded.size(), 1u);
	const std::string choice = Recorded[0];
	eval_sexp(root);
	EXPECT_EQ(Recorded, (strings{choice}));
	// The rest of the operator's node is its first argument, and the first of that is the
	// provider's own node.
	const int provider = Sexp_nodes[Sexp_nodes[root].rest].first;
	EXPECT_EQ(query_sexp_args_count(provider, true), 2);
}

TEST_F(SexpArgs, ValidityOperators)
{
	// Invalidating does not mention "<argument>", so it runs once and takes out one of the two
	// entries named "x": 3 - 1 = 2.
	const int root = parse("(when-argument (any-of \"x\" \"y\" \"x\") (true) (invalidate-argument \"x\")"
	                       " (debug (true) \"<argument>\"))");
	eval_sexp(root);
	const int provider = Sexp_nodes[Sexp_nodes[root].rest].first;
	EXPECT_EQ(query_sexp_args_count(provider, true), 2); // only the first "x" is invalidated
	sexp_add_variable("0", "Count", SEXP_VARIABLE_NUMBER, 0);
	// All three entries are invalidated, then validating "x" brings back one of the two that
	// match, so the count stored in the variable is 1.
	const int counted = parse("(when-argument (any-of \"x\" \"y\" \"x\") (true) (invalidate-all-arguments)"
	                          " (validate-argument \"x\") (modify-variable @Count (num-valid-arguments)))");
	eval_sexp(counted);
	EXPECT_STREQ(Sexp_variables[0].text, "1");
}

TEST_F(SexpArgs, ForCounter)
{
	// The stop value is included when a step lands on it: 1, 4, 7, 10.
	const int root = parse("(when-argument (for-counter 1 10 3) (true) (debug (true) \"<argument>\"))");
	eval_sexp(root);
	EXPECT_EQ(Recorded, (strings{"1", "4", "7", "10"}));

	// The capture collects the reports, so evaluation goes on and the messages can be searched at
	// the end.
	test::ReportCapture capture;
	// A step of 1 cannot lead from 10 down to 1, equal ends give no range, and a step of 0 would
	// never finish. The condition is true for every value, so the failure comes from the counter
	// alone.
	for (const char* bad : {"(for-counter 10 1 1)", "(for-counter 5 5)", "(for-counter 1 5 0)"}) {
		const int provider = parse(bad);
		EXPECT_EQ(eval_sexp(provider, Locked_sexp_true), 0) << bad;
		EXPECT_EQ(Sexp_nodes[provider].value, SEXP_KNOWN_FALSE) << bad;
	}
	// The limit keeps a huge range from creating a candidate for each of its 100000000 values.
	EXPECT_EQ(eval_for_counter(parse("(for-counter 1 100000000)"), Locked_sexp_true, true), 65536);
	const std::string reports = capture.reports();
	EXPECT_NE(reports.find("The counter offers 100000000 values; only the first 65536 are used."), std::string::npos);
	EXPECT_NE(reports.find("The counter cannot complete with the given values!  (start=10, stop=1, increment=1)"),
	          std::string::npos);
	EXPECT_NE(reports.find("The counter start and stop values are identical!"), std::string::npos);
	EXPECT_NE(reports.find("A counter increment of 0 is illegal!"), std::string::npos);
}

TEST_F(SexpArgs, CandidateTextsSurvivePoolGrowth)
{
	const int root = parse("(when-argument (any-of \"first\" \"second\") (true) (debug (true) \"<argument>\"))");
	// Each action allocates enough nodes to move the pool while the candidates are held.
	set_row(OP_DO_NOTHING, [](int, int, int) {
		for (int i = 0; i < 600; ++i) {
			alloc_sexp("filler", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
		}
		return SEXP_TRUE;
	});
	// The pool grows before the text is read, so a candidate remembered by an address inside the
	// pool would be stale by then. The second candidate must also outlive the growth caused by the
	// first.
	set_row(OP_DEBUG, [](int n, int, int) {
		eval_sexp(parse("(do-nothing)"));
		sexp_test::Recorded.push_back(CTEXT(Sexp_nodes[n].rest));
		return SEXP_TRUE;
	});
	eval_sexp(root);
	EXPECT_EQ(Recorded, (strings{"first", "second"}));
}

TEST_F(SexpArgs, TreeQueriesAreCached)
{
	const int root = parse("(when-argument (any-of \"a\") (true) (debug (true) \"<argument>\"))");
	// Three steps along rest pass the provider and the condition and reach the first action.
	const int action = Sexp_nodes[Sexp_nodes[Sexp_nodes[root].rest].rest].rest;
	EXPECT_TRUE(special_argument_appears_in_sexp_tree(Sexp_nodes[action].first));
	// The query leaves its answer as a flag on the node, so it need not walk the tree again.
	EXPECT_TRUE(Sexp_nodes[Sexp_nodes[action].first].flags & SEXP_NODE_ARG_IN_TREE);
	// The text does occur below root, but there it is bound by root's own provider, so it does not
	// count for root.
	EXPECT_FALSE(special_argument_appears_in_sexp_tree(root));
	EXPECT_TRUE(is_descendant_of_when_argument_op(Sexp_nodes[action].first));
	EXPECT_FALSE(is_descendant_of_when_argument_op(parse("(when (true) (do-nothing))")));
	EXPECT_EQ(find_argument_provider(Sexp_nodes[action].first), Sexp_nodes[Sexp_nodes[root].rest].first);
}

TEST_F(SexpArgs, ShipCollectionsOfferMatchingShips)
{
	// The test replaces both tables with two entries each, so the originals are kept for the end.
	const auto saved_types = Ship_types;
	auto saved_info = std::move(Ship_info);
	Ship_types.resize(2);
	strcpy(Ship_types[0].name, "Fighter");
	strcpy(Ship_types[1].name, "Bomber");
	Ship_info.resize(2);
	strcpy(Ship_info[0].name, "Falcon");
	Ship_info[0].class_type = 0;
	strcpy(Ship_info[1].name, "Hammer");
	Ship_info[1].class_type = 1;
	const char* names[] = {"Alpha 1", "Beta 1", "Alpha 2"};
	const int classes[] = {0, 1, 0};
	// The ships are a Falcon, a Hammer and a Falcon, that is fighter, bomber, fighter, so the type
	// query must skip the middle one.
	for (int i = 0; i < 3; ++i) {
		Ships[i].objnum = i;
		Ships[i].ship_info_index = classes[i];
		strcpy(Ships[i].ship_name, names[i]);
		Objects[i].flags.remove(Object::Object_Flags::Should_be_dead);
	}
	eval_sexp(parse("(when-argument (for-ship-type \"fighter\") (true) (debug (true) \"<argument>\"))"));
	EXPECT_EQ(Recorded, (strings{"Alpha 1", "Alpha 2"}));
	Recorded.clear();
	// Names match whatever their case, and a class that does not exist adds no ships without
	// spoiling the other.
	eval_sexp(parse("(when-argument (for-ship-class \"hammer\" \"nothing\") (true) (debug (true) \"<argument>\"))"));
	EXPECT_EQ(Recorded, (strings{"Beta 1"}));
	for (int i = 0; i < 3; ++i) {
		Ships[i] = ship();
	}
	Ship_types = saved_types;
	Ship_info = std::move(saved_info);
}

TEST_F(SexpArgs, ForPlayersOffersTheShipsOfConnectedPlayers)
{
	player pilots[2];
	const char* names[] = {"Alpha 1", "Beta 2"};
	// A ship is reached from net player to player, to object, to ship. Slots 0 and 3, objects 10
	// and 11 and ships 20 and 21 differ, so an index used in the wrong table would not find the
	// name.
	for (int i = 0; i < 2; ++i) {
		Objects[10 + i].type = OBJ_SHIP;
		Objects[10 + i].instance = 20 + i;
		strcpy(Ships[20 + i].ship_name, names[i]);
		pilots[i].objnum = 10 + i;
		Net_players[3 * i].m_player = &pilots[i];
		Net_players[3 * i].flags = NETINFO_FLAG_CONNECTED;
	}
	Net_players[3].flags = 0; // a slot that disconnected keeps its record but offers nothing
	// for-players is tried with the multiplayer bit set, and the mode is restored right after the
	// evaluation.
	const int saved_mode = Game_mode;
	Game_mode |= GM_MULTIPLAYER;
	eval_sexp(parse("(when-argument (for-players) (true) (debug (true) \"<argument>\"))"));
	Game_mode = saved_mode;
	EXPECT_EQ(Recorded, (strings{"Alpha 1"}));
	// The net players point at pilots, which ends with this test, so the slots must be reset to
	// leave no dangling pointers.
	for (int i = 0; i < 2; ++i) {
		Net_players[3 * i] = net_player();
		Objects[10 + i].type = OBJ_NONE;
		Objects[10 + i].instance = -1;
		Ships[20 + i] = ship();
	}
}
