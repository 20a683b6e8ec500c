// Text operators and "debug".

#include "ship_ops_fixture.h"

#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"

namespace shipops {
namespace {

// Runs the text operators and compares what they return or write. Slot 0 is the string variable
// Out, the usual destination, and slot 1 the number variable Num, which text must not be written
// to. Tests put a known text in slot 0, run a formula and read it back through out(). Later tests
// cover length limits, clients and messages shown by debug, and a separate class at the end checks
// gravity and its replay.
class SexpStringsTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		sexp_add_variable("", "Out", SEXP_VARIABLE_STRING, 0);
		sexp_add_variable("0", "Num", SEXP_VARIABLE_NUMBER, 1);
	}
	void TearDown() override
	{
		// Two tests turn this global mode on, and it changes how lengths are counted for whatever
		// runs next.
		Unicode_text_mode = false;
		ShipOpsTest::TearDown();
	}
	static std::string out() { return Sexp_variables[0].text; }
};

TEST_F(SexpStringsTest, TextToNumberAndLength)
{
	const struct {
		const char* text;
		int value;
	} cases[] = {{"turret31", 31}, {"-12.7", -12}, {"a-b3", -3}, {"--5", -5}, {"none", 0}};
	// The first run of digits is read, so "-12.7" stops at the point. A minus earlier in the text
	// counts even with a letter in between ("a-b3" gives -3), two do not cancel out, and no digits
	// give 0.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(std::string("( string-to-int \"") + c.text + "\" )"), c.value);
	}
	// The accented letter takes two bytes, so the length is 4 in bytes and 3 in characters. The
	// literal is split because a and b are hex digits and would be read as part of the escape.
	EXPECT_EQ(run("( string-get-length \"\xC3\xA9" "ab\" )"), 4);
	Unicode_text_mode = true;
	EXPECT_EQ(run("( string-get-length \"\xC3\xA9" "ab\" )"), 3);
}

TEST_F(SexpStringsTest, WritingOperators)
{
	const struct {
		const char* formula;
		const char* result;
	} cases[] = {
		{"( int-to-string 42 \"@Out\" )", "42"},
		{"( int-to-string ( hits-left \"Later\" ) \"@Out\" )", "NaN"},
		{"( string-concatenate \"ab\" \"cd\" \"@Out\" )", "abcd"},
		{"( string-concatenate-block \"@Out\" \"a\" \"b\" \"c\" )", "abc"},
		{"( string-get-substring \"abcdef\" 2 10 \"@Out\" )", "cdef"},
		{"( string-set-substring \"abcdef\" 1 2 \"XYZ\" \"@Out\" )", "aXYZdef"},
		{"( string-set-substring \"abcdef\" 4 5 \"Q\" \"@Out\" )", "abcdQ"},
		{"( string-get-substring \"abcdef\" 1 ( hits-left \"Later\" ) \"@Out\" )", ""},
	};
	// A length past the end is cut to what is there: 2 and 10 give "cdef". Replacement text may be
	// longer than the part it replaces, as in "bc" giving way to "XYZ". A NaN length yields empty
	// text.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.formula);
		// Without the old text, a formula that wrote nothing would pass the case that expects an
		// empty result.
		strcpy_s(Sexp_variables[0].text, "old");
		run(c.formula);
		EXPECT_EQ(out(), c.result);
	}
}

TEST_F(SexpStringsTest, LimitsAndBadDestinationsWarn)
{
	strcpy_s(Sexp_variables[0].text, "old");
	// Position 6 equals the length of "abcdef" and is already refused, so the last valid start is
	// 5. The destination keeps its text.
	run_warned("( string-get-substring \"abcdef\" 6 1 \"@Out\" )");
	EXPECT_EQ(warnings_containing("( string-get-substring abcdef 6 1 ) failed: starting position is larger than the "
	                              "string length!"),
	          1);
	EXPECT_EQ(out(), "old");

	const std::string twenty(20, 'x');
	// 20 and 20 make 40 characters; the first 31 are still written.
	run_warned("( string-concatenate \"" + twenty + "\" \"" + twenty + "\" \"@Out\" )");
	EXPECT_EQ(warnings_containing("has 40 characters, but the maximum is 31."), 1);
	EXPECT_EQ(out(), std::string(31, 'x'));

	run_warned("( int-to-string 5 \"@Num\" )");
	EXPECT_EQ(warnings_containing("int-to-string: Cannot assign a string to a non-string variable Num!"), 1);
	run_warned("( string-concatenate \"a\" \"b\" \"Nothing\" )");
	EXPECT_EQ(warnings_containing("string-concatenate: Variable Nothing does not exist!"), 1);

	// A cut never leaves half a character behind.
	Unicode_text_mode = true;
	// Replacing the "c" at 30 by two accented letters needs 30 + 4 = 34 bytes. Only one byte is
	// left below the limit of 31, half a letter, so the cut falls back to 30.
	run_warned("( string-set-substring \"" + std::string(29, 'a') + "bc\" 30 1 \"\xC3\xA9\xC3\xA9\" \"@Out\" )");
	EXPECT_EQ(warnings_containing("string-set-substring: Concatenated string is too long and will be truncated."), 1);
	EXPECT_EQ(out(), std::string(29, 'a') + "b");
}

TEST_F(SexpStringsTest, ClientsDoNotWrite)
{
	strcpy_s(Sexp_variables[0].text, "old");
	// A blank net_player carries no host flags, so in a multiplayer game mode this machine counts
	// as a client.
	net_player client;
	net_player* saved = Net_player;
	Net_player = &client;
	Game_mode = GM_NORMAL | GM_MULTIPLAYER;
	run("( int-to-string 42 \"@Out\" )");
	Game_mode = GM_NORMAL;
	// Net_player must not keep pointing at the local variable.
	Net_player = saved;
	EXPECT_EQ(out(), "old");
}

TEST_F(SexpStringsTest, DebugShowsMessagesAsText)
{
	Messages.resize(static_cast<size_t>(Num_messages) + 1);
	strcpy_s(Messages.back().name, "Status");
	// The text holds a format mark on purpose: it has to appear as written and not be taken as a
	// format string. The formula's lower-case "status" still finds the message.
	strcpy_s(Messages.back().message, "Hull at 100%s");
	++Num_messages;
	run_warned("( debug ( true ) \"status\" )");
	EXPECT_EQ(warnings_containing("Hull at 100%s"), 1);
}

} // namespace
} // namespace shipops

namespace shipops {
namespace {

class SexpSceneEffectsTest : public ShipOpsTest {};

TEST_F(SexpSceneEffectsTest, GravityIsSetAndReplayed)
{
	// The argument is in hundredths and acts downwards along y: 981 becomes -9.81.
	const auto bytes = as_host({"( set-gravity-accel 981 )"});
	EXPECT_FLOAT_EQ(The_mission.gravity.xyz.x, 0.0f);
	EXPECT_FLOAT_EQ(The_mission.gravity.xyz.y, -9.81f);
	// Gravity is set to zero so that the -9.81 checked last must come from the replayed bytes.
	run("( set-gravity-accel 0 )");
	EXPECT_FLOAT_EQ(The_mission.gravity.xyz.y, 0.0f);
	as_client(bytes);
	EXPECT_FLOAT_EQ(The_mission.gravity.xyz.y, -9.81f);
	EXPECT_TRUE(warnings.empty());
}

} // namespace
} // namespace shipops
