/*
 * Checks version numbers of four parts: parsing from text, comparison, formatting, the engine's
 * own version and the table syntax. expect_fields() compares the parts one by one instead of using
 * ==, because equality treats a revision of 0 as a wildcard and would hide a wrong revision. The
 * table tests load text through the parser fixture and also look at where parsing stops.
 */
#include <gtest/gtest.h>

#include "globalincs/version.h"
#include "graphics/2d.h"
#include "parse/parse_fixture.h"

using gameversion::version;

namespace {

void expect_fields(const version& v, int major, int minor, int build, int revision, const std::string& text)
{
	EXPECT_EQ(v.major, major) << text;
	EXPECT_EQ(v.minor, minor) << text;
	EXPECT_EQ(v.build, build) << text;
	EXPECT_EQ(v.revision, revision) << text;
}

} // namespace

TEST(VersionTest, ParsesDottedTextUpToTheFirstBadPart)
{
	// A part has to be a whole number by itself; the first that is not ends the parse, and it and
	// the parts after it take the missing value. So "1.2 " loses its 2 to the trailing blank,
	// "1..3" stops at the empty part, and a fifth part is ignored.
	struct Case {
		const char* text;
		int missing;
		int major, minor, build, revision;
	} cases[] = {
		{"1.2", 0, 1, 2, 0, 0},
		{"1.2", -1, 1, 2, -1, -1},
		{"1.2.beta.4", 0, 1, 2, 0, 0},
		{"v1.2.3", 0, 0, 0, 0, 0},
		{"26.2.4.1", 0, 26, 2, 4, 1},
		{"1.2.3.4.5", 0, 1, 2, 3, 4},
		{"", 7, 7, 7, 7, 7},
		{"1..3", 0, 1, 0, 0, 0},
		{"1.2.", 0, 1, 2, 0, 0},
		{"1.-2", 0, 1, 0, 0, 0},
		{"1.2 ", 0, 1, 0, 0, 0},
		// Parts that do not fit an int end the parse instead of throwing out of a mission load.
		{"99999999999.1", 0, 0, 0, 0, 0},
		{"1.2147483648", 0, 1, 0, 0, 0},
		{"2147483647.1", 0, 2147483647, 1, 0, 0},
	};
	for (const auto& c : cases) {
		expect_fields(version(c.text, c.missing), c.major, c.minor, c.build, c.revision, c.text);
	}
	// A version counts as valid once one part is above zero; all zeros is invalid.
	EXPECT_FALSE(version("v1.2.3", 0).isValid());
	EXPECT_TRUE(version(0, 0, 0, 1).isValid());
	EXPECT_FALSE(version().isValid());
}

TEST(VersionTest, RevisionZeroMatchesAnyRevision)
{
	const version a(1, 2, 3, 0);
	const version b(1, 2, 3, 7);
	EXPECT_TRUE(a == b);
	EXPECT_FALSE(a < b);
	EXPECT_FALSE(b < a);
	EXPECT_TRUE(a <= b && a >= b && !(a != b));

	EXPECT_TRUE(version(1, 2, 3, 1) < version(1, 2, 3, 2));
	EXPECT_TRUE(version(1, 2, 3, 2) != version(1, 2, 3, 1));
	// A lower part decides only when all higher parts are equal, so revision 9 loses to the larger
	// build.
	EXPECT_TRUE(version(1, 2, 3, 9) < version(1, 2, 4, 1));
	EXPECT_TRUE(version(1, 9, 9, 9) < version(2, 0, 0, 0));
	EXPECT_TRUE(version(2, 0, 0, 0) > version(1, 9, 9, 9));
	EXPECT_TRUE(version(1, 3, 0, 0) > version(1, 2, 9, 0));
}

TEST(VersionTest, EngineVersionChecksAndText)
{
	expect_fields(gameversion::get_executable_version(), 26, 2, 4, 0, "engine");
	// Passes although 9 is above the engine's revision, because that revision is 0 and matches
	// any.
	EXPECT_TRUE(gameversion::check_at_least(version(26, 2, 4, 9)));
	EXPECT_TRUE(gameversion::check_at_least(version(26, 2, 3, 0)));
	EXPECT_FALSE(gameversion::check_at_least(version(26, 3, 0, 0)));
	EXPECT_FALSE(gameversion::check_at_least(version(26, 2, 5, 0)));

	EXPECT_EQ(gameversion::format_version(version(26, 2, 4, 0)), "26.2.4");
	EXPECT_EQ(gameversion::format_version(version(26, 2, 4, 1)), "26.2.4.1");
	// The short form drops build and revision; the long form drops just a revision of 0.
	EXPECT_EQ(gameversion::format_version(version(26, 2, 4, 0), true), "26.2");
	EXPECT_EQ(gameversion::format_version(version(26, 2, 4, 1), true), "26.2");
	EXPECT_EQ(gameversion::format_version(version(-1, 0, 0, 0)), "-1.0.0");
}

TEST(VersionTest, BannerNamesTheBackend)
{
	const GraphicsAPI saved = gr_screen.mode;
	gr_screen.mode = GraphicsAPI::OpenGL;
	const TQX_string gl = gameversion::get_version_string();
	gr_screen.mode = GraphicsAPI::Vulkan;
	const TQX_string vk = gameversion::get_version_string();
	// Restored before the checks, so the global mode is back whatever they find.
	gr_screen.mode = saved;

	// rfind from position 0 can match only at the start, which makes this a prefix test.
	EXPECT_EQ(gl.rfind("Vantor 2 Open v26.2.4", 0), 0u) << gl;
	EXPECT_EQ(gl.substr(gl.size() - 10), " OpenGL ES") << gl;
	EXPECT_EQ(vk.substr(vk.size() - 7), " Vulkan") << vk;
#ifndef NDEBUG
	EXPECT_NE(vk.find(" Debug "), std::string::npos) << vk;
#else
	EXPECT_EQ(vk.find(" Debug"), std::string::npos) << vk;
#endif
}

using VersionParseTest = ParseTest;

TEST_F(VersionParseTest, ReadsTableBlocksAndInlineText)
{
	load("+Major: 3\n+Minor: 4\n+Build: 5\n+Revision: 6\n$Next:");
	expect_fields(gameversion::parse_version(), 3, 4, 5, 6, "with revision");
	// Looking for an absent +Revision must not consume the token that follows the block.
	EXPECT_TRUE(check_for_string("$Next:"));

	load("+Major: 3\n+Minor: 4\n+Build: 5\n$Next:");
	expect_fields(gameversion::parse_version(), 3, 4, 5, 0, "without revision");

	// Minor is required, unlike +Revision, so its absence is an error.
	load("+Major: 3\n+Build: 5\n");
	EXPECT_THROW(gameversion::parse_version(), os::dialogs::ErrorException);

	load("$Version: 1.2.3   \n$Next:");
	// The inline form reads the rest of the line, so the token has to be consumed first. The
	// trailing blanks must be trimmed before parsing, or the 3 would be rejected as a bad part.
	required_string("$Version:");
	expect_fields(gameversion::parse_version_inline(), 1, 2, 3, 0, "inline");
}
