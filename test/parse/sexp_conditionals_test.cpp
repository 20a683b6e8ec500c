/*
 * Evaluates conditional operators and checks both what they return and which branches they ran.
 * The "debug" action adds its text to Recorded, and has-arrived answers with Probe_result, so a
 * test can see and steer each branch. Not-a-number results are read from the operator's node after
 * evaluation, because the returned value is then just 0. Steps that share a variable, the probe or
 * the mission clock build on each other and must keep their order.
 */
#include "sexp_fixture.h"

using SexpConditionals = SexpTest;
using sexp_test::Recorded;
using strings = std::vector<std::string>;

TEST_F(SexpConditionals, SwitchAndCond)
{
	// Choices count from 0. Selectors -1 and 3 fall outside the three actions and run none, yet
	// the switch still returns true.
	for (int selector : {-1, 0, 1, 2, 3}) {
		Recorded.clear();
		const int root = parse("(switch " + std::to_string(selector) +
		                       " (debug (true) \"a\") (debug (true) \"b\") (debug (true) \"c\"))");
		EXPECT_EQ(eval_sexp(root), SEXP_TRUE);
		const strings expected = selector >= 0 && selector < 3 ? strings{std::string(1, static_cast<char>('a' + selector))} : strings{};
		EXPECT_EQ(Recorded, expected) << selector;
	}
	Recorded.clear();
	// The false clause is skipped without running its action. The chosen clause runs all its
	// actions, and the last one gives the result, 2 + 3 = 5.
	EXPECT_EQ(eval_sexp(parse("(cond ((false) (debug (true) \"no\")) ((true) (debug (true) \"yes\") (+ 2 3)))")), 5);
	EXPECT_EQ(Recorded, (strings{"yes"}));
}

TEST_F(SexpConditionals, FunctionalChoices)
{
	// Selector 1 picks the second value, 20, and one past the end gives 0.
	EXPECT_EQ(eval_sexp(parse("(functional-switch 1 10 20 30)")), 20);
	EXPECT_EQ(eval_sexp(parse("(functional-switch 5 10 20 30)")), 0);
	EXPECT_EQ(eval_sexp(parse("(functional-if-then-else (true) 7 8)")), 7);
	EXPECT_EQ(eval_sexp(parse("(functional-if-then-else (false) 7 8)")), 8);
	// The not-a-number state of the chosen branch is passed up to the operator's own node.
	sexp_test::Probe_result = SEXP_NAN_FOREVER;
	const int root = parse("(functional-if-then-else (true) (has-arrived \"a\") 8)");
	EXPECT_EQ(eval_sexp(root), 0);
	EXPECT_EQ(Sexp_nodes[root].value, SEXP_NAN_FOREVER);
}

TEST_F(SexpConditionals, PerformActions)
{
	sexp_add_variable("1", "V", SEXP_VARIABLE_NUMBER, 0);
	// The order of action and reading shows in the value: the first form sets V to 9 and then
	// reads 9, the second reads 9 and then sets 4. The third sets V to 6 before it reads.
	EXPECT_EQ(eval_sexp(parse("(perform-actions-bool-last (get-variable-by-index 0) (modify-variable @V 9))")), 9);
	EXPECT_EQ(eval_sexp(parse("(perform-actions-bool-first (get-variable-by-index 0) (modify-variable @V 4))")), 9);
	EXPECT_EQ(eval_sexp(parse("(functional-when (get-variable-by-index 0) \"RETURN-VALUE-LAST\" (true)"
	                          " (modify-variable @V 6))")),
	          6);
	// An unknown evaluation type gives not-a-number and runs no action, so V is still 6
	// afterwards.
	const int bad = parse("(functional-when (true) \"sometime\" (true) (modify-variable @V 1))");
	EXPECT_EQ(eval_sexp(bad), 0);
	EXPECT_EQ(Sexp_nodes[bad].value, SEXP_NAN);
	EXPECT_STREQ(Sexp_variables[0].text, "6");
	EXPECT_EQ(eval_sexp(parse("(on-mission-skip (modify-variable @V 1))")), SEXP_FALSE);
}

TEST_F(SexpConditionals, IsTrueForDuration)
{
	sexp_test::Probe_result = SEXP_FALSE;
	// The time runs from the last false answer, not from the first true one: false at 10 s and
	// true at 12 s makes the 2000 ms, although the probe was first seen true at 11 s. A false
	// answer at 13 s ends it at once.
	const int root = parse("(is-true-for-duration 2000 (has-arrived \"a\"))");
	struct {
		int second, probe, expected;
	} steps[] = {{5, SEXP_FALSE, 0}, {10, SEXP_FALSE, 0}, {11, SEXP_TRUE, 0}, {12, SEXP_TRUE, 1}, {13, SEXP_FALSE, 0}};
	for (const auto& s : steps) {
		Missiontime = s.second * 65536;
		sexp_test::Probe_result = s.probe;
		EXPECT_EQ(eval_sexp(root), s.expected) << s.second;
	}
}

TEST_F(SexpConditionals, DurationUnderEveryTimeKeepsOneSlot)
{
	sexp_test::Probe_result = SEXP_TRUE;
	// With a duration of 0 the condition holds from the very first frame, so each of the 100
	// frames records a hit.
	const int root = parse("(every-time (is-true-for-duration 0 (has-arrived \"a\")) (debug (true) \"hit\"))");
	for (int frame = 0; frame < 100; ++frame) {
		Missiontime = frame * 4096;
		eval_sexp(root);
	}
	// "every-time" evaluates its condition afresh each frame, which must reuse the stored start
	// time; otherwise the table would grow by one entry per frame.
	EXPECT_EQ(Sexp_is_true_for_duration_times.size(), 1u);
	EXPECT_EQ(Recorded.size(), 100u);
}

TEST_F(SexpConditionals, NameLookups)
{
	// Unknown names give -1, and the volume options are case-sensitive: "voice" is not "Voice".
	EXPECT_EQ(audio_volume_option_lookup("Voice"), 1);
	EXPECT_EQ(audio_volume_option_lookup("voice"), -1);
	EXPECT_EQ(sexp_explosion_option_lookup("death roll time"), 5);
	EXPECT_EQ(sexp_functional_when_eval_type_lookup("RETURN-VALUE-LAST"), 1);
	EXPECT_EQ(hud_gauge_type_lookup("radar"), 25);
	EXPECT_EQ(hud_gauge_type_lookup("Scripting"), 56);
	EXPECT_EQ(hud_gauge_type_lookup("Radar dish"), -1);
	EXPECT_EQ(get_generic_subsys("<all turrets>"), 2);
	EXPECT_EQ(get_generic_subsys("<ALL SUBSYSTEMS>"), 100);
	// This lookup reports no match as 0, not -1 like the ones above.
	EXPECT_EQ(get_generic_subsys("<all wings>"), 0);
	EXPECT_EQ(sexp_determine_team("<any>"), -1);
	EXPECT_STREQ(special_subsystem_string(ProcessSubsystemType::SIM_HULL), "Simulated Hull");
	// An ordinary subsystem has no special name, so callers must be ready for null.
	EXPECT_EQ(special_subsystem_string(ProcessSubsystemType::SUBSYSTEM), nullptr);
}
