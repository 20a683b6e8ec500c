// Operators that run Lua text: expression and statement forms, storing a script's text in a
// variable, and "multi-eval" on the host and as replayed on a client.

#include "network/multi.h"
#include "network/multi_sexp.h"
#include "osapi/dialogs.h"
#include "scripting/scripting.h"

#include "sexp_fixture.h"

namespace {

// Passes Lua text to the script operators and judges the outcome by the formula's value, by the
// Lua globals the text leaves behind and by the recorded warnings. The script system is cleared
// around each test, and warnings and Lua errors are collected in vectors of the fixture. The last
// test builds network entries byte by byte and feeds them to the packet reader, with the game
// state switched to that of a client, to show what host text can and cannot reach.
class SexpScriptEvalTest : public SexpTest {
  protected:
	void SetUp() override
	{
		SexpTest::SetUp();
		Script_system.Clear();
		os::dialogs::set_warning_recorder(&warnings);
		// A failing script reports a Lua error and the game goes on, as after Continue.
		os::dialogs::set_lua_error_recorder(&lua_errors);
	}
	void TearDown() override
	{
		// The recorders point at vectors that belong to this object, so they have to be unhooked
		// before it is destroyed.
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		Script_system.Clear();
		SexpTest::TearDown();
	}
	static int run(const std::string& formula) { return eval_sexp(parse(formula)); }
	// Going through tostring makes a number read as its digits and an unset name read as "nil".
	// The name is pasted into the Lua text, so a whole expression such as a call works too. An
	// evaluation that fails leaves the pointer null and gives an empty string.
	static std::string global(const char* name)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn((std::string("tostring(") + name + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "";
	}
	// Warnings pile up over a whole test and one warning counts once, so a later count includes
	// what earlier formulas caused.
	int warned(const std::string& text) const
	{
		int n = 0;
		for (const auto& w : warnings) {
			n += w.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	std::vector<std::string> warnings;
	std::vector<std::string> lua_errors;
};

TEST_F(SexpScriptEvalTest, ExpressionFormsJoinTheirArguments)
{
	EXPECT_EQ(run("( script-eval-num \"2 +\" \"3\" )"), 5);
	EXPECT_EQ(run("( script-eval-bool \"1 ==\" \"1\" )"), 1);
	// An expression that cannot be evaluated gives -1 in the number form, with a warning quoting
	// the text; a non-boolean result in the boolean form gives 0.
	EXPECT_EQ(run("( script-eval-num \"2 +\" )"), -1);
	EXPECT_EQ(warned("sexp-script-eval failed to evaluate string \"2 +\"; check your syntax"), 1);
	EXPECT_EQ(run("( script-eval-bool \"'not a boolean'\" )"), 0);
}

TEST_F(SexpScriptEvalTest, StatementFormsRunEachArgumentOrTheirJoinedText)
{
	EXPECT_EQ(run("( script-eval \"this is not lua\" \"ran = 1\" )"), SEXP_TRUE);
	EXPECT_EQ(global("ran"), "1") << "a failing argument does not stop the next";
	EXPECT_EQ(warned("\"this is not lua\""), 1);
	// Neither argument is a complete statement alone, so the assignment works only if the texts
	// are joined before Lua sees them.
	EXPECT_EQ(run("( script-eval-block \"joined =\" \" 'yes'\" )"), SEXP_TRUE);
	EXPECT_EQ(global("joined"), "yes");
}

TEST_F(SexpScriptEvalTest, ScriptTextGoesIntoAStringVariable)
{
	// The last argument fixes the index, which is why the checks can read Sexp_variables[0] and
	// [1] directly.
	sexp_add_variable("old", "Text", SEXP_VARIABLE_STRING, 0);
	sexp_add_variable("0", "Count", SEXP_VARIABLE_NUMBER, 1);
	run("( script-eval-string \"'abc' .. 'def'\" @Text )");
	EXPECT_STREQ(Sexp_variables[0].text, "abcdef");
	// Of 40 characters the first 31 are kept and the cut is reported.
	run("( script-eval-string \"string.rep('x', 40)\" @Text )");
	EXPECT_EQ(std::string(Sexp_variables[0].text), std::string(31, 'x'));
	EXPECT_EQ(warned("String too long.  Only 31 characters will be assigned to Text."), 1);
	run("( script-eval-string \"'q'\" @Count )");
	EXPECT_EQ(warned("script-eval: Variable Count must be a string variable!"), 1);
	EXPECT_STREQ(Sexp_variables[1].text, "0");
}

TEST_F(SexpScriptEvalTest, MultiEvalRunsOnTheHostWhenNoShipIsNamed)
{
	EXPECT_EQ(run("( multi-eval \"here = 1\" ( false ) )"), SEXP_TRUE);
	EXPECT_EQ(global("here"), "1");
	run("( multi-eval \"there = 1\" ( false ) \"Nobody\" )");
	EXPECT_EQ(global("there"), "nil") << "a ship no player flies runs nothing";
	run("( multi-eval \"there = 2\" ( true ) \"Nobody\" )");
	EXPECT_EQ(global("there"), "2") << "unless the host is asked to";
}

// Bytes as a host sends one "multi-eval" entry.
std::vector<ubyte> multi_eval_entry(const std::string& script, bool to_all, const std::vector<std::string>& ships = {})
{
	// The values are gathered separately because their total length has to be written ahead of
	// them.
	std::vector<ubyte> values;
	// A string travels as a 16-bit length, low byte first, and then its characters without a
	// terminator: "sent = 1" becomes 8, 0 and eight bytes.
	auto str = [&](const std::string& s) {
		values.push_back(static_cast<ubyte>(s.size() & 0xff));
		values.push_back(static_cast<ubyte>(s.size() >> 8));
		values.insert(values.end(), s.begin(), s.end());
	};
	str(script);
	values.push_back(to_all ? 1 : 0);
	for (const auto& s : ships) {
		str(s);
	}
	std::vector<ubyte> bytes;
	// The operator number goes out as four bytes, low byte first. With "sent = 1" and no ships the
	// values take 2 + 8 + 1 = 11 bytes, so the entry is 4 + 2 + 11 + 1 = 18 bytes long.
	for (int i = 0; i < 4; ++i) {
		bytes.push_back(static_cast<ubyte>((static_cast<unsigned>(OP_MULTI_EVAL) >> (8 * i)) & 0xff));
	}
	bytes.push_back(static_cast<ubyte>(values.size() & 0xff));
	bytes.push_back(static_cast<ubyte>(values.size() >> 8));
	bytes.insert(bytes.end(), values.begin(), values.end());
	bytes.push_back(0xFF);
	return bytes;
}

TEST_F(SexpScriptEvalTest, AClientRunsHostTextOnlyInTheRestrictedEnvironment)
{
	// A connected player without the master flag in a multiplayer game is a client; the local host
	// object carries that flag and is passed as the sender. Mode and player flags are global and
	// are put back at the end.
	const int saved_mode = Game_mode;
	Game_mode = GM_MULTIPLAYER;
	Net_player->flags = NETINFO_FLAG_CONNECTED;
	net_player host;
	host.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
	auto receive = [&](const std::vector<ubyte>& bytes) {
		sexp_packet_received(bytes.data(), static_cast<int>(bytes.size()), &host);
	};

	receive(multi_eval_entry("sent = 1", true));
	EXPECT_EQ(global("sent"), "nil") << "globals of host text stay in its environment";
	// type() accepts a missing library too, so this text must run without a warning. That leaves
	// the count at 0 for the failures below.
	receive(multi_eval_entry("seen = type(os)", true));
	EXPECT_EQ(warned("failed to evaluate string"), 0);
	receive(multi_eval_entry("os.exit(3)", true));
	EXPECT_EQ(warned("sexp-script-eval failed to evaluate string \"os.exit(3)\""), 1) << "no process library";
	// Three more texts that must fail; with os.exit they make 4.
	receive(multi_eval_entry("io.open('x')", true));
	receive(multi_eval_entry("require('io')", true));
	receive(multi_eval_entry("loadstring('x=1')()", true));
	EXPECT_EQ(warned("failed to evaluate string"), 4);
	receive(multi_eval_entry("string.rep = nil", true));
	EXPECT_EQ(global("string.rep('a', 2)"), "aa") << "library tables are copies";
	receive(multi_eval_entry("error('x')", false, {"Alpha 1"}));
	EXPECT_EQ(warned("\"error('x')\""), 0) << "not this player's ship: nothing runs";

	Game_mode = saved_mode;
	Net_player->flags = 0;
}

} // namespace
