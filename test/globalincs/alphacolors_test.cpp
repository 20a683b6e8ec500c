// Named colours and the colour tables that redefine them.

#include "globalincs/alphacolors.h"

#include "iff_defs/shell_table_fixture.h"
#include "mission/missionbriefcommon.h"

namespace {

using os::dialogs::ErrorException;

// The tag, custom colour and team containers are process-wide, so they are emptied after each test
// together with the briefing default; otherwise tags and teams of one table would be seen by the
// next test.
class ColorTableTest : public ShellTableTest {
  protected:
	void TearDown() override
	{
		Tagged_Colors.clear();
		Color_Tags.clear();
		Custom_Colors.clear();
		Team_Colors.clear();
		Team_Names.clear();
		default_briefing_color = 'w';
		ShellTableTest::TearDown();
	}
	static void expect_rgba(const color& c, int r, int g, int b, int a)
	{
		EXPECT_EQ(c.red, r);
		EXPECT_EQ(c.green, g);
		EXPECT_EQ(c.blue, b);
		EXPECT_EQ(c.alpha, a);
	}
};

TEST_F(ColorTableTest, DefaultsWithoutATable)
{
	start();
	mission_brief_common_init();
	alpha_colors_init();
	expect_rgba(Color_white, 105, 105, 105, 255);
	// Interface colours without an entry of their own take their values from a base colour, here
	// white.
	EXPECT_TRUE(gr_compare_color_values(Color_text_normal, Color_white));
	expect_rgba(Color_text_active, 255, 255, 255, 255);
	EXPECT_EQ(Color_Tags.size(), 21u);
	EXPECT_EQ(Tagged_Colors.size(), 21u);
	// A tag holds a pointer to the named colour object and not a copy, so the test can compare
	// addresses.
	EXPECT_EQ(Tagged_Colors['f'], &Brief_color_green);
	EXPECT_EQ(default_recommendation_color, 'r');

	color plain;
	gr_init_color(&plain, 105, 105, 105);
	EXPECT_TRUE(gr_compare_color_values(plain, Color_white)) << "the kind of colour is not compared";
}

// Only white is redefined, and the colours that default to it follow: normal text, the normal
// colour and the tag 'w'. Active text names Red, which this table leaves alone, so it gets the
// built-in 126, 6, 6.
TEST_F(ColorTableTest, BaseColoursCarryIntoInterfaceColoursAndTags)
{
	table("mod-clr.tbm", "#Start Colors\n$White: ( 200, 10, 10, 255 )\n#End\n"
	                     "#Interface Colors\n$Text Active: Red\n#End\n");
	start();
	alpha_colors_init();
	expect_rgba(Color_white, 200, 10, 10, 255);
	expect_rgba(Color_text_normal, 200, 10, 10, 255);
	expect_rgba(Color_normal, 200, 10, 10, 255);
	EXPECT_EQ(Tagged_Colors['w']->red, 200);
	expect_rgba(Color_text_active, 126, 6, 6, 255);
}

TEST_F(ColorTableTest, OutOfRangeValuesAndUnknownNamesWarn)
{
	table("colors.tbl", "#Start Colors\n$Blue: ( 300, -5, 7, 255 )\n#End\n"
	                    "#Interface Colors\n$Text Normal: bright white\n$Text Active: ( 1, 2, 3 )\n#End\n");
	start();
	// With reports captured, reading goes on after the first bad value, so one table can produce
	// all the warnings checked below.
	test::ReportCapture capture;
	alpha_colors_init();
	const std::string reports = capture.reports();
	// Each component is clamped by itself: 300 becomes 255, -5 becomes 0, and 7 is kept.
	expect_rgba(Color_blue, 255, 0, 7, 255);
	EXPECT_NE(reports.find("RGBA value for '$Blue:' in colors.tbl too high (300), capping to 255."), std::string::npos)
		<< reports;
	EXPECT_NE(reports.find("RGBA value for '$Blue:' in colors.tbl too low (-5), capping to 0."), std::string::npos);
	EXPECT_NE(reports.find("Unknown color 'bright white' in colors.tbl, for definition of '$Text Normal:'; using "
	                       "default ('White')."),
	          std::string::npos)
		<< reports;
	// The unknown name falls back to this entry's default, White, which is still at its built-in
	// 105.
	expect_rgba(Color_text_normal, 105, 105, 105, 255);
	// A short list keeps the values read before in the file.
	expect_rgba(Color_text_active, 1, 2, 3, 255);
}

TEST_F(ColorTableTest, TagsAndTeamColours)
{
	// Covers both spellings of Color and Colour in the team keys, a team that is defined twice,
	// and a tag written with and without its leading dollar sign.
	table("colors.tbl", "#Team Colors\n"
	                    "$Team Name: Red\n$Team Stripe Color: ( 255, 0, 0 )\n$Team Base Color: ( 10, 0, 0 )\n"
	                    "$Team Name: None\n$Team Stripe Colour: ( 1, 1, 1 )\n$Team Base Colour: ( 2, 2, 2 )\n"
	                    "$Team Name: Red\n$Team Stripe Color: ( 0, 255, 0 )\n$Team Base Color: ( 0, 10, 0 )\n"
	                    "#End\n"
	                    "#Color Tags\n$Tag: $q\n+Color: ( 10, 20, 30 )\n$Tag: q\n+Color: ( 40, 50, 60 )\n"
	                    "$Tag: z\n+Color: Orange\n#End\n"
	                    "#Default Text Colors\n$Briefing: $q\n#End\n");
	start();
	test::ReportCapture capture;
	alpha_colors_init();
	const std::string reports = capture.reports();
	// The 21 built-in tags plus q and z. The leading '$' is dropped, so "$q" and "q" are the same
	// tag and the second colour replaces the first.
	ASSERT_EQ(Color_Tags.size(), 23u) << "q once, z once";
	expect_rgba(*Tagged_Colors['q'], 40, 50, 60, 255);
	// A tag defined by a colour name points at that named colour itself.
	EXPECT_EQ(Tagged_Colors['z'], &Color_orange);
	EXPECT_EQ(default_briefing_color, 'q');
	// A redefined team keeps its first place in the list and is not added again; 'None' is
	// reported but still listed.
	EXPECT_EQ(Team_Names, (TQX_vector<TQX_string>{"Red", "None"}));
	// Team colours are stored as fractions, so the component 255 reads back as 1.0.
	EXPECT_FLOAT_EQ(Team_Colors["Red"].stripe.g, 1.0f) << "the later definition wins";
	EXPECT_NE(reports.find("defined with a name of 'None'"), std::string::npos) << reports;
}

// Once the dollar sign is taken off, no character is left to serve as the tag. This is raised as
// an error, not as a warning that lets reading go on.
TEST_F(ColorTableTest, ASolitaryDollarTagEndsTheProgram)
{
	table("colors.tbl", "#Color Tags\n$Tag: $\n+Color: Red\n#End\n");
	start();
	try {
		alpha_colors_init();
		FAIL() << "no error";
	} catch (const ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("colors.tbl - found a '$Tag:' entry with a solitary '$'."),
		          std::string::npos)
			<< e.what();
	}
}

} // namespace
