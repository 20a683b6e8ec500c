/*
 * Checks how raw table text becomes the text the parser reads: comments are stripped, version tags
 * resolved, line ends unified and long lines handled in pieces. Most tests pass raw text to load()
 * and compare Parse_text with the expected result. The last two turn to pausing, where one parse
 * is set aside for another and later resumed.
 */
#include "parse_fixture.h"

using TextProcessing = ParseTest;

TEST_F(TextProcessing, CommentsAndQuotesTable)
{
	struct Case {
		const char* raw;
		const char* processed;
	};
	const Case cases[] = {
	    {"$Name: x ; comment\n", "$Name: x \n"},
	    {"$Name: \"a;b\"\n", "$Name: \"a;b\"\n"},
	    {"a /* c */ b\n", "a  b\n"},
	    {"a/**/b\n", "ab\n"},
	    {"a */ b\n", "a */ b\n"},
	    {"a /* x\ny */ b\n", "a \n b\n"},
	    {"a !* x\n*! b\n", "a \n b\n"},
	    // A ';' inside a block comment hides the closing marker on its line.
	    {"a /* ; */\nb */ c\n", "a \n c\n"},
	    // A quote inside a block comment toggles quoting, so the first "*/" is not seen.
	    {"/* \" */ x\n\" */ y\n", "\n y\n"},
	    {"no newline", "no newline"},
	    {"line\r\nnext\r\n", "line\nnext\n"},
	    {"a\xff"
	     "b\n",
	     "ab\n"},
	    {"a;c\xff"
	     "b\n",
	     "a\nb\n"},
	};
	for (const auto& c : cases) {
		load(c.raw);
		EXPECT_STREQ(Parse_text, c.processed) << "raw: " << c.raw;
	}
}

TEST_F(TextProcessing, VersionTags)
{
	struct Case {
		const char* tag;
		bool compatible;
	};
	// The limit lies between 26.2.4 and 26.2.5. Parts are compared from the left and missing ones
	// do not count against a tag, so 26.2 passes and 26.3 does not.
	const Case cases[] = {
	    {";;VNO 26.2.4;;", true},  {";;VNO 26.2;;", true},     {";;VNO 26;;", true},
	    {";;VNO 25.9.9;;", true},  {";;VNO 3.6.10;;", true},   {";;VNO 26.2.4.7;;", true},
	    {";;VNO 26.2.5;;", false}, {";;VNO 26.3;;", false},    {";;VNO 27;;", false},
	};
	for (const auto& c : cases) {
		// Starts as the opposite of the expected answer, so a call that never sets it fails the
		// check.
		bool compatible = !c.compatible;
		int len = 0;
		ASSERT_TRUE(matches_version_specific_tag(c.tag, compatible, len)) << c.tag;
		EXPECT_EQ(compatible, c.compatible) << c.tag;
		EXPECT_EQ(len, static_cast<int>(strlen(c.tag))) << c.tag;
	}

	// A fitting tag vanishes and its line stays; a newer one takes the line with it. Lower case or
	// a split ";;" makes a plain comment. The line feeds survive in every case, which keeps line
	// numbers right.
	load(";;VNO 3.6.10;; $Field: 1\n;;VNO 99.0;; $Field: 2\n;;vno 3.6;; $Field: 3\n; ;VNO 3;; x\n");
	EXPECT_STREQ(Parse_text, " $Field: 1\n\n\n\n");
}

TEST_F(TextProcessing, MalformedTagIsAPlainComment)
{
	bool compatible = false;
	int len = 0;
	EXPECT_FALSE(matches_version_specific_tag(";;VNO 3.6", compatible, len));
	EXPECT_FALSE(matches_version_specific_tag(";;VNO 3.6;x", compatible, len));
	load("keep ;;VNO 3.6\nnext\n");
	EXPECT_STREQ(Parse_text, "keep \nnext\n");
}

TEST_F(TextProcessing, LongLinesArePiecedAndJoined)
{
	// A line is read in pieces of up to 4095 characters. One of exactly that length must not gain
	// or lose a line feed.
	const std::string exact(4095, 'a');
	load(exact + "\nb\n");
	EXPECT_EQ(std::string(Parse_text), exact + "\nb\n");

	const std::string first(4095, 'x');
	const std::string second(905, 'y');
	load(first + second + "\n");
	EXPECT_EQ(std::string(Parse_text), first + second + "\n");

	// A comment in the first piece ends that piece with a line feed of its own.
	const std::string commented = std::string(10, 'x') + ";" + std::string(4084, 'c');
	load(commented + second + "\n");
	EXPECT_EQ(std::string(Parse_text), std::string(10, 'x') + "\n" + second + "\n");
}

TEST_F(TextProcessing, MixedLineEndingsWarnOncePerFile)
{
	EXPECT_THROW(load("a\r\nb\nc\n"), os::dialogs::WarningException);

	// With warnings collected the load finishes, showing that a lone carriage return also ends a
	// line.
	keep_going();
	load("a\r\nb\nc\rd\n");
	EXPECT_STREQ(Parse_text, "a\nb\nc\nd\n");
}

TEST_F(TextProcessing, PauseRestoresCursorCountersAndName)
{
	load("one\ntwo\n", "first.tbl");
	Mp += 4;
	Warning_count = 3;
	Error_count = 1;
	pause_parse();
	// Stands in for another parse that changes the shared name and cursor, so the checks below
	// prove a restore.
	strcpy_s(Current_filename, "other.tbl");
	reset_parse();
	unpause_parse();
	EXPECT_STREQ(Mp, "two\n");
	EXPECT_EQ(Warning_count, 3);
	EXPECT_EQ(Error_count, 1);
	EXPECT_STREQ(Current_filename, "first.tbl");

	// The single saved state is used up, so a second call has nothing to restore.
	EXPECT_THROW(unpause_parse(), os::dialogs::AssertException);
}

TEST_F(TextProcessing, PausedReadNeedsBuffersEvenForMissingFile)
{
	load("x\n");
	pause_parse();
	// The missing buffers are reported before the file is looked for, but a null name is caught
	// earlier still.
	EXPECT_THROW(read_file_text("does-not-exist.tbl", 6), os::dialogs::ErrorException);
	EXPECT_THROW(read_file_text(nullptr, 6), parse::FileOpenException);
}
