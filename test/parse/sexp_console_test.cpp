/*
 * Runs formulas and scripts the way a player's console would, and checks the returned value, the
 * printed text, the reports and the strings that the debug operator leaves in sexp_test::Recorded.
 * One path calls run_sexp directly; the other sends whole command lines through
 * test::run_console_command and searches the output. The fixture widens the global screen and
 * buffer sizes for the length of a test and puts them back, since a wrapped line would break the
 * text searches.
 */
#include "debugconsole/console.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"

#include "sexp_fixture.h"

namespace {

// Console output comes back whole: a screen wide enough that only the buffer's width wraps.
class SexpConsole : public SexpTest {
  protected:
	void SetUp() override
	{
		// The base fixture comes first here and last in TearDown, so the two saved globals are
		// changed and restored while it is still set up.
		SexpTest::SetUp();
		saved_w = gr_screen.max_w;
		saved_cols = DBCOLS;
		gr_screen.max_w = 100000;
		DBCOLS = 400;
	}
	void TearDown() override
	{
		gr_screen.max_w = saved_w;
		DBCOLS = saved_cols;
		SexpTest::TearDown();
	}
	int saved_w = 0;
	uint saved_cols = 0;
};

TEST_F(SexpConsole, RunSexpMapsQuotesAndFreesItsNodes)
{
	// Counted before the first run, so that equality afterwards shows that the three runs below
	// gave back the nodes they took.
	const int used_before = [] {
		int n = 0;
		for (const auto& node : Sexp_nodes) {
			n += node.type != SEXP_NOT_USED ? 1 : 0;
		}
		return n;
	}();
	EXPECT_EQ(run_sexp("( debug ( true ) !Alpha 1! )"), SEXP_TRUE);
	// Exclamation marks stand for quotes and a doubled one for a literal mark: !Hey!!! opens,
	// reads Hey, takes !! as one mark and closes, which records Hey!.
	EXPECT_EQ(run_sexp("( debug ( true ) !Hey!!! )"), SEXP_TRUE);
	EXPECT_EQ(sexp_test::Recorded, (std::vector<std::string>{"Alpha 1", "Hey!"}));
	EXPECT_EQ(run_sexp("( + 3 4 )", true), 7);
	int used_after = 0;
	for (const auto& node : Sexp_nodes) {
		used_after += node.type != SEXP_NOT_USED ? 1 : 0;
	}
	EXPECT_EQ(used_after, used_before);

	// Captures reports from here to the end of the test, covering both refused texts.
	test::ReportCapture capture;
	EXPECT_EQ(run_sexp("nothing here"), SEXP_UNINITIALIZED);
	// Script code hands its own texts in; an over-long one is refused, not fatal.
	EXPECT_EQ(run_sexp(("( debug ( true ) !" + std::string(9000, 'x') + "! )").c_str()), SEXP_UNINITIALIZED);
	EXPECT_NE(capture.reports().find("at most 8191 are allowed"), std::string::npos);
	// Still the two strings from above: the debug call in the over-long text did not run.
	EXPECT_EQ(sexp_test::Recorded.size(), 2u);
}

TEST_F(SexpConsole, Commands)
{
	EXPECT_NE(test::run_console_command("sexp ( + 3 4 )").find("Result = 7\n"), std::string::npos);
	// sexpc wraps its text as the action of a when whose condition is true, so the echoed formula
	// is longer than what was typed.
	EXPECT_NE(test::run_console_command("sexpc debug ( true ) !hi!")
	              .find("SEXP '( when ( true ) ( debug ( true ) !hi! ) )' run; sexp_val = 1\n"),
	          std::string::npos);
	EXPECT_EQ(sexp_test::Recorded, (std::vector<std::string>{"hi"}));
	EXPECT_NE(test::run_console_command("sexp help").find("Usage: sexp <sexpression>"), std::string::npos);

	{
		test::ReportCapture capture;
		const std::string out = test::run_console_command("sexp ( frobnicate )");
		EXPECT_NE(out.find("Result = 2140040604"), std::string::npos) << out;
		EXPECT_NE(capture.reports().find("Can't find operator frobnicate in operator list!\n"), std::string::npos);
	}

	// Scripts run in the game's script state; a failure leaves the result at its starting value
	// and reports a Lua error, after which the game goes on.
	std::vector<std::string> lua_errors;
	os::dialogs::set_lua_error_recorder(&lua_errors);
	// The x set here is read by the later commands, so the order matters: x == 1 is true, x / 4
	// prints 0.250000 and 'a' .. x gives a1.
	EXPECT_NE(test::run_console_command("script x = 1").find("Script successful"), std::string::npos);
	EXPECT_NE(test::run_console_command("script this is not lua").find("Script unsuccessful"), std::string::npos);
	EXPECT_NE(test::run_console_command("script_eval_bool x == 1").find("Script successful.  Result = true"),
	          std::string::npos);
	EXPECT_NE(test::run_console_command("script_eval_float x / 4").find("Result = 0.250000"), std::string::npos);
	// An empty Lua table is no integer, so the command fails and prints 0.
	EXPECT_NE(test::run_console_command("script_eval_int {}").find("Script unsuccessful.  Result = 0"),
	          std::string::npos);
	EXPECT_NE(test::run_console_command("script_eval_string 'a' .. x").find("Result = 'a1'"), std::string::npos);
	EXPECT_NE(test::run_console_command("script_eval_int --help").find("Usage: script_eval_int <script code>"),
	          std::string::npos);
	// The recorder points at a local vector and has to be detached before the test returns.
	os::dialogs::set_lua_error_recorder(nullptr);
	EXPECT_FALSE(lua_errors.empty());
}

} // namespace
