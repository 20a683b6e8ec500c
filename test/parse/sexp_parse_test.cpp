/*
 * Checks the formula parser, from well-formed input through damaged text to the preloading that
 * parsing sets off. Tests load text, parse it into the shared node pool and then walk the nodes by
 * index, while a ReportCapture collects the parser's complaints so that the test can search them.
 * Damage inside an argument should cost only that argument, whereas damage to the head of a
 * formula makes the whole parse fail with -1. The mutation test goes furthest: it also runs the
 * syntax check and the evaluator on whatever survives.
 */
#include <random>

#include "fireball/fireballs.h"
#include "globalincs/least_calls.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "starfield/starfield.h"

#include "sexp_fixture.h"

using SexpParse = SexpTest;

TEST_F(SexpParse, ReadsNestedFormulas)
{
	const int root = parse("  (when (has-arrived-delay 0 \"Alpha 1\") (send-message \"#Command\" \"High\" \"Hi\"))");
	ASSERT_GE(root, 0);
	EXPECT_STREQ(Sexp_nodes[root].text, "when");
	EXPECT_EQ(Sexp_nodes[root].subtype, SEXP_ATOM_OPERATOR);
	const int cond = Sexp_nodes[root].rest;
	EXPECT_EQ(Sexp_nodes[cond].type, SEXP_LIST);
	// An argument that is itself a call sits in a list node; first leads from there to its
	// operator, whose rest chain holds the arguments.
	const int has_arrived = Sexp_nodes[cond].first;
	EXPECT_EQ(args_of(has_arrived), (std::vector<std::string>{"0", "Alpha 1"}));
	EXPECT_EQ(Sexp_nodes[Sexp_nodes[has_arrived].rest].subtype, SEXP_ATOM_NUMBER);
	EXPECT_EQ(Sexp_nodes[Sexp_nodes[Sexp_nodes[has_arrived].rest].rest].subtype, SEXP_ATOM_STRING);
	// The read pointer has reached the end, so nothing of the formula was left behind.
	EXPECT_STREQ(Mp, "");
}

TEST_F(SexpParse, EdgeShapes)
{
	EXPECT_EQ(parse("( )"), -1);
	// The bare formula yields the shared locked node itself, with no list around it.
	EXPECT_EQ(parse("(true)"), Locked_sexp_true);

	// The old operator is read as ai-chase-any, and the ship names after the first argument are
	// dropped.
	const int renamed = parse("(ai-chase-any-except 50 \"Alpha 1\" \"Alpha 2\")");
	EXPECT_STREQ(Sexp_nodes[renamed].text, "ai-chase-any");
	EXPECT_EQ(args_of(renamed), (std::vector<std::string>{"50"}));

	// Operator names match in any case, and a retired name is stored as its current one.
	EXPECT_STREQ(Sexp_nodes[parse("(SET-SHIP-POSITION \"a\" 0 0 0)")].text, "set-object-position");

	// 31 characters is the longest token that is accepted without a report.
	const std::string ok31(31, 'x');
	const int root = parse("(not " + ok31 + ")");
	EXPECT_EQ(args_of(root), (std::vector<std::string>{ok31}));
}

TEST_F(SexpParse, MalformedElementsWarnAndBecomeFalse)
{
	// top_level_fails marks damage to the head itself, an unknown operator or a missing
	// parenthesis, where no formula can be built. The other cases keep the "not" and lose only its
	// argument.
	struct {
		const char* text;
		const char* report;
		bool top_level_fails;
	} cases[] = {
	    {"(not xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx)", "Token is too long. Needs to be 31 characters or shorter:", false},
	    {"(not (and true", "Unexpected end of sexp!", false},
	    {"(not \"open", "Unexpected end of quoted string embedded in sexp!", false},
	    {"(not &list& 5)", "Attempt to use data from unknown container 'list'", false},
	    {"(not &&list)", "Attempt to use unknown container '&&list'", false},
	    {"(not &list 5)", "Malformed container data token: &list", false},
	    {"(fly-to 5)", "Can't find operator fly-to in operator list!", true},
	    {"not 5)", "Expected to find an open parenthesis in the following sexp:", true},
	};
	for (const auto& c : cases) {
		test::ReportCapture capture;
		const int root = parse(c.text);
		const std::string reports = capture.reports();
		EXPECT_NE(reports.find(c.report), std::string::npos) << c.text << "\n" << reports;
		EXPECT_NE(reports.find("test.vt2(line 1):"), std::string::npos) << c.text;
		if (c.top_level_fails) {
			EXPECT_EQ(root, -1) << c.text;
		} else {
			ASSERT_GE(root, 0) << c.text;
			const int arg = Sexp_nodes[root].rest;
			// "not" keeps the locked false node wrapped as its argument, or the list ends there.
			EXPECT_TRUE(arg == -1 || Sexp_nodes[arg].first == Locked_sexp_false) << c.text;
		}
	}
}

TEST_F(SexpParse, UnclosedFormulaIsReportedOnceAtItsLineAndTheFileReadsOn)
{
	test::ReportCapture capture;
	const std::string long_text(40, 'm');
	const int root = parse("\n\n( and\n\t( true )\n\t( not ( false )\n$Departure Cue: ( false )\n"
	                       "$Message: \"" + long_text + "\"\n#End\n");
	const std::string reports = capture.reports();
	EXPECT_EQ(root, Locked_sexp_false);
	EXPECT_NE(reports.find("test.vt2(line 3):"), std::string::npos) << reports;
	EXPECT_NE(reports.find("Missing closing parenthesis in this sexp:\n( and"), std::string::npos) << reports;
	// First and last occurrence agree, so the message appears exactly once although two
	// parentheses are missing.
	EXPECT_EQ(reports.find("Missing closing parenthesis"), reports.rfind("Missing closing parenthesis")) << reports;
	// The 40-character message further down would cause this report if the reader ran on past the
	// key.
	EXPECT_EQ(reports.find("Token is too long"), std::string::npos) << reports;
	EXPECT_EQ(reports.find("Unexpected end of sexp"), std::string::npos) << reports;
	EXPECT_TRUE(optional_string("$Departure Cue:")) << "the file reads on from the next key";
}

TEST_F(SexpParse, LongStringsAreCutAndMisplacedLockedNodesWrapped)
{
	{
		test::ReportCapture capture;
		const int root = parse("(not \"" + std::string(40, 's') + "\")");
		EXPECT_STREQ(Sexp_nodes[Sexp_nodes[root].rest].text, std::string(31, 's').c_str());
		EXPECT_NE(capture.reports().find("Token is too long"), std::string::npos);
	}
	{
		test::ReportCapture capture;
		const int root = parse("(and true false)");
		const int a = Sexp_nodes[root].rest, b = Sexp_nodes[a].rest;
		// A bare true or false is the shared node, which cannot be linked into an argument list
		// through its own rest. A list node is put around it, and that one carries the link.
		EXPECT_EQ(Sexp_nodes[a].first, Locked_sexp_true);
		EXPECT_EQ(Sexp_nodes[b].first, Locked_sexp_false);
		EXPECT_EQ(Sexp_nodes[Locked_sexp_true].rest, -1);
		const std::string reports = capture.reports();
		size_t count = 0;
		// Moving pos on by one after each hit finds the next occurrence; one report is expected
		// for true and one for false.
		for (size_t pos = 0; (pos = reports.find("non-operator position", pos)) != std::string::npos; ++pos) {
			++count;
		}
		EXPECT_EQ(count, 2u);
	}
	{
		test::ReportCapture capture;
		load_table_text("(true 5)");
		// get_sexp starts behind the opening parenthesis, so the test steps over it.
		++Mp;
		const int start = get_sexp();
		EXPECT_EQ(Sexp_nodes[start].first, Locked_sexp_true);
		EXPECT_NE(capture.reports().find("at the start of a list"), std::string::npos);
	}
}

TEST_F(SexpParse, VariableReferences)
{
	sexp_add_variable("0", "Kills", SEXP_VARIABLE_NUMBER, 4);
	sexp_add_variable("x", "Name", SEXP_VARIABLE_STRING, 5);
	int root;
	std::string reports;
	{
		test::ReportCapture capture;
		// Quotes say which type the formula expects. In order: a number unquoted, a number quoted,
		// a string unquoted, a string quoted, and a reference whose bracket never closes.
		root = parse("(modify-variable @Kills[0] \"@Kills\" @Name \"@Name[x]\" @Kills[0)");
		reports = capture.reports();
	}
	EXPECT_NE(reports.find("Malformed variable token: @Kills[0"), std::string::npos);
	std::vector<int> args;
	for (int n = Sexp_nodes[root].rest; n >= 0; n = Sexp_nodes[n].rest) {
		args.push_back(n);
	}
	ASSERT_EQ(args.size(), 5u);
	for (int i = 0; i < 4; ++i) {
		EXPECT_TRUE(Sexp_nodes[args[i]].type & SEXP_FLAG_VARIABLE) << i;
	}
	// The node keeps the slot number, not the variable's name or value.
	EXPECT_STREQ(Sexp_nodes[args[0]].text, "4");
	EXPECT_EQ(Sexp_nodes[args[0]].subtype, SEXP_ATOM_NUMBER);
	EXPECT_FALSE(Sexp_nodes[args[0]].flags & SEXP_NODE_VAR_TYPE_MISMATCH);
	// Kills is a number but stands in quotes. The reference is still resolved, and only the flag
	// records the mismatch, as it does for the unquoted Name next.
	EXPECT_TRUE(Sexp_nodes[args[1]].flags & SEXP_NODE_VAR_TYPE_MISMATCH);
	EXPECT_TRUE(Sexp_nodes[args[2]].flags & SEXP_NODE_VAR_TYPE_MISMATCH);
	EXPECT_FALSE(Sexp_nodes[args[3]].flags & SEXP_NODE_VAR_TYPE_MISMATCH);
	EXPECT_EQ(Sexp_nodes[args[3]].subtype, SEXP_ATOM_STRING);
	// The broken reference keeps its place in the argument list but is not treated as a variable.
	EXPECT_FALSE(Sexp_nodes[args[4]].type & SEXP_FLAG_VARIABLE);
}

// Seeded mutation of valid formulas: whatever the damage, parsing ends, reports through the
// parser and leaves a well-formed pool.
TEST_F(SexpParse, MutatedFormulasNeverBreakThePool)
{
	sexp_add_variable("3", "Kills", SEXP_VARIABLE_NUMBER, 0);
	const std::string seeds[] = {
	    "(when (and (has-arrived-delay 0 \"Alpha 1\") (< @Kills[3] 5)) (modify-variable @Kills (+ @Kills 1)))",
	    "(when-argument (any-of \"a\" \"b\" &list& (get_first)) (string-equals \"<argument>\" \"a\") (do-nothing))",
	    "(every-time (is-true-for-duration 2000 (true)) (switch 1 (do-nothing) (do-nothing)))",
	    "(when-argument (for-counter 1 5 2) (true) (modify-variable @Kills \"<argument>\") (invalidate-argument \"3\"))",
	    "(cond ((true) (functional-if-then-else (false) 1 2)) ((false) (perform-actions-bool-last (true) (do-nothing))))",
	    "(if-then-else (number-of 1 \"a\" \"b\") (random-of \"x\" \"y\") (functional-when (true) \"return-value-first\" (true)))",
	    "(and (true)\n\t(not (false)\n$Departure Cue: (false)\n#End\n",
	    "(any-of \"Warden\" (in-sequence \"a\"))",
	};
	const char alphabet[] = "()\"&@[] \t\nabz019-<>";
	std::mt19937 rng(1234);
	for (int round = 0; round < 3000; ++round) {
		// The rounds cycle through the eight seeds, so each is mutated 375 times.
		std::string text = seeds[round % std::size(seeds)];
		const int edits = 1 + static_cast<int>(rng() % 6);
		for (int e = 0; e < edits; ++e) {
			// The position may equal the length, which is valid for an insertion at the end but
			// not for erasing or overwriting; those two check it first.
			const size_t pos = rng() % (text.size() + 1);
			switch (rng() % 3) {
			case 0:
				// The alphabet array ends in a zero byte, and sizeof - 1 keeps that out of the
				// text, where it would cut the formula short.
				text.insert(pos, 1, alphabet[rng() % (sizeof(alphabet) - 1)]);
				break;
			case 1:
				if (pos < text.size()) {
					text.erase(pos, 1 + rng() % 8);
				}
				break;
			default:
				if (pos < text.size()) {
					text[pos] = alphabet[rng() % (sizeof(alphabet) - 1)];
				}
				break;
			}
		}
		int root;
		{
			test::ReportCapture capture;
			root = parse(text);
		}
		// -1 is a valid outcome for text too damaged to hold a formula.
		ASSERT_GE(root, -1);
		ASSERT_LT(root, Num_sexp_nodes);
		for (int i = 0; i < Num_sexp_nodes; ++i) {
			const sexp_node& n = Sexp_nodes[i];
			if (n.type == SEXP_NOT_USED) {
				continue;
			}
			ASSERT_LT(strlen(n.text), static_cast<size_t>(TOKEN_LENGTH));
			// A link is either -1 or an index inside the pool; anything else would send a later
			// walk outside the array.
			ASSERT_TRUE(n.first >= -1 && n.first < Num_sexp_nodes);
			ASSERT_TRUE(n.rest >= -1 && n.rest < Num_sexp_nodes);
		}
		// Formulas share these two nodes, so a link left on one would attach the arguments of one
		// formula to others.
		EXPECT_EQ(Sexp_nodes[Locked_sexp_true].rest, -1);
		EXPECT_EQ(Sexp_nodes[Locked_sexp_false].rest, -1);
		// The load check answers every surviving formula with an error number, never a broken
		// invariant of its own.
		if (root >= 0) {
			int bad = -1;
			const int op = get_operator_index(root);
			// If the root is not an operator, the check asks for a boolean, so the syntax check
			// still has a type to test against.
			const int error = check_sexp_syntax(root, op >= 0 ? query_operator_return_type(op) : OPR_BOOL, 1, &bad);
			ASSERT_TRUE(error == 0 || (error >= 1 && error <= 198)) << text;
			ASSERT_TRUE(bad >= -1 && bad < Num_sexp_nodes) << text;
		}
		// Whatever survived parsing evaluates to a value or to one of the engine's own reports (an
		// ill-typed formula the type check would refuse), never to a crash.
		if (root >= 0) {
			try {
				eval_sexp(root);
				// A finished evaluation has to leave its operator stack, replacement arguments and
				// nesting level as empty as it found them.
				EXPECT_TRUE(Current_sexp_operator.empty());
				EXPECT_TRUE(Sexp_replacement_arguments.empty());
				EXPECT_EQ(Sexp_current_argument_nesting_level, 0);
			} catch (const os::dialogs::DialogException&) {
				// The exception leaves the evaluator partway, so its bookkeeping is reset here;
				// otherwise leftovers would fail the checks of a later round.
				Current_sexp_operator.clear();
				init_sexp_special_arguments();
			}
		}
		if (round % 100 == 99) {
			// Parsed formulas are not freed between rounds, so the pool is started afresh after
			// every hundredth one.
			init_sexp();
		}
	}
}

TEST_F(SexpParse, PreloadsRefusePathsFromMissions)
{
	test::ReportCapture capture;
	// Names in a mission must be plain file names: one with parent directories and one with an
	// absolute path are reported. The word "invisible" between them must cause no texture report.
	parse("(replace-texture \"old\" \"../../secret\" \"Alpha 1\")");
	parse("(replace-texture \"old\" \"invisible\" \"Alpha 1\")");
	parse("(set-skybox-model \"/abs/sky.qmf\")");
	const std::string reports = capture.reports();
	EXPECT_NE(reports.find("Could not preload texture ../../secret"), std::string::npos);
	EXPECT_EQ(reports.find("Could not preload texture invisible"), std::string::npos);
	EXPECT_NE(reports.find("Skybox model /abs/sky.qmf is not a file name"), std::string::npos);
}

TEST_F(SexpParse, XstrArgumentsAreLocalised)
{
	const int root = parse("(modify-variable-xstr @v \"Hello\" -1)");
	EXPECT_STREQ(Sexp_nodes[nth_arg(root, 2)].text, "Hello");
}

TEST_F(SexpParse, RunawayNestingIsRefused)
{
	test::ReportCapture capture;
	// Parsing recurses with depth, so without the limit of 256 these 5000 levels would consume
	// stack for each one. The outer "not" still yields a node.
	const std::string deep = "(not " + std::string(5000, '(') + std::string(5000, ')') + ") (true)";
	load_table_text(deep, "test.vt2");
	const int root = get_sexp_main();
	ASSERT_GE(root, 0);
	EXPECT_NE(capture.reports().find("Formula nested deeper than 256 levels"), std::string::npos);
	EXPECT_STREQ(Mp, " (true)"); // the damaged formula is skipped whole, the text after it stays
}

TEST_F(SexpParse, PreloadStepMarksWhatMissionsMayUse)
{
	// These flags are global, and an earlier parse may have set them; they are cleared so that
	// only the formulas below can.
	Orvath_warp_ani_used = false;
	Nebula_sexp_used = false;
	The_mission.flags.remove(Mission::Mission_Flags::Preload_subspace);
	parse("(warp-effect 0 0 0 0 0 0 10 10 1 1 0 0)"); // argument 11 reads 0: no warp animation
	EXPECT_FALSE(Orvath_warp_ani_used);
	parse("(warp-effect 0 0 0 0 0 0 10 10 1 1 1 0)");
	EXPECT_TRUE(Orvath_warp_ani_used);
	parse("(mission-set-nebula 1)");
	EXPECT_TRUE(Nebula_sexp_used);
	parse("(mission-set-subspace 1)");
	EXPECT_TRUE(The_mission.flags[Mission::Mission_Flags::Preload_subspace]);

	Starfield_bitmaps.clear();
	// The preload step finds the bitmap by its file name, so an entry with that name has to exist
	// before parsing.
	Starfield_bitmaps.emplace_back();
	strcpy_s(Starfield_bitmaps[0].filename, "nebula01");
	std::vector<std::string> calls;
	least_calls::record(&calls);
	parse("(add-background-bitmap \"nebula01\" 0 0 0 1 1 0 0 @none)");
	parse("(config-debris-field 1 1 0 0 0 0 0 0 0)"); // nine arguments: nothing to preload
	// The recorder points at a local vector and has to be detached before that goes out of scope.
	least_calls::record(nullptr);
	EXPECT_EQ(Starfield_bitmaps[0].preload, 1);
	EXPECT_TRUE(calls.empty());
	Starfield_bitmaps.clear();
	// Put back by hand, so that no later test finds effects marked as used.
	Orvath_warp_ani_used = Nebula_sexp_used = false;
	The_mission.flags.remove(Mission::Mission_Flags::Preload_subspace);
}
