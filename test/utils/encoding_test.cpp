#include <gtest/gtest.h>

#include "utils/test_support.h"
#include "utils/unicode.h"

using vt2_test::ScopedUnicodeMode;
using vt2_test::WarningsContinue;

TEST(EncodingGuess, ByteOrderMarks)
{
	struct Case {
		std::string bytes;
		util::Encoding assumed;
		util::Encoding plain;
		size_t bom;
	};
	using E = util::Encoding;
	const Case cases[] = {
	    {std::string("\xEF\xBB\xBFhi"), E::UTF8, E::UTF8, 3},
	    {std::string("\x00\x00\xFE\xFF", 4), E::UTF32BE, E::UTF32BE, 4},
	    {std::string("\xFF\xFE\x00\x00", 4), E::UTF32LE, E::UTF32LE, 4},
	    {std::string("\xFE\xFF\x00h", 4), E::UTF16BE, E::UTF16BE, 2},
	    {std::string("\xFF\xFEh\x00", 4), E::UTF16LE, E::UTF16LE, 2},
	    {std::string("\xFF\xFE\x00", 3), E::UTF16LE, E::UTF16LE, 2}, // too short for UTF-32
	    {std::string("\xEF\xBB"), E::UTF8, E::ASCII, 0},            // cut-off UTF-8 mark
	    {std::string("\xFF"), E::UTF8, E::ASCII, 0},                // shorter than any mark
	    {std::string(""), E::UTF8, E::ASCII, 0},
	    {std::string("plain"), E::UTF8, E::ASCII, 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(util::guess_encoding(c.bytes.data(), c.bytes.size(), true), c.assumed) << c.bytes.size();
		EXPECT_EQ(util::guess_encoding(c.bytes.data(), c.bytes.size(), false), c.plain) << c.bytes.size();
		EXPECT_EQ(util::bom_length(c.bytes.data(), c.bytes.size()), c.bom) << c.bytes.size();
	}
}

TEST(EncodingCheck, ReadableFilesReturnLengthAfterMark)
{
	struct Case {
		std::string head;
		bool unicode;
		bool lenient;
		int expected;
		int offset;
	};
	const std::string utf8_bom = "\xEF\xBB\xBF[Default]\n";
	const Case cases[] = {
	    {utf8_bom, true, false, 97, 3},  {utf8_bom, true, true, 97, 3},  {utf8_bom, false, true, 97, 3},
	    {"[Default]\n", false, false, 100, 0}, {"[Default]\n", true, false, 100, 0}, {"x", false, false, 1, 0},
	};
	for (const auto& c : cases) {
		ScopedUnicodeMode mode(c.unicode);
		int offset = -5;
		const int file_length = c.head.size() == 1 ? 1 : 100;
		EXPECT_EQ(util::check_encoding_and_skip_bom_bytes(c.head.data(), c.head.size(), file_length, "f.ini", &offset,
		                                                  c.lenient),
		          c.expected);
		EXPECT_EQ(offset, c.offset);
	}
	// the offset output is optional
	EXPECT_EQ(util::check_encoding_and_skip_bom_bytes(utf8_bom.data(), utf8_bom.size(), 50, "f.ini", nullptr, true),
	          47);
}

TEST(EncodingCheck, UnreadableFilesAreFatalUnlessLenient)
{
	const std::string utf16 = "\xFF\xFE[\x00";
	const std::string utf8_bom = "\xEF\xBB\xBFx";
	{
		ScopedUnicodeMode mode(true);
		try {
			util::check_encoding_and_skip_bom_bytes(utf16.data(), utf16.size(), 40, "a.tbl", nullptr, false);
			FAIL();
		} catch (const os::dialogs::ErrorException& e) {
			EXPECT_NE(std::string(e.what()).find("a.tbl is in an Unicode/UTF format that cannot be read by Vantor "
			                                     "Open. Please convert it to UTF-8\n"),
			          std::string::npos)
			    << e.what();
		}
	}
	{
		ScopedUnicodeMode mode(false);
		try {
			util::check_encoding_and_skip_bom_bytes(utf8_bom.data(), utf8_bom.size(), 40, "b.tbl", nullptr, false);
			FAIL();
		} catch (const os::dialogs::ErrorException& e) {
			EXPECT_NE(std::string(e.what()).find("b.tbl is in Unicode/UTF format and cannot be read by Vantor Open "
			                                     "without turning on Unicode mode. Please convert it to ASCII/ANSI\n"),
			          std::string::npos)
			    << e.what();
		}
	}
	for (const bool unicode : {true, false}) {
		ScopedUnicodeMode mode(unicode);
		try {
			util::check_encoding_and_skip_bom_bytes(utf16.data(), utf16.size(), 40, "c.cfg", nullptr, true);
			FAIL();
		} catch (const os::dialogs::WarningException& e) {
			EXPECT_EQ(std::string(e.what()), "c.cfg is in an Unicode/UTF format that cannot be read by Vantor Open. "
			                                 "Please convert it to UTF-8. Default settings will be used.\n");
		}
		WarningsContinue warnings;
		int offset = 9;
		EXPECT_EQ(util::check_encoding_and_skip_bom_bytes(utf16.data(), utf16.size(), 40, "c.cfg", &offset, true), -1);
		EXPECT_EQ(offset, 0);
		EXPECT_EQ(warnings.count(), 1);
	}
}

TEST(EncodingLatin1, GuessesFromCharacterClasses)
{
	struct Case {
		const char* text;
		bool latin1;
	};
	const Case cases[] = {
	    {"", false},
	    {"caf\xE9 cr\xE8me br\xFBl\xE9" "e", true},
	    {"plain words", true},
	    {"abc\x81" "def", false}, // undefined byte
	    {"\xC0\xC0", false},      // accented capital vowels in a row are very unlikely
	    {"\xC3\xA9t\xC3\xA9", false}, // UTF-8 bytes read as Latin-1
	};
	for (const auto& c : cases) {
		EXPECT_EQ(util::guessLatin1Encoding(c.text, strlen(c.text)), c.latin1) << c.text;
	}
}
