/*
 * Checks decoding, stepping, counting, encoding and conversion of text in both settings of
 * Unicode_text_mode. ScopedUnicodeMode sets that global for a block: when it is on, text is taken
 * as UTF-8; when it is off, each byte is one character. A bad byte leads to a warning, which
 * throws in a unit test unless a WarningsContinue object lets it return. Tests use the first form
 * to read the message and the second to see how the iterator goes on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "utils/test_support.h"
#include "utils/unicode.h"

using vt2_test::ScopedUnicodeMode;
using vt2_test::WarningsContinue;

namespace {

// The literal is split because \xFF directly followed by b would be read as one longer hex escape.
const char Bad_byte_text[] = "a\xFF" "b";

std::vector<unicode::codepoint_t> decode_all(const char* text)
{
	std::vector<unicode::codepoint_t> out;
	for (const auto cp : unicode::codepoint_range(text)) {
		out.push_back(cp);
	}
	return out;
}

} // namespace

TEST(UnicodeIterator, BadByteInUnicodeModeReadsReplacementAndStepsOneByte)
{
	ScopedUnicodeMode mode(true);
	WarningsContinue warnings;

	std::vector<const char*> positions;
	std::vector<unicode::codepoint_t> values;
	unicode::codepoint_range range(Bad_byte_text);
	// Reading and stepping each report the bad byte for themselves, hence two warnings for one
	// byte. The step moves a single byte, so the b after it is not lost.
	for (auto it = range.begin(); it != range.end(); ++it) {
		positions.push_back(it.pos());
		values.push_back(*it);
	}

	EXPECT_EQ(positions, (std::vector<const char*>{Bad_byte_text, Bad_byte_text + 1, Bad_byte_text + 2}));
	EXPECT_EQ(values, (std::vector<unicode::codepoint_t>{U'a', 0xFFFD, U'b'}));
	// one for reading the bad byte, one for stepping over it
	EXPECT_EQ(warnings.count(), 2);
}

TEST(UnicodeIterator, WarningNamesActionAndText)
{
	ScopedUnicodeMode mode(true);
	// Starts on the bad byte; the other two arguments are the range's start and end. With no
	// WarningsContinue here, the read throws.
	unicode::text_iterator it(Bad_byte_text + 1, Bad_byte_text, Bad_byte_text + 3);
	try {
		(void)*it;
		FAIL() << "expected a warning";
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_EQ(std::string(e.what()).rfind("Exception while decoding UTF-8 sequence near '\xFF" "b': ", 0), 0u)
		    << e.what();
		EXPECT_NE(std::string(e.what()).find("such as Windows-1252"), std::string::npos);
	}
	EXPECT_THROW(++it, os::dialogs::WarningException);
}

TEST(UnicodeIterator, WarningNeverReadsPastRangeEnd)
{
	ScopedUnicodeMode mode(true);
	// Unterminated range: the report must quote only the bytes inside it.
	const char bytes[4] = {'\xFF', 'x', 'y', 'z'};
	// The range ends after x although y and z follow in memory. The closing quote right after x in
	// the expected text shows that the report stopped there.
	unicode::text_iterator it(bytes, bytes, bytes + 2);
	try {
		(void)*it;
		FAIL() << "expected a warning";
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_NE(std::string(e.what()).find("near '\xFFx'"), std::string::npos) << e.what();
	}
}

TEST(UnicodeIterator, OutsideUnicodeModeEveryByteIsOneCharacter)
{
	ScopedUnicodeMode mode(false);
	// Bytes must be read as unsigned: 0xFF gives 255, not -1.
	EXPECT_EQ(decode_all(Bad_byte_text), (std::vector<unicode::codepoint_t>{U'a', 255, U'b'}));
	EXPECT_EQ(decode_all("a\xC3\xA9"), (std::vector<unicode::codepoint_t>{U'a', 0xC3, 0xA9}));
}

TEST(UnicodeIterator, StepsOverMultiByteSequencesBothWays)
{
	ScopedUnicodeMode mode(true);
	const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € U+1F600
	EXPECT_EQ(decode_all(text), (std::vector<unicode::codepoint_t>{U'a', 0xE9, 0x20AC, 0x1F600}));

	// The characters start at byte offsets 0, 1, 3 and 6, and the text ends at 10, which gives the
	// positions below.
	unicode::codepoint_range range(text);
	auto it = range.end();
	--it;
	EXPECT_EQ(*it, 0x1F600u);
	EXPECT_EQ(it.pos(), text + 6);
	auto before = it--;
	EXPECT_EQ(before.pos(), text + 6);
	EXPECT_EQ(*it, 0x20ACu);

	EXPECT_EQ((range.begin() + 2).pos(), text + 3);
	EXPECT_EQ((range.end() - 3).pos(), text + 1);
	// Negative counts turn the direction round: 3 - (-1) = 4 characters from the start is the end.
	EXPECT_EQ((range.begin() + 3) - (-1), range.end());
	EXPECT_EQ(range.end() + (-4), range.begin());
	EXPECT_TRUE(range.begin() < range.end());
	EXPECT_TRUE(range.end() >= range.begin());
}

TEST(UnicodeIterator, StepBackOverBadByteWarnsAndMovesOneByte)
{
	ScopedUnicodeMode mode(true);
	WarningsContinue warnings;
	unicode::text_iterator it(Bad_byte_text + 2, Bad_byte_text, Bad_byte_text + 3);
	// Lands on the bad byte at offset 1 and warns. The next step, over the valid a, does not.
	--it;
	EXPECT_EQ(it.pos(), Bad_byte_text + 1);
	EXPECT_EQ(warnings.count(), 1);
	--it;
	EXPECT_EQ(it.pos(), Bad_byte_text);
	EXPECT_EQ(warnings.count(), 1);
	// at the range start a failed step stays put
	--it;
	EXPECT_EQ(it.pos(), Bad_byte_text);
	EXPECT_EQ(warnings.count(), 2);
}

TEST(UnicodeIterator, MisuseIsReported)
{
	const char one[] = "abc";
	const char two[] = "abd";
	EXPECT_THROW((void)(unicode::codepoint_range(one).begin() == unicode::codepoint_range(two).begin()),
	             os::dialogs::AssertException);
	EXPECT_THROW(unicode::codepoint_range(nullptr), os::dialogs::AssertException);
}

TEST(UnicodeText, CountsAndAdvancesPerMode)
{
	const TQX_string text = "a\xC3\xA9";
	{
		ScopedUnicodeMode mode(true);
		EXPECT_EQ(unicode::num_codepoints(text.begin(), text.end()), 2u);
		EXPECT_EQ(unicode::num_codepoints(text.c_str(), text.c_str() + text.size()), 2u);
		EXPECT_THROW(unicode::num_codepoints(Bad_byte_text, Bad_byte_text + 3), os::dialogs::ErrorException);

		auto it = text.begin();
		unicode::advance(it, 1, text.end());
		EXPECT_EQ(it - text.begin(), 1);
		// One character is left, so a count of 5 stops at the end instead of running past it.
		unicode::advance(it, 5, text.end());
		EXPECT_EQ(it, text.end());
	}
	{
		ScopedUnicodeMode mode(false);
		EXPECT_EQ(unicode::num_codepoints(text.begin(), text.end()), 3u);
		const char* p = text.c_str();
		unicode::advance(p, 5, text.c_str() + text.size());
		EXPECT_EQ(p, text.c_str() + 3);
	}
}

TEST(UnicodeText, EncodesPerMode)
{
	{
		ScopedUnicodeMode mode(true);
		TQX_string out;
		unicode::encode(U'a', std::back_inserter(out));
		unicode::encode(0xE9, std::back_inserter(out));
		unicode::encode(0x1F600, std::back_inserter(out));
		EXPECT_EQ(out, "a\xC3\xA9\xF0\x9F\x98\x80");

		// Zeroed so that the three written bytes are followed by a terminator for the string
		// comparison. The pointer encode returns is the position after the last byte.
		char buf[8] = {};
		char* end = unicode::encode(0x20AC, buf);
		EXPECT_EQ(end - buf, 3);
		EXPECT_STREQ(buf, "\xE2\x82\xAC");

		// The two ends of the surrogate range and the first value above 0x10FFFF cannot be
		// encoded.
		for (const unicode::codepoint_t bad : {0xD800u, 0xDFFFu, 0x110000u}) {
			EXPECT_THROW(unicode::encode(bad, buf), os::dialogs::ErrorException) << static_cast<unsigned>(bad);
		}
	}
	{
		ScopedUnicodeMode mode(false);
		TQX_string out;
		// Just the low byte is kept in this mode: 0x1E9 becomes 0xE9.
		unicode::encode(0x1E9, std::back_inserter(out));
		EXPECT_EQ(out, "\xE9");
	}
}

TEST(UnicodeText, EncodedSize)
{
	struct Case {
		unicode::codepoint_t cp;
		size_t unicode_size;
	};
	// Values on each side of the points where UTF-8 needs another byte, plus the lowest and
	// highest code points.
	const Case cases[] = {{0x0, 1}, {0x7F, 1}, {0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4},
	                      {0x10FFFF, 4}};
	for (const auto& c : cases) {
		ScopedUnicodeMode on(true);
		EXPECT_EQ(unicode::encoded_size(c.cp), c.unicode_size) << static_cast<unsigned>(c.cp);
		// Overrides the mode set by on until the end of the loop body. It is destroyed first and
		// restores true, then on restores the outer mode.
		ScopedUnicodeMode off(false);
		EXPECT_EQ(unicode::encoded_size(c.cp), 1u) << static_cast<unsigned>(c.cp);
	}
	ScopedUnicodeMode on(true);
	EXPECT_THROW(unicode::encoded_size(0x110000), os::dialogs::ErrorException);
}

TEST(UnicodeText, AsciiTestStopsAt0x79)
{
	// The limit is 0x79, the letter y, so z (0x7A) already counts as not ASCII.
	EXPECT_TRUE(unicode::string_is_ascii_only("", 0));
	EXPECT_TRUE(unicode::string_is_ascii_only("xy\x01", 3));
	EXPECT_FALSE(unicode::string_is_ascii_only("z", 1));
	EXPECT_FALSE(unicode::string_is_ascii_only("\x7F", 1));
	EXPECT_FALSE(unicode::string_is_ascii_only("a\x80", 2));
}

TEST(UnicodeText, EncodingNames)
{
	EXPECT_STREQ(unicode::get_encoding_string(unicode::Encoding_utf8), "UTF-8");
	EXPECT_STREQ(unicode::get_encoding_string(unicode::Encoding_iso8859_1), "ISO-8859-1");
	EXPECT_THROW(unicode::get_encoding_string(unicode::Encoding_current), os::dialogs::ErrorException);
	EXPECT_THROW(unicode::get_encoding_string(static_cast<unicode::Encoding>(7)), os::dialogs::ErrorException);
}

TEST(UnicodeConvert, ConvertsBetweenLatin1AndUtf8)
{
	using unicode::Encoding_iso8859_1;
	using unicode::Encoding_utf8;
	struct Case {
		const char* src;
		unicode::Encoding from, to;
		const char* expected;
	};
	const Case cases[] = {
	    {"\xE9", Encoding_iso8859_1, Encoding_utf8, "\xC3\xA9"},
	    {"caf\xE9 cr\xE8me", Encoding_iso8859_1, Encoding_utf8, "caf\xC3\xA9 cr\xC3\xA8me"},
	    {"\xC3\xA9t\xC3\xA9", Encoding_utf8, Encoding_iso8859_1, "\xE9t\xE9"},
	    {"abc", Encoding_iso8859_1, Encoding_utf8, "abc"},
	    {"xyz", Encoding_iso8859_1, Encoding_utf8, "xyz"},
	    {"\xE9", Encoding_utf8, Encoding_utf8, "\xE9"}, // same encoding: copied as it is
	};
	for (const auto& c : cases) {
		TQX_string buffer = "old";
		EXPECT_TRUE(unicode::convert_encoding(buffer, c.src, c.from, c.to)) << c.src;
		EXPECT_EQ(buffer, c.expected) << c.src;
	}
}

TEST(UnicodeConvert, GrowsOutputForLongAccentedText)
{
	// Output from twice the input down to one byte more, across several growth steps.
	for (const size_t accents : {1, 9, 100, 5000}) {
		// With n accents the input has n + 2 bytes and the output 2n + 2: 3 to 4 for one accent,
		// 5002 to 10002 for 5000.
		const TQX_string latin1 = TQX_string(accents, '\xE9') + "ab";
		TQX_string expected;
		for (size_t i = 0; i < accents; ++i) {
			expected += "\xC3\xA9";
		}
		expected += "ab";
		TQX_string buffer;
		ASSERT_TRUE(
		    unicode::convert_encoding(buffer, latin1.c_str(), unicode::Encoding_iso8859_1, unicode::Encoding_utf8));
		EXPECT_EQ(buffer, expected) << accents;
	}
	TQX_string buffer;
	// Here the accent comes last, so the extra output byte is needed at the very end of the input.
	ASSERT_TRUE(unicode::convert_encoding(buffer, "x\xE9", unicode::Encoding_iso8859_1, unicode::Encoding_utf8));
	EXPECT_EQ(buffer, "x\xC3\xA9");
}

TEST(UnicodeConvert, CurrentFollowsTextModeAndFailureKeepsBuffer)
{
	{
		// Encoding_current means Latin-1 with Unicode mode off and UTF-8 with it on.
		ScopedUnicodeMode mode(false);
		TQX_string buffer;
		ASSERT_TRUE(unicode::convert_encoding(buffer, "\xE9", unicode::Encoding_current, unicode::Encoding_utf8));
		EXPECT_EQ(buffer, "\xC3\xA9");
	}
	{
		ScopedUnicodeMode mode(true);
		// Filled beforehand to show that a failed conversion leaves the buffer as it was.
		TQX_string buffer = "kept";
		// invalid UTF-8 as the source
		EXPECT_FALSE(unicode::convert_encoding(buffer, "\xFF\xFE", unicode::Encoding_current,
		                                       unicode::Encoding_iso8859_1));
		EXPECT_EQ(buffer, "kept");
		// a code point Latin-1 cannot hold
		EXPECT_FALSE(unicode::convert_encoding(buffer, "\xE2\x82\xAC", unicode::Encoding_utf8,
		                                       unicode::Encoding_iso8859_1));
		EXPECT_EQ(buffer, "kept");
	}
}
