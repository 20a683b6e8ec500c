/*
 * Exercises the parser's token matching, skipping, error reports and line counting. The tests load
 * a short text, move the global cursor Mp through it and check both the return value and where the
 * cursor stops, since the next call carries on from there. Errors normally arrive as exceptions;
 * after keep_going() the parser runs on, which lets its retries be counted.
 */
#include "parse_fixture.h"

#include "osapi/outwnd.h"

using Tokens = ParseTest;

TEST_F(Tokens, OptionalStringMatchesPrefixIgnoringCase)
{
	load("  $name2: value\n");
	EXPECT_EQ(optional_string("$Other:"), 0);
	EXPECT_STREQ(Mp, "$name2: value\n"); // white space skipped even on a miss
	// Only the given characters are compared, so a token without its colon also matches a longer
	// name and leaves the rest, here "2:", unread.
	EXPECT_EQ(optional_string("$NAME"), 1);
	EXPECT_STREQ(Mp, "2: value\n");
}

TEST_F(Tokens, RequiredStringOneOfReportsTheTokenList)
{
	load("$Other: 1\n");
	try {
		required_string_one_of(3, "$A:", "$B:", "$C:");
		FAIL() << "expected a fatal parse error";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("test.tbl(line 1):\nError: Required token = [$A:], [$B:], or [$C:], "
		                                     "found [$Other: 1]"),
		          std::string::npos)
		    << e.what();
	}
	EXPECT_EQ(Error_count, 1);

	load("$B: 1\n");
	// The result is the token's position in the list, counted from 0. The cursor stays in front of
	// it, so the caller must still read the token.
	EXPECT_EQ(required_string_one_of(2, "$A:", "$B:"), 1);
	EXPECT_STREQ(Mp, "$B: 1\n");
}

TEST_F(Tokens, RequiredStringRetriesFiveLinesThenThrows)
{
	keep_going();
	// Each wrong line costs one try and one error. Lines a to e use up all five, so the key on the
	// sixth is never reached.
	load("a\nb\nc\nd\ne\n$Key:\n");
	EXPECT_THROW(required_string("$Key:"), parse::ParseException);
	EXPECT_EQ(Error_count, 5);

	load("a\n$Key: x\n");
	EXPECT_EQ(required_string("$Key:"), 1);
	EXPECT_STREQ(token_found, "$Key:");
	EXPECT_EQ(Error_count, 1);
}

TEST_F(Tokens, SkipToStringStopsAtSectionOrEndToken)
{
	// The results differ by what stops the search: 0 for a new '#' section, -1 for the end token,
	// 1 for a find. Without an end token, sections are passed over.
	load("x\n#Next\n$Want:\n");
	EXPECT_EQ(skip_to_string("$Want:", "$End"), 0);
	EXPECT_STREQ(Mp, "#Next\n$Want:\n");

	load("x\n$End\n$Want:\n");
	EXPECT_EQ(skip_to_string("$Want:", "$End"), -1);

	load("x\n#Next\n  $Want: 5\n");
	EXPECT_EQ(skip_to_string("$Want:"), 1);
	EXPECT_STREQ(Mp, " 5\n");

	load("x $Want:\n");
	EXPECT_EQ(skip_to_start_of_string("$Want:"), 0); // only found at line starts
}

TEST_F(Tokens, NextTokensExcerpt)
{
	load("12)\n");
	// With true the excerpt also stops at a closing parenthesis. Its length is capped at 63
	// characters.
	EXPECT_STREQ(next_tokens(true), "12");
	const std::string long_line(100, 'q');
	load(long_line + "\n");
	EXPECT_EQ(std::string(next_tokens()), long_line.substr(0, 63));
}

TEST_F(Tokens, ErrorDisplayNamesFileLineAndCounts)
{
	load("one\ntwo\nthree\n", "ships.tbl");
	Mp = strstr(Parse_text, "three");
	try {
		error_display(0, "bad %s", "thing");
		FAIL();
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_STREQ(e.what(), "ships.tbl(line 3):\nWarning: bad thing");
	}
	EXPECT_EQ(Warning_count, 1);
	// Levels 0 and 2 both count as warnings, and only 1 as an error. The counter goes up before
	// the exception leaves the call.
	EXPECT_THROW(error_display(2, "x"), os::dialogs::WarningException);
	EXPECT_EQ(Warning_count, 2);
	EXPECT_THROW(error_display(1, "x"), os::dialogs::ErrorException);
	EXPECT_EQ(Error_count, 1);
}

TEST_F(Tokens, LineNumbersCarryOverOnlyWhileTheCursorMovesOn)
{
	// Quotes and comments left in the text move the counter's stop; resuming must agree with a
	// count from the start wherever the cursor goes.
	const std::string text = "one\ntwo\n\"a;b\nc\" x\n;note\nthree\n/* x\ny */ four\nfive\n";
	// Loading filler of the same length makes the buffer large enough. The text is then copied in
	// directly, as load() would strip the comments this test needs, and the remembered line
	// position must be dropped because it belongs to the filler.
	load(std::string(text.size(), 'x'));
	memcpy(Parse_text, text.c_str(), text.size() + 1);
	parse_forget_line_scan();
	const size_t visits[] = {0, 5, 12, 12, 22, 8, 30, 33, 3, 28};
	std::vector<int> fresh;
	for (const size_t at : visits) {
		parse_forget_line_scan();
		Mp = Parse_text + at;
		fresh.push_back(get_line_num());
	}
	// Nothing is forgotten between these visits, so the counter may resume from the last one. The
	// positions repeat and also jump back, as from 22 to 8, where resuming would be wrong.
	for (size_t i = 0; i < std::size(visits); ++i) {
		Mp = Parse_text + visits[i];
		EXPECT_EQ(get_line_num(), fresh[i]) << "at " << visits[i];
	}

	// A new text in the same buffer is counted afresh.
	Mp = Parse_text + 33;
	get_line_num();
	load("a\nb\nc\nd\n");
	Mp = strchr(Parse_text, 'c');
	EXPECT_EQ(get_line_num(), 3);
}

TEST_F(Tokens, CursorHelpers)
{
	load("  \"a b\"(x\n");
	ignore_white_space();
	// The quoted part is passed as a unit, its blank included, and the parenthesis ends the move
	// like white space.
	advance_to_next_white();
	EXPECT_STREQ(Mp, "(x\n");

	char blanks[] = " \t  ";
	EXPECT_STREQ(drop_white_space(blanks), "");

	char* after = nullptr;
	EXPECT_TRUE(check_first_non_whitespace_char("  (a", '(', &after));
	EXPECT_STREQ(after, "a");
	EXPECT_FALSE(check_first_non_whitespace_char("", '('));

	// These characters may directly follow a whole number, the end of the text among them. A '.'
	// may not.
	for (char c : {')', ',', ' ', '\t', '\n', '\0'}) {
		EXPECT_FALSE(unexpected_numeric_char(c)) << int(c);
	}
	EXPECT_TRUE(unexpected_numeric_char('a'));
	EXPECT_TRUE(unexpected_numeric_char('.'));
}
