#include <gtest/gtest.h>

#include "graphics/fixed_font.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"

// The fixed test font gives every byte 16 pixels, so a width of 16 * n holds n - 1 bytes in
// split_str (which needs a line narrower than the width) and n bytes in the other cutters.

namespace {
std::vector<std::string> lines(const char* src, int width, bool strip = true, std::uint32_t ignore = 0)
{
	TQX_vector<int> n;
	TQX_vector<const char*> p;
	const int count = split_str(src, width, n, p, INT_MAX, ignore, strip);
	std::vector<std::string> out;
	for (int i = 0; i < count; ++i) {
		out.emplace_back(p[i], static_cast<size_t>(n[i]));
	}
	return out;
}
} // namespace

TEST(TextWrap, SplitStrTable)
{
	graphicstest::ScopedFixedFont fixed_font;
	using V = std::vector<std::string>;
	EXPECT_EQ(lines("", 160), V{});
	EXPECT_EQ(lines("  fits", 160), V{"fits"});
	EXPECT_EQ(lines("aaa bbb ccc", 16 * 8), (V{"aaa bbb", "ccc"}));
	EXPECT_EQ(lines("a\n\nb\n", 160), (V{"a", "", "b"}));
	// The tag is kept in the line but not measured, so "a b" alone must fit.
	EXPECT_EQ(lines("$tag a b", 16 * 4, true, '$'), (V{"$tag a b"}));
	EXPECT_EQ(lines("abcdefgh", 16 * 4), (V{"abc", "def", "gh"}));
	// A glyph wider than the whole line still gets a line, so the walk ends.
	EXPECT_EQ(lines("ab", 8), (V{"a", "b"}));

	int n[2];
	const char* p[2];
	EXPECT_EQ(split_str("aa bb cc dd", 16 * 3, n, p, 2), 2);
}

TEST(TextWrap, SplitStrOnce)
{
	graphicstest::ScopedFixedFont fixed_font;
	char fits[] = "short";
	EXPECT_EQ(split_str_once(fits, 16 * 10), nullptr);
	EXPECT_EQ(split_str_once(fits, 0), fits);

	char text[] = "one two three";
	char* rest = split_str_once(text, 16 * 8);
	EXPECT_STREQ(text, "one two");
	EXPECT_STREQ(rest, "three");

	char wide[] = "xyz";
	EXPECT_EQ(split_str_once(wide, 8), wide);
}

TEST(TextWrap, WrapToWidthAndTruncate)
{
	graphicstest::ScopedFixedFont fixed_font;
	using P = std::pair<size_t, size_t>;
	EXPECT_EQ(str_wrap_to_width(TQX_string("x"), 1, true), (TQX_vector<P>{{0, 1}}));
	EXPECT_EQ(str_wrap_to_width(TQX_string("\nab"), 160, false), (TQX_vector<P>{{0, 0}, {1, 2}}));
	EXPECT_EQ(str_wrap_to_width("aaa bbb", 16 * 4, true), (TQX_vector<P>{{0, 3}, {4, 3}}));
	EXPECT_THROW(str_wrap_to_width(TQX_string("ab"), 160, true, 1, 5), os::dialogs::AssertException);

	TQX_string msg = "one\ntwo\nthree";
	truncate_message_lines(msg, 2);
	EXPECT_EQ(msg, "one\ntwo\n[...]");
	msg = "one\ntwo\n";
	truncate_message_lines(msg, 2);
	EXPECT_EQ(msg, "one\ntwo\n");
}

TEST(TextWrap, SplitStrStepsWholeCodePointsInUnicodeMode)
{
	using V = std::vector<std::string>;
	struct UnicodeMode {
		UnicodeMode() { Unicode_text_mode = true; }
		~UnicodeMode() { Unicode_text_mode = false; }
	} unicode_mode;
	TQX_vector<int> n;
	TQX_vector<const char*> p;
	// Five bytes per line: two two-byte letters fit, the third starts a line of its own.
	const char* text = "\xC3\xA9\xC3\xA9\xC3\xA9";
	ASSERT_EQ(split_str(text, 16 * 100, n, p, 5, 0, true), 2);
	EXPECT_EQ((V{std::string(p[0], static_cast<size_t>(n[0])), std::string(p[1], static_cast<size_t>(n[1]))}),
	          (V{"\xC3\xA9\xC3\xA9", "\xC3\xA9"}));

	// A stray byte is reported by the text iterator rather than cut into silently.
	n.clear();
	EXPECT_THROW(split_str("ab\xFF" "cd", 16 * 100, n, p, INT_MAX, 0, true), os::dialogs::WarningException);
}
