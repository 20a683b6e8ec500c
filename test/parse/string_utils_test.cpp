/*
 * Feeds the string helpers short literals and compares exact results, return codes included. Many
 * helpers come in two forms, one editing a char buffer in place and one working on a TQX_string,
 * and several tests run both forms. The tests need no fixture and share no data. The one global
 * they change is Lcl_pl, which the foreign character test puts back itself.
 */
#include <gtest/gtest.h>

#include "localization/localize.h"
#include "parse/string_utils.h"

TEST(StringUtilsTest, SearchingAndComparing)
{
	const char* text = "The Xarthi DESTROYER arrives";
	EXPECT_EQ(stristr(text, "destroyer"), text + 11);
	// Unlike strstr, which returns the start of the text for an empty search string, stristr gives
	// null here.
	EXPECT_EQ(stristr(text, ""), nullptr);
	EXPECT_EQ(stristr("ab", "abc"), nullptr);
	char writable[] = "xXyY";
	EXPECT_EQ(stristr(writable, "yy"), writable + 2);

	// One trailing 's' on either side is ignored along with case, but a name that is just "s" does
	// not match an empty one.
	EXPECT_EQ(subsystem_stricmp("Engines", "engine"), 0);
	EXPECT_EQ(subsystem_stricmp("turret", "TURRETS"), 0);
	EXPECT_NE(subsystem_stricmp("s", ""), 0);
	EXPECT_NE(subsystem_stricmp("radar", "sensors"), 0);

	EXPECT_EQ(strextcmp("Ships.TBL", "ships.tbm"), 0);
	EXPECT_EQ(strextcmp("ship.tbl", "ships.tbl"), 1);

	// No digit is required, so an empty text and a lone sign both pass; a leading space does not.
	const struct {
		const char* text;
		bool integer;
	} numbers[] = {{"", true}, {"-", true}, {"+42", true}, {"-7", true}, {"3.5", false}, {" 4", false}, {"4a", false}};
	for (const auto& n : numbers) {
		EXPECT_EQ(can_construe_as_integer(n.text), n.integer) << '"' << n.text << '"';
	}
}

TEST(StringUtilsTest, FormattingIntoStrings)
{
	TQX_string s = "old content";
	sprintf(s, "%d-%s", 12, "ab");
	EXPECT_EQ(s, "12-ab");
	sprintf_concat(s, "+%03d", 7);
	EXPECT_EQ(s, "12-ab+007");
	const TQX_string big(5000, 'z');
	sprintf(s, "%s", big.c_str());
	EXPECT_EQ(s, big);
}

TEST(StringUtilsTest, HashSymbolsInNames)
{
	// The cut is at the '#' in position 8, and the space before it goes too, leaving no trailing
	// blank.
	char name[] = "Alpha 1 #2";
	EXPECT_TRUE(end_string_at_first_hash_symbol(name));
	EXPECT_STREQ(name, "Alpha 1");

	// With the flag set, "##" counts as an escaped '#' and is stepped over, so the cut lands on
	// the single one at position 4. Consolidating comes second: done first, it would make the pair
	// look like a cutting point.
	char doubled[] = "a##b#c";
	EXPECT_TRUE(end_string_at_first_hash_symbol(doubled, true));
	EXPECT_STREQ(doubled, "a##b");
	consolidate_double_characters(doubled, '#');
	EXPECT_STREQ(doubled, "a#b");
	TQX_string plain = "a##b#c";
	EXPECT_TRUE(end_string_at_first_hash_symbol(plain));
	EXPECT_EQ(plain, "a");

	// The first two symbols form a pair, which leaves the third, at position 2, as the first
	// single one.
	EXPECT_EQ(get_index_of_first_hash_symbol(TQX_string("###"), true), 2);
	EXPECT_EQ(get_index_of_first_hash_symbol(TQX_string("none")), -1);
	// A run of three shrinks to one symbol, not to two as strict pairing would give.
	TQX_string runs = "x###y##z";
	consolidate_double_characters(runs, '#');
	EXPECT_EQ(runs, "x#y#z");
	// Trimming back from the '#' meets nothing but blanks and has to stop at the start of the
	// string.
	TQX_string spaced = "  #";
	EXPECT_TRUE(end_string_at_first_hash_symbol(spaced));
	EXPECT_EQ(spaced, "");
}

TEST(StringUtilsTest, TruncatingAndEditing)
{
	// Five characters and the terminator fill this buffer exactly: "abcde" fits whole, while a
	// longer text leaves room for the marker alone.
	char buf[6];
	EXPECT_STREQ(three_dot_truncate(buf, "abcdefghij", sizeof(buf)), "[...]");
	EXPECT_STREQ(three_dot_truncate(buf, "abcde", sizeof(buf)), "abcde");

	char name[] = "file.name.tbl";
	EXPECT_TRUE(drop_extension(name));
	EXPECT_STREQ(name, "file.name");
	char bare[] = "file";
	EXPECT_FALSE(drop_extension(bare));
	EXPECT_STREQ(bare, "file");

	char at[] = "@variable";
	backspace(at);
	EXPECT_STREQ(at, "variable");

	TQX_string multi = "one\r\ntwo\nthree";
	compact_multitext_string(multi);
	EXPECT_EQ(multi, "one two three");
}

TEST(StringUtilsTest, ReplacingInBuffers)
{
	// The quotes sit at 4, 7, 13 and 17, so a range of 18 just reaches the fourth. Each
	// replacement adds five characters, which moves the later quotes beyond 18 unless the range
	// moves with them.
	char text[64] = "say \"hi\" and \"bye\" later \"x\"";
	// The range covers the first two quoted words only, and grows as the text does.
	EXPECT_EQ(replace_all(text, "\"", "$quote", sizeof(text) - 1, 18), 4);
	EXPECT_STREQ(text, "say $quotehi$quote and $quotebye$quote later \"x\"");

	// The limit is 11 characters and the result would need 13, hence -2 and an untouched buffer. A
	// missing text gives -1; otherwise the result is the position replaced, found without regard
	// to case.
	char small[12] = "aaaa";
	EXPECT_EQ(replace_one(small, "a", "bbbbbbbbbb", sizeof(small) - 1), -2);
	EXPECT_STREQ(small, "aaaa");
	EXPECT_EQ(replace_one(small, "q", "r", sizeof(small) - 1), -1);
	EXPECT_EQ(replace_one(small, "A", "x", sizeof(small) - 1), 0);
	EXPECT_STREQ(small, "xaaa");

	// A replacement holding the searched text, in any case, is not searched again.
	char same_length[16] = "abcabc";
	EXPECT_EQ(replace_all(same_length, "a", "A", sizeof(same_length) - 1), 2);
	EXPECT_STREQ(same_length, "AbcAbc");
	char longer[32] = "a-a";
	EXPECT_EQ(replace_all(longer, "a", "[a]", sizeof(longer) - 1), 2);
	EXPECT_STREQ(longer, "[a]-[a]");

	TQX_string s = "bbb";
	// The search resumes after the inserted text. Were it to look at that text again, "b" to "bb"
	// would never finish.
	EXPECT_EQ(replace_all(s, "b", "bb"), 3);
	EXPECT_EQ(s, "bbbbbb");
	EXPECT_EQ(replace_one(s, TQX_string("x"), TQX_string("y")), -1);
	EXPECT_EQ(replace_one(s, "bb", "c"), 0);
	EXPECT_EQ(s, "cbbbb");
}

TEST(StringUtilsTest, Numbers)
{
	const struct {
		int value;
		bool four;
		const char* text;
	} cases[] = {{-12345, true, "-12345"}, {999, true, "999"},       {10000, false, "10,000"},
	             {1234, false, "1234"},    {1234, true, "1,234"},    {1234567, false, "1,234,567"},
	             {INT_MAX, false, "2,147,483,647"}};
	// The flag decides only whether four-digit values get a comma: 1234 changes with it, 10000 has
	// one without it. The negative value stays plain.
	for (const auto& c : cases) {
		char buf[16];
		format_integer_with_commas(buf, c.value, c.four);
		EXPECT_STREQ(buf, c.text);
	}

	int number = -1;
	int chars = -1;
	// Seven digits are the most accepted, and no digits at all count as zero. The failing calls
	// below leave number at -1.
	EXPECT_TRUE(get_number_before_separator(number, chars, "1234567:", ':'));
	EXPECT_EQ(number, 1234567);
	EXPECT_EQ(chars, 7);
	EXPECT_TRUE(get_number_before_separator(number, chars, ":", ':'));
	EXPECT_EQ(number, 0);
	EXPECT_EQ(chars, 0);
	number = chars = -1;
	EXPECT_FALSE(get_number_before_separator(number, chars, "12345678:", ':'));
	EXPECT_FALSE(get_number_before_separator(number, chars, "12a:", ':'));
	EXPECT_FALSE(get_number_before_separator(number, chars, "123", ':'));
	EXPECT_EQ(number, -1);
	// Reading starts at position 5, the '4' of "42". In the last check that position is past the
	// end of the string, which must fail.
	EXPECT_TRUE(get_number_before_separator(number, chars, TQX_string("XSTR 42,x"), 5, ','));
	EXPECT_EQ(number, 42);
	EXPECT_EQ(chars, 2);
	EXPECT_FALSE(get_number_before_separator(number, chars, TQX_string("42"), 5, ','));
}

TEST(StringUtilsTest, ForeignCharacters)
{
	EXPECT_EQ(maybe_convert_foreign_character(static_cast<signed char>(0xE9)), static_cast<signed char>(0x82));
	EXPECT_EQ(maybe_convert_foreign_character(static_cast<signed char>(0xC7)), static_cast<signed char>(0x80));
	EXPECT_EQ(maybe_convert_foreign_character(static_cast<signed char>(0xFC)), static_cast<signed char>(0x81));
	EXPECT_EQ(maybe_convert_foreign_character(static_cast<signed char>(0xA0)), static_cast<signed char>(0xFF));
	EXPECT_EQ(maybe_convert_foreign_character(static_cast<signed char>(0x80)), static_cast<signed char>(0x80));
	EXPECT_EQ(maybe_convert_foreign_character('e'), 'e');

	// The literal is split because a hex escape would swallow the following 'e' as another digit.
	// The sharp s turns into two letters, so 10 characters become 11; the buffer form returns 12,
	// one above that length.
	const TQX_string text = "Stra\xDF" "e \xE9t\xE9";
	EXPECT_EQ(get_converted_string_length(text), text.size() + 1);
	EXPECT_EQ(maybe_convert_foreign_characters(text), "Strasse \x82t\x82");
	char out[32];
	EXPECT_EQ(maybe_convert_foreign_characters(text.c_str(), out, true), text.size() + 2);
	EXPECT_STREQ(out, "Strasse \x82t\x82");

	// With Lcl_pl set, the accented letter keeps its code but the sharp s is still spelled out.
	const int saved = Lcl_pl;
	Lcl_pl = 1;
	EXPECT_EQ(maybe_convert_foreign_characters(TQX_string("\xE9\xDF")), "\xE9ss");
	Lcl_pl = saved;
}
