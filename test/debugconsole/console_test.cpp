/*
 * Tests the debug console from its token parser up to whole command lines. Three small commands
 * defined here register themselves beside the real ones and write to file-level variables, so a
 * test can run a line and check both the printed text and the stored value. Parser tests skip the
 * command layer and feed text through parse(), then read tokens one after another. Console tests
 * use the fixture, which widens the screen and puts it back.
 */
#include "debugconsole/console.h"

#include <gtest/gtest.h>

#include "test_util.h"

#include "graphics/2d.h"
#include "osapi/dialogs.h"

namespace {

bool Test_flag = false;
int Last_int = 0;

DCF(dc_test_flag, "Sets or toggles the boolean: Test_flag")
{
	dc_boolean_command("dc_test_flag", "Test_flag", &Test_flag);
}

DCF(dc_test_int, "Reads one integer")
{
	dc_stuff_int(&Last_int);
}

DCF(dc_test_mode, "Needs a mode keyword")
{
	dc_required_string_either("on", "off");
}

std::string run(const std::string& line)
{
	return test::run_console_command(line);
}

// Loads text as the pending command line; the dc_stuff calls that follow each take the next token
// from it.
void parse(const char* text)
{
	dc_parse_init(TQX_string(text));
}

// A screen wide enough that only the buffer's column count wraps output.
class DebugConsoleTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_w = gr_screen.max_w;
		saved_cols = DBCOLS;
		gr_screen.max_w = 100000;
		DBCOLS = 200;
	}
	void TearDown() override
	{
		gr_screen.max_w = saved_w;
		DBCOLS = saved_cols;
	}
	int saved_w = 0;
	uint saved_cols = 0;
};

} // namespace

TEST(DebugConsoleParserTest, IntegersByPrefixAndRange)
{
	struct ok_case {
		const char* text;
		int value;
	};
	// A leading zero alone does not mean octal: "017" reads as 17, while "0o17" gives 15.
	for (const ok_case& c : {ok_case{"0x1F", 31}, {"0b101", 5}, {"0o17", 15}, {"017", 17}, {"0", 0},
	                         {"-12", -12}, {"2147483646", 2147483646}}) {
		parse(c.text);
		int v = -99;
		EXPECT_NO_THROW(dc_stuff_int(&v)) << c.text;
		EXPECT_EQ(v, c.value) << c.text;
	}
	// Both ends of the int range are refused, so 2147483646 is the largest value accepted. Signs
	// do not combine with a prefix, and a bad token is reported whole.
	for (const char* bad : {"-0x10", "0x", "12abc", "2147483647", "-2147483648", "-"}) {
		parse(bad);
		int v = 0;
		try {
			dc_stuff_int(&v);
			ADD_FAILURE() << bad << " was accepted";
		} catch (const errParse& e) {
			EXPECT_EQ(e.found_token, bad);
			EXPECT_EQ(e.expected_type, DCT_INT);
		}
	}

	unsigned int u = 0;
	parse("4294967294");
	EXPECT_NO_THROW(dc_stuff_uint(&u));
	EXPECT_EQ(u, 4294967294u);
	parse("-1");
	EXPECT_THROW(dc_stuff_uint(&u), errParse);

	ubyte b = 0;
	// Unlike int, a byte accepts its own maximum: 255 passes in decimal and hex, and 256 throws.
	parse("255 0xff 256");
	dc_stuff_ubyte(&b);
	EXPECT_EQ(b, 255);
	dc_stuff_ubyte(&b);
	EXPECT_EQ(b, 255);
	EXPECT_THROW(dc_stuff_ubyte(&b), errParse);
}

TEST(DebugConsoleParserTest, FloatsBooleansAndText)
{
	float f = 0.0f;
	parse("1.5e3 .5 +2");
	dc_stuff_float(&f);
	EXPECT_FLOAT_EQ(f, 1500.0f);
	dc_stuff_float(&f);
	EXPECT_FLOAT_EQ(f, 0.5f);
	dc_stuff_float(&f);
	EXPECT_FLOAT_EQ(f, 2.0f);
	// Plain zeros are refused along with malformed numbers.
	for (const char* bad : {"1e", "1.2.3", "-", "0", "0.0"}) {
		parse(bad);
		EXPECT_THROW(dc_stuff_float(&f), errParse) << bad;
	}

	bool v = false;
	// French words count as booleans, yet "Yes" does not.
	parse("Oui Non Yes");
	dc_stuff_boolean(&v);
	EXPECT_TRUE(v);
	dc_stuff_boolean(&v);
	EXPECT_FALSE(v);
	EXPECT_THROW(dc_stuff_boolean(&v), errParse);

	parse("online");
	// Matches a prefix, not a whole word: "on" is taken from "online" and "line" stays for the
	// next read.
	EXPECT_TRUE(dc_optional_string("on"));
	TQX_string rest;
	dc_stuff_string(rest);
	EXPECT_EQ(rest, "line");

	parse("  abc");
	EXPECT_TRUE(dc_maybe_stuff_string(rest));
	EXPECT_EQ(rest, "abc");
	// Nothing is left, and the maybe form reports that by returning false instead of throwing.
	EXPECT_FALSE(dc_maybe_stuff_string(rest));

	// A token holds at most 255 characters; the other 45 of the 300 come out as the next token.
	parse(std::string(300, 'w').c_str());
	TQX_string token;
	dc_get_token(token);
	EXPECT_EQ(token.size(), 255u);
	dc_get_token(token);
	EXPECT_EQ(token.size(), 45u);
}

TEST_F(DebugConsoleTest, RegistryIsSortedIgnoringCase)
{
	for (int i = 1; i < dc_commands_size; ++i) {
		// Strictly less also rules out two names that differ only in case.
		EXPECT_LT(stricmp(dc_commands[i - 1]->name, dc_commands[i]->name), 0);
	}
	// Clashes with the existing "help", so constructing the command has to fail.
	EXPECT_THROW(debug_command("HELP", "again", [] {}), os::dialogs::ErrorException);
}

TEST_F(DebugConsoleTest, CommandsRunReportAndComplain)
{
	EXPECT_NE(run("HELP help").find("UCTA Command: Sorry pilot. You're on your own."), std::string::npos);
	EXPECT_NE(run("help nosuch").find("Command not found: 'nosuch'"), std::string::npos);
	EXPECT_NE(run("help dc_test_int").find("Reads one integer"), std::string::npos);
	EXPECT_NE(run("frobnicate").find("Command not found: 'frobnicate'"), std::string::npos);
	EXPECT_NE(run("dc_test_int 5   extra words").find("Ignoring the unused command line tail 'extra words'"),
	          std::string::npos);
	EXPECT_EQ(Last_int, 5);
	EXPECT_NE(run("dc_test_int 12abc").find("Invalid argument. Expected integer, found '12abc'"), std::string::npos);
	const std::string missing = run("dc_test_mode maybe");
	EXPECT_NE(missing.find("Require string(s) not found: \n0: on\n1: off\nFound 'maybe' instead"), std::string::npos);
	EXPECT_NO_THROW(run("    "));

	const std::string debug = run("debug dc_test_int 0x1");
	EXPECT_NE(debug.find("<debug> Executing command: 'dc_test_int'"), std::string::npos);
	EXPECT_FALSE(Dc_debug_on);
	// Debug mode covers one command only and must end even when that command fails to parse.
	run("debug dc_test_int zz");
	EXPECT_FALSE(Dc_debug_on);
}

TEST_F(DebugConsoleTest, BooleanCommandForm)
{
	// Starts from false so that the bare command, which toggles, has to give TRUE.
	Test_flag = false;
	EXPECT_NE(run("dc_test_flag").find("Test_flag set to TRUE"), std::string::npos);
	EXPECT_TRUE(Test_flag);
	EXPECT_NE(run("dc_test_flag status").find("Test_flag = TRUE"), std::string::npos);
	EXPECT_TRUE(Test_flag);
	run("dc_test_flag 0");
	EXPECT_FALSE(Test_flag);
	EXPECT_NE(run("dc_test_flag maybe").find("Invalid argument. Expected boolean, found 'maybe'"), std::string::npos);
	EXPECT_FALSE(Test_flag);
	EXPECT_NE(run("dc_test_flag --help").find("Usage: dc_test_flag [bool]"), std::string::npos);
}

TEST_F(DebugConsoleTest, OutputWrapsAtTheLastBlank)
{
	dc_buffer.clear();
	dc_buffer.emplace_back();
	// With 200 columns, two words of 100 and a blank need 201, one too many. The break falls after
	// the blank, which stays on the first line.
	const std::string word(DBCOLS / 2, 'a');
	dc_printf("%s %s", word.c_str(), word.c_str());
	ASSERT_GE(dc_buffer.size(), 2u);
	EXPECT_EQ(dc_buffer[dc_buffer.size() - 2], word + " ");
	EXPECT_EQ(dc_buffer.back(), word);
}
